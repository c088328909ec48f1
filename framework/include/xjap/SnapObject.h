#pragma once

#include <xjap/Export.h>

namespace xjap {

// A 3-D snap point source; the program derives its snap points from it.
class XJAP_API SnapObject {
public:
    virtual ~SnapObject();
};

}  // namespace xjap

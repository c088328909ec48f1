#pragma once

#include <xjap/Export.h>

namespace xjap {

// What a snap query caught; the program derives its results from it.
class XJAP_API SnapResult {
public:
    virtual ~SnapResult();
};

}  // namespace xjap

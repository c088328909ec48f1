#pragma once

#include <xjap/Export.h>

namespace xjap {

// What a command tells the snap system about the point it asks for.
class XJAP_API SnapContext {
public:
    virtual ~SnapContext();
};

}  // namespace xjap

#pragma once

#include <xj3d/SolidModification.h>

namespace xj3d {

// Base of the modifications that repeat one of their host's tool solids (the
// source): each copy is fused into the host or cut from it as the source
// is, and named after the source. The source is read through the read-only
// "Source" parameter.
class XJ3D_API Pattern : public SolidModification {
public:
    XJRX_DECLARE_CLASS(Pattern);

protected:
    Pattern();
    explicit Pattern(xjdb::ElementImpl* impl);  // takes ownership
    ~Pattern() override;
};

}  // namespace xj3d

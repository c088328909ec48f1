#pragma once

#include <xj3d/Feature.h>

namespace xj3d {

class CurveImpl;

// Base of the features whose result is one edge in space instead of a solid
// (the helix). The edge is rebuilt in the chain update; a sweep that uses the
// curve as its path becomes its owner.
class XJ3D_API Curve : public Feature {
public:
    XJRX_DECLARE_CLASS(Curve);

protected:
    Curve();
    explicit Curve(xjdb::ElementImpl* impl);  // takes ownership
    ~Curve() override;
};

}  // namespace xj3d

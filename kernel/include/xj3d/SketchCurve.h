#pragma once

#include <xj3d/SketchEntity.h>

namespace xj3d {

class SketchCurveImpl;

// Base of the sketch curves. Construction curves take no part in paths and
// profiles.
class XJ3D_API SketchCurve : public SketchEntity {
public:
    XJRX_DECLARE_CLASS(SketchCurve);

    xjge::Vector2 getStartPoint() const;
    xjge::Vector2 getEndPoint() const;
    double getLength() const;
    bool isClosed() const;
    bool isConstruction() const;
    xj::ErrorStatus setConstruction(bool on);

protected:
    SketchCurve();
    explicit SketchCurve(xjdb::ElementImpl* impl);
    ~SketchCurve() override;

private:
    SketchCurveImpl* impl() const;
};

}  // namespace xj3d

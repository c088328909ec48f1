#pragma once

#include <xj3d/SketchCurve.h>

namespace xj3d {

class SketchArcImpl;

// A circular arc running counter-clockwise from its start angle to its end
// angle (radians from the plane's u axis, stored as set). Its sweep is
// (end - start) reduced into [0, 2 pi): an arc never describes a full circle.
class XJ3D_API SketchArc : public SketchCurve {
public:
    XJRX_DECLARE_CLASS(SketchArc);

    // 22 without database; 30 for a centre or angle that is not finite or a
    // radius outside kMinValue..kMaxValue.
    static xj::ErrorStatus create(xjdb::Database* database, const xjge::Vector2& center, double radius,
                                  double startAngle, double endAngle, SketchArc*& result);

    const xjge::Vector2& getCenter() const;
    double getRadius() const;
    double getStartAngle() const;
    double getEndAngle() const;
    double getTotalAngle() const;
    xjge::Vector2 getMiddlePoint() const;
    xj::ErrorStatus setCenter(const xjge::Vector2& center);
    xj::ErrorStatus setRadius(double radius);
    xj::ErrorStatus setStartAngle(double angle);
    xj::ErrorStatus setEndAngle(double angle);

protected:
    SketchArc();
    explicit SketchArc(xjdb::ElementImpl* impl);
    ~SketchArc() override;

private:
    SketchArcImpl* impl() const;
};

}  // namespace xj3d

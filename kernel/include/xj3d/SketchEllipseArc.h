#pragma once

#include <xj3d/SketchCurve.h>

namespace xj3d {

class SketchEllipseArcImpl;

// An elliptical arc: the ellipse's fields and a start and an end angle,
// polar angles measured counter-clockwise from the major axis; the arc runs
// counter-clockwise from start to end.
class XJ3D_API SketchEllipseArc : public SketchCurve {
public:
    XJRX_DECLARE_CLASS(SketchEllipseArc);

    // As SketchEllipse::create; 30 also for an angle that is not finite.
    static xj::ErrorStatus create(xjdb::Database* database, const xjge::Vector2& center,
                                  const xjge::Vector2& majorAxis, double radiusRatio, double startAngle,
                                  double endAngle, SketchEllipseArc*& result);

    const xjge::Vector2& getCenter() const;
    const xjge::Vector2& getMajorAxis() const;
    double getMajorRadius() const;
    xjge::Vector2 getMinorAxis() const;
    double getMinorRadius() const;
    double getRadiusRatio() const;
    double getStartAngle() const;
    double getEndAngle() const;
    // The sweep in [0, 2 pi).
    double getTotalAngle() const;
    xj::ErrorStatus setCenter(const xjge::Vector2& center);
    xj::ErrorStatus setMajorAxis(const xjge::Vector2& majorAxis);
    xj::ErrorStatus setMajorRadius(double radius);
    xj::ErrorStatus setRadiusRatio(double ratio);
    xj::ErrorStatus setStartAngle(double angle);
    xj::ErrorStatus setEndAngle(double angle);

protected:
    SketchEllipseArc();
    explicit SketchEllipseArc(xjdb::ElementImpl* impl);
    ~SketchEllipseArc() override;

private:
    SketchEllipseArcImpl* impl() const;
};

}  // namespace xj3d

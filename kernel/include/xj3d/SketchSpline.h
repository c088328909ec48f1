#pragma once

#include <xj3d/SketchCurve.h>

#include <cstdint>
#include <vector>

namespace xj3d {

class SketchSplineImpl;

// How a spline's points define it. A freshly constructed spline has mode 0,
// which no setter accepts.
enum SplineMode : int32_t {
    FitPoints = 1,      // the curve is interpolated through the points
    ControlPoints = 2,  // the points are the poles of a B-spline
};

// The sketch's free-form curve. It caches an Open CASCADE 2-D B-spline built
// from its defining data by SketchSplineImpl::updateGeometry (run by the
// chain update and by the program after each edit); all geometric queries
// are answered on that cached curve.
class XJ3D_API SketchSpline : public SketchCurve {
public:
    XJRX_DECLARE_CLASS(SketchSpline);

    // Through fit points: 22 without database; 30 for fewer than 2 points or
    // a point that is not finite.
    static xj::ErrorStatus create(xjdb::Database* database, const std::vector<xjge::Vector2>& fitPoints,
                                  SketchSpline*& result);
    // By control points with uniform knots: 30 also for a degree outside 1..5.
    static xj::ErrorStatus create(xjdb::Database* database, unsigned degree,
                                  const std::vector<xjge::Vector2>& controlPoints, SketchSpline*& result);
    // By control points with explicit knots: 30 also for fewer than 2 knots
    // or multiplicities, different counts of the two, or a knot that is not
    // finite.
    static xj::ErrorStatus create(xjdb::Database* database, unsigned degree,
                                  const std::vector<xjge::Vector2>& controlPoints, const std::vector<double>& knots,
                                  const std::vector<unsigned>& multiplicities, SketchSpline*& result);

    SplineMode getMode() const;
    unsigned getDegree() const;
    const std::vector<xjge::Vector2>& getPoints() const;
    // 4 outside control-point mode; 30 outside 1..5.
    xj::ErrorStatus setDegree(unsigned degree);
    // 30 for an empty list or a point that is not finite.
    xj::ErrorStatus setPoints(const std::vector<xjge::Vector2>& points);

protected:
    SketchSpline();
    explicit SketchSpline(xjdb::ElementImpl* impl);
    ~SketchSpline() override;

private:
    SketchSplineImpl* impl() const;
};

}  // namespace xj3d

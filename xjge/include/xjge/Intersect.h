#pragma once

#include <xjge/Export.h>
#include <xjge/Vector2.h>

#include <Standard_Handle.hxx>

#include <vector>

class Geom2d_BSplineCurve;

// Intersections of plane curves. Each routine is named after the two kinds it
// takes, in argument order.
//
// How the kinds are passed:
//   Lineseg     segment: start point, end point
//   Line        infinite line through two points
//   RayLine     ray: origin, then a second point the ray passes through
//   Circle      centre, radius
//   Arc         centre, radius, start angle, end angle; the arc runs
//               counter-clockwise from start to end, angles in radians from
//               the +x axis, sweep as isAngleInArc (Arc2.h) defines it
//   Ellipse     centre, major-axis vector (direction and major radius in one),
//               ratio minor / major (above 1 is accepted: the axis vector is
//               then the shorter one)
//   EllipseArc  the ellipse, then start and end angle: polar angles, measured
//               counter-clockwise from the major-axis vector to the direction
//               from the centre to the point
//   Spline      a Geom2d_BSplineCurve handle, possibly null
// Circles, ellipses and splines take part whole; an arc or elliptical arc
// keeps only the points whose direction from its centre lies on its sweep.
//
// How results come back:
//   - two straight kinds: true and the point, or false;
//   - any routine with a Spline, and a RayLine with a curved kind: the points
//     are appended to `points` (never cleared) and their number is returned;
//   - otherwise the number of points is returned and the first outputs are
//     filled in the order below; outputs beyond the count are left untouched.
//     An ellipse or elliptical arc with a circle, arc, ellipse or elliptical
//     arc has four outputs, every other pair two.
//
// Order of the points (fixed, callers break ties on it):
//   - a straight kind (segment, line, ray) with a curved one: along the
//     straight one, from its first point towards its second;
//   - circle or arc with circle or arc: first the point on the left of the
//     line from the first centre to the second, then the one on the right;
//   - ellipse or elliptical arc with a circle, arc, ellipse or elliptical arc,
//     and any circle, arc, ellipse or elliptical arc with a spline: by the
//     counter-clockwise angle, in [0, 2 pi), from the first curve's reference
//     direction (the +x axis for a circle or arc, the major-axis vector for an
//     ellipse or elliptical arc) to the direction from its centre to the point;
//   - spline with spline: along the first spline, by increasing parameter.
//
// Numerical behaviour:
//   - A curve that touches another within a tolerance of 1e-10 times the
//     size of the problem (the largest coordinate, radius or axis involved,
//     at least 1) gives one point, at the touch. Segment and ray ends, and
//     arc ends, reach that far too, so curves that meet exactly at an end
//     report the point.
//   - Parallel or coincident straight kinds give false; coincident circles,
//     arcs and ellipses give no points.
//   - Bad input gives no result (false or 0, nothing appended): zero-length
//     segments and rays, zero major axes, radii and ratios that are not
//     positive finite numbers, non-finite coordinates or angles, null splines.
//     No output ever holds a NaN.
//   - Open CASCADE failures inside the spline routines give no result.
namespace xjge {

// ---- two straight kinds -----------------------------------------------------

XJGE_API bool intersectLinesegLineseg(const Vector2& a1, const Vector2& a2,
                                      const Vector2& b1, const Vector2& b2, Vector2& point);
XJGE_API bool intersectLineLine(const Vector2& a1, const Vector2& a2,
                                const Vector2& b1, const Vector2& b2, Vector2& point);
XJGE_API bool intersectLineRayLine(const Vector2& a1, const Vector2& a2,
                                   const Vector2& rayOrigin, const Vector2& rayThrough,
                                   Vector2& point);
XJGE_API bool intersectRayLineRayLine(const Vector2& origin1, const Vector2& through1,
                                      const Vector2& origin2, const Vector2& through2,
                                      Vector2& point);

// ---- two outputs ------------------------------------------------------------

XJGE_API int intersectLinesegCircle(const Vector2& s1, const Vector2& s2,
                                    const Vector2& center, double radius,
                                    Vector2& p1, Vector2& p2);
XJGE_API int intersectLinesegArc(const Vector2& s1, const Vector2& s2,
                                 const Vector2& center, double radius,
                                 double startAngle, double endAngle,
                                 Vector2& p1, Vector2& p2);
XJGE_API int intersectLinesegEllipse(const Vector2& s1, const Vector2& s2,
                                     const Vector2& center, const Vector2& majorAxis,
                                     double ratio, Vector2& p1, Vector2& p2);
XJGE_API int intersectLinesegEllipseArc(const Vector2& s1, const Vector2& s2,
                                        const Vector2& center, const Vector2& majorAxis,
                                        double ratio, double startAngle, double endAngle,
                                        Vector2& p1, Vector2& p2);
XJGE_API int intersectLineCircle(const Vector2& a1, const Vector2& a2,
                                 const Vector2& center, double radius,
                                 Vector2& p1, Vector2& p2);
XJGE_API int intersectLineEllipse(const Vector2& a1, const Vector2& a2,
                                  const Vector2& center, const Vector2& majorAxis,
                                  double ratio, Vector2& p1, Vector2& p2);
XJGE_API int intersectCircleCircle(const Vector2& c1, double r1,
                                   const Vector2& c2, double r2,
                                   Vector2& p1, Vector2& p2);
XJGE_API int intersectCircleArc(const Vector2& c1, double r1,
                                const Vector2& c2, double r2, double start2, double end2,
                                Vector2& p1, Vector2& p2);
XJGE_API int intersectArcArc(const Vector2& c1, double r1, double start1, double end1,
                             const Vector2& c2, double r2, double start2, double end2,
                             Vector2& p1, Vector2& p2);

// ---- four outputs -----------------------------------------------------------

XJGE_API int intersectCircleEllipse(const Vector2& c1, double r1,
                                    const Vector2& c2, const Vector2& majorAxis2, double ratio2,
                                    Vector2& p1, Vector2& p2, Vector2& p3, Vector2& p4);
XJGE_API int intersectCircleEllipseArc(const Vector2& c1, double r1,
                                       const Vector2& c2, const Vector2& majorAxis2,
                                       double ratio2, double start2, double end2,
                                       Vector2& p1, Vector2& p2, Vector2& p3, Vector2& p4);
XJGE_API int intersectArcEllipse(const Vector2& c1, double r1, double start1, double end1,
                                 const Vector2& c2, const Vector2& majorAxis2, double ratio2,
                                 Vector2& p1, Vector2& p2, Vector2& p3, Vector2& p4);
XJGE_API int intersectArcEllipseArc(const Vector2& c1, double r1, double start1, double end1,
                                    const Vector2& c2, const Vector2& majorAxis2,
                                    double ratio2, double start2, double end2,
                                    Vector2& p1, Vector2& p2, Vector2& p3, Vector2& p4);
XJGE_API int intersectEllipseEllipse(const Vector2& c1, const Vector2& majorAxis1, double ratio1,
                                     const Vector2& c2, const Vector2& majorAxis2, double ratio2,
                                     Vector2& p1, Vector2& p2, Vector2& p3, Vector2& p4);
XJGE_API int intersectEllipseEllipseArc(const Vector2& c1, const Vector2& majorAxis1,
                                        double ratio1,
                                        const Vector2& c2, const Vector2& majorAxis2,
                                        double ratio2, double start2, double end2,
                                        Vector2& p1, Vector2& p2, Vector2& p3, Vector2& p4);
XJGE_API int intersectEllipseArcEllipseArc(const Vector2& c1, const Vector2& majorAxis1,
                                           double ratio1, double start1, double end1,
                                           const Vector2& c2, const Vector2& majorAxis2,
                                           double ratio2, double start2, double end2,
                                           Vector2& p1, Vector2& p2, Vector2& p3, Vector2& p4);

// ---- appended to a list -----------------------------------------------------

XJGE_API int intersectCircleRayLine(const Vector2& center, double radius,
                                    const Vector2& rayOrigin, const Vector2& rayThrough,
                                    std::vector<Vector2>& points);
XJGE_API int intersectEllipseRayLine(const Vector2& center, const Vector2& majorAxis,
                                     double ratio,
                                     const Vector2& rayOrigin, const Vector2& rayThrough,
                                     std::vector<Vector2>& points);

XJGE_API int intersectLinesegSpline(const Vector2& s1, const Vector2& s2,
                                    const opencascade::handle<Geom2d_BSplineCurve>& spline,
                                    std::vector<Vector2>& points);
XJGE_API int intersectLineSpline(const Vector2& a1, const Vector2& a2,
                                 const opencascade::handle<Geom2d_BSplineCurve>& spline,
                                 std::vector<Vector2>& points);
XJGE_API int intersectSplineRayLine(const opencascade::handle<Geom2d_BSplineCurve>& spline,
                                    const Vector2& rayOrigin, const Vector2& rayThrough,
                                    std::vector<Vector2>& points);
XJGE_API int intersectCircleSpline(const Vector2& center, double radius,
                                   const opencascade::handle<Geom2d_BSplineCurve>& spline,
                                   std::vector<Vector2>& points);
XJGE_API int intersectArcSpline(const Vector2& center, double radius,
                                double startAngle, double endAngle,
                                const opencascade::handle<Geom2d_BSplineCurve>& spline,
                                std::vector<Vector2>& points);
XJGE_API int intersectEllipseSpline(const Vector2& center, const Vector2& majorAxis,
                                    double ratio,
                                    const opencascade::handle<Geom2d_BSplineCurve>& spline,
                                    std::vector<Vector2>& points);
XJGE_API int intersectEllipseArcSpline(const Vector2& center, const Vector2& majorAxis,
                                       double ratio, double startAngle, double endAngle,
                                       const opencascade::handle<Geom2d_BSplineCurve>& spline,
                                       std::vector<Vector2>& points);
XJGE_API int intersectSplineSpline(const opencascade::handle<Geom2d_BSplineCurve>& spline1,
                                   const opencascade::handle<Geom2d_BSplineCurve>& spline2,
                                   std::vector<Vector2>& points);

} // namespace xjge

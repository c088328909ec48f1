#pragma once

#include <xjge/Vector2.h>

#include <Standard_Handle.hxx>

#include <vector>

class Geom2d_BSplineCurve;
class Geom_BSplineCurve;

namespace xj3d {
class SketchPlane;
class SketchSpline;
}  // namespace xj3d

// Reshaping the 2-D B-splines of sketch splines. The data of a B-spline is
// handed out in the form the kernel's spline setters take: degree, poles,
// distinct knots and one multiplicity per knot, in Open CASCADE's
// conventions. None of these throws: an Open CASCADE failure is reported as
// a null curve or false.

// The curve prolonged at its start (or end) by a straight segment, raised to
// the curve's degree, that ends at the point; the junction is the curve's
// first (last) pole and the parameter range grows by 1. Weights are dropped.
// Null for a null curve, a periodic curve, a point that is not finite, or a
// failed construction (a curve whose ends are not its end poles).
opencascade::handle<Geom2d_BSplineCurve> extendBSplineToPoint(const opencascade::handle<Geom2d_BSplineCurve>& curve,
                                                              const xjge::Vector2& point, bool atStart);

// The data of the part of the spline's cached curve between the fractions
// t0 < t1 of its parameter range, both in [0, 1]. The vectors are appended
// to; on false they may hold part of the data and are to be discarded.
bool getSplineSegmentData(const xj3d::SketchSpline* spline, double t0, double t1, unsigned& degree,
                          std::vector<xjge::Vector2>& poles, std::vector<double>& knots,
                          std::vector<unsigned>& multiplicities);

// The curve's data, appended to the vectors as above.
bool getBSplineData(const opencascade::handle<Geom2d_BSplineCurve>& curve, unsigned& degree,
                    std::vector<xjge::Vector2>& poles, std::vector<double>& knots,
                    std::vector<unsigned>& multiplicities);

// The curve placed in space on the plane (weights kept). Null for a null
// curve, an invalid plane, or data that does not describe a non-periodic
// B-spline (a periodic curve's multiplicities do not add up).
opencascade::handle<Geom_BSplineCurve> toSpaceBSpline(const opencascade::handle<Geom2d_BSplineCurve>& curve,
                                                      const xj3d::SketchPlane& plane);

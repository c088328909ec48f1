#pragma once

#include <xjdb/ElementId.h>
#include <xjge/Vector2.h>

#include <Standard_Handle.hxx>

#include <limits>
#include <vector>

class Geom2d_Curve;

namespace xjdb {
class Database;
class Element;
}  // namespace xjdb
namespace xj3d {
class SketchArc;
class SketchCenterLine;
class SketchCircle;
class SketchEllipse;
class SketchEllipseArc;
class SketchLine;
class SketchSpline;
}  // namespace xj3d

// A point on a sketch curve measured by one parameter: 0 at the curve's
// start, 1 at its end, outside [0, 1] on its prolongation. Points that have
// no parameter on the curve get kUnsetParameter.
constexpr double kUnsetParameter = std::numeric_limits<double>::max();
// Parameters this close to 0 or 1 are taken as the end itself.
constexpr double kParameterSnapTolerance = 1e-7;

// 0 within tol of 0, else 1 within tol of 1, else t.
double snapUnitParameter(double t, double tol);

// Distance of P from S over |E - S|, negative behind S; unset when the
// segment is not longer than tol. Exact for points on the segment's line.
double segmentParameterAt(const xjge::Vector2& start, const xjge::Vector2& end, const xjge::Vector2& point,
                          double tol);
double lineParameterAt(const xj3d::SketchLine& line, const xjge::Vector2& point, double tol);
double centerLineParameterAt(const xj3d::SketchCenterLine& line, const xjge::Vector2& point, double tol);
// [0, 1) around the circle from the +X direction.
double circleParameterAt(const xj3d::SketchCircle& circle, const xjge::Vector2& point);
// [0, 1] on the arc; above 1 on the rest of its circle.
double arcParameterAt(const xj3d::SketchArc& arc, const xjge::Vector2& point);
double ellipseParameterAt(const xj3d::SketchEllipse& ellipse, const xjge::Vector2& point);
double ellipseArcParameterAt(const xj3d::SketchEllipseArc& arc, const xjge::Vector2& point);
// [0, 1] on the spline; on its end rays the signed distance from the start
// (negative) or 1 plus the distance beyond the end.
double splineParameterAt(const xj3d::SketchSpline& spline, const xjge::Vector2& point, double tol);
// The projection's parameter clamped into [0, 1], or unset.
double splineParameterClamped(const xj3d::SketchSpline& spline, const xjge::Vector2& point, double tol);

// Point and unit tangent at both ends of a curve; false for a null curve or
// a vanishing derivative.
bool getCurveEndTangents(const opencascade::handle<Geom2d_Curve>& curve, xjge::Vector2& startPoint,
                         xjge::Vector2& startTangent, xjge::Vector2& endPoint, xjge::Vector2& endTangent);

// The parameter of a point on any sketch curve, by the curve's kind (the
// functions above, lines and splines with tolerance tol); unset for an
// element that is no curve or is missing.
double curveParameterAt(const xjdb::Element* curve, const xjge::Vector2& point, double tol);

// curveParameterAt for many points of one curve. On a spline the points
// that lie on it are measured by a local search from the nearest of a few
// samples per knot span, shared by all the points; the rest take the full
// projection.
std::vector<double> curveParametersAt(const xjdb::Element* curve, const std::vector<xjge::Vector2>& points,
                                      double tol);

// Whether a point already on the curve's carrier lies within the curve's extent.
bool isPointWithinCurve(const xjdb::ElementId& curveId, const xjdb::Database* database,
                        const xjge::Vector2& point);

#pragma once

#include <xj3d/Export.h>
#include <xjge/Vector2.h>

#include <Standard_Handle.hxx>

#include <vector>

class Geom2d_BSplineCurve;

// Plane geometry behind the containment test of sketch loops and the loop
// areas of the profile analysis. Everything is in sketch plane coordinates.
namespace xj3d {

// 1 when the point lies inside the closed polygon, -1 outside, 0 on an edge
// or when the polygon has fewer than 3 vertices. The on-edge test compares
// the tolerance with the cross product of edge and offset (edge length times
// distance), not with a distance.
XJ3D_API int windingTest(const std::vector<xjge::Vector2>& polygon, const xjge::Vector2& point, double tolerance);

// Arc angles reduced into [0, 2 pi), the end moved up by 2 pi when it falls
// before the start, so that end - start is the counter-clockwise sweep.
XJ3D_API void reduceArcAngles(double& start, double& end);

// The samplers append n points to `points`.
// n points from start to end angle, both ends included (angles as given).
XJ3D_API void sampleArc(const xjge::Vector2& center, double radius, double startAngle, double endAngle, int n,
                        std::vector<xjge::Vector2>& points);
// n points from angle 0, the closing point not repeated.
XJ3D_API void sampleCircle(const xjge::Vector2& center, double radius, int n, std::vector<xjge::Vector2>& points);
XJ3D_API void sampleEllipse(const xjge::Vector2& center, const xjge::Vector2& majorAxis, double radiusRatio, int n,
                            std::vector<xjge::Vector2>& points);
// Start and end are polar angles from the major axis; both ends included.
XJ3D_API void sampleEllipseArc(const xjge::Vector2& center, const xjge::Vector2& majorAxis, double radiusRatio,
                               double startAngle, double endAngle, int n, std::vector<xjge::Vector2>& points);
// n points evenly spaced in parameter over the whole curve; nothing for a
// null curve.
XJ3D_API void sampleCurve(const opencascade::handle<Geom2d_BSplineCurve>& curve, int n,
                          std::vector<xjge::Vector2>& points);

}  // namespace xj3d

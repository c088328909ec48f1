#pragma once

// Planes, lines and curves of what the user picked: a planar or cylindrical
// solid face, a solid edge, a curve element, a sketch curve, a datum plane;
// and the small plane, line and angle calculations the commands built on
// them need. Picked elements are read from the current document's database.
// Every function gives false or a null handle when its input does not fit,
// and none throws.

#include <xjge/Vector2.h>
#include <xjge/Vector3.h>

#include <Standard_Handle.hxx>

class Geom_Curve;

namespace xjap {
class Selection;
}
namespace xjdb {
class ElementId;
}
namespace xj3d {
class SketchPlane;
}

// The plane of a planar solid face (normal out of the solid) or of a whole
// datum plane.
bool planeFromSelection(const xjap::Selection& selection, xj3d::SketchPlane& plane);

// The axis of a cylindrical solid face: origin on the axis at the middle of
// the face, normal along the axis turned so that its dominant component
// (ties taken in the order z, x, y) is positive, x direction the cylinder's
// own.
bool cylinderAxisFromSelection(const xjap::Selection& selection, xj3d::SketchPlane& axisPlane, double& radius);

// The picked solid edge's curve at its first and last parameters.
bool edgeEndPointsFromSelection(const xjap::Selection& selection, xjge::Vector3& start, xjge::Vector3& end);

// The picked solid edge's curve over the edge's own range. A straight edge
// becomes a segment whose parameter is the distance from the end nearer the
// pick position, as a picked sketch line.
opencascade::handle<Geom_Curve> edgeCurveFromSelection(const xjap::Selection& selection);

// The 3-D curve of a whole curve element (a helix).
opencascade::handle<Geom_Curve> curveElementCurveFromSelection(const xjap::Selection& selection);

// A picked sketch curve placed in space on its sketch's plane. A line's
// parameter is the distance from the end nearer the pick position; arcs and
// elliptical arcs are trimmed counter-clockwise from start to end.
opencascade::handle<Geom_Curve> sketchCurveToSpaceCurve(const xjap::Selection& selection);

// The line two valid planes share: its unit direction and its point nearest
// the model origin. False for planes whose normals are parallel within the
// tolerance.
bool intersectPlanes(const xj3d::SketchPlane& first, const xj3d::SketchPlane& second, xjge::Vector3& point,
                     xjge::Vector3& direction, double tolerance);

// The piece of the line through `point` along the unit `direction` that
// crosses the rectangle. A piece shorter than a tenth of the rectangle's
// smaller side is widened to that tenth about its middle, so that it stays
// visible.
bool clipLineToRectangle(const xjge::Vector2& min, const xjge::Vector2& max, const xjge::Vector2& point,
                         const xjge::Vector2& direction, xjge::Vector2& a, xjge::Vector2& b, double tolerance);

// clipLineToRectangle on the square the active scene shows for the datum
// plane; the line is given in the plane's own coordinates.
bool clipLineToDatumPlane(const xjdb::ElementId& datumPlaneId, const xjge::Vector2& point,
                          const xjge::Vector2& direction, xjge::Vector2& a, xjge::Vector2& b);

// The plane with its origin at p1, its normal along (p2 - p1) x (p3 - p1) and
// its x direction along p2 - p1. False for collinear points.
bool planeThroughThreePoints(const xjge::Vector3& p1, const xjge::Vector3& p2, const xjge::Vector3& p3,
                             xj3d::SketchPlane& plane, double tolerance);

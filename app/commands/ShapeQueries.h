#pragma once

#include <xjge/Vector3.h>

#include <Standard_Handle.hxx>

class Geom_Curve;
class TopoDS_Face;
class TopoDS_Shape;

namespace xj3d {
class SketchPlane;
}

// One face or edge of a solid's shape by the 0-based index that face and edge
// selections carry: index i is entry i + 1 of the shape's indexed map of faces
// (edges), as TopExp::MapShapes builds it. None of these throws.

// The plane of a planar face, its normal pointing out of the face's side of
// material (reversed with the face). False for a face that is not planar.
bool sketchPlaneOfFace(const TopoDS_Face& face, xj3d::SketchPlane& plane);

// sketchPlaneOfFace of the face with that index; false for a null shape or an
// index outside the face map.
bool getFacePlane(const TopoDS_Shape& shape, int faceIndex, xj3d::SketchPlane& plane);

// The 3-D curve of the edge with that index, built from its curves on
// surfaces when it has none; untrimmed (the edge's parameter range is not
// passed on). Null for a null shape, an index outside the edge map, or an
// edge without a curve.
opencascade::handle<Geom_Curve> getEdgeCurve(const TopoDS_Shape& shape, int edgeIndex);

// The edge's parameter range on its curve (BRep_Tool::Range). False for a
// null shape or an index outside the edge map.
bool getEdgeRange(const TopoDS_Shape& shape, int edgeIndex, double& first, double& last);

// The edge's 3-D curve at the edge's first and last parameters, in the
// curve's direction whatever the edge's orientation. False for an edge
// without a 3-D curve (none is built here); the points are then untouched.
bool getEdgeEndPoints(const TopoDS_Shape& shape, int edgeIndex, xjge::Vector3& start, xjge::Vector3& end);

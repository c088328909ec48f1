#pragma once

#include <osg/Array>
#include <osg/BoundingBox>
#include <osg/Matrixd>
#include <osg/Vec4>

namespace osg {
class Camera;
class Geometry;
class Node;
class Polytope;
class StateSet;
}  // namespace osg
namespace xj3d {
class SketchPlane;
}
namespace xjge {
class Vector2;
}

// Paints one colour onto every geometry below the node: groups recurse and
// answer true, geometries get every colour entry replaced (or one overall
// colour when they had none) and answer true, other nodes answer false.
bool setNodeColor(osg::Node* node, const osg::Vec4& colour);

// The polytope in world coordinates of the window rectangle spanned by
// (x1, y1) and (x2, y2) (window coordinates of the camera's viewport, y up,
// corners in any order): its four sides and the near plane. Nothing happens
// without a camera.
void computeWindowPolytope(osg::Camera* camera, double x1, double y1, double x2, double y2, osg::Polytope& out);

// The box of every vertex; the empty box for none.
osg::BoundingBoxf computeVertexBox(const osg::Vec3Array& vertices);

// The box of the eight transformed corners; an invalid box and the identity
// leave it unchanged.
void transformBoundingBox(osg::BoundingBoxf& box, const osg::Matrixd& matrix);

// Line colour and width of a curve-like geometry: the given colour, width 2
// and no depth test while on; the normal line colour and width 1.2 while off.
void highlightLineGeometry(osg::Geometry* geometry, bool on, const osg::Vec4& colour);

// True when every vertex lies inside the polytope (also for none).
bool allVerticesInside(const osg::Vec3Array* vertices, const osg::Polytope& polytope);

// The model-space point of plane coordinates uv on a sketch plane.
osg::Vec3f toModelPoint(const xj3d::SketchPlane& plane, const xjge::Vector2& uv);

// The dash pattern that sets centre lines apart from the other curves.
void setCenterLineStipple(osg::StateSet* state);

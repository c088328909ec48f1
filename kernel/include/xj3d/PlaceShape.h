#pragma once

#include <xj3d/Export.h>

class TopoDS_Shape;

namespace xjge {
class Vector3;
}

namespace xj3d {

// The shape turned about the world Z, then X, then Y axis by the rotation's
// angles (radians), all about the origin, then moved by the position. The
// result shares the shape's topology and carries the placement as its
// location, replacing any location it had; all six numbers 0 return the
// shape unchanged.
XJ3D_API TopoDS_Shape placeShape(const TopoDS_Shape& shape, const xjge::Vector3& position,
                                 const xjge::Vector3& rotation);

}  // namespace xj3d

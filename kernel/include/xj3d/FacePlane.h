#pragma once

#include <xj3d/Export.h>

class TopoDS_Face;

namespace xj3d {

class SketchPlane;

// The plane of a planar face (its location applied), with the normal
// pointing out of the face's side of material: the surface's own normal
// (x direction x y direction, which is not the main direction of a
// left-handed axis system), negated with the x direction for a reversed
// face. `plane` is set for every planar face; true when it is also valid.
// Never throws.
XJ3D_API bool getFacePlane(const TopoDS_Face& face, SketchPlane& plane);

}  // namespace xj3d

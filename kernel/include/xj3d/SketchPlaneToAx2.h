#pragma once

#include <xj3d/Export.h>

class gp_Ax2;

namespace xj3d {

class SketchPlane;

// The Open CASCADE frame of a sketch plane: origin, main direction the
// normal, X direction the plane's x direction made orthogonal to it.
// Standard_ConstructionError for a zero normal or x direction, or for an x
// direction parallel to the normal.
XJ3D_API gp_Ax2 sketchPlaneToAx2(const SketchPlane& plane);

}  // namespace xj3d

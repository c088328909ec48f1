#include <xj3d/SketchPlane.h>
#include <xj3d/SketchPlaneToAx2.h>

#include <gp_Ax2.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>

namespace xj3d {

gp_Ax2 sketchPlaneToAx2(const SketchPlane& plane)
{
    const xjge::Vector3 origin = plane.getOrigin();
    const xjge::Vector3 normal = plane.getNormal();
    const xjge::Vector3 xDir = plane.getXDir();
    // gp_Dir refuses a zero vector and gp_Ax2 an x direction parallel to the
    // main one, both with Standard_ConstructionError.
    return gp_Ax2(gp_Pnt(origin.x(), origin.y(), origin.z()), gp_Dir(normal.x(), normal.y(), normal.z()),
                  gp_Dir(xDir.x(), xDir.y(), xDir.z()));
}

}  // namespace xj3d

#include <xj3d/FacePlane.h>
#include <xj3d/SketchPlane.h>

#include <BRep_Tool.hxx>
#include <Geom_Plane.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Ax3.hxx>

#include <exception>

namespace xj3d {

namespace {

xjge::Vector3 toVector3(const gp_XYZ& v)
{
    return xjge::Vector3(v.X(), v.Y(), v.Z());
}

}  // namespace

bool getFacePlane(const TopoDS_Face& face, SketchPlane& plane)
{
    if (face.IsNull())
        return false;
    try {
        OCC_CATCH_SIGNALS
        const opencascade::handle<Geom_Plane> surface =
            opencascade::handle<Geom_Plane>::DownCast(BRep_Tool::Surface(face));
        if (surface.IsNull())
            return false;
        const gp_Ax3& position = surface->Position();
        // The surface's own normal is X x Y: the main direction of a
        // right-handed axis system, its opposite for a left-handed one (as a
        // mirror leaves them). The main direction alone would point into the
        // solid there.
        const gp_Dir surfaceNormal = position.Direct() ? position.Direction() : position.Direction().Reversed();
        xjge::Vector3 normal = toVector3(surfaceNormal.XYZ());
        xjge::Vector3 xDir = toVector3(position.XDirection().XYZ());
        // Negating both keeps the y direction (normal x x) as it was.
        if (face.Orientation() == TopAbs_REVERSED) {
            normal = -normal;
            xDir = -xDir;
        }
        plane = SketchPlane(toVector3(position.Location().XYZ()), normal, xDir);
        return plane.isValid();
    } catch (const Standard_Failure&) {
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace xj3d

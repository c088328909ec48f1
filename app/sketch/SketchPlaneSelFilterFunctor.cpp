/*
 * Answers 0 to let a picked item through as the source of a sketch plane and 1 to turn it away. A
 * solid face is looked up by its index in the solid's shape and judged by the type of its surface;
 * a whole element passes just when it casts to a datum plane.
 */
#include "sketch/SketchPlaneSelFilterFunctor.h"

#include <xj3d/DatumPlane.h>
#include <xj3d/Solid.h>
#include <xjap/Selection.h>
#include <xjdb/Database.h>

#include <BRep_Tool.hxx>
#include <Geom_Plane.hxx>
#include <Geom_Surface.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

namespace {

constexpr int kAccept = 0;
constexpr int kReject = 1;
constexpr uint32_t kInvalidIndex = 0xffffffffu;

}  // namespace

int SketchPlaneSelFilterFunctor::operator()(xjdb::Database* database, const xjap::Selection& selection, int)
{
    if (selection.getElementId().isNull() || !database)
        return kReject;
    const xjdb::Element* element = database->getElement(selection.getElementId());
    if (selection.getType() == xjap::kSelSolidFace) {
        const std::vector<uint32_t>& path = selection.getPath();
        const auto* solid = xj3d::Solid::cast(element);
        if (path.size() != 1 || path[0] == kInvalidIndex || !solid)
            return kReject;
        try {
            // Where signal handling is built in, this turns a crash signal inside the geometry
            // kernel into a Standard_Failure, which the catch below answers with a reject.
            OCC_CATCH_SIGNALS
            const TopoDS_Shape shape = solid->getShape();
            if (shape.IsNull())
                return kReject;
            TopTools_IndexedMapOfShape faces;
            TopExp::MapShapes(shape, TopAbs_FACE, faces);
            // Path indices start at 0 and map keys at 1, so with 6 faces index 5 becomes key 6 and
            // passes, while index 6 becomes 7 and is rejected.
            const uint64_t position = static_cast<uint64_t>(path[0]) + 1;
            if (position > static_cast<uint64_t>(faces.Extent()))
                return kReject;
            const Handle(Geom_Surface) surface =
                BRep_Tool::Surface(TopoDS::Face(faces.FindKey(static_cast<int>(position))));
            return Handle(Geom_Plane)::DownCast(surface).IsNull() ? kReject : kAccept;
        } catch (const Standard_Failure&) {
            return kReject;
        }
    }
    if (selection.getType() == xjap::kSelElement && xj3d::DatumPlane::cast(element))
        return kAccept;
    return kReject;
}

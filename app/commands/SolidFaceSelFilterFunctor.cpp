/*
 * Decides whether a picked solid face lies on a surface of the template's kind. The selection, the
 * excluded set and the owner are checked first, as they are cheap; only then is the face looked up
 * in the solid's shape and its surface downcast. Exceptions from the geometry calls end in a
 * rejection.
 */
#include "commands/SolidFaceSelFilterFunctor.h"

#include <xj3d/Solid.h>
#include <xjap/Selection.h>
#include <xjdb/Database.h>

#include <BRep_Tool.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Surface.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

#include <cstdint>
#include <exception>
#include <vector>

namespace {

constexpr int kAccept = 0;
constexpr int kReject = 1;
constexpr uint32_t kNoIndex = 0xffffffffu;

}  // namespace

template <class Surface>
int SolidFaceSelFilterFunctor<Surface>::operator()(xjdb::Database* database, const xjap::Selection& selection, int)
{
    const std::vector<uint32_t>& path = selection.getPath();
    if (!database || selection.getType() != xjap::kSelSolidFace || path.empty() || path[0] == kNoIndex)
        return kReject;
    const auto* solid = xj3d::Solid::cast(database->getElement(selection.getElementId()));
    if (!solid || excludedIds.count(solid->getId()) != 0 || !solid->getOwner().isNull())
        return kReject;
    try {
        OCC_CATCH_SIGNALS
        const TopoDS_Shape shape = solid->getShape();
        if (shape.IsNull())
            return kReject;
        TopTools_IndexedMapOfShape faces;
        TopExp::MapShapes(shape, TopAbs_FACE, faces);
        // The path counts faces from 0 and the map from 1, so index 0 is face 1. The 64-bit sum
        // keeps a huge index positive, so the range test rejects it.
        const int64_t key = static_cast<int64_t>(path[0]) + 1;
        if (key > faces.Extent())
            return kReject;
        const opencascade::handle<Geom_Surface> surface =
            BRep_Tool::Surface(TopoDS::Face(faces.FindKey(static_cast<int>(key))));
        return opencascade::handle<Surface>::DownCast(surface).IsNull() ? kReject : kAccept;
    } catch (const Standard_Failure&) {
        return kReject;
    } catch (const std::exception&) {
        return kReject;
    }
}

// Pairs with the extern declaration in the header; another surface kind needs both lines.
template class SolidFaceSelFilterFunctor<Geom_CylindricalSurface>;

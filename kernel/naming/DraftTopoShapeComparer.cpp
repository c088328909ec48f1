// Naming through a draft.

#include <xj3d/DraftTopoShapeComparer.h>

#include <BRepBuilderAPI_MakeShape.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_ListOfShape.hxx>

#include "ComparerSteps.h"

namespace xj3d {

using detail::edgeFacesOf;
using detail::enterEdgesOfGeneratedFace;

DraftTopoShapeComparer::DraftTopoShapeComparer(BRepBuilderAPI_MakeShape& operation, const TopoDS_Shape& oldShape)
    : TopoShapeComparer(operation, oldShape)
{
}

void DraftTopoShapeComparer::matchModified()
{
    for (int i = 1; i <= _oldEdgeIndex.Extent(); ++i) {
        for (const TopoDS_Shape& image : _operation->Modified(_oldEdgeIndex(i)))
            _edgeMatches.modified.set(_oldEdgeIndex(i), image);
    }
    for (int i = 1; i <= _oldFaceIndex.Extent(); ++i) {
        const TopoDS_Shape& face = _oldFaceIndex(i);
        const TopTools_ListOfShape images = _operation->Modified(face);
        if (images.Extent() == 1) {
            _faceMatches.modified.set(face, images.First());
        } else if (images.Extent() > 1) {
            uint32_t b = 0;
            for (const TopoDS_Shape& image : images)
                _faceMatches.fromOne.set(image, {face, ++b});
        }
    }
}

void DraftTopoShapeComparer::matchGenerated()
{
    const TopTools_IndexedDataMapOfShapeListOfShape edgeFaces = edgeFacesOf(_newShape);
    for (int i = 1; i <= _oldFaceIndex.Extent(); ++i) {
        const TopoDS_Shape& face = _oldFaceIndex(i);
        const TopTools_ListOfShape generated = _operation->Generated(face);
        for (const TopoDS_Shape& shape : generated) {
            _faceMatches.fromOne.set(shape, {face, 0});
            enterEdgesOfGeneratedFace(_edgeMatches, edgeFaces, shape, face, 0, 0);
        }
    }
}

}  // namespace xj3d

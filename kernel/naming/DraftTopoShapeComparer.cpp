// Naming through a draft.

#include <xj3d/DraftTopoShapeComparer.h>

#include <BRepBuilderAPI_MakeShape.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_ListOfShape.hxx>

#include "ComparerSteps.h"

namespace xj3d {

using detail::edgeFacesOf;
using detail::enterEdgesOfGeneratedFace;
using detail::matchEveryImage;
using detail::matchImagesNumbered;

// Matches the faces and edges of a drafted shape to the old ones: first the images of modified
// edges and faces, then the faces generated from old faces, together with the edges around them.
// The matches collect in the same two tables.
DraftTopoShapeComparer::DraftTopoShapeComparer(BRepBuilderAPI_MakeShape& operation, const TopoDS_Shape& oldShape)
    : TopoShapeComparer(operation, oldShape)
{
}

void DraftTopoShapeComparer::matchModified()
{
    // Images of one edge are all entered as that edge, while several images of a face are numbered
    // 1, 2 and so on.
    matchEveryImage(*_operation, _oldEdgeIndex, _edgeMatches);
    matchImagesNumbered(*_operation, _oldFaceIndex, _faceMatches);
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

// Naming through a move, rotation or mirror.

#include <xj3d/MoveRotateTopoShapeComparer.h>

#include <BRepBuilderAPI_MakeShape.hxx>
#include <TopTools_ListOfShape.hxx>

namespace xj3d {

MoveRotateTopoShapeComparer::MoveRotateTopoShapeComparer(BRepBuilderAPI_MakeShape& operation,
                                                         const TopoDS_Shape& oldShape)
    : TopoShapeComparer(operation, oldShape)
{
}

void MoveRotateTopoShapeComparer::matchModified()
{
    for (int i = 1; i <= _oldEdgeIndex.Extent(); ++i) {
        for (const TopoDS_Shape& image : _operation->Modified(_oldEdgeIndex(i)))
            _edgeMatches.modified.set(_oldEdgeIndex(i), image);
    }
    for (int i = 1; i <= _oldFaceIndex.Extent(); ++i) {
        for (const TopoDS_Shape& image : _operation->Modified(_oldFaceIndex(i)))
            _faceMatches.modified.set(_oldFaceIndex(i), image);
    }
}

}  // namespace xj3d

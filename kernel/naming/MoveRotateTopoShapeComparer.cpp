// Naming through a move, rotation or mirror.

#include <xj3d/MoveRotateTopoShapeComparer.h>

#include "ComparerSteps.h"

namespace xj3d {

// Carries names through a move, rotation or mirror by entering each image of an old edge or face
// as that shape modified, without numbering several images.
MoveRotateTopoShapeComparer::MoveRotateTopoShapeComparer(BRepBuilderAPI_MakeShape& operation,
                                                         const TopoDS_Shape& oldShape)
    : TopoShapeComparer(operation, oldShape)
{
}

void MoveRotateTopoShapeComparer::matchModified()
{
    detail::matchEveryImage(*_operation, _oldEdgeIndex, _edgeMatches);
    detail::matchEveryImage(*_operation, _oldFaceIndex, _faceMatches);
}

}  // namespace xj3d

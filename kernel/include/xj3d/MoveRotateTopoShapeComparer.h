#pragma once

#include <xj3d/TopoShapeComparer.h>

namespace xj3d {

// Comparer of a rigid transform (move, rotate, mirror): every image takes
// over its old shape's name.
class XJ3D_API MoveRotateTopoShapeComparer : public TopoShapeComparer {
public:
    MoveRotateTopoShapeComparer(BRepBuilderAPI_MakeShape& operation, const TopoDS_Shape& oldShape);

protected:
    void matchModified() override;
};

}  // namespace xj3d

#pragma once

#include <xj3d/TopoShapeComparer.h>

namespace xj3d {

// Comparer of a thick solid (shell) operation.
class XJ3D_API ShellTopoShapeComparer : public TopoShapeComparer {
public:
    ShellTopoShapeComparer(BRepBuilderAPI_MakeShape& operation, const TopoDS_Shape& oldShape);

protected:
    void matchModified() override;
    void matchGenerated() override;
};

}  // namespace xj3d

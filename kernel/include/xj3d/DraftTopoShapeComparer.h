#pragma once

#include <xj3d/TopoShapeComparer.h>

namespace xj3d {

// Comparer of a draft angle operation.
class XJ3D_API DraftTopoShapeComparer : public TopoShapeComparer {
public:
    DraftTopoShapeComparer(BRepBuilderAPI_MakeShape& operation, const TopoDS_Shape& oldShape);

protected:
    void matchModified() override;
    void matchGenerated() override;
};

}  // namespace xj3d

#pragma once

#include <xj3d/TopoShapeComparer.h>

class BRepAlgoAPI_BooleanOperation;

namespace xj3d {

// Comparer of a fuse, cut or common. The old shape is the compound of the
// operation's first argument and first tool; what belongs to the argument is
// told apart from what belongs to the tool, so that an image shared by both
// takes the argument's name.
class XJ3D_API BooleanTopoShapeComparer : public TopoShapeComparer {
public:
    // Standard_NoSuchObject when the operation has no argument or no tool.
    explicit BooleanTopoShapeComparer(BRepAlgoAPI_BooleanOperation& operation);

protected:
    void mapSubShapes() override;
    void matchModified() override;
    void matchGenerated() override;

private:
    BRepAlgoAPI_BooleanOperation* _booleanOperation;
    ShapeSet _argumentFaces;
    ShapeSet _argumentEdges;
};

}  // namespace xj3d

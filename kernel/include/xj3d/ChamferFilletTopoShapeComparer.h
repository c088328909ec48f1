#pragma once

#include <xj3d/TopoShapeComparer.h>

#include <memory>

namespace xj3d {

// Comparer of a chamfer or a fillet: the faces made from edges and from
// vertices, and the edges around them.
class XJ3D_API ChamferFilletTopoShapeComparer : public TopoShapeComparer {
public:
    ChamferFilletTopoShapeComparer(BRepBuilderAPI_MakeShape& operation, const TopoDS_Shape& oldShape);
    ~ChamferFilletTopoShapeComparer() override;

protected:
    void mapSubShapes() override;
    void matchModified() override;
    void matchGenerated() override;

private:
    void matchGeneratedFromEdges();
    void matchGeneratedFromVertices();

    ShapeSet _oldVertices;
    // Vertex of the old shape -> the old faces around it, built on first use.
    std::unique_ptr<ShapeMap<ShapeSet>> _vertexFaces;
};

}  // namespace xj3d

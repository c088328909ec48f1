#pragma once

#include <xj3d/TopoShapeComparer.h>

#include <memory>
#include <vector>

namespace xj3d {

class TopoNaming;

// Comparer of a chamfer or a fillet: the faces made from edges and from
// vertices, and the edges around them. A face the blend parts into several
// is named in pieces, each told by the edges of the face it keeps (their
// names in `names`).
class XJ3D_API ChamferFilletTopoShapeComparer : public TopoShapeComparer {
public:
    ChamferFilletTopoShapeComparer(BRepBuilderAPI_MakeShape& operation, const TopoDS_Shape& oldShape,
                                   const TopoNaming* names = nullptr);
    ~ChamferFilletTopoShapeComparer() override;

protected:
    void mapSubShapes() override;
    void matchModified() override;
    void matchGenerated() override;

private:
    void matchGeneratedFromEdges();
    void matchGeneratedFromVertices();
    void matchFacePieces(const TopoDS_Shape& face, const std::vector<TopoDS_Shape>& pieces);

    const TopoNaming* _names;
    ShapeSet _oldVertices;
    // Edge of the result -> the edge of the old shape it is or stems from,
    // built on first use.
    std::unique_ptr<ShapeMap<TopoDS_Shape>> _edgeSources;
    // Vertex of the old shape -> the old faces around it, built on first use.
    std::unique_ptr<ShapeMap<ShapeSet>> _vertexFaces;
};

}  // namespace xj3d

#pragma once

// The edge of a shape that passes through a point, found by its distance
// from the point: for the benchmark programs that pick an edge to blend by a
// point on it.

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <Bnd_Box.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Pnt.hxx>

#include <optional>

namespace benchshape {

// The 0-based index (in TopExp::MapShapes order) of the edge of `shape` that
// passes within 1e-6 of `point`, the nearest one.
inline std::optional<int> edgeThrough(const TopoDS_Shape& shape, const gp_Pnt& point)
{
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(shape, TopAbs_EDGE, edges);
    const TopoDS_Vertex vertex = BRepBuilderAPI_MakeVertex(point);
    std::optional<int> best;
    double nearest = 1e-6;
    for (int k = 1; k <= edges.Extent(); ++k) {
        Bnd_Box box;
        BRepBndLib::Add(edges(k), box);
        box.Enlarge(1e-5);
        if (box.IsOut(point))
            continue;
        BRepExtrema_DistShapeShape distance(vertex, edges(k));
        if (distance.IsDone() && distance.Value() <= nearest) {
            nearest = distance.Value();
            best = k - 1;
        }
    }
    return best;
}

}  // namespace benchshape

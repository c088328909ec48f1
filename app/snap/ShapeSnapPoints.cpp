/*
 * Walks a shape twice, first its vertices and then its edges, and collects model-space snap points
 * under one element id. Open CASCADE failures end the walk and are not passed on to the caller.
 */
#include "snap/ShapeSnapPoints.h"

#include "scene/Conversions.h"
#include "snap/SnapPoint.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRep_Tool.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Circ.hxx>

#include <cmath>

namespace {

// The 1e-10 slack keeps an exact half or full turn from being missed through rounding of the
// edge's parameters.
constexpr double kHalfTurn = 3.141592653489793;  // pi - 1e-10
constexpr double kFullTurn = 6.283185307079586;  // 2 pi - 1e-10


}  // namespace

SnapObjectList shapeSnapPoints(const xjdb::ElementId& id, const TopoDS_Shape& shape)
{
    SnapObjectList out;
    if (shape.IsNull())
        return out;
    try {
        OCC_CATCH_SIGNALS
        TopTools_IndexedMapOfShape vertices;
        // A vertex shared by several edges is mapped once, so it gives one end point.
        TopExp::MapShapes(shape, TopAbs_VERTEX, vertices);
        for (int i = 1; i <= vertices.Extent(); ++i)
            out.push_back(makeSnapEndPoint(id, toVec3d(BRep_Tool::Pnt(TopoDS::Vertex(vertices(i))))));

        TopTools_IndexedMapOfShape edges;
        TopExp::MapShapes(shape, TopAbs_EDGE, edges);
        for (int i = 1; i <= edges.Extent(); ++i) {
            const TopoDS_Edge& edge = TopoDS::Edge(edges(i));
            BRepAdaptor_Curve curve(edge);
            if (curve.GetType() != GeomAbs_Circle)
                continue;
            // On a circle the parameter is the angle in radians: a quarter arc (1.57) gives
            // nothing here, a half arc only its centre.
            const double span = std::fabs(curve.LastParameter() - curve.FirstParameter());
            if (span < kHalfTurn)
                continue;
            const gp_Circ circle = curve.Circle();
            const gp_Pnt c = circle.Location();
            out.push_back(makeSnapCenterPoint(id, toVec3d(c)));
            if (span < kFullTurn)
                continue;
            const double r = circle.Radius();
            const gp_Vec x(circle.XAxis().Direction());
            const gp_Vec y(circle.YAxis().Direction());
            // Quadrants follow the circle's own axes, not the model's.
            for (const gp_Vec& offset : {x * r, y * r, x * -r, y * -r})
                out.push_back(makeSnapEndPoint(id, toVec3d(c.Translated(offset))));
        }
    } catch (const Standard_Failure&) {
        // Points gathered before the failure are dropped too.
        out.clear();
    }
    return out;
}

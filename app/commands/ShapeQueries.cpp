/*
 * Finds one face or edge of a shape by index and reads its plane, curve, parameter range or end
 * points. The lookups go through subShape, which answers a bad index or a null shape with a null
 * shape, and the public functions turn that into false or a null handle. Failures thrown by the
 * geometry kernel end in the same plain result, so a caller has one failure case to handle.
 */
#include "commands/ShapeQueries.h"

#include "scene/Conversions.h"

#include <xj3d/FacePlane.h>
#include <xj3d/SketchPlane.h>

#include <BRepLib.hxx>
#include <BRep_Tool.hxx>
#include <GeomAbs_Shape.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

#include <exception>

namespace {

constexpr double kBuildCurveTolerance = 1e-7;
constexpr int kBuildCurveMaxDegree = 14;
constexpr int kBuildCurveMaxSegments = 0;  // the library's default

// Entry index + 1 of the shape's map of sub-shapes of the kind; a null shape
// when there is none.
TopoDS_Shape subShape(const TopoDS_Shape& shape, TopAbs_ShapeEnum kind, int index)
{
    if (shape.IsNull() || index < 0)
        return TopoDS_Shape();
    // The map keeps a shared sub-shape once, whatever its orientation: a box has 12 edges here,
    // not 4 for each of its 6 faces, so its edge indices run from 0 to 11.
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(shape, kind, map);
    // Map entries count from 1. With 6 faces, index 5 passes and reads entry 6, while index 6 is
    // refused.
    if (index >= map.Extent())
        return TopoDS_Shape();
    return map(index + 1);
}

TopoDS_Edge edgeAt(const TopoDS_Shape& shape, int index)
{
    const TopoDS_Shape edge = subShape(shape, TopAbs_EDGE, index);
    if (edge.IsNull() || edge.ShapeType() != TopAbs_EDGE)
        return TopoDS_Edge();
    return TopoDS::Edge(edge);
}

}  // namespace

bool sketchPlaneOfFace(const TopoDS_Face& face, xj3d::SketchPlane& plane)
{
    return xj3d::getFacePlane(face, plane);
}

bool getFacePlane(const TopoDS_Shape& shape, int faceIndex, xj3d::SketchPlane& plane)
{
    try {
        OCC_CATCH_SIGNALS
        const TopoDS_Shape face = subShape(shape, TopAbs_FACE, faceIndex);
        if (face.IsNull() || face.ShapeType() != TopAbs_FACE)
            return false;
        return sketchPlaneOfFace(TopoDS::Face(face), plane);
    } catch (const Standard_Failure&) {
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

opencascade::handle<Geom_Curve> getEdgeCurve(const TopoDS_Shape& shape, int edgeIndex)
{
    try {
        OCC_CATCH_SIGNALS
        const TopoDS_Edge edge = edgeAt(shape, edgeIndex);
        if (edge.IsNull())
            return nullptr;
        double first = 0.0;
        double last = 0.0;
        // BuildCurve3d stores the new curve in the edge, whose data is shared with the caller's
        // shape, so the shape gains a curve despite the const reference. Its result is not tested:
        // if nothing was built, the second lookup returns a null handle.
        if (BRep_Tool::Curve(edge, first, last).IsNull())
            BRepLib::BuildCurve3d(edge, kBuildCurveTolerance, GeomAbs_C1, kBuildCurveMaxDegree, kBuildCurveMaxSegments);
        return BRep_Tool::Curve(edge, first, last);
    } catch (const Standard_Failure&) {
        return nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}

bool getEdgeRange(const TopoDS_Shape& shape, int edgeIndex, double& first, double& last)
{
    try {
        OCC_CATCH_SIGNALS
        const TopoDS_Edge edge = edgeAt(shape, edgeIndex);
        if (edge.IsNull())
            return false;
        BRep_Tool::Range(edge, first, last);
        return true;
    } catch (const Standard_Failure&) {
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

bool getEdgeEndPoints(const TopoDS_Shape& shape, int edgeIndex, xjge::Vector3& start, xjge::Vector3& end)
{
    try {
        OCC_CATCH_SIGNALS
        const TopoDS_Edge edge = edgeAt(shape, edgeIndex);
        if (edge.IsNull())
            return false;
        double first = 0.0;
        double last = 0.0;
        const opencascade::handle<Geom_Curve> curve = BRep_Tool::Curve(edge, first, last);
        if (curve.IsNull())
            return false;
        // Both points are computed before either output is written, so an exception from the
        // second evaluation cannot leave start changed and end stale.
        const xjge::Vector3 startPoint = toVector3(curve->Value(first).XYZ());
        const xjge::Vector3 endPoint = toVector3(curve->Value(last).XYZ());
        start = startPoint;
        end = endPoint;
        return true;
    } catch (const Standard_Failure&) {
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

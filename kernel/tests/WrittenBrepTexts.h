// BREP text as Open CASCADE writes it: every kind of curve, surface,
// location, polygon and triangulation its writer knows, in each format
// version. What the BREP reader and the walk that checks its text before it
// must take.
#pragma once

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GC_MakeArcOfHyperbola.hxx>
#include <GC_MakeArcOfParabola.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_BezierCurve.hxx>
#include <Geom2d_Circle.hxx>
#include <Geom2d_Ellipse.hxx>
#include <Geom2d_Hyperbola.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_OffsetCurve.hxx>
#include <Geom2d_Parabola.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BezierCurve.hxx>
#include <Geom_BezierSurface.hxx>
#include <Geom_Circle.hxx>
#include <Geom_OffsetCurve.hxx>
#include <Geom_OffsetSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Poly_Triangulation.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_FormatVersion.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Ax2d.hxx>
#include <gp_Circ.hxx>
#include <gp_Elips.hxx>
#include <gp_Elips2d.hxx>
#include <gp_Hypr.hxx>
#include <gp_Parab.hxx>
#include <gp_Trsf.hxx>

#include <sstream>
#include <string>
#include <vector>

namespace xj3d::test {

inline std::string brepText(const TopoDS_Shape& shape, TopTools_FormatVersion version, bool triangles = false,
                     bool normals = false)
{
    std::ostringstream out;
    BRepTools::Write(shape, out, triangles, normals, version);
    return out.str();
}

inline TopoDS_Edge edgeOn(const Handle(Geom2d_Curve)& curve, double first, double last)
{
    BRep_Builder builder;
    TopoDS_Edge edge;
    builder.MakeEdge(edge);
    builder.UpdateEdge(edge, curve, new Geom_Plane(gp::XOY()), TopLoc_Location(), 1e-7);
    builder.Range(edge, first, last);
    return edge;
}

inline TopoDS_Face faceOn(const Handle(Geom_Surface)& surface)
{
    BRep_Builder builder;
    TopoDS_Face face;
    builder.MakeFace(face, surface, 1e-7);
    return face;
}

// An edge on a periodic B-spline in space and on one in the plane of a face,
// over their whole period, the knots 0 to 4.
inline TopoDS_Edge periodicBSplineEdge()
{
    TColgp_Array1OfPnt poles(1, 4);
    TColgp_Array1OfPnt2d poles2d(1, 4);
    const double corners[4][2] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    for (int i = 1; i <= 4; ++i) {
        poles(i) = gp_Pnt(corners[i - 1][0], corners[i - 1][1], 0);
        poles2d(i) = gp_Pnt2d(corners[i - 1][0], corners[i - 1][1]);
    }
    TColStd_Array1OfReal knots(1, 5);
    for (int i = 1; i <= 5; ++i)
        knots(i) = i - 1;
    TColStd_Array1OfInteger multiplicities(1, 5);
    multiplicities.Init(1);
    BRep_Builder builder;
    TopoDS_Edge edge;
    builder.MakeEdge(edge, new Geom_BSplineCurve(poles, knots, multiplicities, 3, true), 1e-7);
    builder.UpdateEdge(edge, new Geom2d_BSplineCurve(poles2d, knots, multiplicities, 3, true),
                       new Geom_Plane(gp::XOY()), TopLoc_Location(), 1e-7);
    builder.Range(edge, 0, 4);
    return edge;
}

// A compound of every kind of curve, surface, location, polygon and
// triangulation the BREP writer writes.
inline TopoDS_Shape everyKindOfGeometry()
{
    BRep_Builder builder;
    TopoDS_Compound all;
    builder.MakeCompound(all);
    const auto add = [&](const TopoDS_Shape& shape) { builder.Add(all, shape); };

    // Lines, circles, planes, cylinders, cones, spheres, tori and their 2D
    // lines and circles; a meshed sphere for triangulations and polygons on
    // them.
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(10, 20, 30).Shape();
    add(box);
    add(BRepPrimAPI_MakeCylinder(3, 7).Shape());
    add(BRepPrimAPI_MakeCone(4, 1, 5).Shape());
    add(BRepPrimAPI_MakeTorus(6, 2).Shape());
    TopoDS_Shape sphere = BRepPrimAPI_MakeSphere(5).Shape();
    BRepMesh_IncrementalMesh(sphere, 0.5);
    for (TopExp_Explorer it(sphere, TopAbs_FACE); it.More(); it.Next()) {
        TopLoc_Location location;
        if (const Handle(Poly_Triangulation) mesh = BRep_Tool::Triangulation(TopoDS::Face(it.Current()), location))
            mesh->ComputeNormals();
    }
    add(sphere);
    // B-spline curves and surfaces, 2D B-splines among them.
    add(BRepBuilderAPI_NurbsConvert(BRepPrimAPI_MakeSphere(2).Shape()).Shape());
    // Conics in space, a meshed free edge for a 3D polygon.
    add(BRepBuilderAPI_MakeEdge(gp_Elips(gp::XOY(), 5, 2)).Shape());
    add(BRepBuilderAPI_MakeEdge(GC_MakeArcOfParabola(gp_Parab(gp::XOY(), 2), -1, 1, true).Value()).Shape());
    add(BRepBuilderAPI_MakeEdge(GC_MakeArcOfHyperbola(gp_Hypr(gp::XOY(), 3, 2), -1, 1, true).Value()).Shape());
    const TopoDS_Shape meshedEdge = BRepBuilderAPI_MakeEdge(gp_Circ(gp::XOY(), 4)).Shape();
    BRepMesh_IncrementalMesh(meshedEdge, 0.1);
    add(meshedEdge);
    // Bezier curves, plain and rational; trimmed and offset curves.
    TColgp_Array1OfPnt poles(1, 4);
    poles(1) = gp_Pnt(0, 0, 0);
    poles(2) = gp_Pnt(1, 2, 0);
    poles(3) = gp_Pnt(3, 2, 1);
    poles(4) = gp_Pnt(4, 0, 0);
    TColStd_Array1OfReal weights(1, 4);
    weights.Init(1.0);
    weights(2) = 2.0;
    add(BRepBuilderAPI_MakeEdge(Handle(Geom_Curve)(new Geom_BezierCurve(poles))).Shape());
    add(BRepBuilderAPI_MakeEdge(Handle(Geom_Curve)(new Geom_BezierCurve(poles, weights))).Shape());
    const Handle(Geom_Circle) circle = new Geom_Circle(gp_Ax2(), 3);
    {
        TopoDS_Edge edge;
        builder.MakeEdge(edge, new Geom_TrimmedCurve(new Geom_OffsetCurve(circle, 1, gp::DZ()), 0, 2), 1e-7);
        add(edge);
    }
    // Every kind of 2D curve, trimmed and offset ones as well.
    const gp_Ax2d axis(gp_Pnt2d(1, 2), gp_Dir2d(1, 0));
    TColgp_Array1OfPnt2d poles2d(1, 4);
    poles2d(1) = gp_Pnt2d(0, 0);
    poles2d(2) = gp_Pnt2d(1, 2);
    poles2d(3) = gp_Pnt2d(3, 2);
    poles2d(4) = gp_Pnt2d(4, 0);
    TColStd_Array1OfReal knots(1, 2);
    knots(1) = 0;
    knots(2) = 1;
    TColStd_Array1OfInteger multiplicities(1, 2);
    multiplicities.Init(4);
    const Handle(Geom2d_Circle) circle2d = new Geom2d_Circle(axis, 2);
    const Handle(Geom2d_Curve) curves2d[] = {
        new Geom2d_Line(axis),
        Handle(Geom2d_Curve)(circle2d),
        new Geom2d_Ellipse(gp_Elips2d(axis, 3, 1)),
        new Geom2d_Parabola(axis, 2),
        new Geom2d_Hyperbola(axis, 3, 2),
        new Geom2d_BezierCurve(poles2d, weights),
        new Geom2d_BSplineCurve(poles2d, weights, knots, multiplicities, 3),
        new Geom2d_TrimmedCurve(new Geom2d_OffsetCurve(circle2d, 0.5), 0, 1),
    };
    for (const Handle(Geom2d_Curve)& curve : curves2d)
        add(edgeOn(curve, 0, 1));
    // Periodic B-splines in space and in the plane.
    add(periodicBSplineEdge());
    // Extrusions and revolutions of curves; Bezier, trimmed and offset
    // surfaces.
    add(BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeEdge(gp_Elips(gp::XOY(), 5, 2)).Shape(), gp_Vec(0, 0, 3)).Shape());
    add(BRepPrimAPI_MakeRevol(BRepBuilderAPI_MakeEdge(Handle(Geom_Curve)(new Geom_BezierCurve(poles))).Shape(),
                              gp_Ax1(gp_Pnt(-5, 0, 0), gp::DY()))
            .Shape());
    TColgp_Array2OfPnt net(1, 2, 1, 3);
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 3; ++j)
            net(i, j) = gp_Pnt(i, j, (i + j) % 2);
    const Handle(Geom_Surface) plane = new Geom_Plane(gp::XOY());
    add(faceOn(new Geom_BezierSurface(net)));
    add(faceOn(new Geom_RectangularTrimmedSurface(new Geom_OffsetSurface(plane, 2), 0.0, 1.0, 0.0, 1.0)));
    // Placements: plain ones and one composed of two.
    gp_Trsf move;
    move.SetTranslation(gp_Vec(50, 0, 0));
    gp_Trsf turn;
    turn.SetRotation(gp::OZ(), 0.5);
    TopoDS_Compound placed;
    builder.MakeCompound(placed);
    builder.Add(placed, box.Moved(TopLoc_Location(move)));
    builder.Add(placed, box.Moved(TopLoc_Location(turn)).Moved(TopLoc_Location(move)));
    builder.Add(placed, box.Moved(TopLoc_Location(move).Inverted()));
    builder.Add(placed, box.Moved(TopLoc_Location(turn).Powered(3)));
    add(placed.Moved(TopLoc_Location(turn)));
    return all;
}

inline std::vector<std::string> writtenTexts()
{
    const TopoDS_Shape shape = everyKindOfGeometry();
    return {brepText(shape, TopTools_FormatVersion_VERSION_1, true),
            brepText(shape, TopTools_FormatVersion_VERSION_2, true),
            brepText(shape, TopTools_FormatVersion_VERSION_3, true, true),
            brepText(shape, TopTools_FormatVersion_VERSION_3, false)};
}

}  // namespace xj3d::test

// Shape text crafted to take the program down: BREP text whose counts ask
// for gigabytes before a single item is read, curves nested deeper than the
// stack, STEP files whose representations map or relate to themselves (the
// transfer recursed until the stack overflowed, or imported one solid three
// times), and a document with a sketch plane at 1e308. Each is read in a
// child process of its own, its memory and processor time limited, and must
// be refused without a fault, well inside those limits. Every BREP text Open
// CASCADE writes, and the STEP structures real files use (assemblies with a
// part used twice), still read.

#include "BrepTextCounts.h"

#include <xj3d/Encodings.h>
#include <xj3d/ShapeFile.h>
#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>

#include <orvextest/BoundedChild.h>
#include <orvextest/TestData.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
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
#include <Interface_Static.hxx>
#include <Poly_Triangulation.hxx>
#include <STEPControl_Writer.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp_Explorer.hxx>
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

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "CraftedStep.h"
#include "ExchangeTestSupport.h"

namespace xj3d {
namespace {

// The child may map this much address space: the test program with Open
// CASCADE and its translators loaded takes a few hundred megabytes of it.
constexpr rlim_t kAddressSpace = rlim_t(2) << 30;
constexpr rlim_t kProcessorSeconds = 20;
// What a refused file may make the child hold at most, the test program's
// own pages included.
constexpr long kPeakKilobytes = 512 * 1024;

// Exit codes of the child's work.
constexpr int kRefused = 10;
constexpr int kRead = 11;

int solidsIn(const TopoDS_Shape& shape)
{
    int count = 0;
    if (!shape.IsNull())
        for (TopExp_Explorer it(shape, TopAbs_SOLID); it.More(); it.Next())
            ++count;
    return count;
}

// Reads in a bounded child: kRefused, or kRead + the number of solids.
orvextest::ChildOutcome readInChild(std::function<ShapeFileResult()> read)
{
    return orvextest::runBoundedChild(
        [&read] {
            const ShapeFileResult result = read();
            return result.ok ? kRead + solidsIn(result.solids) : kRefused;
        },
        kAddressSpace, kProcessorSeconds);
}

void expectRefusedWithinLimits(const orvextest::ChildOutcome& outcome)
{
    EXPECT_FALSE(outcome.hung);
    EXPECT_TRUE(outcome.exited) << "ended by signal " << outcome.signal;
    EXPECT_EQ(outcome.code, kRefused);
    EXPECT_LT(outcome.peakKilobytes, kPeakKilobytes);
}

std::string brepText(const TopoDS_Shape& shape, TopTools_FormatVersion version, bool triangles = false,
                     bool normals = false)
{
    std::ostringstream out;
    BRepTools::Write(shape, out, triangles, normals, version);
    return out.str();
}

// `text` with its first `from` replaced by `to`; the test fails when there
// is none.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::string::size_type at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

TopoDS_Edge edgeOn(const Handle(Geom2d_Curve)& curve, double first, double last)
{
    BRep_Builder builder;
    TopoDS_Edge edge;
    builder.MakeEdge(edge);
    builder.UpdateEdge(edge, curve, new Geom_Plane(gp::XOY()), TopLoc_Location(), 1e-7);
    builder.Range(edge, first, last);
    return edge;
}

TopoDS_Face faceOn(const Handle(Geom_Surface)& surface)
{
    BRep_Builder builder;
    TopoDS_Face face;
    builder.MakeFace(face, surface, 1e-7);
    return face;
}

// A compound of every kind of curve, surface, location, polygon and
// triangulation the BREP writer writes.
TopoDS_Shape everyKindOfGeometry()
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

std::vector<std::string> writtenTexts()
{
    const TopoDS_Shape shape = everyKindOfGeometry();
    return {brepText(shape, TopTools_FormatVersion_VERSION_1, true),
            brepText(shape, TopTools_FormatVersion_VERSION_2, true),
            brepText(shape, TopTools_FormatVersion_VERSION_3, true, true),
            brepText(shape, TopTools_FormatVersion_VERSION_3, false)};
}

TEST(BrepCounts, EveryTextOpenCascadeWritesFitsAndReads)
{
    const std::vector<std::string> texts = writtenTexts();
    // The texts hold what they are meant to.
    for (const char* word : {"\n6 1 3 ", "\n7 ", "\n8 ", "\n9 ", "\nPolygon3D 1\n", "\n3 ", "\n10 ", "\n11 ", "\n2  "})
        EXPECT_NE(texts[2].find(word), std::string::npos) << word;
    EXPECT_EQ(texts[2].find("PolygonOnTriangulations 0\n"), std::string::npos);
    EXPECT_EQ(texts[2].find("Triangulations 0\n"), std::string::npos);
    for (const std::string& text : texts) {
        EXPECT_TRUE(detail::brepCountsFit(text));
        std::istringstream in(text);
        EXPECT_FALSE(readBrepShape(in).IsNull());
    }
}

TEST(BrepCounts, EveryBrepSampleOfOpenCascadeFits)
{
    const std::string folder = ORVEX_OCCT_DATA_DIR "/occ";
    ORVEXTEST_SKIP_WITHOUT(folder.c_str(), "occt-misc");
    int samples = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".brep")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_TRUE(detail::brepCountsFit(text));
        ++samples;
    }
    EXPECT_GE(samples, 30);
}

// Counts and nestings of written text changed; the rest of the text stays.
struct CraftedBrep {
    const char* name;
    std::string text;
};

std::vector<CraftedBrep> craftedBrepTexts()
{
    const std::string box = brepText(BRepPrimAPI_MakeBox(1, 1, 1).Shape(), TopTools_FormatVersion_VERSION_3);
    TopoDS_Shape edge = BRepBuilderAPI_MakeEdge(gp_Circ(gp::XOY(), 2)).Shape();
    BRepMesh_IncrementalMesh(edge, 0.1);
    const std::string polygon = brepText(edge, TopTools_FormatVersion_VERSION_3, true);
    const std::string::size_type nodes = polygon.find("Polygon3D 1\n");
    const std::string nodeLine = polygon.substr(nodes + 12, polygon.find('\n', nodes + 12) - nodes - 12);
    std::string nested;
    for (int i = 0; i < 100; ++i)
        nested += "8 0 1\n";
    // Two placements, their product, and that product raised to 1e8 (the
    // reader raises a product recursively, once per unit of the power).
    const std::string placements = "1\n1 0 0 5\n0 1 0 0\n0 0 1 0\n1\n1 0 0 0\n0 1 0 7\n0 0 1 0\n2 1 1 2 1 0\n";
    std::string factors = "2";
    for (int i = 0; i < 2000; ++i)
        factors += i % 2 ? " 1 1" : " 2 1";
    factors += " 0\n";
    return {
        {"Polygon3D of 1e8 nodes", replaced(polygon, "Polygon3D 1\n" + nodeLine, "Polygon3D 1\n100000000 1")},
        {"B-spline curve of 1e8 poles", replaced(box, "Curves 12\n", "Curves 13\n7 0 0 1 100000000 2\n")},
        {"B-spline curve of 1e9 knots", replaced(box, "Curves 12\n", "Curves 13\n7 0 0 1 2 1000000000\n")},
        {"B-spline curve of 2^31-1 poles", replaced(box, "Curves 12\n", "Curves 13\n7 1 0 1 2147483647 2\n")},
        {"Bezier curve of degree 1e8", replaced(box, "Curves 12\n", "Curves 13\n6 0 100000000\n")},
        {"2D B-spline of 1e8 poles", replaced(box, "Curve2ds 24\n", "Curve2ds 25\n7 0 0 1 100000000 2\n")},
        {"B-spline surface of 1e4 by 1e4 poles",
         replaced(box, "Surfaces 6\n", "Surfaces 7\n9 0 0 0 0 1 1 10000 10000 2 2\n")},
        {"B-spline surface of 2e9 by 2e9 poles",
         replaced(box, "Surfaces 6\n", "Surfaces 7\n9 0 0 0 0 1 1 2000000000 2000000000 2 2\n")},
        {"Bezier surface of degree 1e5 by 1e5", replaced(box, "Surfaces 6\n", "Surfaces 7\n8 0 0 100000 100000\n")},
        {"triangulation of 1e8 nodes",
         replaced(box, "Triangulations 0\n", "Triangulations 1\n100000000 100000000 1 0 0.1\n")},
        {"polygon on a triangulation of 1e8 nodes",
         replaced(box, "PolygonOnTriangulations 0\n", "PolygonOnTriangulations 1\n100000000 1 2\n")},
        {"2e9 shapes", replaced(box, "TShapes 34\n", "TShapes 2000000000\n")},
        {"curve nested 100 deep", replaced(box, "Curves 12\n", "Curves 13\n" + nested + "1 0 0 0 1 0 0\n")},
        {"a product of placements raised to 1e8",
         replaced(box, "Locations 0\n", "Locations 4\n" + placements + "2 3 100000000 0\n")},
        {"a location of 2000 factors", replaced(box, "Locations 0\n", "Locations 3\n" + placements.substr(0, 52) + factors)},
        {"a pole that is no plain number", replaced(box, "Curves 12\n1 ", "Curves 12\n1 1-2 ")},
    };
}

TEST(BrepCounts, CountsTheRestCannotHoldAreRefusedBeforeTheReaderAllocates)
{
    for (const CraftedBrep& crafted : craftedBrepTexts()) {
        SCOPED_TRACE(crafted.name);
        EXPECT_FALSE(detail::brepCountsFit(crafted.text));
        expectRefusedWithinLimits(readInChild([&crafted] {
            std::istringstream in(crafted.text);
            return readBrepStream(in);
        }));
        // The same text as a stored shape token.
        const orvextest::ChildOutcome token = orvextest::runBoundedChild(
            [&crafted] { return base64ToShape(base64Encode(crafted.text)).IsNull() ? kRefused : kRead; },
            kAddressSpace, kProcessorSeconds);
        expectRefusedWithinLimits(token);
    }
}

TEST(BrepCounts, ImportingACraftedFileFailsWithinLimits)
{
    const test::TempFolder folder;
    const std::vector<CraftedBrep> crafted = craftedBrepTexts();
    folder.write("polygon.brep", crafted.front().text);
    expectRefusedWithinLimits(readInChild([&folder] { return loadShapeFile(folder.wide("polygon.brep")); }));
}

// ---- STEP ---------------------------------------------------------------------

using test::stepFile;

// #10 maps #1000, which maps #1003 and so on; the last holds the sphere.
std::string mappedChain(int length)
{
    std::string text = "#10 = SHAPE_REPRESENTATION('',(#11,#20),#9);\n#20 = MAPPED_ITEM('',#21,#11);\n"
                       "#21 = REPRESENTATION_MAP(#11,#1000);\n";
    for (int i = 0; i < length; ++i) {
        const int at = 1000 + 3 * i;
        text += "#" + std::to_string(at) + " = SHAPE_REPRESENTATION('',(#11,#" + std::to_string(at + 1) + "),#9);\n";
        text += "#" + std::to_string(at + 1) + " = MAPPED_ITEM('',#" + std::to_string(at + 2) + ",#11);\n";
        text += "#" + std::to_string(at + 2) + " = REPRESENTATION_MAP(#11,#" + std::to_string(at + 3) + ");\n";
    }
    text += "#" + std::to_string(1000 + 3 * length) + " = ADVANCED_BREP_SHAPE_REPRESENTATION('',(#11,#40),#9);\n";
    return stepFile(text);
}

TEST(StepCycles, RepresentationsReachingThemselvesAreRefusedWithoutAFault)
{
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"a mapped item whose source is the representation holding it",
         stepFile("#10 = SHAPE_REPRESENTATION('',(#11,#20),#9);\n#20 = MAPPED_ITEM('',#21,#11);\n"
                  "#21 = REPRESENTATION_MAP(#11,#10);\n")},
        {"two representations mapping each other",
         stepFile("#10 = SHAPE_REPRESENTATION('',(#11,#20),#9);\n"
                  "#15 = SHAPE_REPRESENTATION('',(#11,#22,#40),#9);\n"
                  "#20 = MAPPED_ITEM('',#21,#11);\n#21 = REPRESENTATION_MAP(#11,#15);\n"
                  "#22 = MAPPED_ITEM('',#23,#11);\n#23 = REPRESENTATION_MAP(#11,#10);\n")},
        {"a cycle of three relationships (imported the sphere three times)",
         stepFile("#10 = ADVANCED_BREP_SHAPE_REPRESENTATION('',(#11,#40),#9);\n"
                  "#15 = ADVANCED_BREP_SHAPE_REPRESENTATION('',(#11,#40),#9);\n"
                  "#16 = ADVANCED_BREP_SHAPE_REPRESENTATION('',(#11,#40),#9);\n"
                  "#50 = SHAPE_REPRESENTATION_RELATIONSHIP('','',#10,#15);\n"
                  "#51 = SHAPE_REPRESENTATION_RELATIONSHIP('','',#15,#16);\n"
                  "#52 = SHAPE_REPRESENTATION_RELATIONSHIP('','',#16,#10);\n")},
        {"a representation related to itself",
         stepFile("#10 = ADVANCED_BREP_SHAPE_REPRESENTATION('',(#11,#40),#9);\n"
                  "#50 = SHAPE_REPRESENTATION_RELATIONSHIP('','',#10,#10);\n")},
        {"a mapped item and a relationship back",
         stepFile("#10 = SHAPE_REPRESENTATION('',(#11,#20),#9);\n"
                  "#15 = ADVANCED_BREP_SHAPE_REPRESENTATION('',(#11,#40),#9);\n"
                  "#20 = MAPPED_ITEM('',#21,#11);\n#21 = REPRESENTATION_MAP(#11,#15);\n"
                  "#50 = SHAPE_REPRESENTATION_RELATIONSHIP('','',#15,#10);\n")},
        {"a chain of 5000 mapped items", mappedChain(5000)},
    };
    const test::TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefusedWithinLimits(readInChild([&c] {
            std::istringstream in(c.text);
            return readStepStream(in);
        }));
        folder.write("crafted.step", c.text);
        expectRefusedWithinLimits(readInChild([&folder] { return loadShapeFile(folder.wide("crafted.step")); }));
    }
}

TEST(StepCycles, LinkedRepresentationsWithoutACycleStillRead)
{
    const struct {
        const char* name;
        std::string text;
        int solids;
    } cases[] = {
        {"a shape representation related to the one holding the solid",
         stepFile("#10 = SHAPE_REPRESENTATION('',(#11),#9);\n"
                  "#15 = ADVANCED_BREP_SHAPE_REPRESENTATION('',(#11,#40),#9);\n"
                  "#50 = SHAPE_REPRESENTATION_RELATIONSHIP('','',#10,#15);\n"),
         1},
        {"a chain of 50 mapped items", mappedChain(50), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const orvextest::ChildOutcome outcome = readInChild([&c] {
            std::istringstream in(c.text);
            return readStepStream(in);
        });
        EXPECT_TRUE(outcome.exited);
        EXPECT_EQ(outcome.code, kRead + c.solids);
    }
}

// An assembly as Open CASCADE writes it: one box part placed twice, so two
// relationships lead from the part to the assembly.
TEST(StepCycles, AnAssemblyUsingAPartTwiceReadsBothSolids)
{
    const test::TempFolder folder;
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(1, 2, 3).Shape();
    gp_Trsf move;
    move.SetTranslation(gp_Vec(10, 0, 0));
    BRep_Builder builder;
    TopoDS_Compound assembly;
    builder.MakeCompound(assembly);
    builder.Add(assembly, box);
    builder.Add(assembly, box.Moved(TopLoc_Location(move)));
    const std::string path = folder.file("assembly.step");
    {
        const int before = Interface_Static::IVal("write.step.assembly");
        Interface_Static::SetIVal("write.step.assembly", 1);
        STEPControl_Writer writer;
        ASSERT_EQ(writer.Transfer(assembly, STEPControl_AsIs), IFSelect_RetDone);
        ASSERT_EQ(writer.Write(path.c_str()), IFSelect_RetDone);
        Interface_Static::SetIVal("write.step.assembly", before);
    }
    std::ifstream in(path);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_NE(text.find("NEXT_ASSEMBLY_USAGE_OCCURRENCE"), std::string::npos);
    const ShapeFileResult result = readStepFile(path.c_str());
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(solidsIn(result.solids), 2);
    EXPECT_NEAR(test::volumeOf(result.solids), 12.0, 1e-6);
}

// ---- documents ------------------------------------------------------------------

// The golden document of an extrusion and a cut with the origin of its
// first sketch plane changed.
TEST(HostileDocuments, ASketchPlaneFarAwayIsRefusedAsADamagedDocument)
{
    std::filesystem::path source = ORVEX_SOURCE_DIR;
    if (const char* dir = std::getenv("ORVEX_SOURCE_DIR"); dir && *dir)
        source = dir;
    std::ifstream in(source / "kernel" / "tests" / "data" / "extrusion_and_cut.orvt");
    const std::string golden{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string sketch = "xj3d::Sketch 1001 0 1006 0 0 0 0 ";
    ASSERT_NE(golden.find(sketch), std::string::npos);
    const test::TempFolder folder;
    const struct {
        const char* origin;
        xj::ErrorStatus status;
    } cases[] = {{"0 0 0", 0}, {"-1e9 5 1e9", 0}, {"1e308 0 0", 302}, {"0 -2e9 0", 302}, {"0 0 1.5e9", 302}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.origin);
        folder.write("plane.orvt", replaced(golden, sketch, "xj3d::Sketch 1001 0 1006 0 " + std::string(c.origin) + " "));
        xjdb::Database db;
        EXPECT_EQ(db.xjIn(folder.wide("plane.orvt")), c.status);
        if (c.status != 0)
            EXPECT_TRUE(db.newIterator()->done());
    }
}

// A document whose imported solid keeps BREP text with a count of 1e8
// opens without its shape, in little memory.
TEST(HostileDocuments, AStoredShapeWithHugeCountsOpensWithoutItsShape)
{
    const test::TempFolder folder;
    for (const CraftedBrep& crafted : craftedBrepTexts()) {
        SCOPED_TRACE(crafted.name);
        folder.write("stored.orvt", "XJORT\n0 9 0\nELEMENTS\n1\nxj3d::ImportedSolid 1001 0 0 0 0 " +
                                        wstringToBase64(L"/tmp/part.brep") + " " + base64Encode(crafted.text) +
                                        " #\nENDELEMS\nEOF\n");
        const orvextest::ChildOutcome outcome = orvextest::runBoundedChild(
            [&folder] {
                xjdb::Database db;
                return db.xjIn(folder.wide("stored.orvt")) == 0 ? kRead : kRefused;
            },
            kAddressSpace, kProcessorSeconds);
        EXPECT_TRUE(outcome.exited) << outcome.signal;
        EXPECT_EQ(outcome.code, kRead);
        EXPECT_LT(outcome.peakKilobytes, kPeakKilobytes);
    }
}

}  // namespace
}  // namespace xj3d

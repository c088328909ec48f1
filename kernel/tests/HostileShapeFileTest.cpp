// Shape text crafted to take the program down: BREP text whose counts ask
// for gigabytes before a single item is read, curves nested deeper than the
// stack, compounds nested deeper than the stack below the shape read, STEP
// files whose representations map or relate to themselves (the transfer
// recursed until the stack overflowed, or imported one solid three times),
// and a document with a sketch plane at 1e308. Each is read in a
// child process of its own, its memory and processor time limited, and must
// be refused without a fault, well inside those limits. Every BREP text Open
// CASCADE writes, and the STEP structures real files use (assemblies with a
// part used twice), still read.

#include "BrepTextCheck.h"
#include "ShapeSize.h"

#include <xj3d/Encodings.h>
#include <xj3d/ImportedSolid.h>
#include <xj3d/ImportedSolidImpl.h>
#include <xj3d/ShapeFile.h>
#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>

#include <orvextest/BoundedChild.h>
#include <orvextest/TestData.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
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
#include <IFSelect_ReturnStatus.hxx>
#include <STEPControl_Reader.hxx>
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
#include <Standard_Failure.hxx>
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

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "CraftedStep.h"
#include "ExchangeTestSupport.h"
#include "WrittenBrepTexts.h"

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

void expectWithinLimits(const orvextest::ChildOutcome& outcome, int code)
{
    EXPECT_FALSE(outcome.hung);
    EXPECT_TRUE(outcome.exited) << "ended by signal " << outcome.signal;
    EXPECT_EQ(outcome.code, code);
    EXPECT_LT(outcome.peakKilobytes, kPeakKilobytes);
}

void expectRefusedWithinLimits(const orvextest::ChildOutcome& outcome)
{
    expectWithinLimits(outcome, kRefused);
}

// A document keeping `shapeText` as an imported solid's shape.
std::string documentKeeping(const std::string& shapeText)
{
    return "XJORT\n0 9 0\nELEMENTS\n1\nxj3d::ImportedSolid 1001 0 0 0 0 " + wstringToBase64(L"/tmp/part.brep") +
           " " + base64Encode(shapeText) + " #\nENDELEMS\nEOF\n";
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

TEST(BrepCounts, EveryTextOpenCascadeWritesFitsAndReads)
{
    const std::vector<std::string> texts = test::writtenTexts();
    // The texts hold what they are meant to.
    for (const char* word : {"\n6 1 3 ", "\n7 ", "\n8 ", "\n9 ", "\nPolygon3D 1\n", "\n3 ", "\n10 ", "\n11 ", "\n2  "})
        EXPECT_NE(texts[2].find(word), std::string::npos) << word;
    EXPECT_EQ(texts[2].find("PolygonOnTriangulations 0\n"), std::string::npos);
    EXPECT_EQ(texts[2].find("Triangulations 0\n"), std::string::npos);
    for (const std::string& text : texts) {
        EXPECT_TRUE(detail::brepTextFits(text));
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
        EXPECT_TRUE(detail::brepTextFits(text));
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
    const std::string box = test::brepText(BRepPrimAPI_MakeBox(1, 1, 1).Shape(), TopTools_FormatVersion_VERSION_3);
    TopoDS_Shape edge = BRepBuilderAPI_MakeEdge(gp_Circ(gp::XOY(), 2)).Shape();
    BRepMesh_IncrementalMesh(edge, 0.1);
    const std::string polygon = test::brepText(edge, TopTools_FormatVersion_VERSION_3, true);
    const std::string::size_type nodes = polygon.find("Polygon3D 1\n");
    const std::string nodeLine = polygon.substr(nodes + 12, polygon.find('\n', nodes + 12) - nodes - 12);
    std::string nested;
    for (int i = 0; i < 100; ++i)
        nested += "8 0 1\n";
    // Two placements, their product, and that product raised to 1e8 (the
    // reader raises a product recursively, once per unit of the power).
    const std::string placements = "1\n1 0 0 5\n0 1 0 0\n0 0 1 0\n1\n1 0 0 0\n0 1 0 7\n0 0 1 0\n2 1 1 2 1 0\n";
    // A product that equals an earlier location takes no number of its own
    // in the reader, and the numbers after it move: the location raised to
    // 1e8 in each of these is a product of two placements, which the text
    // numbered line by line would take for a plain placement.
    const std::string placement1 = "1\n1 0 0 5\n0 1 0 0\n0 0 1 0\n";
    const std::string placement2 = "1\n1 0 0 0\n0 1 0 7\n0 0 1 0\n";
    const std::string placement3 = "1\n1 0 0 0\n0 1 0 0\n0 0 1 9\n";
    const std::string placement4 = "1\n2 0 0 0\n0 2 0 0\n0 0 2 0\n";
    const std::string repeatedPlacement = "Locations 6\n" + placement1 + "2 1 1 0\n" + placement2 + placement3 +
                                          "2 1 1 3 1 0\n2 4 100000000 0\n";
    const std::string repeatedProduct = "Locations 8\n" + placement1 + placement2 + "2 1 1 2 1 0\n2 1 1 2 1 0\n" +
                                        placement3 + placement4 + "2 1 1 5 1 0\n2 6 100000000 0\n";
    // An edge on periodic B-splines whose range lies 1e18 periods beyond
    // their knots: the curve brings a parameter back one period at a time,
    // the reader on the curve in the plane, a mesher on the one in space.
    const std::string periodic = test::brepText(test::periodicBSplineEdge(), TopTools_FormatVersion_VERSION_3);
    std::string factors = "2";
    for (int i = 0; i < 2000; ++i)
        factors += i % 2 ? " 1 1" : " 2 1";
    factors += " 0\n";
    // Products of 1000 factors each: the reader builds each factor by
    // factor, a product of n factors half n squared items.
    std::string products = "Locations 42\n" + placements.substr(0, 52);
    for (int i = 0; i < 40; ++i)
        products += factors.substr(0, 4 * 1000 + 1) + " 0\n";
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
        {"40 products of 1000 factors", replaced(box, "Locations 0\n", products)},
        {"a product repeating a placement, then a product raised to 1e8",
         replaced(box, "Locations 0\n", repeatedPlacement)},
        {"a product repeating a product, then a product raised to 1e8", replaced(box, "Locations 0\n", repeatedProduct)},
        {"a curve on a surface 1e18 periods beyond a periodic B-spline's knots",
         replaced(periodic, "2  1 1 0 0 4\n", "2  1 1 0 0 4e18\n")},
        {"a 3D curve 1e18 periods beyond a periodic B-spline's knots",
         replaced(periodic, "1  1 0 0 4\n", "1  1 0 -4e18 4\n")},
        {"a pole that is no plain number", replaced(box, "Curves 12\n1 ", "Curves 12\n1 1-2 ")},
    };
}

TEST(BrepCounts, CountsTheRestCannotHoldAreRefusedBeforeTheReaderAllocates)
{
    for (const CraftedBrep& crafted : craftedBrepTexts()) {
        SCOPED_TRACE(crafted.name);
        EXPECT_FALSE(detail::brepTextFits(crafted.text));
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

// An edge on a closed surface names two curves in the plane, and the reader
// evaluates them over the edge's range (a hyperbola far out raises an error
// there), but only when both are there: with a curve 0 it puts nothing on
// the surface. The walk took the bounds of a first curve 0 from before its
// table of curves.
TEST(BrepCounts, CurvesOnAClosedSurfaceAreEvaluatedWhereTheReaderEvaluatesThem)
{
    const auto edgeOnAPlane = [](const std::string& representation) {
        return "CASCADE Topology V1, (c) Matra-Datavision\nLocations 0\nCurve2ds 1\n5 0 0 1 0 -0 1 2 1\n"
               "Curves 0\nPolygon3D 0\nPolygonOnTriangulations 0\nSurfaces 1\n1 0 0 0 0 0 1 1 0 -0 -0 1 0\n"
               "Triangulations 0\n\nTShapes 1\nEd\n 1e-07 1 1 0\n" +
               representation + "\n0\n\n0101000\n*\n\n+1 0 \n";
    };
    for (const char* representation :
         {"3  1 1CN 1 0 0 1", "3  1 1CN 1 0 0 2000", "3  0 1CN 1 0 0 2000", "3  1 0CN 1 0 0 2000",
          "3  0 0CN 1 0 0 2000", "2  1 1 0 0 2000", "2  0 1 0 0 2000"}) {
        SCOPED_TRACE(representation);
        const std::string text = edgeOnAPlane(representation);
        bool read = false;
        try {
            std::istringstream in(text);
            TopoDS_Shape shape;
            BRepTools::Read(shape, in, BRep_Builder());
            read = !shape.IsNull();
        } catch (const Standard_Failure&) {
        }
        EXPECT_EQ(detail::brepTextFits(text), read);
    }
}

// ---- shapes nested below the shape read ------------------------------------------

// The BREP text of `levels` compounds over a vertex at (1, 2, 3), each
// holding the one below, that reads the vertex: the reader's table alone
// holds the compounds, and releases them as it returns, the outermost
// first, a level of recursion per compound. Written by hand: Open CASCADE's
// writer follows a nesting recursively too.
std::string compoundsOverTheVertexRead(long levels)
{
    const std::string vertex =
        test::brepText(BRepBuilderAPI_MakeVertex(gp_Pnt(1, 2, 3)).Shape(), TopTools_FormatVersion_VERSION_3);
    const std::string::size_type table = vertex.find("\nTShapes 1\n");
    const std::string::size_type read = vertex.rfind("\n+1 0");
    EXPECT_TRUE(table != std::string::npos && read != std::string::npos);
    const long shapes = levels + 1;
    std::string text = vertex.substr(0, table) + "\nTShapes " + std::to_string(shapes) + "\n" +
                       vertex.substr(table + 11, read - table - 11);
    text.reserve(text.size() + static_cast<std::size_t>(levels) * 28);
    // Shapes name one another by their number counted back from the last:
    // the shape before the n-th (from 0) is shapes - n + 1, the vertex is
    // `shapes`.
    for (long n = 1; n < shapes; ++n)
        text += "Co\n\n0100000\n+" + std::to_string(shapes - n + 1) + " 0 *\n";
    return text + "\n+" + std::to_string(shapes) + " 0 \n";
}

// Limits the stack of the calling process's main thread to 1 MB from here
// on (the kernel checks the limit whenever the stack grows), as small as a
// thread's stack may be on other systems.
void limitStackTo1MB()
{
    rlimit stack{};
    getrlimit(RLIMIT_STACK, &stack);
    stack.rlim_cur = std::min<rlim_t>(rlim_t(1) << 20, stack.rlim_max);
    setrlimit(RLIMIT_STACK, &stack);
}

// kRead when `shape` is the vertex at (1, 2, 3), kRefused when it is null.
int verdictOnTheVertex(const TopoDS_Shape& shape)
{
    if (shape.IsNull())
        return kRefused;
    return shape.ShapeType() == TopAbs_VERTEX && BRep_Tool::Pnt(TopoDS::Vertex(shape)).Distance(gp_Pnt(1, 2, 3)) < 1e-9
               ? kRead
               : kRead + 1;
}

// A million compounds over the vertex read, 27 MB of text, overflowed the
// stack as the reader returned, before the program saw the vertex; so did a
// hundred thousand in a stack of 1 MB. Every shape of the text is therefore
// held to the program's bound on shape depth, whatever shape the text
// reads, as a file, a stored shape token and in a document; text at the
// bound reads, in 1 MB of stack.
TEST(BrepNesting, ShapesNestedBelowTheShapeReadAreHeldToTheDepthBound)
{
    const long atBound = static_cast<long>(detail::kMaxShapeDepth) - 1;  // and the vertex
    const struct {
        long levels;
        bool fits;
    } cases[] = {{100, true}, {atBound, true}, {atBound + 1, false}, {100000, false}, {1000000, false}};
    const test::TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.levels);
        const std::string text = compoundsOverTheVertexRead(c.levels);
        EXPECT_EQ(detail::brepTextFits(text), c.fits);
        const int verdict = c.fits ? kRead : kRefused;
        // The file: the vertex is no solid.
        folder.write("nested.brep", text);
        expectWithinLimits(readInChild([&folder] {
                               limitStackTo1MB();
                               return loadShapeFile(folder.wide("nested.brep"));
                           }),
                           verdict);
        expectWithinLimits(orvextest::runBoundedChild(
                               [&text] {
                                   limitStackTo1MB();
                                   std::istringstream in(text);
                                   return verdictOnTheVertex(readBrepShape(in));
                               },
                               kAddressSpace, kProcessorSeconds),
                           verdict);
        // A document keeping the text as an imported solid's shape opens,
        // the solid without its shape when the text is refused.
        folder.write("nested.orvt", documentKeeping(text));
        expectWithinLimits(orvextest::runBoundedChild(
                               [&folder] {
                                   limitStackTo1MB();
                                   xjdb::Database db;
                                   if (db.xjIn(folder.wide("nested.orvt")) != 0)
                                       return kRead + 2;
                                   const auto* solid = ImportedSolid::cast(db.getElement(xjdb::ElementId(1001u)));
                                   return solid ? verdictOnTheVertex(
                                                      static_cast<const ImportedSolidImpl*>(solid->getImpl())
                                                          ->getInitShape())
                                                : kRead + 3;
                               },
                               kAddressSpace, kProcessorSeconds),
                           verdict);
    }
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
        // Plain relationships are followed from a product's representation
        // once, not from every representation they name, and the transfer
        // keeps each representation it has made: a ring of them reads, as
        // raw Open CASCADE reads it (the sphere once for each
        // representation).
        {"a ring of three relationships",
         stepFile("#10 = ADVANCED_BREP_SHAPE_REPRESENTATION('',(#11,#40),#9);\n"
                  "#15 = ADVANCED_BREP_SHAPE_REPRESENTATION('',(#11,#40),#9);\n"
                  "#16 = ADVANCED_BREP_SHAPE_REPRESENTATION('',(#11,#40),#9);\n"
                  "#50 = SHAPE_REPRESENTATION_RELATIONSHIP('','',#10,#15);\n"
                  "#51 = SHAPE_REPRESENTATION_RELATIONSHIP('','',#15,#16);\n"
                  "#52 = SHAPE_REPRESENTATION_RELATIONSHIP('','',#16,#10);\n"),
         3},
        {"a representation related to itself",
         stepFile("#10 = ADVANCED_BREP_SHAPE_REPRESENTATION('',(#11,#40),#9);\n"
                  "#50 = SHAPE_REPRESENTATION_RELATIONSHIP('','',#10,#10);\n"),
         3},
        {"a mapped item and a relationship back",
         stepFile("#10 = SHAPE_REPRESENTATION('',(#11,#20),#9);\n"
                  "#15 = ADVANCED_BREP_SHAPE_REPRESENTATION('',(#11,#40),#9);\n"
                  "#20 = MAPPED_ITEM('',#21,#11);\n#21 = REPRESENTATION_MAP(#11,#15);\n"
                  "#50 = SHAPE_REPRESENTATION_RELATIONSHIP('','',#15,#10);\n"),
         2},
    };
    const test::TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const orvextest::ChildOutcome outcome = readInChild([&c] {
            std::istringstream in(c.text);
            return readStepStream(in);
        });
        EXPECT_TRUE(outcome.exited);
        EXPECT_EQ(outcome.code, kRead + c.solids);
        // As raw Open CASCADE reads the same file.
        folder.write("linked.step", c.text);
        STEPControl_Reader reader;
        ASSERT_EQ(reader.ReadFile(folder.file("linked.step").c_str()), IFSelect_RetDone);
        reader.TransferRoots();
        int solids = 0;
        for (Standard_Integer i = 1; i <= reader.NbShapes(); ++i)
            for (TopExp_Explorer solid(reader.Shape(i), TopAbs_SOLID); solid.More(); solid.Next())
                ++solids;
        EXPECT_EQ(solids, c.solids);
    }
}

// An assembly as Open CASCADE writes it: one box part placed twice, so two
// relationships lead from the part to the assembly. Written to `path`; the
// text is returned.
std::string writeBoxPlacedTwice(const std::string& path)
{
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(1, 2, 3).Shape();
    gp_Trsf move;
    move.SetTranslation(gp_Vec(10, 0, 0));
    BRep_Builder builder;
    TopoDS_Compound assembly;
    builder.MakeCompound(assembly);
    builder.Add(assembly, box);
    builder.Add(assembly, box.Moved(TopLoc_Location(move)));
    const int before = Interface_Static::IVal("write.step.assembly");
    Interface_Static::SetIVal("write.step.assembly", 1);
    STEPControl_Writer writer;
    const bool written =
        writer.Transfer(assembly, STEPControl_AsIs) == IFSelect_RetDone && writer.Write(path.c_str()) == IFSelect_RetDone;
    Interface_Static::SetIVal("write.step.assembly", before);
    EXPECT_TRUE(written);
    std::ifstream in(path);
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(StepCycles, AnAssemblyUsingAPartTwiceReadsBothSolids)
{
    const test::TempFolder folder;
    const std::string path = folder.file("assembly.step");
    const std::string text = writeBoxPlacedTwice(path);
    ASSERT_NE(text.find("NEXT_ASSEMBLY_USAGE_OCCURRENCE"), std::string::npos);
    const ShapeFileResult result = readStepFile(path.c_str());
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(solidsIn(result.solids), 2);
    EXPECT_NEAR(test::volumeOf(result.solids), 12.0, 1e-6);
}

// The written assembly with every placing relationship written the other
// way round (the part's representation second), which Open CASCADE takes
// as the usage says; and with a shape aspect of each product whose shape
// definition representation uses the product's representation too, before
// or after the product's own. The transfer decides a representation's
// product from the product's own: the one of a shape aspect names none.
TEST(StepCycles, AssemblyRelationshipsWrittenTheOtherWayRoundReadAsRawOpenCascadeReadsThem)
{
    const test::TempFolder folder;
    const std::string written = writeBoxPlacedTwice(folder.file("assembly.step"));
    const std::regex relationship(R"(REPRESENTATION_RELATIONSHIP\('([^']*)','([^']*)',(#\d+),(#\d+)\))");
    const std::string reversed = std::regex_replace(written, relationship, "REPRESENTATION_RELATIONSHIP('$1','$2',$4,$3)");
    ASSERT_NE(reversed, written);
    // A shape aspect, its property and a shape definition representation
    // for each product's representation, numbered after the written ones.
    const std::regex definition(R"(SHAPE_DEFINITION_REPRESENTATION\((#\d+),(#\d+)\))");
    long next = 1000000;
    std::string aspects;
    for (std::sregex_iterator it(reversed.begin(), reversed.end(), definition), end; it != end; ++it) {
        const std::string shape = (*it)[1];
        const std::string representation = (*it)[2];
        const std::string n = std::to_string(next);
        aspects += "#" + n + " = SHAPE_ASPECT('face','',"+ shape + ",.F.);\n";
        aspects += "#" + std::to_string(next + 1) + " = PROPERTY_DEFINITION('','',#" + n + ");\n";
        aspects += "#" + std::to_string(next + 2) + " = SHAPE_DEFINITION_REPRESENTATION(#" + std::to_string(next + 1) +
                   "," + representation + ");\n";
        next += 3;
    }
    ASSERT_FALSE(aspects.empty());
    const std::string::size_type data = reversed.find("DATA;\n") + 6;
    const std::string::size_type dataEnd = reversed.find("ENDSEC;", data);
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"relationships written the other way round", reversed},
        {"and shape aspects first", reversed.substr(0, data) + aspects + reversed.substr(data)},
        {"and shape aspects last", reversed.substr(0, dataEnd) + aspects + reversed.substr(dataEnd)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder.write("reversed.step", c.text);
        const std::string path = folder.file("reversed.step");
        STEPControl_Reader reader;
        ASSERT_EQ(reader.ReadFile(path.c_str()), IFSelect_RetDone);
        reader.TransferRoots();
        int rawSolids = 0;
        double rawVolume = 0;
        for (Standard_Integer i = 1; i <= reader.NbShapes(); ++i) {
            rawSolids += solidsIn(reader.Shape(i));
            rawVolume += test::volumeOf(reader.Shape(i));
        }
        // Two boxes of 1 x 2 x 3.
        EXPECT_EQ(rawSolids, 2);
        EXPECT_NEAR(rawVolume, 12.0, 1e-6);
        const ShapeFileResult result = readStepFile(path.c_str());
        ASSERT_TRUE(result.ok);
        EXPECT_EQ(solidsIn(result.solids), rawSolids);
        EXPECT_NEAR(test::volumeOf(result.solids), rawVolume, 1e-6);
    }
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
        folder.write("stored.orvt", documentKeeping(crafted.text));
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

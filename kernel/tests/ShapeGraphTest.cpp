// Outside shapes are graphs: an entity may refer to itself or to one that
// leads back to it, a chain of references may run a hundred thousand deep,
// and shared structure multiplies (each level using the one below twice).
// STEP models are checked before Open CASCADE transfers them, and every
// shape that enters the program (from STEP, BREP, or a document's stored
// text) is checked before anything explores it. Each crafted file is read in
// a child process of its own and must be refused within 5 s of processor
// time and 200 MB; real models (a chain at the depth bound, an assembly of a
// thousand placed parts, Open CASCADE's samples) still read as raw Open
// CASCADE reads them.

#include "CraftedStep.h"
#include "GraphExpansion.h"
#include "ShapeSize.h"
#include "StepModelCheck.h"
#include "StepTextCheck.h"
#include "ShapeReader.h"

#include <xj3d/Encodings.h>
#include <xj3d/ImportedSolid.h>
#include <xj3d/ImportedSolidImpl.h>
#include <xj3d/ShapeFile.h>
#include <xjdb/Database.h>

#include <orvextest/BoundedChild.h>
#include <orvextest/TestData.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <BRep_Builder.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Geom_BSplineSurface.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <StepData_StepModel.hxx>
#include <IFSelect_WorkLibrary.hxx>
#include <Interface_InterfaceModel.hxx>
#include <XSControl_WorkSession.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "ExchangeTestSupport.h"
#include "StepParts.h"

namespace xj3d {
namespace {

using detail::GraphExpansion;
using Verdict = GraphExpansion::Verdict;

// What a crafted file may cost the child that reads it. The address space
// is left wide (the test program maps Open CASCADE and its translators);
// what the child holds is measured instead.
constexpr rlim_t kAddressSpace = rlim_t(2) << 30;
constexpr rlim_t kProcessorSeconds = 5;
constexpr long kPeakKilobytes = 200 * 1024;

constexpr int kRefused = 10;
constexpr int kRead = 11;  // plus the number of solids read, up to 100
constexpr int kReadDifferently = 9;

// Occurrences of the type in the shape, each place it is used counted.
int occurrences(const TopoDS_Shape& shape, TopAbs_ShapeEnum type)
{
    int count = 0;
    if (!shape.IsNull())
        for (TopExp_Explorer it(shape, type); it.More(); it.Next())
            ++count;
    return count;
}

int solidsIn(const TopoDS_Shape& shape)
{
    return occurrences(shape, TopAbs_SOLID);
}

using test::solidVolume;

orvextest::ChildOutcome bounded(const std::function<int()>& work)
{
    return orvextest::runBoundedChild(work, kAddressSpace, kProcessorSeconds, 60);
}

// kRefused, or kRead + the number of solids (at most 100).
orvextest::ChildOutcome readInChild(const std::function<ShapeFileResult()>& read)
{
    return bounded([&read] {
        const ShapeFileResult result = read();
        return result.ok ? kRead + std::min(solidsIn(result.solids), 100) : kRefused;
    });
}

void expectWithinLimits(const orvextest::ChildOutcome& outcome, int code)
{
    EXPECT_FALSE(outcome.hung);
    EXPECT_TRUE(outcome.exited) << "ended by signal " << outcome.signal;
    EXPECT_EQ(outcome.code, code);
    EXPECT_LT(outcome.peakKilobytes, kPeakKilobytes);
}

// The model `text` as the STEP parser gives it, checked.
GraphExpansion checkedStep(const std::string& text)
{
    STEPControl_Reader reader;
    std::istringstream in(text);
    Handle(Interface_InterfaceModel) model;
    if (reader.WS()->WorkLibrary()->ReadStream("crafted.step", in, model, reader.WS()->Protocol()) != 0) {
        ADD_FAILURE() << "the parser refuses the text";
        return {};
    }
    return detail::checkStepModel(Handle(StepData_StepModel)::DownCast(model));
}

std::string brepText(const TopoDS_Shape& shape)
{
    std::ostringstream out;
    BRepTools::Write(shape, out, false, false, TopTools_FormatVersion_VERSION_3);
    return out.str();
}

// The BREP text of `levels` compounds over a vertex, each holding the one
// below `uses` times (written by hand: Open CASCADE's writer follows a deep
// nesting recursively).
std::string compoundsOnAVertex(int levels, int uses)
{
    const std::string base = brepText(BRepBuilderAPI_MakeVertex(gp_Pnt(1, 2, 3)).Shape());
    // The vertex's text is its own: it refers to no other shape.
    const std::string::size_type at = base.find("\nTShapes 1\n");
    const std::string::size_type root = base.rfind("\n+1");
    EXPECT_TRUE(at != std::string::npos && root != std::string::npos);
    const long total = 1L + levels;
    std::string text = base.substr(0, at) + "\nTShapes " + std::to_string(total) + base.substr(at + 10, root - at - 10);
    text.reserve(text.size() + static_cast<std::size_t>(levels) * (20 + 6 * uses));
    for (long i = 2; i <= total; ++i) {
        // Shapes refer to one another by their number counted from the end.
        const std::string below = "+" + std::to_string(total - (i - 1) + 1) + " 0 ";
        text += "Co\n\n0100000\n";
        for (int u = 0; u < uses; ++u)
            text += below;
        text += "*\n";
    }
    return text + "\n+1 0 \n";
}

// The text of `levels` compounds over a box, each holding the one below
// twice.
std::string compoundsOnABox(int levels)
{
    TopoDS_Shape shape = BRepPrimAPI_MakeBox(1, 2, 3).Shape();
    for (int level = 0; level < levels; ++level) {
        TopoDS_Compound compound;
        BRep_Builder().MakeCompound(compound);
        BRep_Builder().Add(compound, shape);
        BRep_Builder().Add(compound, shape);
        shape = compound;
    }
    return brepText(shape);
}

std::string documentWith(const std::string& shapeText)
{
    return "XJORT\n0 9 0\nELEMENTS\n1\nxj3d::ImportedSolid 1001 0 0 0 0 " + wstringToBase64(L"/tmp/part.brep") +
           " " + base64Encode(shapeText) + " #\nENDELEMS\nEOF\n";
}

// ---- the walk they share ------------------------------------------------------------

// A graph given as lists of children; a node may be marked reused, scoped
// or fatal, or be given a pairwise divisor.
struct ListGraph {
    std::vector<std::vector<std::size_t>> lists;
    std::vector<bool> reusedNodes;
    std::vector<bool> scopedNodes = {};
    std::vector<bool> fatalNodes = {};
    std::vector<bool> apartNodes = {};
    std::vector<uint64_t> divisors = {};

    template <class Add>
    void children(std::size_t node, Add add) const
    {
        for (std::size_t child : lists[node])
            add(child, 1);
    }
    uint64_t weight(std::size_t) const { return 1; }
    bool reused(std::size_t node) const { return node < reusedNodes.size() && reusedNodes[node]; }
    bool scoped(std::size_t node) const { return node < scopedNodes.size() && scopedNodes[node]; }
    bool fatal(std::size_t node) const { return node < fatalNodes.size() && fatalNodes[node]; }
    bool scopesApart(std::size_t node) const { return node < apartNodes.size() && apartNodes[node]; }
    uint64_t pairwise(std::size_t node) const { return node < divisors.size() ? divisors[node] : 0; }
};

// Node i uses node i + 1 twice, for `levels` levels; the last is a leaf.
ListGraph doubling(std::size_t levels)
{
    ListGraph graph;
    for (std::size_t i = 0; i < levels; ++i)
        graph.lists.push_back({i + 1, i + 1});
    graph.lists.emplace_back();
    return graph;
}

TEST(GraphExpansion, CountsEachNodeOnceFromItsChildren)
{
    const detail::GraphLimits wide{100, 1000, 1000};
    const struct {
        const char* name;
        ListGraph graph;
        detail::GraphLimits limits;
        Verdict verdict;
        std::size_t depth;
        uint64_t cost;
        uint64_t placements;
    } cases[] = {
        // 0 -> 1, 2; 1 -> 3; 2 -> 3: node 3 is met on two paths.
        {"a diamond", {{{1, 2}, {3}, {3}, {}}, {}}, wide, Verdict::Fits, 3, 5, 0},
        // Ten levels of doubling: 2^11 - 1 occurrences.
        {"ten doubling levels", doubling(10), {100, 5000, 0}, Verdict::Fits, 11, 2047, 0},
        {"the same over a bound of 2046", doubling(10), {100, 2046, 0}, Verdict::TooLarge, 0, 0, 0},
        // Sixty-four levels would overflow a plain count.
        {"64 doubling levels", doubling(64), wide, Verdict::TooLarge, 0, 0, 0},
        // Node 2 reused: made once (2 and its leaf 3), placed on each of the
        // two paths; 0 and 1 and 4 expanded as usual.
        {"a reused node on two paths", {{{1, 4}, {2}, {3}, {}, {2}}, {false, false, true}}, wide, Verdict::Fits, 4, 3 + 2,
         2},
        {"a chain of 5", {{{1}, {2}, {3}, {4}, {}}, {}}, {5, 1000, 0}, Verdict::Fits, 5, 5, 0},
        {"a chain of 6 over a depth of 5", {{{1}, {2}, {3}, {4}, {5}, {}}, {}}, {5, 1000, 0}, Verdict::TooDeep, 0, 0, 0},
        {"a node that is its own child", {{{1}, {1}}, {}}, wide, Verdict::Cycle, 0, 0, 0},
        {"a cycle of three below a diamond", {{{1, 2}, {3}, {3}, {4}, {5}, {3}}, {}}, wide, Verdict::Cycle, 0, 0, 0},
        // Two solids 1 and 2 (not scoped) over one shell 3 of faces 4 and 5
        // sharing the edge 6, on the curve 7: each solid makes the shell,
        // the faces and the edge once (4 scoped nodes), the curve once for
        // the edge. 0 + 2 x (solid + 4 + curve) = 13.
        {"two scopes over shared topology",
         {{{1, 2}, {3}, {3}, {4, 5}, {6}, {6}, {7}, {}}, {}, {false, false, false, true, true, true, true}},
         wide, Verdict::Fits, 6, 13, 0},
        // A surface 3 shared by the faces 1 and 2 of one scope is made for each.
        {"geometry under scoped nodes is made for each",
         {{{1, 2}, {3}, {3}, {4}, {}}, {}, {false, true, true}}, wide, Verdict::Fits, 4, 1 + 2 + 2 * 2, 0},
        // A fatal node that the root reaches refuses the graph.
        {"a fatal node below the root", {{{1}, {}}, {}, {}, {false, true}}, wide, Verdict::TooLarge, 0, 0, 0},
        // Two faces 1 and 2 listed by 0 over one loop 3 of one edge 4 on the
        // curve 5. Together, one scope: 0 + faces, loop, edge and curve =
        // 1 + 5. Apart, each face a scope of its own, made once and placed:
        // 0 + 2 x (face, loop, edge, curve) = 9, two placements.
        {"listed faces in one scope",
         {{{1, 2}, {3}, {3}, {4}, {5}, {}}, {}, {false, true, true, true, true}}, wide, Verdict::Fits, 5, 6, 0},
        {"listed faces each a scope of its own",
         {{{1, 2}, {3}, {3}, {4}, {5}, {}}, {}, {false, true, true, true, true}, {}, {true}}, wide, Verdict::Fits,
         5, 9, 2},
        // A face listed twice is made once and placed twice: 1 + 4.
        {"a face listed twice",
         {{{1, 1}, {2}, {3}, {4}, {}}, {}, {false, true, true, true}, {}, {true}}, wide, Verdict::Fits, 5, 5, 2},
        // A node compared pairwise that is not scoped (a composite curve 1
        // of three segments) adds the square of its expansion: 4 + 4^2 / 4,
        // and 0.
        {"a pairwise node squares its expansion",
         {{{1}, {2, 3, 4}, {}, {}, {}}, {}, {}, {}, {}, {0, 4}}, wide, Verdict::Fits, 3, 1 + 8, 0},
        // A scoped one (a face 1 on the surface 6 of ten poles, its loop 2
        // of the edges 3 and 4 meeting at the vertex 5) adds the square of
        // its scoped nodes, not of their cost: the face costs 1 + 11 and
        // 5^2 / 2, its loop, edges and vertex one each, and 0 one.
        {"a scoped pairwise node squares its scoped nodes",
         {{{1}, {6, 2}, {3, 4}, {5}, {5}, {}, {7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, {}, {}, {}, {}, {}, {}, {}, {},
           {}, {}},
          {},
          {false, true, true, true, true, true},
          {},
          {},
          {0, 2}},
         wide, Verdict::Fits, 5, 1 + 12 + 12 + 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ListGraph graph = c.graph;
        const GraphExpansion result = detail::expandGraph(graph, {0}, c.limits);
        EXPECT_EQ(result.verdict, c.verdict);
        if (c.verdict == Verdict::Fits) {
            EXPECT_EQ(result.depth, c.depth);
            EXPECT_EQ(result.cost, c.cost);
            EXPECT_EQ(result.placements, c.placements);
        }
    }
    // A chain a hundred thousand deep is walked without recursion.
    ListGraph chain;
    for (std::size_t i = 0; i < 100000; ++i)
        chain.lists.push_back({i + 1});
    chain.lists.emplace_back();
    const GraphExpansion deep = detail::expandGraph(chain, {0}, {200000, 1000000, 0});
    EXPECT_EQ(deep.verdict, Verdict::Fits);
    EXPECT_EQ(deep.depth, 100001u);

    // A fatal node refuses only when a node the reader starts from reaches
    // it: 0 -> 1, the fatal 2 alone.
    ListGraph apart{{{1}, {}, {}}, {}, {}, {false, false, true}};
    EXPECT_EQ(detail::expandGraph(apart, {0, 2}, wide, {0}).verdict, Verdict::Fits);
    EXPECT_EQ(detail::expandGraph(apart, {0, 2}, wide, {0, 2}).verdict, Verdict::TooLarge);
}

// ---- STEP ---------------------------------------------------------------------------

struct CraftedStep {
    const char* name;
    std::string text;
    Verdict verdict;
    // Refused by the reader for the read cost (other models are refused for
    // the cost too, or before the model is checked).
    bool forReadCost = false;
};

const std::string kTwoPoints = "#61 = CARTESIAN_POINT('',(0.,0.,0.));\n#62 = CARTESIAN_POINT('',(1.,0.,0.));\n";

std::vector<CraftedStep> hostileStepModels()
{
    using test::inCurveSet;
    using test::inSolidFace;
    using test::stepFile;
    std::vector<CraftedStep> models = {
        // Cycles.
        {"a trimmed curve whose basis is itself",
         stepFile(inCurveSet(60) +
                  "#60 = TRIMMED_CURVE('',#60,(PARAMETER_VALUE(0.)),(PARAMETER_VALUE(1.)),.T.,.PARAMETER.);\n"),
         Verdict::Cycle},
        {"an offset surface of itself", stepFile(inSolidFace(73) + "#73 = OFFSET_SURFACE('',#73,1.,.F.);\n"),
         Verdict::Cycle},
        {"a trimmed surface of itself",
         stepFile(inSolidFace(73) + "#73 = RECTANGULAR_TRIMMED_SURFACE('',#73,0.,1.,0.,1.,.T.,.T.);\n"), Verdict::Cycle},
        {"an oriented edge whose edge is itself",
         stepFile("#10 = ADVANCED_BREP_SHAPE_REPRESENTATION('',(#11,#70),#9);\n#70 = MANIFOLD_SOLID_BREP('',#71);\n"
                  "#71 = CLOSED_SHELL('',(#72));\n#72 = ADVANCED_FACE('',(#74),#43,.T.);\n"
                  "#74 = FACE_OUTER_BOUND('',#75,.T.);\n#75 = EDGE_LOOP('',(#76));\n"
                  "#76 = ORIENTED_EDGE('',*,*,#76,.T.);\n"),
         Verdict::Cycle},
        {"two surfaces each offsetting the other",
         stepFile(inSolidFace(73) + "#73 = OFFSET_SURFACE('',#77,1.,.F.);\n#77 = OFFSET_SURFACE('',#73,1.,.F.);\n"),
         Verdict::Cycle},
        // Chains a hundred thousand deep.
        {"100,000 nested trimmed curves", stepFile(inCurveSet(99999 + 1000) + test::trimmedChain(100000)),
         Verdict::TooDeep},
        {"100,000 nested offset surfaces", stepFile(inSolidFace(99999 + 1000) + test::offsetChain(100000)),
         Verdict::TooDeep},
        // Structure that multiplies.
        {"16 composite curves each of two segments on the one below",
         stepFile(inCurveSet(999 + 3 * 16) + test::compositeDag(16)), Verdict::TooLarge},
        // Counts the file cannot hold (the transfer sums them into an int and
        // sizes its arrays by the sums).
        {"a B-spline curve of two poles with knots of multiplicity 2e9",
         stepFile(inCurveSet(60) + kTwoPoints +
                  "#60 = B_SPLINE_CURVE_WITH_KNOTS('',1,(#61,#62),.UNSPECIFIED.,.F.,.F.,(2000000000,2000000000),"
                  "(0.,1.),.UNSPECIFIED.);\n"),
         Verdict::TooLarge},
        {"a B-spline curve of degree 2^31 - 1",
         stepFile(inCurveSet(60) + kTwoPoints +
                  "#60 = B_SPLINE_CURVE_WITH_KNOTS('',2147483647,(#61,#62),.UNSPECIFIED.,.F.,.F.,(2,2),"
                  "(0.,1.),.UNSPECIFIED.);\n"),
         Verdict::TooLarge},
        {"a B-spline surface of 2 by 2 poles with knots of multiplicity 2e9",
         stepFile(inSolidFace(60) + kTwoPoints +
                  "#60 = B_SPLINE_SURFACE_WITH_KNOTS('',1,1,((#61,#62),(#61,#62)),.UNSPECIFIED.,.F.,.F.,.F.,"
                  "(2000000000,2000000000),(2,2),(0.,1.),(0.,1.),.UNSPECIFIED.);\n"),
         Verdict::TooLarge},
    };
    // A curve that the representation lists is kept for the representation
    // only: the curves trimming it make it again, each (2,000 copies of
    // 10,000 poles would take gigabytes).
    std::string listed = test::curvesOnOneBSpline(2000, 10000);
    listed.replace(listed.find("(#11,#50)"), 9, "(#11,#50,#2000)");
    models.push_back(
        {"a B-spline of 10,000 poles that the representation lists, trimmed 2,000 times", stepFile(listed),
         Verdict::TooLarge});
    // Each listed face is made with a topology tool of its own, its loop's
    // edges made again for every face: a million edges made, 386 s and
    // 733 MB in the transfer (6,000 x 300: 213 s, 1.3 GB).
    models.push_back({"1,000 faces listed directly in one shape representation, sharing one loop of 1,000 edges",
                      stepFile(test::facesSharingOneLoop(1000, 1000)), Verdict::TooLarge});
    models.push_back({"6,000 faces listed directly in one shape representation, sharing one loop of 300 edges",
                      stepFile(test::facesSharingOneLoop(6000, 300)), Verdict::TooLarge});
    // In one shell the edges are made once, but each face is healed over
    // its loop, in a time that grows with the square of its edges (100
    // faces: 143 s).
    models.push_back({"1,000 faces of one open shell, sharing one loop of 1,000 edges",
                      stepFile(test::facesSharingOneLoop(1000, 1000, true)), Verdict::TooLarge});
    // A box whose first loop lists its four oriented edges again and again,
    // writes them again as new oriented edges naming the same edges, as new
    // copies of the edges, or as new edges between new vertices at the same
    // points: the transfer's mending of the loop grows with the square of
    // its entries each way (1,000: 3.6 s, 2,000: 16 s; 8,000 not done in
    // 200 s, and 185 s written as new oriented edges; copies of the edges:
    // 2,000 38 s; new vertices: 4,000 201 s, 8,000 past the reader's 600 s).
    {
        const test::TempFolder scratch;
        models.push_back({"a box whose first loop lists its four edges to 8,000 entries",
                          test::prismWithRepeatedLoop(8000, scratch.file("box.step")), Verdict::TooLarge, true});
        models.push_back({"a box whose first loop names its four edges to 8,000 entries, each a new oriented edge",
                          test::prismWithRepeatedLoop(8000, scratch.file("box.step"), test::LoopRepeat::FreshEntity),
                          Verdict::TooLarge, true});
        models.push_back({"a box whose first loop has 8,000 entries, each repeat a new copy of one of its edges",
                          test::prismWithRepeatedLoop(8000, scratch.file("box.step"), test::LoopRepeat::CopiedEdge),
                          Verdict::TooLarge, true});
        models.push_back({"a box whose first loop has 8,000 entries, each repeat a new edge between new vertices at "
                          "its edge's points",
                          test::prismWithRepeatedLoop(8000, scratch.file("box.step"), test::LoopRepeat::NewVertices),
                          Verdict::TooLarge, true});
    }
    // Assemblies each using the one below twice, a sphere part at the bottom.
    for (int levels : {22, 40}) {
        const test::AssemblyText assembly = test::assemblyOf(6, 10, std::vector<int>(levels, 2), 2000);
        models.push_back({levels == 22 ? "22 assembly levels each using the one below twice"
                                       : "40 assembly levels each using the one below twice",
                          test::stepFile("#10 = ADVANCED_BREP_SHAPE_REPRESENTATION('',(#11,#40),#9);\n" + assembly.data),
                          Verdict::TooLarge});
    }
    return models;
}

TEST(StepGraph, CyclesDeepChainsAndMultiplyingModelsAreRefusedBeforeTransfer)
{
    const test::TempFolder folder;
    for (const CraftedStep& model : hostileStepModels()) {
        SCOPED_TRACE(model.name);
        EXPECT_EQ(checkedStep(model.text).verdict, model.verdict);
        expectWithinLimits(readInChild([&model] {
                               std::istringstream in(model.text);
                               return readStepStream(in);
                           }),
                           kRefused);
        folder.write("crafted.step", model.text);
        // Through the reader program: refused, a loop that piles up for the
        // read cost, which the program's message names.
        const bool forCost = model.forReadCost;
        expectWithinLimits(bounded([&folder, forCost] {
                               const ShapeFileResult read = loadShapeFile(folder.wide("crafted.step"));
                               if (read.ok)
                                   return kRead;
                               return !forCost || read.failure == ShapeFileFailure::ReadCostBound ? kRefused
                                                                                                 : kReadDifferently;
                           }),
                           kRefused);
    }
}

TEST(StepText, ListsNestedDeeperThanRealFilesAndUnresolvableNumbersAreRefusedBeforeTheParser)
{
    using detail::StepTextVerdict;
    const auto nested = [](std::size_t depth, const std::string& inside = "0.") {
        return std::string(depth, '(') + inside + std::string(depth, ')');
    };
    const auto repeated = [](const std::string& piece, std::size_t times) {
        std::string text;
        for (std::size_t i = 0; i < times; ++i)
            text += piece;
        return text;
    };
    const struct {
        const char* name;
        std::string text;
        StepTextVerdict verdict;
    } cases[] = {
        {"lists nested at the bound", nested(detail::kMaxStepListNesting), StepTextVerdict::Fits},
        {"one more", nested(detail::kMaxStepListNesting + 1), StepTextVerdict::TooDeep},
        {"parentheses in a string", "#1 = A('" + std::string(1000, '(') + "''(');", StepTextVerdict::Fits},
        {"parentheses in a comment", "/* " + std::string(1000, '(') + " */ #1 = A((1));", StepTextVerdict::Fits},
        {"a list after a string with a doubled quote", "#1 = A('it''s'," + nested(200) + ");",
         StepTextVerdict::TooDeep},
        // The lexer ends a string only at an apostrophe that blanks and line
        // breaks separate from a comma or a closing parenthesis.
        {"a list after a name with a lone apostrophe", "#1 = PRODUCT('bob's part'," + nested(200) + ");",
         StepTextVerdict::TooDeep},
        {"a string closed before a line break and a comma", "#1 = A('a' \r\n ," + nested(200) + ");",
         StepTextVerdict::TooDeep},
        {"parentheses after an apostrophe inside a string", "#1 = A('it's (((', " + nested(3) + ");",
         StepTextVerdict::Fits},
        {"parentheses after the end of the data", "END-ISO-10303-21;\n" + nested(200), StepTextVerdict::Fits},
        // Entity numbers, converted as the parser converts them.
        {"a number defined twice that nothing names", "#1 = A(#3);\n#2 = B();\n#2 = C();\n#3 = D();\n",
         StepTextVerdict::Fits},
        {"a reference to a number defined twice", "#1 = A(#2);\n#2 = B();\n#2 = C();\n",
         StepTextVerdict::AmbiguousNumbers},
        {"a number defined twice and a reference to none",
         "#1 = A(#2,#3);\n#2 = B();\n#2 = C();\n", StepTextVerdict::AmbiguousNumbers},
        {"leading zeros name the same entity", "#1 = A(#002);\n#2 = B();\n#02 = C();\n",
         StepTextVerdict::AmbiguousNumbers},
        {"leading zeros of a number defined twice that nothing names", "#1 = A(#3);\n#2 = B();\n#02 = C();\n#3 = D();\n",
         StepTextVerdict::Fits},
        // The parser recovers from a statement it cannot read and may drop
        // an entity the text defines.
        {"a number defined twice beside a statement the parser cannot read",
         "DATA;\n#1 = A(#2);\n#1 = B();\n#2 = C() = D();\nENDSEC;\n", StepTextVerdict::AmbiguousNumbers},
        {"a number defined twice beside a stray number",
         "DATA;\n#1 = A(#2);\n#1 = B();\n#2 = C();\n#3 D;\nENDSEC;\n", StepTextVerdict::AmbiguousNumbers},
        {"a number defined twice in plain statements",
         "DATA;\n#4 = A(#2,'x=y;');\n#1 = B();\n#1 = B();\n#2 = ( C() D((1,2)) );\nENDSEC;\n",
         StepTextVerdict::Fits},
        {"a stray statement alone", "DATA;\n#1 = A(#2);\n#2 = C() = D();\nENDSEC;\n", StepTextVerdict::Fits},
        {"a reference to none without a number defined twice", "#1 = A(#3);\n#2 = B();\n", StepTextVerdict::Fits},
        {"a number beyond the 32-bit range", "#4294967298 = A();\n", StepTextVerdict::NumberOutOfRange},
        {"a reference beyond the 32-bit range", "#1 = A(#2147483648);\n", StepTextVerdict::NumberOutOfRange},
        {"a reference in a string is text", "#1 = A('#5');\n#1 = B();\n", StepTextVerdict::Fits},
        // The parts of one complex instance.
        {"a complex instance at the bound", test::complexInstance(detail::kMaxStepComplexParts, "A()"),
         StepTextVerdict::Fits},
        {"one more part", test::complexInstance(detail::kMaxStepComplexParts + 1, "A()"),
         StepTextVerdict::TooManyParts},
        {"parts of two instances are counted apart",
         test::complexInstance(detail::kMaxStepComplexParts, "A()") +
             test::complexInstance(detail::kMaxStepComplexParts, "A()"),
         StepTextVerdict::Fits},
        // A comment between is no token.
        {"one more part after a comment",
         "#60 = /* ( */" + test::complexInstance(detail::kMaxStepComplexParts + 1, "A()").substr(5),
         StepTextVerdict::TooManyParts},
        {"lists of a simple record are no parts",
         "#1 = A /* x */ (" + repeated("(1),", 2 * detail::kMaxStepComplexParts) + "2);\n", StepTextVerdict::Fits},
    };
    for (const auto& c : cases)
        EXPECT_EQ(detail::checkStepText(c.text), c.verdict) << c.name;

    // The parser itself follows lists recursively: a point of 100,000
    // nested lists took the program down before a single entity was made,
    // also when a name with a lone apostrophe stood before it.
    for (const std::string& before : {std::string("''"), std::string("'bob''s part'"), std::string("'bob's part'")}) {
        SCOPED_TRACE(before);
        const std::string text =
            test::stepFile(test::inCurveSet(60) + "#60 = CARTESIAN_POINT(" + before + "," + nested(100000) + ");\n");
        expectWithinLimits(readInChild([&text] {
                               std::istringstream in(text);
                               return readStepStream(in);
                           }),
                           kRefused);
    }
    // Complex instances of many parts, each made only of parts the schema
    // knows or of types it does not: Open CASCADE releases the parsed parts
    // recursively, a frame a part (700,000 parts, 9 MB, overflowed the stack
    // as the parser returned), and recognises a complex type by comparing
    // its parts pairwise (100,000 unknown parts, 0.8 MB: no end in 120 s).
    // Both are refused on the text.
    for (const auto& [parts, part] : {std::pair<long, std::string>{700000, "NAMED_UNIT(*)"},
                                      std::pair<long, std::string>{100000, ""}}) {
        SCOPED_TRACE(parts);
        const std::string text = test::stepFile(test::inCurveSet(60) + test::complexInstance(parts, part));
        EXPECT_EQ(detail::checkStepText(text), StepTextVerdict::TooManyParts);
        expectWithinLimits(readInChild([&text] {
                               std::istringstream in(text);
                               return readStepStream(in);
                           }),
                           kRefused);
    }
    // A number defined twice with a reference to a number no entity has sent
    // the parser into arrays it never filled: refused on the text.
    const std::string ambiguous =
        test::stepFile(test::inCurveSet(60) + "#60 = LINE('',#12,#61);\n#61 = VECTOR('',#13,1.);\n"
                       "#61 = VECTOR('',#13,2.);\n#62 = LINE('',#12,#99999);\n");
    expectWithinLimits(readInChild([&ambiguous] {
                           std::istringstream in(ambiguous);
                           return readStepStream(in);
                       }),
                       kRefused);
    // Real files read: Open CASCADE's samples.
    const std::string data = ORVEX_OCCT_DATA_DIR;
    if (std::filesystem::exists(data + "/step"))
        for (const auto& entry : std::filesystem::directory_iterator(data + "/step")) {
            std::ifstream in(entry.path(), std::ios::binary);
            EXPECT_EQ(detail::checkStepText(std::string(std::istreambuf_iterator<char>(in), {})),
                      StepTextVerdict::Fits)
                << entry.path();
        }
}

// The longest chain of the models below, counted by hand: the product #6,
// its shape #7, the shape's definition #8, the representation #10, the
// solid #70, its shell #71 and face #72 (7), the offset surfaces, then the
// plane #60, its placement #11 and a direction (3).
TEST(StepGraph, AChainAtTheDepthBoundReadsAndOneMoreIsRefused)
{
    const long atBound = static_cast<long>(detail::kMaxStepChain) - 10;
    for (const long depth : {atBound, atBound + 1}) {
        SCOPED_TRACE(depth);
        const std::string text = test::stepFile(test::inSolidFace(999 + depth) + test::offsetChain(depth));
        const GraphExpansion checked = checkedStep(text);
        if (depth == atBound) {
            EXPECT_EQ(checked.verdict, Verdict::Fits);
            EXPECT_EQ(checked.depth, detail::kMaxStepChain);
        } else {
            EXPECT_EQ(checked.verdict, Verdict::TooDeep);
        }
        // Open CASCADE's transfer follows the chain on the main thread's
        // stack, in the child as in the program.
        expectWithinLimits(readInChild([&text] {
                               std::istringstream in(text);
                               return readStepStream(in);
                           }),
                           depth == atBound ? kRead + 1 : kRefused);
    }
}

std::string assemblyOfPart(const std::vector<int>& uses)
{
    const test::TempFolder folder;
    const std::string text = test::assemblyOfPart(uses, folder.file("part.step"));
    EXPECT_FALSE(text.empty());
    return text;
}

// kRead when the program reads the file `name` of `folder` as raw Open
// CASCADE reads it (the same solids and faces, the same volume),
// kReadDifferently when it reads it otherwise, kRefused when it refuses it.
// Both reads run in a child of their own, so that neither leaves its memory
// in the test's process.
int readAsRawInChild(const test::TempFolder& folder, const std::string& name)
{
    const orvextest::ChildOutcome outcome = orvextest::runBoundedChild(
        [&folder, &name] {
            STEPControl_Reader reader;
            if (reader.ReadFile(folder.file(name).c_str()) != IFSelect_RetDone)
                return kReadDifferently;
            reader.TransferRoots();
            TopoDS_Compound raw;
            BRep_Builder().MakeCompound(raw);
            for (Standard_Integer i = 1; i <= reader.NbShapes(); ++i)
                BRep_Builder().Add(raw, reader.Shape(i));
            const ShapeFileResult read = loadShapeFile(folder.wide(name));
            if (!read.ok)
                return kRefused;
            const double rawVolume = solidVolume(raw);
            const bool same =
                solidsIn(read.solids) == solidsIn(raw) &&
                occurrences(read.solids, TopAbs_FACE) + occurrences(read.others, TopAbs_FACE) ==
                    occurrences(raw, TopAbs_FACE) &&
                std::abs(solidVolume(read.solids) - rawVolume) <= 1e-9 * std::max(1.0, std::abs(rawVolume));
            return same ? kRead : kReadDifferently;
        },
        kAddressSpace, 120, 600);
    EXPECT_FALSE(outcome.hung);
    EXPECT_TRUE(outcome.exited) << "ended by signal " << outcome.signal;
    return outcome.code;
}

// Valid files that an earlier check refused or that look hostile to a
// check of the file rather than of the transfer: each reads through the
// program to what raw Open CASCADE reads from it.
TEST(StepGraph, ValidFilesReadAsRawOpenCascadeReadsThem)
{
    using test::stepFile;
    const std::string badCounts = "#60 = B_SPLINE_CURVE_WITH_KNOTS('',1,(#61,#62),.UNSPECIFIED.,.F.,.F.,"
                                  "(2000000000,2000000000),(0.,1.),.UNSPECIFIED.);\n";
    const test::TempFolder scratch;
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        // Each face converts the surface again: 24 x 900 poles.
        {"24 faces on one B-spline surface", stepFile(test::facesOnOneSurface(24, 30))},
        {"a composite curve of 2,000 segments", stepFile(test::inCurveSet(99) + test::compositeOfLines(99, 2000))},
        {"100 curves on one B-spline of 1,000 poles", stepFile(test::curvesOnOneBSpline(100, 1000))},
        {"20 faces listed directly, sharing one loop of 20 edges", stepFile(test::facesSharingOneLoop(20, 20))},
        // Open CASCADE drops the curve, not the model.
        {"a B-spline curve of degree 26 beside a solid",
         stepFile("#10 = ADVANCED_BREP_SHAPE_REPRESENTATION('',(#11,#40,#50),#9);\n"
                  "#50 = GEOMETRIC_CURVE_SET('',(#2000));\n" +
                  test::bsplineCurve(40, 26))},
        // Nothing transfers a curve that nothing refers to.
        {"a B-spline with impossible counts that nothing uses",
         stepFile("#10 = ADVANCED_BREP_SHAPE_REPRESENTATION('',(#11,#40),#9);\n" + kTwoPoints + badCounts)},
        // A loop that lists its edges again, a few times: read as raw reads
        // it.
        {"a box whose first loop lists its four edges twice", test::prismWithRepeatedLoop(8, scratch.file("box.step"))},
        {"a box whose first loop lists its four edges to 100 entries",
         test::prismWithRepeatedLoop(100, scratch.file("box.step"))},
        // Up to where raw Open CASCADE reads it in a few seconds, however
        // the loop writes its repeats.
        {"a box whose first loop lists its four edges to 1,000 entries",
         test::prismWithRepeatedLoop(1000, scratch.file("box.step"))},
        {"a box whose first loop lists its four edges to 2,000 entries",
         test::prismWithRepeatedLoop(2000, scratch.file("box.step"))},
        {"a box whose first loop names its four edges to 1,000 entries, each a new oriented edge",
         test::prismWithRepeatedLoop(1000, scratch.file("box.step"), test::LoopRepeat::FreshEntity)},
        {"a box whose first loop names its four edges to 2,000 entries, each a new oriented edge",
         test::prismWithRepeatedLoop(2000, scratch.file("box.step"), test::LoopRepeat::FreshEntity)},
        {"a box whose first loop has 1,000 entries, each repeat a new edge between new vertices at its edge's points",
         test::prismWithRepeatedLoop(1000, scratch.file("box.step"), test::LoopRepeat::NewVertices)},
        {"a box whose first loop has 2,000 entries, each repeat a new edge between new vertices at its edge's points",
         test::prismWithRepeatedLoop(2000, scratch.file("box.step"), test::LoopRepeat::NewVertices)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(checkedStep(c.text).verdict, Verdict::Fits);
        const test::TempFolder folder;
        folder.write("valid.step", c.text);
        EXPECT_EQ(readAsRawInChild(folder, "valid.step"), kRead);
    }
    // The same impossible counts where the transfer reaches them refuse the
    // model, as before.
    const std::string reached = stepFile(test::inCurveSet(60) + kTwoPoints + badCounts);
    EXPECT_EQ(checkedStep(reached).verdict, Verdict::TooLarge);
}

// Loops that repeat their edges, each repeat drawn at random as the same
// oriented edge entity listed again, a new one naming the same edge, a new
// copy of the edge or a new edge between new vertices at the edge's points,
// of sizes drawn at random: the model costs each at least as the same loop
// listing its own entities again, admits it, and each such box is read as
// raw Open CASCADE reads it (the transfer makes one wire of each).
TEST(StepGraph, LoopsRepeatingTheirEdgesCostAtLeastAsListedAgainAndReadAsRawReadsThem)
{
    const test::TempFolder folder;
    std::mt19937 random(20261216);
    for (int run = 0; run < 24; ++run) {
        const int entries = std::uniform_int_distribution<int>(4, 400)(random);
        const unsigned seed = unsigned(random());
        SCOPED_TRACE("entries " + std::to_string(entries) + ", seed " + std::to_string(seed));
        const std::string mixed =
            test::prismWithRepeatedLoop(entries, folder.file("box.step"), test::LoopRepeat::MixedWays, seed);
        const std::string same = test::prismWithRepeatedLoop(entries, folder.file("box.step"));
        ASSERT_FALSE(mixed.empty());
        const GraphExpansion mixedCost = checkedStep(mixed);
        EXPECT_EQ(mixedCost.verdict, Verdict::Fits);
        // New entities only add to the loop's topology.
        EXPECT_GE(mixedCost.cost, checkedStep(same).cost);
        folder.write("loop.step", mixed);
        EXPECT_EQ(readAsRawInChild(folder, "loop.step"), kRead);
    }
}

// A loop whose repeats are new edges between new vertices at the points of
// the edges they repeat piles up where the copied edges' loop of the same
// length does: it costs at least as much and takes the same verdict, at
// lengths both sides of the bound (raw Open CASCADE reads the copied form's
// 2,000 entries in 38 s and its 4,000 in 184 s, the new vertices' 4,000 in
// 201 s). The same vertices written once more each repeat are no cheaper.
// Each length is parsed and checked in a child, which keeps the models'
// memory out of the test's process.
TEST(StepGraph, LoopsThroughNewVerticesCostAsLoopsOfCopiedEdges)
{
    constexpr int kSameVerdict = 0;
    constexpr int kOtherVerdict = 1;
    constexpr int kUnexpectedVerdict = 2;
    constexpr int kCheaper = 3;
    const test::TempFolder folder;
    for (const int entries : {100, 1000, 2000, 4000, 8000}) {
        SCOPED_TRACE("entries " + std::to_string(entries));
        const std::string copied =
            test::prismWithRepeatedLoop(entries, folder.file("box.step"), test::LoopRepeat::CopiedEdge);
        const std::string placed =
            test::prismWithRepeatedLoop(entries, folder.file("box.step"), test::LoopRepeat::NewVertices);
        ASSERT_FALSE(copied.empty());
        ASSERT_FALSE(placed.empty());
        const Verdict expected = entries >= 4000 ? Verdict::TooLarge : Verdict::Fits;
        const orvextest::ChildOutcome outcome = bounded([&copied, &placed, expected] {
            const GraphExpansion copiedCost = checkedStep(copied);
            const GraphExpansion placedCost = checkedStep(placed);
            if (placedCost.verdict != copiedCost.verdict)
                return kOtherVerdict;
            if (placedCost.verdict != expected)
                return kUnexpectedVerdict;
            // (Past the bound the walk stops where it passes it.)
            if (copiedCost.verdict == Verdict::Fits && placedCost.cost < copiedCost.cost)
                return kCheaper;
            return kSameVerdict;
        });
        EXPECT_FALSE(outcome.hung);
        EXPECT_TRUE(outcome.exited) << "ended by signal " << outcome.signal;
        EXPECT_EQ(outcome.code, kSameVerdict);
    }
}

// A prism 5 high on a face of a cubic B-spline surface of `side` x `side`
// poles over the square from (x, y) to (x + 10, y + 10), its poles rippled
// along z: a volume of 500 whatever the ripples. Its top is a surface of
// the same poles, its sides extrude the face's B-spline edges.
TopoDS_Shape bsplinePrism(int side, double x = 0, double y = 0)
{
    return BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(test::rippledSurface(side, 0, x, y), 1e-7).Face(),
                                 gp_Vec(0, 0, 5))
        .Shape();
}

// `count` such prisms side by side in one compound, each on its own
// surface.
TopoDS_Shape bsplinePrisms(int count, int side)
{
    TopoDS_Compound all;
    BRep_Builder().MakeCompound(all);
    for (int k = 0; k < count; ++k)
        BRep_Builder().Add(all, bsplinePrism(side, 12.0 * (k % 16), 12.0 * (k / 16)));
    return all;
}

const std::string kLinkrods = std::string(ORVEX_OCCT_DATA_DIR) + "/step/linkrods.step";

// `copies` copies of Open CASCADE's sample linkrods.step side by side, each
// with geometry of its own.
TopoDS_Shape linkrodCopies(int copies)
{
    STEPControl_Reader reader;
    if (reader.ReadFile(kLinkrods.c_str()) != IFSelect_RetDone)
        return {};
    reader.TransferRoots();
    const TopoDS_Shape one = reader.OneShape();
    TopoDS_Compound all;
    BRep_Builder().MakeCompound(all);
    for (int k = 0; k < copies; ++k) {
        gp_Trsf along;
        along.SetTranslation(gp_Vec(500.0 * k, 0, 0));
        BRep_Builder().Add(all, BRepBuilderAPI_Transform(one, along, Standard_True).Shape());
    }
    return all;
}

// The STEP text Open CASCADE's writer makes of the shape.
std::string stepTextOf(const TopoDS_Shape& shape)
{
    const test::TempFolder folder;
    STEPControl_Writer writer;
    if (shape.IsNull() || writer.Transfer(shape, STEPControl_AsIs) != IFSelect_RetDone ||
        writer.Write(folder.file("written.step").c_str()) != IFSelect_RetDone)
        return {};
    return test::fileText(folder.file("written.step"));
}

// Valid models on B-spline surfaces of many poles, and many such models in
// one file, which raw Open CASCADE reads in a few seconds and a few hundred
// megabytes: a face costs its surface's and curves' control points once (a
// few times over), not their square. Each reads through the program, in a
// child limited as the crafted files' are but given the time and memory of
// the bound's basis (what raw Open CASCADE reads within 30 s and 1 GB
// reads; the largest here takes it 7 s and 220 MB), to raw Open CASCADE's
// solids, faces and volume; a prism's solids and volume are also known by
// hand (the volume to Open CASCADE's integration over the surface's spans).
TEST(StepGraph, FreeformModelsReadAsRawOpenCascadeReadsThem)
{
    constexpr rlim_t kReadSeconds = 30;
    constexpr long kReadPeakKilobytes = 1024 * 1024;
    const struct {
        const char* name;
        std::function<std::string()> text;
        int solids;     // by hand; -1 where only raw Open CASCADE tells
        double volume;  // by hand, when the solids are
        std::string sample = {};  // the sample it is made of, if any
    } cases[] = {
        {"a prism on 30 x 30 poles", [] { return stepTextOf(bsplinePrism(30)); }, 1, 500},
        {"a prism on 64 x 64 poles", [] { return stepTextOf(bsplinePrism(64)); }, 1, 500},
        {"a prism on 120 x 120 poles", [] { return stepTextOf(bsplinePrism(120)); }, 1, 500},
        {"a prism on 200 x 200 poles", [] { return stepTextOf(bsplinePrism(200)); }, 1, 500},
        {"8 prisms on 64 x 64 poles", [] { return stepTextOf(bsplinePrisms(8, 64)); }, 8, 8 * 500},
        {"150 prisms on 30 x 30 poles", [] { return stepTextOf(bsplinePrisms(150, 30)); }, 150, 150 * 500},
        // Each face converts the surface again. The faces have no bounds:
        // raw Open CASCADE reads them, but no solid.
        {"8 faces on one surface of 100 x 100 poles", [] { return test::stepFile(test::facesOnOneSurface(8, 100)); },
         -1, 0},
        {"8 faces on one surface of 200 x 200 poles", [] { return test::stepFile(test::facesOnOneSurface(8, 200)); },
         -1, 0},
        {"14 copies of linkrods.step, each with geometry of its own", [] { return stepTextOf(linkrodCopies(14)); },
         -1, 0, kLinkrods},
        // A grid of faces on one surface, every face and curve on it
        // referring to the one surface entity: the transfer makes the
        // surface again for each face (raw: 144 faces 4.5 s).
        {"8 faces of one shared surface of 200 x 200 poles",
         [] { return test::stepFile(test::facesOnOneSharedSurface(8, 200)); }, -1, 0},
        {"100 faces of one shared surface of 200 x 200 poles",
         [] { return test::stepFile(test::facesOnOneSharedSurface(100, 200)); }, -1, 0},
        {"144 faces of one shared surface of 200 x 200 poles",
         [] { return test::stepFile(test::facesOnOneSharedSurface(144, 200)); }, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.sample.empty() && !std::filesystem::exists(c.sample)) {
            std::printf("%s: skipped, %s needs occt-misc\n", c.name, c.sample.c_str());
            continue;
        }
        const std::string text = c.text();
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(checkedStep(text).verdict, Verdict::Fits);
        const test::TempFolder folder;
        folder.write("freeform.step", text);
        STEPControl_Reader reader;
        ASSERT_EQ(reader.ReadFile(folder.file("freeform.step").c_str()), IFSelect_RetDone);
        reader.TransferRoots();
        TopoDS_Compound raw;
        BRep_Builder().MakeCompound(raw);
        for (Standard_Integer i = 1; i <= reader.NbShapes(); ++i)
            BRep_Builder().Add(raw, reader.Shape(i));
        const int rawSolids = solidsIn(raw);
        const int rawFaces = occurrences(raw, TopAbs_FACE);
        const double rawVolume = solidVolume(raw);
        ASSERT_GT(rawFaces, 0);
        if (c.solids >= 0) {
            EXPECT_EQ(rawSolids, c.solids);
            EXPECT_NEAR(rawVolume, c.volume, 1e-2 * c.volume);
        }
        const orvextest::ChildOutcome outcome = orvextest::runBoundedChild(
            [&folder, rawSolids, rawFaces, rawVolume] {
                const ShapeFileResult read = loadShapeFile(folder.wide("freeform.step"));
                if (!read.ok)
                    return kRefused;
                const bool same = solidsIn(read.solids) == rawSolids &&
                                  occurrences(read.solids, TopAbs_FACE) + occurrences(read.others, TopAbs_FACE) ==
                                      rawFaces &&
                                  std::abs(solidVolume(read.solids) - rawVolume) <=
                                      1e-9 * std::max(1.0, std::abs(rawVolume));
                return same ? kRead : kReadDifferently;
            },
            kAddressSpace, kReadSeconds, 300);
        EXPECT_FALSE(outcome.hung);
        EXPECT_TRUE(outcome.exited) << "ended by signal " << outcome.signal;
        EXPECT_EQ(outcome.code, kRead);
        EXPECT_LT(outcome.peakKilobytes, kReadPeakKilobytes);
    }
}

// Faces that a file puts on one shared surface come to the program on one
// surface, not on a copy each (the transfer makes one for every face):
// each face as raw Open CASCADE reads it, valid, of raw's area, and all on
// the one surface object.
TEST(StepGraph, FacesOfOneSharedSurfaceComeOnOneSurface)
{
    const test::TempFolder folder;
    folder.write("patches.step", test::stepFile(test::facesOnOneSharedSurface(12, 30)));
    STEPControl_Reader reader;
    ASSERT_EQ(reader.ReadFile(folder.file("patches.step").c_str()), IFSelect_RetDone);
    reader.TransferRoots();
    std::vector<TopoDS_Face> raw;
    for (Standard_Integer i = 1; i <= reader.NbShapes(); ++i)
        for (TopExp_Explorer face(reader.Shape(i), TopAbs_FACE); face.More(); face.Next())
            raw.push_back(TopoDS::Face(face.Current()));
    ASSERT_EQ(raw.size(), 12u);
    // Raw Open CASCADE gives each face a surface of its own.
    EXPECT_NE(BRep_Tool::Surface(raw[0]), BRep_Tool::Surface(raw[1]));
    const ShapeFileResult read = loadShapeFile(folder.wide("patches.step"));
    ASSERT_TRUE(read.ok);
    std::vector<TopoDS_Face> faces;
    for (TopExp_Explorer face(read.others, TopAbs_FACE); face.More(); face.Next())
        faces.push_back(TopoDS::Face(face.Current()));
    ASSERT_EQ(faces.size(), raw.size());
    for (std::size_t i = 0; i < faces.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(BRep_Tool::Surface(faces[i]), BRep_Tool::Surface(faces[0]));
        EXPECT_TRUE(BRepCheck_Analyzer(faces[i]).IsValid());
        GProp_GProps mine;
        GProp_GProps theirs;
        BRepGProp::SurfaceProperties(faces[i], mine);
        BRepGProp::SurfaceProperties(raw[i], theirs);
        EXPECT_NEAR(mine.Mass(), theirs.Mass(), 1e-9 * theirs.Mass());
        EXPECT_GT(theirs.Mass(), 0.5);
    }
}

// What the reader sends gives faces on surfaces that are the same to the
// last bit one surface, and no others: surfaces that agree on all poles but
// one (their first, middle and last among them) keep their own, as Open
// CASCADE reads the text back.
TEST(StepGraph, OnlySurfacesTheSameToTheLastBitComeAsOne)
{
    const struct {
        const char* name;
        int faces;
        int kinds;  // distinct surfaces among the faces, taken in turn
    } cases[] = {
        {"faces on surfaces that differ in one pole", 12, 12},
        {"faces on copies of one surface", 12, 1},
        {"faces on copies of three surfaces that differ in one pole", 12, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TopoDS_Compound solids;
        TopoDS_Compound others;
        BRep_Builder().MakeCompound(solids);
        BRep_Builder().MakeCompound(others);
        for (int k = 0; k < c.faces; ++k)
            BRep_Builder().Add(others,
                               BRepBuilderAPI_MakeFace(test::rippledSurface(10, (k % c.kinds) / 1000.0), 1e-7).Face());
        ShapeFileResult result;
        result.ok = true;
        result.solids = solids;
        result.others = others;
        std::stringstream text;
        ASSERT_TRUE(detail::writeShapeFileResult(result, text));
        TopoDS_Shape back;
        BRep_Builder builder;
        BRepTools::Read(back, text, builder);
        std::vector<Handle(Geom_Surface)> surfaces;
        double area = 0;
        for (TopExp_Explorer face(back, TopAbs_FACE); face.More(); face.Next()) {
            EXPECT_TRUE(BRepCheck_Analyzer(face.Current()).IsValid());
            const Handle(Geom_Surface) surface = BRep_Tool::Surface(TopoDS::Face(face.Current()));
            if (std::find(surfaces.begin(), surfaces.end(), surface) == surfaces.end())
                surfaces.push_back(surface);
            GProp_GProps props;
            BRepGProp::SurfaceProperties(face.Current(), props);
            area += props.Mass();
        }
        EXPECT_EQ(surfaces.size(), std::size_t(c.kinds));
        GProp_GProps props;
        BRepGProp::SurfaceProperties(others, props);
        EXPECT_NEAR(area, props.Mass(), 1e-9 * props.Mass());
    }
}

TEST(StepGraph, AnAssemblyOfAThousandPlacedPartsStillReads)
{
    // Ten sub-assemblies of a hundred uses of the part.
    const std::string text = assemblyOfPart({100, 10});
    const GraphExpansion checked = checkedStep(text);
    EXPECT_EQ(checked.verdict, Verdict::Fits);
    // Each use places the part's product and representation and the
    // assembly's representation: three placements per use at least.
    EXPECT_GE(checked.placements, 3u * 1000u);
    const orvextest::ChildOutcome outcome = bounded([&text] {
        std::istringstream in(text);
        const ShapeFileResult result = readStepStream(in);
        if (!result.ok || solidsIn(result.solids) != 1000)
            return kRefused;
        // The thousand solids are the one part placed again.
        TopExp_Explorer solid(result.solids, TopAbs_SOLID);
        const Handle(TopoDS_TShape) part = solid.Current().TShape();
        for (; solid.More(); solid.Next())
            if (solid.Current().TShape() != part)
                return kRefused;
        const double volume = test::prismVolume();
        TopExp_Explorer first(result.solids, TopAbs_SOLID);
        return std::abs(test::volumeOf(first.Current()) - volume) < 1e-6 * volume ? kRead : kRefused;
    });
    expectWithinLimits(outcome, kRead);
}

// Every STEP and BREP sample of Open CASCADE reads to the solids raw Open
// CASCADE reads from it, with the same volume.
TEST(StepGraph, OpenCascadeSamplesReadAsRawOpenCascadeReadsThem)
{
    const std::string data = ORVEX_OCCT_DATA_DIR;
    ORVEXTEST_SKIP_WITHOUT((data + "/occ").c_str(), "occt-misc");
    std::vector<std::filesystem::path> samples;
    for (const char* folder : {"/step", "/occ"})
        for (const auto& entry : std::filesystem::directory_iterator(data + folder))
            if (entry.path().extension() == ".step" || entry.path().extension() == ".brep")
                samples.push_back(entry.path());
    std::sort(samples.begin(), samples.end());
    EXPECT_GE(samples.size(), 39u);
    for (const std::filesystem::path& sample : samples) {
        SCOPED_TRACE(sample.filename().string());
        TopoDS_Shape raw;
        if (sample.extension() == ".step") {
            STEPControl_Reader reader;
            ASSERT_EQ(reader.ReadFile(sample.c_str()), IFSelect_RetDone);
            reader.TransferRoots();
            TopoDS_Compound all;
            BRep_Builder().MakeCompound(all);
            for (Standard_Integer i = 1; i <= reader.NbShapes(); ++i)
                BRep_Builder().Add(all, reader.Shape(i));
            raw = all;
        } else {
            ASSERT_TRUE(BRepTools::Read(raw, sample.c_str(), BRep_Builder()));
        }
        const ShapeFileResult read = loadShapeFile(sample.wstring());
        ASSERT_TRUE(read.ok);
        EXPECT_EQ(solidsIn(read.solids), solidsIn(raw));
        EXPECT_NEAR(solidVolume(read.solids), solidVolume(raw), 1e-9 * std::max(1.0, std::abs(solidVolume(raw))));
    }
}

// ---- shapes -------------------------------------------------------------------------

TEST(ShapeSize, CountsOccurrencesOncePerSubShape)
{
    // A box: the solid, its shell, 6 faces, 6 wires, 4 edges a wire and 2
    // vertices an edge.
    const GraphExpansion box = detail::expandShape(BRepPrimAPI_MakeBox(1, 2, 3).Shape());
    EXPECT_EQ(box.verdict, Verdict::Fits);
    EXPECT_EQ(box.cost, 1u + 1 + 6 + 6 + 24 + 48);
    EXPECT_EQ(box.depth, 6u);
    EXPECT_EQ(detail::expandShape(TopoDS_Shape()).verdict, Verdict::Fits);

    // Compounds each holding the one below twice, built in memory.
    TopoDS_Shape doubled = BRepPrimAPI_MakeBox(1, 2, 3).Shape();
    for (int level = 1; level <= 40; ++level) {
        TopoDS_Compound compound;
        BRep_Builder().MakeCompound(compound);
        BRep_Builder().Add(compound, doubled);
        BRep_Builder().Add(compound, doubled);
        doubled = compound;
        const GraphExpansion expansion = detail::expandShape(doubled);
        // 2^level boxes and 2^level - 1 compounds above them.
        const uint64_t occurrences = (uint64_t(1) << level) * 86 + (uint64_t(1) << level) - 1;
        if (occurrences <= detail::kMaxShapeOccurrences) {
            EXPECT_EQ(expansion.verdict, Verdict::Fits) << level;
            EXPECT_EQ(expansion.cost, occurrences) << level;
        } else {
            EXPECT_EQ(expansion.verdict, Verdict::TooLarge) << level;
        }
    }
}

struct CraftedBrep {
    const char* name;
    std::string text;
};

std::vector<CraftedBrep> hostileBrepTexts()
{
    return {
        {"62 compounds each holding the one below twice, a vertex at the bottom", compoundsOnAVertex(62, 2)},
        {"40 compounds each holding the one below twice, a box at the bottom", compoundsOnABox(40)},
        {"100,000 nested compounds", compoundsOnAVertex(100000, 1)},
    };
}

TEST(ShapeSize, MultiplyingAndDeepBrepTextIsRefusedAsFileStreamTokenAndDocument)
{
    const test::TempFolder folder;
    for (const CraftedBrep& crafted : hostileBrepTexts()) {
        SCOPED_TRACE(crafted.name);
        expectWithinLimits(readInChild([&crafted] {
                               std::istringstream in(crafted.text);
                               return readBrepStream(in);
                           }),
                           kRefused);
        folder.write("crafted.brep", crafted.text);
        expectWithinLimits(readInChild([&folder] { return loadShapeFile(folder.wide("crafted.brep")); }), kRefused);
        expectWithinLimits(bounded([&crafted] {
                               return base64ToShape(base64Encode(crafted.text)).IsNull() ? kRefused : kRead;
                           }),
                           kRefused);
        // A document keeping the text as an imported solid's shape opens,
        // the solid without a shape.
        folder.write("stored.orvt", documentWith(crafted.text));
        expectWithinLimits(bounded([&folder] {
                               xjdb::Database db;
                               if (db.xjIn(folder.wide("stored.orvt")) != 0)
                                   return kRefused;
                               const auto* solid = ImportedSolid::cast(db.getElement(xjdb::ElementId(1001u)));
                               return solid && static_cast<const ImportedSolidImpl*>(solid->getImpl())
                                                   ->getInitShape()
                                                   .IsNull()
                                          ? kRead
                                          : kRefused;
                           }),
                           kRead);
    }
    // Below the bound the same structure reads: eight levels over a box.
    for (const auto& [text, vertices] :
         {std::pair{compoundsOnABox(8), 256 * 48}, std::pair{compoundsOnAVertex(500, 1), 1},
          std::pair{compoundsOnAVertex(20, 2), 1 << 20}}) {
        std::istringstream in(text);
        const TopoDS_Shape shape = readBrepShape(in);
        EXPECT_EQ(occurrences(shape, TopAbs_VERTEX), vertices);
    }
    std::istringstream box(compoundsOnABox(8));
    const ShapeFileResult read = readBrepStream(box);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(solidsIn(read.solids), 256);
}

// The importer's verdicts: a file it refuses gives the read error of the
// bound it passed, with the count and the bound where the shapes passed
// theirs (forty levels each holding the one below twice over a box of 86
// occurrences: 2^40 boxes and 2^40 - 1 compounds above them).
TEST(ShapeSize, AnImportedSolidRefusesAMultiplyingFile)
{
    const test::TempFolder folder;
    folder.write("doubled.brep", compoundsOnABox(40));
    folder.write("doubled.step", hostileStepModels().back().text);
    const struct {
        const char* name;
        xj::ErrorStatus code;
        unsigned long long count;
        unsigned long long bound;
    } cases[] = {{"doubled.brep", 1082, (1ull << 40) * 87 - 1, detail::kMaxShapeOccurrences},
                 {"doubled.step", 1083, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectWithinLimits(bounded([&folder, &c] {
                               xjdb::Database db;
                               ImportedSolid* solid = nullptr;
                               if (ImportedSolid::create(&db, folder.wide(c.name), solid) != 0 || !solid)
                                   return kRefused;
                               TopoDS_Shape shape;
                               const auto* impl = static_cast<const ImportedSolidImpl*>(solid->getImpl());
                               const xj::ErrorStatus status = impl->loadShape(shape);
                               const ImportedSolidImpl::ReadFailure& failure = impl->lastReadFailure();
                               return status == c.code && shape.IsNull() && failure.code == c.code &&
                                              failure.count == c.count && failure.bound == c.bound
                                          ? kRead
                                          : kRefused;
                           }),
                           kRead);
    }
}

// Every sub-shape occurrence of `shape`, the shape itself included, as Open
// CASCADE's iterator gives them: each distinct sub-shape counted once from
// its children's counts.
uint64_t occurrencesOfAll(const TopoDS_Shape& shape)
{
    std::unordered_map<const TopoDS_TShape*, uint64_t> counts;
    std::vector<std::pair<TopoDS_Shape, bool>> pending{{shape, false}};
    while (!pending.empty()) {
        const auto [next, childrenDone] = pending.back();
        pending.pop_back();
        const TopoDS_TShape* key = next.TShape().get();
        if (counts.count(key))
            continue;
        if (!childrenDone) {
            pending.push_back({next, true});
            for (TopoDS_Iterator it(next, false, false); it.More(); it.Next())
                if (!counts.count(it.Value().TShape().get()))
                    pending.push_back({it.Value(), false});
            continue;
        }
        uint64_t count = 1;
        for (TopoDS_Iterator it(next, false, false); it.More(); it.Next())
            count += counts.at(it.Value().TShape().get());
        counts[key] = count;
    }
    return counts.at(shape.TShape().get());
}

// A read refused says why, through the reader as the program reads: a path
// with nothing at it, no regular file, a file too large for the reader, a
// model whose transfer would cost beyond the bound, shapes beyond the
// shape-size bound with their count; a read that fits is not refused.
TEST(ShapeFile, RefusalsTellTheirCause)
{
    const test::TempFolder folder;
    std::filesystem::create_directory(folder.file("folder.step"));
    folder.write("doubled.brep", compoundsOnABox(40));
    folder.write("doubled.step", hostileStepModels().back().text);
    folder.write("composite.step", test::stepFile(test::inCurveSet(999 + 3 * 16) + test::compositeDag(16)));
    folder.write("eight.brep", compoundsOnABox(8));
    {
        const int large = ::open(folder.file("large.brep").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(large, 0);
        ASSERT_EQ(ftruncate(large, off_t(detail::shapeReaderAddressSpace() / 2 + 1)), 0);
        close(large);
    }
    using F = ShapeFileFailure;
    const struct {
        const char* name;
        F failure;
        unsigned long long count;
        unsigned long long bound;
    } cases[] = {
        {"missing.step", F::NoSuchFile, 0, 0},
        {"folder.step", F::NotRegularFile, 0, 0},
        {"large.brep", F::TooLargeForReader, 0, detail::shapeReaderAddressSpace() / 2},
        {"composite.step", F::ReadCostBound, 0, 0},
        {"doubled.step", F::ReadCostBound, 0, 0},
        {"doubled.brep", F::ShapeSizeBound, (1ull << 40) * 87 - 1, detail::kMaxShapeOccurrences},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::testing::internal::CaptureStderr();
        const ShapeFileResult result = loadShapeFile(folder.wide(c.name));
        ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.readerMissing);
        EXPECT_EQ(result.failure, c.failure);
        EXPECT_EQ(result.count, c.count);
        EXPECT_EQ(result.bound, c.bound);
    }
    // Eight levels over a box fit: 256 boxes.
    const ShapeFileResult eight = loadShapeFile(folder.wide("eight.brep"));
    ASSERT_TRUE(eight.ok);
    EXPECT_EQ(eight.failure, F::Unknown);
    EXPECT_EQ(solidsIn(eight.solids), 256);
}

// An assembly of placed instances of one part: its shapes expand to the
// part's occurrences once for each instance. A prism on a 628-gon (630
// faces, 12,566 occurrences) stands for a part of about 12,600 occurrences:
// 2,000 instances pass the shape-size bound (2^24) and are refused with the
// count raw Open CASCADE's transfer gives, 1,200 fit and read as raw reads
// them.
TEST(ShapeSize, AnAssemblyBeyondTheShapeSizeBoundIsRefusedWithItsCount)
{
    const test::TempFolder folder;
    EXPECT_EQ(occurrencesOfAll(test::prismPart(630)), 12566u);
    for (const int instances : {2000, 1200}) {
        SCOPED_TRACE(instances);
        const std::string text = test::assemblyOfPart({instances}, folder.file("part.step"), 630);
        ASSERT_FALSE(text.empty());
        folder.write("assembly.step", text);
        STEPControl_Reader reader;
        ASSERT_EQ(reader.ReadFile(folder.file("assembly.step").c_str()), IFSelect_RetDone);
        reader.TransferRoots();
        TopoDS_Compound raw;
        BRep_Builder().MakeCompound(raw);
        for (Standard_Integer i = 1; i <= reader.NbShapes(); ++i)
            BRep_Builder().Add(raw, reader.Shape(i));
        const uint64_t count = occurrencesOfAll(raw);
        const ShapeFileResult read = loadShapeFile(folder.wide("assembly.step"));
        if (count > detail::kMaxShapeOccurrences) {
            EXPECT_FALSE(read.ok);
            EXPECT_EQ(read.failure, ShapeFileFailure::ShapeSizeBound);
            EXPECT_EQ(read.count, count);
            EXPECT_EQ(read.bound, detail::kMaxShapeOccurrences);
            EXPECT_EQ(instances, 2000);
        } else {
            ASSERT_TRUE(read.ok);
            EXPECT_EQ(instances, 1200);
            EXPECT_EQ(solidsIn(read.solids), solidsIn(raw));
            EXPECT_EQ(solidsIn(read.solids), instances);
            // The instances are the one part placed again, of the part's
            // volume (measured once: 630 faces take a while).
            TopExp_Explorer solid(read.solids, TopAbs_SOLID);
            const Handle(TopoDS_TShape) part = solid.Current().TShape();
            const double volume = test::volumeOf(solid.Current());
            for (; solid.More(); solid.Next())
                EXPECT_EQ(solid.Current().TShape(), part);
            EXPECT_NEAR(volume, test::prismVolume(630), 1e-6 * volume);
            EXPECT_NEAR(volume, test::volumeOf(TopExp_Explorer(raw, TopAbs_SOLID).Current()), 1e-9 * volume);
        }
    }
}

}  // namespace
}  // namespace xj3d

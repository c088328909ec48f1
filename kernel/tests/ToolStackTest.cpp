// A host extrusion with 50 tool extrusions fused onto it, and a union of
// overlapping blocks, edited, undone and redone. Each rebuild cleans the
// curves of merged-away faces off the host's edges, and the booleans work in
// place on copies; the tools' and the target's stored shapes and the earlier
// results undo brings back must come through untouched.

#include <BRep_TEdge.hxx>
#include <BRep_Tool.hxx>
#include <TopoDS.hxx>
#include <xj3d/Union.h>

#include "SolidTestSupport.h"

namespace xj3d {
namespace {

using test::checksOut;
using test::countOf;
using test::isSolid;
using test::namesInOrder;
using test::namingOf;
using test::volumeOf;
using xjdb::ElementId;

constexpr int kTools = 50;

// What an in-place change of a shape's edges would alter: validity, volume,
// counts, the curves each edge carries and the tolerances of edges and
// vertices, in enumeration order.
struct Fingerprint {
    bool valid = false;
    double volume = 0.0;
    int faces = 0;
    int edges = 0;
    std::vector<int> curves;
    std::vector<double> tolerances;

    bool operator==(const Fingerprint& other) const
    {
        return valid == other.valid && std::fabs(volume - other.volume) < 1e-9 * std::max(1.0, volume) &&
               faces == other.faces && edges == other.edges && curves == other.curves &&
               tolerances == other.tolerances;
    }
};

Fingerprint fingerprintOf(const TopoDS_Shape& shape)
{
    Fingerprint print;
    print.valid = BRepCheck_Analyzer(shape).IsValid();
    print.volume = volumeOf(shape);
    print.faces = countOf(shape, TopAbs_FACE);
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(shape, TopAbs_EDGE, edges);
    print.edges = edges.Extent();
    for (int i = 1; i <= edges.Extent(); ++i) {
        print.curves.push_back(static_cast<const BRep_TEdge*>(edges(i).TShape().get())->Curves().Extent());
        print.tolerances.push_back(BRep_Tool::Tolerance(TopoDS::Edge(edges(i))));
    }
    TopTools_IndexedMapOfShape vertices;
    TopExp::MapShapes(shape, TopAbs_VERTEX, vertices);
    for (int i = 1; i <= vertices.Extent(); ++i)
        print.tolerances.push_back(BRep_Tool::Tolerance(TopoDS::Vertex(vertices(i))));
    return print;
}

// The host is a 10 x 10 block of depth 1 on z = 0; tool k stands on z = k,
// 1 high, alternately 6 x 6 (odd k, centred) and 10 x 10 (even k), so no
// two neighbours merge into one side face.
class ToolStackTest : public test::SolidTest {
protected:
    void SetUp() override
    {
        inLeaf([&](xjdb::Transaction& leaf) {
            Sketch* sketch = newSketch(leaf);
            addRectangle(leaf, sketch, 0, 0, 10, 10);
            Extrusion* host = extrude(leaf, sketch, 1);
            hostId = host->getId();
            for (int k = 1; k <= kTools; ++k) {
                const SketchPlane plane(xjge::Vector3(0, 0, k), xjge::Vector3::kZAxis, xjge::Vector3::kXAxis);
                Sketch* toolSketch = newSketch(leaf, plane);
                if (k % 2 == 1)
                    addRectangle(leaf, toolSketch, 2, 2, 8, 8);
                else
                    addRectangle(leaf, toolSketch, 0, 0, 10, 10);
                Extrusion* tool = extrude(leaf, toolSketch, 1);
                EXPECT_EQ(host->addModification(tool), 0);
                toolIds.push_back(tool->getId());
            }
        });
        for (const ElementId& id : toolIds) {
            toolShapes.push_back(element<Extrusion>(id)->getShape());
            toolPrints.push_back(fingerprintOf(toolShapes.back()));
        }
    }

    const Extrusion* host() const { return element<Extrusion>(hostId); }

    void setDepth(double depth)
    {
        inLeaf([&](xjdb::Transaction& leaf) { EXPECT_EQ(opened(leaf, host())->setDepth(depth), 0); });
    }

    // 25 wide and 25 narrow tools, and the host less the part of tool 1 it
    // overlaps above z = 1.
    static double volumeFor(double depth) { return 100 * depth + 25 * 100 + 25 * 36 - 36 * (depth - 1); }

    // Every tool still has the very shape it had, unchanged.
    void expectToolsUntouched() const
    {
        for (size_t k = 0; k < toolIds.size(); ++k) {
            const TopoDS_Shape shape = element<Extrusion>(toolIds[k])->getShape();
            EXPECT_TRUE(shape.IsEqual(toolShapes[k])) << "tool " << k + 1;
            EXPECT_TRUE(fingerprintOf(shape) == toolPrints[k]) << "tool " << k + 1;
        }
    }

    // At most a 3-D curve and one curve on each of the two faces.
    static int mostCurvesPerEdge(const Fingerprint& print)
    {
        return print.curves.empty() ? 0 : *std::max_element(print.curves.begin(), print.curves.end());
    }

    ElementId hostId;
    std::vector<ElementId> toolIds;
    std::vector<TopoDS_Shape> toolShapes;
    std::vector<Fingerprint> toolPrints;
};

TEST_F(ToolStackTest, EditUndoAndRedoKeepEveryShapeAndName)
{
    // 51 blocks of 4 side faces, the bottom, the top and 50 steps between;
    // 4 upright edges a block, 4 round the bottom and the top, 8 a step.
    constexpr int kFaces = 51 * 4 + 52;
    constexpr int kEdges = 51 * 4 + 2 * 4 + 50 * 8;
    const TopoDS_Shape first = host()->getShape();
    ASSERT_TRUE(isSolid(first, volumeFor(1), kFaces, kEdges));
    EXPECT_TRUE(checksOut(host()));
    const Fingerprint firstPrint = fingerprintOf(first);
    const std::vector<TopoName> firstNames = namesInOrder(namingOf(host()), first);
    EXPECT_LE(mostCurvesPerEdge(firstPrint), 3);

    setDepth(1.5);
    const TopoDS_Shape second = host()->getShape();
    ASSERT_TRUE(isSolid(second, volumeFor(1.5), kFaces, kEdges));
    EXPECT_TRUE(checksOut(host()));
    const Fingerprint secondPrint = fingerprintOf(second);
    EXPECT_LE(mostCurvesPerEdge(secondPrint), 3);
    const std::vector<TopoName> secondNames = namesInOrder(namingOf(host()), second);
    EXPECT_TRUE(fingerprintOf(first) == firstPrint);
    expectToolsUntouched();

    ASSERT_EQ(manager().undo(), 0);
    EXPECT_TRUE(host()->getShape().IsEqual(first));
    EXPECT_TRUE(fingerprintOf(host()->getShape()) == firstPrint);
    EXPECT_EQ(namesInOrder(namingOf(host()), host()->getShape()), firstNames);
    EXPECT_TRUE(fingerprintOf(second) == secondPrint);
    expectToolsUntouched();

    ASSERT_EQ(manager().redo(), 0);
    EXPECT_TRUE(host()->getShape().IsEqual(second));
    EXPECT_TRUE(fingerprintOf(host()->getShape()) == secondPrint);
    EXPECT_EQ(namesInOrder(namingOf(host()), host()->getShape()), secondNames);
    expectToolsUntouched();

    // Back to the first depth through another rebuild: the same solid, the
    // same names in the same order, and the earlier results as they were.
    setDepth(1);
    EXPECT_TRUE(checksOut(host()));
    EXPECT_TRUE(fingerprintOf(host()->getShape()) == firstPrint);
    EXPECT_EQ(namesInOrder(namingOf(host()), host()->getShape()), firstNames);
    EXPECT_TRUE(fingerprintOf(first) == firstPrint);
    EXPECT_TRUE(fingerprintOf(second) == secondPrint);
    expectToolsUntouched();
    ASSERT_EQ(manager().undo(), 0);
    ASSERT_EQ(manager().undo(), 0);
    EXPECT_TRUE(host()->getShape().IsEqual(first));
    EXPECT_TRUE(fingerprintOf(host()->getShape()) == firstPrint);
}

// 20 blocks 10 x 10 x 10 stepped by 5 along x, each overlapping the next by
// half, combined by one union whose target is the first: every fuse splits
// faces of both arguments, the case where a boolean would change its inputs.
using UnionStackTest = test::SolidTest;

TEST_F(UnionStackTest, OverlappingBlocksKeepTargetToolsAndEarlierResults)
{
    constexpr int kBlocks = 20;
    std::vector<ElementId> blocks;
    ElementId unionId;
    inLeaf([&](xjdb::Transaction& leaf) {
        std::vector<Solid*> tools;
        for (int k = 0; k < kBlocks; ++k) {
            const SketchPlane plane(xjge::Vector3(5.0 * k, 0, 0), xjge::Vector3::kZAxis, xjge::Vector3::kXAxis);
            Sketch* sketch = newSketch(leaf, plane);
            addRectangle(leaf, sketch, 0, 0, 10, 10);
            blocks.push_back(extrude(leaf, sketch, 10)->getId());
            if (k > 0)
                tools.push_back(opened<Solid>(leaf, blocks.back()));
        }
        Union* made = nullptr;
        ASSERT_EQ(Union::create(&db, opened<Solid>(leaf, blocks.front()), tools, made), 0);
        ASSERT_EQ(leaf.addElement(made), 0);
        unionId = made->getId();
    });
    const auto blockPrints = [&] {
        std::vector<Fingerprint> prints;
        for (const ElementId& id : blocks)
            prints.push_back(fingerprintOf(element<Extrusion>(id)->getShape()));
        return prints;
    };
    const auto united = [&] { return element<Solid>(unionId); };
    const double length = 5.0 * (kBlocks - 1) + 10;
    // One simplified block: 6 faces, 12 edges.
    const TopoDS_Shape first = united()->getShape();
    ASSERT_TRUE(isSolid(first, length * 100, 6, 12));
    EXPECT_TRUE(checksOut(united()));
    const Fingerprint firstPrint = fingerprintOf(first);
    const std::vector<TopoName> firstNames = namesInOrder(namingOf(united()), first);
    const std::vector<Fingerprint> blocksBefore = blockPrints();

    // The target 20 deep: the first block stands 10 above the rest, an L in
    // side view (8 faces, 18 edges).
    inLeaf([&](xjdb::Transaction& leaf) { EXPECT_EQ(opened<Extrusion>(leaf, blocks.front())->setDepth(20), 0); });
    const TopoDS_Shape second = united()->getShape();
    ASSERT_TRUE(isSolid(second, length * 100 + 10 * 10 * 10, 8, 18));
    EXPECT_TRUE(checksOut(united()));
    EXPECT_TRUE(fingerprintOf(first) == firstPrint) << "the earlier result is untouched";
    std::vector<Fingerprint> blocksNow = blockPrints();
    for (int k = 1; k < kBlocks; ++k)
        EXPECT_TRUE(blocksNow[k] == blocksBefore[k]) << "tool " << k;

    ASSERT_EQ(manager().undo(), 0);
    EXPECT_TRUE(united()->getShape().IsEqual(first));
    EXPECT_TRUE(fingerprintOf(united()->getShape()) == firstPrint);
    EXPECT_EQ(namesInOrder(namingOf(united()), united()->getShape()), firstNames);
    EXPECT_TRUE(blockPrints() == blocksBefore) << "target and tools as they were";
    ASSERT_EQ(manager().redo(), 0);
    EXPECT_TRUE(united()->getShape().IsEqual(second));
    EXPECT_TRUE(checksOut(united()));
}

}  // namespace
}  // namespace xj3d

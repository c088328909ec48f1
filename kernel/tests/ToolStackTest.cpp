// A host extrusion with 50 tool extrusions fused onto it, its depth edited,
// undone and redone. Each rebuild cleans the curves of merged-away faces off
// the host's edges; the tools' stored shapes and the earlier results undo
// brings back share edges with it and must come through untouched.

#include <BRep_TEdge.hxx>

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
// counts, and the curves each edge carries, in enumeration order.
struct Fingerprint {
    bool valid = false;
    double volume = 0.0;
    int faces = 0;
    int edges = 0;
    std::vector<int> curves;

    bool operator==(const Fingerprint& other) const
    {
        return valid == other.valid && std::fabs(volume - other.volume) < 1e-9 * std::max(1.0, volume) &&
               faces == other.faces && edges == other.edges && curves == other.curves;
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
    for (int i = 1; i <= edges.Extent(); ++i)
        print.curves.push_back(static_cast<const BRep_TEdge*>(edges(i).TShape().get())->Curves().Extent());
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

}  // namespace
}  // namespace xj3d

// Extrusions rebuilt in the chain update: real solids, the names the sketch
// entities give their faces and edges, names kept through edits, undo and a
// document round trip, cut and fused tools, and the rebuild's errors.

#include <xj3d/Limits.h>
#include <xj3d/ParamNames.h>
#include <xj3d/SketchImpl.h>

#include <xjdb/ParameterValue.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "SolidTestSupport.h"

namespace xj3d {
namespace {

using test::isSolid;
using test::kNaN;
using test::namesInOrder;
using test::namingOf;
using test::subShapeAt;
using test::TempDocument;
using xjdb::ElementId;

constexpr double kPi = 3.141592653589793;

// Holds ids instead of element pointers, and block() looks the element up again at each use. Tests
// can therefore go through transactions, undo and redo without keeping a pointer from before.
class ExtrusionTest : public test::SolidTest {
protected:
    // A 10 x 20 rectangle on the XY plane extruded by `depth`.
    void makeBlock(double depth = 5.0)
    {
        inLeaf([&](xjdb::Transaction& leaf) {
            Sketch* sketch = newSketch(leaf);
            sketchId = sketch->getId();
            lines = addRectangle(leaf, sketch, 0, 0, 10, 20);
            extrusionId = extrude(leaf, sketch, depth)->getId();
        });
    }

    const Extrusion* block() const { return element<Extrusion>(extrusionId); }
    // Counts from 1, so L(1) is lines[0]. The result is the raw id as it stands in a TopoName.
    uint32_t L(size_t i) const { return lines[i - 1].value(); }
    uint32_t F() const { return extrusionId.value(); }

    TopoName nameAt(TopAbs_ShapeEnum type, double x, double y, double z) const
    {
        // The points passed in are centres of faces and midpoints of edges. They need not lie on
        // the shape itself: in the test with a hole, (5, 10, 5) is the centre of the top face but
        // falls inside the hole.
        const TopoDS_Shape shape = subShapeAt(block()->getShape(), type, gp_Pnt(x, y, z));
        // EXPECT is used because ASSERT cannot return from a function that has a value. A miss is
        // recorded as a failure and the lookup below still runs.
        EXPECT_FALSE(shape.IsNull()) << "nothing at " << x << ", " << y << ", " << z;
        return namingOf(block()).getName(shape);
    }

    // Every face's and edge's name with its type: names are distinct per type.
    std::set<std::pair<int, TopoName>> nameSet(const Solid* solid) const
    {
        // A set drops duplicates, so its size shows whether the names are distinct. The type is
        // part of the key because a side face and its bottom edge share a name such as [L1].
        std::set<std::pair<int, TopoName>> names;
        for (TopAbs_ShapeEnum type : {TopAbs_FACE, TopAbs_EDGE}) {
            TopTools_IndexedMapOfShape map;
            TopExp::MapShapes(solid->getShape(), type, map);
            // Open CASCADE's indexed maps count from 1 up to and including Extent().
            for (int i = 1; i <= map.Extent(); ++i)
                names.emplace(type, namingOf(solid).getName(map(i)));
        }
        return names;
    }

    ElementId sketchId;
    ElementId extrusionId;
    std::vector<ElementId> lines;
};

TEST_F(ExtrusionTest, RectangleGivesANamedBlock)
{
    makeBlock();
    EXPECT_EQ(errorOf(extrusionId), 0u);
    const TopoDS_Shape shape = block()->getShape();
    // 10 x 20 x 5 gives the volume of 1000; a box has 6 faces and 12 edges.
    EXPECT_TRUE(isSolid(shape, 1000.0, 6, 12));
    EXPECT_EQ(shape.ShapeType(), TopAbs_SOLID);

    // Side faces after their lines, bottom [F], top [F, F].
    EXPECT_EQ(nameAt(TopAbs_FACE, 5, 0, 2.5), TopoName({L(1)}));
    EXPECT_EQ(nameAt(TopAbs_FACE, 10, 10, 2.5), TopoName({L(2)}));
    EXPECT_EQ(nameAt(TopAbs_FACE, 5, 20, 2.5), TopoName({L(3)}));
    EXPECT_EQ(nameAt(TopAbs_FACE, 0, 10, 2.5), TopoName({L(4)}));
    EXPECT_EQ(nameAt(TopAbs_FACE, 5, 10, 0), TopoName({F()}));
    EXPECT_EQ(nameAt(TopAbs_FACE, 5, 10, 5), TopoName({F(), F()}));
    // Bottom edges [L], top edges [L, F], side edges after the two lines.
    EXPECT_EQ(nameAt(TopAbs_EDGE, 5, 0, 0), TopoName({L(1)}));
    EXPECT_EQ(nameAt(TopAbs_EDGE, 0, 10, 0), TopoName({L(4)}));
    EXPECT_EQ(nameAt(TopAbs_EDGE, 5, 20, 5), TopoName({L(3), F()}));
    EXPECT_EQ(nameAt(TopAbs_EDGE, 10, 10, 5), TopoName({L(2), F()}));
    EXPECT_EQ(nameAt(TopAbs_EDGE, 10, 0, 2.5), TopoName({L(1), L(2)}));
    EXPECT_EQ(nameAt(TopAbs_EDGE, 10, 20, 2.5), TopoName({L(2), L(3)}));
    EXPECT_EQ(nameAt(TopAbs_EDGE, 0, 20, 2.5), TopoName({L(3), L(4)}));
    EXPECT_EQ(nameAt(TopAbs_EDGE, 0, 0, 2.5), TopoName({L(4), L(1)}));
    EXPECT_TRUE(test::checksOut(block()));

    // Children: the sketch first; the sketch belongs to the extrusion.
    EXPECT_EQ(block()->getChildren(), std::vector<ElementId>({sketchId}));
    EXPECT_EQ(element<Sketch>(sketchId)->getOwner(), extrusionId);
}

TEST_F(ExtrusionTest, DepthSignAndStartOffsetPlaceTheSolid)
{
    // The solid spans from offset to offset + depth, with zmin and zmax in ascending order. A
    // depth of -2 with an offset of -3 runs from -3 down to -5.
    struct Case {
        double depth, offset, zmin, zmax;
    };
    for (const Case& c : {Case{5, 0, 0, 5}, Case{-5, 0, -5, 0}, Case{5, 10, 10, 15}, Case{-2, -3, -5, -3}}) {
        makeBlock(c.depth);
        if (c.offset != 0) {
            inLeaf([&](xjdb::Transaction& leaf) {
                EXPECT_EQ(opened(leaf, block())->setStartOffset(c.offset), 0);
            });
        }
        const TopoDS_Shape shape = block()->getShape();
        // The volume takes the absolute depth, so a negative depth must still give a solid of
        // positive volume: 200 x 2 = 400 for the last case.
        EXPECT_TRUE(isSolid(shape, 200.0 * std::fabs(c.depth), 6, 12)) << c.depth << " " << c.offset;
        const test::Box3 box = test::boundsOf(shape);
        EXPECT_NEAR(box.zmin, c.zmin, 1e-7) << c.depth << " " << c.offset;
        EXPECT_NEAR(box.zmax, c.zmax, 1e-7) << c.depth << " " << c.offset;
        EXPECT_NEAR(box.xmax - box.xmin, 10, 1e-7);
        EXPECT_TRUE(test::checksOut(block()));
    }
}

TEST_F(ExtrusionTest, CreateChecksItsArguments)
{
    Sketch* sketch = nullptr;
    inLeaf([&](xjdb::Transaction& leaf) {
        sketch = newSketch(leaf);
        addRectangle(leaf, sketch, 0, 0, 1, 1);
    });
    // The transaction is started by hand, not through inLeaf, so that it can be aborted at the end
    // and leave none of the test's extrusions behind.
    xjdb::Transaction* leaf = manager().startTransaction();
    ASSERT_NE(leaf, nullptr);
    Sketch* open = opened(*leaf, sketch);
    // Starts as some non-null pointer, which is never followed, so that the null check below
    // proves that a failing create clears its result.
    Extrusion* result = reinterpret_cast<Extrusion*>(this);
    EXPECT_EQ(Extrusion::create(nullptr, open, 1.0, result), 22);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(Extrusion::create(&db, nullptr, 1.0, result), 20);
    // Refused arguments must not use up an id, so the counter is compared before and after the
    // whole row of bad depths.
    const uint32_t before = idCounter();
    for (double depth : {0.0, 0.0005, -0.0005, 2e6, kNaN, test::kInf}) {
        EXPECT_EQ(Extrusion::create(&db, open, depth, result), 30) << depth;
        EXPECT_EQ(result, nullptr);
    }
    EXPECT_EQ(idCounter(), before);  // nothing was made
    // The smallest depth is accepted with either sign and the largest in the negative direction,
    // so the limits themselves belong to the allowed range.
    for (double depth : {kMinValue, -kMinValue, -kMaxValue}) {
        ASSERT_EQ(Extrusion::create(&db, open, depth, result), 0) << depth;
        EXPECT_EQ(leaf->addElement(result), 0);
        EXPECT_EQ(result->getDepth(), depth);
        EXPECT_EQ(open->getOwner(), result->getId());
        // Owned now: a second feature is refused and the owner stays.
        const ElementId owner = result->getId();
        Extrusion* second = nullptr;
        EXPECT_EQ(Extrusion::create(&db, open, 1.0, second), 30);
        EXPECT_EQ(open->getOwner(), owner);
        // Frees the sketch for the next round. With the owner still set, the next create would be
        // refused with 30 like the second one above.
        EXPECT_EQ(static_cast<SketchImpl*>(open->getImpl())->setOwnerId(ElementId()), 0);
    }
    ASSERT_EQ(manager().abortTransaction(), 0);
}

TEST_F(ExtrusionTest, SettersAndParametersRefuseWhatTheyCannotBuild)
{
    makeBlock();
    inLeaf([&](xjdb::Transaction& leaf) {
        Extrusion* e = opened(leaf, block());
        // 0.0009 and 1e6 + 1 lie just outside the allowed range. NaN needs its own case because
        // its comparisons with a limit are false, so a check written the wrong way round would let
        // it through.
        for (double depth : {0.0, 0.0009, 1e6 + 1, kNaN, -test::kInf})
            EXPECT_EQ(e->setDepth(depth), 30) << depth;
        for (double offset : {-1e6 - 1, 1e6 + 1, kNaN})
            EXPECT_EQ(e->setStartOffset(offset), 30) << offset;
        // The offset limit itself is allowed. It is set back to 0 at once so that the rebuild
        // after this leaf sees only the new depth.
        EXPECT_EQ(e->setStartOffset(-1e6), 0);
        EXPECT_EQ(e->setStartOffset(0), 0);
        // None of the refused depths may have been stored on the way.
        EXPECT_EQ(e->getDepth(), 5.0);

        EXPECT_EQ(e->listParameterNames(), std::list<std::string>({"Depth", "StartOffset"}));
        // The codes tell two mistakes apart: 30 for a known parameter with a value of the wrong
        // type or range, 71 for a name the extrusion does not have.
        EXPECT_EQ(e->setParameterValue("Depth", *xjdb::ParameterValue::createBooleanUPtr(true)), 30);
        EXPECT_EQ(e->setParameterValue("Depth", *xjdb::ParameterValue::createDoubleUPtr(-0.0001)), 30);
        EXPECT_EQ(e->setParameterValue("Width", *xjdb::ParameterValue::createDoubleUPtr(1)), 71);
        EXPECT_EQ(e->setParameterValue("Depth", *xjdb::ParameterValue::createDoubleUPtr(7)), 0);
        EXPECT_EQ(e->getParameterValue("Depth")->asDouble(), 7.0);
        EXPECT_EQ(e->getParameterValue("Width"), nullptr);
    });
    // The depth of 7 set through the parameter reaches the solid: 200 x 7 = 1400.
    EXPECT_TRUE(isSolid(block()->getShape(), 1400.0, 6, 12));

    // An unchanged value records nothing and marks nothing.
    inLeaf([&](xjdb::Transaction& leaf) {
        Extrusion* e = opened(leaf, block());
        EXPECT_EQ(e->setParameterValue("Depth", *xjdb::ParameterValue::createDoubleUPtr(7)), 0);
        // Checked inside the leaf, while changes made in it would still be listed.
        EXPECT_TRUE(e->getImpl()->getDirtyDataPieces().empty());
    });
}

TEST_F(ExtrusionTest, DepthChangeRebuildsAndKeepsEveryName)
{
    makeBlock();
    const auto before = nameSet(block());
    // 6 faces and 12 edges give 18 entries only if no two faces and no two edges share a name.
    EXPECT_EQ(before.size(), 18u);
    inLeaf([&](xjdb::Transaction& leaf) { EXPECT_EQ(opened(leaf, block())->setDepth(8), 0); });
    EXPECT_TRUE(isSolid(block()->getShape(), 1600.0, 6, 12));
    // Names come from the sketch entities and the extrusion, not from positions, so a new depth
    // must leave the whole set as it was.
    EXPECT_EQ(nameSet(block()), before);
    EXPECT_EQ(nameAt(TopAbs_FACE, 5, 10, 8), TopoName({F(), F()}));
    EXPECT_EQ(nameAt(TopAbs_EDGE, 10, 0, 4), TopoName({L(1), L(2)}));
    EXPECT_TRUE(test::checksOut(block()));
}

TEST_F(ExtrusionTest, MovingOneLineKeepsTheNamesOfTheOtherEntities)
{
    makeBlock();
    const auto before = nameSet(block());
    // The top line moves up by 5; its neighbours follow with one end each.
    inLeaf([&](xjdb::Transaction& leaf) {
        EXPECT_EQ(SketchLine::cast(leaf.openElement(lines[2]))->setStartPoint(xjge::Vector2(10, 25)), 0);
        EXPECT_EQ(SketchLine::cast(leaf.openElement(lines[2]))->setEndPoint(xjge::Vector2(0, 25)), 0);
        EXPECT_EQ(SketchLine::cast(leaf.openElement(lines[1]))->setEndPoint(xjge::Vector2(10, 25)), 0);
        EXPECT_EQ(SketchLine::cast(leaf.openElement(lines[3]))->setStartPoint(xjge::Vector2(0, 25)), 0);
    });
    // 10 x 25 x 5 = 1250.
    EXPECT_TRUE(isSolid(block()->getShape(), 1250.0, 6, 12));
    EXPECT_EQ(nameSet(block()), before);
    EXPECT_EQ(nameAt(TopAbs_FACE, 5, 25, 2.5), TopoName({L(3)}));
    EXPECT_EQ(nameAt(TopAbs_FACE, 5, 0, 2.5), TopoName({L(1)}));
    EXPECT_EQ(nameAt(TopAbs_EDGE, 10, 25, 2.5), TopoName({L(2), L(3)}));

    // A replaced entity takes its name with it; the others keep theirs.
    ElementId replacement;
    inLeaf([&](xjdb::Transaction& leaf) {
        // The old line goes and the new one comes within the same leaf, so the loop is closed
        // again when the block is rebuilt. The new line has the same two ends but another id, and
        // the name follows the id.
        EXPECT_EQ(leaf.openElement(lines[2])->erase(true), 0);
        auto* sketch = Sketch::cast(leaf.openElement(sketchId));
        replacement = addLine(leaf, sketch, 10, 25, 0, 25)->getId();
    });
    EXPECT_TRUE(isSolid(block()->getShape(), 1250.0, 6, 12));
    EXPECT_EQ(nameAt(TopAbs_FACE, 5, 25, 2.5), TopoName({replacement.value()}));
    EXPECT_EQ(nameAt(TopAbs_FACE, 10, 12.5, 2.5), TopoName({L(2)}));
    // The bottom is named after the extrusion alone, so replacing a side does not touch it.
    EXPECT_EQ(nameAt(TopAbs_FACE, 5, 12.5, 0), TopoName({F()}));
    EXPECT_TRUE(test::checksOut(block()));
}

TEST_F(ExtrusionTest, UndoRestoresTheShapeAndTheNamesExactly)
{
    makeBlock();
    const TopoDS_Shape shape = block()->getShape();
    // The table is kept as well as its names, so that the test can later tell the same table from
    // one with equal content.
    const auto table = static_cast<const SolidImpl*>(block()->getImpl())->getTopoNaming();
    const std::vector<TopoName> names = namesInOrder(*table, shape);

    inLeaf([&](xjdb::Transaction& leaf) { EXPECT_EQ(opened(leaf, block())->setDepth(-3), 0); });
    const TopoDS_Shape changed = block()->getShape();
    // IsSame compares the underlying shape and its location, not the geometry. The change of depth
    // has to produce a new shape for the checks after undo to mean anything.
    EXPECT_FALSE(changed.IsSame(shape));

    ASSERT_EQ(manager().undo(), 0);
    EXPECT_EQ(block()->getDepth(), 5.0);
    // IsEqual asks for the same underlying shape, location and orientation. A block built anew
    // with depth 5 would have the same measures and still fail here, so undo has to bring back the
    // stored shape.
    EXPECT_TRUE(block()->getShape().IsEqual(shape));
    EXPECT_EQ(static_cast<const SolidImpl*>(block()->getImpl())->getTopoNaming(), table);
    EXPECT_EQ(namesInOrder(namingOf(block()), block()->getShape()), names);

    ASSERT_EQ(manager().redo(), 0);
    // Redo likewise brings back the shape seen before the undo; its volume is 200 x 3 = 600.
    EXPECT_TRUE(block()->getShape().IsEqual(changed));
    EXPECT_TRUE(isSolid(block()->getShape(), 600.0, 6, 12));
}

TEST_F(ExtrusionTest, ErasingTheSketchErasesTheExtrusion)
{
    makeBlock();
    inLeaf([&](xjdb::Transaction& leaf) { EXPECT_EQ(leaf.openElement(sketchId)->erase(true), 0); });
    EXPECT_TRUE(block()->isErased());
    // The erased extrusion no longer refers to its sketch, so undo has to restore the reference as
    // well as the erased flag.
    EXPECT_TRUE(block()->getSketch().isNull());
    ASSERT_EQ(manager().undo(), 0);
    EXPECT_FALSE(block()->isErased());
    EXPECT_EQ(block()->getSketch(), sketchId);
    EXPECT_TRUE(isSolid(block()->getShape(), 1000.0, 6, 12));
}

TEST_F(ExtrusionTest, SeveralProfileFacesGiveSeparatelyNamedBodies)
{
    ElementId second;
    std::vector<ElementId> small;
    inLeaf([&](xjdb::Transaction& leaf) {
        Sketch* sketch = newSketch(leaf);
        sketchId = sketch->getId();
        lines = addRectangle(leaf, sketch, 0, 0, 10, 10);
        small = addRectangle(leaf, sketch, 20, 0, 25, 5);
        extrusionId = extrude(leaf, sketch, 2)->getId();
    });
    const TopoDS_Shape shape = block()->getShape();
    EXPECT_EQ(shape.ShapeType(), TopAbs_COMPOUND);
    // 10 x 10 x 2 plus 5 x 5 x 2 gives 250, with the faces and edges of two boxes.
    EXPECT_TRUE(isSolid(shape, 250.0, 12, 24));
    // Each body's caps carry the smallest entity id of its outer loop.
    EXPECT_EQ(nameAt(TopAbs_FACE, 5, 5, 0), TopoName({F(), L(1)}));
    EXPECT_EQ(nameAt(TopAbs_FACE, 5, 5, 2), TopoName({F(), F(), L(1)}));
    // The first line drawn has the smallest id of its rectangle, hence small[0]. Plain [F] would
    // be ambiguous here because both bottoms belong to the same extrusion.
    EXPECT_EQ(nameAt(TopAbs_FACE, 22.5, 2.5, 0), TopoName({F(), small[0].value()}));
    EXPECT_EQ(nameAt(TopAbs_FACE, 22.5, 2.5, 2), TopoName({F(), F(), small[0].value()}));
    EXPECT_TRUE(test::checksOut(block()));

    // The small body grows past the other one, so the profile lists it
    // first: the cap names stay with their bodies.
    inLeaf([&](xjdb::Transaction& leaf) {
        // The base of the small body grows from 25 to 400 while the other stays at 100. The lines
        // keep their ids, so the names must not depend on the order of the profile's faces. The
        // volume becomes 200 + 800 = 1000.
        reshapeRectangle(leaf, small, 20, 0, 40, 20);
    });
    EXPECT_TRUE(isSolid(block()->getShape(), 1000.0, 12, 24));
    EXPECT_EQ(nameAt(TopAbs_FACE, 5, 5, 0), TopoName({F(), L(1)}));
    EXPECT_EQ(nameAt(TopAbs_FACE, 30, 10, 2), TopoName({F(), F(), small[0].value()}));
    EXPECT_TRUE(test::checksOut(block()));
}

TEST_F(ExtrusionTest, HoleInTheProfileGivesAThroughHole)
{
    ElementId circle;
    inLeaf([&](xjdb::Transaction& leaf) {
        Sketch* sketch = newSketch(leaf);
        lines = addRectangle(leaf, sketch, 0, 0, 10, 20);
        circle = addCircle(leaf, sketch, 5, 10, 2)->getId();
        extrusionId = extrude(leaf, sketch, 5)->getId();
    });
    // The cylinder wall adds one face to the box's 6. It also adds three edges to the 12: a circle
    // at each end and the seam of the wall.
    EXPECT_TRUE(isSolid(block()->getShape(), 1000.0 - kPi * 4 * 5, 7, 15));
    EXPECT_EQ(nameAt(TopAbs_FACE, 5, 10, 5).size(), 2u);  // a single body: plain cap names
    // Looks the other way, from a name to its face. The wall is named after the circle just as a
    // flat side is named after its line.
    const TopoDS_Shape wall = namingOf(block()).getShape(TopAbs_FACE, {circle.value()});
    EXPECT_FALSE(wall.IsNull());
    EXPECT_TRUE(test::checksOut(block()));
}

TEST_F(ExtrusionTest, UnusableSketchesGiveTheProfileErrors)
{
    // One drawing to put into an otherwise empty sketch, and the error code the rebuild has to
    // report for it.
    struct Case {
        const char* what;
        std::function<void(xjdb::Transaction&, Sketch*)> draw;
        unsigned int code;
    };
    const std::vector<Case> cases = {
        {"an open line", [this](xjdb::Transaction& leaf, Sketch* s) { addLine(leaf, s, 0, 0, 1, 0); }, 1204},
        {"only points",
         [this](xjdb::Transaction& leaf, Sketch* s) {
             SketchPoint* point = nullptr;
             added(leaf, SketchPoint::create(&db, xjge::Vector2(1, 1), point), point);
             EXPECT_EQ(s->addEntity(point), 0);
         },
         1202},
        {"nothing", [](xjdb::Transaction&, Sketch*) {}, 1202},
    };
    for (const Case& c : cases) {
        inLeaf([&](xjdb::Transaction& leaf) {
            Sketch* sketch = newSketch(leaf);
            c.draw(leaf, sketch);
            // Creating the extrusion succeeds even for a sketch without a usable profile; the
            // failure appears as an element error once the leaf is done.
            extrusionId = extrude(leaf, sketch, 5)->getId();
        });
        EXPECT_EQ(errorOf(extrusionId), c.code) << c.what;
        // A failed rebuild leaves neither a shape nor names, so no name can point at a face that
        // is not there.
        EXPECT_TRUE(block()->getShape().IsNull()) << c.what;
        EXPECT_TRUE(namingOf(block()).empty()) << c.what;
    }
}

TEST_F(ExtrusionTest, ValuesNoSetterTakesNeverReachOpenCascade)
{
    makeBlock();
    // As a copy buffer or a damaged document may bring them.
    for (double depth : {kNaN, 0.0, 2e6}) {
        inLeaf([&](xjdb::Transaction& leaf) {
            Extrusion* e = opened(leaf, block());
            // Writes the field directly and so passes by the range check of setDepth.
            e->getImpl()->setFieldValue("_depth", std::any(depth));
            // The offset goes up by 1 from its current value in each round, since setting an equal
            // value would mark nothing as changed.
            EXPECT_EQ(e->setStartOffset(e->getStartOffset() + 1), 0);  // forces a rebuild
        });
        // The rebuild checks the stored values itself and reports 1001 instead of passing them on.
        EXPECT_EQ(errorOf(extrusionId), 1001u) << depth;
        EXPECT_TRUE(block()->getShape().IsNull()) << depth;
    }
}

TEST_F(ExtrusionTest, FieldProtocolRefusesOtherTypes)
{
    makeBlock();
    xjdb::ElementImpl* impl = block()->getImpl();
    std::any value;
    impl->getFieldValue("_depth", value);
    EXPECT_EQ(std::any_cast<double>(value), 5.0);
    impl->getFieldValue("_newFaces", value);
    EXPECT_NO_THROW(std::any_cast<std::vector<uint32_t>>(value));
    // any_cast wants the exact type: the int 5 is not converted to a double. Whoever fills fields
    // through this protocol has to match the stored type.
    EXPECT_THROW(impl->setFieldValue("_depth", std::any(5)), std::bad_any_cast);
    EXPECT_THROW(impl->setFieldValue("_solidFlags", std::any(1.0)), std::bad_any_cast);
    EXPECT_THROW(impl->setFieldValue("_pTopoNaming", std::any(5)), std::bad_any_cast);
    // The refused writes have left the depth and the cut flag as they were.
    EXPECT_EQ(block()->getDepth(), 5.0);
    EXPECT_FALSE(block()->isCut());
}

// Adds a host with a cut to the block of the base fixture. The cut is an extrusion with its own
// sketch, owned by the host and listed among its modifications.
class ToolSolidTest : public ExtrusionTest {
protected:
    // The block, and a cut through it over (2, 2)-(4, 4).
    void makeCutBlock()
    {
        makeBlock();
        inLeaf([&](xjdb::Transaction& leaf) {
            Sketch* sketch = newSketch(leaf);
            cutLines = addRectangle(leaf, sketch, 2, 2, 4, 4);
            Extrusion* cut = nullptr;
            // createCut also enters the cut in the host's list, so the host has to be opened in
            // the same leaf. ASSERT leaves only the lambda, so the code after inLeaf still runs
            // after a failure.
            ASSERT_EQ(Extrusion::createCut(&db, sketch, 5, opened(leaf, block()), cut), 0);
            EXPECT_EQ(leaf.addElement(cut), 0);
            cutId = cut->getId();
        });
    }
    const Extrusion* cutTool() const { return element<Extrusion>(cutId); }

    ElementId cutId;
    std::vector<ElementId> cutLines;
};

TEST_F(ToolSolidTest, CutRemovesItsVolumeAndNamesItsWalls)
{
    makeCutBlock();
    EXPECT_TRUE(cutTool()->isCut());
    EXPECT_EQ(cutTool()->getOwner(), extrusionId);
    EXPECT_EQ(block()->getModifications(), std::vector<ElementId>({cutId}));
    EXPECT_EQ(errorOf(extrusionId), 0u);
    // The hole takes 2 x 2 x 5 = 20 from the volume and adds 4 walls and 12 edges: 4 along each
    // rim and 4 upright.
    EXPECT_TRUE(isSolid(block()->getShape(), 980.0, 10, 24));
    // The cut keeps its own solid, the box it removes, apart from the host's result.
    EXPECT_TRUE(isSolid(cutTool()->getShape(), 20.0, 6, 12));
    EXPECT_TRUE(test::checksOut(block()));
    // The hole's walls keep the cut sketch's names and are the cut's new faces.
    const TopoDS_Shape wall = namingOf(block()).getShape(TopAbs_FACE, {cutLines[0].value()});
    ASSERT_FALSE(wall.IsNull());
    // The indices count from 0 in the order in which MapShapes lists the host's faces, while the
    // map counts from 1, hence the + 1 below. They refer to the host's shape, not to the cut's
    // own.
    const std::vector<uint32_t> indices = static_cast<const SolidImpl*>(cutTool()->getImpl())->getNewFaceIndices();
    EXPECT_EQ(indices.size(), 4u);
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(block()->getShape(), TopAbs_FACE, faces);
    EXPECT_EQ(std::count_if(indices.begin(), indices.end(),
                            [&](uint32_t i) { return faces(static_cast<int>(i) + 1).IsSame(wall); }),
              1);

    // A deeper block: the cut is applied again, names and all.
    inLeaf([&](xjdb::Transaction& leaf) { EXPECT_EQ(opened(leaf, block())->setDepth(10), 0); });
    // The cut still reaches from 0 to 5, so 2000 - 20 = 1980 remains. The hole now ends in a face
    // of its own, the eleventh; its 4 inner edges take the place of the second rim, so there are
    // still 24 edges.
    EXPECT_TRUE(isSolid(block()->getShape(), 1980.0, 11, 24));  // a blind hole now
    EXPECT_TRUE(test::checksOut(block()));
}

TEST_F(ToolSolidTest, ErasingTheHostErasesItsTools)
{
    makeCutBlock();
    // The cut goes with its host, and a single undo has to bring both back together.
    inLeaf([&](xjdb::Transaction& leaf) { EXPECT_EQ(leaf.openElement(extrusionId)->erase(true), 0); });
    EXPECT_TRUE(cutTool()->isErased());
    ASSERT_EQ(manager().undo(), 0);
    EXPECT_FALSE(cutTool()->isErased());
    EXPECT_TRUE(isSolid(block()->getShape(), 980.0, 10, 24));

    // Erasing the tool takes it out of the chain and rebuilds the host.
    inLeaf([&](xjdb::Transaction& leaf) { EXPECT_EQ(leaf.openElement(cutId)->erase(true), 0); });
    // The host's list must not keep the id of an erased tool; the full box of 1000 shows that the
    // hole is gone as well.
    EXPECT_TRUE(block()->getModifications().empty());
    EXPECT_TRUE(isSolid(block()->getShape(), 1000.0, 6, 12));
}

TEST_F(ToolSolidTest, FusedToolJoinsTheHost)
{
    makeBlock();
    ElementId topId;
    inLeaf([&](xjdb::Transaction& leaf) {
        // The sketch lies at z = 5, on top of the block, so the tool meets the host in a face of
        // the same size. If coplanar sides were not merged, the result would have 10 faces: 4
        // sides for each box and the two ends.
        Sketch* sketch = newSketch(leaf, SketchPlane(xjge::Vector3(0, 0, 5), xjge::Vector3::kZAxis,
                                                     xjge::Vector3::kXAxis));
        addRectangle(leaf, sketch, 0, 0, 10, 20);
        Extrusion* top = extrude(leaf, sketch, 5);
        topId = top->getId();
        // A plain extrusion becomes a fused tool by this call; until then it is a solid of its
        // own.
        EXPECT_EQ(opened(leaf, block())->addModification(top), 0);
    });
    // Simplified: one box again.
    EXPECT_TRUE(isSolid(block()->getShape(), 2000.0, 6, 12));
    EXPECT_TRUE(test::checksOut(block()));
    // The bottom keeps the host's name, the top the tool's.
    EXPECT_EQ(nameAt(TopAbs_FACE, 5, 10, 0), TopoName({F()}));
    // The id is that of the tool, given twice, the same pattern as the top of an extrusion that
    // stands alone.
    EXPECT_EQ(nameAt(TopAbs_FACE, 5, 10, 10), TopoName({topId.value(), topId.value()}));
}

// A fused tool with a pocket of its own, 1 deep, around the host's pocket
// of the same depth: the host's floor lies on the tool's floor. The host's
// floor keeps its name, as the host's face it is, whether Open CASCADE keeps
// it as it was or makes it again from the two floors.
TEST_F(ToolSolidTest, AFloorTheToolAlsoHasKeepsTheHostsName)
{
    makeBlock();
    // The planes differ in height alone: 4 for the two pockets, 3 for the base of the tool.
    const auto plane = [](double z) {
        return SketchPlane(xjge::Vector3(0, 0, z), xjge::Vector3::kZAxis, xjge::Vector3::kXAxis);
    };
    inLeaf([&](xjdb::Transaction& leaf) {
        Sketch* sketch = newSketch(leaf, plane(4));
        addRectangle(leaf, sketch, 4, 4, 6, 6);
        Extrusion* pocket = nullptr;
        ASSERT_EQ(Extrusion::createCut(&db, sketch, 1, opened(leaf, block()), pocket), 0);
        EXPECT_EQ(leaf.addElement(pocket), 0);
    });
    // The name is kept for the last check. It must not be empty, or that check could pass by
    // comparing two missing names.
    const TopoName floor = nameAt(TopAbs_FACE, 5, 5, 4);
    ASSERT_FALSE(floor.empty());
    inLeaf([&](xjdb::Transaction& leaf) {
        Sketch* sketch = newSketch(leaf, plane(3));
        addRectangle(leaf, sketch, 2, 2, 8, 8);
        Extrusion* tool = extrude(leaf, sketch, 2);
        // The tool spans z = 3 to 5 and its pocket z = 4 to 5. That puts the pocket's floor in the
        // same plane as the host's, with the 4 x 4 floor surrounding the 2 x 2 one.
        Sketch* inner = newSketch(leaf, plane(4));
        addRectangle(leaf, inner, 3, 3, 7, 7);
        Extrusion* toolPocket = nullptr;
        ASSERT_EQ(Extrusion::createCut(&db, inner, 1, tool, toolPocket), 0);
        EXPECT_EQ(leaf.addElement(toolPocket), 0);
        // The tool gets its pocket before it joins the host, so it is fused as a hollow body. A
        // full one would fill the host's pocket.
        EXPECT_EQ(opened(leaf, block())->addModification(tool), 0);
    });
    // The tool lies within the host but for its pocket, which holds the
    // host's: the block keeps its pocket and its volume.
    EXPECT_TRUE(isSolid(block()->getShape(), 996.0, 11, 24));
    EXPECT_TRUE(test::checksOut(block()));
    EXPECT_EQ(nameAt(TopAbs_FACE, 5, 5, 4), floor);
}

TEST_F(ToolSolidTest, AToolThatCouldNotBeBuiltKeepsItsOwnError)
{
    makeCutBlock();
    // The cut's sketch loses a line: the cut has no solid and says why; the
    // host goes on without it and reports nothing.
    inLeaf([&](xjdb::Transaction& leaf) { EXPECT_EQ(leaf.openElement(cutLines[1])->erase(true), 0); });
    // 1204 is the same code that a single open line gives: three sides of a rectangle are no
    // closed loop.
    EXPECT_EQ(errorOf(cutId), 1204u);
    EXPECT_EQ(errorOf(extrusionId), 0u);
    EXPECT_TRUE(cutTool()->getShape().IsNull());
    // With the tool skipped, the host is the full box again and not the last result with the hole.
    EXPECT_TRUE(isSolid(block()->getShape(), 1000.0, 6, 12));
    EXPECT_TRUE(test::checksOut(block()));
}

TEST_F(ToolSolidTest, AddModificationRefusesWhatWouldBreakTheChain)
{
    makeCutBlock();
    inLeaf([&](xjdb::Transaction& leaf) {
        Extrusion* host = opened(leaf, block());
        Extrusion* tool = opened(leaf, cutTool());
        // A null tool gives 20, while a tool that exists but may not join gives 30. The host
        // itself is refused because it would otherwise be its own modification.
        EXPECT_EQ(host->addModification(static_cast<Solid*>(nullptr)), 20);
        EXPECT_EQ(host->addModification(host), 30);
        EXPECT_EQ(host->addModification(tool), 30);  // already owned, by this very host
        // The refused calls have added nothing; the one entry is the cut made before.
        EXPECT_EQ(host->getModifications().size(), 1u);
    });
}

TEST_F(ToolSolidTest, CreateCutOnATargetThatCannotTakeItLeavesNothing)
{
    makeBlock();
    inLeaf([&](xjdb::Transaction& leaf) {
        Sketch* sketch = newSketch(leaf);
        addRectangle(leaf, sketch, 2, 2, 4, 4);
        // If a cut were made and then left behind, it would show up under the id that follows the
        // counter.
        const uint32_t next = idCounter() + 1;
        Extrusion* cut = nullptr;
        // The target is not open for write in this leaf.
        Solid* target = const_cast<Extrusion*>(block());
        EXPECT_EQ(Extrusion::createCut(&db, sketch, 5, target, cut), 223);
        EXPECT_EQ(cut, nullptr);
        // The sketch must be free again after the failure. The second createCut uses the same
        // sketch and would be refused if an owner were left on it.
        EXPECT_TRUE(sketch->getOwner().isNull());
        EXPECT_EQ(db.getElement(ElementId(next)), nullptr);
        EXPECT_TRUE(block()->getModifications().empty());

        // Without a target the cut is made and belongs to nobody.
        ASSERT_EQ(Extrusion::createCut(&db, sketch, 5, nullptr, cut), 0);
        EXPECT_EQ(leaf.addElement(cut), 0);
        EXPECT_TRUE(cut->isCut());
        EXPECT_TRUE(cut->getOwner().isNull());
    });
}

TEST_F(ToolSolidTest, SaveAndReopenGiveIdenticalNames)
{
    makeCutBlock();
    ElementId topId;
    inLeaf([&](xjdb::Transaction& leaf) {
        Sketch* sketch = newSketch(leaf, SketchPlane(xjge::Vector3(0, 0, 5), xjge::Vector3::kZAxis,
                                                     xjge::Vector3::kXAxis));
        addRectangle(leaf, sketch, 0, 0, 5, 5);
        Extrusion* top = extrude(leaf, sketch, 2);
        // The tool starts 1 below its sketch and so spans z = 4 to 6, covering the square of the
        // cut. The order of the two modifications therefore matters: cut first gives a volume of
        // 1009, fused first would give 1005.
        EXPECT_EQ(top->setStartOffset(-1), 0);
        topId = top->getId();
        EXPECT_EQ(opened(leaf, block())->addModification(top), 0);
    });
    // A list in the order of the shape's parts is stricter than a set: after loading, each part
    // has to carry the same name at the same place.
    const std::vector<TopoName> names = namesInOrder(namingOf(block()), block()->getShape());
    const double volume = test::volumeOf(block()->getShape());

    TempDocument file("names");
    ASSERT_EQ(db.xjOut(file.wide()), 0);
    xjdb::Database reopened;
    ASSERT_EQ(reopened.xjIn(file.wide()), 0);
    // Ids survive the round trip, so the ids from the first database find the elements in the
    // second.
    const auto* copy = Extrusion::cast(reopened.getElement(extrusionId));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getModifications(), std::vector<ElementId>({cutId, topId}));
    EXPECT_TRUE(Extrusion::cast(reopened.getElement(cutId))->isCut());
    EXPECT_EQ(Extrusion::cast(reopened.getElement(topId))->getStartOffset(), -1.0);
    EXPECT_NEAR(test::volumeOf(copy->getShape()), volume, 1e-9);
    EXPECT_EQ(namesInOrder(namingOf(copy), copy->getShape()), names);
    EXPECT_TRUE(test::checksOut(copy));

    // Saved again, the document is the same text.
    TempDocument again("names_again");
    ASSERT_EQ(reopened.xjOut(again.wide()), 0);
    // Equal text shows that loading has neither lost nor changed anything that is written out,
    // beyond the values checked one by one above.
    EXPECT_EQ(again.read(), file.read());
}

TEST_F(ToolSolidTest, DocumentValuesNoSetterTakesLoadAndReportInvalidData)
{
    makeBlock();
    TempDocument file("bad_depth");
    ASSERT_EQ(db.xjOut(file.wide()), 0);
    const std::string text = file.read();
    // The extrusion's record ends with its sketch id, depth and start offset.
    const std::regex record("(xj3d::Extrusion [^#]* )5 0 #");
    ASSERT_TRUE(std::regex_search(text, record));
    // $01 is the two-digit form of the group reference, so the digits after it are plain text.
    // "$010 0 #" gives depth 0 and offset 0, "$012000000 0 #" gives depth 2000000, and "$015
    // -3000000 #" keeps depth 5 with an offset of -3000000.
    for (const char* replacement : {"$010 0 #", "$012000000 0 #", "$015 -3000000 #"}) {
        file.write(std::regex_replace(text, record, replacement));
        xjdb::Database loaded;
        // A bad value does not stop the document from loading; the damage stays with the one
        // element, which has no shape and an error entry.
        ASSERT_EQ(loaded.xjIn(file.wide()), 0) << replacement;
        const auto* e = Extrusion::cast(loaded.getElement(extrusionId));
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(e->getShape().IsNull()) << replacement;
        const auto errors = xjdb::DatabaseImpl::of(&loaded)->getTransactionManager()->getElementErrors();
        // Ends the test if there is no entry, because at() below would throw.
        ASSERT_EQ(errors.count(extrusionId), 1u) << replacement;
        EXPECT_EQ(errors.at(extrusionId), 1001u) << replacement;
    }
}

}  // namespace
}  // namespace xj3d

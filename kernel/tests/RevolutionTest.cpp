// Revolutions rebuilt in the chain update: solids turned about a centre line
// of their sketch, the angles, the axis's life, cut tools, names kept through
// edits, undo and a document round trip, and the rebuild's errors.

#include <xj3d/ParamNames.h>
#include <xj3d/PatternImpl.h>
#include <xj3d/Revolution.h>
#include <xj3d/RevolutionImpl.h>
#include <xj3d/SketchCenterLine.h>

#include <xjdb/ParameterValue.h>

#include <regex>

#include "SolidTestSupport.h"

namespace xj3d {
namespace {

using test::isSolid;
using test::kNaN;
using test::kPi;
using test::namesInOrder;
using test::namingOf;
using test::TempDocument;
using xjdb::ElementId;

// The outer cylinder of radius 4 less the inner one of radius 2, over a height of 1: pi * (16 - 4)
// * 1. A partial turn takes its share of it, so a quarter turn is kRingVolume / 4.
constexpr double kRingVolume = 12 * kPi;  // the rectangle x 2..4, y 0..1 turned about the y axis

// Keeps ids rather than pointers: ring() looks the revolution up again on each call, so a test can
// go on using it after further leaves, an erase or an undo.
class RevolutionTest : public test::SolidTest {
protected:
    SketchCenterLine* addCenterLine(xjdb::Transaction& leaf, Sketch* sketch, double x0, double y0, double x1,
                                    double y1)
    {
        SketchCenterLine* line = nullptr;
        added(leaf, SketchCenterLine::create(&db, xjge::Vector2(x0, y0), xjge::Vector2(x1, y1), line), line);
        // An EXPECT_ because the function returns a value; gtest's ASSERT_ macros work only in
        // functions that return void.
        EXPECT_EQ(sketch->addEntity(line), 0);
        return line;
    }

    // The rectangle x 2..4, y 0..1 on the XY plane and the centre line
    // (0, 0)-(0, 1), turned from `start` to `end`.
    void makeRing(double start, double end, bool secondRectangle = false)
    {
        inLeaf([&](xjdb::Transaction& leaf) {
            Sketch* sketch = newSketch(leaf);
            sketchId = sketch->getId();
            // Kept for the names: a side face is named after its line, and with several faces a
            // cap takes the id of its loop's first line.
            lines = addRectangle(leaf, sketch, 2, 0, 4, 1);
            // A gap from y 1 to 2 keeps the two faces apart, and x 2..4 with a height of 1 gives
            // this one the same volume when turned.
            if (secondRectangle)
                secondLines = addRectangle(leaf, sketch, 2, 2, 4, 3);
            SketchCenterLine* axis = addCenterLine(leaf, sketch, 0, 0, 0, 1);
            axisId = axis->getId();
            Revolution* revolution = nullptr;
            // The angles are passed on in radians, as the class stores them; only the named
            // parameters are in degrees.
            revolutionId =
                added(leaf, Revolution::create(&db, sketch, axis, start, end, revolution), revolution)->getId();
        });
    }

    const Revolution* ring() const { return element<Revolution>(revolutionId); }
    // The number that cap names begin with: {F} and {F, F} for a single face, with the loop's line
    // id added when there are several.
    uint32_t F() const { return revolutionId.value(); }

    void setAngles(double start, double end)
    {
        // Both angles change in one leaf, so a single undo takes the whole edit back.
        inLeaf([&](xjdb::Transaction& leaf) {
            EXPECT_EQ(opened(leaf, ring())->setStartAngle(start), 0);
            EXPECT_EQ(opened(leaf, ring())->setEndAngle(end), 0);
        });
    }

    // The names are sorted so that two solids can be compared whatever the order of their faces.
    // Duplicates stay in the list, so a name given to two faces shows up.
    std::vector<TopoName> faceNames(const Solid* solid) const
    {
        std::vector<TopoName> names;
        TopTools_IndexedMapOfShape faces;
        TopExp::MapShapes(solid->getShape(), TopAbs_FACE, faces);
        // Open CASCADE's indexed maps count from 1, and hold a face once even if the shape reaches
        // it twice.
        for (int i = 1; i <= faces.Extent(); ++i)
            names.push_back(namingOf(solid).getName(faces(i)));
        std::sort(names.begin(), names.end());
        return names;
    }

    ElementId sketchId;
    ElementId axisId;
    ElementId revolutionId;
    std::vector<ElementId> lines;
    std::vector<ElementId> secondLines;
};

TEST_F(RevolutionTest, FullTurnGivesAClosedRingWithoutCaps)
{
    makeRing(0, 2 * kPi);
    EXPECT_EQ(errorOf(revolutionId), 0u);
    EXPECT_TRUE(isSolid(ring()->getShape(), kRingVolume, 4, 6));
    EXPECT_TRUE(test::checksOut(ring()));
    // After a whole turn the start and end faces coincide, so neither cap name may appear.
    for (const TopoName& name : faceNames(ring())) {
        EXPECT_NE(name, TopoName({F()}));
        EXPECT_NE(name, TopoName({F(), F()}));
    }
    // The side faces carry the lines' names.
    std::vector<TopoName> expected;
    for (const ElementId& line : lines)
        expected.push_back(TopoName({line.value()}));
    std::sort(expected.begin(), expected.end());
    // Comparing the full lists also fixes the count: four lines give four faces, each name used
    // once.
    EXPECT_EQ(faceNames(ring()), expected);
    // The revolution owns its sketch but not the axis, which it only refers to by id. That is why
    // erasing the axis leaves the revolution alive while erasing the sketch does not.
    EXPECT_EQ(ring()->getChildren(), std::vector<ElementId>({sketchId}));
    EXPECT_EQ(element<Sketch>(sketchId)->getOwner(), revolutionId);
    EXPECT_EQ(ring()->getAxis(), axisId);
}

TEST_F(RevolutionTest, AnglesChooseWhereAndHowFarTheFaceTurns)
{
    // The axis runs along +y, so a positive angle carries +x towards -z. From pi / 2 to pi the
    // face sweeps from -z to -x, giving x -4..0 and z -4..0; from 0 to -pi / 2 it sweeps from +x
    // to +z, giving 0..4 in both. The row 2..-5 spans 7 radians backwards, more than 2 pi, and so
    // is a whole turn too.
    const struct {
        double start, end, volume;
        test::Box3 bounds;  // only checked for partial turns
    } cases[] = {
        {kPi / 2, kPi, kRingVolume / 4, {-4, 0, -4, 0, 1, 0}},
        {0, -kPi / 2, kRingVolume / 4, {0, 0, 0, 4, 1, 4}},
        {1, 9, kRingVolume, {}},       // more than a turn: the whole turn, not turned by 1
        {0, 3 * kPi, kRingVolume, {}},
        {2, 2 - 7, kRingVolume, {}},
    };
    // One ring is edited through all the cases, so each rebuild starts from the result of the one
    // before.
    makeRing(0, 2 * kPi);
    for (const auto& c : cases) {
        setAngles(c.start, c.end);
        SCOPED_TRACE(testing::Message() << c.start << ".." << c.end);
        EXPECT_EQ(errorOf(revolutionId), 0u);
        const TopoDS_Shape shape = ring()->getShape();
        // Ends the test here, since the measurements below need a shape.
        ASSERT_FALSE(shape.IsNull());
        EXPECT_NEAR(test::volumeOf(shape), c.volume, 1e-4);
        EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
        EXPECT_TRUE(test::checksOut(ring()));
        // True for the quarter turns only; the whole turns have no bounds filled in.
        if (c.volume < kRingVolume) {
            const test::Box3 b = test::boundsOf(shape);
            EXPECT_NEAR(b.xmin, c.bounds.xmin, 1e-6);
            EXPECT_NEAR(b.xmax, c.bounds.xmax, 1e-6);
            EXPECT_NEAR(b.zmin, c.bounds.zmin, 1e-6);
            EXPECT_NEAR(b.zmax, c.bounds.zmax, 1e-6);
        }
    }
}

TEST_F(RevolutionTest, ParametersAreDegrees)
{
    makeRing(0, 2 * kPi);
    inLeaf([&](xjdb::Transaction& leaf) {
        auto* impl = opened(leaf, ring())->getImpl();
        // 90 degrees must be stored as kPi / 2 radians, which is checked once the leaf has closed.
        EXPECT_EQ(impl->setParameterValue(ParamNames::REVOLUTION_PARAM_END_ANGLE, xjdb::DoubleParameterValue(90)), 0);
        // An integer is refused although 1 would be a usable angle: the parameter takes doubles
        // only.
        EXPECT_EQ(impl->setParameterValue(ParamNames::REVOLUTION_PARAM_START_ANGLE, xjdb::IntegerParameterValue(1)),
                  30);
        EXPECT_EQ(impl->setParameterValue(ParamNames::REVOLUTION_PARAM_START_ANGLE, xjdb::DoubleParameterValue(kNaN)),
                  30);
        // An unknown name has an error of its own, 71, apart from the 30 for a bad value.
        EXPECT_EQ(impl->setParameterValue("Depth", xjdb::DoubleParameterValue(1)), 71);
    });
    // Compared exactly, as is the value read back below: 90 has to survive the way to radians and
    // back without rounding.
    EXPECT_EQ(ring()->getEndAngle(), kPi / 2);
    EXPECT_EQ(ring()->getImpl()->getParameterValue(ParamNames::REVOLUTION_PARAM_END_ANGLE)->asDouble(), 90.0);
    // Neither of the refused values touched the start angle.
    EXPECT_EQ(ring()->getStartAngle(), 0.0);
    EXPECT_NEAR(test::volumeOf(ring()->getShape()), kRingVolume / 4, 1e-4);
}

TEST_F(RevolutionTest, CreateChecksItsArgumentsAndLeavesNothingOnFailure)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        Sketch* sketch = newSketch(leaf);
        addRectangle(leaf, sketch, 2, 0, 4, 1);
        SketchCenterLine* axis = addCenterLine(leaf, sketch, 0, 0, 0, 1);
        Sketch* other = newSketch(leaf);
        SketchCenterLine* foreign = addCenterLine(leaf, other, 0, 0, 1, 0);
        Sketch* owned = newSketch(leaf);
        SketchCenterLine* ownedAxis = addCenterLine(leaf, owned, 0, 0, 1, 0);
        // The extrusion takes this sketch as its own, so a revolution can no longer be made from
        // it.
        extrude(leaf, owned, 1);
        // Read after the set-up and again after the refused calls: equal values show that a failed
        // create uses up no id.
        const uint32_t ids = idCounter();
        Revolution* result = nullptr;
        EXPECT_EQ(Revolution::create(nullptr, sketch, axis, 0, 1, result), 22);
        EXPECT_EQ(Revolution::create(&db, nullptr, axis, 0, 1, result), 20);
        EXPECT_EQ(Revolution::create(&db, sketch, nullptr, 0, 1, result), 20);
        EXPECT_EQ(result, nullptr);
        // A good centre line, but an entity of another sketch.
        EXPECT_EQ(Revolution::create(&db, sketch, foreign, 0, 1, result), 30);
        // Here the axis does belong to the sketch; the refusal is for the sketch's existing owner.
        EXPECT_EQ(Revolution::create(&db, owned, ownedAxis, 0, 1, result), 30);
        EXPECT_EQ(Revolution::create(&db, sketch, axis, kNaN, 1, result), 30);
        EXPECT_EQ(Revolution::create(&db, sketch, axis, 0, test::kInf, result), 30);
        EXPECT_EQ(result, nullptr);
        EXPECT_EQ(idCounter(), ids);
        // A failed create must not claim the sketch either, or the valid call that follows would
        // be refused.
        EXPECT_TRUE(sketch->getOwner().isNull());

        // A created revolution refuses a centre line of another sketch and
        // angles that are not finite.
        ASSERT_EQ(Revolution::create(&db, sketch, axis, 0, 1, result), 0);
        // create() only makes the object; it joins the database through the transaction.
        EXPECT_EQ(leaf.addElement(result), 0);
        EXPECT_EQ(result->setAxis(foreign), 30);
        EXPECT_EQ(result->setAxis(nullptr), 20);
        EXPECT_EQ(result->setEndAngle(kNaN), 30);
        // The refused setters leave the earlier end angle and axis in place.
        EXPECT_EQ(result->getEndAngle(), 1.0);
        EXPECT_EQ(result->getAxis(), axis->getId());
    });
}

TEST_F(RevolutionTest, ErasedAxisKeepsTheRevolutionUntilANewOneIsSet)
{
    makeRing(0, 2 * kPi);
    // Only the centre line is erased. The rebuild then clears the reference to it and reports 1301
    // with no shape, while the revolution itself stays.
    inLeaf([&](xjdb::Transaction& leaf) { EXPECT_EQ(leaf.openElement(axisId)->erase(true), 0); });
    EXPECT_FALSE(ring()->isErased());
    EXPECT_TRUE(ring()->getAxis().isNull());
    EXPECT_EQ(errorOf(revolutionId), 1301u);
    EXPECT_TRUE(ring()->getShape().IsNull());

    inLeaf([&](xjdb::Transaction& leaf) {
        auto* sketch = opened<Sketch>(leaf, sketchId);
        // Five times as long as the first axis but on the same line: the length has no effect on
        // the solid, so the volume below is unchanged.
        SketchCenterLine* axis = addCenterLine(leaf, sketch, 0, 0, 0, 5);
        EXPECT_EQ(opened(leaf, ring())->setAxis(axis), 0);
    });
    EXPECT_EQ(errorOf(revolutionId), 0u);
    EXPECT_TRUE(isSolid(ring()->getShape(), kRingVolume, 4, 6));

    // Erasing the sketch erases the revolution.
    inLeaf([&](xjdb::Transaction& leaf) { EXPECT_EQ(leaf.openElement(sketchId)->erase(true), 0); });
    EXPECT_TRUE(ring()->isErased());
    // One undo brings back the sketch together with the revolution that was erased through it,
    // shape included.
    ASSERT_EQ(manager().undo(), 0);
    EXPECT_FALSE(ring()->isErased());
    EXPECT_TRUE(isSolid(ring()->getShape(), kRingVolume, 4, 6));
}

TEST_F(RevolutionTest, ZeroLengthAxisIsRefusedAtRebuild)
{
    makeRing(0, 2 * kPi);
    inLeaf([&](xjdb::Transaction& leaf) {
        // The end point now equals the start. The setter accepts this, and the missing direction
        // is found only by the rebuild, with 1304 rather than the 1301 of an absent axis.
        EXPECT_EQ(opened<SketchCenterLine>(leaf, axisId)->setEndPoint(xjge::Vector2(0, 0)), 0);
    });
    EXPECT_EQ(errorOf(revolutionId), 1304u);
    EXPECT_TRUE(ring()->getShape().IsNull());
}

TEST_F(RevolutionTest, CutRemovesItsVolumeFromTheTarget)
{
    // A block of 10 x 10 x 5, volume 500, wide enough to hold the ring's outer radius of 4.
    const ElementId block = extrudedRectangle(-5, -5, 10, 10, 5);
    inLeaf([&](xjdb::Transaction& leaf) {
        Sketch* sketch = newSketch(leaf);
        addRectangle(leaf, sketch, 2, 0, 4, 1);
        SketchCenterLine* axis = addCenterLine(leaf, sketch, 0, 0, 0, 1);
        Revolution* cut = nullptr;
        added(leaf, Revolution::createCut(&db, sketch, axis, 0, 2 * kPi, opened<Solid>(leaf, block), cut), cut);
        revolutionId = cut->getId();
    });
    EXPECT_TRUE(ring()->isCut());
    EXPECT_EQ(ring()->getOwner(), block);
    // The result of the cut is read from the block, which owns the tool: 500 - 6 pi, about 481.15.
    const Solid* host = element<Solid>(block);
    EXPECT_EQ(errorOf(block), 0u);
    ASSERT_FALSE(host->getShape().IsNull());
    EXPECT_TRUE(BRepCheck_Analyzer(host->getShape()).IsValid());
    // The half of the ring above z = 0 is inside the block.
    EXPECT_NEAR(test::volumeOf(host->getShape()), 500 - kRingVolume / 2, 1e-4);
    EXPECT_TRUE(test::checksOut(host));
}

TEST_F(RevolutionTest, ToolsOfARevolutionCanBePatterned)
{
    makeRing(0, 2 * kPi);
    ElementId tool;
    inLeaf([&](xjdb::Transaction& leaf) {
        Sketch* sketch = newSketch(leaf);
        // Lies within the ring's section of x 2..4, y 0..1, so the tool cuts into the ring's
        // material.
        addRectangle(leaf, sketch, 3, 0, 3.5, 0.5);
        Extrusion* cut = nullptr;
        tool = added(leaf, Extrusion::createCut(&db, sketch, 1, opened(leaf, ring()), cut), cut)->getId();
    });
    EXPECT_TRUE(PatternImpl::isValidSource(element<Solid>(tool)));
}

TEST_F(RevolutionTest, NamesStayThroughAngleEditsUndoAndReopening)
{
    // A partial turn, so that there are caps to name: four side faces and two caps make the six
    // names.
    makeRing(0, kPi / 2);
    const std::vector<TopoName> names = faceNames(ring());
    ASSERT_EQ(names.size(), 6u);
    EXPECT_TRUE(std::count(names.begin(), names.end(), TopoName({F()})) == 1);
    EXPECT_TRUE(std::count(names.begin(), names.end(), TopoName({F(), F()})) == 1);
    // Names in the shape's own order, which the sorted list cannot show. Undo and reopening have
    // to restore this order too.
    const std::vector<TopoName> ordered = namesInOrder(namingOf(ring()), ring()->getShape());

    // Moves both caps while keeping the turn partial, so the same six names must come back.
    setAngles(0.25, 2);
    EXPECT_EQ(faceNames(ring()), names);
    EXPECT_TRUE(test::checksOut(ring()));
    ASSERT_EQ(manager().undo(), 0);
    EXPECT_EQ(namesInOrder(namingOf(ring()), ring()->getShape()), ordered);

    TempDocument file("revolution");
    ASSERT_EQ(db.xjOut(file.wide()), 0);
    xjdb::Database reopened;
    ASSERT_EQ(reopened.xjIn(file.wide()), 0);
    // The document keeps element ids, so the same id finds the revolution in the second database.
    const auto* copy = Revolution::cast(reopened.getElement(revolutionId));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getAxis(), axisId);
    EXPECT_EQ(copy->getEndAngle(), kPi / 2);  // documents keep every digit
    EXPECT_EQ(namesInOrder(namingOf(copy), copy->getShape()), ordered);
    EXPECT_NEAR(test::volumeOf(copy->getShape()), kRingVolume / 4, 1e-4);
}

TEST_F(RevolutionTest, SeveralFacesGiveCapsNamedAfterTheirLoops)
{
    makeRing(0, kPi / 2, true);
    EXPECT_EQ(errorOf(revolutionId), 0u);
    // The two turned faces do not touch, so they give two separate solids held in a compound.
    EXPECT_EQ(ring()->getShape().ShapeType(), TopAbs_COMPOUND);
    EXPECT_NEAR(test::volumeOf(ring()->getShape()), 2 * kRingVolume / 4, 1e-4);
    EXPECT_TRUE(test::checksOut(ring()));
    const std::vector<TopoName> names = faceNames(ring());
    for (const std::vector<ElementId>* loop : {&lines, &secondLines}) {
        // The loop's first line tells its caps from those of the other loop; {F} alone would fit
        // both.
        const uint32_t e = loop->front().value();
        EXPECT_EQ(std::count(names.begin(), names.end(), TopoName({F(), e})), 1) << e;
        EXPECT_EQ(std::count(names.begin(), names.end(), TopoName({F(), F(), e})), 1) << e;
    }
}

// Angles no setter takes (a document refuses "nan" as it reads it; copies
// made through binary buffers carry any bits) are refused by the rebuild
// before Open CASCADE sees them.
TEST_F(RevolutionTest, StoredAnglesThatAreNotFiniteGiveInvalidData)
{
    makeRing(0, kPi / 2);
    inLeaf([&](xjdb::Transaction& leaf) {
        Revolution* revolution = opened(leaf, ring());
        // setEndAngle would refuse NaN with 30, so the field is written directly. The start angle
        // can still be set afterwards, which leaves the bad value for the rebuild to find.
        revolution->getImpl()->setFieldValue("_endAngle", std::any(kNaN));
        EXPECT_EQ(revolution->setStartAngle(0.5), 0);
    });
    // Bad stored data has its own code, distinct from the axis errors 1301 and 1304.
    EXPECT_EQ(errorOf(revolutionId), 1001u);
    EXPECT_TRUE(ring()->getShape().IsNull());
}

}  // namespace
}  // namespace xj3d

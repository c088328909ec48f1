// Points, lines and centre lines: creation, setters, parameters and the
// straight-segment geometry.

#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchCenterLineImpl.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchLineImpl.h>
#include <xj3d/SketchPoint.h>
#include <xj3d/SketchPointImpl.h>
#include <xjdb/ParameterValue.h>

#include "KernelTestSupport.h"

namespace xj3d {
namespace {

using test::kInf;
using test::kNaN;
using test::near2;
using xjdb::ParameterValue;
using xjge::Vector2;

// A missing parameter comes back as NaN, which equals nothing and lies near nothing, so the
// caller's own comparison fails too instead of a null value being dereferenced.
double doubleParameter(const xjdb::Element& element, const char* name)
{
    std::unique_ptr<ParameterValue> value = element.getParameterValue(name);
    EXPECT_TRUE(value && value->isDouble()) << name;
    return value ? value->asDouble() : kNaN;
}

// Hands the status back unchecked, so a test can expect a refusal as well as a 0.
xj::ErrorStatus setDouble(xjdb::Element& element, const char* name, double v)
{
    return element.setParameterValue(name, xjdb::DoubleParameterValue(v));
}

class PointLineTest : public test::KernelTest {
protected:
    SketchLine* makeLine(xjdb::Transaction& leaf, const Vector2& s, const Vector2& e)
    {
        SketchLine* line = nullptr;
        return added(leaf, SketchLine::create(&db, s, e, line), line);
    }
};

TEST_F(PointLineTest, CreateRefusesPointsThatAreNotNumbers)
{
    // Compared again at the end: a refused create must not use up an id.
    const uint32_t before = idCounter();
    SketchPoint* point = nullptr;
    SketchLine* line = nullptr;
    SketchCenterLine* axis = nullptr;
    EXPECT_EQ(SketchPoint::create(nullptr, Vector2(), point), 22);
    EXPECT_EQ(SketchLine::create(nullptr, Vector2(), Vector2(), line), 22);
    EXPECT_EQ(SketchCenterLine::create(nullptr, Vector2(), Vector2(), axis), 22);
    // Numbers beyond what a document stores are refused as well: a saved
    // sketch holding them could not be opened again.
    for (const Vector2& bad : {Vector2(kNaN, 0), Vector2(0, kInf), Vector2(-kInf, kNaN), Vector2(2e9, 0), Vector2(0, -1e300)}) {
        // The bad vector goes in as the end of the line but as the start of the centre line, with
        // the other end valid each time, so one bad end is enough for a refusal.
        EXPECT_EQ(SketchPoint::create(&db, bad, point), 30);
        EXPECT_EQ(SketchLine::create(&db, Vector2(), bad, line), 30);
        EXPECT_EQ(SketchCenterLine::create(&db, bad, Vector2(), axis), 30);
    }
    EXPECT_EQ(point, nullptr);
    EXPECT_EQ(line, nullptr);
    EXPECT_EQ(axis, nullptr);
    EXPECT_EQ(idCounter(), before);
}

TEST_F(PointLineTest, PointParametersAndGeometry)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        SketchPoint* point = nullptr;
        added(leaf, SketchPoint::create(&db, Vector2(1, 2), point), point);
        EXPECT_EQ(point->listParameterNames(), (std::list<std::string>{"Position X", "Position Y"}));
        EXPECT_EQ(doubleParameter(*point, "Position Y"), 2.0);
        EXPECT_EQ(setDouble(*point, "Position X", 5), 0);
        EXPECT_EQ(point->getPosition(), Vector2(5, 2));
        // A value of the wrong type gets the same status as a number that is not finite, 30, while
        // a name the point does not have gets 71. The position read after these refusals must
        // still be (5, 2).
        EXPECT_EQ(point->setParameterValue("Position X", xjdb::BooleanParameterValue(true)), 30);
        EXPECT_EQ(setDouble(*point, "Position X", kNaN), 30);
        EXPECT_EQ(setDouble(*point, "Nothing", 1), 71);
        EXPECT_EQ(point->setPosition(Vector2(kInf, 0)), 30);
        EXPECT_EQ(point->getPosition(), Vector2(5, 2));

        // A point has no extent, so its box is 1e-7 wide on each side of it, 2e-7 in all.
        const xjge::BoundingBox2 box = point->getBoundingBox();
        EXPECT_NEAR(box.width(), 2e-7, 1e-15);
        EXPECT_NEAR(box.height(), 2e-7, 1e-15);

        auto* impl = static_cast<SketchPointImpl*>(point->getImpl());
        EXPECT_EQ(point->translate(Vector2(1, 1)), 0);
        // The move takes (5, 2) to (6, 3), which is (0, 3) from the centre (6, 0). A quarter turn
        // counterclockwise makes that (-3, 0), hence (3, 0).
        EXPECT_EQ(impl->rotateAround(Vector2(6, 0), test::kPi / 2), 0);
        EXPECT_TRUE(near2(point->getPosition(), Vector2(3, 0)));
    });
}

TEST_F(PointLineTest, ZeroLengthLineExistsAndTakesALength)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        SketchLine* line = makeLine(leaf, Vector2(2, 3), Vector2(2, 3));
        ASSERT_NE(line, nullptr);
        auto* impl = static_cast<SketchLineImpl*>(line->getImpl());
        EXPECT_EQ(line->getLength(), 0.0);
        EXPECT_TRUE(impl->isDegenerate(1e-12));
        // With no length there is nothing to normalize, so the direction is the zero vector and
        // not NaN.
        EXPECT_TRUE(impl->getDirectionAt(0.5, true).isZero());
        EXPECT_EQ(doubleParameter(*line, "Angle"), 0.0);
        // Accepted, but there is nothing to turn: the end stays on the start and the 45 degrees
        // are not remembered. The length set next is therefore laid along +X, taking the end from
        // (2, 3) to (7, 3).
        EXPECT_EQ(setDouble(*line, "Angle", 45), 0);
        EXPECT_EQ(line->getEndPoint(), Vector2(2, 3));
        EXPECT_EQ(setDouble(*line, "Length", 5), 0);
        EXPECT_EQ(line->getStartPoint(), Vector2(2, 3));
        EXPECT_EQ(line->getEndPoint(), Vector2(7, 3));
    });
}

TEST_F(PointLineTest, LengthParameterRefusesValuesOutsideTheLimits)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        SketchLine* line = makeLine(leaf, Vector2(0, 0), Vector2(3, 4));
        EXPECT_EQ(doubleParameter(*line, "Length"), 5.0);
        // 0.000999 and 1000000.001 lie just outside 0.001 and 1000000, so they pin the limits
        // closely from both sides.
        for (double bad : {0.0, -1.0, 0.000999, 1000000.001, kNaN, kInf})
            EXPECT_EQ(setDouble(*line, "Length", bad), 30) << bad;
        // An integer is not converted to a double: 2 would be an acceptable length, yet its type
        // alone has it refused.
        EXPECT_EQ(line->setParameterValue("Length", xjdb::IntegerParameterValue(2)), 30);
        EXPECT_EQ(line->getEndPoint(), Vector2(3, 4));
        // The start stays and the direction is kept, so doubling the length from 5 to 10 takes the
        // end from (3, 4) to (6, 8).
        EXPECT_EQ(setDouble(*line, "Length", 10), 0);
        EXPECT_TRUE(near2(line->getEndPoint(), Vector2(6, 8)));
    });
}

TEST_F(PointLineTest, AngleParameterReadsAndTurnsAboutTheStart)
{
    struct Case {
        Vector2 end;
        double degrees;
    };
    // Angles are read in degrees, counterclockwise from +X, and do not go negative: the end (1,
    // -1) reads 315, not -45.
    const Case reads[] = {{{2, 0}, 0}, {{0, 2}, 90}, {{-1, 0}, 180}, {{0, -1}, 270}, {{1, -1}, 315}};
    inLeaf([&](xjdb::Transaction& leaf) {
        for (const Case& c : reads) {
            SketchLine* line = makeLine(leaf, Vector2(0, 0), c.end);
            EXPECT_NEAR(doubleParameter(*line, "Angle"), c.degrees, 1e-12);
        }
        SketchLine* line = makeLine(leaf, Vector2(0, 0), Vector2(2, 0));
        // The end turns about the start with its length of 2 kept. The tolerance is there because
        // the cosine of a right angle is not exactly zero in floating point.
        EXPECT_EQ(setDouble(*line, "Angle", 90), 0);
        EXPECT_TRUE(near2(line->getEndPoint(), Vector2(0, 2), 1e-15));
        EXPECT_EQ(setDouble(*line, "Angle", kInf), 30);
        EXPECT_TRUE(near2(line->getEndPoint(), Vector2(0, 2), 1e-15));
    });
}

TEST_F(PointLineTest, ParameterListsOfLinesAndCentreLines)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        SketchLine* line = makeLine(leaf, Vector2(0, 0), Vector2(1, 0));
        SketchCenterLine* axis = nullptr;
        added(leaf, SketchCenterLine::create(&db, Vector2(0, 0), Vector2(0, 1), axis), axis);
        // Lists compare in order, so the sequence of the names is checked as well. A centre line
        // has the first five names but neither "Length" nor "Angle", and setting its length below
        // gives 71, as for an unknown name.
        EXPECT_EQ(line->listParameterNames(), (std::list<std::string>{"IsConstruction", "StartPoint X", "StartPoint Y",
                                                                       "EndPoint X", "EndPoint Y", "Length", "Angle"}));
        EXPECT_EQ(axis->listParameterNames(),
                  (std::list<std::string>{"IsConstruction", "StartPoint X", "StartPoint Y", "EndPoint X", "EndPoint Y"}));
        EXPECT_EQ(setDouble(*axis, "Length", 3), 71);
        EXPECT_EQ(setDouble(*axis, "EndPoint Y", 4), 0);
        EXPECT_EQ(axis->getEndPoint(), Vector2(0, 4));
        // A double of 1 is not taken for true; only a boolean value sets the flag.
        EXPECT_EQ(line->setParameterValue("IsConstruction", xjdb::DoubleParameterValue(1)), 30);
        EXPECT_EQ(line->setParameterValue("IsConstruction", xjdb::BooleanParameterValue(true)), 0);
        EXPECT_TRUE(line->isConstruction());
        EXPECT_TRUE(line->getParameterValue("IsConstruction")->asBoolean());
    });
}

TEST_F(PointLineTest, SegmentGeometry)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        SketchLine* line = makeLine(leaf, Vector2(1, 1), Vector2(3, 0));
        SketchCenterLine* axis = nullptr;
        added(leaf, SketchCenterLine::create(&db, Vector2(1, 1), Vector2(3, 0), axis), axis);
        auto* lineImpl = static_cast<SketchLineImpl*>(line->getImpl());
        auto* axisImpl = static_cast<SketchCenterLineImpl*>(axis->getImpl());
        // The parameter runs from 0 at the start to 1 at the end. With true as second argument it
        // is held to that range, so 1.5 gives the end (3, 0); with false the line runs on, to (1 +
        // 1.5 * 2, 1 - 1.5 * 1) = (4, -0.5).
        EXPECT_TRUE(near2(lineImpl->getPointAt(0.5, true), Vector2(2, 0.5)));
        EXPECT_TRUE(near2(lineImpl->getPointAt(1.5, true), Vector2(3, 0)));
        EXPECT_TRUE(near2(lineImpl->getPointAt(1.5, false), Vector2(4, -0.5)));
        EXPECT_TRUE(near2(lineImpl->getDirectionAt(0.0, true), Vector2(2, -1).normalized()));
        // Unlike the line with the same two ends, a centre line answers with the zero vector.
        EXPECT_TRUE(axisImpl->getDirectionAt(0.0, true).isZero());
        const xjge::BoundingBox2 box = line->getBoundingBox();
        // The corners come from the smaller and larger coordinates, not from start and end: (1, 0)
        // and (3, 1), each moved outward by 1e-7.
        EXPECT_TRUE(near2(box.min(), Vector2(1 - 1e-7, -1e-7), 1e-15));
        EXPECT_TRUE(near2(box.max(), Vector2(3 + 1e-7, 1 + 1e-7), 1e-15));
        EXPECT_FALSE(lineImpl->isClosed());
        // The length is the square root of 5, and tolerances 1e-9 below and above it show that the
        // length itself is what is compared.
        EXPECT_FALSE(lineImpl->isDegenerate(std::sqrt(5.0) - 1e-9));
        EXPECT_TRUE(lineImpl->isDegenerate(std::sqrt(5.0) + 1e-9));

        EXPECT_EQ(line->translate(Vector2(0, 0)), 0);
        EXPECT_EQ(line->translate(Vector2(-1, 1)), 0);
        EXPECT_EQ(line->getStartPoint(), Vector2(0, 2));
        EXPECT_EQ(line->getEndPoint(), Vector2(2, 1));
        // A move that would leave the numbers changes neither end.
        EXPECT_EQ(line->translate(Vector2(kNaN, 0)), 30);
        // So does one that would leave what a document stores.
        EXPECT_EQ(axis->translate(Vector2(5e8, 0)), 0);
        // The same offset was accepted a moment ago, so it is the resulting ends that are checked:
        // x would pass 1e9. The end stays where the first move put it.
        EXPECT_EQ(axis->translate(Vector2(5e8, 0)), 30);
        EXPECT_EQ(axis->getEndPoint(), Vector2(3 + 5e8, 0));
    });
}

}  // namespace
}  // namespace xj3d

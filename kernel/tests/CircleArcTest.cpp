// Circles and arcs: radius limits, the sweep, parameters and the derived
// geometry.

#include <xj3d/SketchArc.h>
#include <xj3d/SketchArcImpl.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchCircleImpl.h>
#include <xjdb/ParameterValue.h>

#include "KernelTestSupport.h"

namespace xj3d {
namespace {

using test::kInf;
using test::kNaN;
using test::kPi;
using test::near2;
using xjge::Vector2;

// Goes through the generic parameter interface instead of a typed setter, and hands the status
// back so that a test can check refusals as well as successes.
xj::ErrorStatus setDouble(xjdb::Element& element, const char* name, double v)
{
    return element.setParameterValue(name, xjdb::DoubleParameterValue(v));
}

// The name must be one the element has, since the result is dereferenced unchecked.
double readDouble(const xjdb::Element& element, const char* name)
{
    return element.getParameterValue(name)->asDouble();
}

class CircleArcTest : public test::KernelTest {
protected:
    // Takes its angles in radians, like the typed getters and setters; the angle parameters
    // reached through setDouble and readDouble are in degrees.
    SketchArc* makeArc(xjdb::Transaction& leaf, const Vector2& c, double r, double a0, double a1)
    {
        SketchArc* arc = nullptr;
        return added(leaf, SketchArc::create(&db, c, r, a0, a1, arc), arc);
    }
    SketchCircle* makeCircle(xjdb::Transaction& leaf, const Vector2& c, double r)
    {
        SketchCircle* circle = nullptr;
        return added(leaf, SketchCircle::create(&db, c, r, circle), circle);
    }
};

// The status is expected from the circle and the arc alike, so both must share the same radius
// limits.
struct RadiusCase {
    double radius;
    xj::ErrorStatus status;
};

class CircleRadiusLimits : public CircleArcTest, public ::testing::WithParamInterface<RadiusCase> {};

TEST_P(CircleRadiusLimits, CreateChecksTheRadiusBeforeCreatingAnything)
{
    const RadiusCase& c = GetParam();
    // Read before both calls: if a refused create had used up an id, the counter would differ
    // afterwards.
    const uint32_t before = idCounter();
    SketchCircle* circle = nullptr;
    SketchArc* arc = nullptr;
    EXPECT_EQ(SketchCircle::create(&db, Vector2(1, 1), c.radius, circle), c.status);
    EXPECT_EQ(SketchArc::create(&db, Vector2(1, 1), c.radius, 0, 1, arc), c.status);
    if (c.status != 0) {
        EXPECT_EQ(circle, nullptr);
        EXPECT_EQ(arc, nullptr);
        EXPECT_EQ(idCounter(), before);
    } else {
        // An assertion rather than an expectation, because the next line dereferences the pointer.
        ASSERT_NE(circle, nullptr);
        EXPECT_EQ(circle->getRadius(), c.radius);
        EXPECT_EQ(arc->getRadius(), c.radius);
    }
}

// Both limits are inclusive: 0.001 and 1e6 are accepted, while 0.000999 and 1000000.001 are
// refused. NaN needs its own case because it compares false with both limits, so a check for "too
// small or too large" alone would let it through.
INSTANTIATE_TEST_SUITE_P(Radii, CircleRadiusLimits,
                         ::testing::Values(RadiusCase{0.0005, 30}, RadiusCase{2e6, 30}, RadiusCase{0.000999, 30},
                                           RadiusCase{1000000.001, 30}, RadiusCase{0.0, 30}, RadiusCase{-1.0, 30},
                                           RadiusCase{kNaN, 30}, RadiusCase{kInf, 30}, RadiusCase{0.001, 0},
                                           RadiusCase{1e6, 0}));

// The radius is a valid 1 throughout, so each refusal comes from the database, the centre or an
// angle. One bad coordinate is enough, and a null database has a status of its own.
TEST_F(CircleArcTest, CreateRefusesCentresAndAnglesThatAreNotNumbers)
{
    SketchCircle* circle = nullptr;
    SketchArc* arc = nullptr;
    EXPECT_EQ(SketchCircle::create(nullptr, Vector2(), 1, circle), 22);
    EXPECT_EQ(SketchCircle::create(&db, Vector2(kNaN, 0), 1, circle), 30);
    EXPECT_EQ(SketchArc::create(&db, Vector2(0, kInf), 1, 0, 1, arc), 30);
    EXPECT_EQ(SketchArc::create(&db, Vector2(), 1, kNaN, 1, arc), 30);
    EXPECT_EQ(SketchArc::create(&db, Vector2(), 1, 0, -kInf, arc), 30);
    EXPECT_EQ(circle, nullptr);
    EXPECT_EQ(arc, nullptr);
}

TEST_F(CircleArcTest, SettersRefuseOutOfRangeValuesAndKeepTheField)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        SketchArc* arc = makeArc(leaf, Vector2(0, 0), 2, 0, 1);
        for (double bad : {0.0005, 2e6, kNaN, -kInf})
            EXPECT_EQ(arc->setRadius(bad), 30);
        EXPECT_EQ(arc->setCenter(Vector2(kNaN, kNaN)), 30);
        EXPECT_EQ(arc->setStartAngle(kNaN), 30);
        EXPECT_EQ(arc->setEndAngle(kInf), 30);
        // Compared exactly, since a refused setter must leave the stored value untouched and not
        // merely close to it.
        EXPECT_EQ(arc->getRadius(), 2.0);
        EXPECT_EQ(arc->getCenter(), Vector2(0, 0));
        EXPECT_EQ(arc->getStartAngle(), 0.0);
        EXPECT_EQ(arc->getEndAngle(), 1.0);
    });
}

struct SweepCase {
    double start;
    double end;
    double sweep;
};

// The sweep runs counterclockwise from start to end and lies in [0, 2 pi). From 3 pi / 2 to pi / 2
// the difference is -pi, and one turn added gives pi. A whole number of turns counts as 0, not as
// a full circle.
TEST_F(CircleArcTest, TotalAngleIsTheSweepReducedIntoOneTurn)
{
    const SweepCase cases[] = {
        {0, 2 * kPi, 0},             {0, -kPi / 2, 3 * kPi / 2}, {3 * kPi / 2, kPi / 2, kPi},
        {1, 1, 0},                   {0.5, 0.5 + 6 * kPi, 0},    {-7 * kPi, -6.5 * kPi, kPi / 2},
        {1e6, 1e6 + 0.25, 0.25},  // angles are kept as set, not reduced
    };
    inLeaf([&](xjdb::Transaction& leaf) {
        for (const SweepCase& c : cases) {
            SketchArc* arc = makeArc(leaf, Vector2(0, 0), 2, c.start, c.end);
            EXPECT_NEAR(arc->getTotalAngle(), c.sweep, 1e-12) << c.start << " " << c.end;
            EXPECT_GE(arc->getTotalAngle(), 0.0);
            EXPECT_LT(arc->getTotalAngle(), 2 * kPi);
            // Length is radius times sweep, and the radius is 2 in each case.
            EXPECT_NEAR(arc->getLength(), 2 * arc->getTotalAngle(), 1e-12);
            EXPECT_EQ(arc->getStartAngle(), c.start);
        }
    });
}

TEST_F(CircleArcTest, ArcBoundingBoxIncludesTheAxisPointsOnTheSweep)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        // From 270 through 0 to 90 degrees: the rightmost point is on the arc.
        SketchArc* right = makeArc(leaf, Vector2(1, 1), 2, 3 * kPi / 2, kPi / 2);
        // The box is widened by 1e-7 on each side. Both ends of this arc, (1, -1) and (1, 3), have
        // x = 1, so the maximum x of 3 can only come from the axis point at angle 0.
        xjge::BoundingBox2 box = right->getBoundingBox();
        EXPECT_NEAR(box.max().x(), 3 + 1e-7, 1e-12);
        EXPECT_NEAR(box.min().x(), 1 - 1e-7, 1e-12);
        EXPECT_NEAR(box.min().y(), -1 - 1e-7, 1e-12);
        EXPECT_NEAR(box.max().y(), 3 + 1e-7, 1e-12);

        // No multiple of 90 degrees lies between 0.1 and 1.2 radians, so the ends alone set the
        // box: the start gives the largest x, the end the largest y.
        SketchArc* quarter = makeArc(leaf, Vector2(0, 0), 1, 0.1, 1.2);
        box = quarter->getBoundingBox();
        EXPECT_NEAR(box.max().x(), std::cos(0.1) + 1e-7, 1e-12);
        EXPECT_NEAR(box.max().y(), std::sin(1.2) + 1e-7, 1e-12);

        // An arc far away in angle still answers at once.
        SketchArc* far = makeArc(leaf, Vector2(0, 0), 1, -1e9, -1e9 + 1.0);
        // Stepping from zero by quarter turns would take over 600 million steps to reach this arc.
        box = far->getBoundingBox();
        EXPECT_FALSE(box.isEmpty());
    });
}

TEST_F(CircleArcTest, CircleGeometry)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        SketchCircle* circle = makeCircle(leaf, Vector2(1, 2), 3);
        auto* impl = static_cast<SketchCircleImpl*>(circle->getImpl());
        EXPECT_EQ(circle->getStartPoint(), Vector2(4, 2));
        EXPECT_EQ(circle->getEndPoint(), Vector2(4, 2));
        // With true, the parameter is a fraction of the whole turn: 0.25 is 90 degrees, the top
        // point (1, 2 + 3). A parameter above 1 is held at the end and not wrapped: 1.25 gives (4,
        // 2), where wrapping would give (1, 5) again.
        EXPECT_TRUE(near2(impl->getPointAt(0.25, true), Vector2(1, 5)));
        EXPECT_TRUE(near2(impl->getPointAt(1.25, true), Vector2(4, 2)));
        EXPECT_TRUE(near2(impl->getDirectionAt(0.0, true), Vector2(0, 1)));
        EXPECT_TRUE(circle->isClosed());
        EXPECT_NEAR(circle->getLength(), 6 * kPi, 1e-12);
        // The tolerance 3.5 lies above the radius 3 but below the diameter 6, so the diameter is
        // not what it is measured against.
        EXPECT_TRUE(impl->isDegenerate(3.5));
        const xjge::BoundingBox2 box = circle->getBoundingBox();
        EXPECT_NEAR(box.min().x(), -2 - 1e-7, 1e-12);
        EXPECT_NEAR(box.max().y(), 5 + 1e-7, 1e-12);
    });
}

TEST_F(CircleArcTest, ArcGeometry)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        SketchArc* arc = makeArc(leaf, Vector2(0, 0), 2, kPi / 2, kPi);
        auto* impl = static_cast<SketchArcImpl*>(arc->getImpl());
        EXPECT_TRUE(near2(arc->getStartPoint(), Vector2(0, 2)));
        EXPECT_TRUE(near2(arc->getEndPoint(), Vector2(-2, 0)));
        // The middle is at 135 degrees, halfway along the sweep from 90 to 180.
        EXPECT_TRUE(near2(arc->getMiddlePoint(), Vector2(-std::sqrt(2.0), std::sqrt(2.0))));
        EXPECT_TRUE(near2(impl->getMiddlePoint(), arc->getMiddlePoint(), 0.0));
        EXPECT_TRUE(near2(impl->getPointAt(0.5, true), arc->getMiddlePoint()));
        EXPECT_TRUE(near2(impl->getDirectionAt(0.0, true), Vector2(-1, 0)));
        EXPECT_FALSE(arc->isClosed());

        // Sweep below tolerance / radius is degenerate.
        SketchArc* sliver = makeArc(leaf, Vector2(0, 0), 5, 0, 0.0009 / 5);
        // The arc is 0.0009 long, just under the tolerance, although its radius of 5 is far above
        // it.
        EXPECT_TRUE(static_cast<SketchArcImpl*>(sliver->getImpl())->isDegenerate(0.001));
        EXPECT_FALSE(impl->isDegenerate(0.001));
    });
}

TEST_F(CircleArcTest, CircleParameters)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        SketchCircle* circle = makeCircle(leaf, Vector2(0, 0), 2);
        // The lists are compared in order, so moving a parameter fails here as much as renaming
        // one.
        EXPECT_EQ(circle->listParameterNames(),
                  (std::list<std::string>{"IsConstruction", "CenterPoint X", "CenterPoint Y", "Radius", "Diameter",
                                          "Perimeter", "Area"}));
        EXPECT_EQ(readDouble(*circle, "Diameter"), 4.0);
        EXPECT_NEAR(readDouble(*circle, "Perimeter"), 4 * kPi, 1e-12);
        EXPECT_NEAR(readDouble(*circle, "Area"), 4 * kPi, 1e-12);

        // Setting a derived parameter solves for the radius: sqrt(pi / pi) = 1.
        EXPECT_EQ(setDouble(*circle, "Area", kPi), 0);
        EXPECT_NEAR(circle->getRadius(), 1.0, 1e-15);
        // The limit applies to the resulting radius, here 0.00075; 0.0015 would itself be a valid
        // radius.
        EXPECT_EQ(setDouble(*circle, "Diameter", 0.0015), 30);
        EXPECT_EQ(setDouble(*circle, "Area", 0), 30);
        EXPECT_EQ(setDouble(*circle, "Area", kNaN), 30);
        EXPECT_EQ(setDouble(*circle, "Perimeter", kInf), 30);
        EXPECT_EQ(setDouble(*circle, "Radius", kNaN), 30);
        EXPECT_NEAR(circle->getRadius(), 1.0, 1e-15);
        // 6 pi divided by 2 pi gives the radius 3.
        EXPECT_EQ(setDouble(*circle, "Perimeter", 2 * kPi * 3), 0);
        EXPECT_NEAR(circle->getRadius(), 3.0, 1e-15);
        EXPECT_EQ(setDouble(*circle, "CenterPoint Y", -4), 0);
        EXPECT_EQ(circle->getCenter(), Vector2(0, -4));
        // The value's type must match: an integer is refused even though 2 is a valid radius.
        EXPECT_EQ(circle->setParameterValue("Radius", xjdb::IntegerParameterValue(2)), 30);
    });
}

TEST_F(CircleArcTest, ArcParametersMoveOnlyTheEndAngle)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        SketchArc* arc = makeArc(leaf, Vector2(0, 0), 2, kPi / 6, kPi / 2);
        EXPECT_EQ(arc->listParameterNames(),
                  (std::list<std::string>{"IsConstruction", "CenterPoint X", "CenterPoint Y", "Radius", "StartAngle",
                                          "EndAngle", "Total Angle", "Length"}));
        // The parameters are in degrees: pi / 6 reads as 30, and the sweep of pi / 3 as 60.
        EXPECT_NEAR(readDouble(*arc, "StartAngle"), 30, 1e-12);
        EXPECT_NEAR(readDouble(*arc, "Total Angle"), 60, 1e-12);

        // The start stays at 30 degrees, so a sweep of 90 puts the end at 120.
        EXPECT_EQ(setDouble(*arc, "Total Angle", 90), 0);
        EXPECT_EQ(arc->getStartAngle(), kPi / 6);
        EXPECT_NEAR(arc->getEndAngle(), 120 * kPi / 180, 1e-15);

        // The sweep must lie strictly between 0 and 360, because a full turn would reduce to a
        // sweep of 0.
        for (double bad : {360.0, 400.0, 0.0, -10.0, kNaN, kInf})
            EXPECT_EQ(setDouble(*arc, "Total Angle", bad), 30) << bad;
        EXPECT_NEAR(arc->getEndAngle(), 120 * kPi / 180, 1e-15);

        // Length pi over radius 2 is a sweep of pi / 2, again reached by moving the end.
        EXPECT_EQ(setDouble(*arc, "Length", kPi), 0);
        EXPECT_NEAR(arc->getTotalAngle(), kPi / 2, 1e-15);
        EXPECT_EQ(setDouble(*arc, "Length", 4 * kPi), 30);  // a whole turn
        EXPECT_EQ(setDouble(*arc, "Length", 0), 30);
        EXPECT_EQ(setDouble(*arc, "Length", kNaN), 30);

        // A negative angle is kept as set, -pi / 2 and not 3 pi / 2.
        EXPECT_EQ(setDouble(*arc, "EndAngle", -90), 0);
        EXPECT_NEAR(arc->getEndAngle(), -kPi / 2, 1e-15);
        EXPECT_EQ(setDouble(*arc, "StartAngle", kNaN), 30);
        EXPECT_EQ(arc->getStartAngle(), kPi / 6);
    });
}

}  // namespace
}  // namespace xj3d

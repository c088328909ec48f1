/*
 * Checks the intersection functions for lines, segments, rays, circles and arcs against points
 * worked out by hand. Each call fills caller-supplied outputs, either one or two `Vector2`
 * references or a vector that is appended to, and reports a hit flag or a count. The tests compare
 * that result first and the coordinates afterwards. Many outputs start out as a sentinel, so a
 * write to a slot that holds no result shows up as a failure. The order of two points is part of
 * what is tested: along the straight curve, or left of the line between the centres first.
 */
#include <xjge/Intersect.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using xjge::Vector2;

namespace {

constexpr double kPi = 3.14159265358979323846;
// Height of the crossings of two unit circles whose centres are 1 apart: they meet at x = 0.5, so
// y = sqrt(1 - 0.25), about 0.866.
const double kRoot3Half = std::sqrt(3.0) / 2.0;
// Sentinel for output slots. It is no expected result in any case here, so finding it again after
// a call shows that the slot was not written.
const Vector2 kUntouched(123.0, 456.0);

// The tolerance is absolute, so cases with large coordinates or near-tangent input pass a wider
// one. Each check prints the other coordinate, so a single failure still shows the whole actual
// point.
void expectNear(const Vector2& actual, const Vector2& expected, double tol = 1e-12)
{
    EXPECT_NEAR(actual.x(), expected.x(), tol) << "y " << actual.y();
    EXPECT_NEAR(actual.y(), expected.y(), tol) << "x " << actual.x();
}

// ---- two straight kinds -----------------------------------------------------

using StraightFn = bool (*)(const Vector2&, const Vector2&, const Vector2&, const Vector2&,
                            Vector2&);

// One row of the table. The four functions share a signature, so a pointer selects which kinds
// `a1`, `a2` and `b1`, `b2` define; for a ray the first point is the origin and the second gives
// the direction. `point` is read only when `expected` is true.
struct StraightCase {
    const char* name;
    StraightFn fn;
    Vector2 a1, a2, b1, b2;
    bool expected;
    Vector2 point;
};

TEST(StraightTest, WhereTwoStraightKindsMeet)
{
    // In the second row y = x meets x + y = 5 at (2.5, 2.5), outside both defining pairs. The same
    // four points appear again as segments and must then miss. Parallel, coincident and
    // overlapping inputs have no single meeting point and count as a miss.
    const StraightCase cases[] = {
        {"lines cross", xjge::intersectLineLine, {0, 0}, {2, 2}, {0, 2}, {2, 0}, true, {1, 1}},
        {"lines cross beyond the points", xjge::intersectLineLine, {0, 0}, {1, 1}, {5, 0}, {6, -1},
         true, {2.5, 2.5}},
        {"parallel lines", xjge::intersectLineLine, {0, 0}, {1, 1}, {0, 1}, {1, 2}, false, {}},
        {"coincident lines", xjge::intersectLineLine, {0, 0}, {1, 1}, {2, 2}, {3, 3}, false, {}},
        {"segments cross", xjge::intersectLinesegLineseg, {0, 0}, {2, 2}, {0, 2}, {2, 0}, true,
         {1, 1}},
        {"segments share an end", xjge::intersectLinesegLineseg, {0, 0}, {1, 0}, {1, 0}, {1, 5},
         true, {1, 0}},
        {"end on the other's middle", xjge::intersectLinesegLineseg, {0, 0}, {2, 0}, {1, 0},
         {1, 3}, true, {1, 0}},
        {"end a hair short of the other", xjge::intersectLinesegLineseg, {0, 0}, {2, 0},
         {1, 1e-6}, {1, 3}, false, {}},
        {"lines cross outside the segments", xjge::intersectLinesegLineseg, {0, 0}, {1, 1},
         {5, 0}, {6, -1}, false, {}},
        {"overlapping segments", xjge::intersectLinesegLineseg, {0, 0}, {2, 0}, {1, 0}, {3, 0},
         false, {}},
        {"ray ahead meets the line", xjge::intersectLineRayLine, {0, 0}, {0, 1}, {3, 1}, {2, 1},
         true, {0, 1}},
        {"ray points away from the line", xjge::intersectLineRayLine, {0, 0}, {0, 1}, {3, 1},
         {4, 1}, false, {}},
        {"ray starts on the line", xjge::intersectLineRayLine, {0, 0}, {0, 1}, {0, 5}, {4, 6},
         true, {0, 5}},
        {"rays meet ahead of both", xjge::intersectRayLineRayLine, {0, 0}, {1, 0}, {5, -5},
         {5, -4}, true, {5, 0}},
        {"rays meet behind one", xjge::intersectRayLineRayLine, {0, 0}, {1, 0}, {5, -5},
         {5, -6}, false, {}},
    };
    for (const StraightCase& c : cases) {
        SCOPED_TRACE(c.name);
        Vector2 p = kUntouched;
        EXPECT_EQ(c.fn(c.a1, c.a2, c.b1, c.b2, p), c.expected);
        // On a miss the output must still hold the sentinel, so a function may write its point
        // only when it returns true.
        expectNear(p, c.expected ? c.point : kUntouched);
    }
}

// ---- straight kinds with circles and arcs ---------------------------------------

TEST(LineCircleTest, PointsFollowTheLineDirection)
{
    Vector2 p1, p2;
    ASSERT_EQ(xjge::intersectLineCircle({-5, 0}, {5, 0}, {0, 0}, 1, p1, p2), 2);
    expectNear(p1, {-1, 0});
    expectNear(p2, {1, 0});
    ASSERT_EQ(xjge::intersectLineCircle({5, 0}, {-5, 0}, {0, 0}, 1, p1, p2), 2);
    expectNear(p1, {1, 0});
    expectNear(p2, {-1, 0});
    // A short defining pair still means the whole line.
    ASSERT_EQ(xjge::intersectLineCircle({3, 4}, {3, 4.001}, {3, 0}, 2, p1, p2), 2);
    // The line x = 3 runs through the centre (3, 0), so it leaves the circle at y = -2 and y = 2.
    // Measured in steps of the 0.001 long defining pair these lie at -6000 and -2000, still in the
    // line's upward order.
    expectNear(p1, {3, -2});
    expectNear(p2, {3, 2});
}

TEST(LineCircleTest, TouchingGivesOnePointAndMissingNone)
{
    struct Case {
        double offset;  // the line y = 1 + offset against the unit circle
        int expected;
    };
    // These rows bracket the tangency tolerance: 1e-13 off still counts as touching, 1e-6 does
    // not. At -1e-13 the exact crossings lie about 4.5e-7 either side of x = 0, so returning one
    // of them would fail the 1e-12 check below; the single point has to be the middle of the
    // chord.
    const Case cases[] = {{0.0, 1}, {1e-13, 1}, {-1e-13, 1}, {1e-6, 0}, {-1e-6, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        Vector2 p1 = kUntouched, p2 = kUntouched;
        ASSERT_EQ(xjge::intersectLineCircle({-3, 1 + c.offset}, {4, 1 + c.offset}, {0, 0}, 1,
                                            p1, p2),
                  c.expected);
        if (c.expected == 1) {
            expectNear(p1, {0, 1}, 1e-12);
            EXPECT_EQ(p2, kUntouched);
        }
    }
    // The same on a tilted line far from the origin.
    const Vector2 c(1000, -2000);
    const Vector2 dir = Vector2(3, 4).normalized();
    // Stepping one radius from the centre along the line's left normal gives the tangent point:
    // (-0.8, 0.6) * 7 added to the centre is (994.4, -1995.8).
    const Vector2 touch = c + Vector2(-dir.y(), dir.x()) * 7.0;
    Vector2 p1, p2;
    ASSERT_EQ(xjge::intersectLineCircle(touch - dir * 50, touch + dir * 20, c, 7, p1, p2), 1);
    expectNear(p1, touch, 1e-9);
}

TEST(LinesegCircleTest, KeepsPointsOnTheSegmentOnly)
{
    Vector2 p1, p2;
    EXPECT_EQ(xjge::intersectLinesegCircle({0, 0}, {5, 0}, {0, 0}, 1, p1, p2), 1);
    // The line's other crossing, (-1, 0), lies before the segment's start. The one that is kept
    // must move up into `p1`, not stay in the second slot.
    expectNear(p1, {1, 0});
    // An end exactly on the circle counts.
    EXPECT_EQ(xjge::intersectLinesegCircle({-1, 0}, {0, 0}, {0, 0}, 1, p1, p2), 1);
    expectNear(p1, {-1, 0});
    // Both ends are inside the circle, so the segment never reaches it.
    EXPECT_EQ(xjge::intersectLinesegCircle({-0.5, 0}, {0.5, 0}, {0, 0}, 1, p1, p2), 0);
    EXPECT_EQ(xjge::intersectLinesegCircle({0, 3}, {0, -3}, {0, 0}, 1, p1, p2), 2);
    expectNear(p1, {0, 1});
    expectNear(p2, {0, -1});
    // Tangent segment.
    EXPECT_EQ(xjge::intersectLinesegCircle({-1, 1}, {1, 1}, {0, 0}, 1, p1, p2), 1);
    expectNear(p1, {0, 1});
}

TEST(LinesegArcTest, KeepsPointsOnTheSweepAcrossZero)
{
    // Sweeps run counter-clockwise from `start` to `end`, and an `end` below `start` passes
    // through 0.
    struct Case {
        double start, end;
        int expected;
        Vector2 first;
    };
    // The x axis from left to right meets the unit circle at angles pi and 0.
    const Case cases[] = {
        {3 * kPi / 2, kPi / 2, 1, {1, 0}},  // right half, across 0
        {-kPi / 2, kPi / 2, 1, {1, 0}},
        {kPi / 2, 3 * kPi / 2, 1, {-1, 0}},
        {0.1, kPi - 0.1, 0, {}},
        {-0.1, kPi + 0.1, 2, {-1, 0}},
        {kPi, 2 * kPi, 2, {-1, 0}},  // both ends exactly on a point
    };
    // When both points are kept, (-1, 0) comes first because the segment runs left to right, even
    // where the sweep reaches angle 0 before pi. In the last row the end 2 pi has to match the
    // point at angle 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " .. " << c.end);
        Vector2 p1, p2;
        ASSERT_EQ(xjge::intersectLinesegArc({-2, 0}, {2, 0}, {0, 0}, 1, c.start, c.end, p1, p2),
                  c.expected);
        if (c.expected > 0)
            expectNear(p1, c.first);
    }
}

TEST(CircleRayLineTest, AppendsPointsAlongTheRay)
{
    std::vector<Vector2> points{kUntouched};
    // The return value counts only the points added by this call, so it is 2 while the vector
    // grows to 3 and keeps its old first element.
    EXPECT_EQ(xjge::intersectCircleRayLine({0, 0}, 1, {-5, 0}, {0, 0}, points), 2);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0], kUntouched);
    expectNear(points[1], {-1, 0});
    expectNear(points[2], {1, 0});

    points.clear();
    EXPECT_EQ(xjge::intersectCircleRayLine({0, 0}, 1, {0, 0}, {0, -3}, points), 1);
    ASSERT_EQ(points.size(), 1u);
    expectNear(points[0], {0, -1});
    EXPECT_EQ(xjge::intersectCircleRayLine({0, 0}, 1, {2, 0}, {3, 0}, points), 0);
    // The vector was not cleared since the previous hit, so its size staying at 1 shows that a
    // miss appends nothing.
    EXPECT_EQ(points.size(), 1u);
}

// ---- circles and arcs -----------------------------------------------------------

TEST(CircleCircleTest, LeftOfTheCentreLineComesFirst)
{
    Vector2 p1, p2;
    ASSERT_EQ(xjge::intersectCircleCircle({0, 0}, 1, {1, 0}, 1, p1, p2), 2);
    expectNear(p1, {0.5, kRoot3Half});
    expectNear(p2, {0.5, -kRoot3Half});
    // Seen from the other centre, left is the other side.
    ASSERT_EQ(xjge::intersectCircleCircle({1, 0}, 1, {0, 0}, 1, p1, p2), 2);
    expectNear(p1, {0.5, -kRoot3Half});
    expectNear(p2, {0.5, kRoot3Half});
    // Radii 5 and 3 with centres 4 apart cross at (0, +-3) of the second.
    ASSERT_EQ(xjge::intersectCircleCircle({-4, 10}, 5, {0, 10}, 3, p1, p2), 2);
    // Since 3, 4, 5 is a right triangle, the common chord passes through the second centre with
    // half-length 3. Left of the direction +x is +y, so (0, 13) comes first.
    expectNear(p1, {0, 13});
    expectNear(p2, {0, 7});
}

TEST(CircleCircleTest, TouchingApartNestedAndConcentric)
{
    struct Case {
        const char* name;
        Vector2 c1;
        double r1;
        Vector2 c2;
        double r2;
        int expected;
        Vector2 touch;
    };
    // Circles touch when the centre distance equals the sum of the radii (outside) or their
    // difference (inside). An excess of 1e-12 still counts as touching, one of 0.001 does not.
    // Identical circles share infinitely many points and report 0.
    const Case cases[] = {
        {"outside touch", {0, 0}, 1, {2, 0}, 1, 1, {1, 0}},
        {"outside touch within rounding", {0, 0}, 1, {0, 2 + 1e-12}, 1, 1, {0, 1}},
        {"inside touch, first larger", {0, 0}, 2, {1, 0}, 1, 1, {2, 0}},
        {"inside touch, first smaller", {1, 0}, 1, {0, 0}, 2, 1, {2, 0}},
        {"apart", {0, 0}, 1, {2.001, 0}, 1, 0, {}},
        {"nested", {0, 0}, 3, {0.5, 0}, 1, 0, {}},
        {"concentric", {0, 0}, 1, {0, 0}, 2, 0, {}},
        {"the same circle", {1, 1}, 1, {1, 1}, 1, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vector2 p1 = kUntouched, p2 = kUntouched;
        ASSERT_EQ(xjge::intersectCircleCircle(c.c1, c.r1, c.c2, c.r2, p1, p2), c.expected);
        if (c.expected == 1)
            expectNear(p1, c.touch, 1e-9);
        // No row expects more than one point, so the second slot must stay unwritten in all of
        // them.
        EXPECT_EQ(p2, kUntouched);
    }
}

TEST(CircleArcTest, ArcsKeepPointsOnTheirSweep)
{
    // The unit circles about (0, 0) and (1, 0) cross at (0.5, +-r3/2): at
    // angles pi/3 and -pi/3 from the first centre, 2pi/3 and 4pi/3 from the second.
    const Vector2 upper(0.5, kRoot3Half), lower(0.5, -kRoot3Half);
    Vector2 p1, p2;

    EXPECT_EQ(xjge::intersectCircleArc({0, 0}, 1, {1, 0}, 1, 0, kPi, p1, p2), 1);
    expectNear(p1, upper);
    // The lower half of the second circle holds 4pi/3 but not 2pi/3, so the lower point, normally
    // second, is reported in `p1`.
    EXPECT_EQ(xjge::intersectCircleArc({0, 0}, 1, {1, 0}, 1, kPi, 2 * kPi, p1, p2), 1);
    expectNear(p1, lower);

    // First arc across 0 (from -pi/2 to pi/2) keeps both; the order stays.
    EXPECT_EQ(xjge::intersectArcArc({0, 0}, 1, 3 * kPi / 2, kPi / 2, {1, 0}, 1, 0, 2 * kPi - 0.1,
                                    p1, p2),
              2);
    expectNear(p1, upper);
    expectNear(p2, lower);
    // An arc that ends exactly on a point keeps it.
    EXPECT_EQ(xjge::intersectArcArc({0, 0}, 1, 0, kPi / 3, {1, 0}, 1, 0, kPi, p1, p2), 1);
    expectNear(p1, upper);
    // Ending the sweep 1e-6 radians early puts the arc's end about 1e-6 away from the crossing,
    // which must already be too far to count.
    EXPECT_EQ(xjge::intersectArcArc({0, 0}, 1, 0, kPi / 3 - 1e-6, {1, 0}, 1, 0, kPi, p1, p2), 0);
}

} // namespace

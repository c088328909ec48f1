#include <xjge/Intersect.h>
#include <xjge/Matrix3.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using xjge::Vector2;

namespace {

constexpr double kPi = 3.14159265358979323846;
const Vector2 kUntouched(123.0, 456.0);

struct Ellipse {
    Vector2 center;
    Vector2 axis;
    double ratio;

    Vector2 minor() const { return Vector2(-axis.y(), axis.x()) * ratio; }
    Vector2 at(double t) const { return center + axis * std::cos(t) + minor() * std::sin(t); }
    Vector2 tangentAt(double t) const { return minor() * std::cos(t) - axis * std::sin(t); }
    // Zero on the curve, negative inside.
    double implicit(const Vector2& p) const
    {
        const Vector2 q = p - center;
        const double x = q.dot(axis) / axis.length2();
        const double y = q.dot(minor()) / minor().length2();
        return x * x + y * y - 1.0;
    }
};

// Reference by brute force: walk a curve in many small steps and bisect every
// step over which `side` changes sign. Touches are invisible to it, so the
// cases checked against it cross cleanly.
std::vector<Vector2> sampledCrossings(const std::function<Vector2(double)>& curve, double t0,
                                      double t1, const std::function<double(const Vector2&)>& side)
{
    constexpr int kSteps = 200000;
    std::vector<Vector2> found;
    double prevT = t0;
    double prevSide = side(curve(t0));
    for (int i = 1; i <= kSteps; ++i) {
        const double t = t0 + (t1 - t0) * i / kSteps;
        const double s = side(curve(t));
        if ((s < 0) != (prevSide < 0)) {
            double lo = prevT, hi = t;
            for (int k = 0; k < 80; ++k) {
                const double mid = 0.5 * (lo + hi);
                if ((side(curve(mid)) < 0) == (prevSide < 0))
                    lo = mid;
                else
                    hi = mid;
            }
            found.push_back(curve(0.5 * (lo + hi)));
        }
        prevT = t;
        prevSide = s;
    }
    return found;
}

void expectSamePoints(const std::vector<Vector2>& actual, const std::vector<Vector2>& expected,
                      double tol)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x(), expected[i].x(), tol) << "point " << i;
        EXPECT_NEAR(actual[i].y(), expected[i].y(), tol) << "point " << i;
    }
}

std::vector<Vector2> ellipseEllipse(const Ellipse& e1, const Ellipse& e2)
{
    Vector2 p[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
    const int n = xjge::intersectEllipseEllipse(e1.center, e1.axis, e1.ratio, e2.center,
                                                e2.axis, e2.ratio, p[0], p[1], p[2], p[3]);
    EXPECT_GE(n, 0);
    EXPECT_LE(n, 4);
    for (int i = n; i < 4; ++i)
        EXPECT_EQ(p[i], kUntouched);
    return std::vector<Vector2>(p, p + std::max(0, std::min(n, 4)));
}

struct EllipsePairCase {
    const char* name;
    Ellipse e1, e2;
    std::size_t expectedCount;
};

// The reference walks e1 from its major axis counter-clockwise, which is also
// the documented order of the results.
TEST(EllipseEllipseTest, MatchesSampledReference)
{
    const EllipsePairCase cases[] = {
        {"crossed, four points", {{0, 0}, {3, 0}, 0.5}, {{0, 0}, {0, 2}, 0.75}, 4},
        {"tilted, offset", {{0, 0}, {4, 1}, 0.3}, {{1, 0.5}, {1, 2}, 0.6}, 4},
        {"side by side", {{0, 0}, {2, 0}, 0.5}, {{3.5, 0}, {2, 0}, 0.5}, 2},
        {"apart", {{0, 0}, {2, 0}, 0.5}, {{10, 0}, {1, 1}, 0.5}, 0},
        {"one inside the other", {{0, 0}, {5, 0}, 0.8}, {{0.5, 0}, {1, 1}, 0.5}, 0},
        {"ratio above one", {{0, 0}, {1, 1}, 2.0}, {{0.5, -0.5}, {3, 0}, 0.4}, 4},
        {"nearly a segment", {{0, 0}, {5, 0}, 1e-3}, {{0.3, 0}, {2, 0.5}, 0.9}, 4},
        {"far from the origin", {{1e4, -2e4}, {30, 40}, 0.5}, {{1e4 + 2, -2e4 + 1}, {-32, 24}, 0.4},
         4},
        {"circle and ellipse", {{0, 0}, {1.5, 0}, 1.0}, {{0, 0}, {2, 1}, 0.4}, 4},
    };
    for (const EllipsePairCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reference = sampledCrossings([&](double t) { return c.e1.at(t); }, 0.0,
                                                2 * kPi,
                                                [&](const Vector2& p) { return c.e2.implicit(p); });
        ASSERT_EQ(reference.size(), c.expectedCount) << "the case itself is wrong";
        const double scale = std::max(1.0, c.e1.center.length());
        expectSamePoints(ellipseEllipse(c.e1, c.e2), reference, 1e-8 * scale);
    }
}

TEST(EllipseEllipseTest, TouchingCountsOnce)
{
    // Two equal ellipses side by side touch at (2, 0).
    auto points = ellipseEllipse({{0, 0}, {2, 0}, 0.5}, {{4, 0}, {2, 0}, 0.5});
    ASSERT_EQ(points.size(), 1u);
    EXPECT_NEAR(points[0].x(), 2.0, 1e-6);
    EXPECT_NEAR(points[0].y(), 0.0, 1e-6);

    // A tilted ellipse and its mirror image in one of its tangents touch
    // where the tangent does, from opposite sides.
    const Ellipse e{{0.3, -0.2}, {2 * std::cos(0.5), 2 * std::sin(0.5)}, 0.45};
    const double t0 = 1.1;
    const Vector2 touch = e.at(t0);
    const xjge::Matrix3 mirror =
        xjge::Matrix3::createReflection2D(touch, touch + e.tangentAt(t0));
    const Vector2 mirroredCenter = mirror.transformPoint(e.center);
    const Ellipse m{mirroredCenter, mirror.transformPoint(e.center + e.axis) - mirroredCenter,
                    e.ratio};
    points = ellipseEllipse(e, m);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_NEAR(points[0].x(), touch.x(), 1e-5);
    EXPECT_NEAR(points[0].y(), touch.y(), 1e-5);

    // The same ellipse twice has no isolated points.
    EXPECT_TRUE(ellipseEllipse(e, e).empty());
}

TEST(CircleEllipseTest, TouchesInsideAndOutside)
{
    Vector2 p[4];
    // The unit circle inside the ellipse touches it at both ends of the minor
    // axis; ordered by angle from +x about the circle's centre.
    ASSERT_EQ(xjge::intersectCircleEllipse({0, 0}, 1, {0, 0}, {2, 0}, 0.5, p[0], p[1], p[2], p[3]),
              2);
    EXPECT_NEAR(p[0].x(), 0.0, 1e-6);
    EXPECT_NEAR(p[0].y(), 1.0, 1e-9);
    EXPECT_NEAR(p[1].x(), 0.0, 1e-6);
    EXPECT_NEAR(p[1].y(), -1.0, 1e-9);
    // A circle outside touching the major vertex.
    ASSERT_EQ(xjge::intersectCircleEllipse({3, 0}, 1, {0, 0}, {2, 0}, 0.5, p[0], p[1], p[2], p[3]),
              1);
    EXPECT_NEAR(p[0].x(), 2.0, 1e-6);
    EXPECT_NEAR(p[0].y(), 0.0, 1e-6);
}

TEST(LineEllipseTest, MatchesSampledReferenceAlongTheLine)
{
    struct Case {
        const char* name;
        Vector2 a1, a2;
        Ellipse e;
        std::size_t expectedCount;
    };
    const Case cases[] = {
        {"through the centre", {-5, -1}, {5, 1}, {{0, 0}, {3, 0}, 0.5}, 2},
        {"reversed", {5, 1}, {-5, -1}, {{0, 0}, {3, 0}, 0.5}, 2},
        {"near a vertex", {2.9, -5}, {2.95, 5}, {{0, 0}, {3, 0}, 0.5}, 2},
        {"missing", {-5, 2}, {5, 2.5}, {{0, 0}, {3, 0}, 0.5}, 0},
        {"tilted, ratio above one", {-4, 3}, {4, -2}, {{0.5, 0.5}, {1, -1}, 1.7}, 2},
        {"very flat", {0.2, -1}, {0.3, 1}, {{0, 0}, {4, 1}, 1e-4}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector2 dir = c.a2 - c.a1;
        // Walk a long stretch of the line, in its own direction.
        const auto reference = sampledCrossings(
            [&](double t) { return c.a1 + dir * t; }, -3.0, 3.0,
            [&](const Vector2& p) { return c.e.implicit(p); });
        ASSERT_EQ(reference.size(), c.expectedCount) << "the case itself is wrong";
        Vector2 p1 = kUntouched, p2 = kUntouched;
        const int n = xjge::intersectLineEllipse(c.a1, c.a2, c.e.center, c.e.axis, c.e.ratio, p1, p2);
        std::vector<Vector2> actual{p1, p2};
        actual.resize(std::max(0, n));
        expectSamePoints(actual, reference, 1e-9);
    }
}

TEST(LineEllipseTest, TangentLinesTouchOnce)
{
    const Ellipse e{{-3, 7}, {1.2, -0.4}, 0.35};
    for (double t : {0.0, 0.7, kPi / 2, 2.5, 4.0}) {
        SCOPED_TRACE(t);
        const Vector2 touch = e.at(t);
        const Vector2 dir = e.tangentAt(t);
        Vector2 p1, p2 = kUntouched;
        ASSERT_EQ(xjge::intersectLineEllipse(touch - dir, touch + dir * 3, e.center, e.axis,
                                             e.ratio, p1, p2),
                  1);
        EXPECT_NEAR(p1.x(), touch.x(), 1e-9);
        EXPECT_NEAR(p1.y(), touch.y(), 1e-9);
        EXPECT_EQ(p2, kUntouched);
    }
}

TEST(EllipseRayLineTest, KeepsPointsAheadOfTheOrigin)
{
    std::vector<Vector2> points;
    // From inside: one point ahead.
    EXPECT_EQ(xjge::intersectEllipseRayLine({0, 0}, {2, 0}, 0.5, {0, 0}, {1, 1}, points), 1);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_NEAR(points[0].x(), points[0].y(), 1e-12);
    EXPECT_NEAR(points[0].x(), 2.0 / std::sqrt(5.0), 1e-12);
    // From outside towards the curve: both, nearer first.
    EXPECT_EQ(xjge::intersectEllipseRayLine({0, 0}, {2, 0}, 0.5, {-5, 0}, {-4, 0}, points), 2);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_NEAR(points[1].x(), -2.0, 1e-12);
    EXPECT_NEAR(points[2].x(), 2.0, 1e-12);
    // Away from it: none.
    EXPECT_EQ(xjge::intersectEllipseRayLine({0, 0}, {2, 0}, 0.5, {-5, 0}, {-6, 0}, points), 0);
}

// The vertical line x = 1 meets the ellipse with semi-axes 2 and 1 at
// (1, +-0.866): polar angles +-0.714 from the major axis, while the eccentric
// angles are +-pi/3. Elliptical arcs are bounded by polar angles.
TEST(EllipseArcTest, SweepIsInPolarAnglesAndMayCrossZero)
{
    const double polar = std::atan2(0.5 * std::sqrt(3.0), 1.0);
    const double y = 0.5 * std::sqrt(3.0);
    struct Case {
        double start, end;
        int expected;
        double firstY;
    };
    const Case cases[] = {
        {-0.8, 0.8, 2, -y},
        {2 * kPi - 0.8, 0.8, 2, -y},
        {0.5, 0.8, 1, y},
        {0.8, 1.2, 0, 0},  // would hold pi/3 if the angles were eccentric
        {polar, 1.0, 1, y},
        {-0.5, 0.5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " .. " << c.end);
        Vector2 p1, p2;
        ASSERT_EQ(xjge::intersectLinesegEllipseArc({1, -1}, {1, 1}, {0, 0}, {2, 0}, 0.5, c.start,
                                                   c.end, p1, p2),
                  c.expected);
        if (c.expected > 0) {
            EXPECT_NEAR(p1.y(), c.firstY, 1e-12);
        }
    }

    // The same ellipse turned a quarter: angles follow the major axis.
    Vector2 p1, p2;
    ASSERT_EQ(xjge::intersectLinesegEllipseArc({-1, 1}, {1, 1}, {0, 0}, {0, 2}, 0.5, 0.5, 0.8,
                                               p1, p2),
              1);
    EXPECT_NEAR(p1.x(), -y, 1e-12);
}

TEST(EllipseArcTest, ArcFiltersApplyToBothCurvesAndKeepTheOrder)
{
    // Crossed ellipses meet at four points, one per quadrant; as seen from the
    // first (major axis +x) they come at angles in (0, pi/2), (pi/2, pi), ...
    const Ellipse e1{{0, 0}, {3, 0}, 0.5};
    const Ellipse e2{{0, 0}, {0, 2}, 0.75};
    const auto all = ellipseEllipse(e1, e2);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_GT(all[0].x(), 0);
    EXPECT_GT(all[0].y(), 0);
    EXPECT_LT(all[1].x(), 0);
    EXPECT_GT(all[1].y(), 0);
    EXPECT_LT(all[2].x(), 0);
    EXPECT_LT(all[2].y(), 0);
    EXPECT_GT(all[3].x(), 0);
    EXPECT_LT(all[3].y(), 0);

    Vector2 p[4];
    // First curve as an arc across 0: the right half keeps quadrants 1 and 4,
    // reported from its major axis on: quadrant 1, then 4.
    ASSERT_EQ(xjge::intersectEllipseArcEllipseArc(e1.center, e1.axis, e1.ratio, -kPi / 2,
                                                  kPi / 2, e2.center, e2.axis, e2.ratio, 0,
                                                  2 * kPi - 1e-3, p[0], p[1], p[2], p[3]),
              2);
    EXPECT_NEAR(p[0].x(), all[0].x(), 1e-12);
    EXPECT_NEAR(p[0].y(), all[0].y(), 1e-12);
    EXPECT_NEAR(p[1].x(), all[3].x(), 1e-12);
    EXPECT_NEAR(p[1].y(), all[3].y(), 1e-12);
    // Second curve's major axis is +y: its sweep (0, pi) is the left half.
    ASSERT_EQ(xjge::intersectEllipseEllipseArc(e1.center, e1.axis, e1.ratio, e2.center, e2.axis,
                                               e2.ratio, 0, kPi, p[0], p[1], p[2], p[3]),
              2);
    EXPECT_LT(p[0].x(), 0);
    EXPECT_GT(p[0].y(), 0);
    EXPECT_LT(p[1].x(), 0);
    EXPECT_LT(p[1].y(), 0);

    // A circle of radius 2 lies between e1's semi-axes and crosses it in
    // every quadrant, ordered by angle from +x about the circle's centre.
    Vector2 q[4];
    ASSERT_EQ(xjge::intersectCircleEllipse({0, 0}, 2.0, e1.center, e1.axis, e1.ratio, q[0], q[1],
                                           q[2], q[3]),
              4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(q[i].length(), 2.0, 1e-12);
        EXPECT_NEAR(e1.implicit(q[i]), 0.0, 1e-12);
    }
    ASSERT_EQ(xjge::intersectArcEllipse({0, 0}, 2.0, kPi / 2, 3 * kPi / 2, e1.center, e1.axis,
                                        e1.ratio, p[0], p[1], p[2], p[3]),
              2);
    EXPECT_EQ(p[0], q[1]);
    EXPECT_EQ(p[1], q[2]);
    ASSERT_EQ(xjge::intersectArcEllipseArc({0, 0}, 2.0, kPi / 2, 3 * kPi / 2, e1.center, e1.axis,
                                           e1.ratio, kPi, 2 * kPi, p[0], p[1], p[2], p[3]),
              1);
    EXPECT_EQ(p[0], q[2]);
    ASSERT_EQ(xjge::intersectCircleEllipseArc({0, 0}, 2.0, e1.center, e1.axis, e1.ratio,
                                              -kPi / 4, kPi / 4, p[0], p[1], p[2], p[3]),
              2);
    EXPECT_EQ(p[0], q[0]);
    EXPECT_EQ(p[1], q[3]);
}

} // namespace

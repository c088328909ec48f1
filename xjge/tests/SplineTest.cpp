#include <xjge/Intersect.h>

#include <Geom2dAPI_PointsToBSpline.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using xjge::Vector2;
using Spline = opencascade::handle<Geom2d_BSplineCurve>;

namespace {

constexpr double kPi = 3.14159265358979323846;
const Vector2 kUntouched(123.0, 456.0);

// A cubic with one span whose control points are symmetric about (2, 0): it
// rises from (0, 0), crosses the x axis at (2, 0) going down and returns to
// (4, 0). Its x grows monotonically.
Spline makeWave(double sign = 1.0)
{
    TColgp_Array1OfPnt2d poles(1, 4);
    poles(1) = gp_Pnt2d(0, 0);
    poles(2) = gp_Pnt2d(1, 2 * sign);
    poles(3) = gp_Pnt2d(3, -2 * sign);
    poles(4) = gp_Pnt2d(4, 0);
    TColStd_Array1OfReal knots(1, 2);
    knots(1) = 0;
    knots(2) = 1;
    TColStd_Array1OfInteger mults(1, 2);
    mults(1) = 4;
    mults(2) = 4;
    return new Geom2d_BSplineCurve(poles, knots, mults, 3);
}

Vector2 valueAt(const Spline& s, double t)
{
    const gp_Pnt2d p = s->Value(t);
    return {p.X(), p.Y()};
}

// The point of the wave at a given x, found by bisection on its monotonic x.
Vector2 waveAtX(const Spline& s, double x)
{
    double lo = s->FirstParameter(), hi = s->LastParameter();
    for (int i = 0; i < 100; ++i) {
        const double mid = 0.5 * (lo + hi);
        (valueAt(s, mid).x() < x ? lo : hi) = mid;
    }
    return valueAt(s, 0.5 * (lo + hi));
}

void expectNear(const Vector2& actual, const Vector2& expected, double tol = 1e-7)
{
    EXPECT_NEAR(actual.x(), expected.x(), tol) << "y " << actual.y();
    EXPECT_NEAR(actual.y(), expected.y(), tol) << "x " << actual.x();
}

TEST(SplineTest, NullSplineAppendsNothing)
{
    const Spline none;
    const Spline wave = makeWave();
    const std::vector<Vector2> before{kUntouched};
    std::vector<Vector2> points = before;
    EXPECT_EQ(xjge::intersectLinesegSpline({0, 0}, {1, 1}, none, points), 0);
    EXPECT_EQ(xjge::intersectLineSpline({0, 0}, {1, 1}, none, points), 0);
    EXPECT_EQ(xjge::intersectSplineRayLine(none, {0, 0}, {1, 1}, points), 0);
    EXPECT_EQ(xjge::intersectCircleSpline({0, 0}, 1, none, points), 0);
    EXPECT_EQ(xjge::intersectArcSpline({0, 0}, 1, 0, 1, none, points), 0);
    EXPECT_EQ(xjge::intersectEllipseSpline({0, 0}, {2, 0}, 0.5, none, points), 0);
    EXPECT_EQ(xjge::intersectEllipseArcSpline({0, 0}, {2, 0}, 0.5, 0, 1, none, points), 0);
    EXPECT_EQ(xjge::intersectSplineSpline(none, wave, points), 0);
    EXPECT_EQ(xjge::intersectSplineSpline(wave, none, points), 0);
    EXPECT_EQ(points, before);
}

TEST(SplineTest, StraightKindsAreOrderedAlongThemselves)
{
    const Spline wave = makeWave();
    const Vector2 atOne = waveAtX(wave, 1.0);
    std::vector<Vector2> points{kUntouched};

    // The x axis from the right: the wave's three zeros, right to left.
    EXPECT_EQ(xjge::intersectLineSpline({5, 0}, {4.5, 0}, wave, points), 3);
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0], kUntouched);
    expectNear(points[1], {4, 0});
    expectNear(points[2], {2, 0});
    expectNear(points[3], {0, 0});

    // A vertical line, segment and rays at x = 1.
    points.clear();
    EXPECT_EQ(xjge::intersectLineSpline({1, 0}, {1, 1}, wave, points), 1);
    EXPECT_EQ(xjge::intersectLinesegSpline({1, -5}, {1, 5}, wave, points), 1);
    EXPECT_EQ(xjge::intersectLinesegSpline({1, -5}, {1, 0.1}, wave, points), 0);
    EXPECT_EQ(xjge::intersectSplineRayLine(wave, {1, 10}, {1, 9}, points), 1);
    EXPECT_EQ(xjge::intersectSplineRayLine(wave, {1, 10}, {1, 11}, points), 0);
    ASSERT_EQ(points.size(), 3u);
    for (const Vector2& p : points)
        expectNear(p, atOne);

    // A ray that starts between two zeros sees only those ahead.
    points.clear();
    EXPECT_EQ(xjge::intersectSplineRayLine(wave, {1, 0}, {2, 0}, points), 2);
    ASSERT_EQ(points.size(), 2u);
    expectNear(points[0], {2, 0});
    expectNear(points[1], {4, 0});
}

TEST(SplineTest, CurvesAreOrderedByAngleAboutTheirCentre)
{
    const Spline wave = makeWave();
    // The wave runs through (2, 0) from upper left to lower right, so a
    // circle about (2, 0) is crossed once in the second quadrant and once in
    // the fourth.
    std::vector<Vector2> points;
    ASSERT_EQ(xjge::intersectCircleSpline({2, 0}, 0.5, wave, points), 2);
    ASSERT_EQ(points.size(), 2u);
    for (const Vector2& p : points)
        EXPECT_NEAR((p - Vector2(2, 0)).length(), 0.5, 1e-7);
    EXPECT_LT(points[0].x(), 2);
    EXPECT_GT(points[0].y(), 0);
    EXPECT_GT(points[1].x(), 2);
    EXPECT_LT(points[1].y(), 0);
    expectNear(points[0], waveAtX(wave, points[0].x()));

    // Arcs keep their sweep, also across 0.
    std::vector<Vector2> upper, right;
    ASSERT_EQ(xjge::intersectArcSpline({2, 0}, 0.5, 0, kPi, wave, upper), 1);
    expectNear(upper[0], points[0]);
    ASSERT_EQ(xjge::intersectArcSpline({2, 0}, 0.5, 3 * kPi / 2, kPi / 2, wave, right), 1);
    expectNear(right[0], points[1]);

    // An ellipse about (2, 0) with its major axis along +y.
    std::vector<Vector2> onEllipse;
    ASSERT_EQ(xjge::intersectEllipseSpline({2, 0}, {0, 0.8}, 0.5, wave, onEllipse), 2);
    for (const Vector2& p : onEllipse) {
        const Vector2 q = p - Vector2(2, 0);
        EXPECT_NEAR(q.y() * q.y() / 0.64 + q.x() * q.x() / 0.16, 1.0, 1e-6);
        expectNear(p, waveAtX(wave, p.x()));
    }
    // From +y counter-clockwise the second-quadrant point comes first.
    EXPECT_LT(onEllipse[0].x(), 2);
    EXPECT_GT(onEllipse[1].x(), 2);
    // Polar angles from the major axis: (0, pi) is the left half.
    std::vector<Vector2> left;
    ASSERT_EQ(xjge::intersectEllipseArcSpline({2, 0}, {0, 0.8}, 0.5, 0, kPi, wave, left), 1);
    expectNear(left[0], onEllipse[0]);
}

TEST(SplineTest, SplineWithSplineIsOrderedAlongTheFirst)
{
    // The wave and its mirror image in the x axis meet where the wave does:
    // at (0, 0), (2, 0) and (4, 0). A fitted spline through points gives a
    // second, different pair.
    const Spline wave = makeWave();
    const Spline mirrored = makeWave(-1.0);
    std::vector<Vector2> points;
    const int n = xjge::intersectSplineSpline(wave, mirrored, points);
    ASSERT_EQ(n, 3);
    expectNear(points[0], {0, 0});
    expectNear(points[1], {2, 0});
    expectNear(points[2], {4, 0});

    TColgp_Array1OfPnt2d through(1, 4);
    through(1) = gp_Pnt2d(1, -3);
    through(2) = gp_Pnt2d(2.5, -1);
    through(3) = gp_Pnt2d(1.5, 1);
    through(4) = gp_Pnt2d(3, 3);
    const Spline fitted = Geom2dAPI_PointsToBSpline(through).Curve();
    ASSERT_FALSE(fitted.IsNull());
    points.clear();
    const int m = xjge::intersectSplineSpline(wave, fitted, points);
    ASSERT_GE(m, 1);
    ASSERT_EQ(points.size(), static_cast<std::size_t>(m));
    for (int i = 0; i < m; ++i) {
        expectNear(points[i], waveAtX(wave, points[i].x()));
        if (i > 0) {
            EXPECT_GT(points[i].x(), points[i - 1].x());  // x grows along the wave
        }
    }
    // Swapping the curves gives the same points.
    std::vector<Vector2> swapped;
    ASSERT_EQ(xjge::intersectSplineSpline(fitted, wave, swapped), m);
}

} // namespace

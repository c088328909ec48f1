// The plane geometry of the sketch fillet and chamfer: centres, arcs and the
// ranges each curve keeps, on analytic curves and on Open CASCADE splines.

#include "sketch/SketchFilletGeometry.h"

#include <Geom2dAPI_Interpolate.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TColgp_HArray1OfPnt2d.hxx>
#include <gp_Pnt2d.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using xjge::Vector2;
constexpr double kPi = M_PI;
// Serves both as the tolerance handed to the geometry functions and as the bound for the spline
// checks, whose results come from a numeric search and not from a closed formula.
constexpr double kEps = 1e-7;

Vector2 toVector(const gp_Pnt2d& p) { return {p.X(), p.Y()}; }

// A spline through the points, as a fit spline is made.
opencascade::handle<Geom2d_Curve> fitSpline(const std::vector<Vector2>& points)
{
    // Open CASCADE arrays carry their own bounds, and these start at 1, so the index is shifted by
    // one when the points are copied in.
    opencascade::handle<TColgp_HArray1OfPnt2d> array = new TColgp_HArray1OfPnt2d(1, int(points.size()));
    for (size_t i = 0; i < points.size(); ++i)
        array->SetValue(int(i) + 1, gp_Pnt2d(points[i].x(), points[i].y()));
    // The false asks for an open, non-periodic curve. The tolerance is the distance below which
    // two neighbouring points count as the same, so the points passed in must be distinct.
    Geom2dAPI_Interpolate interpolate(array, false, 1e-9);
    interpolate.Perform();
    // The count sits in the object itself, so a second handle made from the raw pointer shares
    // ownership with the first, and the curve outlives the interpolator.
    return opencascade::handle<Geom2d_Curve>(interpolate.Curve().get());
}

// A degree-1 spline through the points: only C0 at its inner points.
opencascade::handle<Geom2d_Curve> polyline(const std::vector<Vector2>& points)
{
    const int n = int(points.size());
    TColgp_Array1OfPnt2d poles(1, n);
    TColStd_Array1OfReal knots(1, n);
    TColStd_Array1OfInteger mults(1, n);
    for (int i = 1; i <= n; ++i) {
        poles.SetValue(i, gp_Pnt2d(points[i - 1].x(), points[i - 1].y()));
        knots.SetValue(i, i - 1);
        // The end knots need multiplicity 2, the degree plus one, for the curve to reach its first
        // and last pole. The sum is then n + 2, as n poles of degree 1 require; three points give
        // knots 0, 1, 2 with multiplicities 2, 1, 2.
        mults.SetValue(i, i == 1 || i == n ? 2 : 1);
    }
    return opencascade::handle<Geom2d_Curve>(new Geom2d_BSplineCurve(poles, knots, mults, 1));
}

// One row of the table. The call is held as a function so that it runs inside the loop, under the
// trace with the case's name and the check for exceptions.
struct FilletCase {
    std::string name;
    std::function<FilletResult()> run;
    // Whether a fillet must be found at all. Rows that expect none leave the check null.
    bool expected;
    // Checks on a found fillet.
    std::function<void(const SketchFilletData&)> check;
};

void expectNear(const Vector2& expected, const Vector2& actual, double tolerance = 1e-9)
{
    EXPECT_NEAR(expected.x(), actual.x(), tolerance);
    EXPECT_NEAR(expected.y(), actual.y(), tolerance);
}

// The point of a range's inner bound: the end that is not 0 or 1.
double innerBound(double start, double end) { return start == 0.0 ? end : start; }

TEST(SketchFilletGeometryTest, AnalyticAndSplineFillets)
{
    const Vector2 o(0, 0), x100(100, 0), y100(0, 100);
    const opencascade::handle<Geom2d_Curve> wave = fitSpline({{-10, 5}, {0, -5}, {10, 5}});
    const opencascade::handle<Geom2d_Curve> vee = polyline({{0, 0}, {10, 10}, {20, 0}});

    const std::vector<FilletCase> cases = {
        {"corner of two lines",
         [&] { return filletLineLine(10, kEps, o, x100, {50, 0}, o, y100, {0, 50}); }, true,
         [](const SketchFilletData& f) {
             // The tangent points (0, 10) and (10, 0) lie to the left of and below the centre, at
             // π and 1.5π. The ranges are fractions of each line: the cut at 10 of 100 gives 0.1,
             // and the end that is not cut must be exactly 1.
             expectNear({10, 10}, f.center);
             EXPECT_DOUBLE_EQ(10.0, f.radius);
             EXPECT_NEAR(kPi, f.startAngle, 1e-12);
             EXPECT_NEAR(1.5 * kPi, f.endAngle, 1e-12);
             EXPECT_NEAR(0.1, f.curve1Start, 1e-12);
             EXPECT_EQ(1.0, f.curve1End);
             EXPECT_NEAR(0.1, f.curve2Start, 1e-12);
             EXPECT_EQ(1.0, f.curve2End);
         }},
        {"radius using up the lines", [&] { return filletLineLine(150, kEps, o, x100, {50, 0}, o, y100, {0, 50}); },
         false, nullptr},
        {"parallel lines", [&] { return filletLineLine(10, kEps, o, x100, {50, 0}, {0, 10}, {100, 10}, {50, 10}); },
         false, nullptr},
        {"crossing lines take the picks' quarter",
         [&] { return filletLineLine(10, kEps, {-50, 0}, {50, 0}, {-20, 0}, {0, -50}, {0, 50}, {0, 20}); }, true,
         [](const SketchFilletData& f) {
             // The picks at (-20, 0) and (0, 20) choose the upper left quarter. The first line is
             // cut at x = -10, 40 of 100 along, and keeps 0 to 0.4; the second is cut at y = 10,
             // 60 of 100 along, and keeps 0.6 to 1.
             expectNear({-10, 10}, f.center);
             EXPECT_EQ(0.0, f.curve1Start);
             EXPECT_NEAR(0.4, f.curve1End, 1e-12);
             EXPECT_NEAR(0.6, f.curve2Start, 1e-12);
             EXPECT_EQ(1.0, f.curve2End);
             EXPECT_LE(f.endAngle - f.startAngle, kPi + 1e-12);
         }},
        {"line pick inside a smaller circle",
         [&] { return filletLineCircle(6, kEps, {-20, 0}, {20, 0}, {1, 0}, o, 5, {5, 0}, true); }, false, nullptr},
        {"line and a circle outside it",
         [&] { return filletLineCircle(5, kEps, {-50, 0}, {50, 0}, {20, 0}, {0, 20}, 10, {0, 10}, true); }, true,
         [](const SketchFilletData& f) {
             // The gap between line and circle is 10, just the diameter of the fillet, so its
             // centre is (0, 5), at 10 + 5 = 15 from the circle's centre. The circle is not cut
             // and keeps its full range.
             EXPECT_NEAR(5.0, f.center.y(), 1e-9);
             EXPECT_NEAR(15.0, (f.center - Vector2(0, 20)).length(), 1e-9);
             EXPECT_EQ(0.0, f.curve2Start);
             EXPECT_EQ(1.0, f.curve2End);
         }},
        {"arc whose tangent point lies in its gap",
         [&] { return filletLineArc(6, kEps, {-50, 0}, {50, 0}, {10, 0}, {0, 20}, 10, 0, kPi / 2,
                                    Vector2(0, 20) + Vector2(std::cos(kPi / 4), std::sin(kPi / 4)) * 10, true); },
         true,
         [](const SketchFilletData& f) {
             // The fillet touches the circle below its centre, while the arc covers only the first
             // quarter. The arc must grow to reach that point, which shows as a bound outside 0 to
             // 1.
             EXPECT_TRUE(f.curve2Start < 0.0 || f.curve2End > 1.0) << f.curve2Start << ", " << f.curve2End;
         }},
        {"two circles",
         [&] { return filletCircleCircle(10, kEps, o, 10, {10, 0}, {30, 0}, 10, {20, 0}); }, true,
         [](const SketchFilletData& f) {
             // Outer tangency to both circles puts the centre at 10 + 10 = 20 from each of theirs.
             EXPECT_NEAR(20.0, f.center.length(), 1e-9);
             EXPECT_NEAR(20.0, (f.center - Vector2(30, 0)).length(), 1e-9);
         }},
        {"line and fit spline",
         [&] { return filletLineCurve(1, kEps, {-20, 0}, {20, 0}, {-15, 0}, wave, {-10, 5}, true); }, true,
         [&](const SketchFilletData& f) {
             const double first = wave->FirstParameter();
             const double last = wave->LastParameter();
             // The range is a fraction of the curve's parameter span, so it is mapped back to the
             // spline's own parameter before the point is taken. That point and the foot on the
             // line must both be one radius from the centre.
             const double t = first + innerBound(f.curve2Start, f.curve2End) * (last - first);
             EXPECT_NEAR(1.0, (toVector(wave->Value(t)) - f.center).length(), kEps);
             const Vector2 lineFoot = Vector2(-20, 0) + Vector2(40, 0) * innerBound(f.curve1Start, f.curve1End);
             EXPECT_NEAR(1.0, (lineFoot - f.center).length(), kEps);
         }},
        {"line and a C0 spline that cannot be offset",
         [&] { return filletLineCurve(2, kEps, {-10, 5}, {30, 5}, {0, 5}, vee, {5, 5}, true); }, false, nullptr},
        {"spline and a C0 spline", [&] { return filletCurveCurve(2, kEps, wave, {0, -5}, vee, {5, 5}, true); },
         false, nullptr},
        {"null curve", [&] { return filletCircleCurve(1, kEps, o, 5, {5, 0}, nullptr, {0, 0}, true); }, false,
         nullptr},
    };
    for (const FilletCase& c : cases) {
        SCOPED_TRACE(c.name);
        FilletResult result;
        // A curve that is only C0 makes Open CASCADE throw when it is offset. That has to end as
        // an empty result, not as an exception.
        ASSERT_NO_THROW(result = c.run());
        // An assert, not an expect, because the check below reads the result's content.
        ASSERT_EQ(c.expected, bool(result));
        if (result && c.check)
            c.check(*result);
    }
}

TEST(SketchFilletGeometryTest, ChamferOfTwoLines)
{
    const Vector2 o(0, 0), x100(100, 0), y100(0, 100);
    const auto chamfer = chamferLineLine(10, 20, kEps, o, x100, {50, 0}, o, y100, {0, 50});
    ASSERT_TRUE(chamfer);
    // The cuts are 10 and 20 along lines of 100. As with fillets, the ranges are fractions, and
    // the far ends stay exactly 1.
    EXPECT_NEAR(0.1, chamfer->line1Start, 1e-12);
    EXPECT_EQ(1.0, chamfer->line1End);
    EXPECT_NEAR(0.2, chamfer->line2Start, 1e-12);
    EXPECT_EQ(1.0, chamfer->line2End);
    expectNear({10, 0}, chamfer->point1);
    expectNear({0, 20}, chamfer->point2);

    // Only the first distance and the second line vary; the first line and the second distance of
    // 20 are the same for each row.
    struct Refused {
        const char* name;
        double d1;
        Vector2 s2, e2;
    };
    // The first row is the limit itself: a distance of 100 on a line of 100 would leave nothing of
    // it and is refused.
    for (const Refused& c : {Refused{"D1 not shorter than the line", 100, o, y100},
                             Refused{"parallel lines", 10, {0, 10}, {100, 10}},
                             Refused{"zero distance", 0, o, y100}}) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(chamferLineLine(c.d1, 20, kEps, o, x100, {50, 0}, c.s2, c.e2, (c.s2 + c.e2) / 2.0));
    }

    // Lines crossing in their middles: each keeps the half its pick is on.
    const auto crossing = chamferLineLine(10, 20, kEps, {-50, 0}, {50, 0}, {-30, 0}, {0, -50}, {0, 50}, {0, 30});
    ASSERT_TRUE(crossing);
    expectNear({-10, 0}, crossing->point1);
    expectNear({0, 20}, crossing->point2);
    EXPECT_EQ(0.0, crossing->line1Start);
    EXPECT_NEAR(0.4, crossing->line1End, 1e-12);
    // The second line runs from y = -50 to 50, so the cut at y = 20 is 70 of 100 along; the first
    // is cut at x = -10, 40 of 100 along.
    EXPECT_NEAR(0.7, crossing->line2Start, 1e-12);
}

}  // namespace

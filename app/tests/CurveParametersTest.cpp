// The normalised parameter of points on every kind of sketch curve.

#include "sketch/CurveParameters.h"
#include "commands/CommandGeometryUtils.h"

#include <xj3d/SketchArc.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchEllipse.h>
#include <xj3d/SketchEllipseArc.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchSpline.h>
#include <xjdb/Database.h>
#include <xjdb/Element.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

using xjge::Vector2;

// Checks the functions that turn a point into a curve parameter, 0 at the start and 1 at the end,
// with kUnsetParameter for a point that has none. The tests build their curves in the fixture's
// database and run tables of points against expected values. Only the spline test opens a
// transaction, because a spline can be measured only after its leaf has ended; the other curves
// are used straight after creation.
constexpr double kPi = M_PI;

class CurveParametersTest : public ::testing::Test {
protected:
    // The expectations do not stop the test, so a failed creation is reported here and the pointer
    // is returned as it is. It is taken by reference to read the value that create has just
    // stored.
    template <class T>
    T* keep(xj::ErrorStatus status, T*& made)
    {
        EXPECT_EQ(0, status);
        EXPECT_NE(nullptr, made);
        return made;
    }
    xj3d::SketchLine* line(Vector2 s, Vector2 e)
    {
        xj3d::SketchLine* l = nullptr;
        return keep(xj3d::SketchLine::create(&db, s, e, l), l);
    }
    xjdb::Database db;
};

TEST_F(CurveParametersTest, NormalizeAngleAndUnitSnapping)
{
    struct Case { double in, out; };
    // The result lies in a range that includes 0 but not a full turn: 2 pi becomes 0, -pi/2
    // becomes 1.5 pi, and 7.0 loses one turn to become about 0.717.
    for (const Case& c : std::vector<Case>{{-2 * kPi, 0.0}, {7.0, 7.0 - 2 * kPi}, {0.0, 0.0}, {2 * kPi, 0.0},
                                           {-kPi / 2, 1.5 * kPi}, {3 * kPi, kPi}})
        EXPECT_NEAR(c.out, normalizeAngle(c.in), 1e-12) << c.in;
    // Values within the tolerance of an end become exactly 0 or 1, hence the exact comparisons;
    // others pass through unchanged.
    EXPECT_EQ(0.0, snapUnitParameter(5e-8, 1e-7));
    EXPECT_EQ(1.0, snapUnitParameter(1.0 - 5e-8, 1e-7));
    EXPECT_EQ(0.5, snapUnitParameter(0.5, 1e-7));
    EXPECT_EQ(0.0, snapUnitParameter(0.4, 0.5)) << "the test for 0 goes first";
}

TEST_F(CurveParametersTest, SegmentsMeasureTheDistanceFromTheStart)
{
    const xj3d::SketchLine* l = line({0, 0}, {10, 0});
    struct Case { Vector2 p; double tol; double t; };
    // The parameter is the signed distance from the start divided by the length and is not
    // clamped: x = -5 on the line of length 10 gives -0.5 and x = 25 gives 2.5. Snapping works on
    // the parameter, so x = 5e-7 gives 5e-8 and becomes 0, though the point is farther than 1e-7
    // from the start. In the last row the tolerance equals the length, and the line counts as
    // having none.
    const std::vector<Case> cases = {
        {{0, 0}, 1e-7, 0.0},         {{10, 0}, 1e-7, 1.0},    {{10 + 1e-8, 0}, 1e-7, 1.0},
        {{5, 0}, 1e-7, 0.5},         {{-5, 0}, 1e-7, -0.5},   {{25, 0}, 1e-7, 2.5},
        {{5e-7, 0}, 1e-7, 0.0},      {{5e-5, 0}, 1e-7, 5e-6},  {{3, 0}, 10.0, kUnsetParameter},
    };
    for (const Case& c : cases) {
        const double t = lineParameterAt(*l, c.p, c.tol);
        // The unset marker and the snapped ends must come back exactly; computed values may carry
        // rounding.
        if (c.t == kUnsetParameter || c.t == 0.0 || c.t == 1.0)
            EXPECT_EQ(c.t, t) << c.p.x();
        else
            EXPECT_NEAR(c.t, t, 1e-12) << c.p.x();
    }
    EXPECT_EQ(kUnsetParameter, segmentParameterAt({1, 1}, {1, 1}, {1, 1}, 1e-7)) << "no length, no parameter";
    xj3d::SketchCenterLine* axis = nullptr;
    keep(xj3d::SketchCenterLine::create(&db, {0, 0}, {0, 4}, axis), axis);
    EXPECT_NEAR(0.25, centerLineParameterAt(*axis, {0, 1}, 1e-7), 1e-12);
}

TEST_F(CurveParametersTest, CirclesArcsEllipsesAndEllipticalArcs)
{
    xj3d::SketchCircle* circle = nullptr;
    keep(xj3d::SketchCircle::create(&db, {1, 1}, 2, circle), circle);
    xj3d::SketchArc* arc = nullptr;  // a quarter from 90 to 180 degrees
    keep(xj3d::SketchArc::create(&db, {0, 0}, 1, kPi / 2, kPi, arc), arc);
    xj3d::SketchEllipse* ellipse = nullptr;
    keep(xj3d::SketchEllipse::create(&db, {0, 0}, {0, 2}, 0.5, ellipse), ellipse);
    xj3d::SketchEllipseArc* ellipseArc = nullptr;  // half, from the major axis round
    keep(xj3d::SketchEllipseArc::create(&db, {0, 0}, {2, 0}, 0.5, 0.0, kPi, ellipseArc), ellipseArc);

    struct Case {
        const char* what;
        // A closure for each case lets one table hold curves of different types, each with its own
        // function.
        std::function<double()> parameter;
        double expected;
    };
    const auto polar = [](double angle, double r) { return Vector2(r * std::cos(angle), r * std::sin(angle)); };
    // Arcs divide the counterclockwise angle from their start by their sweep: (0, -1) lies 180
    // degrees past the start of the 90 degree arc, which gives 2.0. A point 5e-8 before the start
    // would wrap to nearly a full turn, about 4.0, so it has to snap to 0. On the ellipse, (-1, 0)
    // is the end of the minor axis, a quarter turn on from (0, 2).
    const std::vector<Case> cases = {
        {"circle east", [&] { return circleParameterAt(*circle, {3, 1}); }, 0.0},
        {"circle north", [&] { return circleParameterAt(*circle, {1, 3}); }, 0.25},
        {"circle south", [&] { return circleParameterAt(*circle, {1, -1}); }, 0.75},
        {"arc start", [&] { return arcParameterAt(*arc, {0, 1}); }, 0.0},
        {"arc middle", [&] { return arcParameterAt(*arc, polar(0.75 * kPi, 1)); }, 0.5},
        {"arc end", [&] { return arcParameterAt(*arc, {-1, 0}); }, 1.0},
        {"arc beyond the end", [&] { return arcParameterAt(*arc, {0, -1}); }, 2.0},
        {"arc just before the start", [&] { return arcParameterAt(*arc, polar(kPi / 2 - 5e-8, 1)); }, 0.0},
        {"ellipse along the major axis", [&] { return ellipseParameterAt(*ellipse, {0, 2}); }, 0.0},
        {"ellipse a quarter on", [&] { return ellipseParameterAt(*ellipse, {-1, 0}); }, 0.25},
        {"elliptical arc start", [&] { return ellipseArcParameterAt(*ellipseArc, {2, 0}); }, 0.0},
        {"elliptical arc just clockwise of the start",
         [&] { return ellipseArcParameterAt(*ellipseArc, polar(-5e-8, 2)); }, 0.0},
        {"elliptical arc end", [&] { return ellipseArcParameterAt(*ellipseArc, {-2, 0}); }, 1.0},
        {"elliptical arc outside", [&] { return ellipseArcParameterAt(*ellipseArc, {0, -1}); }, 1.5},
        {"circle centre has no parameter", [&] { return circleParameterAt(*circle, {1, 1}); }, kUnsetParameter},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.expected, c.parameter(), 1e-9) << c.what;
}

TEST_F(CurveParametersTest, SplinesOnTheCurveAndOnTheirEndRays)
{
    // Splines get their B-spline when the leaf that made them ends.
    xjdb::Transaction* leaf = db.getTransactionManager()->startTransaction();
    xj3d::SketchSpline* straight = nullptr;  // along +X from 0 to 10
    keep(xj3d::SketchSpline::create(&db, 1, {{0, 0}, {5, 0}, {10, 0}}, straight), straight);
    xj3d::SketchSpline* curved = nullptr;
    keep(xj3d::SketchSpline::create(&db, {{0, 0}, {5, 3}, {10, 0}}, curved), curved);
    ASSERT_EQ(0, leaf->addElement(straight));
    ASSERT_EQ(0, leaf->addElement(curved));
    ASSERT_EQ(0, db.getTransactionManager()->endTransaction());
    struct Case { Vector2 p; double expected; };
    // Beyond its ends a spline counts plain distance along the end ray, not a share of its length
    // as a line does: x = -3 gives -3, and x = 12 gives 1 + 2 = 3. A point beside the curve or
    // beside a ray has no parameter.
    const std::vector<Case> cases = {
        {{0, 0}, 0.0}, {{10, 0}, 1.0}, {{5, 0}, 0.5}, {{-3, 0}, -3.0}, {{12, 0}, 3.0}, {{5, 4}, kUnsetParameter},
        {{-3, 1}, kUnsetParameter},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.expected, splineParameterAt(*straight, c.p, 1e-7), 1e-9) << c.p.x() << "," << c.p.y();

    EXPECT_EQ(0.0, splineParameterAt(*curved, {0, 0}, 1e-7));
    EXPECT_EQ(1.0, splineParameterAt(*curved, {10, 0}, 1e-7));
    // The points lie off the curve or past its ends. The check leaves open which answer each one
    // gets, but a value outside 0 to 1 must not appear.
    for (const Vector2& p : {Vector2(-5, -5), Vector2(20, 1), Vector2(5, 10), Vector2(5, 2)}) {
        const double t = splineParameterClamped(*curved, p, 1e-7);
        EXPECT_TRUE(t == kUnsetParameter || (t >= 0.0 && t <= 1.0)) << t;
    }
    EXPECT_EQ(kUnsetParameter, splineParameterClamped(*curved, {1, 1}, 1e6)) << "knot range within tolerance";
}

TEST_F(CurveParametersTest, PointWithinCurveByKind)
{
    const xj3d::SketchLine* l = line({0, 0}, {4, 0});
    xj3d::SketchArc* arc = nullptr;
    keep(xj3d::SketchArc::create(&db, {0, 0}, 1, 0.0, kPi / 2, arc), arc);
    struct Case { xjdb::ElementId id; Vector2 p; bool within; };
    // Both ends belong to the curve. The points (5, 0) and (-1, 0) lie on the line's extension or
    // on the arc's full circle but outside the drawn part, and a null id contains no point.
    const std::vector<Case> cases = {
        {l->getId(), {2, 0}, true},  {l->getId(), {4, 0}, true},     {l->getId(), {5, 0}, false},
        {l->getId(), {-1, 0}, false}, {arc->getId(), {0, 1}, true}, {arc->getId(), {-1, 0}, false},
        {xjdb::ElementId(), {0, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.within, isPointWithinCurve(c.id, &db, c.p)) << c.p.x() << "," << c.p.y();
    EXPECT_FALSE(isPointWithinCurve(l->getId(), nullptr, {2, 0}));
}

}  // namespace

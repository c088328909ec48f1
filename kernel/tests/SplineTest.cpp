// Splines: creation checks, the cached Open CASCADE curve built from fit or
// control points, and the queries answered on it.

#include <xj3d/SketchSpline.h>
#include <xj3d/SketchSplineImpl.h>
#include <xjdb/MemoryFiler.h>
#include <xjdb/ParameterValue.h>

#include <Geom2dAPI_ProjectPointOnCurve.hxx>
#include <Geom2d_BSplineCurve.hxx>

#include "KernelTestSupport.h"

namespace xj3d {
namespace {

using test::kNaN;
using test::near2;
using xjge::Vector2;
using Points = std::vector<Vector2>;

// Measures by orthogonal projection, so a point with no perpendicular foot on the curve finds
// nothing, even when an end of an open curve is near. Callers use it for points the curve should
// pass through.
double distanceToCurve(const opencascade::handle<Geom2d_BSplineCurve>& curve, const Vector2& p)
{
    Geom2dAPI_ProjectPointOnCurve projection(gp_Pnt2d(p.x(), p.y()), curve);
    // LowerDistance raises an exception when there is no projection. The huge value instead makes
    // the caller's EXPECT_LT fail and lets the test go on.
    return projection.NbPoints() > 0 ? projection.LowerDistance() : 1e300;
}

class SplineTest : public test::KernelTest {
protected:
    // Returns the implementation object with its points set but no curve built. A test has to call
    // updateGeometry() before it asks anything of the curve.
    SketchSplineImpl* fit(xjdb::Transaction& leaf, const Points& points)
    {
        SketchSpline* spline = nullptr;
        return static_cast<SketchSplineImpl*>(added(leaf, SketchSpline::create(&db, points, spline), spline)->getImpl());
    }
    SketchSplineImpl* control(xjdb::Transaction& leaf, unsigned degree, const Points& points)
    {
        SketchSpline* spline = nullptr;
        return static_cast<SketchSplineImpl*>(
            added(leaf, SketchSpline::create(&db, degree, points, spline), spline)->getImpl());
    }
};

TEST_F(SplineTest, CreateChecksItsArguments)
{
    // A refused create must not use up an element id, so the counter is read before the first call
    // and compared after the last.
    const uint32_t before = idCounter();
    SketchSpline* spline = nullptr;
    const Points two{Vector2(0, 0), Vector2(1, 1)};
    // A missing database has its own code, 22, while bad points, degrees or knots give 30.
    EXPECT_EQ(SketchSpline::create(nullptr, two, spline), 22);
    EXPECT_EQ(SketchSpline::create(&db, Points{Vector2(0, 0)}, spline), 30);
    EXPECT_EQ(SketchSpline::create(&db, Points{Vector2(0, 0), Vector2(kNaN, 1)}, spline), 30);
    EXPECT_EQ(SketchSpline::create(&db, 0u, two, spline), 30);
    // Degrees run from 1 to 5, so 0 and 6 are the nearest values outside the range on either side.
    EXPECT_EQ(SketchSpline::create(&db, 6u, two, spline), 30);
    EXPECT_EQ(SketchSpline::create(&db, 1u, Points{Vector2(0, 0)}, spline), 30);
    // Knots and multiplicities pair up one to one. Two knots with one multiplicity are refused
    // here, and one knot with two multiplicities would pair no better.
    EXPECT_EQ(SketchSpline::create(&db, 1u, two, {0.0, 1.0}, {2u}, spline), 30);
    EXPECT_EQ(SketchSpline::create(&db, 1u, two, {0.0}, {2u}, spline), 30);
    // The counts agree and the multiplicities add up to 2 + 2 = 4, which is 2 poles + degree 1 +
    // 1, so the NaN knot is the only thing left to refuse.
    EXPECT_EQ(SketchSpline::create(&db, 1u, two, {0.0, kNaN}, {2u, 2u}, spline), 30);
    EXPECT_EQ(spline, nullptr);
    EXPECT_EQ(idCounter(), before);
}

TEST_F(SplineTest, CreatedSplineHasNoCurveUntilUpdated)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        SketchSplineImpl* spline = fit(leaf, {Vector2(1, 1), Vector2(2, 3), Vector2(4, 0)});
        ASSERT_NE(spline, nullptr);
        EXPECT_EQ(spline->getMode(), SplineMode::FitPoints);
        EXPECT_TRUE(spline->getOccSpline().IsNull());
        // Without a curve the queries answer with fixed values: the origin, the x direction,
        // length 0 and an empty box. The first fit point is (1, 1), so this origin cannot be
        // mistaken for the real start.
        EXPECT_EQ(spline->getStartPoint(), Vector2(0, 0));
        EXPECT_EQ(spline->getDirectionAt(0.5, true), Vector2(1, 0));
        EXPECT_EQ(spline->getLength(), 0.0);
        EXPECT_TRUE(spline->getBoundingBox().isEmpty());
        spline->updateGeometry();
        EXPECT_FALSE(spline->getOccSpline().IsNull());
        EXPECT_EQ(spline->getStartPoint(), Vector2(1, 1));
    });
}

TEST_F(SplineTest, ClosedFitPointsGiveAPeriodicCurveThroughThePoints)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        SketchSplineImpl* closed = fit(leaf, {Vector2(0, 0), Vector2(1, 1), Vector2(2, 0), Vector2(0, 0)});
        // Asked before any curve exists, so the answer has to come from the points. It is asked
        // again after the update, when the periodic curve is there.
        EXPECT_TRUE(closed->isClosed());
        closed->updateGeometry();
        const auto curve = closed->getOccSpline();
        ASSERT_FALSE(curve.IsNull());
        EXPECT_TRUE(curve->IsPeriodic());
        EXPECT_TRUE(closed->isClosed());
        for (const Vector2& p : {Vector2(0, 0), Vector2(1, 1), Vector2(2, 0)})
            EXPECT_LT(distanceToCurve(curve, p), 1e-9);
        EXPECT_EQ(closed->getDegree(), static_cast<unsigned>(curve->Degree()));
        // The curve has knots of its own, but these getters do not report them: in fit point mode
        // both lists stay empty.
        EXPECT_TRUE(closed->getKnots().empty());
        EXPECT_TRUE(closed->getMultiplicities().empty());

        SketchSplineImpl* open = fit(leaf, {Vector2(0, 0), Vector2(1, 1), Vector2(2, 0)});
        open->updateGeometry();
        EXPECT_FALSE(open->getOccSpline()->IsPeriodic());
        EXPECT_FALSE(open->isClosed());

        // Three points, first equal to last, are too few to close.
        SketchSplineImpl* back = fit(leaf, {Vector2(0, 0), Vector2(1, 1), Vector2(0, 0)});
        EXPECT_FALSE(back->isClosed());
        back->updateGeometry();
        ASSERT_FALSE(back->getOccSpline().IsNull());
        EXPECT_FALSE(back->getOccSpline()->IsPeriodic());
        EXPECT_TRUE(near2(back->getPointAt(0.0, true), Vector2(0, 0), 1e-12));
        EXPECT_TRUE(near2(back->getPointAt(1.0, true), Vector2(0, 0), 1e-12));
        EXPECT_LT(distanceToCurve(back->getOccSpline(), Vector2(1, 1)), 1e-9);
    });
}

TEST_F(SplineTest, CoincidentFitPointsLeaveNoCurveAndThrowNothing)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        // The repeated neighbours stand at the start of an open list, make up a whole list, and
        // lie in the middle of a list that ends where it began. Creation accepts all three, and it
        // is the update that yields no curve.
        for (const Points& points : {Points{Vector2(0, 0), Vector2(0, 0), Vector2(1, 1)},
                                     Points{Vector2(3, 3), Vector2(3, 3)},
                                     Points{Vector2(0, 0), Vector2(1, 0), Vector2(1, 0), Vector2(0, 0)}}) {
            SketchSplineImpl* spline = fit(leaf, points);
            ASSERT_NE(spline, nullptr);
            EXPECT_NO_THROW(spline->updateGeometry());
            EXPECT_TRUE(spline->getOccSpline().IsNull());
            EXPECT_EQ(spline->getLength(), 0.0);
            // A spline without a curve counts as degenerate, in keeping with its length of 0.
            EXPECT_TRUE(spline->isDegenerate(1e-9));
        }
    });
}

TEST_F(SplineTest, ClosedControlPointsGiveAPeriodicUniformCurve)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        const Points square{Vector2(0, 0), Vector2(2, 0), Vector2(2, 2), Vector2(0, 2), Vector2(0, 0)};
        // Five points with the last repeating the first leave four distinct ones, enough for a
        // periodic cubic.
        SketchSplineImpl* spline = control(leaf, 3, square);
        EXPECT_TRUE(spline->isClosed());
        spline->updateGeometry();
        const auto curve = spline->getOccSpline();
        ASSERT_FALSE(curve.IsNull());
        EXPECT_TRUE(curve->IsPeriodic());
        EXPECT_EQ(curve->Degree(), 3);
        // After the periodic conversion the four distinct points are the poles.
        EXPECT_EQ(curve->NbPoles(), 4);
        // At its knots a uniform cubic passes (P[i-1] + 4 P[i] + P[i+1]) / 6.
        EXPECT_LT(distanceToCurve(curve, Vector2(10.0 / 6, 2.0 / 6)), 1e-12);
        // Worked for the corner (0, 2) with neighbours (2, 2) and (0, 0): x = (2 + 0 + 0) / 6 and
        // y = (2 + 8 + 0) / 6. The curve passes inside the corners and not through them.
        EXPECT_LT(distanceToCurve(curve, Vector2(2.0 / 6, 10.0 / 6)), 1e-12);

        // Four points with the first repeated are too few to close: a clamped cubic.
        SketchSplineImpl* four =
            control(leaf, 3, {Vector2(0, 0), Vector2(2, 0), Vector2(2, 2), Vector2(0, 0)});
        EXPECT_FALSE(four->isClosed());
        four->updateGeometry();
        ASSERT_FALSE(four->getOccSpline().IsNull());
        EXPECT_FALSE(four->getOccSpline()->IsPeriodic());
        // A clamped curve starts at its first pole and ends at its last. Both are the origin here,
        // so the ends meet although the curve is not periodic.
        EXPECT_TRUE(near2(four->getStartPoint(), Vector2(0, 0), 1e-15));
        EXPECT_TRUE(near2(four->getEndPoint(), Vector2(0, 0), 1e-15));

        // Order 5 leaves only four distinct points: too few for any curve.
        SketchSplineImpl* tooFew = control(leaf, 4, square);
        tooFew->updateGeometry();
        EXPECT_TRUE(tooFew->getOccSpline().IsNull());
    });
}

TEST_F(SplineTest, OpenControlPointsGiveAClampedCurve)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        // Three poles of degree 2 make a single span. Its two end knots carry multiplicity 3 each,
        // and 3 + 3 = 3 poles + 2 + 1.
        SketchSplineImpl* spline = control(leaf, 2, {Vector2(0, 0), Vector2(1, 2), Vector2(3, 0)});
        spline->updateGeometry();
        const auto curve = spline->getOccSpline();
        ASSERT_FALSE(curve.IsNull());
        EXPECT_EQ(curve->Degree(), 2);
        // Stops here on a wrong count, because Open CASCADE numbers knots from 1 and Knot(2) below
        // needs a second one.
        ASSERT_EQ(curve->NbKnots(), 2);
        EXPECT_EQ(curve->Knot(1), 0.0);
        EXPECT_EQ(curve->Knot(2), 1.0);
        EXPECT_EQ(curve->Multiplicity(1), 3);
        EXPECT_EQ(curve->Multiplicity(2), 3);
        EXPECT_TRUE(near2(spline->getStartPoint(), Vector2(0, 0), 1e-15));
        EXPECT_TRUE(near2(spline->getEndPoint(), Vector2(3, 0), 1e-15));
        // Beyond the end it stays at the end, whatever the flag says.
        EXPECT_TRUE(near2(spline->getPointAt(1.5, false), Vector2(3, 0), 1e-15));
        // A NaN parameter is taken to the start of the curve, so no NaN reaches the returned
        // point.
        EXPECT_TRUE(near2(spline->getPointAt(kNaN, false), Vector2(0, 0), 1e-15));
        // A clamped curve leaves its first pole towards the second, here from (0, 0) to (1, 2).
        EXPECT_TRUE(near2(spline->getDirectionAt(0.0, true), Vector2(1, 2).normalized(), 1e-12));
        const xjge::BoundingBox2 box = spline->getBoundingBox();
        EXPECT_EQ(box.min(), Vector2(0, 0));
        // The box is that of the control points. The curve itself rises only to y = 1, at its
        // middle, so the box encloses it without being tight.
        EXPECT_EQ(box.max(), Vector2(3, 2));
        EXPECT_GT(spline->getLength(), std::hypot(3.0, 0.0));
    });
}

TEST_F(SplineTest, ExplicitKnots)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        const Points poles{Vector2(0, 0), Vector2(1, 1), Vector2(2, -1), Vector2(3, 0)};
        SketchSpline* handle = nullptr;
        // The multiplicities have to fit the poles: 3 + 1 + 3 = 7 = 4 poles + degree 2 + 1.
        added(leaf, SketchSpline::create(&db, 2, poles, {0.0, 0.5, 1.0}, {3u, 1u, 3u}, handle), handle);
        auto* spline = static_cast<SketchSplineImpl*>(handle->getImpl());
        spline->updateGeometry();
        ASSERT_FALSE(spline->getOccSpline().IsNull());
        EXPECT_EQ(spline->getOccSpline()->NbKnots(), 3);

        // Knots that do not increase: no curve, and nothing thrown.
        EXPECT_EQ(spline->setKnots({0.0, 0.7, 0.5}), 0);
        EXPECT_NO_THROW(spline->updateGeometry());
        EXPECT_TRUE(spline->getOccSpline().IsNull());

        // Counts that differ fall back to uniform knots.
        EXPECT_EQ(spline->setKnots({0.0, 1.0}), 0);
        spline->updateGeometry();
        ASSERT_FALSE(spline->getOccSpline().IsNull());
        EXPECT_EQ(spline->getOccSpline()->NbKnots(), 3);
        EXPECT_EQ(spline->getOccSpline()->Knot(2), 0.5);
    });
}

TEST_F(SplineTest, DegreeBelongsToControlPointMode)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        SketchSplineImpl* fitted = fit(leaf, {Vector2(0, 0), Vector2(1, 1), Vector2(2, 0)});
        fitted->updateGeometry();
        const unsigned degree = fitted->getDegree();
        // Code 4 means the setter does not apply in fit point mode, whatever the value. The degree
        // read before must survive these refusals.
        EXPECT_EQ(fitted->setDegree(3), 4);
        EXPECT_EQ(fitted->setKnots({0.0, 1.0}), 4);
        EXPECT_EQ(fitted->setMultiplicities({2u, 2u}), 4);
        EXPECT_EQ(fitted->getDegree(), degree);
        // Order is the degree plus one, so a change to either has to keep the other in step.
        EXPECT_EQ(fitted->getParameterValue("Order")->asInteger(), static_cast<int>(degree) + 1);
        EXPECT_EQ(fitted->setParameterValue("Order", xjdb::IntegerParameterValue(3)), 4);
        // The value's type is checked before the mode: a double gives 30 even on a spline that
        // would refuse an integer with 4.
        EXPECT_EQ(fitted->setParameterValue("Order", xjdb::DoubleParameterValue(3)), 30);

        SketchSplineImpl* poles = control(leaf, 3, {Vector2(0, 0), Vector2(1, 1), Vector2(2, 0), Vector2(3, 1)});
        EXPECT_EQ(poles->listParameterNames(), (std::list<std::string>{"IsConstruction", "Order"}));
        // Order 7 would be degree 6 and order 1 degree 0, both out of range. Order 3 is taken and
        // gives degree 2.
        EXPECT_EQ(poles->setParameterValue("Order", xjdb::IntegerParameterValue(7)), 30);
        EXPECT_EQ(poles->setParameterValue("Order", xjdb::IntegerParameterValue(1)), 30);
        EXPECT_EQ(poles->setParameterValue("Order", xjdb::IntegerParameterValue(3)), 0);
        EXPECT_EQ(poles->getDegree(), 2u);
        EXPECT_EQ(poles->setDegree(0), 30);
        EXPECT_EQ(poles->setDegree(6), 30);
        EXPECT_EQ(poles->setMode(static_cast<SplineMode>(3)), 30);
        EXPECT_EQ(poles->setPoints({}), 30);
        EXPECT_EQ(poles->setPoints({Vector2(kNaN, 0), Vector2(1, 1)}), 30);
        // The refused point lists have replaced nothing: the four points from creation are still
        // there.
        EXPECT_EQ(poles->getPoints().size(), 4u);
    });
}

TEST_F(SplineTest, MovingThePointsRebuildsTheCurveOnUpdate)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        SketchSplineImpl* spline = fit(leaf, {Vector2(0, 0), Vector2(1, 1), Vector2(2, 0)});
        spline->updateGeometry();
        // Holding this handle keeps the first curve alive, so a rebuilt curve cannot reuse its
        // address and the comparisons below are meaningful.
        const auto before = spline->getOccSpline();
        EXPECT_EQ(spline->translate(Vector2(0, 0)), 0);
        EXPECT_EQ(spline->rotateAround(Vector2(0, 0), 0.0), 0);
        EXPECT_EQ(spline->translate(Vector2(1, 2)), 0);
        EXPECT_EQ(spline->getPoints()[2], Vector2(3, 2));
        // The points move at once but the cached curve does not. Until updateGeometry() runs,
        // queries on the curve still describe the old place.
        EXPECT_EQ(spline->getOccSpline(), before);
        spline->updateGeometry();
        EXPECT_NE(spline->getOccSpline(), before);
        EXPECT_TRUE(near2(spline->getEndPoint(), Vector2(3, 2), 1e-12));
        // A NaN vector is refused before any point changes, as the unchanged third point shows.
        EXPECT_EQ(spline->translate(Vector2(kNaN, 0)), 30);
        EXPECT_EQ(spline->getPoints()[2], Vector2(3, 2));
    });

    // A spline without points (as the registry makes it) cannot move.
    xjrx::Object* object = xjrx::newObject("xj3d::SketchSpline");
    auto* empty = static_cast<SketchSplineImpl*>(SketchSpline::cast(object)->getImpl());
    EXPECT_EQ(empty->translate(Vector2(1, 0)), 30);
    // A zero move succeeds even without points, so that case is settled before the points are
    // looked at.
    EXPECT_EQ(empty->translate(Vector2(0, 0)), 0);
    EXPECT_FALSE(empty->isClosed());
    empty->updateGeometry();
    EXPECT_TRUE(empty->getOccSpline().IsNull());
    // The object was never added to a database, so the test owns it and has to delete it. `empty`
    // must not be used afterwards.
    xjrx::deleteObject(object);
}

TEST_F(SplineTest, ReadSplineHasNoCurveUntilUpdated)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        SketchSplineImpl* spline = fit(leaf, {Vector2(1, 1), Vector2(2, 3), Vector2(4, 0)});
        spline->updateGeometry();
        xjdb::MemoryFiler filer;
        ASSERT_EQ(spline->xjOut(filer), 0);

        xjrx::Object* object = xjrx::newObject("xj3d::SketchSpline");
        auto* copy = static_cast<SketchSplineImpl*>(SketchSpline::cast(object)->getImpl());
        ASSERT_EQ(copy->xjIn(filer), 0);
        EXPECT_EQ(copy->getPoints(), spline->getPoints());
        // The degree already matches although the copy has no curve yet, so it does not depend on
        // the curve being rebuilt.
        EXPECT_EQ(copy->getDegree(), spline->getDegree());
        EXPECT_TRUE(copy->getOccSpline().IsNull());
        // The points have been read, yet the start is still the origin and not (1, 1): reading
        // does not build the curve, and the caller has to update it.
        EXPECT_EQ(copy->getStartPoint(), Vector2(0, 0));
        copy->updateGeometry();
        EXPECT_TRUE(near2(copy->getStartPoint(), Vector2(1, 1), 1e-12));
        xjrx::deleteObject(object);
    });
}

}  // namespace
}  // namespace xj3d

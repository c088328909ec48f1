// Extending, cutting, reading out and placing 2-D B-splines, on real Open
// CASCADE curves and sketch splines.

#include "CommandUtilsTestSupport.h"

#include "commands/BSplineUtils.h"
#include "commands/TransactionUtils.h"

#include <xj3d/SketchSplineImpl.h>

#include <Geom2d_BSplineCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <gp_Pnt.hxx>
#include <gp_Pnt2d.hxx>

#include <cmath>
#include <limits>
#include <vector>

namespace command_utils_test {
namespace {

constexpr double kTolerance = 1e-9;
// NaN compares false with every number, so it gets past range checks that only look for values too
// small or too large.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The plain form of a curve, with knots and mults paired by index. For a curve that is not
// periodic the multiplicities must add up to poles + degree + 1; for kCubic that is 4 + 1 + 4 = 5
// + 3 + 1.
struct CurveData {
    int degree;
    std::vector<gp_Pnt2d> poles;
    std::vector<double> knots;
    std::vector<int> mults;
    std::vector<double> weights;  // empty: not rational
    bool periodic = false;
};

// Copies the data into Open CASCADE arrays, which count from 1 here while the vectors count from
// 0. The curve constructor throws on inconsistent data, so a curve that comes back has matching
// counts.
Handle(Geom2d_BSplineCurve) makeCurve(const CurveData& data)
{
    TColgp_Array1OfPnt2d poles(1, int(data.poles.size()));
    for (int i = 1; i <= poles.Upper(); ++i)
        poles(i) = data.poles[i - 1];
    TColStd_Array1OfReal knots(1, int(data.knots.size()));
    TColStd_Array1OfInteger mults(1, int(data.mults.size()));
    for (int i = 1; i <= knots.Upper(); ++i) {
        knots(i) = data.knots[i - 1];
        mults(i) = data.mults[i - 1];
    }
    // Weights go through a constructor of their own, which wants one weight for each pole.
    if (data.weights.empty())
        return new Geom2d_BSplineCurve(poles, knots, mults, data.degree, data.periodic);
    TColStd_Array1OfReal weights(1, int(data.weights.size()));
    for (int i = 1; i <= weights.Upper(); ++i)
        weights(i) = data.weights[i - 1];
    return new Geom2d_BSplineCurve(poles, weights, knots, mults, data.degree, data.periodic);
}

// A cubic whose knots start at 2, so a shift of the knots shows.
const CurveData kCubic{3, {{0, 0}, {1, 2}, {3, 2}, {4, 0}, {6, 1}}, {2, 3, 4}, {4, 1, 4}, {}};
// At degree 1 the curve runs through its poles, so the inner knot is a sharp corner at (1, 1).
const CurveData kPolyline{1, {{0, 0}, {1, 1}, {2, 0}}, {0, 1, 2}, {2, 1, 2}, {}};
// Two knots of multiplicity 6 make a single span without inner knots, where 6 + 6 = 6 + 5 + 1.
const CurveData kQuintic{5, {{0, 0}, {1, 3}, {2, -1}, {3, 4}, {4, 0}, {5, 2}}, {0, 1}, {6, 6}, {}};
// A quarter of the unit circle.
const CurveData kRationalArc{2, {{1, 0}, {1, 1}, {0, 1}}, {0, 1}, {3, 3}, {1, std::sqrt(0.5), 1}};
// A periodic curve counts the multiplicities without the last knot: 1 + 1 + 1 + 1 gives the four
// poles.
const CurveData kPeriodic{3, {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {0, 1, 2, 3, 4}, {1, 1, 1, 1, 1}, {}, true};

::testing::AssertionResult samePoint(const gp_Pnt2d& a, const gp_Pnt2d& b, double tolerance = kTolerance)
{
    // Returns a result that carries both points, so a failed expectation prints the coordinates.
    if (a.Distance(b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.X() << ", " << a.Y() << ") is not (" << b.X() << ", " << b.Y()
                                         << ")";
}

::testing::AssertionResult samePoint(const gp_Pnt& a, const gp_Pnt& b, double tolerance = kTolerance)
{
    if (a.Distance(b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.X() << ", " << a.Y() << ", " << a.Z() << ") is not (" << b.X()
                                         << ", " << b.Y() << ", " << b.Z() << ")";
}

// Extends curves of degree 1, 3 and 5 at either end, then checks the counts, the unchanged old
// part, the straight new part and the knot and poles at the junction.
TEST(BSplineUtilsTest, ExtensionKeepsTheCurveAndRunsStraightToThePoint)
{
    struct Case {
        const char* name;
        CurveData data;
        gp_Pnt2d target;
        bool atStart;
    };
    const Case cases[] = {
        {"cubic at its end", kCubic, {8, 3}, false},
        {"cubic at its start", kCubic, {-2, -1}, true},
        {"polyline at its end", kPolyline, {3, 3}, false},
        {"polyline at its start", kPolyline, {-1, 2}, true},
        {"single-span quintic at its start", kQuintic, {-3, 1}, true},
        {"single-span quintic at its end", kQuintic, {9, 9}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Handle(Geom2d_BSplineCurve) curve = makeCurve(c.data);
        const Handle(Geom2d_BSplineCurve) extended =
            extendBSplineToPoint(curve, {c.target.X(), c.target.Y()}, c.atStart);
        ASSERT_FALSE(extended.IsNull());

        // Taken from the given curve, so the expected counts below follow from each case's own
        // degree and size.
        const int d = curve->Degree();
        const int n = curve->NbPoles();
        const int m = curve->NbKnots();
        const double k1 = curve->FirstParameter();
        const double km = curve->LastParameter();
        EXPECT_EQ(extended->Degree(), d);
        EXPECT_FALSE(extended->IsRational());
        EXPECT_FALSE(extended->IsPeriodic());
        // The new span brings d poles, since it shares the junction pole, and one knot. The cubic
        // grows from 5 poles and 3 knots to 8 and 4, and multiplicities 4 + 1 + 3 + 4 = 8 + 3 + 1
        // still add up.
        ASSERT_EQ(extended->NbPoles(), n + d);
        ASSERT_EQ(extended->NbKnots(), m + 1);
        // The new segment takes a parameter length of exactly 1, however far away the target is:
        // the cubic's range grows from 2 to 3.
        EXPECT_NEAR(extended->LastParameter() - extended->FirstParameter(), km - k1 + 1, kTolerance);

        // The given curve in its new parameters, and the straight segment.
        const double shift = c.atStart ? 1 - k1 : 0.0;
        // At the start the new segment runs from 0 to 1 and the old curve follows from 1, so the
        // cubic's range 2 to 4 moves by -1 to 1 to 3. At the end the old parameters stay and the
        // segment runs from 4 to 5.
        const double junction = c.atStart ? 1.0 : km;
        const gp_Pnt2d joined = c.atStart ? curve->Pole(1) : curve->Pole(n);
        EXPECT_NEAR(extended->FirstParameter(), c.atStart ? 0.0 : k1, kTolerance);
        // Eleven samples, both ends included, compare positions at matching parameters.
        for (int i = 0; i <= 10; ++i) {
            const double u = k1 + (km - k1) * i / 10.0;
            EXPECT_TRUE(samePoint(extended->Value(u + shift), curve->Value(u))) << "u " << u;
        }
        EXPECT_TRUE(samePoint(extended->Value(junction), joined));
        const gp_Pnt2d end = extended->Value(c.atStart ? extended->FirstParameter() : extended->LastParameter());
        EXPECT_TRUE(samePoint(end, c.target));
        for (double t : {0.25, 0.5, 0.75}) {
            const double u = c.atStart ? t : km + t;
            // The cross product is zero when the sampled point lies on the line through the
            // junction and the target. It does not fix where along the line the point lies.
            const gp_Vec2d along(joined, c.target);
            const gp_Vec2d toPoint(joined, extended->Value(u));
            EXPECT_NEAR(along.Crossed(toPoint), 0.0, 1e-9) << "the segment is straight, t " << t;
        }
        // The junction keeps positional continuity: one multiplicity less
        // than the ends.
        EXPECT_EQ(extended->Multiplicity(c.atStart ? 2 : m), d);
        // The outermost pole is the target and the junction pole sits d places further in. For the
        // cubic that is pole 4 of 8 when extended at the start and pole 5 of 8 when extended at
        // the end.
        EXPECT_TRUE(samePoint(c.atStart ? extended->Pole(1) : extended->Pole(n + d), c.target));
        EXPECT_TRUE(samePoint(extended->Pole(c.atStart ? d + 1 : n), joined));
    }
}

// A rational curve is accepted but comes back without weights; input that cannot be joined gives a
// null handle.
TEST(BSplineUtilsTest, ExtensionDropsWeightsAndRefusesWhatItCannotJoin)
{
    const Handle(Geom2d_BSplineCurve) arc = makeCurve(kRationalArc);
    const Handle(Geom2d_BSplineCurve) extended = extendBSplineToPoint(arc, {-1, 1}, false);
    ASSERT_FALSE(extended.IsNull());
    EXPECT_FALSE(extended->IsRational());
    // Only the far end is compared, because without its weights the arc no longer follows the
    // circle.
    EXPECT_TRUE(samePoint(extended->Value(extended->LastParameter()), gp_Pnt2d(-1, 1)));

    const Handle(Geom2d_BSplineCurve) cubic = makeCurve(kCubic);
    const Handle(Geom2d_BSplineCurve) periodic = makeCurve(kPeriodic);
    struct Case {
        const char* name;
        Handle(Geom2d_BSplineCurve) curve;
        xjge::Vector2 point;
        bool atStart;
    };
    // A periodic curve is closed and has no free end, so both directions are refused.
    const Case cases[] = {
        {"null curve", nullptr, {1, 1}, false},
        {"NaN point", cubic, {kNaN, 1}, false},
        {"infinite point", cubic, {1, std::numeric_limits<double>::infinity()}, true},
        {"periodic curve at its start", periodic, {5, 5}, true},
        {"periodic curve at its end", periodic, {5, 5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(extendBSplineToPoint(c.curve, c.point, c.atStart).IsNull());
    }
}

TEST(BSplineUtilsTest, DataIsAppendedInOpenCascadeOrder)
{
    // The lists start with an entry of their own and the degree with a wrong value, which shows
    // that the lists are appended to while the degree is overwritten.
    unsigned degree = 99;
    std::vector<xjge::Vector2> poles{{-7, -7}};
    std::vector<double> knots{-1};
    std::vector<unsigned> mults{9};
    ASSERT_TRUE(getBSplineData(makeCurve(kCubic), degree, poles, knots, mults));
    EXPECT_EQ(degree, 3u);
    const std::vector<xjge::Vector2> expectedPoles{{-7, -7}, {0, 0}, {1, 2}, {3, 2}, {4, 0}, {6, 1}};
    EXPECT_EQ(poles, expectedPoles);
    EXPECT_EQ(knots, (std::vector<double>{-1, 2, 3, 4}));
    EXPECT_EQ(mults, (std::vector<unsigned>{9, 4, 1, 4}));

    // Reset so that a refused call which still wrote the degree or a pole would show.
    degree = 99;
    poles.clear();
    EXPECT_FALSE(getBSplineData(nullptr, degree, poles, knots, mults));
    EXPECT_EQ(degree, 99u);
    EXPECT_TRUE(poles.empty());
}

// Gives each test a sketch spline stored in the database, together with the Open CASCADE curve
// built for it.
class SplineSegmentTest : public SketchDatabaseTest {
protected:
    void SetUp() override
    {
        // The poles are those of kCubic, but the knots start at 0. The curve has to be read after
        // this step, as drawing is what gets it built.
        draw([&] { sketchSpline = spline(3, {{0, 0}, {1, 2}, {3, 2}, {4, 0}, {6, 1}}, {0, 1, 2}, {4, 1, 4}); });
        cached = static_cast<const xj3d::SketchSplineImpl*>(sketchSpline->getImpl())->getOccSpline();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // curve without checking it again.
        ASSERT_FALSE(cached.IsNull()) << "the chain update builds the cached curve";
    }

    xj3d::SketchSpline* sketchSpline = nullptr;
    Handle(Geom2d_BSplineCurve) cached;
};

// Cuts parts out by fractions of the parameter range, rebuilds each from the returned data and
// compares it with the whole curve.
TEST_F(SplineSegmentTest, PartsOfTheCachedCurve)
{
    const double f = cached->FirstParameter();
    const double l = cached->LastParameter();
    // On a range from 0 to 2 with an inner knot at 1, these are the whole curve, a part across the
    // knot (0.5 to 1.5), one ending on it (0 to 1) and one beyond it (1.2 to 2).
    for (const auto& [t0, t1] : {std::pair{0.0, 1.0}, {0.25, 0.75}, {0.0, 0.5}, {0.6, 1.0}}) {
        SCOPED_TRACE(::testing::Message() << t0 << " to " << t1);
        unsigned degree = 0;
        std::vector<xjge::Vector2> poles;
        std::vector<double> knots;
        std::vector<unsigned> mults;
        ASSERT_TRUE(getSplineSegmentData(sketchSpline, t0, t1, degree, poles, knots, mults));

        // Building a curve from the output also tests that its counts agree, since the constructor
        // would throw otherwise.
        CurveData data{int(degree), {}, knots, {}, {}};
        for (const xjge::Vector2& p : poles)
            data.poles.emplace_back(p.x(), p.y());
        for (unsigned mult : mults)
            data.mults.push_back(int(mult));
        const Handle(Geom2d_BSplineCurve) part = makeCurve(data);
        // A part keeps the parameters of the whole curve instead of starting again at 0, so one u
        // can be used on both curves below.
        const double u0 = f + (l - f) * t0;
        const double u1 = f + (l - f) * t1;
        EXPECT_NEAR(part->FirstParameter(), u0, kTolerance);
        EXPECT_NEAR(part->LastParameter(), u1, kTolerance);
        for (int i = 0; i <= 8; ++i) {
            const double u = u0 + (u1 - u0) * i / 8.0;
            EXPECT_TRUE(samePoint(part->Value(u), cached->Value(u))) << "u " << u;
        }
    }
    // Only a copy was cut.
    EXPECT_DOUBLE_EQ(cached->FirstParameter(), f);
    EXPECT_DOUBLE_EQ(cached->LastParameter(), l);
    // Cutting the cached curve itself would change its range, and the next pass would then measure
    // its fractions on a shorter curve.
    EXPECT_EQ(cached->NbPoles(), 5);
}

// The comparisons are exact, without tolerance: asking for 0 to 1 must return the very numbers of
// the uncut curve, with no rounding and no added knots.
TEST_F(SplineSegmentTest, WholeRangeGivesTheWholeCurve)
{
    unsigned degree = 0;
    std::vector<xjge::Vector2> poles;
    std::vector<double> knots;
    std::vector<unsigned> mults;
    ASSERT_TRUE(getSplineSegmentData(sketchSpline, 0, 1, degree, poles, knots, mults));
    unsigned wholeDegree = 0;
    std::vector<xjge::Vector2> wholePoles;
    std::vector<double> wholeKnots;
    std::vector<unsigned> wholeMults;
    ASSERT_TRUE(getBSplineData(cached, wholeDegree, wholePoles, wholeKnots, wholeMults));
    EXPECT_EQ(degree, wholeDegree);
    EXPECT_EQ(poles, wholePoles);
    EXPECT_EQ(knots, wholeKnots);
    EXPECT_EQ(mults, wholeMults);
}

// Refuses fractions that are equal, reversed, outside 0 to 1 or NaN, and also a null spline and
// one whose curve has not been built.
TEST_F(SplineSegmentTest, RefusesEmptyReversedAndOutOfRangeParts)
{
    struct Case {
        double t0;
        double t1;
    };
    // The NaN rows matter on their own: a test such as t0 >= t1 is false for NaN and would let it
    // through.
    const Case cases[] = {{0.5, 0.5}, {0.7, 0.3}, {-0.1, 0.5}, {0.5, 1.1}, {kNaN, 0.5}, {0.0, kNaN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.t0 << " to " << c.t1);
        unsigned degree = 0;
        std::vector<xjge::Vector2> poles;
        std::vector<double> knots;
        std::vector<unsigned> mults;
        EXPECT_FALSE(getSplineSegmentData(sketchSpline, c.t0, c.t1, degree, poles, knots, mults));
    }
    unsigned degree = 0;
    std::vector<xjge::Vector2> poles;
    std::vector<double> knots;
    std::vector<unsigned> mults;
    EXPECT_FALSE(getSplineSegmentData(nullptr, 0, 1, degree, poles, knots, mults));

    // Committed without the chain update, a new spline has no curve yet.
    xjdb::Transaction* leaf = startTransactionWithoutUpdate(&db);
    ASSERT_NE(leaf, nullptr);
    xj3d::SketchSpline* bare = nullptr;
    added(*leaf, xj3d::SketchSpline::create(&db, 2, {{0, 0}, {1, 1}, {2, 0}}, bare), bare);
    ASSERT_EQ(manager().endTransaction(), 0);
    // Makes sure the spline really has no curve, so that the refusal below comes from that and not
    // from the range, which is valid.
    ASSERT_TRUE(static_cast<const xj3d::SketchSplineImpl*>(bare->getImpl())->getOccSpline().IsNull());
    EXPECT_FALSE(getSplineSegmentData(bare, 0, 1, degree, poles, knots, mults));
}

// Places curves on a tilted plane and compares them with plane.value at the same parameters, so
// the expected points do not come from the function under test.
TEST(BSplineUtilsTest, SpaceCurveLiesOnThePlane)
{
    // A vertical plane whose y direction points down.
    const xj3d::SketchPlane plane({1, 2, 3}, {0, 1, 0}, {1, 0, 0});
    const std::pair<const char*, CurveData> curves[] = {
        {"cubic", kCubic}, {"polyline", kPolyline}, {"rational arc", kRationalArc}};
    for (const auto& [name, data] : curves) {
        SCOPED_TRACE(name);
        const Handle(Geom2d_BSplineCurve) curve = makeCurve(data);
        const Handle(Geom_BSplineCurve) space = toSpaceBSpline(curve, plane);
        ASSERT_FALSE(space.IsNull());
        EXPECT_EQ(space->Degree(), curve->Degree());
        EXPECT_EQ(space->NbPoles(), curve->NbPoles());
        EXPECT_EQ(space->NbKnots(), curve->NbKnots());
        // The rational arc must keep its weights and the other two must not gain any.
        EXPECT_EQ(space->IsRational(), curve->IsRational());
        EXPECT_DOUBLE_EQ(space->FirstParameter(), curve->FirstParameter());
        EXPECT_DOUBLE_EQ(space->LastParameter(), curve->LastParameter());
        for (int i = 0; i <= 10; ++i) {
            const double u = curve->FirstParameter() + (curve->LastParameter() - curve->FirstParameter()) * i / 10.0;
            const gp_Pnt2d uv = curve->Value(u);
            const xjge::Vector3 expected = plane.value(uv.X(), uv.Y());
            EXPECT_TRUE(samePoint(space->Value(u), gp_Pnt(expected.x(), expected.y(), expected.z())));
        }
    }
    // With its weights the arc stays a circle of radius 1 about the origin.
    const Handle(Geom_BSplineCurve) arc = toSpaceBSpline(makeCurve(kRationalArc), plane);
    ASSERT_FALSE(arc.IsNull());
    // The weighted midpoint is (0.7071, 0.7071) in the plane, at distance 1 from the origin.
    // Without weights it would be (0.75, 0.75), at about 1.06, so lost weights show here.
    EXPECT_NEAR(arc->Value(0.5).Distance(gp_Pnt(1, 2, 3)), 1.0, 1e-12);
    // The arc ends at (0, 1) in the plane. The y direction is (0, 1, 0) x (1, 0, 0) = (0, 0, -1),
    // which takes the origin (1, 2, 3) to (1, 2, 2).
    EXPECT_TRUE(samePoint(arc->Value(1.0), gp_Pnt(1, 2, 2)));
}

// A null curve, an invalid plane and a periodic curve each give a null handle; the other argument
// is valid each time, so only one cause is tested.
TEST(BSplineUtilsTest, SpaceCurveRefusals)
{
    const xj3d::SketchPlane plane;
    EXPECT_TRUE(toSpaceBSpline(nullptr, plane).IsNull());
    EXPECT_TRUE(toSpaceBSpline(makeCurve(kCubic), xj3d::SketchPlane::kInvalid).IsNull());
    // Read as a curve that is not periodic, its five multiplicities of 1 add up to 5, while 4
    // poles of degree 3 need 4 + 3 + 1 = 8.
    EXPECT_TRUE(toSpaceBSpline(makeCurve(kPeriodic), plane).IsNull()) << "its multiplicities do not add up";
}

}  // namespace
}  // namespace command_utils_test

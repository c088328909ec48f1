// Ellipses and elliptical arcs: limits, polar angles, lengths, boxes and
// parameters, checked against Open CASCADE's ellipses where it has them.

#include <xj3d/SketchEllipse.h>
#include <xj3d/SketchEllipseArc.h>
#include <xj3d/SketchEllipseArcImpl.h>
#include <xj3d/SketchEllipseImpl.h>
#include <xjdb/ParameterValue.h>

#include <GCPnts_AbscissaPoint.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2d_Ellipse.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <gp_Ax22d.hxx>

#include "KernelTestSupport.h"

namespace xj3d {
namespace {

using test::kInf;
using test::kNaN;
using test::kPi;
using test::near2;
using xjge::Vector2;

// The returned status matters as much as the write: the tests compare it with 0 for an accepted
// value and with 30, 71 or 72 for the different refusals.
xj::ErrorStatus setDouble(xjdb::Element& element, const char* name, double v)
{
    return element.setParameterValue(name, xjdb::DoubleParameterValue(v));
}

double readDouble(const xjdb::Element& element, const char* name)
{
    return element.getParameterValue(name)->asDouble();
}

// The Open CASCADE ellipse of the same centre, axes and radii.
opencascade::handle<Geom2d_Ellipse> occEllipse(const Vector2& c, const Vector2& axis, double ratio)
{
    // gp_Dir2d normalises its arguments, so the axis gives only the direction here and its length
    // is taken separately as the major radius.
    const gp_Dir2d u(axis.x(), axis.y());
    // The second direction is the first turned a quarter turn counterclockwise, which makes the
    // reference curve's parameter grow counterclockwise too.
    const gp_Dir2d v(-axis.y(), axis.x());
    const double a = axis.length();
    // Geom2d_Ellipse requires the major radius to be no smaller than the minor one, so this helper
    // works only for ratios up to 1.
    return new Geom2d_Ellipse(gp_Ax22d(gp_Pnt2d(c.x(), c.y()), u, v), a, a * ratio);
}

class EllipseTest : public test::KernelTest {
protected:
    SketchEllipse* makeEllipse(xjdb::Transaction& leaf, const Vector2& c, const Vector2& axis, double ratio)
    {
        SketchEllipse* e = nullptr;
        return added(leaf, SketchEllipse::create(&db, c, axis, ratio, e), e);
    }
    // a0 and a1 are polar angles in radians, measured from the major axis. The arc runs
    // counterclockwise from a0 to a1, so a0 may be the larger: 5.5 to 0.5 passes through zero and
    // sweeps about 1.28.
    SketchEllipseArc* makeArc(xjdb::Transaction& leaf, const Vector2& c, const Vector2& axis, double ratio,
                              double a0, double a1)
    {
        SketchEllipseArc* e = nullptr;
        return added(leaf, SketchEllipseArc::create(&db, c, axis, ratio, a0, a1, e), e);
    }
};

struct CreateCase {
    // Becomes the suffix of the generated test name, so it must be unique among the cases and hold
    // only characters GoogleTest accepts in names.
    const char* name;
    // Carries both the direction and, through its length, the major radius, so the size limits are
    // tested with this vector.
    Vector2 axis;
    double ratio;
    xj::ErrorStatus status;
};

class EllipseCreate : public EllipseTest, public ::testing::WithParamInterface<CreateCase> {};

// Sends each case through both create functions and expects the same status. The arc's angles stay
// at an ordinary 0 to 1, so a refusal can only come from the axis or the ratio.
TEST_P(EllipseCreate, ChecksAxisAndRatioBeforeCreatingAnything)
{
    const CreateCase& c = GetParam();
    const uint32_t before = idCounter();
    SketchEllipse* ellipse = nullptr;
    SketchEllipseArc* arc = nullptr;
    EXPECT_EQ(SketchEllipse::create(&db, Vector2(1, 1), c.axis, c.ratio, ellipse), c.status);
    EXPECT_EQ(SketchEllipseArc::create(&db, Vector2(1, 1), c.axis, c.ratio, 0, 1, arc), c.status);
    // A refused call must leave no trace: the out pointers keep their initial null and the id
    // counter has not moved, so no id was used up.
    if (c.status != 0) {
        EXPECT_EQ(ellipse, nullptr);
        EXPECT_EQ(arc, nullptr);
        EXPECT_EQ(idCounter(), before);
    }
}

// The cases bracket the limits. An axis of length 0.0005 is refused and one of 0.001 accepted; a
// ratio of 0 is refused and 1e-5 accepted; a ratio of 1 passes and 1.5 does not. The NaN cases
// matter because NaN makes every ordered comparison false, so a range check written the wrong way
// round would let it through.
INSTANTIATE_TEST_SUITE_P(Cases, EllipseCreate,
                         ::testing::Values(CreateCase{"ShortAxis", {0.0005, 0}, 0.5, 30},
                                           CreateCase{"LongAxis", {0, 2e6}, 0.5, 30},
                                           CreateCase{"NaNAxis", {kNaN, 1}, 0.5, 30},
                                           CreateCase{"ZeroRatio", {2, 0}, 0, 30},
                                           CreateCase{"RatioAboveOne", {2, 0}, 1.5, 30},
                                           CreateCase{"NaNRatio", {2, 0}, kNaN, 30},
                                           CreateCase{"SmallestRatio", {2, 0}, 1e-5, 0},
                                           CreateCase{"Circle", {0, 0.001}, 1, 0}),
                         [](const ::testing::TestParamInfo<CreateCase>& info) { return info.param.name; });

TEST_F(EllipseTest, DerivedRadiiAndAxes)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        SketchEllipse* e = makeEllipse(leaf, Vector2(0, 0), Vector2(2, 0), 0.5);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->getMajorRadius(), 2.0);
        EXPECT_EQ(e->getMinorRadius(), 1.0);
        EXPECT_EQ(e->getMinorAxis(), Vector2(0, 1));
        auto* impl = static_cast<SketchEllipseImpl*>(e->getImpl());
        // With true as second argument the position is a fraction of the whole curve, so 0.25 is a
        // quarter turn. Polar and eccentric angles agree there, and the point is the end of the
        // minor axis.
        EXPECT_TRUE(near2(impl->getPointAt(0.25, true), Vector2(0, 1), 1e-15));
        // The point in the 45-degree direction, not the one at eccentric angle 45 degrees.
        const Vector2 diagonal = impl->getPointAt(0.125, true);
        // On the ray x = y the ellipse x²/4 + y² = 1 gives x² = 4/5, so both coordinates are 2/√5,
        // about 0.894. Eccentric angle 45 degrees would give about (1.414, 0.707) instead.
        EXPECT_NEAR(diagonal.x(), 2 / std::sqrt(5.0), 1e-15);
        EXPECT_NEAR(diagonal.y(), 2 / std::sqrt(5.0), 1e-15);
        EXPECT_EQ(e->getStartPoint(), Vector2(2, 0));
        // The end is the start again after a full turn, compared with a tolerance to leave room
        // for rounding in the angle.
        EXPECT_TRUE(near2(e->getEndPoint(), Vector2(2, 0), 1e-15));
        EXPECT_TRUE(near2(impl->getDirectionAt(0.25, true), Vector2(-1, 0), 1e-15));
        EXPECT_NEAR(readDouble(*e, "Area"), 2 * kPi, 1e-15);
    });
}

TEST_F(EllipseTest, PerimeterOfACircleIsExact)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        SketchEllipse* e = makeEllipse(leaf, Vector2(5, 5), Vector2(0, 1), 1);
        // With equal radii the approximation's correction vanishes, so exact equality can be asked
        // for here, while the flat ellipse below needs a tolerance.
        EXPECT_EQ(e->getLength(), 2 * kPi);
        // Ramanujan's approximation is close to the integrated length.
        SketchEllipse* flat = makeEllipse(leaf, Vector2(0, 0), Vector2(3, 4), 0.3);
        const Geom2dAdaptor_Curve adaptor(occEllipse(Vector2(0, 0), Vector2(3, 4), 0.3));
        EXPECT_NEAR(flat->getLength(), GCPnts_AbscissaPoint::Length(adaptor, 1e-12), 1e-5);
    });
}

TEST_F(EllipseTest, ReadonlyParametersAndRatioPermission)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        SketchEllipse* e = makeEllipse(leaf, Vector2(0, 0), Vector2(2, 0), 0.5);
        SketchEllipseArc* arc = makeArc(leaf, Vector2(0, 0), Vector2(2, 0), 0.5, 0, 1);
        EXPECT_EQ(setDouble(*e, "Perimeter", 5), 72);
        EXPECT_EQ(setDouble(*e, "Area", 5), 72);
        EXPECT_EQ(setDouble(*arc, "Perimeter", 5), 72);
        // An arc has no "Area" in its parameter list, so the answer is 71, as for an unknown name,
        // and not the 72 given for a listed parameter that cannot be written.
        EXPECT_EQ(setDouble(*arc, "Area", 5), 71);
        EXPECT_TRUE(e->isParameterReadonly("Perimeter"));
        EXPECT_TRUE(e->isParameterReadonly("Area"));
        EXPECT_TRUE(arc->isParameterReadonly("Perimeter"));
        // False for a name the arc does not list, so a false result alone does not mean that the
        // parameter can be set.
        EXPECT_FALSE(arc->isParameterReadonly("Area"));
        EXPECT_FALSE(e->isParameterReadonly("Radius Ratio"));

        EXPECT_EQ(e->setRadiusRatio(1.5), 30);
        // The Impl setter called with true lifts the upper limit of 1, leaving a "major" radius of
        // 2 beside a minor one of 3. It still has a bound of its own, since 1.5e5 is refused
        // below.
        EXPECT_EQ(static_cast<SketchEllipseImpl*>(e->getImpl())->setRadiusRatio(1.5, true), 0);
        EXPECT_EQ(e->getRadiusRatio(), 1.5);
        EXPECT_EQ(static_cast<SketchEllipseImpl*>(e->getImpl())->setRadiusRatio(1.5e5, true), 30);
        EXPECT_EQ(arc->setRadiusRatio(1.5), 30);
        EXPECT_EQ(static_cast<SketchEllipseArcImpl*>(arc->getImpl())->setRadiusRatio(1.5, true), 0);
    });
}

// The steps build on one another, so their order matters: each expected value depends on the edits
// accepted before it, and a refused edit must leave the earlier state in place.
TEST_F(EllipseTest, Parameters)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        SketchEllipse* e = makeEllipse(leaf, Vector2(0, 0), Vector2(0, 2), 0.5);
        // List equality includes order, so inserting or moving a parameter fails this check as
        // surely as removing one.
        EXPECT_EQ(e->listParameterNames(),
                  (std::list<std::string>{"IsConstruction", "CenterPoint X", "CenterPoint Y", "Major Radius",
                                          "Minor Radius", "Radius Ratio", "Major Axis Angle", "Perimeter", "Area"}));
        EXPECT_NEAR(readDouble(*e, "Major Axis Angle"), 90, 1e-12);
        EXPECT_EQ(setDouble(*e, "Major Radius", 4), 0);
        EXPECT_EQ(e->getMajorAxis(), Vector2(0, 4));
        EXPECT_EQ(setDouble(*e, "Major Radius", 0.0005), 30);
        // The minor radius is stored by way of the ratio: 1 over the current major radius of 4
        // gives 0.25. This also shows that the refused 0.0005 did not change the major radius.
        EXPECT_EQ(setDouble(*e, "Minor Radius", 1), 0);
        EXPECT_EQ(e->getRadiusRatio(), 0.25);
        // 4.5 is refused because it would exceed the major radius of 4, giving a ratio of 1.125.
        for (double bad : {0.0, 4.5, kNaN})
            EXPECT_EQ(setDouble(*e, "Minor Radius", bad), 30);
        EXPECT_EQ(setDouble(*e, "Radius Ratio", 1.2), 30);
        EXPECT_EQ(setDouble(*e, "Radius Ratio", kNaN), 30);
        EXPECT_EQ(setDouble(*e, "Radius Ratio", 0.75), 0);
        // Angle parameters are in degrees while the C++ getters use radians. Turning the axis
        // keeps its length of 4, hence (-4, 0).
        EXPECT_EQ(setDouble(*e, "Major Axis Angle", 180), 0);
        EXPECT_TRUE(near2(e->getMajorAxis(), Vector2(-4, 0), 1e-14));
        EXPECT_EQ(setDouble(*e, "Major Axis Angle", kInf), 30);
        EXPECT_EQ(e->getRadiusRatio(), 0.75);

        SketchEllipseArc* arc = makeArc(leaf, Vector2(0, 0), Vector2(2, 0), 0.5, 0, 1);
        EXPECT_EQ(arc->listParameterNames(),
                  (std::list<std::string>{"IsConstruction", "CenterPoint X", "CenterPoint Y", "Major Radius",
                                          "Minor Radius", "Radius Ratio", "Major Axis Angle", "Start Angle",
                                          "End Angle", "Perimeter"}));
        EXPECT_EQ(setDouble(*arc, "End Angle", 90), 0);
        EXPECT_NEAR(arc->getEndAngle(), kPi / 2, 1e-15);
        // The listed name is "Start Angle" with a space; without it the name is unknown and the
        // answer is 71.
        EXPECT_EQ(setDouble(*arc, "StartAngle", 10), 71);
    });
}

TEST_F(EllipseTest, ArcLengthFollowsThePolarAngles)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        SketchEllipseArc* half = makeArc(leaf, Vector2(0, 0), Vector2(1, 0), 1, 0, kPi);
        EXPECT_NEAR(half->getLength(), kPi, 1e-12);

        // The length of the arc as drawn: Open CASCADE's ellipse trimmed at
        // the eccentric angles of the polar start and end.
        struct Case {
            Vector2 axis;
            double ratio;
            double start;
            double end;
        };
        // The second case sweeps 5 radians, more than half a turn, and the third starts at 5.5 and
        // ends at 0.5, so it crosses the zero angle.
        const Case cases[] = {{{3, 0}, 0.4, 0.3, 2.0}, {{1, 2}, 0.25, -1.0, 4.0}, {{0, 2}, 0.8, 5.5, 0.5}};
        for (const Case& c : cases) {
            SketchEllipseArc* arc = makeArc(leaf, Vector2(1, -1), c.axis, c.ratio, c.start, c.end);
            auto* impl = static_cast<SketchEllipseArcImpl*>(arc->getImpl());
            const double a = c.axis.length();
            const double b = a * c.ratio;
            // A point (a cos t, b sin t) lies at polar angle psi when t = atan2(a sin psi, b cos
            // psi). The result is confined to one turn, so an end can come out below its start: in
            // the second case -1.0 and 4.0 become about -1.41 and -1.78. Geom2d_TrimmedCurve then
            // moves the end up by a full period, to about 4.50, because the ellipse is periodic.
            auto eccentric = [&](double psi) { return std::atan2(a * std::sin(psi), b * std::cos(psi)); };
            const opencascade::handle<Geom2d_TrimmedCurve> trimmed =
                new Geom2d_TrimmedCurve(occEllipse(Vector2(1, -1), c.axis, c.ratio), eccentric(c.start),
                                        eccentric(c.end));
            const double expected = GCPnts_AbscissaPoint::Length(Geom2dAdaptor_Curve(trimmed), 1e-12);
            EXPECT_NEAR(arc->getLength(), expected, 1e-9);
            // Its ends are the trimmed curve's ends.
            const gp_Pnt2d s = trimmed->StartPoint();
            const gp_Pnt2d e = trimmed->EndPoint();
            EXPECT_TRUE(near2(impl->getStartPoint(), Vector2(s.X(), s.Y()), 1e-12));
            EXPECT_TRUE(near2(impl->getEndPoint(), Vector2(e.X(), e.Y()), 1e-12));
        }
    });
}

// The tolerance is compared with the sweep in radians, not with a length. The sweep here is
// 0.0005, below 0.001 but above 0.0001, although the arc is at least 0.25 long because its radius
// is nowhere under 500.
TEST_F(EllipseTest, ArcDegenerateBySweepWhateverItsSize)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        SketchEllipseArc* arc = makeArc(leaf, Vector2(0, 0), Vector2(1000, 0), 0.5, 1, 1.0005);
        auto* impl = static_cast<SketchEllipseArcImpl*>(arc->getImpl());
        EXPECT_TRUE(impl->isDegenerate(0.001));
        EXPECT_FALSE(impl->isDegenerate(0.0001));
    });
}

TEST_F(EllipseTest, BoundingBoxesEncloseTheCurveTightly)
{
    struct Case {
        Vector2 axis;
        double ratio;
        double start;
        double end;
        // Selects a full ellipse, for which start and end are ignored.
        bool whole;
    };
    const Case cases[] = {
        {{2, 0}, 0.5, 0, 0, true},          {{1, 1}, 0.3, 0, 0, true},
        {{2, 0}, 0.5, 0.2, 1.3, false},     {{1, 1}, 0.3, 1.0, 5.0, false},
        {{-1, 3}, 0.6, 5.0, 1.0, false},    {{0, 2}, 0.2, -2.0, 2.5, false},
        {{3, -1}, 0.9, 2.0, 2.0 + 6.0, false},
    };
    inLeaf([&](xjdb::Transaction& leaf) {
        for (const Case& c : cases) {
            const Vector2 center(1, 2);
            SketchCurve* curve = nullptr;
            if (c.whole)
                curve = makeEllipse(leaf, center, c.axis, c.ratio);
            else
                curve = makeArc(leaf, center, c.axis, c.ratio, c.start, c.end);
            auto* impl = static_cast<SketchCurveImpl*>(curve->getImpl());
            xjge::BoundingBox2 sampled;
            // Both ends of the range are sampled, since an arc's extreme point may be one of its
            // end points and not a turning point of the ellipse.
            for (int i = 0; i <= 20000; ++i)
                sampled.merge(impl->getPointAt(i / 20000.0, true));
            const xjge::BoundingBox2 box = curve->getBoundingBox();
            // The box is expected to be widened by 1e-7 on each side. Samples can fall slightly
            // short of a true extremum, which the 1e-6 tolerance absorbs; the containment check
            // then makes sure that the box never errs inwards.
            EXPECT_NEAR(box.min().x(), sampled.min().x() - 1e-7, 1e-6);
            EXPECT_NEAR(box.min().y(), sampled.min().y() - 1e-7, 1e-6);
            EXPECT_NEAR(box.max().x(), sampled.max().x() + 1e-7, 1e-6);
            EXPECT_NEAR(box.max().y(), sampled.max().y() + 1e-7, 1e-6);
            EXPECT_TRUE(box.contains(sampled));
        }
    });
}

TEST_F(EllipseTest, RotatingAboutTheCentreTurnsTheAxisAndKeepsTheRatio)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        SketchEllipse* e = makeEllipse(leaf, Vector2(1, 1), Vector2(2, 0), 0.5);
        auto* impl = static_cast<SketchEllipseImpl*>(e->getImpl());
        EXPECT_EQ(impl->rotateAround(Vector2(1, 1), kPi / 2), 0);
        EXPECT_TRUE(near2(e->getMajorAxis(), Vector2(0, 2), 1e-15));
        EXPECT_EQ(e->getCenter(), Vector2(1, 1));
        EXPECT_EQ(e->getRadiusRatio(), 0.5);
        // A zero rotation is a valid request and returns 0, whereas a NaN in the pivot is refused
        // with 30.
        EXPECT_EQ(impl->rotateAround(Vector2(1, 1), 0.0), 0);
        EXPECT_EQ(impl->rotateAround(Vector2(kNaN, 1), 1.0), 30);
    });
}

}  // namespace
}  // namespace xj3d

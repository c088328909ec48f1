// Mirroring, rotating and scaling every entity kind, checked against Open
// CASCADE's own transformation of the same curves (gp_Trsf2d applied to
// Geom2d curves).

#include <xj3d/SketchArc.h>
#include <xj3d/SketchArcImpl.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchCircleImpl.h>
#include <xj3d/SketchEllipse.h>
#include <xj3d/SketchEllipseArc.h>
#include <xj3d/SketchEllipseArcImpl.h>
#include <xj3d/SketchEllipseImpl.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPoint.h>
#include <xj3d/SketchPointImpl.h>
#include <xj3d/SketchSpline.h>
#include <xj3d/SketchSplineImpl.h>
#include <xjge/Matrix3.h>

#include <Geom2dAPI_ProjectPointOnCurve.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_Circle.hxx>
#include <Geom2d_Ellipse.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <gp_Ax22d.hxx>
#include <gp_Trsf2d.hxx>

#include "KernelTestSupport.h"

namespace xj3d {
namespace {

using test::kNaN;
using test::kPi;
using xjge::Matrix3;
using xjge::Vector2;
using Curve = opencascade::handle<Geom2d_Curve>;

gp_Pnt2d toPnt(const Vector2& v)
{
    return gp_Pnt2d(v.x(), v.y());
}

Vector2 toVector(const gp_Pnt2d& p)
{
    return Vector2(p.X(), p.Y());
}

// The reference direction is fixed at +x, so the curve's parameter is the polar angle
// counterclockwise from the x axis. arc() relies on this when it trims by the angles read from an
// entity.
Curve circle(const Vector2& c, double r)
{
    return new Geom2d_Circle(gp_Ax2d(toPnt(c), gp_Dir2d(1, 0)), r);
}

// Takes a sweep, not an end angle, so the upper trim bound stays above the lower one even when the
// arc crosses angle 0: start 5.5 with sweep 2.5 ends at 8.0, past a full turn.
Curve arc(const Vector2& c, double r, double start, double sweep)
{
    return new Geom2d_TrimmedCurve(circle(c, r), start, start + sweep);
}

// The length of axis is the major radius and ratio scales it to the minor one: axis (2, 1) with
// ratio 0.4 gives about 2.236 and 0.894. Passing the axis turned by +90 degrees as the second
// direction makes the parameter run counterclockwise. A ratio above 1 breaks the precondition of
// Geom2d_Ellipse that the major radius is not the smaller.
opencascade::handle<Geom2d_Ellipse> ellipse(const Vector2& c, const Vector2& axis, double ratio)
{
    const double a = axis.length();
    return new Geom2d_Ellipse(gp_Ax22d(toPnt(c), gp_Dir2d(axis.x(), axis.y()), gp_Dir2d(-axis.y(), axis.x())), a,
                              a * ratio);
}

// The elliptical arc between two polar angles as Open CASCADE trims it, at
// the corresponding eccentric angles.
Curve ellipseArc(const Vector2& c, const Vector2& axis, double ratio, double start, double sweep)
{
    const double a = axis.length();
    const double b = a * ratio;
    // A point at eccentric angle e is (a cos e, b sin e) in the ellipse's own frame, so tan e = (a
    // / b) tan psi. With a = 2, b = 1 and psi = 45 degrees this gives e = 1.107, the point (0.894,
    // 0.894). Using atan2 keeps the quadrant, which a plain arctangent of the ratio would lose.
    auto eccentric = [&](double psi) { return std::atan2(a * std::sin(psi), b * std::cos(psi)); };
    double e0 = eccentric(start);
    double e1 = eccentric(start + sweep);
    // atan2 returns values from -pi to pi, so an arc passing polar angle pi gets an end below its
    // start: polar 3 to 4 yields a positive e0 and a negative e1. Adding a turn restores the
    // order. Equal angles also get a turn and would give the whole ellipse.
    while (e1 <= e0)
        e1 += 2 * kPi;
    return new Geom2d_TrimmedCurve(ellipse(c, axis, ratio), e0, e1);
}

// Distance from p to the nearest point of the curve, ends included. The projection finds just the
// feet of perpendiculars, and beyond the end of a bounded curve there may be none, or one farther
// away than the end, so the end distances seed the minimum.
double distanceTo(const Curve& curve, const gp_Pnt2d& p)
{
    Geom2dAPI_ProjectPointOnCurve projection(p, curve);
    double best = p.Distance(curve->Value(curve->FirstParameter()));
    best = std::min(best, p.Distance(curve->Value(curve->LastParameter())));
    // LowerDistance throws when the projection found no point, hence the count is tested first.
    if (projection.NbPoints() > 0)
        best = std::min(best, projection.LowerDistance());
    return best;
}

// Two curves are the same when each one's points lie on the other and, for
// bounded curves, their ends agree (in either order: a mirror reverses).
::testing::AssertionResult sameCurve(const Curve& ours, const Curve& theirs, double tolerance = 1e-9)
{
    // One direction alone would accept a curve that covers just part of the other: all samples of
    // a quarter arc lie on the half circle containing it, but not the reverse. Samples are matched
    // by distance, not by parameter, so the two curves may be parametrized differently.
    for (const auto& [from, to] : {std::pair{ours, theirs}, std::pair{theirs, ours}}) {
        const double first = from->FirstParameter();
        const double last = from->LastParameter();
        for (int i = 0; i <= 24; ++i) {
            const gp_Pnt2d p = from->Value(first + (last - first) * i / 24.0);
            const double d = distanceTo(to, p);
            if (d > tolerance)
                return ::testing::AssertionFailure() << "point (" << p.X() << ", " << p.Y() << ") is " << d
                                                     << " off the other curve";
        }
    }
    // Full circles and ellipses are periodic and have no real ends. Their first point merely marks
    // where parameter 0 falls, which a rotation moves, so comparing it would reject equal curves.
    // A trimmed curve reports itself as not periodic even when its basis is a circle.
    if (!ours->IsPeriodic()) {
        const gp_Pnt2d s1 = ours->Value(ours->FirstParameter());
        const gp_Pnt2d e1 = ours->Value(ours->LastParameter());
        const gp_Pnt2d s2 = theirs->Value(theirs->FirstParameter());
        const gp_Pnt2d e2 = theirs->Value(theirs->LastParameter());
        const bool same = s1.Distance(s2) <= tolerance && e1.Distance(e2) <= tolerance;
        const bool swapped = s1.Distance(e2) <= tolerance && e1.Distance(s2) <= tolerance;
        if (!same && !swapped)
            return ::testing::AssertionFailure() << "the ends differ";
    }
    return ::testing::AssertionSuccess();
}

Matrix3 toMatrix(const gp_Trsf2d& t)
{
    // Value counts rows and columns from 1, includes the scale factor in the first two columns and
    // holds the translation in the third. The constant last row completes the affine matrix.
    return Matrix3(t.Value(1, 1), t.Value(1, 2), t.Value(1, 3), t.Value(2, 1), t.Value(2, 2), t.Value(2, 3), 0, 0, 1);
}

// One way of moving an entity: through the kernel, and the same motion as
// Open CASCADE's transformation.
struct Motion {
    // Becomes the last part of the generated test name, so it must be unique among the motions and
    // consist of letters, digits or underscores.
    const char* name;
    gp_Trsf2d trsf;
    std::function<xj::ErrorStatus(SketchEntityImpl&)> apply;
};

// Mirrors in the line through p and q, not in a point. The two must differ, since a gp_Dir2d
// cannot be built from a zero vector.
gp_Trsf2d mirrorTrsf(const Vector2& p, const Vector2& q)
{
    gp_Trsf2d t;
    t.SetMirror(gp_Ax2d(toPnt(p), gp_Dir2d(q.x() - p.x(), q.y() - p.y())));
    return t;
}

Motion mirror(const char* name, const Vector2& p, const Vector2& q)
{
    // The kernel's matrix is built from the two points independently of mirrorTrsf, so a wrong
    // createReflection2D shows up as a mismatch too. byMatrix, by contrast, copies its matrix from
    // the gp_Trsf2d and compares the entities' handling alone.
    const Matrix3 m = Matrix3::createReflection2D(p, q);
    return {name, mirrorTrsf(p, q), [m](SketchEntityImpl& e) { return e.transform(m); }};
}

// Goes through the entity's rotateAround instead of transform; the rotation given to byMatrix in
// motions() covers the matrix route.
Motion rotateAround(const char* name, const Vector2& c, double angle)
{
    gp_Trsf2d t;
    t.SetRotation(toPnt(c), angle);
    return {name, t, [c, angle](SketchEntityImpl& e) { return e.rotateAround(c, angle); }};
}

Motion byMatrix(const char* name, const gp_Trsf2d& t)
{
    const Matrix3 m = toMatrix(t);
    return {name, t, [m](SketchEntityImpl& e) { return e.transform(m); }};
}

std::vector<Motion> motions()
{
    gp_Trsf2d rotation;
    rotation.SetRotation(gp_Pnt2d(2, -1), 2.2);
    gp_Trsf2d scale;
    scale.SetScale(gp_Pnt2d(1, 1), 2.5);
    gp_Trsf2d scaledMirror = mirrorTrsf(Vector2(0, 1), Vector2(1, 3));
    // PreMultiply puts the scale on the left, so points are mirrored first and then enlarged about
    // (1, 1). The linear part has determinant -6.25: orientation flips and lengths grow by 2.5 at
    // once, so a scale factor taken from the determinant must cope with its sign.
    scaledMirror.PreMultiply(scale);
    return {
        mirror("MirrorInUAxis", Vector2(0, 0), Vector2(1, 0)),
        // m00 = 0: the matrix of a 45-degree mirror has no diagonal.
        mirror("MirrorAt45Degrees", Vector2(0, 0), Vector2(1, 1)),
        mirror("MirrorInAnyLine", Vector2(1, 2), Vector2(3, -1)),
        rotateAround("RotateAround", Vector2(1, -2), 0.7),
        byMatrix("RotateByMatrix", rotation),
        byMatrix("ScaleUniformly", scale),
        byMatrix("ScaleAndMirror", scaledMirror),
    };
}

// Runs one entity kind through one Motion. A test rebuilds the entity's curve from its getters,
// lets Open CASCADE move that curve, lets the kernel move the entity, then compares the curve
// rebuilt from the moved entity with the moved curve.
class TransformTest : public test::KernelTest, public ::testing::WithParamInterface<Motion> {
protected:
    template <class Impl, class T>
    static Impl& implOf(T* element)
    {
        // The cast is unchecked, so Impl must be the element's actual implementation class or a
        // base of it.
        return *static_cast<Impl*>(element->getImpl());
    }

    Curve transformed(const Curve& curve) const
    {
        // Transformed works on a copy and leaves its source alone. It returns the general geometry
        // type, so the result is cast back to a curve.
        return Curve::DownCast(curve->Transformed(GetParam().trsf));
    }

    // The caller builds before while the entity is still unmoved, whereas after is a function
    // because its curve must be read once the motion has been applied. A failed ASSERT_EQ leaves
    // just this helper, and the calling test goes on.
    void check(SketchEntityImpl& entity, const Curve& before, const std::function<Curve()>& after)
    {
        ASSERT_EQ(GetParam().apply(entity), 0);
        EXPECT_TRUE(sameCurve(after(), transformed(before)));
    }
};

TEST_P(TransformTest, Point)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        SketchPoint* point = nullptr;
        added(leaf, SketchPoint::create(&db, Vector2(3, 0.5), point), point);
        ASSERT_EQ(GetParam().apply(implOf<SketchPointImpl>(point)), 0);
        EXPECT_TRUE(test::near2(point->getPosition(), toVector(gp_Pnt2d(3, 0.5).Transformed(GetParam().trsf)), 1e-12));
    });
}

TEST_P(TransformTest, LineAndCentreLine)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        SketchLine* line = nullptr;
        SketchCenterLine* axis = nullptr;
        added(leaf, SketchLine::create(&db, Vector2(1, 1), Vector2(4, -2), line), line);
        added(leaf, SketchCenterLine::create(&db, Vector2(-1, 0), Vector2(0, 3), axis), axis);
        for (SketchCurve* curve : {static_cast<SketchCurve*>(line), static_cast<SketchCurve*>(axis)}) {
            // The ends are copied first, because the getters report the moved points after apply.
            const Vector2 s = curve->getStartPoint();
            const Vector2 e = curve->getEndPoint();
            ASSERT_EQ(GetParam().apply(implOf<SketchEntityImpl>(curve)), 0);
            // The start stays the start.
            EXPECT_TRUE(test::near2(curve->getStartPoint(), toVector(toPnt(s).Transformed(GetParam().trsf)), 1e-12));
            EXPECT_TRUE(test::near2(curve->getEndPoint(), toVector(toPnt(e).Transformed(GetParam().trsf)), 1e-12));
        }
    });
}

TEST_P(TransformTest, Circle)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        SketchCircle* c = nullptr;
        added(leaf, SketchCircle::create(&db, Vector2(2, 1), 1.5, c), c);
        // Must precede apply: it reads the centre and radius of the unmoved circle.
        const Curve theirs = transformed(circle(c->getCenter(), c->getRadius()));
        ASSERT_EQ(GetParam().apply(implOf<SketchCircleImpl>(c)), 0);
        const auto& image = Handle(Geom2d_Circle)::DownCast(theirs)->Circ2d();
        // Centre and radius are compared directly, at a tighter tolerance than the 1e-9 sameCurve
        // uses by default.
        EXPECT_TRUE(test::near2(c->getCenter(), toVector(image.Location()), 1e-12));
        EXPECT_NEAR(c->getRadius(), image.Radius(), 1e-12);
        EXPECT_TRUE(sameCurve(circle(c->getCenter(), c->getRadius()), theirs));
    });
}

TEST_P(TransformTest, Arc)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        SketchArc* a = nullptr;
        added(leaf, SketchArc::create(&db, Vector2(-1, 2), 2, 0.4, 2.9, a), a);
        // Saved before the motion, since a similarity, mirrored or not, must preserve the swept
        // angle.
        const double sweep = a->getTotalAngle();
        check(implOf<SketchArcImpl>(a), arc(a->getCenter(), a->getRadius(), a->getStartAngle(), sweep), [&] {
            return arc(a->getCenter(), a->getRadius(), a->getStartAngle(), a->getTotalAngle());
        });
        EXPECT_NEAR(a->getTotalAngle(), sweep, 1e-12);
    });
}

TEST_P(TransformTest, Ellipse)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        SketchEllipse* e = nullptr;
        added(leaf, SketchEllipse::create(&db, Vector2(1, -1), Vector2(2, 1), 0.4, e), e);
        const Curve theirs = transformed(ellipse(e->getCenter(), e->getMajorAxis(), e->getRadiusRatio()));
        ASSERT_EQ(GetParam().apply(implOf<SketchEllipseImpl>(e)), 0);
        const auto image = Handle(Geom2d_Ellipse)::DownCast(theirs);
        EXPECT_TRUE(test::near2(e->getCenter(), toVector(image->Location()), 1e-12));
        EXPECT_NEAR(e->getMajorRadius(), image->MajorRadius(), 1e-12);
        EXPECT_NEAR(e->getMinorRadius(), image->MinorRadius(), 1e-12);
        const gp_Dir2d x = image->XAxis().Direction();
        // Checks the sense of the axis as well as its slope. sameCurve cannot do so, because an
        // ellipse with its major axis reversed is the same set of points.
        EXPECT_TRUE(test::near2(e->getMajorAxis().normalized(), Vector2(x.X(), x.Y()), 1e-12));
        EXPECT_TRUE(sameCurve(ellipse(e->getCenter(), e->getMajorAxis(), e->getRadiusRatio()), theirs));
    });
}

TEST_P(TransformTest, EllipticalArc)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        SketchEllipseArc* e = nullptr;
        added(leaf, SketchEllipseArc::create(&db, Vector2(1, -1), Vector2(2, 1), 0.4, 0.3, 2.5, e), e);
        // Called once right away for the curve before the motion, and passed on uncalled so that
        // check can read the moved entity.
        auto current = [&] {
            return ellipseArc(e->getCenter(), e->getMajorAxis(), e->getRadiusRatio(), e->getStartAngle(),
                              e->getTotalAngle());
        };
        check(implOf<SketchEllipseArcImpl>(e), current(), current);
    });
}

TEST_P(TransformTest, Splines)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        SketchSpline* fitted = nullptr;
        SketchSpline* poles = nullptr;
        added(leaf, SketchSpline::create(&db, {Vector2(0, 0), Vector2(1, 2), Vector2(3, 1), Vector2(4, 3)}, fitted),
              fitted);
        added(leaf, SketchSpline::create(&db, 3, {Vector2(0, 0), Vector2(1, 2), Vector2(3, 1), Vector2(4, 3),
                                                  Vector2(5, 0)}, poles),
              poles);
        for (SketchSpline* spline : {fitted, poles}) {
            auto& impl = implOf<SketchSplineImpl>(spline);
            impl.updateGeometry();
            // check transforms the before curve after it has moved the entity, so the comparison
            // holds only if the curve fetched here is not altered by the motion. The geometry is
            // updated again before the second fetch.
            check(impl, impl.getOccSpline(), [&] {
                impl.updateGeometry();
                return Curve(impl.getOccSpline());
            });
        }
    });
}

// Runs the TEST_P cases above once per motion, with names such as
// Motions/TransformTest.Arc/MirrorAt45Degrees.
INSTANTIATE_TEST_SUITE_P(Motions, TransformTest, ::testing::ValuesIn(motions()),
                         [](const ::testing::TestParamInfo<Motion>& info) { return info.param.name; });

// ---- refused matrices --------------------------------------------------------

class RefusedTransformTest : public test::KernelTest {};

// A circle or arc stores a single radius, so it has no way to represent the ellipse that an uneven
// scale or a shear would produce. Those matrices must be refused with status 30, as must
// degenerate and non-finite ones.
TEST_F(RefusedTransformTest, CirclesAndArcsRefuseAllButSimilaritiesAndChangeNothing)
{
    const Matrix3 refused[] = {
        Matrix3::createScale(Vector2(2, 1)),
        Matrix3(1, 0.5, 0, 0, 1, 0, 0, 0, 1),  // a shear
        Matrix3::createScale(Vector2(0, 0)),   // scale factor 0
        Matrix3(kNaN, 0, 0, 0, 1, 0, 0, 0, 1),
        Matrix3(1, 0, test::kInf, 0, 1, 0, 0, 0, 1),
        Matrix3::createScale(Vector2(2e6, 2e6)),  // the radius would leave the limits
    };
    inLeaf([&](xjdb::Transaction& leaf) {
        SketchCircle* c = nullptr;
        SketchArc* a = nullptr;
        added(leaf, SketchCircle::create(&db, Vector2(2, 1), 1.5, c), c);
        added(leaf, SketchArc::create(&db, Vector2(2, 1), 1.5, 0.5, 1.5, a), a);
        for (const Matrix3& m : refused) {
            EXPECT_EQ(static_cast<SketchCircleImpl*>(c->getImpl())->transform(m), 30);
            EXPECT_EQ(static_cast<SketchArcImpl*>(a->getImpl())->transform(m), 30);
            // Exact comparison is intended: a refused call must not even rewrite a value with a
            // rounded copy. Checking inside the loop ties a change to the matrix that caused it.
            EXPECT_EQ(c->getCenter(), Vector2(2, 1));
            EXPECT_EQ(c->getRadius(), 1.5);
            EXPECT_EQ(a->getCenter(), Vector2(2, 1));
            EXPECT_EQ(a->getRadius(), 1.5);
            EXPECT_EQ(a->getStartAngle(), 0.5);
            EXPECT_EQ(a->getEndAngle(), 1.5);
        }
    });
}

TEST_F(RefusedTransformTest, EveryKindRefusesSingularAndNonFiniteMatrices)
{
    // Uneven scales that keep both dimensions are absent here, as the refusal concerns singular
    // and non-finite input. Scaling by (1, 0) flattens everything onto a line without being all
    // zero. The last matrix has its NaN in the translation, so its 2x2 part is the identity and a
    // determinant check on that part alone would let it through.
    const Matrix3 refused[] = {Matrix3::createScale(Vector2(0, 0)), Matrix3::createScale(Vector2(1, 0)),
                               Matrix3(1, 0, kNaN, 0, 1, 0, 0, 0, 1)};
    inLeaf([&](xjdb::Transaction& leaf) {
        SketchPoint* point = nullptr;
        SketchLine* line = nullptr;
        SketchEllipse* e = nullptr;
        SketchEllipseArc* ea = nullptr;
        SketchSpline* spline = nullptr;
        added(leaf, SketchPoint::create(&db, Vector2(1, 2), point), point);
        added(leaf, SketchLine::create(&db, Vector2(1, 2), Vector2(3, 4), line), line);
        added(leaf, SketchEllipse::create(&db, Vector2(1, 2), Vector2(2, 0), 0.5, e), e);
        added(leaf, SketchEllipseArc::create(&db, Vector2(1, 2), Vector2(2, 0), 0.5, 0, 1, ea), ea);
        added(leaf, SketchSpline::create(&db, {Vector2(1, 2), Vector2(3, 4)}, spline), spline);
        for (const Matrix3& m : refused) {
            for (xjdb::Element* element : std::initializer_list<xjdb::Element*>{point, line, e, ea, spline})
                EXPECT_EQ(static_cast<SketchEntityImpl*>(element->getImpl())->transform(m), 30);
        }
        EXPECT_EQ(point->getPosition(), Vector2(1, 2));
        EXPECT_EQ(line->getEndPoint(), Vector2(3, 4));
        EXPECT_EQ(e->getMajorAxis(), Vector2(2, 0));
        EXPECT_EQ(ea->getCenter(), Vector2(1, 2));
        EXPECT_EQ(spline->getPoints()[1], Vector2(3, 4));
    });
}

// The matrix is regular, with determinant 1e-4, so the singularity rule does not apply. The
// half-axes of the image would be 2e-4 along x and 1 along y, and the refusal has to come from the
// limits on the resulting ellipse.
TEST_F(RefusedTransformTest, EllipseRefusesAnImageAxisOutsideTheLimitsAndChangesNothing)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        SketchEllipse* e = nullptr;
        added(leaf, SketchEllipse::create(&db, Vector2(1, 2), Vector2(2, 0), 0.5, e), e);
        EXPECT_EQ(static_cast<SketchEllipseImpl*>(e->getImpl())->transform(Matrix3::createScale(Vector2(1e-4, 1))),
                  30);
        EXPECT_EQ(e->getCenter(), Vector2(1, 2));
        EXPECT_EQ(e->getMajorAxis(), Vector2(2, 0));
    });
}

// The radius is compared exactly. The scale factor computed from a rotation by 1 radian may miss 1
// by a rounding error, and multiplying by it could shift 0.1 in its last digits. The motions act
// on the same circle in turn, so such drift would also add up.
TEST_F(RefusedTransformTest, RotationsAndReflectionsLeaveTheRadiusUntouched)
{
    SketchCircle* c = nullptr;
    inLeaf([&](xjdb::Transaction& leaf) { added(leaf, SketchCircle::create(&db, Vector2(0, 0), 0.1, c), c); });
    for (const Matrix3& m : {Matrix3::createReflection2D(Vector2(0.3, 0), Vector2(1, 0.7)),
                             toMatrix([] {
                                 gp_Trsf2d t;
                                 t.SetRotation(gp_Pnt2d(0, 0), 1.0);
                                 return t;
                             }()),
                             Matrix3()}) {
        inLeaf([&](xjdb::Transaction& leaf) {
            EXPECT_EQ(static_cast<SketchCircleImpl*>(opened(leaf, c)->getImpl())->transform(m), 0);
        });
        EXPECT_EQ(c->getRadius(), 0.1);
    }
    // A uniform scale changes it.
    inLeaf([&](xjdb::Transaction& leaf) {
        EXPECT_EQ(static_cast<SketchCircleImpl*>(opened(leaf, c)->getImpl())->transform(
                      Matrix3::createScale(Vector2(2, 2))),
                  0);
    });
    // Exact equality works here too, because doubling a binary floating-point number introduces no
    // rounding.
    EXPECT_EQ(c->getRadius(), 0.2);
}

// Mirroring in the x axis maps angle t to -t and reverses direction, so the ends trade places: the
// old end pi/2 becomes the start 3pi/2, and the old start 0 becomes the end. That end is expected
// as 2pi, not 0, which keeps it above the start.
TEST_F(RefusedTransformTest, MirroredArcIsTheQuarterBelowTheAxis)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        SketchArc* a = nullptr;
        added(leaf, SketchArc::create(&db, Vector2(0, 0), 1, 0, kPi / 2, a), a);
        ASSERT_EQ(static_cast<SketchArcImpl*>(a->getImpl())->transform(Matrix3(1, 0, 0, 0, -1, 0, 0, 0, 1)), 0);
        EXPECT_NEAR(a->getStartAngle(), 3 * kPi / 2, 1e-12);
        EXPECT_NEAR(a->getEndAngle(), 2 * kPi, 1e-12);

        SketchEllipseArc* e = nullptr;
        added(leaf, SketchEllipseArc::create(&db, Vector2(0, 0), Vector2(2, 0), 0.5, 0, kPi / 2, e), e);
        ASSERT_EQ(static_cast<SketchEllipseArcImpl*>(e->getImpl())->transform(Matrix3(1, 0, 0, 0, -1, 0, 0, 0, 1)),
                  0);
        // The major axis lies on the mirror line and must stay as it was, so the flip has to
        // appear in the angles alone.
        EXPECT_EQ(e->getMajorAxis(), Vector2(2, 0));
        EXPECT_NEAR(e->getStartAngle(), 3 * kPi / 2, 1e-12);
        EXPECT_NEAR(e->getEndAngle(), 2 * kPi, 1e-12);
    });
}

}  // namespace
}  // namespace xj3d

/*
 * Checks that the intersection routines refuse bad arguments without writing to their outputs.
 * Each routine is wrapped to take one shared set of inputs and is tagged with a bit mask of the
 * slots it reads; each kind of damage carries a mask of the slots it spoils. One test shows that
 * the intact inputs give points everywhere, so that a zero in the other test can be put down to
 * the damage. That other test pairs each kind of damage with the routines whose masks overlap it.
 */
#include <xjge/Intersect.h>

#include <Geom2d_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using xjge::Vector2;
using Spline = opencascade::handle<Geom2d_BSplineCurve>;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// The wrappers fill the outputs with this value before each call. It lies far outside the shapes
// in Inputs, so no real intersection can be mistaken for it.
const Vector2 kUntouched(123.0, 456.0);

// Builds a cubic with a single span: multiplicity 4 at both knots makes it start at the first pole
// and end at the last, and 4 + 4 matches 4 poles + degree 3 + 1. The curve crosses the x axis
// three times. A sign of -1 mirrors it in that axis, so the two splines meet at exactly those
// three points.
Spline makeSpline(double sign)
{
    TColgp_Array1OfPnt2d poles(1, 4);
    poles(1) = gp_Pnt2d(-3, -2 * sign);
    poles(2) = gp_Pnt2d(-1, 3 * sign);
    poles(3) = gp_Pnt2d(1, -3 * sign);
    poles(4) = gp_Pnt2d(3, 2 * sign);
    TColStd_Array1OfReal knots(1, 2);
    knots(1) = 0;
    knots(2) = 1;
    TColStd_Array1OfInteger mults(1, 2);
    mults(1) = 4;
    mults(2) = 4;
    return new Geom2d_BSplineCurve(poles, knots, mults, 3);
}

// Every routine's arguments, chosen so that every routine finds points.
// Straight kinds use a1, a2 and b1, b2; the first curve of a name uses the
// slot 1 values, the second curve slot 2.
struct Inputs {
    // Changing a value here can leave some routine without points and fail the intact test. The
    // straights cross at (0.3, 0.1), and a1 points towards the curves, so it also works as a ray.
    // The circles have radius 1 and centres about 0.54 apart, so they cross twice. Sweeps from -3
    // to 3 radians leave out only a gap of about 0.28 opposite the reference direction.
    Vector2 a1{-5, 0.1}, a2{5, 0.1}, b1{0.3, -5}, b2{0.3, 5};
    Vector2 c1{0, 0};
    double r1 = 1.0;
    Vector2 axis1{1.5, 0};
    double ratio1 = 0.5, start1 = -3.0, end1 = 3.0;
    Vector2 c2{0.5, 0.2};
    double r2 = 1.0;
    Vector2 axis2{0, 1.2};
    double ratio2 = 0.6, start2 = -3.0, end2 = 3.0;
    Spline spline1 = makeSpline(1.0), spline2 = makeSpline(-1.0);
};

// One bit per slot, so that masks combine with | and are tested for overlap with &. The circle and
// ellipse of the same number share a centre, so damage to c1 must name both C1 and E1.
enum Slot : unsigned {
    A = 1u << 0,   // a1, a2
    B = 1u << 1,   // b1, b2
    C1 = 1u << 2,  // circle or arc 1: c1, r1
    E1 = 1u << 3,  // ellipse 1: c1, axis1, ratio1
    R1 = 1u << 4,  // sweep 1
    C2 = 1u << 5,
    E2 = 1u << 6,
    R2 = 1u << 7,
    S1 = 1u << 8,  // spline1
    S2 = 1u << 9,
};

struct Routine {
    std::string name;
    unsigned uses;
    // Returns the count (1 or 0 for the bool routines) and every output the
    // routine may write to.
    std::function<int(const Inputs&, std::vector<Vector2>&)> run;
};

// Adapts a routine with a bool result and one output point. The lambda holds fn by value because
// it is stored in the Routine and outlives this call.
template <typename F>
Routine straight(const char* name, unsigned uses, F fn)
{
    return {name, uses, [fn](const Inputs& in, std::vector<Vector2>& out) {
                out.assign(1, kUntouched);
                return fn(in, out[0]) ? 1 : 0;
            }};
}

// The vector is sized before its elements are passed by reference. A routine that finds just one
// point may leave the sentinel in the other element.
template <typename F>
Routine two(const char* name, unsigned uses, F fn)
{
    return {name, uses, [fn](const Inputs& in, std::vector<Vector2>& out) {
                out.assign(2, kUntouched);
                return fn(in, out[0], out[1]);
            }};
}

template <typename F>
Routine four(const char* name, unsigned uses, F fn)
{
    return {name, uses, [fn](const Inputs& in, std::vector<Vector2>& out) {
                out.assign(4, kUntouched);
                return fn(in, out[0], out[1], out[2], out[3]);
            }};
}

// The routine gets the vector itself, already holding one sentinel. The spline routines append
// after it and return only the number appended, so the sentinel is not counted. A point added
// despite a refusal would differ from the sentinel and fail the test.
template <typename F>
Routine list(const char* name, unsigned uses, F fn)
{
    return {name, uses, [fn](const Inputs& in, std::vector<Vector2>& out) {
                out.assign(1, kUntouched);
                return fn(in, out);
            }};
}

// Each mask must match what its lambda reads. A missing bit silently skips the damage tests for
// that slot, while an extra bit demands a refusal from a routine that never sees the damaged
// value. CircleArc, for example, reads c1, r1, c2, r2, start2 and end2, hence C1 | C2 | R2.
std::vector<Routine> allRoutines()
{
    using I = const Inputs&;
    using V = Vector2&;
    using L = std::vector<Vector2>&;
    using namespace xjge;
    return {
        straight("LinesegLineseg", A | B,
                 [](I i, V p) { return intersectLinesegLineseg(i.a1, i.a2, i.b1, i.b2, p); }),
        straight("LineLine", A | B,
                 [](I i, V p) { return intersectLineLine(i.a1, i.a2, i.b1, i.b2, p); }),
        straight("LineRayLine", A | B,
                 [](I i, V p) { return intersectLineRayLine(i.a1, i.a2, i.b1, i.b2, p); }),
        straight("RayLineRayLine", A | B,
                 [](I i, V p) { return intersectRayLineRayLine(i.a1, i.a2, i.b1, i.b2, p); }),
        two("LinesegCircle", A | C1, [](I i, V p, V q) {
            return intersectLinesegCircle(i.a1, i.a2, i.c1, i.r1, p, q);
        }),
        two("LinesegArc", A | C1 | R1, [](I i, V p, V q) {
            return intersectLinesegArc(i.a1, i.a2, i.c1, i.r1, i.start1, i.end1, p, q);
        }),
        two("LinesegEllipse", A | E1, [](I i, V p, V q) {
            return intersectLinesegEllipse(i.a1, i.a2, i.c1, i.axis1, i.ratio1, p, q);
        }),
        two("LinesegEllipseArc", A | E1 | R1, [](I i, V p, V q) {
            return intersectLinesegEllipseArc(i.a1, i.a2, i.c1, i.axis1, i.ratio1, i.start1,
                                              i.end1, p, q);
        }),
        two("LineCircle", A | C1, [](I i, V p, V q) {
            return intersectLineCircle(i.a1, i.a2, i.c1, i.r1, p, q);
        }),
        two("LineEllipse", A | E1, [](I i, V p, V q) {
            return intersectLineEllipse(i.a1, i.a2, i.c1, i.axis1, i.ratio1, p, q);
        }),
        two("CircleCircle", C1 | C2, [](I i, V p, V q) {
            return intersectCircleCircle(i.c1, i.r1, i.c2, i.r2, p, q);
        }),
        two("CircleArc", C1 | C2 | R2, [](I i, V p, V q) {
            return intersectCircleArc(i.c1, i.r1, i.c2, i.r2, i.start2, i.end2, p, q);
        }),
        two("ArcArc", C1 | R1 | C2 | R2, [](I i, V p, V q) {
            return intersectArcArc(i.c1, i.r1, i.start1, i.end1, i.c2, i.r2, i.start2, i.end2, p,
                                   q);
        }),
        four("CircleEllipse", C1 | E2, [](I i, V p, V q, V r, V s) {
            return intersectCircleEllipse(i.c1, i.r1, i.c2, i.axis2, i.ratio2, p, q, r, s);
        }),
        four("CircleEllipseArc", C1 | E2 | R2, [](I i, V p, V q, V r, V s) {
            return intersectCircleEllipseArc(i.c1, i.r1, i.c2, i.axis2, i.ratio2, i.start2,
                                             i.end2, p, q, r, s);
        }),
        four("ArcEllipse", C1 | R1 | E2, [](I i, V p, V q, V r, V s) {
            return intersectArcEllipse(i.c1, i.r1, i.start1, i.end1, i.c2, i.axis2, i.ratio2, p,
                                       q, r, s);
        }),
        four("ArcEllipseArc", C1 | R1 | E2 | R2, [](I i, V p, V q, V r, V s) {
            return intersectArcEllipseArc(i.c1, i.r1, i.start1, i.end1, i.c2, i.axis2, i.ratio2,
                                          i.start2, i.end2, p, q, r, s);
        }),
        four("EllipseEllipse", E1 | E2, [](I i, V p, V q, V r, V s) {
            return intersectEllipseEllipse(i.c1, i.axis1, i.ratio1, i.c2, i.axis2, i.ratio2, p,
                                           q, r, s);
        }),
        four("EllipseEllipseArc", E1 | E2 | R2, [](I i, V p, V q, V r, V s) {
            return intersectEllipseEllipseArc(i.c1, i.axis1, i.ratio1, i.c2, i.axis2, i.ratio2,
                                              i.start2, i.end2, p, q, r, s);
        }),
        four("EllipseArcEllipseArc", E1 | R1 | E2 | R2, [](I i, V p, V q, V r, V s) {
            return intersectEllipseArcEllipseArc(i.c1, i.axis1, i.ratio1, i.start1, i.end1, i.c2,
                                                 i.axis2, i.ratio2, i.start2, i.end2, p, q, r,
                                                 s);
        }),
        list("CircleRayLine", C1 | A, [](I i, L out) {
            return intersectCircleRayLine(i.c1, i.r1, i.a1, i.a2, out);
        }),
        list("EllipseRayLine", E1 | A, [](I i, L out) {
            return intersectEllipseRayLine(i.c1, i.axis1, i.ratio1, i.a1, i.a2, out);
        }),
        list("LinesegSpline", A | S1, [](I i, L out) {
            return intersectLinesegSpline(i.a1, i.a2, i.spline1, out);
        }),
        list("LineSpline", A | S1, [](I i, L out) {
            return intersectLineSpline(i.a1, i.a2, i.spline1, out);
        }),
        list("SplineRayLine", S1 | A, [](I i, L out) {
            return intersectSplineRayLine(i.spline1, i.a1, i.a2, out);
        }),
        list("CircleSpline", C1 | S1, [](I i, L out) {
            return intersectCircleSpline(i.c1, i.r1, i.spline1, out);
        }),
        list("ArcSpline", C1 | R1 | S1, [](I i, L out) {
            return intersectArcSpline(i.c1, i.r1, i.start1, i.end1, i.spline1, out);
        }),
        list("EllipseSpline", E1 | S1, [](I i, L out) {
            return intersectEllipseSpline(i.c1, i.axis1, i.ratio1, i.spline1, out);
        }),
        list("EllipseArcSpline", E1 | R1 | S1, [](I i, L out) {
            return intersectEllipseArcSpline(i.c1, i.axis1, i.ratio1, i.start1, i.end1,
                                             i.spline1, out);
        }),
        list("SplineSpline", S1 | S2, [](I i, L out) {
            return intersectSplineSpline(i.spline1, i.spline2, out);
        }),
    };
}

// Here, hits must name every slot that uses the changed field, or the routines reading it through
// another slot go untested.
struct Damage {
    const char* name;
    unsigned hits;  // slots whose routines must refuse
    std::function<void(Inputs&)> apply;
};

const std::vector<Damage>& allDamage()
{
    // Each entry spoils a single field or point, so a failure points to one missing check. The
    // null spline 1 entry reaches the eight routines tagged S1, while null spline 2 reaches only
    // SplineSpline.
    static const std::vector<Damage> damage = {
        {"zero-length first straight", A, [](Inputs& i) { i.a2 = i.a1; }},
        {"zero-length second straight", B, [](Inputs& i) { i.b2 = i.b1; }},
        {"NaN point", A, [](Inputs& i) { i.a1 = {kNaN, 0}; }},
        {"infinite point", B, [](Inputs& i) { i.b2 = {0, kInf}; }},
        {"NaN centre 1", C1 | E1, [](Inputs& i) { i.c1 = {0, kNaN}; }},
        {"infinite centre 2", C2 | E2, [](Inputs& i) { i.c2 = {kInf, 0}; }},
        {"zero radius 1", C1, [](Inputs& i) { i.r1 = 0; }},
        {"negative radius 1", C1, [](Inputs& i) { i.r1 = -1; }},
        {"NaN radius 2", C2, [](Inputs& i) { i.r2 = kNaN; }},
        {"infinite radius 2", C2, [](Inputs& i) { i.r2 = kInf; }},
        {"zero major axis 1", E1, [](Inputs& i) { i.axis1 = Vector2::kZero; }},
        {"NaN major axis 2", E2, [](Inputs& i) { i.axis2 = {kNaN, 1}; }},
        {"zero ratio 1", E1, [](Inputs& i) { i.ratio1 = 0; }},
        {"negative ratio 1", E1, [](Inputs& i) { i.ratio1 = -0.5; }},
        {"NaN ratio 2", E2, [](Inputs& i) { i.ratio2 = kNaN; }},
        {"infinite ratio 2", E2, [](Inputs& i) { i.ratio2 = kInf; }},
        {"NaN start angle 1", R1, [](Inputs& i) { i.start1 = kNaN; }},
        {"infinite end angle 2", R2, [](Inputs& i) { i.end2 = -kInf; }},
        {"null spline 1", S1, [](Inputs& i) { i.spline1.Nullify(); }},
        {"null spline 2", S2, [](Inputs& i) { i.spline2.Nullify(); }},
    };
    return damage;
}

// Infinite coordinates do not count here, and neither do sentinels left in unused outputs.
bool hasNaN(const std::vector<Vector2>& points)
{
    for (const Vector2& p : points)
        if (std::isnan(p.x()) || std::isnan(p.y()))
            return true;
    return false;
}

TEST(BadInputTest, EveryRoutineFindsPointsInTheIntactSetUp)
{
    const Inputs intact;
    for (const Routine& r : allRoutines()) {
        SCOPED_TRACE(r.name);
        std::vector<Vector2> out;
        EXPECT_GT(r.run(intact, out), 0);
        EXPECT_FALSE(hasNaN(out));
    }
}

TEST(BadInputTest, DamagedArgumentsGiveNoResultAndLeaveOutputsAlone)
{
    for (const Damage& d : allDamage()) {
        // Fresh inputs for each kind of damage keep one change from carrying over into the next.
        Inputs damaged;
        d.apply(damaged);
        for (const Routine& r : allRoutines()) {
            // Routines that do not read the damaged slots would still find points, so expecting 0
            // from them would be wrong.
            if (!(r.uses & d.hits))
                continue;
            SCOPED_TRACE(r.name + " with " + d.name);
            std::vector<Vector2> out;
            EXPECT_EQ(r.run(damaged, out), 0);
            for (const Vector2& p : out)
                EXPECT_EQ(p, kUntouched);
        }
    }
}

} // namespace

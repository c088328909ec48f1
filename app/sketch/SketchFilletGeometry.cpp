/*
 * Finds the arc that joins two sketch curves, or the straight cut across a corner of two lines,
 * and the stretch of both curves that stays. Thin public wrappers hand circles and arcs to shared
 * routines, which offset both curves, choose a centre where the offsets meet and step back by R to
 * the tangent points. FilletArc orders those points, and its forward flag tells the range helpers
 * which side of a tangent point continues smoothly into the arc. Two lines are solved directly
 * from their corner angle, while free-form curves use numeric offsets and intersections. No state
 * is kept between calls.
 */
#include "sketch/SketchFilletGeometry.h"

#include "commands/CommandGeometryUtils.h"

#include <xjge/Intersect.h>

#include <Geom2dAPI_InterCurveCurve.hxx>
#include <Geom2dAPI_ProjectPointOnCurve.hxx>
#include <Geom2d_Circle.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_OffsetCurve.hxx>
#include <IntRes2d_IntersectionPoint.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <gp_Ax2d.hxx>
#include <gp_Ax22d.hxx>
#include <gp_Circ2d.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Vec2d.hxx>

#include <cmath>
#include <functional>

using xjge::Vector2;

namespace {

constexpr double kPi = M_PI;
constexpr double kTwoPi = 2.0 * M_PI;

double ang(const Vector2& v) { return Vector2::rotationAngle(Vector2::kXAxis, v); }

Vector2 toVector(const gp_Pnt2d& p) { return {p.X(), p.Y()}; }
gp_Pnt2d toPnt(const Vector2& v) { return {v.x(), v.y()}; }

// An arc's angles as the routines read them: start in [0, 2 pi), end above it.
struct ArcAngles {
    double s = 0.0;
    double e = 0.0;
    double sweep = 0.0;
    ArcAngles(double start, double end) : s(normalizeAngle(start)), e(normalizeAngle(end))
    {
        // An arc that runs through angle zero gets an extra turn on its end: 3 pi/2 to pi/2
        // becomes 3 pi/2 to 5 pi/2, a sweep of pi. Angles that normalise to the same value give a
        // sweep of 0, which the callers reject before anything divides by it.
        if (s > e)
            e += kTwoPi;
        sweep = e - s;
    }
};

// The offset of a line toward Q: its unit direction, the normal toward Q and
// the length.
struct LineOffset {
    Vector2 u;
    Vector2 n;
    double length = 0.0;
    LineOffset(const Vector2& S, const Vector2& E, const Vector2& Q)
    {
        u = E - S;
        // normalize() hands back the former length while making u a unit vector, so callers turn
        // away lines no longer than eps first.
        length = u.normalize();
        n = Vector2(-u.y(), u.x());
        // The left normal is the starting choice and flips when Q lies on the right. A Q exactly
        // on the line gives 0 and keeps the left side.
        if ((Q - S).dot(n) < 0.0)
            n = -n;
    }
};

// The offset radius of a circle toward Q; 0 for an inner offset that vanishes.
double circleOffsetRadius(const Vector2& C, double r, const Vector2& Q, double R, double eps)
{
    // With r = 5 and R = 2, a Q outside gives 7 and a Q inside, or exactly on the circle, gives 3.
    // An inner offset with R = 5 would shrink to nothing and returns 0, which callers read as no
    // fillet.
    if ((Q - C).length() > r)
        return r + R;
    const double rho = r - R;
    return rho > eps ? rho : 0.0;
}

// Of two candidate centres, the one nearer the reference point; equal
// distances take the first when `tieFirst`.
bool chooseCenter(int count, const Vector2& q1, const Vector2& q2, const Vector2& reference, bool tieFirst,
                  Vector2& center)
{
    // With no candidate the centre is left unwritten, so callers must test the return value before
    // using it.
    if (count <= 0)
        return false;
    if (count == 1) {
        center = q1;
        return true;
    }
    const double d1 = (q1 - reference).length();
    const double d2 = (q2 - reference).length();
    // The tie rule matters for symmetric picks: the line cases pass false and get q2, the circle
    // and arc pairs pass true and get q1.
    if (d1 < d2 || (d1 == d2 && tieFirst))
        center = q1;
    else
        center = q2;
    return true;
}

// The tangent point on a circle of an offset radius rho.
Vector2 circleTangentPoint(const Vector2& M, const Vector2& C, double r, double rho, double R)
{
    const Vector2 d = (M - C).normalized();
    // M lies rho away from C and the tangent point must lie r away. With r = 5 and R = 2, an inner
    // centre at 3 steps outward to 5 and an outer centre at 7 steps inward to 5.
    return rho < r ? M + d * R : M - d * R;
}

// The fillet arc from the tangent points T1 and T2 about M, the shorter way.
struct FilletArc {
    double a = 0.0;
    double b = 0.0;
    // True while the counter-clockwise arc runs from T1 to T2, false once the two were exchanged.
    // The range helpers depend on it to know whether the arc leaves or reaches a curve at its
    // tangent point.
    bool forward = true;
    FilletArc(const Vector2& M, const Vector2& T1, const Vector2& T2)
    {
        a = normalizeAngle(ang(T1 - M));
        b = normalizeAngle(ang(T2 - M));
        if (a > b)
            b += kTwoPi;
        // More than half a turn means the short way runs from T2 to T1. For T1 at 0 and T2 at 3
        // pi/2 the difference is 3 pi/2, so the arc becomes 3 pi/2 to 2 pi and forward turns
        // false. Normalising b again first removes the turn that may have been added above.
        if (b - a > kPi) {
            const double a2 = normalizeAngle(b);
            double b2 = normalizeAngle(a);
            if (a2 > b2)
                b2 += kTwoPi;
            a = a2;
            b = b2;
            forward = false;
        }
    }
};

// The range a line keeps at its tangent point F, T being the other tangent point.
std::pair<double, double> lineRangeAtTangentPoint(const Vector2& S, const LineOffset& line, const Vector2& F,
                                                  const Vector2& T)
{
    // q is the tangent point as a fraction of the line. Outside 0 to 1 the line is lengthened to
    // reach it, for example q = -0.2 gives (-0.2, 1).
    const double q = (F - S).dot(line.u) / line.length;
    if (q < 0.0)
        return {q, 1.0};
    if (q > 1.0)
        return {0.0, q};
    // Inside the line, the kept part is the one pointing away from T, so that line and arc meet
    // without a reversal. A negative product means S lies on the far side from T, and the start
    // part stays.
    if ((T - F).dot(S - F) < 0.0)
        return {0.0, q};
    return {q, 1.0};
}

FilletResult makeResult(std::pair<double, double> range1, std::pair<double, double> range2, const Vector2& M,
                        double R, const FilletArc& arc)
{
    auto data = std::make_shared<SketchFilletData>();
    data->curve1Start = range1.first;
    data->curve1End = range1.second;
    data->curve2Start = range2.first;
    data->curve2End = range2.second;
    data->center = M;
    data->radius = R;
    data->startAngle = arc.a;
    data->endAngle = arc.b;
    return data;
}

// ---- free-form curves ----

// One side of a numeric fillet: the offset curve and the foot on the basis
// curve of a point given by its offset parameter.
struct FreeformSide {
    // The foot function takes the parameter of its own offset curve: the same parameter for a
    // free-form curve, the angle for a circle, the distance from the start for a line. Both
    // members must therefore be built as a pair.
    opencascade::handle<Geom2d_Curve> offset;
    std::function<Vector2(double)> foot;
};

// The offset of K toward Q; false when Q has no projection (unless an end
// may stand in), or the tangent vanishes there.
bool offsetToward(const opencascade::handle<Geom2d_Curve>& K, const Vector2& Q, double R, bool endFallback,
                  opencascade::handle<Geom2d_Curve>& offset)
{
    const double first = K->FirstParameter();
    const double last = K->LastParameter();
    Geom2dAPI_ProjectPointOnCurve projection(toPnt(Q), K);
    double t0 = first;
    // The projection finds perpendicular feet, so a point past the end of an open curve may have
    // none. With endFallback the nearer end then stands in; among the callers, just the full
    // circle case asks for that.
    if (projection.NbPoints() > 0) {
        t0 = projection.LowerDistanceParameter();
    } else {
        if (!endFallback)
            return false;
        const double d0 = (toVector(K->Value(first)) - Q).length();
        const double d1 = (toVector(K->Value(last)) - Q).length();
        t0 = d1 < d0 ? last : first;
    }
    gp_Pnt2d p;
    gp_Vec2d d;
    K->D1(t0, p, d);
    Vector2 v(d.X(), d.Y());
    v.normalize();
    // A usable tangent has length 1 after normalising, so anything below 0.5 means the derivative
    // vanished and no side can be told.
    if (v.length() < 0.5)
        return false;
    // A positive offset goes to the right of the direction of travel, along (v.y, -v.x). For a
    // tangent of (1, 0) that normal is (0, -1), so a Q above the curve gives a negative product
    // and the offset -R, which moves the curve up towards Q.
    const double delta = (Q - toVector(p)).dot(Vector2(v.y(), -v.x())) < 0.0 ? -R : R;
    offset = new Geom2d_OffsetCurve(K, delta, false);
    return true;
}

// The valid intersection of the two offsets nearest the reference point.
bool findCenter(const FreeformSide& first, const FreeformSide& second, double R, double eps,
                const Vector2& reference, Vector2& M, Vector2& F1, Vector2& F2, double& p, double& q)
{
    Geom2dAPI_InterCurveCurve intersection(first.offset, second.offset, eps);
    const int count = intersection.NbPoints();
    if (count <= 0)
        return false;
    bool found = false;
    double best = 0.0;
    // The intersection points are counted from 1, not from 0.
    for (int i = 1; i <= count; ++i) {
        const IntRes2d_IntersectionPoint& point = intersection.Intersector().Point(i);
        const Vector2 m = toVector(point.Value());
        const double pi = point.ParamOnFirst();
        const double qi = point.ParamOnSecond();
        const Vector2 f1 = first.foot(pi);
        const Vector2 f2 = second.foot(qi);
        // Both feet must lie R from the centre within eps; otherwise the circle would not touch
        // both curves there, and the solution is skipped.
        if (std::fabs((f1 - m).length() - R) > eps || std::fabs((f2 - m).length() - R) > eps)
            continue;
        const double distance = (m - reference).length();
        // Equal distances keep the earlier solution. The outputs are written just for an accepted
        // point, so they stay untouched when the function returns false.
        if (found && distance >= best)
            continue;
        found = true;
        best = distance;
        M = m;
        F1 = f1;
        F2 = f2;
        p = pi;
        q = qi;
    }
    return found;
}

// The fillet arc of a numeric fillet with its raw foot angles.
struct FreeformArc : FilletArc {
    // These angles stay tied to the first and second foot even when FilletArc exchanges a and b.
    // They are not normalised, which is harmless because they only go into sine and cosine.
    double beta1 = 0.0;
    double beta2 = 0.0;
    FreeformArc(const Vector2& M, const Vector2& F1, const Vector2& F2)
        : FilletArc(M, F1, F2), beta1(ang(F1 - M)), beta2(ang(F2 - M))
    {
    }
};

// The range a free-form curve keeps at its foot K(t).
std::pair<double, double> curveRangeAtFoot(const opencascade::handle<Geom2d_Curve>& K, double t, double beta,
                                           bool forward, bool firstCurve)
{
    gp_Pnt2d p;
    gp_Vec2d d;
    K->D1(t, p, d);
    Vector2 tau(d.X(), d.Y());
    tau.normalize();
    // D is made to point along the fillet's tangent, away from the arc. The starting value is the
    // clockwise direction at the foot, right for a first curve where the arc starts; it flips for
    // a second curve or for an exchanged arc, and both together cancel out.
    Vector2 D(std::sin(beta), -std::cos(beta));
    if (firstCurve != forward)
        D = -D;
    const double first = K->FirstParameter();
    const double last = K->LastParameter();
    const double s = (t - first) / (last - first);
    // If the parameter grows in direction D, the part after the foot stays, otherwise the part
    // before it. For a first curve with beta = 0 and forward true, D is (0, -1); a curve heading
    // up along (0, 1) gives -1 and keeps (0, s), the part that leads into the arc.
    if (tau.dot(D) > 0.0)
        return {s, 1.0};
    return {0.0, s};
}

FreeformSide curveSide(const opencascade::handle<Geom2d_Curve>& K, const opencascade::handle<Geom2d_Curve>& offset)
{
    return {offset, [K](double t) { return toVector(K->Value(t)); }};
}

FreeformSide circleSide(const Vector2& C, double r, double rho)
{
    // The x axis of the circle is fixed to (1, 0), so its parameter is the plain angle that the
    // foot function puts into cosine and sine. The foot shares that angle but lies at radius r
    // instead of rho.
    const gp_Ax22d axes(toPnt(C), gp_Dir2d(1.0, 0.0), gp_Dir2d(0.0, 1.0));
    opencascade::handle<Geom2d_Curve> circle = new Geom2d_Circle(gp_Circ2d(axes, rho));
    return {circle, [C, r](double phi) { return C + Vector2(std::cos(phi), std::sin(phi)) * r; }};
}

// The circle and arc cases against a free-form curve; `arc` null for a full circle.
FilletResult filletRoundCurve(double R, double eps, const Vector2& C, double r, const ArcAngles* arc,
                              const Vector2& P1, const opencascade::handle<Geom2d_Curve>& K, const Vector2& P2,
                              bool nearSecond)
{
    // The round curve is offset towards the pick on K, and K towards the pick on the round curve,
    // so the centre falls between the picks.
    const double rho = circleOffsetRadius(C, r, P2, R, eps);
    if (rho <= 0.0)
        return {};
    opencascade::handle<Geom2d_Curve> offset;
    if (!offsetToward(K, P1, R, arc == nullptr, offset))
        return {};
    Vector2 M, F1, F2;
    double p = 0.0, q = 0.0;
    if (!findCenter(circleSide(C, r, rho), curveSide(K, offset), R, eps, nearSecond ? P2 : P1, M, F1, F2, p, q))
        return {};
    const FreeformArc filletArc(M, F1, F2);
    // The whole circle was intersected, so F1 may lie off the arc, and the range helper then
    // lengthens it. The round curve is the first one here, so the fillet ends on it exactly when
    // forward is false.
    const std::pair<double, double> range1 =
        arc ? arcRangeAtTangentPoint(F1, C, r, arc->s, arc->e, arc->sweep, rho, !filletArc.forward)
            : std::pair<double, double>(0.0, 1.0);
    return makeResult(range1, curveRangeAtFoot(K, q, filletArc.beta2, filletArc.forward, false), M, R, filletArc);
}

}  // namespace

std::pair<double, double> arcRangeAtTangentPoint(const Vector2& T, const Vector2& C, double r, double s, double e,
                                                 double sweep, double rho, bool arriving)
{
    double theta = ang(T - C);
    // Moves theta into the turn that begins at s, so that comparing it with e tells whether T lies
    // on the arc.
    if (s > theta)
        theta += kTwoPi;
    // When the fillet lies inside the arc's circle (rho < r), both run the same way round at T, so
    // a fillet ending there flows on into the part after T. When it lies outside, the directions
    // oppose and the choice is reversed.
    const bool upper = arriving ? rho < r : rho > r;
    if (theta <= e)
        return upper ? std::make_pair((theta - s) / sweep, 1.0) : std::make_pair(0.0, (theta - s) / sweep);
    // T lies off the arc, so one end is lengthened. For s = 0, e = pi/2 and theta = 3 pi/4,
    // keeping the lower part moves the end on to 1.5, while keeping the upper part moves the start
    // back to (3 pi/4 - 2 pi) / (pi/2) = -2.5.
    return upper ? std::make_pair((theta - kTwoPi - s) / sweep, 1.0) : std::make_pair(0.0, (theta - s) / sweep);
}

FilletResult filletLineLine(double R, double eps, const Vector2& S1, const Vector2& E1, const Vector2& P1,
                            const Vector2& S2, const Vector2& E2, const Vector2& P2)
{
    if (R <= eps || (E1 - S1).length() <= eps || (E2 - S2).length() <= eps)
        return {};
    Vector2 I;
    if (!xjge::intersectLineLine(S1, E1, S2, E2, I))
        return {};
    struct Side {
        Vector2 S, u, X, e;
        double L = 0.0;
        bool keepEnd = true;
    };
    auto side = [&](const Vector2& S, const Vector2& E, const Vector2& P, Side& k) {
        k.S = S;
        k.u = E - S;
        k.L = k.u.normalize();
        const double lambda = (I - S).dot(k.u) / k.L;
        if (std::fabs(lambda) <= eps)
            k.keepEnd = true;
        else if (std::fabs(lambda - 1.0) <= eps)
            k.keepEnd = false;
        else if (lambda <= 0.0)
            k.keepEnd = true;
        else if (lambda >= 1.0)
            k.keepEnd = false;
        else
            k.keepEnd = !((I - S).dot(k.u) >= (P - S).dot(k.u));
        k.X = k.keepEnd ? E : S;
        k.e = k.X - I;
        return k.e.normalize() > eps;
    };
    Side k1, k2;
    if (!side(S1, E1, P1, k1) || !side(S2, E2, P2, k2))
        return {};
    const double phi = Vector2::angle(k1.e, k2.e);
    // Kept directions that coincide or oppose each other form no corner, and the tangent and sine
    // below would break down or give a useless fillet. The negated comparison also rejects a NaN
    // angle.
    if (!(std::fabs(phi) > eps) || std::fabs(phi - kPi) <= eps)
        return {};
    const double t = R / std::tan(phi / 2.0);
    if (t >= (k1.X - I).length() || t >= (k2.X - I).length())
        return {};
    const Vector2 T1 = I + k1.e * t;
    const Vector2 T2 = I + k2.e * t;
    const Vector2 b = ((k1.e + k2.e) / 2.0).normalized();
    const Vector2 M = I + b * (R / std::sin(phi / 2.0));

    FilletArc arc(M, T1, T2);
    double x = normalizeAngle(ang(T1 - M));
    double y = normalizeAngle(ang(T2 - M));
    double z = normalizeAngle(ang(I - M));
    if (x > y)
        y += kTwoPi;
    if (x > z)
        z += kTwoPi;
    if (z > y) {
        const double x2 = normalizeAngle(y);
        double y2 = normalizeAngle(x);
        if (x2 > y2)
            y2 += kTwoPi;
        x = x2;
        y = y2;
    }
    // makeResult reads just a and b, so the forward flag set by the constructor plays no part in
    // this case.
    arc.a = x;
    arc.b = y;
    auto range = [](const Side& k, const Vector2& T) {
        const double p = (T - k.S).dot(k.u) / k.L;
        return k.keepEnd ? std::make_pair(p, 1.0) : std::make_pair(0.0, p);
    };
    return makeResult(range(k1, T1), range(k2, T2), M, R, arc);
}

namespace {

// Line against a circle or (with `arc`) an arc.
FilletResult filletLineRound(double R, double eps, const Vector2& S, const Vector2& E, const Vector2& P1,
                             const Vector2& C, double r, const ArcAngles* arc, const Vector2& P2, bool nearSecond)
{
    if (R <= eps || (E - S).length() <= eps || r <= eps || (arc && arc->sweep <= eps))
        return {};
    const double rho = circleOffsetRadius(C, r, P1, R, eps);
    if (rho <= 0.0)
        return {};
    const LineOffset line(S, E, P2);
    Vector2 q1, q2, M;
    // The centre must lie R from the line and rho from C, so it is where the shifted line meets
    // the offset circle.
    const int count = xjge::intersectLineCircle(S + line.n * R, E + line.n * R, C, rho, q1, q2);
    if (!chooseCenter(count, q1, q2, nearSecond ? P2 : P1, false, M))
        return {};
    const Vector2 F = M - line.n * R;
    const Vector2 T = circleTangentPoint(M, C, r, rho, R);
    const FilletArc fillet(M, F, T);
    // The line is the first curve and the arc the second, so here the fillet ends on the arc when
    // forward is true, the opposite of the first-curve case.
    const std::pair<double, double> range2 =
        arc ? arcRangeAtTangentPoint(T, C, r, arc->s, arc->e, arc->sweep, rho, fillet.forward)
            : std::pair<double, double>(0.0, 1.0);
    return makeResult(lineRangeAtTangentPoint(S, line, F, T), range2, M, R, fillet);
}

// Two circles or arcs; a null `arc` is a full circle.
FilletResult filletRoundRound(double R, double eps, const Vector2& C1, double r1, const ArcAngles* arc1,
                              const Vector2& P1, const Vector2& C2, double r2, const ArcAngles* arc2,
                              const Vector2& P2, const Vector2& reference)
{
    if (R <= eps || r1 <= eps || r2 <= eps || (arc1 && arc1->sweep <= eps) || (arc2 && arc2->sweep <= eps))
        return {};
    const double rho1 = circleOffsetRadius(C1, r1, P2, R, eps);
    const double rho2 = circleOffsetRadius(C2, r2, P1, R, eps);
    if (rho1 <= 0.0 || rho2 <= 0.0)
        return {};
    Vector2 q1, q2, M;
    const int count = xjge::intersectCircleCircle(C1, rho1, C2, rho2, q1, q2);
    if (!chooseCenter(count, q1, q2, reference, true, M))
        return {};
    const Vector2 T1 = circleTangentPoint(M, C1, r1, rho1, R);
    const Vector2 T2 = circleTangentPoint(M, C2, r2, rho2, R);
    const FilletArc fillet(M, T1, T2);
    const std::pair<double, double> whole(0.0, 1.0);
    // The two arcs get opposite flags because the fillet leaves one and arrives at the other;
    // passing the same flag twice would keep the wrong part of one arc.
    const auto range1 =
        arc1 ? arcRangeAtTangentPoint(T1, C1, r1, arc1->s, arc1->e, arc1->sweep, rho1, !fillet.forward) : whole;
    const auto range2 =
        arc2 ? arcRangeAtTangentPoint(T2, C2, r2, arc2->s, arc2->e, arc2->sweep, rho2, fillet.forward) : whole;
    return makeResult(range1, range2, M, R, fillet);
}

}  // namespace

FilletResult filletLineCircle(double R, double eps, const Vector2& S, const Vector2& E, const Vector2& P1,
                              const Vector2& C, double r, const Vector2& P2, bool nearSecond)
{
    return filletLineRound(R, eps, S, E, P1, C, r, nullptr, P2, nearSecond);
}

FilletResult filletLineArc(double R, double eps, const Vector2& S, const Vector2& E, const Vector2& P1,
                           const Vector2& C, double r, double start, double end, const Vector2& P2, bool nearSecond)
{
    const ArcAngles arc(start, end);
    return filletLineRound(R, eps, S, E, P1, C, r, &arc, P2, nearSecond);
}

FilletResult filletCircleCircle(double R, double eps, const Vector2& C1, double r1, const Vector2& P1,
                                const Vector2& C2, double r2, const Vector2& P2)
{
    // There is no nearSecond here: the centre nearer P2 wins, so the order of the two circles
    // matters to the result.
    return filletRoundRound(R, eps, C1, r1, nullptr, P1, C2, r2, nullptr, P2, P2);
}

FilletResult filletCircleArc(double R, double eps, const Vector2& C1, double r1, const Vector2& P1,
                             const Vector2& C2, double r2, double start, double end, const Vector2& P2,
                             bool nearSecond)
{
    const ArcAngles arc(start, end);
    return filletRoundRound(R, eps, C1, r1, nullptr, P1, C2, r2, &arc, P2, nearSecond ? P2 : P1);
}

FilletResult filletArcArc(double R, double eps, const Vector2& C1, double r1, double start1, double end1,
                          const Vector2& P1, const Vector2& C2, double r2, double start2, double end2,
                          const Vector2& P2)
{
    const ArcAngles arc1(start1, end1);
    const ArcAngles arc2(start2, end2);
    return filletRoundRound(R, eps, C1, r1, &arc1, P1, C2, r2, &arc2, P2, P2);
}

FilletResult filletArcCurve(double R, double eps, const Vector2& C, double r, double start, double end,
                            const Vector2& P1, opencascade::handle<Geom2d_Curve> K, const Vector2& P2,
                            bool nearSecond)
{
    const ArcAngles arc(start, end);
    if (R <= eps || r <= eps || arc.sweep <= eps || K.IsNull())
        return {};
    try {
        // Lets signals raised inside Open CASCADE arrive as exceptions where that conversion is
        // enabled, so the catch below can turn them into an empty result. It has to stand first in
        // the try block.
        OCC_CATCH_SIGNALS
        return filletRoundCurve(R, eps, C, r, &arc, P1, K, P2, nearSecond);
    } catch (const Standard_Failure&) {
        return {};
    }
}

FilletResult filletCircleCurve(double R, double eps, const Vector2& C, double r, const Vector2& P1,
                               opencascade::handle<Geom2d_Curve> K, const Vector2& P2, bool nearSecond)
{
    if (R <= eps || r <= eps || K.IsNull())
        return {};
    try {
        OCC_CATCH_SIGNALS
        return filletRoundCurve(R, eps, C, r, nullptr, P1, K, P2, nearSecond);
    } catch (const Standard_Failure&) {
        return {};
    }
}

FilletResult filletLineCurve(double R, double eps, const Vector2& S, const Vector2& E, const Vector2& P1,
                             opencascade::handle<Geom2d_Curve> K, const Vector2& P2, bool nearSecond)
{
    if (R <= eps || (E - S).length() <= eps || K.IsNull())
        return {};
    try {
        OCC_CATCH_SIGNALS
        const LineOffset line(S, E, P2);
        opencascade::handle<Geom2d_Curve> offset;
        if (!offsetToward(K, P1, R, false, offset))
            return {};
        const Vector2 origin = S + line.n * R;
        // The direction is a unit vector, so the parameter of this line is a length measured from
        // its origin, and the foot lies at the same distance from S. The line has no ends, so a
        // centre beyond the segment can be found and the segment lengthened.
        FreeformSide lineSide{new Geom2d_Line(toPnt(origin), gp_Dir2d(line.u.x(), line.u.y())),
                              [S, u = line.u](double lambda) { return S + u * lambda; }};
        Vector2 M, F1, F2;
        double p = 0.0, q = 0.0;
        if (!findCenter(lineSide, curveSide(K, offset), R, eps, nearSecond ? P2 : P1, M, F1, F2, p, q))
            return {};
        const FreeformArc arc(M, F1, F2);
        const double q1 = (F1 - S).dot(line.u) / line.length;
        std::pair<double, double> range1;
        if (q1 <= 0.0) {
            range1 = {q1, 1.0};
        } else if (q1 >= 1.0) {
            range1 = {0.0, q1};
        } else {
            // The same test as in curveRangeAtFoot for a first curve: D points away from the
            // fillet, and the part of the line running that way stays.
            Vector2 D(std::sin(arc.beta1), -std::cos(arc.beta1));
            if (!arc.forward)
                D = -D;
            range1 = line.u.dot(D) > 0.0 ? std::make_pair(q1, 1.0) : std::make_pair(0.0, q1);
        }
        return makeResult(range1, curveRangeAtFoot(K, q, arc.beta2, arc.forward, false), M, R, arc);
    } catch (const Standard_Failure&) {
        return {};
    }
}

FilletResult filletCurveCurve(double R, double eps, opencascade::handle<Geom2d_Curve> K1, const Vector2& P1,
                              opencascade::handle<Geom2d_Curve> K2, const Vector2& P2, bool nearSecond)
{
    if (R <= eps || K1.IsNull() || K2.IsNull())
        return {};
    try {
        OCC_CATCH_SIGNALS
        opencascade::handle<Geom2d_Curve> offset1, offset2;
        // Both offsets need a perpendicular foot here; without one for either pick there is no
        // fillet.
        if (!offsetToward(K1, P2, R, false, offset1) || !offsetToward(K2, P1, R, false, offset2))
            return {};
        Vector2 M, F1, F2;
        double p = 0.0, q = 0.0;
        if (!findCenter(curveSide(K1, offset1), curveSide(K2, offset2), R, eps, nearSecond ? P2 : P1, M, F1, F2, p,
                        q))
            return {};
        const FreeformArc arc(M, F1, F2);
        return makeResult(curveRangeAtFoot(K1, p, arc.beta1, arc.forward, true),
                          curveRangeAtFoot(K2, q, arc.beta2, arc.forward, false), M, R, arc);
    } catch (const Standard_Failure&) {
        return {};
    }
}

std::shared_ptr<SketchChamferData> chamferLineLine(double D1, double D2, double eps, const Vector2& S1,
                                                   const Vector2& E1, const Vector2& P1, const Vector2& S2,
                                                   const Vector2& E2, const Vector2& P2)
{
    if (!(D1 > eps) || !(D2 > eps) || (E1 - S1).length() <= eps || (E2 - S2).length() <= eps)
        return {};
    Vector2 I;
    if (!xjge::intersectLineLine(S1, E1, S2, E2, I))
        return {};
    // The chamfer point of one line and the range the line keeps.
    auto cut = [&](const Vector2& S, const Vector2& E, const Vector2& P, double D, Vector2& Q,
                   std::pair<double, double>& range) {
        Vector2 u = E - S;
        const double L = u.normalize();
        const double lambda = (I - S).dot(u) / L;
        bool keepEnd;
        if (std::fabs(lambda) <= eps)
            keepEnd = true;
        else if (std::fabs(lambda - 1.0) <= eps)
            keepEnd = false;
        else if (lambda <= 0.0)
            keepEnd = true;
        else if (lambda >= 1.0)
            keepEnd = false;
        else
            keepEnd = !((P - I).dot(S - I) >= 0.0);
        Q = keepEnd ? I + u * D : I - u * D;
        const double q = (Q - S).dot(u) / L;
        range = keepEnd ? std::make_pair(q, 1.0) : std::make_pair(0.0, q);
        return range.first < range.second && range.second - range.first > eps;
    };
    auto data = std::make_shared<SketchChamferData>();
    std::pair<double, double> range1, range2;
    if (!cut(S1, E1, P1, D1, data->point1, range1) || !cut(S2, E2, P2, D2, data->point2, range2))
        return {};
    // Cut points that coincide would give a chamfer line without length.
    if ((data->point1 - data->point2).length() <= eps)
        return {};
    data->line1Start = range1.first;
    data->line1End = range1.second;
    data->line2Start = range2.first;
    data->line2End = range2.second;
    return data;
}

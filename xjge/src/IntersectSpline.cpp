/*
 * Finds the points where a B-spline meets a segment, line, ray, circle, ellipse, arc or second
 * spline. The public functions check circle, ellipse and angle arguments, then pass the work to
 * one of two shared routines or, for two splines, do it directly. Each path builds a tolerance
 * from its inputs, collects hits from Open CASCADE, and has them sorted, stripped of duplicates
 * and appended to the caller's vector. The return value counts only the appended points; refused
 * input or a failed intersector gives 0 and leaves the vector as it was.
 */
#include <xjge/Intersect.h>

#include "IntersectSupport.h"

#include <Geom2dAPI_InterCurveCurve.hxx>
#include <Geom2dInt_GInter.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_Circle.hxx>
#include <Geom2d_Ellipse.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <IntRes2d_IntersectionPoint.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <gp_Ax2d.hxx>
#include <gp_Circ2d.hxx>
#include <gp_Dir2d.hxx>
#include <gp_Elips2d.hxx>
#include <gp_Pnt2d.hxx>

namespace xjge {

using namespace detail;

namespace {

using Spline = opencascade::handle<Geom2d_BSplineCurve>;

// The intersector's own tolerance, relative to the problem like ours but
// looser: it decides when it treats nearby curves as touching.
constexpr double kIntersectorScale = 10.0;

// The key depends on the caller: distance along a straight, angle around a conic, or the first
// spline's parameter. Keys are comparable only within one result list.
struct Hit {
    double key;  // what the points are ordered by
    Vector2 point;
};

// Box of the control polygon, which encloses the curve (convex hull property).
bool poleBox(const Spline& spline, Vector2& lo, Vector2& hi)
{
    // Starting from an inverted box lets the first pole set both corners: a pole at (-3, -2) makes
    // lo and hi equal to it, and later poles can only widen the box.
    const double big = std::numeric_limits<double>::max();
    lo = Vector2(big, big);
    hi = Vector2(-big, -big);
    for (int i = 1; i <= spline->NbPoles(); ++i) {
        const gp_Pnt2d& p = spline->Pole(i);
        if (!std::isfinite(p.X()) || !std::isfinite(p.Y()))
            return false;
        lo.set(std::min(lo.x(), p.X()), std::min(lo.y(), p.Y()));
        hi.set(std::max(hi.x(), p.X()), std::max(hi.y(), p.Y()));
    }
    return spline->NbPoles() > 0;
}

// A spline takes part when it exists and its control points are finite; its
// box then joins the tolerance.
bool isUsable(const Spline& spline, Tolerance& tolerance, Vector2& lo, Vector2& hi)
{
    if (spline.IsNull())
        return false;
    try {
        OCC_CATCH_SIGNALS
        if (!poleBox(spline, lo, hi))
            return false;
    } catch (const Standard_Failure&) {
        return false;
    }
    tolerance.add(lo);
    tolerance.add(hi);
    return true;
}

bool isUsable(const Spline& spline, Tolerance& tolerance)
{
    Vector2 lo, hi;
    return isUsable(spline, tolerance, lo, hi);
}

// Points where the two curves cross or touch, keyed by the parameter on the
// first. Overlapping stretches are not points and are left out.
bool intersect(const Handle(Geom2d_Curve)& first, const Handle(Geom2d_Curve)& second,
               double tol, std::vector<Hit>& hits)
{
    try {
        OCC_CATCH_SIGNALS
        Geom2dAPI_InterCurveCurve intersector(first, second, tol);
        const Geom2dInt_GInter& result = intersector.Intersector();
        if (!result.IsDone())
            return false;
        // Open CASCADE counts results from 1. If reading one throws, hits may already hold some
        // points, so callers must ignore the list when the result is false.
        for (int i = 1; i <= result.NbPoints(); ++i) {
            const IntRes2d_IntersectionPoint& ip = result.Point(i);
            const Vector2 p(ip.Value().X(), ip.Value().Y());
            if (isFinite(p))
                hits.push_back({ip.ParamOnFirst(), p});
        }
        return true;
    } catch (const Standard_Failure&) {
        return false;
    }
}

// Orders by key, drops points the intersector reported twice (touches and
// the seams of closed curves), appends and returns the number appended.
int deliver(std::vector<Hit>& hits, double tol, std::vector<Vector2>& out)
{
    std::stable_sort(hits.begin(), hits.end(),
                     [](const Hit& a, const Hit& b) { return a.key < b.key; });
    std::vector<Vector2> kept;
    // Each point is compared with every kept one, since the two reports of a closed curve's seam
    // can have keys at opposite ends of the order. The lowest key wins. A spline that passes twice
    // through one crossing point also yields it once.
    for (const Hit& h : hits) {
        const bool seen = std::any_of(kept.begin(), kept.end(), [&](const Vector2& k) {
            return (k - h.point).length() <= tol;
        });
        if (!seen)
            kept.push_back(h.point);
    }
    out.insert(out.end(), kept.begin(), kept.end());
    return static_cast<int>(kept.size());
}

enum class StraightKind { Segment, Line, Ray };

// A segment, line or ray from `origin` through `through` with the spline,
// ordered along the straight kind. The line handed to the intersector is
// trimmed to the spline's box, so it is always bounded.
int straightSpline(StraightKind kind, const Vector2& origin, const Vector2& through,
                   const Spline& spline, std::vector<Vector2>& out)
{
    Tolerance tolerance;
    tolerance.add(origin);
    tolerance.add(through);
    Vector2 dir = through - origin;
    const double length = dir.normalize();
    Vector2 lo, hi;
    if (!isFinite(origin) || dir.isZero() || !isUsable(spline, tolerance, lo, hi))
        return 0;
    const double tol = tolerance.length();

    // Range of distances along the line that the spline's box covers.
    double from = std::numeric_limits<double>::infinity();
    double to = -from;
    // With origin (-5, 0.1), direction (1, 0) and a box from (-3, -3) to (3, 3), the corners
    // project to 2 and 8, so a line is trimmed to just beyond that range.
    for (const Vector2& corner : {lo, hi, Vector2(lo.x(), hi.y()), Vector2(hi.x(), lo.y())}) {
        const double d = (corner - origin).dot(dir);
        from = std::min(from, d);
        to = std::max(to, d);
    }
    // Keeps the range from collapsing when the box projects to a single distance, as for a
    // straight spline perpendicular to the line.
    const double margin = 1e3 * tol;
    from -= margin;
    to += margin;
    // A ray or segment starts at its origin less the end tolerance, so that a spline beginning
    // exactly there is not cut off.
    if (kind != StraightKind::Line)
        from = std::max(from, -tol);
    if (kind == StraightKind::Segment)
        to = std::min(to, length + tol);
    // The range is empty when the spline lies behind a ray or beyond a segment's end. The negated
    // form refuses NaN bounds too.
    if (!(from < to))
        return 0;

    std::vector<Hit> hits;
    try {
        OCC_CATCH_SIGNALS
        Handle(Geom2d_Line) carrier =
            new Geom2d_Line(gp_Pnt2d(origin.x(), origin.y()), gp_Dir2d(dir.x(), dir.y()));
        // Trimming keeps the line's own parameter, which is the distance from origin because
        // gp_Dir2d is a unit vector, so the intersector's parameter serves as the sort key.
        Handle(Geom2d_TrimmedCurve) straight = new Geom2d_TrimmedCurve(carrier, from, to);
        if (!intersect(straight, spline, kIntersectorScale * tol, hits))
            return 0;
    } catch (const Standard_Failure&) {
        return 0;
    }
    return deliver(hits, kIntersectorScale * tol, out);
}

// Builds the full circle or ellipse even for an arc; conicSpline filters the points afterwards.
// For major axis (1, 0) and ratio 2, a is 1 and b is 2, so the ellipse gets major radius 2 along
// v, and its parameter starts at v rather than u.
Handle(Geom2d_Curve) makeCurve(const Conic& k)
{
    const gp_Pnt2d center(k.center.x(), k.center.y());
    if (k.a == k.b) {
        const Vector2 x = k.u / k.a;
        return new Geom2d_Circle(gp_Circ2d(gp_Ax2d(center, gp_Dir2d(x.x(), x.y())), k.a));
    }
    // Open CASCADE wants the major radius first: take whichever axis is longer.
    const Vector2 major = k.a >= k.b ? k.u : k.v;
    const Vector2 x = major.normalized();
    return new Geom2d_Ellipse(gp_Elips2d(gp_Ax2d(center, gp_Dir2d(x.x(), x.y())),
                                         std::max(k.a, k.b), std::min(k.a, k.b)));
}

int conicSpline(const Conic& k, bool isArc, double start, double end, const Spline& spline,
                std::vector<Vector2>& out)
{
    Tolerance tolerance;
    addToTolerance(tolerance, k);
    if (!isUsable(spline, tolerance))
        return 0;
    const double tol = tolerance.length();
    const AngleFilter filter = isArc ? arcOf(k, start, end, tol) : fullCurve(k);

    std::vector<Hit> hits;
    try {
        OCC_CATCH_SIGNALS
        if (!intersect(makeCurve(k), spline, kIntersectorScale * tol, hits))
            return 0;
    } catch (const Standard_Failure&) {
        return 0;
    }
    std::vector<Hit> kept;
    // The intersector's key is replaced because the curve's parameter may start at v. Angles run
    // from u, so the points of an arc are ordered from that reference direction and not from the
    // arc's start.
    for (const Hit& h : hits)
        if (filter.accepts(h.point))
            kept.push_back({angleKey(k, h.point), h.point});
    return deliver(kept, kIntersectorScale * tol, out);
}

} // namespace

int intersectLinesegSpline(const Vector2& s1, const Vector2& s2, const Spline& spline,
                           std::vector<Vector2>& points)
{
    return straightSpline(StraightKind::Segment, s1, s2, spline, points);
}

int intersectLineSpline(const Vector2& a1, const Vector2& a2, const Spline& spline,
                        std::vector<Vector2>& points)
{
    return straightSpline(StraightKind::Line, a1, a2, spline, points);
}

int intersectSplineRayLine(const Spline& spline, const Vector2& rayOrigin,
                           const Vector2& rayThrough, std::vector<Vector2>& points)
{
    return straightSpline(StraightKind::Ray, rayOrigin, rayThrough, spline, points);
}

int intersectCircleSpline(const Vector2& center, double radius, const Spline& spline,
                          std::vector<Vector2>& points)
{
    if (!isValidCircle(center, radius))
        return 0;
    return conicSpline(makeCircle(center, radius), false, 0.0, 0.0, spline, points);
}

int intersectArcSpline(const Vector2& center, double radius, double startAngle,
                       double endAngle, const Spline& spline, std::vector<Vector2>& points)
{
    if (!isValidCircle(center, radius) || !isValidRange(startAngle, endAngle))
        return 0;
    return conicSpline(makeCircle(center, radius), true, startAngle, endAngle, spline, points);
}

int intersectEllipseSpline(const Vector2& center, const Vector2& majorAxis, double ratio,
                           const Spline& spline, std::vector<Vector2>& points)
{
    if (!isValidEllipse(center, majorAxis, ratio))
        return 0;
    return conicSpline(makeEllipse(center, majorAxis, ratio), false, 0.0, 0.0, spline, points);
}

int intersectEllipseArcSpline(const Vector2& center, const Vector2& majorAxis, double ratio,
                              double startAngle, double endAngle, const Spline& spline,
                              std::vector<Vector2>& points)
{
    if (!isValidEllipse(center, majorAxis, ratio) || !isValidRange(startAngle, endAngle))
        return 0;
    return conicSpline(makeEllipse(center, majorAxis, ratio), true, startAngle, endAngle,
                       spline, points);
}

// Points come in order of the parameter on spline1, so swapping the splines can change their
// order. The tolerance is read only after both boxes have joined it.
int intersectSplineSpline(const Spline& spline1, const Spline& spline2,
                          std::vector<Vector2>& points)
{
    Tolerance tolerance;
    if (!isUsable(spline1, tolerance) || !isUsable(spline2, tolerance))
        return 0;
    const double tol = tolerance.length();
    std::vector<Hit> hits;
    if (!intersect(spline1, spline2, kIntersectorScale * tol, hits))
        return 0;
    return deliver(hits, kIntersectorScale * tol, points);
}

} // namespace xjge

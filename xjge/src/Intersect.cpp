/*
 * Computes the points where segments, rays, lines, circles, ellipses and their arcs meet in the
 * plane. Each public function turns its input into Straight or Conic values and hands them to one
 * of four solvers: two straights, a straight with a conic, two circles, or two general conics. The
 * conic solvers first find candidates on the full curves and then drop those outside the parameter
 * range or the arcs. Validation has to come before a conic is built or a tolerance is divided by a
 * length. Invalid input gives the same result as a miss, and outputs that receive no point keep
 * the caller's values.
 */
#include <xjge/Intersect.h>

#include "IntersectSupport.h"

namespace xjge {

using namespace detail;

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Straight kinds whose directions differ by less than this sine are parallel.
constexpr double kParallelSine = 1e-12;

// origin + t * dir for t in [tMin, tMax]: a segment is [0, 1], a ray [0, inf).
struct Straight {
    Vector2 origin;
    // Not a unit vector: it is the difference of the two defining points, so t = 0 is the first
    // point and t = 1 the second, and t is a fraction of that distance rather than a length.
    Vector2 dir;
    double tMin = -kInfinity;
    double tMax = kInfinity;

    // Has to hold before contains is called, since that divides by the length of dir.
    bool isValid() const { return isFinite(origin) && isFinite(dir) && isPositive(dir.length()); }

    // The range widened by `tol` in length units.
    bool contains(double t, double tol) const
    {
        // t counts multiples of dir, so a length must be divided by dir's length first. For a
        // segment 10 long and tol 0.01 the slack is 0.001, and t = 1.0005 still counts as on the
        // segment. Infinite limits are unaffected.
        const double slack = tol / dir.length();
        return t >= tMin - slack && t <= tMax + slack;
    }
};

Straight segment(const Vector2& a, const Vector2& b) { return {a, b - a, 0.0, 1.0}; }
Straight line(const Vector2& a, const Vector2& b) { return {a, b - a, -kInfinity, kInfinity}; }
Straight ray(const Vector2& origin, const Vector2& through)
{
    return {origin, through - origin, 0.0, kInfinity};
}

// Solves for the crossing of the two carrier lines, then checks both ranges. Returns false for
// parallel pairs, including ones that overlap, and writes point only on success.
bool straightStraight(const Straight& a, const Straight& b, Vector2& point)
{
    if (!a.isValid() || !b.isValid())
        return false;
    // Both defining points of each operand go in, so one tolerance serves both range checks below.
    Tolerance tolerance;
    tolerance.add(a.origin);
    tolerance.add(a.origin + a.dir);
    tolerance.add(b.origin);
    tolerance.add(b.origin + b.dir);
    const double tol = tolerance.length();

    const double denom = a.dir.cross(b.dir);
    // The cross product is the sine times both lengths, so the limit is scaled by them and the
    // test does not depend on how far apart the defining points are. Directions (1000, 0) and
    // (1000, 1e-10) give 1e-7 against a limit of about 1e-6 and count as parallel. The negated
    // form also rejects NaN.
    if (!(std::fabs(denom) > kParallelSine * a.dir.length() * b.dir.length()))
        return false;
    // From a.origin + t * a.dir = b.origin + s * b.dir, crossing with b.dir removes s and crossing
    // with a.dir removes t. For (0,0)-(4,0) and (1,-1)-(1,3), denom is 16, w is (1,-1), and t and
    // s are both 4 / 16 = 0.25, which gives the point (1, 0).
    const Vector2 w = b.origin - a.origin;
    double t = w.cross(b.dir) / denom;
    const double s = w.cross(a.dir) / denom;
    if (!a.contains(t, tol) || !b.contains(s, tol))
        return false;
    // An end hit within the tolerance is reported at the end itself.
    t = std::clamp(t, a.tMin, a.tMax);
    // The point is taken from a alone, so only a's ends are hit exactly; a crossing slightly
    // beyond an end of b stays where it lies on a.
    const Vector2 p = a.origin + a.dir * t;
    if (!isFinite(p))
        return false;
    point = p;
    return true;
}

// Points of a straight kind on a conic (filtered to an arc), along the straight one.
int straightConic(const Straight& s, const Conic& k, const AngleFilter& filter,
                  const Tolerance& tolerance, Vector2 out[2])
{
    const double tol = tolerance.length();
    double t[2];
    // The parameters come back in ascending order, so the points run in the direction of s.dir.
    // From (-2,0) to (2,0) across the unit circle they are 0.25 and 0.75, that is (-1, 0) and then
    // (1, 0).
    const int n = lineConicParameters(s.origin, s.dir, k, tol, t);
    int count = 0;
    for (int i = 0; i < n; ++i) {
        // A hit within the tolerance beyond an end is kept at its own position; it is not moved to
        // the end as in straightStraight.
        if (!s.contains(t[i], tol))
            continue;
        const Vector2 p = s.origin + s.dir * t[i];
        if (isFinite(p) && filter.accepts(p))
            out[count++] = p;
    }
    return count;
}

// The callers that build an arc filter use this same function for its tolerance, so the filter and
// the solver work with one value for a given pair.
Tolerance toleranceOf(const Straight& s, const Conic& k)
{
    Tolerance tolerance;
    tolerance.add(s.origin);
    tolerance.add(s.origin + s.dir);
    addToTolerance(tolerance, k);
    return tolerance;
}

// Writes only as many outputs as there are points, so callers must go by the returned count before
// reading p1 or p2.
int deliver(const Vector2* points, int count, Vector2& p1, Vector2& p2)
{
    if (count > 0)
        p1 = points[0];
    if (count > 1)
        p2 = points[1];
    return count;
}

int deliver(const std::vector<Vector2>& points, Vector2& p1, Vector2& p2, Vector2& p3,
            Vector2& p4)
{
    Vector2* outputs[4] = {&p1, &p2, &p3, &p4};
    // Capped at four because there are only four outputs to write to.
    const int count = static_cast<int>(std::min<std::size_t>(points.size(), 4));
    for (int i = 0; i < count; ++i)
        *outputs[i] = points[i];
    return count;
}

int straightConicTwo(const Straight& s, const Conic& k, const AngleFilter& filter,
                     Vector2& p1, Vector2& p2)
{
    Vector2 points[2];
    // The inner call fills points while the arguments are evaluated, so they are ready when
    // deliver starts to read them.
    return deliver(points, straightConic(s, k, filter, toleranceOf(s, k), points), p1, p2);
}

// Appends to out and leaves earlier entries alone, so one vector can collect several calls. The
// result counts only the points added here, not the size of out.
int straightConicList(const Straight& s, const Conic& k, std::vector<Vector2>& out)
{
    Vector2 points[2];
    const int count = straightConic(s, k, fullCurve(k), toleranceOf(s, k), points);
    out.insert(out.end(), points, points + count);
    return count;
}

// The start and end angles matter only when the matching arc flag is set; for a full circle they
// are ignored and callers pass zeros.
int circleCircle(const Conic& k1, bool arc1, double start1, double end1,
                 const Conic& k2, bool arc2, double start2, double end2,
                 Vector2& p1, Vector2& p2)
{
    Tolerance tolerance;
    addToTolerance(tolerance, k1);
    addToTolerance(tolerance, k2);
    const double tol = tolerance.length();
    // Both filters share the tolerance of the circle solver, so a point is judged at the arc ends
    // as loosely as it was found.
    const AngleFilter f1 = arc1 ? arcOf(k1, start1, end1, tol) : fullCurve(k1);
    const AngleFilter f2 = arc2 ? arcOf(k2, start2, end2, tol) : fullCurve(k2);

    Vector2 points[2];
    // Concentric circles, equal ones included, give no points. For radii 5 and centres (0,0) and
    // (8,0) the result is (4, 3) and then (4, -3): the point to the left of the way from k1 to k2
    // comes first.
    const int n = circleCirclePoints(k1, k2, tol, points);
    // Survivors are packed to the front: when an arc excludes the first point, the second one is
    // delivered in p1.
    Vector2 kept[2];
    int count = 0;
    for (int i = 0; i < n; ++i)
        if (isFinite(points[i]) && f1.accepts(points[i]) && f2.accepts(points[i]))
            kept[count++] = points[i];
    return deliver(kept, count, p1, p2);
}

// The counterpart of circleCircle for pairs with an ellipse, where up to four points are possible;
// the arc flags and angles work the same way.
int conicConic(const Conic& k1, bool arc1, double start1, double end1,
               const Conic& k2, bool arc2, double start2, double end2,
               Vector2& p1, Vector2& p2, Vector2& p3, Vector2& p4)
{
    Tolerance tolerance;
    addToTolerance(tolerance, k1);
    addToTolerance(tolerance, k2);
    const double tol = tolerance.length();
    const AngleFilter f1 = arc1 ? arcOf(k1, start1, end1, tol) : fullCurve(k1);
    const AngleFilter f2 = arc2 ? arcOf(k2, start2, end2, tol) : fullCurve(k2);

    Vector2 points[4];
    const int n = conicConicPoints(k1, k2, tol, points);
    std::vector<Vector2> kept;
    for (int i = 0; i < n; ++i)
        if (isFinite(points[i]) && f1.accepts(points[i]) && f2.accepts(points[i]))
            kept.push_back(points[i]);
    // conicConicPoints follows whichever conic is flatter, so the order it returns may belong to
    // either curve. Sorting against k1 ties the order of p1 to p4 to the first operand.
    sortByAngle(k1, kept);
    return deliver(kept, p1, p2, p3, p4);
}

} // namespace

// ---- two straight kinds -----------------------------------------------------

bool intersectLinesegLineseg(const Vector2& a1, const Vector2& a2,
                             const Vector2& b1, const Vector2& b2, Vector2& point)
{
    // No checks are needed in these four wrappers, because straightStraight tests both operands
    // itself.
    return straightStraight(segment(a1, a2), segment(b1, b2), point);
}

bool intersectLineLine(const Vector2& a1, const Vector2& a2,
                       const Vector2& b1, const Vector2& b2, Vector2& point)
{
    // Neither range is limited, so the point may lie far outside both pairs of defining points.
    return straightStraight(line(a1, a2), line(b1, b2), point);
}

bool intersectLineRayLine(const Vector2& a1, const Vector2& a2,
                          const Vector2& rayOrigin, const Vector2& rayThrough, Vector2& point)
{
    // The line goes first, where clamping has no effect; a crossing within the tolerance behind
    // rayOrigin is therefore reported at its place on the line and not moved to rayOrigin.
    return straightStraight(line(a1, a2), ray(rayOrigin, rayThrough), point);
}

bool intersectRayLineRayLine(const Vector2& origin1, const Vector2& through1,
                             const Vector2& origin2, const Vector2& through2, Vector2& point)
{
    // Here the clamp does apply to the first ray: a crossing just behind origin1 is reported at
    // origin1.
    return straightStraight(ray(origin1, through1), ray(origin2, through2), point);
}

// ---- a straight kind with a circle or ellipse --------------------------------

int intersectLinesegCircle(const Vector2& s1, const Vector2& s2,
                           const Vector2& center, double radius, Vector2& p1, Vector2& p2)
{
    const Straight s = segment(s1, s2);
    if (!s.isValid() || !isValidCircle(center, radius))
        return 0;
    const Conic k = makeCircle(center, radius);
    // Only the curve counts, not the disc. With centre (5,0) and radius 2, the segment
    // (0,0)-(10,0) gives (3, 0) and (7, 0), while (4,0)-(6,0) lies inside, has t = -0.5 and 1.5,
    // and gives none.
    return straightConicTwo(s, k, fullCurve(k), p1, p2);
}

int intersectLinesegArc(const Vector2& s1, const Vector2& s2,
                        const Vector2& center, double radius,
                        double startAngle, double endAngle, Vector2& p1, Vector2& p2)
{
    const Straight s = segment(s1, s2);
    if (!s.isValid() || !isValidCircle(center, radius) || !isValidRange(startAngle, endAngle))
        return 0;
    const Conic k = makeCircle(center, radius);
    // The filter needs its tolerance before the solver runs, so it is computed here from the same
    // s and k that straightConicTwo uses again.
    const AngleFilter arc = arcOf(k, startAngle, endAngle, toleranceOf(s, k).length());
    return straightConicTwo(s, k, arc, p1, p2);
}

int intersectLinesegEllipse(const Vector2& s1, const Vector2& s2,
                            const Vector2& center, const Vector2& majorAxis, double ratio,
                            Vector2& p1, Vector2& p2)
{
    const Straight s = segment(s1, s2);
    if (!s.isValid() || !isValidEllipse(center, majorAxis, ratio))
        return 0;
    const Conic k = makeEllipse(center, majorAxis, ratio);
    return straightConicTwo(s, k, fullCurve(k), p1, p2);
}

int intersectLinesegEllipseArc(const Vector2& s1, const Vector2& s2,
                               const Vector2& center, const Vector2& majorAxis, double ratio,
                               double startAngle, double endAngle, Vector2& p1, Vector2& p2)
{
    const Straight s = segment(s1, s2);
    // The angles are checked along with the shapes, so arcOf is reached only with a range that
    // passed.
    if (!s.isValid() || !isValidEllipse(center, majorAxis, ratio)
        || !isValidRange(startAngle, endAngle))
        return 0;
    const Conic k = makeEllipse(center, majorAxis, ratio);
    const AngleFilter arc = arcOf(k, startAngle, endAngle, toleranceOf(s, k).length());
    return straightConicTwo(s, k, arc, p1, p2);
}

int intersectLineCircle(const Vector2& a1, const Vector2& a2,
                        const Vector2& center, double radius, Vector2& p1, Vector2& p2)
{
    // The unlimited range is the sole difference from the segment case: through (0,0) and (1,0), a
    // circle at (5,0) with radius 2 is hit at t = 3 and t = 7, and both points are returned.
    const Straight s = line(a1, a2);
    if (!s.isValid() || !isValidCircle(center, radius))
        return 0;
    const Conic k = makeCircle(center, radius);
    return straightConicTwo(s, k, fullCurve(k), p1, p2);
}

int intersectLineEllipse(const Vector2& a1, const Vector2& a2,
                         const Vector2& center, const Vector2& majorAxis, double ratio,
                         Vector2& p1, Vector2& p2)
{
    const Straight s = line(a1, a2);
    if (!s.isValid() || !isValidEllipse(center, majorAxis, ratio))
        return 0;
    const Conic k = makeEllipse(center, majorAxis, ratio);
    // p1 comes before p2 in the direction from a1 to a2, so swapping the two defining points swaps
    // the results.
    return straightConicTwo(s, k, fullCurve(k), p1, p2);
}

int intersectCircleRayLine(const Vector2& center, double radius,
                           const Vector2& rayOrigin, const Vector2& rayThrough,
                           std::vector<Vector2>& points)
{
    const Straight s = ray(rayOrigin, rayThrough);
    if (!s.isValid() || !isValidCircle(center, radius))
        return 0;
    // A ray that starts inside the circle leaves it once: from (0,0) through (1,0) with radius 2
    // about the origin, t = -2 is dropped and t = 2 stays.
    return straightConicList(s, makeCircle(center, radius), points);
}

int intersectEllipseRayLine(const Vector2& center, const Vector2& majorAxis, double ratio,
                            const Vector2& rayOrigin, const Vector2& rayThrough,
                            std::vector<Vector2>& points)
{
    const Straight s = ray(rayOrigin, rayThrough);
    if (!s.isValid() || !isValidEllipse(center, majorAxis, ratio))
        return 0;
    // rayThrough only sets the direction; points beyond it are found as well.
    return straightConicList(s, makeEllipse(center, majorAxis, ratio), points);
}

// ---- circles and arcs ---------------------------------------------------------

int intersectCircleCircle(const Vector2& c1, double r1, const Vector2& c2, double r2,
                          Vector2& p1, Vector2& p2)
{
    if (!isValidCircle(c1, r1) || !isValidCircle(c2, r2))
        return 0;
    // Equal circles return 0 just as separate ones do, so the count alone does not tell the two
    // cases apart.
    return circleCircle(makeCircle(c1, r1), false, 0.0, 0.0,
                        makeCircle(c2, r2), false, 0.0, 0.0, p1, p2);
}

int intersectCircleArc(const Vector2& c1, double r1,
                       const Vector2& c2, double r2, double start2, double end2,
                       Vector2& p1, Vector2& p2)
{
    if (!isValidCircle(c1, r1) || !isValidCircle(c2, r2) || !isValidRange(start2, end2))
        return 0;
    return circleCircle(makeCircle(c1, r1), false, 0.0, 0.0,
                        makeCircle(c2, r2), true, start2, end2, p1, p2);
}

int intersectArcArc(const Vector2& c1, double r1, double start1, double end1,
                    const Vector2& c2, double r2, double start2, double end2,
                    Vector2& p1, Vector2& p2)
{
    if (!isValidCircle(c1, r1) || !isValidCircle(c2, r2) || !isValidRange(start1, end1)
        || !isValidRange(start2, end2))
        return 0;
    // A point must pass both arc filters, so overlapping arcs of one and the same circle also
    // yield 0.
    return circleCircle(makeCircle(c1, r1), true, start1, end1,
                        makeCircle(c2, r2), true, start2, end2, p1, p2);
}

// ---- ellipses with circles, arcs and ellipses ----------------------------------

int intersectCircleEllipse(const Vector2& c1, double r1,
                           const Vector2& c2, const Vector2& majorAxis2, double ratio2,
                           Vector2& p1, Vector2& p2, Vector2& p3, Vector2& p4)
{
    if (!isValidCircle(c1, r1) || !isValidEllipse(c2, majorAxis2, ratio2))
        return 0;
    // With the circle as first operand, the points are ordered around the circle, not around the
    // ellipse.
    return conicConic(makeCircle(c1, r1), false, 0.0, 0.0,
                      makeEllipse(c2, majorAxis2, ratio2), false, 0.0, 0.0, p1, p2, p3, p4);
}

int intersectCircleEllipseArc(const Vector2& c1, double r1,
                              const Vector2& c2, const Vector2& majorAxis2, double ratio2,
                              double start2, double end2,
                              Vector2& p1, Vector2& p2, Vector2& p3, Vector2& p4)
{
    if (!isValidCircle(c1, r1) || !isValidEllipse(c2, majorAxis2, ratio2)
        || !isValidRange(start2, end2))
        return 0;
    return conicConic(makeCircle(c1, r1), false, 0.0, 0.0,
                      makeEllipse(c2, majorAxis2, ratio2), true, start2, end2, p1, p2, p3, p4);
}

int intersectArcEllipse(const Vector2& c1, double r1, double start1, double end1,
                        const Vector2& c2, const Vector2& majorAxis2, double ratio2,
                        Vector2& p1, Vector2& p2, Vector2& p3, Vector2& p4)
{
    if (!isValidCircle(c1, r1) || !isValidRange(start1, end1)
        || !isValidEllipse(c2, majorAxis2, ratio2))
        return 0;
    return conicConic(makeCircle(c1, r1), true, start1, end1,
                      makeEllipse(c2, majorAxis2, ratio2), false, 0.0, 0.0, p1, p2, p3, p4);
}

int intersectArcEllipseArc(const Vector2& c1, double r1, double start1, double end1,
                           const Vector2& c2, const Vector2& majorAxis2, double ratio2,
                           double start2, double end2,
                           Vector2& p1, Vector2& p2, Vector2& p3, Vector2& p4)
{
    if (!isValidCircle(c1, r1) || !isValidRange(start1, end1)
        || !isValidEllipse(c2, majorAxis2, ratio2) || !isValidRange(start2, end2))
        return 0;
    return conicConic(makeCircle(c1, r1), true, start1, end1,
                      makeEllipse(c2, majorAxis2, ratio2), true, start2, end2, p1, p2, p3, p4);
}

int intersectEllipseEllipse(const Vector2& c1, const Vector2& majorAxis1, double ratio1,
                            const Vector2& c2, const Vector2& majorAxis2, double ratio2,
                            Vector2& p1, Vector2& p2, Vector2& p3, Vector2& p4)
{
    if (!isValidEllipse(c1, majorAxis1, ratio1) || !isValidEllipse(c2, majorAxis2, ratio2))
        return 0;
    // Coinciding ellipses have no isolated points and return 0, as ellipses that do not meet do.
    return conicConic(makeEllipse(c1, majorAxis1, ratio1), false, 0.0, 0.0,
                      makeEllipse(c2, majorAxis2, ratio2), false, 0.0, 0.0, p1, p2, p3, p4);
}

int intersectEllipseEllipseArc(const Vector2& c1, const Vector2& majorAxis1, double ratio1,
                               const Vector2& c2, const Vector2& majorAxis2, double ratio2,
                               double start2, double end2,
                               Vector2& p1, Vector2& p2, Vector2& p3, Vector2& p4)
{
    if (!isValidEllipse(c1, majorAxis1, ratio1) || !isValidEllipse(c2, majorAxis2, ratio2)
        || !isValidRange(start2, end2))
        return 0;
    return conicConic(makeEllipse(c1, majorAxis1, ratio1), false, 0.0, 0.0,
                      makeEllipse(c2, majorAxis2, ratio2), true, start2, end2, p1, p2, p3, p4);
}

int intersectEllipseArcEllipseArc(const Vector2& c1, const Vector2& majorAxis1, double ratio1,
                                  double start1, double end1,
                                  const Vector2& c2, const Vector2& majorAxis2, double ratio2,
                                  double start2, double end2,
                                  Vector2& p1, Vector2& p2, Vector2& p3, Vector2& p4)
{
    if (!isValidEllipse(c1, majorAxis1, ratio1) || !isValidRange(start1, end1)
        || !isValidEllipse(c2, majorAxis2, ratio2) || !isValidRange(start2, end2))
        return 0;
    // Both ranges only filter: the solver still works on the two full ellipses, so shortening an
    // arc can remove points but does not move the remaining ones.
    return conicConic(makeEllipse(c1, majorAxis1, ratio1), true, start1, end1,
                      makeEllipse(c2, majorAxis2, ratio2), true, start2, end2, p1, p2, p3, p4);
}

} // namespace xjge

/*
 * Finds the points where two sketch curves meet. Both curves are first copied into plain records
 * tagged with a kind; the first kind then picks a function, which switches on the second kind and
 * calls the matching xjge routine. Points are appended to the caller's vector, and the returned
 * number is the count the routine reported. A pair of different kinds is handled in two functions,
 * one for each order of the arguments, so a change to such a pair has to be made in both. Nothing
 * is kept between calls.
 */
#include "CurveIntersection.h"

#include <xj3d/SketchArcImpl.h>
#include <xj3d/SketchCenterLineImpl.h>
#include <xj3d/SketchCircleImpl.h>
#include <xj3d/SketchEllipseArcImpl.h>
#include <xj3d/SketchEllipseImpl.h>
#include <xj3d/SketchLineImpl.h>
#include <xj3d/SketchSplineImpl.h>

#include <xjge/Arc2.h>
#include <xjge/Intersect.h>

#include <Geom2d_BSplineCurve.hxx>

#include <cmath>

#include "SketchMath.h"

namespace xj3d::detail {

namespace {

using xjge::Vector2;

// None marks a curve that describe() did not recognise; it falls to the default branches and
// yields 0. Line and CenterLine are separate kinds because only Line follows the end-point rules
// for circles and arcs.
enum class Kind { None, Line, CenterLine, Circle, Arc, Ellipse, EllipseArc, Spline };

// The defining values of one curve as the intersection routines take them.
struct Curve {
    // The kind tells which of the other fields describe() has filled; the rest keep their initial
    // values and must not be read.
    Kind kind = Kind::None;
    // Set for both line kinds only.
    Vector2 start;
    Vector2 end;
    Vector2 direction;  // lines only: the unit direction used by the end-point rules
    // Shared by circles, arcs, ellipses and elliptical arcs; the radius goes with the first two,
    // the major axis and ratio with the last two.
    Vector2 center;
    double radius = 0.0;
    Vector2 majorAxis;
    double ratio = 0.0;
    // Set for arcs and elliptical arcs only. A full circle or ellipse leaves both at 0, so it must
    // not be handed to a routine that takes a span.
    double startAngle = 0.0;
    double endAngle = 0.0;
    // A counted handle, so the record shares the curve and keeps it alive while the intersection
    // runs.
    opencascade::handle<Geom2d_BSplineCurve> spline;
};

// The kinds are tested in a fixed order: line, centre line, circle, arc,
// ellipse, elliptical arc, spline.
Curve describe(const SketchCurveImpl& impl)
{
    // Each cast is tried only after the earlier ones failed. A curve that matches none leaves the
    // kind at None, which ends as no intersections rather than an error.
    Curve c;
    if (auto* line = dynamic_cast<const SketchLineImpl*>(&impl)) {
        c.kind = Kind::Line;
        c.start = line->getStartPoint();
        c.end = line->getEndPoint();
        c.direction = line->getDirectionAt(0.0, true);
    } else if (auto* centerLine = dynamic_cast<const SketchCenterLineImpl*>(&impl)) {
        // No direction is stored for a centre line. That is why centre lines must not reach
        // lineCircle(), whose tangent test depends on it.
        c.kind = Kind::CenterLine;
        c.start = centerLine->getStartPoint();
        c.end = centerLine->getEndPoint();
    } else if (auto* circle = dynamic_cast<const SketchCircleImpl*>(&impl)) {
        c.kind = Kind::Circle;
        c.center = circle->getCenter();
        c.radius = circle->getRadius();
    } else if (auto* arc = dynamic_cast<const SketchArcImpl*>(&impl)) {
        c.kind = Kind::Arc;
        c.center = arc->getCenter();
        c.radius = arc->getRadius();
        c.startAngle = arc->getStartAngle();
        c.endAngle = arc->getEndAngle();
    } else if (auto* ellipse = dynamic_cast<const SketchEllipseImpl*>(&impl)) {
        c.kind = Kind::Ellipse;
        c.center = ellipse->getCenter();
        c.majorAxis = ellipse->getMajorAxis();
        c.ratio = ellipse->getRadiusRatio();
    } else if (auto* ellipseArc = dynamic_cast<const SketchEllipseArcImpl*>(&impl)) {
        c.kind = Kind::EllipseArc;
        c.center = ellipseArc->getCenter();
        c.majorAxis = ellipseArc->getMajorAxis();
        c.ratio = ellipseArc->getRadiusRatio();
        c.startAngle = ellipseArc->getStartAngle();
        c.endAngle = ellipseArc->getEndAngle();
    } else if (auto* spline = dynamic_cast<const SketchSplineImpl*>(&impl)) {
        c.kind = Kind::Spline;
        c.spline = spline->getOccSpline();
    }
    return c;
}

// Clamps negative counts to 0. A plain conversion would turn -1 into the largest unsigned value
// and look like a huge number of hits.
unsigned int asCount(int count)
{
    return count > 0 ? static_cast<unsigned int>(count) : 0u;
}

// Routines with two outputs: one or two points are appended; any other
// count appends nothing.
unsigned int appendTwo(int count, const Vector2& p1, const Vector2& p2, std::vector<Vector2>& points)
{
    // The return value follows the reported count, not what was appended: 2 appends both points
    // and returns 2, -1 appends nothing and returns 0.
    if (count == 1) {
        points.push_back(p1);
    } else if (count == 2) {
        points.push_back(p1);
        points.push_back(p2);
    }
    return asCount(count);
}

// Copies at most the four points the array can hold, in the routine's order. The array reference
// makes the compiler reject any other size, and a count of 0 or less skips the loop.
unsigned int appendFour(int count, const Vector2 (&p)[4], std::vector<Vector2>& points)
{
    const int n = count < 4 ? count : 4;
    for (int i = 0; i < n; ++i)
        points.push_back(p[i]);
    return asCount(count);
}

// Two segments give one point or none; p is read only after the routine reports a hit.
unsigned int segmentSegment(const Vector2& a1, const Vector2& a2, const Vector2& b1, const Vector2& b2,
                            std::vector<Vector2>& points)
{
    Vector2 p;
    if (!xjge::intersectLinesegLineseg(a1, a2, b1, b2, p))
        return 0;
    points.push_back(p);
    return 1;
}

// The tolerance is an absolute distance, the same for every radius and on both sides of the
// circle. With radius 5, a point 5.0000005 from the centre counts as on it and one at 5.00001 does
// not.
bool liesOnCircle(const Vector2& p, const Vector2& center, double radius)
{
    return std::fabs((p - center).length() - radius) <= 1e-6;
}

// A line whose start (or else end) lies on the circle reports only that
// point when it touches the circle there: a line drawn tangent from a circle
// must meet it exactly at its end, not at two nearly equal roots.
unsigned int lineCircle(const Curve& line, const Vector2& center, double radius, std::vector<Vector2>& points)
{
    // Requires a record of kind Line, since the direction has to be the unit vector that
    // describe() stores for that kind.
    const Vector2& s = line.start;
    const Vector2& e = line.end;
    const Vector2& d = line.direction;
    // A start on the circle without tangency skips the test of the end. A chord meets its circle
    // at the same angle at both ends: from (5,0) to (0,5) on radius 5, both dot products have size
    // 3.54, so the end would fail too.
    if (liesOnCircle(s, center, radius)) {
        // The dot product is the radius times the cosine between radius and line, so scaling the
        // limit by the radius makes this a test of angle alone. For radius 5 about the origin and
        // start (5,0), direction (0,1) gives 0 and reports the start; direction (0.6,0.8) gives 3,
        // far above 0.000005, and goes on to the general routine.
        if (std::fabs((s - center).dot(d)) <= radius * 1e-6) {
            points.push_back(s);
            return 1;
        }
    } else if (liesOnCircle(e, center, radius) && std::fabs((e - center).dot(d)) <= radius * 1e-6) {
        points.push_back(e);
        return 1;
    }
    // Reached when neither end is a tangent point; the routine then reports up to two crossings of
    // the segment.
    Vector2 p1;
    Vector2 p2;
    return appendTwo(xjge::intersectLinesegCircle(s, e, center, radius, p1, p2), p1, p2, points);
}

// A line that starts (or else ends) on the arc's circle meets the arc at that
// end or not at all.
unsigned int lineArc(const Curve& line, const Curve& arc, std::vector<Vector2>& points)
{
    // The start is tried before the end, and the first one found on the full circle settles the
    // result; the other end is then not looked at.
    for (const Vector2* end : {&line.start, &line.end}) {
        if (liesOnCircle(*end, arc.center, arc.radius)) {
            const double angle = directionAngle(*end - arc.center);
            // Lying on the circle is not enough, as the point may fall in the part the arc leaves
            // out. For a counter-clockwise arc of radius 5 about the origin from 0 to a quarter
            // turn, a start at (-5,0) lies at half a turn and gives 0.
            if (!xjge::isAngleInArc(angle, arc.startAngle, arc.endAngle, 1e-10))
                return 0;
            points.push_back(*end);
            return 1;
        }
    }
    // Only a line with both ends off the circle gets here.
    Vector2 p1;
    Vector2 p2;
    return appendTwo(xjge::intersectLinesegArc(line.start, line.end, arc.center, arc.radius, arc.startAngle,
                                               arc.endAngle, p1, p2),
                     p1, p2, points);
}

// Serves both line kinds for partners without end-point rules. It reads only the segment's ends,
// so a centre line without a direction is fine. Segments, circles and arcs are dealt with by the
// callers before they come here.
unsigned int segmentWith(const Curve& seg, const Curve& other, std::vector<Vector2>& points)
{
    Vector2 p1;
    Vector2 p2;
    switch (other.kind) {
    case Kind::Ellipse:
        return appendTwo(xjge::intersectLinesegEllipse(seg.start, seg.end, other.center, other.majorAxis,
                                                       other.ratio, p1, p2),
                         p1, p2, points);
    case Kind::EllipseArc:
        return appendTwo(xjge::intersectLinesegEllipseArc(seg.start, seg.end, other.center, other.majorAxis,
                                                          other.ratio, other.startAngle, other.endAngle, p1, p2),
                         p1, p2, points);
    case Kind::Spline:
        // The spline routines take the vector itself, so there are no points to copy and only the
        // count is converted.
        return asCount(xjge::intersectLinesegSpline(seg.start, seg.end, other.spline, points));
    default:
        return 0;
    }
}

// The first curve is a Line with its direction set, so circles and arcs can go through the
// end-point rules.
unsigned int fromLine(const Curve& a, const Curve& b, std::vector<Vector2>& points)
{
    switch (b.kind) {
    case Kind::Line:
    case Kind::CenterLine:
        return segmentSegment(a.start, a.end, b.start, b.end, points);
    case Kind::Circle:
        return lineCircle(a, b.center, b.radius, points);
    case Kind::Arc:
        return lineArc(a, b, points);
    default:
        // Ellipses, elliptical arcs and splines are passed on; an unrecognised partner also lands
        // here and gets 0.
        return segmentWith(a, b, points);
    }
}

// Circles and arcs go straight to the general routines, so a centre line ending on a circle gets
// whatever roots the routine finds.
unsigned int fromCenterLine(const Curve& a, const Curve& b, std::vector<Vector2>& points)
{
    Vector2 p1;
    Vector2 p2;
    switch (b.kind) {
    case Kind::Line:
    case Kind::CenterLine:
        // The partner is passed first. A line and a centre line therefore reach the routine in the
        // same order as from fromLine(), whichever of them the caller named first.
        return segmentSegment(b.start, b.end, a.start, a.end, points);
    case Kind::Circle:
        return appendTwo(xjge::intersectLinesegCircle(a.start, a.end, b.center, b.radius, p1, p2), p1, p2, points);
    case Kind::Arc:
        return appendTwo(xjge::intersectLinesegArc(a.start, a.end, b.center, b.radius, b.startAngle, b.endAngle,
                                                   p1, p2),
                         p1, p2, points);
    default:
        return segmentWith(a, b, points);
    }
}

unsigned int fromCircle(const Curve& a, const Curve& b, std::vector<Vector2>& points)
{
    // Four slots cover the ellipse cases; the two-point routines use only the first two.
    Vector2 p[4];
    switch (b.kind) {
    case Kind::Line:
        // Uses the same helper as fromLine() with the roles exchanged, so a tangent line gives the
        // same single point from either side.
        return lineCircle(b, a.center, a.radius, points);
    case Kind::CenterLine:
        // Must stay apart from the Line case, because b carries no direction here.
        return appendTwo(xjge::intersectLinesegCircle(b.start, b.end, a.center, a.radius, p[0], p[1]), p[0], p[1],
                         points);
    case Kind::Circle:
        return appendTwo(xjge::intersectCircleCircle(a.center, a.radius, b.center, b.radius, p[0], p[1]), p[0],
                         p[1], points);
    case Kind::Arc:
        return appendTwo(xjge::intersectCircleArc(a.center, a.radius, b.center, b.radius, b.startAngle, b.endAngle,
                                                  p[0], p[1]),
                         p[0], p[1], points);
    case Kind::Ellipse:
        return appendFour(xjge::intersectCircleEllipse(a.center, a.radius, b.center, b.majorAxis, b.ratio, p[0],
                                                       p[1], p[2], p[3]),
                          p, points);
    case Kind::EllipseArc:
        return appendFour(xjge::intersectCircleEllipseArc(a.center, a.radius, b.center, b.majorAxis, b.ratio,
                                                          b.startAngle, b.endAngle, p[0], p[1], p[2], p[3]),
                          p, points);
    case Kind::Spline:
        return asCount(xjge::intersectCircleSpline(a.center, a.radius, b.spline, points));
    default:
        return 0;
    }
}

// Mirrors fromCircle() with the arc's angles added. Where the partner's kind comes first in a
// routine's parameters, b's values are passed before a's.
unsigned int fromArc(const Curve& a, const Curve& b, std::vector<Vector2>& points)
{
    Vector2 p[4];
    switch (b.kind) {
    case Kind::Line:
        // The line goes first because lineArc() reads the first record's end points and the second
        // one's angles.
        return lineArc(b, a, points);
    case Kind::CenterLine:
        return appendTwo(xjge::intersectLinesegArc(b.start, b.end, a.center, a.radius, a.startAngle, a.endAngle,
                                                   p[0], p[1]),
                         p[0], p[1], points);
    case Kind::Circle:
        // This routine takes the full circle before the arc, so a and b change places. Both have a
        // centre and a radius, so the compiler would not notice a mix-up.
        return appendTwo(xjge::intersectCircleArc(b.center, b.radius, a.center, a.radius, a.startAngle, a.endAngle,
                                                  p[0], p[1]),
                         p[0], p[1], points);
    case Kind::Arc:
        // Two curves of the same kind keep the caller's order, with a first.
        return appendTwo(xjge::intersectArcArc(a.center, a.radius, a.startAngle, a.endAngle, b.center, b.radius,
                                               b.startAngle, b.endAngle, p[0], p[1]),
                         p[0], p[1], points);
    case Kind::Ellipse:
        return appendFour(xjge::intersectArcEllipse(a.center, a.radius, a.startAngle, a.endAngle, b.center,
                                                    b.majorAxis, b.ratio, p[0], p[1], p[2], p[3]),
                          p, points);
    case Kind::EllipseArc:
        return appendFour(xjge::intersectArcEllipseArc(a.center, a.radius, a.startAngle, a.endAngle, b.center,
                                                       b.majorAxis, b.ratio, b.startAngle, b.endAngle, p[0], p[1],
                                                       p[2], p[3]),
                          p, points);
    case Kind::Spline:
        return asCount(xjge::intersectArcSpline(a.center, a.radius, a.startAngle, a.endAngle, b.spline, points));
    default:
        return 0;
    }
}

// Both line kinds share one case, since no end-point rule applies to ellipses.
unsigned int fromEllipse(const Curve& a, const Curve& b, std::vector<Vector2>& points)
{
    Vector2 p[4];
    switch (b.kind) {
    case Kind::Line:
    case Kind::CenterLine:
        return appendTwo(xjge::intersectLinesegEllipse(b.start, b.end, a.center, a.majorAxis, a.ratio, p[0], p[1]),
                         p[0], p[1], points);
    case Kind::Circle:
        // The circle's values come first here and in the arc case below, matching the calls made
        // from fromCircle() and fromArc().
        return appendFour(xjge::intersectCircleEllipse(b.center, b.radius, a.center, a.majorAxis, a.ratio, p[0],
                                                       p[1], p[2], p[3]),
                          p, points);
    case Kind::Arc:
        return appendFour(xjge::intersectArcEllipse(b.center, b.radius, b.startAngle, b.endAngle, a.center,
                                                    a.majorAxis, a.ratio, p[0], p[1], p[2], p[3]),
                          p, points);
    case Kind::Ellipse:
        return appendFour(xjge::intersectEllipseEllipse(a.center, a.majorAxis, a.ratio, b.center, b.majorAxis,
                                                        b.ratio, p[0], p[1], p[2], p[3]),
                          p, points);
    case Kind::EllipseArc:
        // The full ellipse precedes the elliptical arc, so here a already stands in the right
        // place.
        return appendFour(xjge::intersectEllipseEllipseArc(a.center, a.majorAxis, a.ratio, b.center, b.majorAxis,
                                                           b.ratio, b.startAngle, b.endAngle, p[0], p[1], p[2],
                                                           p[3]),
                          p, points);
    case Kind::Spline:
        return asCount(xjge::intersectEllipseSpline(a.center, a.majorAxis, a.ratio, b.spline, points));
    default:
        return 0;
    }
}

// The elliptical arc goes last in each routine except the one shared with a second elliptical arc,
// where a goes first, and the spline one, where the spline ends the list.
unsigned int fromEllipseArc(const Curve& a, const Curve& b, std::vector<Vector2>& points)
{
    Vector2 p[4];
    switch (b.kind) {
    case Kind::Line:
    case Kind::CenterLine:
        return appendTwo(xjge::intersectLinesegEllipseArc(b.start, b.end, a.center, a.majorAxis, a.ratio,
                                                          a.startAngle, a.endAngle, p[0], p[1]),
                         p[0], p[1], points);
    case Kind::Circle:
        return appendFour(xjge::intersectCircleEllipseArc(b.center, b.radius, a.center, a.majorAxis, a.ratio,
                                                          a.startAngle, a.endAngle, p[0], p[1], p[2], p[3]),
                          p, points);
    case Kind::Arc:
        return appendFour(xjge::intersectArcEllipseArc(b.center, b.radius, b.startAngle, b.endAngle, a.center,
                                                       a.majorAxis, a.ratio, a.startAngle, a.endAngle, p[0], p[1],
                                                       p[2], p[3]),
                          p, points);
    case Kind::Ellipse:
        // Partner first: b is the full ellipse without a span, and the angles have to be those of
        // a.
        return appendFour(xjge::intersectEllipseEllipseArc(b.center, b.majorAxis, b.ratio, a.center, a.majorAxis,
                                                           a.ratio, a.startAngle, a.endAngle, p[0], p[1], p[2],
                                                           p[3]),
                          p, points);
    case Kind::EllipseArc:
        return appendFour(xjge::intersectEllipseArcEllipseArc(a.center, a.majorAxis, a.ratio, a.startAngle,
                                                              a.endAngle, b.center, b.majorAxis, b.ratio,
                                                              b.startAngle, b.endAngle, p[0], p[1], p[2], p[3]),
                          p, points);
    case Kind::Spline:
        return asCount(xjge::intersectEllipseArcSpline(a.center, a.majorAxis, a.ratio, a.startAngle, a.endAngle,
                                                       b.spline, points));
    default:
        return 0;
    }
}

// The spline passes the partner's values first and its own curve last.
unsigned int fromSpline(const Curve& a, const Curve& b, std::vector<Vector2>& points)
{
    // Each routine appends to the vector itself, so this function needs no local points.
    switch (b.kind) {
    case Kind::Line:
    case Kind::CenterLine:
        return asCount(xjge::intersectLinesegSpline(b.start, b.end, a.spline, points));
    case Kind::Circle:
        return asCount(xjge::intersectCircleSpline(b.center, b.radius, a.spline, points));
    case Kind::Arc:
        return asCount(xjge::intersectArcSpline(b.center, b.radius, b.startAngle, b.endAngle, a.spline, points));
    case Kind::Ellipse:
        return asCount(xjge::intersectEllipseSpline(b.center, b.majorAxis, b.ratio, a.spline, points));
    case Kind::EllipseArc:
        return asCount(xjge::intersectEllipseArcSpline(b.center, b.majorAxis, b.ratio, b.startAngle, b.endAngle,
                                                       a.spline, points));
    case Kind::Spline:
        // The rule of passing its own curve last holds for two splines as well, so b goes before
        // a, the reverse of the other same-kind pairs.
        return asCount(xjge::intersectSplineSpline(b.spline, a.spline, points));
    default:
        return 0;
    }
}

}  // namespace

// The vector is not cleared, so new points follow those already in it. An unrecognised curve on
// either side gives 0 and leaves it unchanged: for self through the default below, for other
// through the default of the chosen function.
unsigned int intersectCurves(const SketchCurveImpl& self, const SketchCurveImpl& other,
                             std::vector<Vector2>& points)
{
    // Both records are local copies that last for this call, so later changes to the curves'
    // centres, radii or angles are picked up by the next call.
    const Curve a = describe(self);
    const Curve b = describe(other);
    switch (a.kind) {
    case Kind::Line:
        return fromLine(a, b, points);
    case Kind::CenterLine:
        return fromCenterLine(a, b, points);
    case Kind::Circle:
        return fromCircle(a, b, points);
    case Kind::Arc:
        return fromArc(a, b, points);
    case Kind::Ellipse:
        return fromEllipse(a, b, points);
    case Kind::EllipseArc:
        return fromEllipseArc(a, b, points);
    case Kind::Spline:
        return fromSpline(a, b, points);
    default:
        return 0;
    }
}

}  // namespace xj3d::detail

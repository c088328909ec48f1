/*
 * Finds feet, projections, radial points and tangent points on segments, circles and arcs in plane
 * coordinates. The arc routines first reduce their angles and then share insideNormalized(), which
 * copes with arcs running through angle zero and leaves out both arc ends. Lengths too short to
 * divide by are turned away before the division.
 */
#include "snap/SnapGeometry.h"

#include <xjge/Arc2.h>

#include <cmath>

namespace {

constexpr double kTiny = 1e-10;
constexpr double kTinySquared = 1e-20;
constexpr double kTwoPi = 2.0 * M_PI;

}  // namespace

namespace {

// Counter-clockwise sweep from s to e, both already reduced. From 5.5 to 1.0 it is 1.0 + 6.283 -
// 5.5 = 1.783; equal angles give 0, not a full turn.
double sweepOf(double s, double e) { return (s > e ? e + kTwoPi : e) - s; }

bool insideNormalized(double t, double s, double e)
{
    // Lifts t by a turn when it lies before the start: on the arc from 5.5 to 1.0, t = 0.5 becomes
    // 6.783, so d = 1.283 is below the sweep of 1.783 and t is inside.
    if (s > t)
        t += kTwoPi;
    const double d = t - s;
    return d > 0.0 && d < sweepOf(s, e);
}

}  // namespace

bool angleStrictlyInsideArc(double t, double startAngle, double endAngle)
{
    return insideNormalized(xjge::reduceAngle(t), xjge::reduceAngle(startAngle), xjge::reduceAngle(endAngle));
}

bool perpendicularFootOnSegment(const xjge::Vector2& p, const xjge::Vector2& a, const xjge::Vector2& b,
                                xjge::Vector2& out)
{
    const double length = (b - a).length();
    if (length <= kTiny)
        return false;
    const xjge::Vector2 u = (b - a) / length;
    const double t = (p - a).dot(u);
    // The negated form also rejects a NaN, for which both comparisons are false. Here t is a
    // distance along the segment, as u has length 1.
    if (!(t >= 0.0 && t <= length))
        return false;
    // The cross product with the unit vector is the distance of p from the line.
    if (std::fabs((p - a).cross(u)) <= kTiny)
        return false;
    out = a + u * t;
    return true;
}

bool projectOnSegment(const xjge::Vector2& p, const xjge::Vector2& a, const xjge::Vector2& b, xjge::Vector2& out)
{
    const double length = (b - a).length();
    if (length <= kTiny)
        return false;
    // Dividing twice by the length makes t a fraction: a = (0,0), b = (4,0), p = (1,3) gives 4 / 4
    // / 4 = 0.25 and the point (1,0).
    const double t = (p - a).dot(b - a) / length / length;
    if (!(t > 0.0 && t < 1.0))
        return false;
    out = a + (b - a) * t;
    return true;
}

bool pointOnCircleToward(const xjge::Vector2& p, const xjge::Vector2& center, double radius, xjge::Vector2& out)
{
    const xjge::Vector2 d = p - center;
    // Compares squares, hence the squared tolerance. A point at the centre has no direction to
    // follow.
    if (radius <= kTiny || d.length2() <= kTinySquared)
        return false;
    out = center + d / d.length() * radius;
    return true;
}

bool pointOnArcToward(const xjge::Vector2& p, const xjge::Vector2& center, double radius, double startAngle,
                      double endAngle, xjge::Vector2& out)
{
    const xjge::Vector2 d = p - center;
    if (radius <= kTiny || d.length2() <= kTinySquared)
        return false;
    const double s = xjge::reduceAngle(startAngle);
    const double e = xjge::reduceAngle(endAngle);
    if (sweepOf(s, e) <= kTiny)
        return false;
    if (!insideNormalized(xjge::Vector2::rotationAngle(xjge::Vector2::kXAxis, d), s, e))
        return false;
    out = center + d / d.length() * radius;
    return true;
}

bool tangentPointsOnArc(const xjge::Vector2& p, const xjge::Vector2& center, double radius, double startAngle,
                        double endAngle, std::vector<xjge::Vector2>& out)
{
    const double q = (p - center).length();
    // Keeps radius / q below 1, so acos is defined and the two touching points stay distinct.
    if (q <= radius + kTiny)
        return false;
    const double s = xjge::reduceAngle(startAngle);
    const double e = xjge::reduceAngle(endAngle);
    const double a = xjge::Vector2::rotationAngle(xjge::Vector2::kXAxis, p - center);
    // Angle at the centre between the direction to p and each touching point: radius 1 and q = 2
    // give 60 degrees to either side.
    const double b = std::acos(radius / q);
    bool any = false;
    for (double t : {xjge::reduceAngle(a + b), xjge::reduceAngle(a - b)}) {
        // Each touching point is tested by itself, so an arc may receive none, one or both; they
        // are appended to what out already holds.
        if (!insideNormalized(t, s, e))
            continue;
        out.push_back(center + xjge::Vector2(std::cos(t), std::sin(t)) * radius);
        any = true;
    }
    return any;
}

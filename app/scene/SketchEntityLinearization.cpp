/*
 * Turns sketch curves into polylines for drawing: a list of plane points and a list of index
 * pairs, one pair per segment. The constructors hand their arguments to the matching linearize
 * method; the one taking an element first finds its class by casting. Points are sampled at even
 * steps of angle or curve parameter, then joined by addOpenPairs(), and full circles and ellipses
 * add a pair back to point 0 instead of repeating it. A null or unsupported element leaves both
 * lists empty.
 */
#include "scene/SketchEntityLinearization.h"

#include "scene/Conversions.h"

#include <xj3d/SketchArc.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchEllipse.h>
#include <xj3d/SketchEllipseArc.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchSpline.h>
#include <xj3d/SketchSplineImpl.h>

#include <Geom2d_BSplineCurve.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Vec2d.hxx>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTwoPi = 2.0 * M_PI;
constexpr double kCircleStep = 0.06283185307179587;   // 2 pi / 100
constexpr double kEllipseStep = 0.031415926535897934;  // 2 pi / 200
// A B-spline gets 40 points a knot, but never more than a screen can show
// along one curve: a spline of a million knots would otherwise be 40 million
// points and freeze the window for many minutes.
constexpr uint64_t kSplinePointsPerKnot = 40;
// Reached at 100 knots, since 100 * 40 = 4000.
constexpr uint64_t kMostSplinePoints = 4000;

// Brings an angle into [0, 2 pi). fmod keeps the sign of its argument, so -pi/2 first stays -pi/2
// and then becomes 3 pi/2.
double reduceAngle(double angle)
{
    double reduced = std::fmod(angle, kTwoPi);
    if (reduced < 0.0)
        reduced += kTwoPi;
    // A tiny negative angle such as -1e-20 rounds to exactly 2 pi after the addition, which would
    // fall outside the range.
    if (reduced == kTwoPi)
        reduced = 0.0;
    return reduced;
}

// First and last point of the curve with their unit tangents; a vanishing
// derivative raises gp_Vec2d's construction error.
void curveEndTangents(const opencascade::handle<Geom2d_BSplineCurve>& curve, gp_Pnt2d& p0, gp_Vec2d& t0, gp_Pnt2d& p1,
                      gp_Vec2d& t1)
{
    curve->D1(curve->FirstParameter(), p0, t0);
    curve->D1(curve->LastParameter(), p1, t1);
    t0.Normalize();
    t1.Normalize();
}

}  // namespace

SketchEntityLinearization::SketchEntityLinearization(const xjge::Vector2& start, const xjge::Vector2& end)
{
    linearizeSegment(start, end);
}

SketchEntityLinearization::SketchEntityLinearization(const xjge::Vector2& center, double radius)
{
    linearizeCircle(center, radius);
}

SketchEntityLinearization::SketchEntityLinearization(const xjge::Vector2& center, double radius, double startAngle,
                                                     double endAngle)
{
    linearizeArc(center, radius, startAngle, endAngle);
}

SketchEntityLinearization::SketchEntityLinearization(const xjge::Vector2& center, const xjge::Vector2& majorAxis,
                                                     double radiusRatio)
{
    linearizeEllipse(center, majorAxis, radiusRatio);
}

SketchEntityLinearization::SketchEntityLinearization(const xjge::Vector2& center, const xjge::Vector2& majorAxis,
                                                     double radiusRatio, double startAngle, double endAngle)
{
    linearizeEllipseArc(center, majorAxis, radiusRatio, startAngle, endAngle);
}

SketchEntityLinearization::SketchEntityLinearization(const opencascade::handle<Geom2d_BSplineCurve>& curve,
                                                     double startFraction, double endFraction)
{
    linearizeSpline(curve, startFraction, endFraction);
}

SketchEntityLinearization::SketchEntityLinearization(const xjdb::Element* entity)
{
    if (!entity)
        return;
    if (xj3d::SketchLine::cast(entity) || xj3d::SketchCenterLine::cast(entity)) {
        const auto* curve = xj3d::SketchCurve::cast(entity);
        linearizeSegment(curve->getStartPoint(), curve->getEndPoint());
    } else if (const auto* circle = xj3d::SketchCircle::cast(entity)) {
        linearizeCircle(circle->getCenter(), circle->getRadius());
    } else if (const auto* arc = xj3d::SketchArc::cast(entity)) {
        linearizeArc(arc->getCenter(), arc->getRadius(), arc->getStartAngle(), arc->getEndAngle());
    } else if (const auto* ellipse = xj3d::SketchEllipse::cast(entity)) {
        linearizeEllipse(ellipse->getCenter(), ellipse->getMajorAxis(), ellipse->getRadiusRatio());
    } else if (const auto* ellipseArc = xj3d::SketchEllipseArc::cast(entity)) {
        linearizeEllipseArc(ellipseArc->getCenter(), ellipseArc->getMajorAxis(), ellipseArc->getRadiusRatio(),
                            ellipseArc->getStartAngle(), ellipseArc->getEndAngle());
    } else if (xj3d::SketchSpline::cast(entity)) {
        // A spline with another kind of implementation gives no points.
        if (const auto* impl = dynamic_cast<const xj3d::SketchSplineImpl*>(entity->getImpl()))
            linearizeSpline(impl->getOccSpline(), 0.0, 1.0);
    }
}

// Joins points 0 to count - 1 in a chain: a count of 3 gives 0,1, 1,2. Indices start at 0, so the
// chain must be the first points in the list. Testing i + 1 < count also keeps a count of 0 from
// wrapping around.
void SketchEntityLinearization::addOpenPairs(uint32_t count)
{
    for (uint32_t i = 0; i + 1 < count; ++i) {
        indices.push_back(i);
        indices.push_back(i + 1);
    }
}

void SketchEntityLinearization::linearizeSegment(const xjge::Vector2& start, const xjge::Vector2& end)
{
    points = {start, end};
    indices = {0, 1};
}

void SketchEntityLinearization::linearizeCircle(const xjge::Vector2& center, double radius)
{
    constexpr uint32_t n = 100;
    points.reserve(n);
    indices.reserve(2 * n);
    // Stops one step short of the full turn, with point 99 at 356.4 degrees; the pair 99,0 below
    // closes the circle.
    for (uint32_t i = 0; i < n; ++i) {
        const double a = i * kCircleStep;
        points.push_back(center + xjge::Vector2(std::cos(a), std::sin(a)) * radius);
    }
    addOpenPairs(n);
    indices.push_back(n - 1);
    indices.push_back(0);
}

void SketchEntityLinearization::linearizeArc(const xjge::Vector2& center, double radius, double startAngle,
                                             double endAngle)
{
    const double s = reduceAngle(startAngle);
    const double e = reduceAngle(endAngle);
    // Arcs run counterclockwise, so an end below the start lies in the next turn: 350 to 10
    // degrees sweeps 20 degrees, not -340. That share of 100 points is 5, which the minimum raises
    // to 20.
    const double sweep = (s > e ? e + kTwoPi : e) - s;
    const uint32_t n = std::max<uint32_t>(static_cast<uint32_t>(sweep / kTwoPi * 100.0), 20);
    // n points have n - 1 gaps between them, which puts the last point on the end angle.
    const double step = sweep / (n - 1);
    points.reserve(n);
    indices.reserve(2 * (n - 1));
    for (uint32_t i = 0; i < n; ++i) {
        const double a = s + i * step;
        points.push_back(center + xjge::Vector2(std::cos(a), std::sin(a)) * radius);
    }
    addOpenPairs(n);
}

namespace {

// The point at parameter t of an ellipse with half axes r and r * k, turned by theta and moved to
// the centre. At t = 0 it is the tip of the major axis, at pi/2 the tip of the minor one. Except
// at the axis tips, t is not the direction from the centre to the point unless k is 1.
xjge::Vector2 ellipsePoint(const xjge::Vector2& center, double r, double theta, double k, double t)
{
    const double ct = std::cos(t);
    const double st = std::sin(t);
    const double cth = std::cos(theta);
    const double sth = std::sin(theta);
    return xjge::Vector2(center.x() + r * ct * cth - r * k * st * sth, center.y() + r * ct * sth + r * k * st * cth);
}

}  // namespace

void SketchEntityLinearization::linearizeEllipse(const xjge::Vector2& center, const xjge::Vector2& majorAxis,
                                                 double radiusRatio)
{
    // The axis vector reaches from the centre to the tip, so its length is the half axis, not the
    // full width.
    const double r = majorAxis.length();
    const double theta = std::atan2(majorAxis.y(), majorAxis.x());
    constexpr uint32_t n = 200;
    points.reserve(n);
    indices.reserve(2 * n);
    for (uint32_t i = 0; i < n; ++i)
        points.push_back(ellipsePoint(center, r, theta, radiusRatio, i * kEllipseStep));
    addOpenPairs(n);
    indices.push_back(n - 1);
    indices.push_back(0);
}

void SketchEntityLinearization::linearizeEllipseArc(const xjge::Vector2& center, const xjge::Vector2& majorAxis,
                                                    double radiusRatio, double startAngle, double endAngle)
{
    const double r = majorAxis.length();
    const double theta = std::atan2(majorAxis.y(), majorAxis.x());
    const double b = r * radiusRatio;
    const double s = reduceAngle(startAngle);
    const double e = reduceAngle(endAngle);
    const double e2 = s > e ? e + kTwoPi : e;
    // The given angles are directions seen from the centre, while ellipsePoint() needs parameters.
    // With r = 2 and b = 1, a direction of 45 degrees becomes atan2(2, 1), about 63.4 degrees,
    // whose point (0.894, 0.894) does lie at 45 degrees.
    const double ts = std::atan2(r * std::sin(s), b * std::cos(s));
    const double te = std::atan2(r * std::sin(e2), b * std::cos(e2));
    // atan2 answers between -pi and pi and so loses the turn added to e2; it has to be added
    // again. From 90 to 270 degrees, te comes out as -90, is raised to 270, and the sweep is 180.
    const double sweep = (ts > te ? te + kTwoPi : te) - ts;
    const uint32_t n = std::max<uint32_t>(static_cast<uint32_t>(sweep / kTwoPi * 200.0), 100);
    const double step = sweep / (n - 1);
    points.reserve(n);
    indices.reserve(2 * (n - 1));
    for (uint32_t i = 0; i < n; ++i)
        points.push_back(ellipsePoint(center, r, theta, radiusRatio, ts + i * step));
    addOpenPairs(n);
}

void SketchEntityLinearization::linearizeSpline(const opencascade::handle<Geom2d_BSplineCurve>& curve,
                                                double startFraction, double endFraction)
{
    if (curve.IsNull())
        return;
    const double s = startFraction;
    const double e = endFraction;
    // The max keeps a negative count from turning into a huge unsigned number.
    uint64_t n = kSplinePointsPerKnot * static_cast<uint64_t>(std::max(curve->NbKnots(), 0));
    // Two poles without weights make a straight line, for which the two ends are enough.
    if (!curve->IsRational() && curve->NbPoles() == 2)
        n = 2;
    const double f = curve->FirstParameter();
    const double l = curve->LastParameter();
    const double d = l - f;
    double t0 = f;
    double t1 = l;
    const bool extend = s < 0.0 || e > 1.0;
    if (s == 0.0 && e == 1.0) {
        // The whole curve.
    } else {
        // Written as a negation so that a NaN fraction is refused as well; both lists stay empty.
        if (!(e > s))
            return;
        const double sc = std::clamp(s, 0.0, 1.0);
        const double ec = std::clamp(e, 0.0, 1.0);
        // A part of the curve gets its share of the points, but at least 40: 5 knots give 200, and
        // the stretch from 0.25 to 0.75 gets 100. A straight line keeps its 2.
        if (n > 40)
            n = std::max<uint64_t>(static_cast<uint64_t>((ec - sc) * n), 40);
        // The fractions divide the parameter range, not the length of the curve. At or beyond an
        // end the exact end parameter is used.
        t0 = s <= 0.0 ? f : f + d * s;
        t1 = e >= 1.0 ? l : f + d * e;
    }
    // Applied after the share is taken, so a short stretch of a very long spline can still get the
    // full 4000.
    n = std::min(n, kMostSplinePoints);

    points.reserve(n + (extend ? 2 : 0));
    indices.reserve(2 * (n - 1) + (extend ? 2 : 0));
    for (uint64_t i = 0; i + 1 < n; ++i)
        points.push_back(toVector2(curve->Value(t0 + i * (t1 - t0) / (n - 1))));
    // Evaluated at t1 itself, so rounding in the steps cannot shift the end or pass the last
    // parameter.
    points.push_back(toVector2(curve->Value(t1)));
    addOpenPairs(static_cast<uint32_t>(n));

    if (!extend)
        return;
    gp_Pnt2d p0, p1;
    gp_Vec2d tangent0, tangent1;
    curveEndTangents(curve, p0, tangent0, p1, tangent1);
    // The tangents have unit length, so outside 0 to 1 the excess is a distance in plane units: s
    // = -2 puts a point 2 units behind the start, and e = 1.5 one half a unit past the end.
    if (s < 0.0) {
        points.push_back(toVector2(p0));
        points.push_back(toVector2(p0) + xjge::Vector2(tangent0.X(), tangent0.Y()) * s);
    } else {
        points.push_back(toVector2(p1));
        points.push_back(toVector2(p1) + xjge::Vector2(tangent1.X(), tangent1.Y()) * (e - 1.0));
    }
    // The straight tail has two points of its own at the back of the list, the curve's end among
    // them again. A tail at the start therefore follows the curve's last point, so segments must
    // be read from the indices, not from the order of the points.
    const uint32_t count = static_cast<uint32_t>(points.size());
    indices.push_back(count - 2);
    indices.push_back(count - 1);
}

/*
 * Turns a 2D point into its parameter on a sketch curve, with 0 at the start and 1 at the end for
 * open curves, or the fraction of a turn for circles and ellipses. curveParameterAt picks the
 * calculation by element type, and its helpers share the snapping near 0 and 1 and return
 * kUnsetParameter when no parameter can be given. Splines go through Open CASCADE's projection
 * first and then the straight rays beyond their ends. curveParametersAt gives the same service for
 * many points, trying a sampled Newton search on a spline before the single-point calculation.
 */
#include "sketch/CurveParameters.h"

#include "commands/CommandGeometryUtils.h"

#include <xj3d/SketchArc.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchEllipse.h>
#include <xj3d/SketchEllipseArc.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchSpline.h>
#include <xj3d/SketchSplineImpl.h>
#include <xjdb/Database.h>
#include <xjdb/Element.h>

#include <Geom2dAPI_ProjectPointOnCurve.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_Curve.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Vec2d.hxx>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace {

constexpr double kTwoPi = 2.0 * M_PI;
// 2 pi less the snapping tolerance: a point this far round counts as the start.
constexpr double kFullTurnLessTolerance = 6.283185207179586;
// Largest distance from a spline, in sketch units, at which a point counts as lying on it. The
// single-point and the batch calculations share it; with different values they could disagree
// about the same point.
constexpr double kOnSplineDistance = 1e-5;

// Counter-clockwise angle from `from` to `to` in [0, 2 pi); NaN without direction.
double angleFrom(const xjge::Vector2& from, const xjge::Vector2& to)
{
    return xjge::Vector2::rotationAngle(from, to);
}

// The parameter of an angle a on an arc that starts at s and sweeps total.
double sweptParameter(double a, double s, double total)
{
    // Both angles are expected within one turn, so an angle below the start belongs to the next
    // turn. With s = 3pi/2, total = pi and a = pi/4, a becomes 9pi/4, d is 3pi/4 and the result is
    // 0.75.
    if (a < s)
        a += kTwoPi;
    const double d = a - s;
    // An angle just short of the start has gained a full turn above, so d is near 2 pi there;
    // without the second test it would land far past the end instead of on 0.
    if (d <= kParameterSnapTolerance || d >= kFullTurnLessTolerance)
        return 0.0;
    if (std::fabs(a - (s + total)) <= kParameterSnapTolerance)
        return 1.0;
    // Above 1 for an angle in the arc's gap, never negative: with s = 0 and total = pi, an angle
    // of 3pi/2 gives 1.5.
    return d / total;
}

const opencascade::handle<Geom2d_BSplineCurve> occSpline(const xj3d::SketchSpline& spline)
{
    // A spline without an implementation of this type yields a null handle, which callers must
    // test before using the curve.
    auto* impl = dynamic_cast<xj3d::SketchSplineImpl*>(spline.getImpl());
    return impl ? impl->getOccSpline() : opencascade::handle<Geom2d_BSplineCurve>();
}

// Parameter and distance of the nearest projection; false when there is none.
bool nearestProjection(const opencascade::handle<Geom2d_BSplineCurve>& curve, const xjge::Vector2& point,
                       double& parameter, double& distance)
{
    try {
        // Where Open CASCADE converts signals, this makes one raised during the projection arrive
        // as a Standard_Failure, so it must stay inside the try block, ahead of the calls it
        // covers.
        OCC_CATCH_SIGNALS
        Geom2dAPI_ProjectPointOnCurve projection(gp_Pnt2d(point.x(), point.y()), curve);
        if (projection.NbPoints() < 1)
            return false;
        parameter = projection.LowerDistanceParameter();
        distance = projection.LowerDistance();
        return true;
    } catch (const Standard_Failure&) {
        return false;
    }
}

// Samples per knot span for the local search, and its iteration limit.
constexpr int kSpanSamples = 8;
constexpr int kNewtonSteps = 30;
constexpr double kAtEndDistance = 1e-9;

// The parameters of points on one spline, found by Newton's method on
// (C(u) - P) . C'(u) from the nearest sample.
class SplineLocator {
public:
    // Samples each knot span evenly, so short spans get as many starting points as long ones.
    // Knots 0, 0.5 and 1 give samples every 0.0625 from 0, with the last parameter added after the
    // loop: 17 in all.
    explicit SplineLocator(const opencascade::handle<Geom2d_BSplineCurve>& curve) : curve(curve)
    {
        first = curve->FirstParameter();
        last = curve->LastParameter();
        TColStd_Array1OfReal knots(1, curve->NbKnots());
        curve->Knots(knots);
        for (int k = knots.Lower(); k < knots.Upper(); ++k)
            for (int i = 0; i < kSpanSamples; ++i) {
                const double u = knots(k) + (knots(k + 1) - knots(k)) * i / kSpanSamples;
                // Knots can lie outside the curve's parameter range; samples there are dropped so
                // that the search starts on the curve itself.
                if (u >= first && u <= last)
                    add(u);
            }
        add(last);
    }

    // The parameter of the local projection; false when it is farther than
    // `within` (than a hair where it lands on an end) or the search fails.
    bool locate(const xjge::Vector2& point, double within, double& parameter) const
    {
        if (samples.empty())
            return false;
        const gp_Pnt2d p(point.x(), point.y());
        std::size_t nearest = 0;
        double best = std::numeric_limits<double>::max();
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const double d = samples[i].second.SquareDistance(p);
            if (d < best) {
                best = d;
                nearest = i;
            }
        }
        double u = samples[nearest].first;
        const double step = 1e-14 * (last - first);
        try {
            OCC_CATCH_SIGNALS
            gp_Pnt2d c;
            gp_Vec2d d1, d2;
            for (int i = 0; i < kNewtonSteps; ++i) {
                curve->D2(u, c, d1, d2);
                const gp_Vec2d r(p, c);
                const double f = r.Dot(d1);
                const double df = d1.Dot(d1) + r.Dot(d2);
                // The derivative is positive around a minimum of the distance. Elsewhere a Newton
                // step could head for a maximum or divide by zero, so the search stops and the
                // distance test below judges the parameter reached so far.
                if (!(df > 0.0))
                    break;
                // Keeps the iteration within the curve's range. A point beyond an end drives u
                // onto that end, where the next step is zero and the loop finishes.
                const double next = std::clamp(u - f / df, first, last);
                const double du = next - u;
                u = next;
                if (std::fabs(du) <= step)
                    break;
            }
            // Near an end of the knot range only a point on the end itself
            // is taken; the rest are left to the full projection, which also
            // measures points on the end rays.
            const double distance = curve->Value(u).Distance(p);
            const bool atEnd = u <= first || u >= last;
            // Written as a negated comparison so that a NaN distance is refused too. The parameter
            // is stored only after this test, leaving the caller's variable untouched on failure.
            if (!(distance <= (atEnd ? kAtEndDistance : within)))
                return false;
        } catch (const Standard_Failure&) {
            return false;
        }
        parameter = u;
        return true;
    }

private:
    void add(double u) { samples.emplace_back(u, curve->Value(u)); }

    opencascade::handle<Geom2d_BSplineCurve> curve;
    double first = 0.0;
    double last = 0.0;
    std::vector<std::pair<double, gp_Pnt2d>> samples;
};

}  // namespace

double snapUnitParameter(double t, double tol)
{
    if (std::fabs(t) <= tol)
        return 0.0;
    if (std::fabs(t - 1.0) <= tol)
        return 1.0;
    return t;
}

double segmentParameterAt(const xjge::Vector2& start, const xjge::Vector2& end, const xjge::Vector2& point,
                          double tol)
{
    // The tolerance only rejects segments too short to divide by; the negated test also refuses a
    // NaN length.
    const double length = (end - start).length();
    if (!(tol < length))
        return kUnsetParameter;
    // Uses the distance from the start, not a projection, so the point is expected on the
    // segment's line. The sign comes from the dot product: for (0,0) to (10,0), the point (-5,0)
    // gives 0.5, then -0.5.
    double t = (point - start).length() / length;
    if ((point - start).dot(end - start) < 0.0)
        t = -t;
    return snapUnitParameter(t, kParameterSnapTolerance);
}

double lineParameterAt(const xj3d::SketchLine& line, const xjge::Vector2& point, double tol)
{
    return segmentParameterAt(line.getStartPoint(), line.getEndPoint(), point, tol);
}

double centerLineParameterAt(const xj3d::SketchCenterLine& line, const xjge::Vector2& point, double tol)
{
    return segmentParameterAt(line.getStartPoint(), line.getEndPoint(), point, tol);
}

double circleParameterAt(const xj3d::SketchCircle& circle, const xjge::Vector2& point)
{
    // The centre itself has no direction, gives NaN and ends as unset. The radius plays no part:
    // any point straight above the centre gets 0.25.
    const double a = angleFrom(xjge::Vector2::kXAxis, point - circle.getCenter());
    return std::isnan(a) ? kUnsetParameter : a / kTwoPi;
}

double arcParameterAt(const xj3d::SketchArc& arc, const xjge::Vector2& point)
{
    const double a = angleFrom(xjge::Vector2::kXAxis, point - arc.getCenter());
    const double total = arc.getTotalAngle();
    if (std::isnan(a) || !(total > 0.0))
        return kUnsetParameter;
    // The start angle is brought into one turn because sweptParameter compares it directly with an
    // angle in [0, 2 pi).
    return sweptParameter(a, normalizeAngle(arc.getStartAngle()), total);
}

double ellipseParameterAt(const xj3d::SketchEllipse& ellipse, const xjge::Vector2& point)
{
    // This is the plain angle from the major axis, not the angle of the ellipse's usual cosine and
    // sine form. On semi-axes 2 and 1, the point at 45 degrees in that form lies at about 26.6
    // degrees, giving 0.074 rather than 0.125.
    const double a = angleFrom(ellipse.getMajorAxis(), point - ellipse.getCenter());
    return std::isnan(a) ? kUnsetParameter : a / kTwoPi;
}

double ellipseArcParameterAt(const xj3d::SketchEllipseArc& arc, const xjge::Vector2& point)
{
    const double a = angleFrom(arc.getMajorAxis(), point - arc.getCenter());
    const double total = arc.getTotalAngle();
    if (std::isnan(a) || !(total > 0.0))
        return kUnsetParameter;
    return sweptParameter(a, normalizeAngle(arc.getStartAngle()), total);
}

bool getCurveEndTangents(const opencascade::handle<Geom2d_Curve>& curve, xjge::Vector2& startPoint,
                         xjge::Vector2& startTangent, xjge::Vector2& endPoint, xjge::Vector2& endTangent)
{
    if (curve.IsNull())
        return false;
    try {
        OCC_CATCH_SIGNALS
        gp_Pnt2d p0, p1;
        gp_Vec2d d0, d1;
        curve->D1(curve->FirstParameter(), p0, d0);
        curve->D1(curve->LastParameter(), p1, d1);
        xjge::Vector2 t0(d0.X(), d0.Y()), t1(d1.X(), d1.Y());
        // A zero derivative has no direction to normalize. The outputs are written only after both
        // ends pass, so a false result leaves them unchanged.
        if (!(t0.length() > 0.0) || !(t1.length() > 0.0))
            return false;
        t0.normalize();
        t1.normalize();
        startPoint = xjge::Vector2(p0.X(), p0.Y());
        endPoint = xjge::Vector2(p1.X(), p1.Y());
        startTangent = t0;
        endTangent = t1;
        return true;
    } catch (const Standard_Failure&) {
        return false;
    }
}

double splineParameterAt(const xj3d::SketchSpline& spline, const xjge::Vector2& point, double tol)
{
    const opencascade::handle<Geom2d_BSplineCurve> curve = occSpline(spline);
    if (curve.IsNull())
        return kUnsetParameter;
    const double f = curve->FirstParameter();
    const double l = curve->LastParameter();
    if (!(tol < l - f))
        return kUnsetParameter;
    xjge::Vector2 p0, t0, p1, t1;
    if (!getCurveEndTangents(curve, p0, t0, p1, t1))
        return kUnsetParameter;
    double u = 0.0, distance = 0.0;
    // Maps the knot range to 0 to 1: on a range from 2 to 6, u = 3 gives 0.25.
    if (nearestProjection(curve, point, u, distance) && distance <= kOnSplineDistance)
        return snapUnitParameter((u - f) / (l - f), kParameterSnapTolerance);
    const xjge::Vector2 fromStart = point - p0;
    // The tangent has unit length, so the cross product is the distance from the ray and the dot
    // product the distance along it. Past the ends the result counts sketch units, not a share of
    // the range: 3 units before the start gives -3, 3 units past the end gives 4.
    if (std::fabs(fromStart.cross(t0)) <= tol && fromStart.dot(t0) < 0.0)
        return fromStart.dot(t0);
    const xjge::Vector2 fromEnd = point - p1;
    if (std::fabs(fromEnd.cross(t1)) <= tol && fromEnd.dot(t1) > 0.0)
        return 1.0 + fromEnd.dot(t1);
    return kUnsetParameter;
}

double splineParameterClamped(const xj3d::SketchSpline& spline, const xjge::Vector2& point, double tol)
{
    const opencascade::handle<Geom2d_BSplineCurve> curve = occSpline(spline);
    if (curve.IsNull())
        return kUnsetParameter;
    const double f = curve->FirstParameter();
    const double l = curve->LastParameter();
    if (!(tol < l - f))
        return kUnsetParameter;
    double u = 0.0, distance = 0.0;
    // Unlike splineParameterAt, this accepts a projection at any distance and does not look at the
    // end rays; when no projection is found, the result is unset rather than 0 or 1.
    if (!nearestProjection(curve, point, u, distance))
        return kUnsetParameter;
    const double t = (u - f) / (l - f);
    return t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
}

// The tolerance reaches only lines, centre lines and splines; the round curves use fixed snapping
// or none.
double curveParameterAt(const xjdb::Element* element, const xjge::Vector2& point, double tol)
{
    if (const auto* line = xj3d::SketchLine::cast(element))
        return lineParameterAt(*line, point, tol);
    if (const auto* axis = xj3d::SketchCenterLine::cast(element))
        return centerLineParameterAt(*axis, point, tol);
    if (const auto* circle = xj3d::SketchCircle::cast(element))
        return circleParameterAt(*circle, point);
    if (const auto* arc = xj3d::SketchArc::cast(element))
        return arcParameterAt(*arc, point);
    if (const auto* ellipse = xj3d::SketchEllipse::cast(element))
        return ellipseParameterAt(*ellipse, point);
    if (const auto* ellipseArc = xj3d::SketchEllipseArc::cast(element))
        return ellipseArcParameterAt(*ellipseArc, point);
    if (const auto* spline = xj3d::SketchSpline::cast(element))
        return splineParameterAt(*spline, point, tol);
    return kUnsetParameter;
}

std::vector<double> curveParametersAt(const xjdb::Element* element, const std::vector<xjge::Vector2>& points,
                                      double tol)
{
    // Results keep the order and number of the points, and entries stay unset unless a calculation
    // fills them.
    std::vector<double> parameters(points.size(), kUnsetParameter);
    const auto* spline = xj3d::SketchSpline::cast(element);
    const opencascade::handle<Geom2d_BSplineCurve> curve = spline ? occSpline(*spline) : nullptr;
    if (curve.IsNull() || points.empty()) {
        for (std::size_t i = 0; i < points.size(); ++i)
            parameters[i] = curveParameterAt(element, points[i], tol);
        return parameters;
    }
    const double f = curve->FirstParameter();
    const double l = curve->LastParameter();
    xjge::Vector2 p0, t0, p1, t1;
    if (!(tol < l - f) || !getCurveEndTangents(curve, p0, t0, p1, t1))
        return parameters;
    // If building the samples fails, the locator stays null and every point takes the slower
    // single-point path below, so the failure costs time but no results.
    std::unique_ptr<SplineLocator> locator;
    try {
        OCC_CATCH_SIGNALS
        locator = std::make_unique<SplineLocator>(curve);
    } catch (const Standard_Failure&) {
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        double u = 0.0;
        if (locator && locator->locate(points[i], kOnSplineDistance, u))
            parameters[i] = snapUnitParameter((u - f) / (l - f), kParameterSnapTolerance);
        else
            parameters[i] = splineParameterAt(*spline, points[i], tol);
    }
    return parameters;
}

bool isPointWithinCurve(const xjdb::ElementId& curveId, const xjdb::Database* database, const xjge::Vector2& point)
{
    const xjdb::Element* element = database ? database->getElement(curveId) : nullptr;
    if (!element || element->isErased())
        return false;
    const double t = curveParameterAt(element, point, kParameterSnapTolerance);
    // Both ends count as within. For round curves the parameter depends on direction alone, so the
    // point is expected to lie on the curve already.
    return t >= 0.0 && t <= 1.0;
}

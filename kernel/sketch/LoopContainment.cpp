/*
 * Turns curves into points appended to a caller's list, and tells whether a point lies inside a
 * closed polygon. The samplers never clear the list, so several curves can be gathered into one
 * polygon in call order. Arcs sampled with two or more points include both ends, while full
 * circles and ellipses leave out the closing point, because windingTest joins the last point to
 * the first itself.
 */
#include <xj3d/LoopContainment.h>

#include <Geom2d_BSplineCurve.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>

#include <cmath>

namespace xj3d {

using xjge::Vector2;

namespace {

constexpr double kTwoPi = 6.283185307179586;

// fmod keeps the sign of its argument, so -pi/2 stays negative and needs the added turn to become
// 3*pi/2.
double reduceAngle(double angle)
{
    double reduced = std::fmod(angle, kTwoPi);
    if (reduced < 0.0) {
        reduced += kTwoPi;
        // A tiny negative remainder rounds up to exactly one turn.
        if (reduced == kTwoPi)
            reduced = 0.0;
    }
    return reduced;
}

}  // namespace

// Returns 1 inside, -1 outside, and 0 on an edge or for fewer than three points. Neighbouring
// points must differ: a zero-length edge meets all three edge conditions and gives 0 for any
// point.
int windingTest(const std::vector<Vector2>& polygon, const Vector2& point, double tolerance)
{
    const std::size_t m = polygon.size();
    if (m < 3)
        return 0;
    double sum = 0.0;
    for (std::size_t i = 0; i < m; ++i) {
        const Vector2& v0 = polygon[i];
        const Vector2& v1 = polygon[i + 1 == m ? 0 : i + 1];
        const Vector2 e = v1 - v0;
        const Vector2 d0 = point - v0;
        const Vector2 d1 = point - v1;
        // The cross product is the distance from the edge's line times the edge's length, so a
        // tolerance of 1e-6 on an edge 10 long accepts 1e-7; the dot products keep the point
        // between the ends.
        if (std::fabs(e.y() * d0.x() - e.x() * d0.y()) <= tolerance && e.dot(d0) >= 0.0 && e.dot(d1) <= 0.0)
            return 0;
        sum += std::atan2(d0.x() * d1.y() - d0.y() * d1.x(), d0.y() * d1.y() + d0.x() * d1.x());
    }
    // The signed angles add up to about 2*pi or -2*pi around a point enclosed once and about 0
    // outside, so either orientation works.
    return std::fabs(sum) > 0.5 ? 1 : -1;
}

void reduceArcAngles(double& start, double& end)
{
    start = reduceAngle(start);
    end = reduceAngle(end);
    // Keeps the sweep counter-clockwise: 3*pi/2 to pi/2 becomes 3*pi/2 to 5*pi/2.
    if (start > end)
        end += kTwoPi;
}

void sampleArc(const Vector2& center, double radius, double startAngle, double endAngle, int n,
               std::vector<Vector2>& points)
{
    if (n < 1)
        return;
    if (n == 1) {
        points.push_back(center + Vector2(std::cos(startAngle), std::sin(startAngle)) * radius);
        return;
    }
    const double step = (endAngle - startAngle) / static_cast<double>(n - 1);
    for (int i = 0; i < n; ++i) {
        const double angle = startAngle + static_cast<double>(i) * step;
        points.push_back(center + Vector2(std::cos(angle), std::sin(angle)) * radius);
    }
}

void sampleCircle(const Vector2& center, double radius, int n, std::vector<Vector2>& points)
{
    for (int i = 0; i < n; ++i) {
        // Dividing by n, not n - 1, stops one step short of the full turn: four points fall at 0,
        // pi/2, pi and 3*pi/2.
        const double angle = static_cast<double>(i) * kTwoPi / static_cast<double>(n);
        points.push_back(center + Vector2(std::cos(angle), std::sin(angle)) * radius);
    }
}

namespace {

// The point of parameter t on the ellipse with semi-axes a and b whose major
// axis makes the angle theta with the u axis.
Vector2 ellipsePoint(const Vector2& center, double a, double b, double cosTheta, double sinTheta, double t)
{
    const double ca = a * std::cos(t);
    const double sb = b * std::sin(t);
    return center + Vector2(cosTheta, sinTheta) * ca + Vector2(-sinTheta, cosTheta) * sb;
}

}  // namespace

void sampleEllipse(const Vector2& center, const Vector2& majorAxis, double radiusRatio, int n,
                   std::vector<Vector2>& points)
{
    const double a = majorAxis.length();
    const double theta = std::atan2(majorAxis.y(), majorAxis.x());
    const double b = a * radiusRatio;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    for (int i = 0; i < n; ++i)
        points.push_back(ellipsePoint(center, a, b, c, s, static_cast<double>(i) * kTwoPi / static_cast<double>(n)));
}

void sampleEllipseArc(const Vector2& center, const Vector2& majorAxis, double radiusRatio, double startAngle,
                      double endAngle, int n, std::vector<Vector2>& points)
{
    if (n < 1)
        return;
    const double a = majorAxis.length();
    const double theta = std::atan2(majorAxis.y(), majorAxis.x());
    const double b = a * radiusRatio;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    reduceArcAngles(startAngle, endAngle);
    // Polar angles become ellipse parameters.
    const double ts = std::atan2(a * std::sin(startAngle), b * std::cos(startAngle));
    double te = std::atan2(a * std::sin(endAngle), b * std::cos(endAngle));
    // atan2 answers within (-pi, pi], which loses any turn added by reduceArcAngles; for an end at
    // 3*pi/2 it gives -pi/2, raised here to 3*pi/2 when the start is pi/2.
    if (ts > te)
        te += kTwoPi;
    if (n == 1) {
        points.push_back(ellipsePoint(center, a, b, c, s, ts));
        return;
    }
    const double step = (te - ts) / static_cast<double>(n - 1);
    for (int i = 0; i < n; ++i)
        points.push_back(ellipsePoint(center, a, b, c, s, ts + static_cast<double>(i) * step));
}

void sampleCurve(const opencascade::handle<Geom2d_BSplineCurve>& curve, int n, std::vector<Vector2>& points)
{
    if (curve.IsNull() || n < 1)
        return;
    try {
        OCC_CATCH_SIGNALS
        const double first = curve->FirstParameter();
        const double last = curve->LastParameter();
        // Steps are even in the parameter, not in length; a single point is taken at the first
        // parameter, avoiding a division by zero.
        const double step = n == 1 ? 0.0 : (last - first) / static_cast<double>(n - 1);
        for (int i = 0; i < n; ++i) {
            const gp_Pnt2d p = curve->Value(first + static_cast<double>(i) * step);
            points.push_back(Vector2(p.X(), p.Y()));
        }
    } catch (const Standard_Failure&) {
        // A curve that cannot be evaluated gives the points made so far.
    }
}

}  // namespace xj3d

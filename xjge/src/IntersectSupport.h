#pragma once

// Shared pieces of the intersection routines: tolerances, input checks, the
// parametric form of circles and ellipses, arc filters and point orders.

#include <xjge/Arc2.h>
#include <xjge/Vector2.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace xjge::detail {

constexpr double kTwoPi = 6.283185307179586476925286766559;

// Touching and end tolerances are this fraction of the size of the problem:
// far above the rounding of the coordinates, far below anything drawn.
constexpr double kRelativeTolerance = 1e-10;
// Upper bound of the angular tolerance of arc filters, for very small radii.
constexpr double kMaxAngleTolerance = 1e-7;

inline bool isFinite(double v) { return std::isfinite(v); }
inline bool isFinite(const Vector2& v) { return std::isfinite(v.x()) && std::isfinite(v.y()); }
inline bool isPositive(double v) { return v > 0.0 && std::isfinite(v); }

// Collects the magnitudes of the inputs; rounding errors scale with the largest.
class Tolerance {
public:
    void add(const Vector2& p) { add(std::max(std::fabs(p.x()), std::fabs(p.y()))); }
    void add(double v) { _scale = std::max(_scale, std::fabs(v)); }
    double length() const { return kRelativeTolerance * _scale; }

private:
    double _scale = 1.0;
};

// A circle or ellipse as centre + u cos t + v sin t, with u and v
// perpendicular; a = |u|, b = |v|. The parameter t is the eccentric angle.
struct Conic {
    Vector2 center;
    Vector2 u;
    Vector2 v;
    double a = 0.0;
    double b = 0.0;

    Vector2 pointAt(double t) const { return center + u * std::cos(t) + v * std::sin(t); }
};

inline bool isValidCircle(const Vector2& center, double radius)
{
    return isFinite(center) && isPositive(radius);
}

inline bool isValidEllipse(const Vector2& center, const Vector2& majorAxis, double ratio)
{
    return isFinite(center) && isFinite(majorAxis) && isPositive(majorAxis.length())
        && isPositive(ratio) && isPositive(majorAxis.length() * ratio);
}

inline bool isValidRange(double start, double end) { return isFinite(start) && isFinite(end); }

inline Conic makeCircle(const Vector2& center, double radius)
{
    return {center, {radius, 0.0}, {0.0, radius}, radius, radius};
}

inline Conic makeEllipse(const Vector2& center, const Vector2& majorAxis, double ratio)
{
    const Vector2 minor = Vector2(-majorAxis.y(), majorAxis.x()) * ratio;
    return {center, majorAxis, minor, majorAxis.length(), minor.length()};
}

inline void addToTolerance(Tolerance& tol, const Conic& k)
{
    tol.add(k.center);
    tol.add(k.a);
    tol.add(k.b);
}

// Which directions from a centre a curve keeps: all of them for a full
// circle or ellipse, the counter-clockwise sweep from start to end, measured
// from `reference`, for an arc.
struct AngleFilter {
    Vector2 center;
    Vector2 reference = Vector2::kXAxis;
    bool full = true;
    double start = 0.0;
    double end = 0.0;
    double tolerance = 0.0;

    bool accepts(const Vector2& p) const
    {
        if (full)
            return true;
        return isAngleInArc(Vector2::rotationAngle(reference, p - center), start, end, tolerance);
    }
};

inline AngleFilter fullCurve(const Conic& k) { return {k.center, k.u, true, 0.0, 0.0, 0.0}; }

// A point `tol` away from the curve turns the direction from the centre by at
// most tol / (smaller semi-axis).
inline AngleFilter arcOf(const Conic& k, double start, double end, double tol)
{
    const double angleTol = std::min(kMaxAngleTolerance, tol / std::min(k.a, k.b));
    return {k.center, k.u, false, start, end, angleTol};
}

// Counter-clockwise angle from the curve's reference direction to the point,
// used to order the points of a curve; a point at the centre sorts last.
inline double angleKey(const Conic& k, const Vector2& p)
{
    const double a = Vector2::rotationAngle(k.u, p - k.center);
    return std::isnan(a) ? std::numeric_limits<double>::infinity() : a;
}

inline void sortByAngle(const Conic& k, std::vector<Vector2>& points)
{
    std::stable_sort(points.begin(), points.end(), [&k](const Vector2& p, const Vector2& q) {
        return angleKey(k, p) < angleKey(k, q);
    });
}

// Parameters t, ascending, where origin + t * dir meets the conic: none, one
// where the line touches it within `tol`, or two.
int lineConicParameters(const Vector2& origin, const Vector2& dir, const Conic& k, double tol,
                        double t[2]);

// Points where two circles meet: the one left of c1 -> c2 first.
int circleCirclePoints(const Conic& k1, const Conic& k2, double tol, Vector2 out[2]);

// Points where two conics meet, unordered; touches count once.
int conicConicPoints(const Conic& k1, const Conic& k2, double tol, Vector2 out[4]);

} // namespace xjge::detail

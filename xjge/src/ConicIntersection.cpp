#include "IntersectSupport.h"
#include "PolynomialRoots.h"

namespace xjge::detail {

int lineConicParameters(const Vector2& origin, const Vector2& dir, const Conic& k, double tol,
                        double t[2])
{
    // In the conic's own frame, scaled so that it becomes the unit circle,
    // the line stays a line and keeps its parameter t.
    const Vector2 q = origin - k.center;
    const double a2 = k.a * k.a;
    const double b2 = k.b * k.b;
    const double x0 = q.dot(k.u) / a2;
    const double y0 = q.dot(k.v) / b2;
    const double xd = dir.dot(k.u) / a2;
    const double yd = dir.dot(k.v) / b2;
    const double speed2 = xd * xd + yd * yd;
    if (!(speed2 > 0.0) || !std::isfinite(speed2))
        return 0;
    const double speed = std::sqrt(speed2);
    // Distance of the scaled line from the unit circle's centre.
    const double h = std::fabs(x0 * yd - y0 * xd) / speed;
    const double foot = -(x0 * xd + y0 * yd) / speed2;

    // Back in the plane, the gap between line and curve is (h - 1) times the
    // curve's extent along the line's normal.
    Vector2 normal(-dir.y(), dir.x());
    normal.normalize();
    const double extent = std::hypot(normal.dot(k.u), normal.dot(k.v));
    const double gap = (h - 1.0) * extent;
    if (!std::isfinite(gap) || !std::isfinite(foot) || gap > tol)
        return 0;
    if (gap >= -tol) {
        t[0] = foot;
        return 1;
    }
    const double half = std::sqrt((1.0 - h) * (1.0 + h)) / speed;
    t[0] = foot - half;
    t[1] = foot + half;
    return 2;
}

int circleCirclePoints(const Conic& k1, const Conic& k2, double tol, Vector2 out[2])
{
    const double r1 = k1.a;
    const double r2 = k2.a;
    Vector2 axis = k2.center - k1.center;
    const double d = axis.normalize();
    // Concentric circles are either apart or the same curve: no single points.
    if (!(d > tol) || !std::isfinite(d))
        return 0;
    const double outer = d - (r1 + r2);
    const double inner = std::fabs(r1 - r2) - d;
    if (outer > tol || inner > tol)
        return 0;
    if (outer >= -tol) {
        out[0] = k1.center + axis * r1;
        return 1;
    }
    if (inner >= -tol) {
        out[0] = r1 >= r2 ? k1.center + axis * r1 : k1.center - axis * r1;
        return 1;
    }
    // Foot of the common chord on the centre line, and the half chord.
    const double along = (d * d + (r1 - r2) * (r1 + r2)) / (2.0 * d);
    const double half = std::sqrt(std::max(0.0, (r1 - along) * (r1 + along)));
    const Vector2 foot = k1.center + axis * along;
    const Vector2 left(-axis.y(), axis.x());
    out[0] = foot + left * half;
    out[1] = foot - left * half;
    return 2;
}

namespace {

// The implicit form of a conic: f(p) = X^2 + Y^2 - 1 in its scaled frame.
struct Implicit {
    const Conic& k;

    void frame(const Vector2& p, double& x, double& y) const
    {
        const Vector2 q = p - k.center;
        x = q.dot(k.u) / (k.a * k.a);
        y = q.dot(k.v) / (k.b * k.b);
    }

    double value(const Vector2& p) const
    {
        double x, y;
        frame(p, x, y);
        return x * x + y * y - 1.0;
    }

    // First-order distance of p from the curve: |f| / |grad f|.
    double distance(const Vector2& p) const
    {
        double x, y;
        frame(p, x, y);
        const double grad = 2.0 * std::hypot(x / k.a, y / k.b);
        const double f = std::fabs(x * x + y * y - 1.0);
        if (grad > 0.0)
            return f / grad;
        return f > 0.0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
};

double flatness(const Conic& k) { return std::max(k.a, k.b) / std::min(k.a, k.b); }

} // namespace

int conicConicPoints(const Conic& first, const Conic& second, double tol, Vector2 out[4])
{
    // The flatter conic is followed along its parameter and put into the
    // implicit equation of the rounder one, which keeps that equation well
    // scaled.
    const bool swap = flatness(second) > flatness(first);
    const Conic& path = swap ? second : first;
    const Implicit other{swap ? first : second};

    // f(t) = other(path(t)) is a trigonometric polynomial of degree two. The
    // half-angle substitution turns it into a quartic whose leading
    // coefficient is f at the substitution's pole; placing the pole where |f|
    // is largest keeps that coefficient away from zero and the roots bounded.
    constexpr int kSamples = 16;
    double largest = -1.0;
    double pole = 0.0;
    bool allOn = true;
    for (int i = 0; i < kSamples; ++i) {
        const double t = kTwoPi * i / kSamples;
        const Vector2 p = path.pointAt(t);
        allOn = allOn && other.distance(p) <= tol;
        const double f = std::fabs(other.value(p));
        if (f > largest) {
            largest = f;
            pole = t;
        }
    }
    // The same curve twice has no isolated points.
    if (allOn || !(largest > 0.0) || !std::isfinite(largest))
        return 0;

    // path(s + shift) = centre + u' cos s + v' sin s, the pole at s = pi.
    const double shift = pole - kTwoPi / 2.0;
    const double cs = std::cos(shift);
    const double sn = std::sin(shift);
    const Conic shifted{path.center, path.u * cs + path.v * sn, path.v * cs - path.u * sn,
                        path.a, path.b};

    double x0, y0;
    other.frame(shifted.center, x0, y0);
    const Conic& o = other.k;
    const double xc = shifted.u.dot(o.u) / (o.a * o.a);
    const double yc = shifted.u.dot(o.v) / (o.b * o.b);
    const double xs = shifted.v.dot(o.u) / (o.a * o.a);
    const double ys = shifted.v.dot(o.v) / (o.b * o.b);
    // f(s) = k0 + k1 cos s + k2 sin s + k3 cos 2s + k4 sin 2s
    const double k0 = x0 * x0 + y0 * y0 + 0.5 * (xc * xc + xs * xs + yc * yc + ys * ys) - 1.0;
    const double k1 = 2.0 * (x0 * xc + y0 * yc);
    const double k2 = 2.0 * (x0 * xs + y0 * ys);
    const double k3 = 0.5 * (xc * xc - xs * xs + yc * yc - ys * ys);
    const double k4 = xc * xs + yc * ys;
    // (1 + w^2)^2 f with w = tan(s / 2), ascending powers of w.
    const double quartic[5] = {k0 + k1 + k3, 2.0 * k2 + 4.0 * k4, 2.0 * k0 - 6.0 * k3,
                               2.0 * k2 - 4.0 * k4, k0 - k1 + k3};
    if (!(std::fabs(quartic[4]) > 0.0))
        return 0;

    auto angleOf = [](double w) { return 2.0 * std::atan(w); };
    auto touches = [&](double w) { return other.distance(shifted.pointAt(angleOf(w))) <= tol; };
    const double bound = rootBound(quartic, 4);
    double roots[4];
    const int rootCount = polynomialRoots(quartic, 4, -bound, bound, touches, roots);

    // Newton steps on f itself, evaluated from the geometry rather than from
    // the expanded coefficients, give the roots their last digits.
    auto f = [&](double s) { return other.value(shifted.pointAt(s)); };
    auto df = [&](double s) {
        const double c = std::cos(s), n = std::sin(s);
        const double x = x0 + xc * c + xs * n;
        const double y = y0 + yc * c + ys * n;
        return 2.0 * (x * (xs * c - xc * n) + y * (ys * c - yc * n));
    };

    double params[4];
    int count = 0;
    for (int i = 0; i < rootCount; ++i) {
        double s = angleOf(roots[i]);
        // Only steps that lower |f| are taken, so a touch cannot wander off.
        for (int step = 0; step < 4; ++step) {
            const double slope = df(s);
            if (!(slope != 0.0))
                break;
            const double next = s - f(s) / slope;
            if (!(std::fabs(f(next)) < std::fabs(f(s))))
                break;
            s = next;
        }
        // Rounding far off the expected size means a root that is not one.
        if (other.distance(shifted.pointAt(s)) <= 1e3 * tol)
            params[count++] = s;
    }

    // Neighbouring roots between which the curves never part by more than
    // the tolerance are one contact (a touch of higher order).
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        if (kept > 0) {
            const double mid = 0.5 * (params[i] + params[kept - 1]);
            if (other.distance(shifted.pointAt(mid)) <= tol)
                continue;
        }
        params[kept++] = params[i];
    }
    for (int i = 0; i < kept; ++i)
        out[i] = shifted.pointAt(params[i]);
    return kept;
}

} // namespace xjge::detail

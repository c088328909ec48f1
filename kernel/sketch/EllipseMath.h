// The geometry that ellipses and elliptical arcs share. Their angles are
// polar angles, measured counter-clockwise from the major axis to the
// direction of the point; the ellipse's own parameter (the eccentric angle)
// is derived from them.
#pragma once

#include <xjge/BoundingBox2.h>
#include <xjge/Vector2.h>

#include <cmath>

#include "SketchMath.h"

namespace xj3d::detail {

class EllipseFrame {
public:
    EllipseFrame(const xjge::Vector2& center, const xjge::Vector2& majorAxis, double ratio)
        : _center(center),
          _a(majorAxis.length()),
          _b(majorAxis.length() * ratio),
          _theta(std::atan2(majorAxis.y(), majorAxis.x())),
          _u(std::cos(_theta), std::sin(_theta)),
          _v(-std::sin(_theta), std::cos(_theta))
    {
    }

    double a() const { return _a; }
    double b() const { return _b; }
    double theta() const { return _theta; }

    // The eccentric angle of the point in the direction psi, in (-pi, pi].
    double eccentric(double psi) const { return std::atan2(_a * std::sin(psi), _b * std::cos(psi)); }

    // The eccentric angle of psi, continuous in psi: it differs from psi by
    // less than a quarter turn and agrees with it at every multiple of pi/2.
    double eccentricUnwrapped(double psi) const
    {
        double d = std::remainder(eccentric(psi) - psi, kTwoPi);
        return psi + d;
    }

    xjge::Vector2 pointAtEccentric(double phi) const
    {
        return _center + _u * (_a * std::cos(phi)) + _v * (_b * std::sin(phi));
    }

    xjge::Vector2 pointAtPolar(double psi) const { return pointAtEccentric(eccentric(psi)); }

    // Unit tangent at the point in the direction psi; zero where it vanishes.
    xjge::Vector2 directionAtPolar(double psi) const
    {
        const double phi = eccentric(psi);
        const xjge::Vector2 tangent = _u * (-_a * std::sin(phi)) + _v * (_b * std::cos(phi));
        if (tangent.length() <= 1e-10)
            return xjge::Vector2::kZero;
        return tangent.normalized();
    }

    // Ramanujan's second approximation of the perimeter.
    double perimeter() const
    {
        const double q = (_a - _b) / (_a + _b);
        const double h = q * q;
        return kPi * (_a + _b) * (1.0 + 3.0 * h / (10.0 + std::sqrt(4.0 - 3.0 * h)));
    }

    // Length of the part from eccentric angle e0 to e1 by the composite
    // Simpson rule over 500 steps.
    double arcLength(double e0, double e1) const
    {
        constexpr int kSteps = 500;
        const double d = (e1 - e0) / kSteps;
        double sum = 0.0;
        for (int i = 0; i <= kSteps; ++i) {
            const double s = e0 + i * d;
            const double sn = std::sin(s);
            const double cs = std::cos(s);
            const double f = std::sqrt(_a * _a * sn * sn + _b * _b * cs * cs);
            const double w = (i == 0 || i == kSteps) ? 1.0 : (i % 2 == 1 ? 4.0 : 2.0);
            sum += w * f;
        }
        return d / 3.0 * sum;
    }

    // u and v of the point at an eccentric angle.
    double uAt(double phi) const
    {
        return _center.x() + _a * std::cos(phi) * std::cos(_theta) - _b * std::sin(phi) * std::sin(_theta);
    }
    double vAt(double phi) const
    {
        return _center.y() + _a * std::cos(phi) * std::sin(_theta) + _b * std::sin(phi) * std::cos(_theta);
    }

    xjge::BoundingBox2 box() const
    {
        const double c = std::cos(_theta);
        const double s = std::sin(_theta);
        const double hx = std::sqrt(_a * _a * c * c + _b * _b * s * s) + 1e-7;
        const double hy = std::sqrt(_a * _a * s * s + _b * _b * c * c) + 1e-7;
        return xjge::BoundingBox2(_center - xjge::Vector2(hx, hy), _center + xjge::Vector2(hx, hy));
    }

private:
    xjge::Vector2 _center;
    double _a;
    double _b;
    double _theta;
    xjge::Vector2 _u;
    xjge::Vector2 _v;
};

// The ratio limits: 1e-5 up to 1, or up to 1e5 where the caller allows the
// major axis to be the shorter one.
inline bool isRatioInRange(double ratio, bool allowAboveOne)
{
    return ratio >= 1e-5 && ratio <= (allowAboveOne ? 1e5 : 1.0);
}

}  // namespace xj3d::detail

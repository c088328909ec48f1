#pragma once

#include <xjge/Export.h>

#include <cmath>
#include <limits>

namespace xjge {

// A point or direction of the plane. Everything here is inline: the database
// files these values without linking the geometry library.
class XJGE_API Vector2 {
public:
    static const Vector2 kZero;
    static const Vector2 kXAxis;
    static const Vector2 kYAxis;

    constexpr Vector2() = default;
    constexpr Vector2(double x, double y) : _x(x), _y(y) {}

    constexpr double x() const { return _x; }
    constexpr double y() const { return _y; }
    void setX(double x) { _x = x; }
    void setY(double y) { _y = y; }
    void set(double x, double y) { _x = x; _y = y; }

    // hypot keeps very small and very large vectors from underflowing to zero
    // or overflowing to infinity.
    double length() const { return std::hypot(_x, _y); }
    constexpr double length2() const { return _x * _x + _y * _y; }
    constexpr double dot(const Vector2& other) const { return _x * other._x + _y * other._y; }
    // The z component of the 3-D cross product: positive when other lies
    // counter-clockwise of this vector.
    constexpr double cross(const Vector2& other) const { return _x * other._y - _y * other._x; }
    constexpr bool isZero() const { return _x == 0.0 && _y == 0.0; }

    // Scales to unit length and returns the former length. A vector without a
    // direction (zero, NaN or infinite components) becomes the zero vector, so
    // callers can tell it apart by its length.
    double normalize()
    {
        const double len = length();
        if (len > 0.0 && std::isfinite(len)) {
            _x /= len;
            _y /= len;
        } else {
            _x = 0.0;
            _y = 0.0;
        }
        return len;
    }

    Vector2 normalized() const
    {
        Vector2 v(*this);
        v.normalize();
        return v;
    }

    // Counter-clockwise angle that turns `from` onto `to`, in [0, 2 pi).
    // NaN when either vector is zero or has NaN components: there is no angle.
    static double rotationAngle(const Vector2& from, const Vector2& to)
    {
        if (from.isZero() || to.isZero())
            return std::numeric_limits<double>::quiet_NaN();
        const Vector2 a = from / from.length();
        const Vector2 b = to / to.length();
        double angle = std::atan2(a.cross(b), a.dot(b));
        if (angle < 0.0) {
            angle += kTwoPi;
            // A tiny negative angle rounds up to exactly 2 pi, which is outside the range.
            if (angle >= kTwoPi)
                angle = 0.0;
        }
        return angle;
    }

    // Unsigned angle between the two directions, in [0, pi]; NaN when either is zero.
    static double angle(const Vector2& a, const Vector2& b)
    {
        if (a.isZero() || b.isZero())
            return std::numeric_limits<double>::quiet_NaN();
        const Vector2 ua = a / a.length();
        const Vector2 ub = b / b.length();
        return std::atan2(std::fabs(ua.cross(ub)), ua.dot(ub));
    }

    constexpr Vector2 operator+(const Vector2& o) const { return {_x + o._x, _y + o._y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {_x - o._x, _y - o._y}; }
    constexpr Vector2 operator-() const { return {-_x, -_y}; }
    constexpr Vector2 operator*(double s) const { return {_x * s, _y * s}; }
    constexpr Vector2 operator/(double s) const { return {_x / s, _y / s}; }
    Vector2& operator+=(const Vector2& o) { _x += o._x; _y += o._y; return *this; }
    Vector2& operator-=(const Vector2& o) { _x -= o._x; _y -= o._y; return *this; }
    Vector2& operator*=(double s) { _x *= s; _y *= s; return *this; }
    Vector2& operator/=(double s) { _x /= s; _y /= s; return *this; }

    // Exact comparison: callers test for "unchanged" and for the zero offset.
    constexpr bool operator==(const Vector2& o) const { return _x == o._x && _y == o._y; }
    constexpr bool operator!=(const Vector2& o) const { return !(*this == o); }

private:
    static constexpr double kTwoPi = 6.283185307179586476925286766559;

    double _x = 0.0;
    double _y = 0.0;
};

constexpr Vector2 operator*(double s, const Vector2& v) { return v * s; }

// Constant-initialised, so other libraries may use them in their own static
// initialisers.
inline constexpr Vector2 Vector2::kZero{0.0, 0.0};
inline constexpr Vector2 Vector2::kXAxis{1.0, 0.0};
inline constexpr Vector2 Vector2::kYAxis{0.0, 1.0};

static_assert(sizeof(Vector2) == 2 * sizeof(double), "Vector2 is two doubles");

} // namespace xjge

/*
 * Three doubles with the arithmetic that model space needs: products, length, scaling and exact
 * comparison. Most operations are constexpr and return a new value, while the setters, the
 * compound assignments and normalize change the vector in place. Components are not checked, so
 * NaN or infinity passes through the arithmetic, and normalize is the one place that turns such a
 * vector into zero.
 */
#pragma once

#include <xjge/Export.h>

#include <cmath>

namespace xjge {

// A point or direction of model space. Inline only, like Vector2.
class XJGE_API Vector3 {
public:
    // Only declared here because the class is still incomplete at this point; the constexpr
    // definitions follow the class.
    static const Vector3 kZero;
    static const Vector3 kXAxis;
    static const Vector3 kYAxis;
    static const Vector3 kZAxis;

    constexpr Vector3() = default;
    constexpr Vector3(double x, double y, double z) : _x(x), _y(y), _z(z) {}

    constexpr double x() const { return _x; }
    constexpr double y() const { return _y; }
    constexpr double z() const { return _z; }
    void setX(double x) { _x = x; }
    void setY(double y) { _y = y; }
    void setZ(double z) { _z = z; }
    void set(double x, double y, double z) { _x = x; _y = y; _z = z; }

    // The three-argument hypot avoids the underflow that length2 has: for (1e-200, 0, 0) this
    // gives 1e-200, while length2 gives 0.
    double length() const { return std::hypot(_x, _y, _z); }
    constexpr double length2() const { return _x * _x + _y * _y + _z * _z; }
    constexpr double dot(const Vector3& o) const { return _x * o._x + _y * o._y + _z * o._z; }
    // this x other
    constexpr Vector3 cross(const Vector3& o) const
    {
        // Right-handed: kXAxis.cross(kYAxis) gives (0, 0, 1), and swapping the operands flips the
        // sign. Parallel vectors give zero.
        return {_y * o._z - _z * o._y, _z * o._x - _x * o._z, _x * o._y - _y * o._x};
    }
    constexpr bool isZero() const { return _x == 0.0 && _y == 0.0 && _z == 0.0; }

    // Scales to unit length and returns the former length. A vector without a
    // direction (zero, NaN or infinite components) becomes the zero vector;
    // callers detect it by a length below one half.
    double normalize()
    {
        const double len = length();
        // A NaN length fails the first test and an infinite one the second; dividing by infinity
        // would leave zeros or NaN instead of a unit vector.
        if (len > 0.0 && std::isfinite(len)) {
            _x /= len;
            _y /= len;
            _z /= len;
        } else {
            _x = 0.0;
            _y = 0.0;
            _z = 0.0;
        }
        return len;
    }

    Vector3 normalized() const
    {
        Vector3 v(*this);
        v.normalize();
        return v;
    }

    constexpr Vector3 operator+(const Vector3& o) const { return {_x + o._x, _y + o._y, _z + o._z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {_x - o._x, _y - o._y, _z - o._z}; }
    constexpr Vector3 operator-() const { return {-_x, -_y, -_z}; }
    constexpr Vector3 operator*(double s) const { return {_x * s, _y * s, _z * s}; }
    constexpr Vector3 operator/(double s) const { return {_x / s, _y / s, _z / s}; }
    Vector3& operator+=(const Vector3& o) { _x += o._x; _y += o._y; _z += o._z; return *this; }
    Vector3& operator-=(const Vector3& o) { _x -= o._x; _y -= o._y; _z -= o._z; return *this; }
    Vector3& operator*=(double s) { _x *= s; _y *= s; _z *= s; return *this; }
    Vector3& operator/=(double s) { _x /= s; _y /= s; _z /= s; return *this; }

    // Exact, without a tolerance: a vector with a NaN component differs even from itself, and 0.0
    // equals -0.0.
    constexpr bool operator==(const Vector3& o) const { return _x == o._x && _y == o._y && _z == o._z; }
    constexpr bool operator!=(const Vector3& o) const { return !(*this == o); }

private:
    double _x = 0.0;
    double _y = 0.0;
    double _z = 0.0;
};

constexpr Vector3 operator*(double s, const Vector3& v) { return v * s; }

inline constexpr Vector3 Vector3::kZero{0.0, 0.0, 0.0};
inline constexpr Vector3 Vector3::kXAxis{1.0, 0.0, 0.0};
inline constexpr Vector3 Vector3::kYAxis{0.0, 1.0, 0.0};
inline constexpr Vector3 Vector3::kZAxis{0.0, 0.0, 1.0};

static_assert(sizeof(Vector3) == 3 * sizeof(double), "Vector3 is three doubles");

} // namespace xjge

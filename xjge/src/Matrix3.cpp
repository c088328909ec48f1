/*
 * Implements a 3x3 matrix for plane transforms, stored by rows and applied to column vectors, so
 * the translation sits in the last column. Points are transformed without reading the bottom row,
 * which the factories set to 0, 0, 1.
 */
#include <xjge/Matrix3.h>

#include <cmath>

namespace xjge {

Matrix3::Matrix3()
    : Matrix3(1.0, 0.0, 0.0,
              0.0, 1.0, 0.0,
              0.0, 0.0, 1.0)
{
}

Matrix3::Matrix3(double m00, double m01, double m02,
                 double m10, double m11, double m12,
                 double m20, double m21, double m22)
    : _m{{m00, m01, m02}, {m10, m11, m12}, {m20, m21, m22}}
{
}

Vector2 Matrix3::transformPoint(const Vector2& p) const
{
    return {_m[0][0] * p.x() + _m[0][1] * p.y() + _m[0][2],
            _m[1][0] * p.x() + _m[1][1] * p.y() + _m[1][2]};
}

double Matrix3::determinant() const
{
    return _m[0][0] * (_m[1][1] * _m[2][2] - _m[1][2] * _m[2][1])
         - _m[0][1] * (_m[1][0] * _m[2][2] - _m[1][2] * _m[2][0])
         + _m[0][2] * (_m[1][0] * _m[2][1] - _m[1][1] * _m[2][0]);
}

// Mirrors across the line through p and q; coinciding points give the identity. For p = (0, 1) and
// q = (1, 1), xx is 1, yy is -1 and the y translation is 2, so (0, 0) maps to (0, 2).
Matrix3 Matrix3::createReflection2D(const Vector2& p, const Vector2& q)
{
    const Vector2 d = (q - p).normalized();
    if (d.isZero() || !std::isfinite(p.x()) || !std::isfinite(p.y()))
        return Matrix3();
    // The linear part mirrors directions in d; the translation keeps p fixed.
    const double xx = 2.0 * d.x() * d.x() - 1.0;
    const double xy = 2.0 * d.x() * d.y();
    const double yy = 2.0 * d.y() * d.y() - 1.0;
    return Matrix3(xx, xy, p.x() - (xx * p.x() + xy * p.y()),
                   xy, yy, p.y() - (xy * p.x() + yy * p.y()),
                   0.0, 0.0, 1.0);
}

Matrix3 Matrix3::createScale(const Vector2& s)
{
    return Matrix3(s.x(), 0.0, 0.0,
                   0.0, s.y(), 0.0,
                   0.0, 0.0, 1.0);
}

} // namespace xjge

#pragma once

#include <xjge/Export.h>
#include <xjge/Vector2.h>

namespace xjge {

// A transform of the plane as a 3 x 3 matrix acting on (x, y, 1) columns: the
// upper-left 2 x 2 block is the linear part, the third column the translation.
class XJGE_API Matrix3 {
public:
    // The identity.
    Matrix3();
    // Row by row.
    Matrix3(double m00, double m01, double m02,
            double m10, double m11, double m12,
            double m20, double m21, double m22);

    double operator()(int row, int col) const { return _m[row][col]; }
    double& operator()(int row, int col) { return _m[row][col]; }

    // Linear part and translation; the bottom row is taken as (0, 0, 1).
    Vector2 transformPoint(const Vector2& p) const;
    // Negative when the transform reverses orientation (a reflection).
    double determinant() const;

    // Reflection in the line through p and q. Two equal points (or NaN
    // coordinates) define no line: the identity is returned, whose positive
    // determinant tells callers that nothing was mirrored.
    static Matrix3 createReflection2D(const Vector2& p, const Vector2& q);
    // Scales x by s.x() and y by s.y() about the origin.
    static Matrix3 createScale(const Vector2& s);

private:
    double _m[3][3];
};

} // namespace xjge

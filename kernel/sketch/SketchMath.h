// Numeric helpers shared by the sketch entities.
#pragma once

#include <xj3d/Limits.h>
#include <xjdb/StoredReal.h>
#include <xjge/Matrix3.h>
#include <xjge/Vector2.h>
#include <xjge/Vector3.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace xj3d::detail {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2.0 * kPi;

// Every check is written so that NaN fails it. A number the setters accept
// must be one a document can hold, or a saved model could not be opened again:
// NaN, infinity and magnitudes beyond the stored limit are refused. The same
// holds for every number of a vector and of a list.
inline bool isStorable(double v)
{
    return xjdb::isStorableReal(v);
}

inline bool isStorable(const xjge::Vector2& v)
{
    return isStorable(v.x()) && isStorable(v.y());
}

inline bool isStorable(const xjge::Vector3& v)
{
    return isStorable(v.x()) && isStorable(v.y()) && isStorable(v.z());
}

template <class T>
bool isStorable(const std::vector<T>& values)
{
    return std::all_of(values.begin(), values.end(), [](const T& v) { return isStorable(v); });
}

// A length, radius or distance within the kernel's limits.
inline bool isLengthInRange(double v)
{
    return v >= kMinValue && v <= kMaxValue;
}

// Degrees are multiplied first and divided second, so that whole degrees
// round the same way everywhere.
inline double toRadians(double degrees)
{
    return degrees * kPi / 180.0;
}

inline double toDegrees(double radians)
{
    return radians * 180.0 / kPi;
}

// t limited to 0..1; NaN becomes 0, so no curve is ever evaluated there.
inline double clampUnit(double t)
{
    return t >= 0.0 ? (t <= 1.0 ? t : 1.0) : 0.0;
}

inline double limitParameter(double t, bool clamp)
{
    return clamp ? clampUnit(t) : t;
}

// (end - start) reduced into [0, 2 pi); a whole number of turns sweeps 0.
double sweepAngle(double start, double end);

// An angle reduced into [0, 2 pi).
double normalizeAngle(double angle);

// Counter-clockwise rotation of p about c.
xjge::Vector2 rotatePoint(const xjge::Vector2& p, const xjge::Vector2& c, double angle);

// The counter-clockwise angle from the +u axis to v, in [0, 2 pi); NaN for
// the zero vector.
double directionAngle(const xjge::Vector2& v);

// Whether the matrix can move sketch geometry at all: every entry that
// transformPoint reads is finite and the linear part is not singular (a
// scale factor of 0 would collapse the entity).
bool isUsableTransform(const xjge::Matrix3& m);

// Whether the linear part L of the matrix is a similarity, L^T L = s^2 I
// within a relative 1e-9; `scale` receives s, exactly 1 for rotations and
// reflections so that they never touch a radius.
bool similarityScale(const xjge::Matrix3& m, double& scale);

// Determinant of the linear part: negative when the matrix mirrors.
inline double linearDeterminant(const xjge::Matrix3& m)
{
    return m(0, 0) * m(1, 1) - m(0, 1) * m(1, 0);
}

}  // namespace xj3d::detail

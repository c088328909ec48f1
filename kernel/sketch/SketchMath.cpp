/*
 * Holds the larger numeric helpers of the sketch code: angles reduced to one turn, rotation about
 * a point, and tests on 3x3 matrices. sweepAngle builds on normalizeAngle. similarityScale first
 * asks isUsableTransform, so its column arithmetic starts from finite entries.
 */
#include "SketchMath.h"

namespace xj3d::detail {

double normalizeAngle(double angle)
{
    double r = std::fmod(angle, kTwoPi);
    if (r < 0.0) {
        r += kTwoPi;
        // A tiny negative remainder such as -1e-20 rounds to exactly one full turn when added,
        // which lies outside the half-open range.
        if (r == kTwoPi)
            r = 0.0;
    }
    return r;
}

double sweepAngle(double start, double end)
{
    // From 350 to 10 degrees the difference is -340, which normalizes to a sweep of 20.
    const double difference = end - start;
    if (std::isfinite(difference))
        return normalizeAngle(difference);
    // Angles so large that their difference overflows: reduce each first.
    return normalizeAngle(normalizeAngle(end) - normalizeAngle(start));
}

xjge::Vector2 rotatePoint(const xjge::Vector2& p, const xjge::Vector2& c, double angle)
{
    const double dx = p.x() - c.x();
    const double dy = p.y() - c.y();
    const double cs = std::cos(angle);
    const double sn = std::sin(angle);
    return {c.x() + dx * cs - dy * sn, c.y() + dx * sn + dy * cs};
}

double directionAngle(const xjge::Vector2& v)
{
    return xjge::Vector2::rotationAngle(xjge::Vector2::kXAxis, v);
}

bool isUsableTransform(const xjge::Matrix3& m)
{
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (!std::isfinite(m(row, col)))
                return false;
        }
    }
    const double det = linearDeterminant(m);
    return std::isfinite(det) && det != 0.0;
}

bool similarityScale(const xjge::Matrix3& m, double& scale)
{
    if (!isUsableTransform(m))
        return false;
    // Columns of the linear part: images of the two unit vectors.
    const double c0c0 = m(0, 0) * m(0, 0) + m(1, 0) * m(1, 0);
    const double c1c1 = m(0, 1) * m(0, 1) + m(1, 1) * m(1, 1);
    const double c0c1 = m(0, 0) * m(0, 1) + m(1, 0) * m(1, 1);
    const double s2 = 0.5 * (c0c0 + c1c1);
    if (!(s2 > 0.0) || !std::isfinite(s2))
        return false;
    // The limit grows with s2, so a matrix that enlarges 1000 times is judged by the same relative
    // measure as a rotation.
    const double tolerance = 1e-9 * s2;
    if (!(std::fabs(c0c0 - s2) <= tolerance && std::fabs(c1c1 - s2) <= tolerance && std::fabs(c0c1) <= tolerance))
        return false;
    scale = std::fabs(s2 - 1.0) <= 1e-9 ? 1.0 : std::sqrt(s2);
    return true;
}

}  // namespace xj3d::detail

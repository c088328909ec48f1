#include <xjge/Arc2.h>

#include <cmath>

namespace xjge {

namespace {

constexpr double kTwoPi = 6.283185307179586476925286766559;

} // namespace

double reduceAngle(double a)
{
    a = std::fmod(a, kTwoPi);
    if (a < 0.0)
        a += kTwoPi;
    if (a >= kTwoPi)
        a = 0.0;
    return a;
}

bool isAngleInArc(double angle, double start, double end, double tolerance)
{
    if (!std::isfinite(angle) || !std::isfinite(start) || !std::isfinite(end))
        return false;
    if (!(tolerance > 0.0))
        tolerance = 0.0;
    const double sweep = reduceAngle(end - start);
    const double offset = reduceAngle(angle - start);
    // An offset just below a full turn is a direction just before the start.
    return offset <= sweep + tolerance || offset >= kTwoPi - tolerance;
}

} // namespace xjge

#pragma once

#include <xjge/Export.h>
#include <xjge/Vector2.h>

namespace xjge {

// A circular arc running counter-clockwise from the start angle to the end
// angle (radians from the +x axis). The default arc is the zero arc: centre
// at the origin, radius 0, both angles 0.
class XJGE_API Arc2 {
public:
    Arc2() = default;
    Arc2(const Vector2& center, double radius, double startAngle, double endAngle)
        : _center(center), _radius(radius), _startAngle(startAngle), _endAngle(endAngle)
    {
    }

    const Vector2& center() const { return _center; }
    double radius() const { return _radius; }
    double startAngle() const { return _startAngle; }
    double endAngle() const { return _endAngle; }

private:
    Vector2 _center;
    double _radius = 0.0;
    double _startAngle = 0.0;
    double _endAngle = 0.0;
};

// The angle reduced into [0, 2 pi); a remainder that rounds up to 2 pi reads 0.
XJGE_API double reduceAngle(double angle);

// Whether `angle` lies on the counter-clockwise sweep from `start` to `end`,
// the sweep widened by `tolerance` at both ends. Angles may be any finite
// values; the sweep is (end - start) reduced into [0, 2 pi), so equal angles
// (or angles a whole number of turns apart) sweep nothing and accept only the
// start direction. Non-finite angles are never inside; a negative or NaN
// tolerance counts as 0.
XJGE_API bool isAngleInArc(double angle, double start, double end, double tolerance);

} // namespace xjge

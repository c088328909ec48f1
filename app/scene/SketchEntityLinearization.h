#pragma once

#include <xjge/Vector2.h>

#include <Standard_Handle.hxx>

#include <cstdint>
#include <vector>

class Geom2d_BSplineCurve;

namespace xjdb {
class Element;
}

// The polyline of one 2-D sketch curve in plane coordinates, with fixed
// sample counts per kind of curve so that every view of a curve looks the
// same. Indices are pairs into `points`, one pair per segment, 32 bits wide
// so that long polylines (a B-spline with many knots) never wrap.
class SketchEntityLinearization {
public:
    // Straight segment.
    SketchEntityLinearization(const xjge::Vector2& start, const xjge::Vector2& end);
    // Circle: 100 points, closed.
    SketchEntityLinearization(const xjge::Vector2& center, double radius);
    // Counter-clockwise arc from start to end (radians).
    SketchEntityLinearization(const xjge::Vector2& center, double radius, double startAngle, double endAngle);
    // Ellipse: 200 points, closed; the axis vector's length is the major radius.
    SketchEntityLinearization(const xjge::Vector2& center, const xjge::Vector2& majorAxis, double radiusRatio);
    // Elliptical arc; the angles are directions of the end points seen from the centre.
    SketchEntityLinearization(const xjge::Vector2& center, const xjge::Vector2& majorAxis, double radiusRatio,
                              double startAngle, double endAngle);
    // Part of a B-spline between two fractions of its parameter range: 40
    // points a knot, at most 4,000 however many knots it has; a fraction
    // outside [0, 1] adds a straight extension along the end tangent.
    SketchEntityLinearization(const opencascade::handle<Geom2d_BSplineCurve>& curve, double startFraction,
                              double endFraction);
    // By the entity's class; a point or another entity gives empty lists.
    explicit SketchEntityLinearization(const xjdb::Element* entity);

    std::vector<xjge::Vector2> points;
    std::vector<uint32_t> indices;

private:
    void linearizeSegment(const xjge::Vector2& start, const xjge::Vector2& end);
    void linearizeCircle(const xjge::Vector2& center, double radius);
    void linearizeArc(const xjge::Vector2& center, double radius, double startAngle, double endAngle);
    void linearizeEllipse(const xjge::Vector2& center, const xjge::Vector2& majorAxis, double radiusRatio);
    void linearizeEllipseArc(const xjge::Vector2& center, const xjge::Vector2& majorAxis, double radiusRatio,
                             double startAngle, double endAngle);
    void linearizeSpline(const opencascade::handle<Geom2d_BSplineCurve>& curve, double startFraction,
                         double endFraction);
    void addOpenPairs(uint32_t count);
};

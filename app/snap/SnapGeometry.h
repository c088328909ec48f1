#pragma once

// Plane geometry of the sketch snaps. Each routine answers false, its output
// untouched, when there is no such point.

#include <xjge/Vector2.h>

#include <vector>

// True when t lies strictly between the normalised start and end of a
// counter-clockwise arc.
bool angleStrictlyInsideArc(double t, double startAngle, double endAngle);

// Foot of the perpendicular from p on the segment a-b (ends included); none
// when p lies on the line.
bool perpendicularFootOnSegment(const xjge::Vector2& p, const xjge::Vector2& a, const xjge::Vector2& b,
                                xjge::Vector2& out);
// Projection of p on the segment a-b, the ends excluded.
bool projectOnSegment(const xjge::Vector2& p, const xjge::Vector2& a, const xjge::Vector2& b, xjge::Vector2& out);
// The point of the circle on the ray from the centre through p.
bool pointOnCircleToward(const xjge::Vector2& p, const xjge::Vector2& center, double radius, xjge::Vector2& out);
// The same on a counter-clockwise arc; none when the ray misses the arc.
bool pointOnArcToward(const xjge::Vector2& p, const xjge::Vector2& center, double radius, double startAngle,
                      double endAngle, xjge::Vector2& out);
// Points of the arc touched by the tangents from p (p outside the circle).
bool tangentPointsOnArc(const xjge::Vector2& p, const xjge::Vector2& center, double radius, double startAngle,
                        double endAngle, std::vector<xjge::Vector2>& out);

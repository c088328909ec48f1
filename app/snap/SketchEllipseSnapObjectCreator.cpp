/*
 * Gives an ellipse's centre and the four ends of its axes, computed in the ellipse's own frame and
 * then turned into the sketch plane.
 */
#include "snap/SketchEllipseSnapObjectCreator.h"

#include "snap/EntitySnapPoints.h"

#include <xj3d/SketchEllipse.h>

#include <cmath>

using snapPoints::PlanePoints;

SnapObjectList SketchEllipseSnapObjectCreator::createSnapObjects(const xjdb::Element* element) const
{
    return snapPoints::entitySnapPoints<xj3d::SketchEllipse>(
        element, [](const xj3d::SketchEllipse& ellipse, const xjdb::ElementId& id, PlanePoints& points) {
            const xjge::Vector2 c = ellipse.getCenter();
            const double a = ellipse.getMajorRadius();
            const double b = ellipse.getMinorRadius();
            // atan2 needs only the axis direction, so its length does not matter.
            const double theta = std::atan2(ellipse.getMajorAxis().y(), ellipse.getMajorAxis().x());
            const double cs = std::cos(theta), sn = std::sin(theta);
            // With the major axis along (0, 1) and a = 3, rotated(a, 0) is c + (0, 3).
            auto rotated = [&](double x, double y) { return c + xjge::Vector2(x * cs - y * sn, y * cs + x * sn); };
            points.centre(id, c);
            points.end(id, rotated(a, 0));
            points.end(id, rotated(0, b));
            points.end(id, rotated(-a, 0));
            points.end(id, rotated(0, -b));
        });
}

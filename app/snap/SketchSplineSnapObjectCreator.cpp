/*
 * Gives a sketch spline two end snaps, at its first and last defining points, and leaves out those
 * in between.
 */
#include "snap/SketchSplineSnapObjectCreator.h"

#include "snap/EntitySnapPoints.h"

#include <xj3d/SketchSpline.h>

#include <vector>

using snapPoints::PlanePoints;

SnapObjectList SketchSplineSnapObjectCreator::createSnapObjects(const xjdb::Element* element) const
{
    return snapPoints::entitySnapPoints<xj3d::SketchSpline>(
        element, [](const xj3d::SketchSpline& spline, const xjdb::ElementId& id, PlanePoints& points) {
            const std::vector<xjge::Vector2>& defining = spline.getPoints();
            // front() and back() need a filled list, and a single point would yield the same snap
            // twice.
            if (defining.size() < 2)
                return;
            points.end(id, defining.front());
            points.end(id, defining.back());
        });
}

/*
 * Gives a line's two ends and its middle. The middle is the mean of the ends in plane coordinates:
 * (0, 0) and (4, 2) give (2, 1).
 */
#include "snap/SketchLineSnapObjectCreator.h"

#include "snap/EntitySnapPoints.h"

#include <xj3d/SketchLine.h>

using snapPoints::PlanePoints;

SnapObjectList SketchLineSnapObjectCreator::createSnapObjects(const xjdb::Element* element) const
{
    return snapPoints::entitySnapPoints<xj3d::SketchLine>(
        element, [](const xj3d::SketchLine& line, const xjdb::ElementId& id, PlanePoints& points) {
            const xjge::Vector2 start = line.getStartPoint();
            const xjge::Vector2 end = line.getEndPoint();
            points.end(id, start);
            points.end(id, end);
            points.middle(id, (start + end) * 0.5);
        });
}

/*
 * Gives a sketch point's position as a single end-point snap, so it shares the kind used for curve
 * ends.
 */
#include "snap/SketchPointSnapObjectCreator.h"

#include "snap/EntitySnapPoints.h"

#include <xj3d/SketchPoint.h>

using snapPoints::PlanePoints;

SnapObjectList SketchPointSnapObjectCreator::createSnapObjects(const xjdb::Element* element) const
{
    return snapPoints::entitySnapPoints<xj3d::SketchPoint>(
        element, [](const xj3d::SketchPoint& point, const xjdb::ElementId& id, PlanePoints& points) {
            points.end(id, point.getPosition());
        });
}

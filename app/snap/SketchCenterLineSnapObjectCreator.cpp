/*
 * Gives the two ends of a centre line, lifted through its sketch's plane. Unlike
 * SketchLineSnapObjectCreator, it adds no middle point between them.
 */
#include "snap/SketchCenterLineSnapObjectCreator.h"

#include "snap/EntitySnapPoints.h"

#include <xj3d/SketchCenterLine.h>

using snapPoints::PlanePoints;

SnapObjectList SketchCenterLineSnapObjectCreator::createSnapObjects(const xjdb::Element* element) const
{
    return snapPoints::entitySnapPoints<xj3d::SketchCenterLine>(
        element, [](const xj3d::SketchCenterLine& line, const xjdb::ElementId& id, PlanePoints& points) {
            points.end(id, line.getStartPoint());
            points.end(id, line.getEndPoint());
        });
}

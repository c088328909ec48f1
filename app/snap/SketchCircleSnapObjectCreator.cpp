/*
 * Gives a circle's centre and its four quadrant points. The quadrants lie along the sketch plane's
 * axes and are added as end points.
 */
#include "snap/SketchCircleSnapObjectCreator.h"

#include "snap/EntitySnapPoints.h"

#include <xj3d/SketchCircle.h>

using snapPoints::PlanePoints;

SnapObjectList SketchCircleSnapObjectCreator::createSnapObjects(const xjdb::Element* element) const
{
    return snapPoints::entitySnapPoints<xj3d::SketchCircle>(
        element, [](const xj3d::SketchCircle& circle, const xjdb::ElementId& id, PlanePoints& points) {
            points.centre(id, circle.getCenter());
            points.quadrants(id, circle.getCenter(), circle.getRadius());
        });
}

/*
 * Gives a circular arc's centre, both ends and middle point. entitySnapPoints does the cast and
 * plane lookup first, so the lambda runs only with a valid plane.
 */
#include "snap/SketchArcSnapObjectCreator.h"

#include "snap/EntitySnapPoints.h"

#include <xj3d/SketchArc.h>

using snapPoints::PlanePoints;

SnapObjectList SketchArcSnapObjectCreator::createSnapObjects(const xjdb::Element* element) const
{
    return snapPoints::entitySnapPoints<xj3d::SketchArc>(
        element, [](const xj3d::SketchArc& arc, const xjdb::ElementId& id, PlanePoints& points) {
            points.centre(id, arc.getCenter());
            points.end(id, arc.getStartPoint());
            points.end(id, arc.getEndPoint());
            points.middle(id, arc.getMiddlePoint());
        });
}

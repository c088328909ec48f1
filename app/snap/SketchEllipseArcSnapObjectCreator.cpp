/*
 * Gives an elliptical arc's centre and two ends. No middle point is added, unlike for a circular
 * arc, nor the ends of the ellipse's axes.
 */
#include "snap/SketchEllipseArcSnapObjectCreator.h"

#include "snap/EntitySnapPoints.h"

#include <xj3d/SketchEllipseArc.h>

using snapPoints::PlanePoints;

SnapObjectList SketchEllipseArcSnapObjectCreator::createSnapObjects(const xjdb::Element* element) const
{
    return snapPoints::entitySnapPoints<xj3d::SketchEllipseArc>(
        element, [](const xj3d::SketchEllipseArc& arc, const xjdb::ElementId& id, PlanePoints& points) {
            points.centre(id, arc.getCenter());
            points.end(id, arc.getStartPoint());
            points.end(id, arc.getEndPoint());
        });
}

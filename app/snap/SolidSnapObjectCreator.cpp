/*
 * Casts the element to a solid and collects its shape's points; a failed cast gives an empty list.
 */
#include "snap/SolidSnapObjectCreator.h"

#include "snap/ShapeSnapPoints.h"

#include <xj3d/Solid.h>

SnapObjectList SolidSnapObjectCreator::createSnapObjects(const xjdb::Element* element) const
{
    const xj3d::Solid* solid = xj3d::Solid::cast(element);
    return solid ? shapeSnapPoints(solid->getId(), solid->getShape()) : SnapObjectList{};
}

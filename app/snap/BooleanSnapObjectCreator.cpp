/*
 * Passes a boolean's result shape to shapeSnapPoints under the boolean's own id; any other element
 * gives an empty list.
 */
#include "snap/BooleanSnapObjectCreator.h"

#include "snap/ShapeSnapPoints.h"

#include <xj3d/Boolean.h>

SnapObjectList BooleanSnapObjectCreator::createSnapObjects(const xjdb::Element* element) const
{
    const xj3d::Boolean* boolean = xj3d::Boolean::cast(element);
    return boolean ? shapeSnapPoints(boolean->getId(), boolean->getShape()) : SnapObjectList{};
}

#include "snap/BooleanSnapObjectCreator.h"

#include "snap/ShapeSnapPoints.h"

#include <xj3d/Solid.h>

// A boolean is a solid; its own handle class is not needed to reach the shape.
SnapObjectList BooleanSnapObjectCreator::createSnapObjects(const xjdb::Element* element) const
{
    const xj3d::Solid* solid = xj3d::Solid::cast(element);
    return solid ? shapeSnapPoints(solid->getId(), solid->getShape()) : SnapObjectList{};
}

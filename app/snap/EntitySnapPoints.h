#pragma once

#include "snap/ElemSnapObjectCreator.h"
#include "snap/PlanePoints.h"

#include <xj3d/SketchPlane.h>

namespace snapPoints {

// The plane of the sketch that owns the entity; false when the entity has
// no database, its owner is missing or no sketch, or the plane is invalid.
bool ownerSketchPlane(const xjdb::Element* entity, xj3d::SketchPlane& plane);

// Shared frame of the per-entity creators: cast, owner plane, then the points.
template <class Entity, class Fill>
SnapObjectList entitySnapPoints(const xjdb::Element* element, Fill fill)
{
    SnapObjectList out;
    const Entity* entity = Entity::cast(element);
    xj3d::SketchPlane plane;
    if (!entity || !ownerSketchPlane(entity, plane))
        return out;
    PlanePoints points(plane, out);
    fill(*entity, entity->getId(), points);
    return out;
}

}  // namespace snapPoints

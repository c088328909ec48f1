/*
 * Snaps to the direction at right angles to start-end, remembered by the entity id.
 */
#pragma once

#include "snap/AngleSnapObject.h"

class PerpendicularSnapObject : public AngleSnapObject {
public:
    PerpendicularSnapObject(const xjdb::ElementId& entity, const xjge::Vector2& start, const xjge::Vector2& end);
    int getType() const override { return kPerpendicular; }
};

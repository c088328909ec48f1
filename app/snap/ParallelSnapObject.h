/*
 * Snaps to the direction of an existing segment, remembered by its entity id.
 */
#pragma once

#include "snap/AngleSnapObject.h"

class ParallelSnapObject : public AngleSnapObject {
public:
    ParallelSnapObject(const xjdb::ElementId& entity, const xjge::Vector2& start, const xjge::Vector2& end);
    int getType() const override { return kParallel; }
};

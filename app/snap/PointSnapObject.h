#pragma once

#include "snap/SketchSnapObject.h"

// A point of the plane a cursor position can snap to.
class PointSnapObject : public SketchSnapObject {
public:
    PointSnapObject(const xjdb::ElementId& entity, uint16_t part, const xjge::Vector2& point)
        : SketchSnapObject(entity, part), point(point)
    {
    }
    xjge::Vector2 point;
};

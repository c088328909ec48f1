#pragma once

#include "snap/PointSnapObject.h"

// A quadrant point of an arc being drawn, or its mirrored start point.
class KeyPointSnapObject : public PointSnapObject {
public:
    KeyPointSnapObject(const xjdb::ElementId& entity, uint16_t part, const xjge::Vector2& point,
                       const xjge::Vector2& anchor)
        : PointSnapObject(entity, part, point), anchor(anchor)
    {
    }
    int getType() const override { return kKeyPoint; }
    xjge::Vector2 anchor;
};

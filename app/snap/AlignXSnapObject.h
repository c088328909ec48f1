/*
 * Keeps the reference point of an x alignment; SketchSnapFeedback.cpp draws a dotted guide from it
 * to the snapped point.
 */
#pragma once

#include "snap/SketchSnapObject.h"

#include <memory>

class AlignXSnapObject : public SketchSnapObject {
public:
    AlignXSnapObject(const xjdb::ElementId& entity, uint16_t part, const xjge::Vector2& point)
        : SketchSnapObject(entity, part), point(point)
    {
    }
    int getType() const override { return kAlignX; }
    /* In plane coordinates; it stays fixed while the guide's other end follows the cursor. */
    xjge::Vector2 point;
};

inline std::shared_ptr<AlignXSnapObject> makeAlignXSnapObject(const xjdb::ElementId& entity,
                                                                  const xjge::Vector2& point)
{
    return std::make_shared<AlignXSnapObject>(entity, 0, point);
}

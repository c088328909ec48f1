/*
 * Keeps the reference point of a y alignment, the counterpart of AlignXSnapObject with its own
 * kind and the same dotted-guide feedback.
 */
#pragma once

#include "snap/SketchSnapObject.h"

#include <memory>

class AlignYSnapObject : public SketchSnapObject {
public:
    AlignYSnapObject(const xjdb::ElementId& entity, uint16_t part, const xjge::Vector2& point)
        : SketchSnapObject(entity, part), point(point)
    {
    }
    int getType() const override { return kAlignY; }
    /* In plane coordinates; updateFeedback moves only the other end of the guide. */
    xjge::Vector2 point;
};

inline std::shared_ptr<AlignYSnapObject> makeAlignYSnapObject(const xjdb::ElementId& entity,
                                                                  const xjge::Vector2& point)
{
    return std::make_shared<AlignYSnapObject>(entity, 0, point);
}

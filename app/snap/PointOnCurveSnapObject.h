#pragma once

#include "snap/SketchSnapObject.h"

#include <memory>

// A point on a picked curve; part: 1 line, 2 circle, 4 arc.
class PointOnCurveSnapObject : public SketchSnapObject {
public:
    using SketchSnapObject::SketchSnapObject;
    int getType() const override { return kPointOnCurve; }
};

inline std::shared_ptr<PointOnCurveSnapObject> makePointOnCurveSnapObject(const xjdb::ElementId& entity,
                                                                          uint16_t part)
{
    return std::make_shared<PointOnCurveSnapObject>(entity, part);
}

#pragma once

#include "snap/SketchSnapObject.h"

// A direction a line being drawn can snap to.
class AngleSnapObject : public SketchSnapObject {
public:
    AngleSnapObject(const xjdb::ElementId& entity, uint16_t part, double angle)
        : SketchSnapObject(entity, part), angle(angle)
    {
    }
    double angle;  // radians, [0, pi)
};

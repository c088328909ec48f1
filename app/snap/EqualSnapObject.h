#pragma once

#include "snap/SketchSnapObject.h"

// Same length as a line (part 1) or same radius as a circle or arc (part 2).
class EqualSnapObject : public SketchSnapObject {
public:
    EqualSnapObject(const xjdb::ElementId& entity, uint16_t part, double size, double angle)
        : SketchSnapObject(entity, part), size(size), angle(angle)
    {
    }
    int getType() const override { return kEqual; }
    double size;
    double angle;
};

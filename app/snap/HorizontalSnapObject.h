/*
 * A fixed direction of angle 0 with a null entity id.
 */
#pragma once

#include "snap/AngleSnapObject.h"

class HorizontalSnapObject : public AngleSnapObject {
public:
    HorizontalSnapObject() : AngleSnapObject(xjdb::ElementId(), 0, 0.0) {}
    int getType() const override { return kHorizontal; }
};

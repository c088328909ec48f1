/*
 * Declares an angle snap object that reports kVertical, and a function that makes one.
 */
#pragma once

#include "snap/AngleSnapObject.h"

#include <memory>

class VerticalSnapObject : public AngleSnapObject {
public:
    VerticalSnapObject();
    int getType() const override { return kVertical; }
};

std::shared_ptr<VerticalSnapObject> makeVerticalSnapObject();

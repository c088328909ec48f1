/*
 * Fixes an angle snap object at M_PI / 2, with a default-constructed element id.
 */
#include "snap/VerticalSnapObject.h"

#include <cmath>

VerticalSnapObject::VerticalSnapObject() : AngleSnapObject(xjdb::ElementId(), 0, M_PI / 2.0) {}

std::shared_ptr<VerticalSnapObject> makeVerticalSnapObject() { return std::make_shared<VerticalSnapObject>(); }

#pragma once

#include "snap/ElemSnapObjectCreator.h"

// The points of the sphere's shape and its centre, which no vertex or circle
// of the shape marks.
class SphereSnapObjectCreator : public ElemSnapObjectCreator {
public:
    SnapObjectList createSnapObjects(const xjdb::Element* element) const override;
};

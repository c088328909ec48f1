#pragma once

#include "snap/ElemSnapObjectCreator.h"

// Vertices of the solid's shape, and centres (plus quadrant points for full
// circles) of its circular edges of at least half a turn.
class SolidSnapObjectCreator : public ElemSnapObjectCreator {
public:
    SnapObjectList createSnapObjects(const xjdb::Element* element) const override;
};

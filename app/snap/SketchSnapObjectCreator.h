#pragma once

#include "snap/ElemSnapObjectCreator.h"

// The whole sketch: ends, centres and quadrant points of its curves.
class SketchSnapObjectCreator : public ElemSnapObjectCreator {
public:
    SnapObjectList createSnapObjects(const xjdb::Element* element) const override;
};

/*
 * Snap points of a line: both ends and middle.
 */
#pragma once

#include "snap/ElemSnapObjectCreator.h"

class SketchLineSnapObjectCreator : public ElemSnapObjectCreator {
public:
    SnapObjectList createSnapObjects(const xjdb::Element* element) const override;
};

/*
 * Snap point of a sketch point: its position.
 */
#pragma once

#include "snap/ElemSnapObjectCreator.h"

class SketchPointSnapObjectCreator : public ElemSnapObjectCreator {
public:
    SnapObjectList createSnapObjects(const xjdb::Element* element) const override;
};

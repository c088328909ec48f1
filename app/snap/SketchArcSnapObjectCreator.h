/*
 * Snap points of an arc: centre, ends and middle.
 */
#pragma once

#include "snap/ElemSnapObjectCreator.h"

class SketchArcSnapObjectCreator : public ElemSnapObjectCreator {
public:
    SnapObjectList createSnapObjects(const xjdb::Element* element) const override;
};

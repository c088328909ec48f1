/*
 * Snap points of an ellipse: centre and axis ends.
 */
#pragma once

#include "snap/ElemSnapObjectCreator.h"

class SketchEllipseSnapObjectCreator : public ElemSnapObjectCreator {
public:
    SnapObjectList createSnapObjects(const xjdb::Element* element) const override;
};

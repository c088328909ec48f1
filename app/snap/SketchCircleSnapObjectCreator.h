/*
 * Snap points of a circle: centre and four quadrants.
 */
#pragma once

#include "snap/ElemSnapObjectCreator.h"

class SketchCircleSnapObjectCreator : public ElemSnapObjectCreator {
public:
    SnapObjectList createSnapObjects(const xjdb::Element* element) const override;
};

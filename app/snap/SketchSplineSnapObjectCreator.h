/*
 * Declares the creator of snap objects for one sketch spline.
 */
#pragma once

#include "snap/ElemSnapObjectCreator.h"

class SketchSplineSnapObjectCreator : public ElemSnapObjectCreator {
public:
    SnapObjectList createSnapObjects(const xjdb::Element* element) const override;
};

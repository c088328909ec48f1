/*
 * Snap points of an elliptical arc: centre and ends.
 */
#pragma once

#include "snap/ElemSnapObjectCreator.h"

class SketchEllipseArcSnapObjectCreator : public ElemSnapObjectCreator {
public:
    SnapObjectList createSnapObjects(const xjdb::Element* element) const override;
};

/*
 * Snap points of a centre line: its two ends only.
 */
#pragma once

#include "snap/ElemSnapObjectCreator.h"

class SketchCenterLineSnapObjectCreator : public ElemSnapObjectCreator {
public:
    SnapObjectList createSnapObjects(const xjdb::Element* element) const override;
};

/*
 * Offers the vertices and circle points of a boolean's shape.
 */
#pragma once

#include "snap/ElemSnapObjectCreator.h"

class BooleanSnapObjectCreator : public ElemSnapObjectCreator {
public:
    SnapObjectList createSnapObjects(const xjdb::Element* element) const override;
};

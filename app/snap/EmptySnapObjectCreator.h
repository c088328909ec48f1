#pragma once

#include "snap/ElemSnapObjectCreator.h"

// Datum planes: nothing to snap to.
class EmptySnapObjectCreator : public ElemSnapObjectCreator {
public:
    SnapObjectList createSnapObjects(const xjdb::Element*) const override { return {}; }
};

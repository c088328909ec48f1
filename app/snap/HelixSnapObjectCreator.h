#pragma once

#include "snap/ElemSnapObjectCreator.h"

// The two ends of the helix's current edge; nothing while it has none.
class HelixSnapObjectCreator : public ElemSnapObjectCreator {
public:
    SnapObjectList createSnapObjects(const xjdb::Element* element) const override;
};

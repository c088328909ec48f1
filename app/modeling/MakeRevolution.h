#pragma once

#include "modeling/MakeSolidFeature.h"

namespace xj3d {
class Revolution;
}  // namespace xj3d

// The element maker of the revolution commands: the full turn of a sketch
// about its centre line, made in one leaf of its group.
class MakeRevolution : public MakeSolidFeature {
public:
    MakeRevolution(GuiCommand* command, bool cut);

    // Revolves the sketch from 0 to 2 pi about its first centre line.
    // `errorCode` is 1302 without a centre line, else the rebuild error the
    // leaf recorded for the new element; other refusals leave it 0.
    bool create(const xjdb::ElementId& sketchId, int& errorCode);

    xj3d::Revolution* getElement() const;
};

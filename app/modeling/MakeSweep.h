#pragma once

#include "modeling/MakeSolidFeature.h"

namespace xj3d {
class Sweep;
}  // namespace xj3d

// The element maker of the sweep commands: a profile sketch moved along a
// path sketch or curve, made in one leaf of its group.
class MakeSweep : public MakeSolidFeature {
public:
    MakeSweep(GuiCommand* command, bool cut);

    // The path is a free sketch or curve, the profile a free sketch.
    // `errorCode` is the rebuild error the leaf recorded for the new
    // element; refusals before that leave it 0.
    bool create(const xjdb::ElementId& pathId, const xjdb::ElementId& profileId, int& errorCode);

    xj3d::Sweep* getElement() const;
};

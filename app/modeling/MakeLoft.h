#pragma once

#include "modeling/MakeSolidFeature.h"

#include <vector>

namespace xj3d {
class Loft;
}  // namespace xj3d

// The element maker of the loft commands: a solid through two or more
// section sketches, made in one leaf of its group.
class MakeLoft : public MakeSolidFeature {
public:
    MakeLoft(GuiCommand* command, bool cut);

    // Lofts through the free sketches in the given order. `errorCode` is the
    // rebuild error the leaf recorded for the new element; refusals before
    // that leave it 0.
    bool create(const std::vector<xjdb::ElementId>& sectionIds, int& errorCode);

    xj3d::Loft* getElement() const;
};

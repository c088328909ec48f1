#pragma once

#include "commands/GuiCmdMakeElement.h"

#include <functional>
#include <memory>

namespace xj3d {
class Solid;
}  // namespace xj3d

// What the makers of the sketch-based solids share: the solid is created in
// one leaf of the maker's group (as a cut when the command cuts) and a cut is
// then appended to its target's chain in a leaf of its own.
class MakeSolidFeature : public GuiCmdMakeElement {
public:
    MakeSolidFeature(GuiCommand* command, bool cut);

    void collectElementIds(std::set<xjdb::ElementId>& ids) override;

    // Appends the made cut to the target's chain in a leaf of its own;
    // `errorCode` is the rebuild error recorded for the made element, and
    // stays untouched when the target refuses.
    bool addToTargetSolid(xj3d::Solid* target, int& errorCode);

    xj3d::Solid* getSolid() const { return made; }
    bool isCut() const { return cut; }

protected:
    // The maker is open and has made nothing yet.
    bool canCreate() const;
    // Runs `build` in a new leaf of the group: it opens what it needs in the
    // leaf and creates the solid (null when refused). The solid is then
    // registered and the leaf ended; `errorCode` becomes the rebuild error
    // the leaf recorded for it, and success means none. On a refusal the leaf
    // is rolled back, nothing is kept and `errorCode` stays 0.
    bool createInLeaf(const std::function<xj3d::Solid*(xjdb::Transaction&)>& build, int& errorCode);

    bool cut = false;
    xj3d::Solid* made = nullptr;
};

// Shows a nonzero code, then ends the command.
void endFeatureCommand(GuiCommand& command, int errorCode);

// Ends a feature command with its maker: when `made`, the group is committed
// (one undo step); the maker is dropped either way (an uncommitted group is
// rolled back), a nonzero `errorCode` is shown when nothing was made, and the
// command ends. True when committed.
template <class Maker>
bool endWithMaker(GuiCommand& command, std::shared_ptr<Maker>& maker, bool made, int errorCode)
{
    const bool committed = made && maker && maker->commit();
    maker.reset();
    endFeatureCommand(command, committed ? 0 : errorCode);
    return committed;
}

// Ends a cut command once its target is known: the made cut goes into the
// target's chain and the group is committed, or else a nonzero error code is
// shown; the maker is dropped and the command ends either way.
template <class Maker>
bool endWithCut(GuiCommand& command, std::shared_ptr<Maker>& maker, xj3d::Solid* target)
{
    int errorCode = 0;
    const bool added = maker && maker->addToTargetSolid(target, errorCode);
    return endWithMaker(command, maker, added, errorCode);
}


#pragma once

#include "commands/GuiCmdMakeElement.h"

namespace xj3d {
class Extrusion;
class Solid;
}  // namespace xj3d

// The element maker of the extrusion commands: creates the extrusion from a
// sketch in its group, changes its depth live (each change merged into the
// one step) and, for a cut, adds it to the target solid's chain.
class MakeExtrusion : public GuiCmdMakeElement {
public:
    MakeExtrusion(GuiCommand* command, bool cut);

    void collectElementIds(std::set<xjdb::ElementId>& ids) override;
    xjge::Vector3 getDirection() override { return direction; }

    // Creates the extrusion at the smallest depth. `errorCode` is the rebuild
    // error the leaf recorded for the new element (0 when none); refusals
    // before that leave it 0.
    bool create(const xjdb::ElementId& sketchId, int& errorCode);
    // False for a magnitude outside kMinValue..kMaxValue (NaN too); the
    // extrusion then keeps its depth.
    bool setDepth(double depth);
    // Appends the made cut to the target's chain in a leaf of its own;
    // `errorCode` is the rebuild error recorded for the made element, and
    // stays untouched when the target refuses.
    bool addToTargetSolid(xj3d::Solid* target, int& errorCode);

    xj3d::Extrusion* getElement() const { return element; }
    bool isCut() const { return cut; }

private:
    // The rebuild error of `id` recorded by the group's last ended leaf.
    unsigned int recordedError(const xjdb::ElementId& id) const;

    bool cut = false;
    xj3d::Extrusion* element = nullptr;
    xjge::Vector3 direction{0.0, 0.0, 1.0};
};

#pragma once

#include "modeling/MakeSolidFeature.h"

namespace xj3d {
class Extrusion;
}  // namespace xj3d

// The element maker of the extrusion commands: creates the extrusion from a
// sketch in its group, changes its depth live (each change merged into the
// one step) and, for a cut, adds it to the target solid's chain.
class MakeExtrusion : public MakeSolidFeature {
public:
    MakeExtrusion(GuiCommand* command, bool cut);

    xjge::Vector3 getDirection() override { return direction; }

    // Creates the extrusion at the smallest depth. `errorCode` is the rebuild
    // error the leaf recorded for the new element (0 when none); refusals
    // before that leave it 0.
    bool create(const xjdb::ElementId& sketchId, int& errorCode);
    // False for a magnitude outside kMinValue..kMaxValue (NaN too); the
    // extrusion then keeps its depth.
    bool setDepth(double depth);

    xj3d::Extrusion* getElement() const;

private:
    xjge::Vector3 direction{0.0, 0.0, 1.0};
};

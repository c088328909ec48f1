/*
 * Makes a solid, or a cut, by turning a sketch a full turn about its own centre line. create
 * checks the sketch and finds the axis before any leaf is opened, then leaves the transaction to
 * createInLeaf.
 */
#include "modeling/MakeRevolution.h"

#include "scene/Scene.h"
#include "shell/Application.h"

#include <xj3d/Revolution.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchElementIterator.h>
#include <xjdb/Database.h>
#include <xjdb/Transaction.h>

namespace {

// Two pi, the angle in radians.
constexpr double kFullTurn = 6.283185307179586;
// The sketch has no centre line to turn about.
constexpr unsigned int kErrorNoRevolutionAxis = 1302;

}  // namespace

MakeRevolution::MakeRevolution(GuiCommand* command, bool cut) : MakeSolidFeature(command, cut) {}

xj3d::Revolution* MakeRevolution::getElement() const { return xj3d::Revolution::cast(made); }

bool MakeRevolution::create(const xjdb::ElementId& sketchId, int& errorCode)
{
    // Cleared first, so refusals without a code of their own report 0.
    errorCode = 0;
    if (!canCreate() || sketchId.isNull())
        return false;
    const auto* found = xj3d::Sketch::cast(database->getElement(sketchId));
    // A sketch that already has an owner is refused.
    if (!found || !found->getOwner().isNull())
        return false;
    const xj3d::SketchCenterLine* axis = nullptr;
    // The first centre line found becomes the axis; any further ones are ignored.
    for (auto it = found->newIterator(); !it->done() && !axis; it->next())
        axis = xj3d::SketchCenterLine::cast(database->getElement(it->item()));
    if (!axis) {
        errorCode = static_cast<int>(kErrorNoRevolutionAxis);
        return false;
    }

    const bool created = createInLeaf(
        [&](xjdb::Transaction& leaf) -> xj3d::Solid* {
            // Opened again through the leaf, since the pointer found above is const and the
            // creation takes a sketch it may change.
            auto* sketch = xj3d::Sketch::cast(leaf.openElement(sketchId));
            if (!sketch)
                return nullptr;
            xj3d::Revolution* revolution = nullptr;
            const xj::ErrorStatus status =
                cut ? xj3d::Revolution::createCut(database, sketch, axis, 0.0, kFullTurn, nullptr, revolution)
                    : xj3d::Revolution::create(database, sketch, axis, 0.0, kFullTurn, revolution);
            return status == 0 ? revolution : nullptr;
        },
        errorCode);
    // The datum planes are refitted only when a new solid exists.
    if (created) {
        if (Scene* scene = Application::instance()->getActiveScene())
            scene->refitDatumPlanes(database);
    }
    return created;
}

/*
 * Creates a sweep, or a cut by a sweep, from a path and a profile sketch. The inputs are checked
 * before a transaction is started, so bad ones are refused without a rollback. The element is then
 * built inside the leaf that createInLeaf runs, and the datum planes are refitted on success.
 */
#include "modeling/MakeSweep.h"

#include "scene/Scene.h"
#include "shell/Application.h"

#include <xj3d/Curve.h>
#include <xj3d/Sketch.h>
#include <xj3d/Sweep.h>
#include <xjdb/Database.h>
#include <xjdb/Transaction.h>

namespace {

// False for a null element too, so the checks in create need no null test of their own.
bool isFree(const xjdb::Element* element) { return element && element->getOwner().isNull(); }

}  // namespace

MakeSweep::MakeSweep(GuiCommand* command, bool cut) : MakeSolidFeature(command, cut) {}

xj3d::Sweep* MakeSweep::getElement() const { return xj3d::Sweep::cast(made); }

bool MakeSweep::create(const xjdb::ElementId& pathId, const xjdb::ElementId& profileId, int& errorCode)
{
    errorCode = 0;
    if (!canCreate() || pathId.isNull() || profileId.isNull())
        return false;
    const xjdb::Element* path = database->getElement(pathId);
    // Remembered because the path may be of two kinds, and the builder below has to pick the
    // matching overload.
    const bool pathIsSketch = xj3d::Sketch::cast(path) != nullptr;
    if (!isFree(path) || (!pathIsSketch && !xj3d::Curve::cast(path)))
        return false;
    const auto* profile = xj3d::Sketch::cast(database->getElement(profileId));
    if (!isFree(profile))
        return false;

    const bool created = createInLeaf(
        [&](xjdb::Transaction& leaf) -> xj3d::Solid* {
            xjdb::Element* openedPath = leaf.openElement(pathId);
            auto* openedProfile = xj3d::Sketch::cast(leaf.openElement(profileId));
            if (!openedProfile)
                return nullptr;
            xj3d::Sweep* sweep = nullptr;
            // Starts as a failure: if the opened path fits neither branch, the builder returns
            // null and createInLeaf rolls the leaf back.
            xj::ErrorStatus status = 1;
            if (auto* pathSketch = pathIsSketch ? xj3d::Sketch::cast(openedPath) : nullptr)
                status = cut ? xj3d::Sweep::createCut(database, pathSketch, openedProfile, nullptr, sweep)
                             : xj3d::Sweep::create(database, pathSketch, openedProfile, sweep);
            else if (auto* pathCurve = pathIsSketch ? nullptr : xj3d::Curve::cast(openedPath))
                status = cut ? xj3d::Sweep::createCut(database, pathCurve, openedProfile, nullptr, sweep)
                             : xj3d::Sweep::create(database, pathCurve, openedProfile, sweep);
            return status == 0 ? sweep : nullptr;
        },
        errorCode);
    // Skipped after a rebuild error as well, since createInLeaf then returns false. Without an
    // active scene there is nothing to refit.
    if (created) {
        if (Scene* scene = Application::instance()->getActiveScene())
            scene->refitDatumPlanes(database);
    }
    return created;
}

/*
 * Creates an extrusion from a sketch at the smallest depth and then changes its depth live. create
 * passes a builder function to createInLeaf and keeps the sketch's normal as the direction.
 * setDepth works on the element found through made, so it is refused until there is one.
 */
#include "modeling/MakeExtrusion.h"

#include <xj3d/Extrusion.h>
#include <xj3d/Limits.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchPlane.h>
#include <xjdb/Database.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

#include <cmath>

MakeExtrusion::MakeExtrusion(GuiCommand* command, bool cut) : MakeSolidFeature(command, cut) {}

xj3d::Extrusion* MakeExtrusion::getElement() const { return xj3d::Extrusion::cast(made); }

bool MakeExtrusion::create(const xjdb::ElementId& sketchId, int& errorCode)
{
    errorCode = 0;
    if (!canCreate() || sketchId.isNull())
        return false;
    const auto* found = xj3d::Sketch::cast(database->getElement(sketchId));
    if (!found || !found->getOwner().isNull())
        return false;

    // The builder below captures this by reference and fills it from the sketch it opens, which
    // carries the normal out of the leaf.
    xjge::Vector3 normal(0.0, 0.0, 1.0);
    const bool created = createInLeaf(
        [&](xjdb::Transaction& leaf) -> xj3d::Solid* {
            auto* sketch = xj3d::Sketch::cast(leaf.openElement(sketchId));
            if (!sketch)
                return nullptr;
            normal = sketch->getPlane().getNormal();
            xj3d::Extrusion* extrusion = nullptr;
            const xj::ErrorStatus status =
                cut ? xj3d::Extrusion::createCut(database, sketch, xj3d::kMinValue, nullptr, extrusion)
                    : xj3d::Extrusion::create(database, sketch, xj3d::kMinValue, extrusion);
            return status == 0 ? extrusion : nullptr;
        },
        errorCode);
    // Without a made element the direction goes back to the z axis, even if the builder had
    // already read a normal.
    direction = made ? normal : xjge::Vector3(0.0, 0.0, 1.0);
    return created;
}

bool MakeExtrusion::setDepth(double depth)
{
    xj3d::Extrusion* element = getElement();
    if (!database || !group || !element || committed)
        return false;
    const double magnitude = std::fabs(depth);
    // Written as a negated range test so that NaN, which fails both comparisons, is refused. Only
    // the magnitude is checked; a depth of -5 is tested as 5 but set as -5.
    if (!(magnitude >= xj3d::kMinValue && magnitude <= xj3d::kMaxValue))
        return false;
    xjdb::Transaction* leaf = startTransaction();
    if (!leaf)
        return false;
    xjdb::TransactionManager* manager = database->getTransactionManager();
    if (element->upgradeForWrite() != 0 || element->setDepth(depth) != 0) {
        manager->abortTransaction();
        return false;
    }
    if (manager->endTransaction() == 0)
        merge();
    return true;
}

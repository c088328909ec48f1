/*
 * Creates a loft, or a loft cut, from two or more sketches. create first checks every id without a
 * transaction, then lets createInLeaf run a builder that opens the sketches in the leaf and makes
 * the element.
 */
#include "modeling/MakeLoft.h"

#include <xj3d/Loft.h>
#include <xj3d/Sketch.h>
#include <xjdb/Database.h>
#include <xjdb/Transaction.h>

MakeLoft::MakeLoft(GuiCommand* command, bool cut) : MakeSolidFeature(command, cut) {}

xj3d::Loft* MakeLoft::getElement() const { return xj3d::Loft::cast(made); }

bool MakeLoft::create(const std::vector<xjdb::ElementId>& sectionIds, int& errorCode)
{
    errorCode = 0;
    if (!canCreate() || sectionIds.size() < 2)
        return false;
    for (const xjdb::ElementId& id : sectionIds) {
        const auto* sketch = xj3d::Sketch::cast(database->getElement(id));
        // One missing or owned sketch refuses the whole loft before a leaf is started.
        if (!sketch || !sketch->getOwner().isNull())
            return false;
    }
    return createInLeaf(
        [&](xjdb::Transaction& leaf) -> xj3d::Solid* {
            // Filled in the order of sectionIds, so the caller's order is the order in which the
            // loft receives its sections.
            std::vector<xj3d::Sketch*> sketches;
            for (const xjdb::ElementId& id : sectionIds) {
                auto* sketch = xj3d::Sketch::cast(leaf.openElement(id));
                if (!sketch)
                    return nullptr;
                sketches.push_back(sketch);
            }
            xj3d::Loft* loft = nullptr;
            const xj::ErrorStatus status = cut ? xj3d::Loft::createCut(database, sketches, nullptr, loft)
                                               : xj3d::Loft::create(database, sketches, loft);
            return status == 0 ? loft : nullptr;
        },
        errorCode);
}

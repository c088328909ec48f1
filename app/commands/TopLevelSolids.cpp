/*
 * Picks out the solids that solid commands may work on, by casting database elements to solids and
 * looking at their owner. The two functions that take a selection set read the application's
 * current database, while the others use the database passed in. Without a database they return
 * null, false or an empty set.
 */
#include "commands/TopLevelSolids.h"

#include "shell/Application.h"

#include <xj3d/PatternImpl.h>
#include <xj3d/Solid.h>
#include <xjap/Selection.h>
#include <xjap/SelectionSet.h>
#include <xjdb/Database.h>

namespace {

const xj3d::Solid* topLevelSolid(const xjdb::Database* database, const xjdb::ElementId& id)
{
    const xj3d::Solid* solid = xj3d::Solid::cast(database->getElement(id));
    return solid && solid->getOwner().isNull() ? solid : nullptr;
}

}  // namespace

xj3d::Solid* findSingleTopLevelSolid(xjdb::Database* database)
{
    if (!database)
        return nullptr;
    const xj3d::Solid* found = nullptr;
    for (auto it = database->newIterator(); it && !it->done(); it->next()) {
        const xj3d::Solid* solid = topLevelSolid(database, it->item());
        // Cuts are passed over before the test for a second match, so one plain solid beside
        // several cuts is still found.
        if (!solid || solid->isCut())
            continue;
        // A second match makes the choice ambiguous, so the search stops at once.
        if (found)
            return nullptr;
        found = solid;
    }
    // Callers open it for write through its id; the handle itself is shared.
    return const_cast<xj3d::Solid*>(found);
}

xjdb::ElementId getSelectedSolidForPattern(const xjap::SelectionSet& selections)
{
    const xjdb::Database* database = Application::instance()->getCurrentDatabase();
    if (!database || selections.count() != 1)
        return xjdb::ElementId::kNull;
    // The count was checked above, so the first item exists.
    const xjap::Selection& selection = *selections.items().begin();
    // A selected face or other part of a solid does not stand for the whole solid here.
    if (selection.getType() != xjap::kSelElement)
        return xjdb::ElementId::kNull;
    return canBePatterned(database, selection.getElementId()) ? selection.getElementId() : xjdb::ElementId::kNull;
}

bool canBePatterned(const xjdb::Database* database, const xjdb::ElementId& id)
{
    if (!database)
        return false;
    const xj3d::Solid* solid = xj3d::Solid::cast(database->getElement(id));
    return solid && (solid->getOwner().isNull() || xj3d::PatternImpl::isValidSource(solid));
}

xjap::SelectionSet filterTopLevelSolids(const xjap::SelectionSet& selections)
{
    xjap::SelectionSet result;
    const xjdb::Database* database = Application::instance()->getCurrentDatabase();
    if (!database)
        return result;
    for (const xjap::Selection& selection : selections.items())
        if (selection.getType() == xjap::kSelElement && topLevelSolid(database, selection.getElementId()))
            result.add(selection);
    return result;
}

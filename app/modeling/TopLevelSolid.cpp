/*
 * Walks the database's elements and remembers the first solid that qualifies; a second one ends
 * the walk at once, so null does not tell callers whether there were none or several.
 */
#include "modeling/TopLevelSolid.h"

#include <xj3d/Solid.h>
#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>

xj3d::Solid* findSingleTopLevelSolid(xjdb::Database* database)
{
    if (!database)
        return nullptr;
    const xjdb::DatabaseImpl* impl = xjdb::DatabaseImpl::of(database);
    xj3d::Solid* found = nullptr;
    for (auto it = impl->newIterator(); !it->done(); it->next()) {
        auto* solid = xj3d::Solid::cast(impl->getElement(it->item()));
        if (!solid || solid->isCut() || !solid->getOwner().isNull())
            continue;
        if (found)
            return nullptr;
        found = solid;
    }
    return found;
}

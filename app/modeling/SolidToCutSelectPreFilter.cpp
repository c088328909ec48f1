/*
 * Answers a pick with 0 to take the element or 2 to stop, checking id and database before looking
 * up the solid.
 */
#include "modeling/SolidToCutSelectPreFilter.h"

#include <xj3d/Solid.h>
#include <xjdb/Database.h>

int SolidToCutSelectPreFilter::operator()(xjdb::Database* database, const xjdb::ElementId& id, int)
{
    constexpr int kTake = 0;
    constexpr int kStop = 2;
    if (id.isNull() || !database)
        return kStop;
    const auto* solid = xj3d::Solid::cast(database->getElement(id));
    if (!solid || !solid->getOwner().isNull() || solid->isCut())
        return kStop;
    return kTake;
}

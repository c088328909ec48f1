/*
 * Decides which solids a boolean may take. Both filters rest on one test, that the id names a
 * solid without an owner, and the tools filter turns the target away before applying it.
 */
#include "modeling/BooleanSelFilters.h"

#include <xj3d/Solid.h>
#include <xjap/Selection.h>
#include <xjdb/Database.h>

namespace {

constexpr int kAccept = 0;
constexpr int kReject = 1;

}  // namespace

bool isFreeSolid(const xjdb::Database* database, const xjdb::ElementId& id)
{
    const auto* solid = database && !id.isNull() ? xj3d::Solid::cast(database->getElement(id)) : nullptr;
    return solid && solid->getOwner().isNull();
}

int BooleanTargetSelFilter::operator()(xjdb::Database* database, const xjap::Selection& selection, int)
{
    return isFreeSolid(database, selection.getElementId()) ? kAccept : kReject;
}

int BooleanToolsSelFilter::operator()(xjdb::Database* database, const xjap::Selection& selection, int pickMode)
{
    if (selection.getElementId() == targetId)
        return kReject;
    // The qualified call bypasses virtual dispatch; an unqualified one would re-enter this
    // override without end.
    return BooleanTargetSelFilter::operator()(database, selection, pickMode);
}

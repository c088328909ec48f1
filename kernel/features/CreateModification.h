// The steps every modification's create shares once its arguments have
// passed their checks.
#pragma once

#include <xj3d/Solid.h>

#include <xjdb/DatabaseImpl.h>
#include <xjdb/ErrorCodes.h>
#include <xjge/Vector3.h>
#include <xjrx/Object.h>

#include <cmath>

#include "FeatureValues.h"

namespace xj3d::detail {

// Takes the new `modification` with the status of binding it to the
// database (its initForCreate), sets its fields through `setFields` (a
// status) and appends it to the owner's chain. A failure of any step leaves
// nothing behind: an unbound element is destroyed, a bound one is taken out
// of its table again. `result` receives the element only on success.
template <class T, class SetFields>
xj::ErrorStatus bindModification(xjdb::Database* database, Solid* owner, T* modification, xj::ErrorStatus bound,
                                 SetFields&& setFields, T*& result)
{
    result = nullptr;
    xj::ErrorStatus status = bound;
    if (status != xjdb::kOk) {
        xjrx::deleteObject(modification);
        return status;
    }
    status = setFields(*modification);
    if (status == xjdb::kOk)
        status = owner->addModification(modification);
    if (status != xjdb::kOk) {
        xjdb::DatabaseImpl::of(database)->removeElement(modification);
        return status;
    }
    result = modification;
    return xjdb::kOk;
}

}  // namespace xj3d::detail

namespace xj3d::detail {

// The checks every pattern's create begins with: 20 for a null host or
// source, 30 for a source that is not the host's tool.
inline xj::ErrorStatus checkPatternSource(const Solid* host, const Solid* source)
{
    if (!host || !source)
        return xjdb::kNullElement;
    if (source->getOwner().isNull() || source->getOwner() != host->getId())
        return xjdb::kInvalidArgument;
    return xjdb::kOk;
}

// A pattern direction or axis: storable and longer than 1e-10.
inline bool isPatternDirection(const xjge::Vector3& v)
{
    return isStorable(v) && v.length() > 1e-10;
}

}  // namespace xj3d::detail

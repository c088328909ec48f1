// The steps the creates of the features built from sketches share once their
// arguments have passed their checks: nothing of a failed create stays, and
// no sketch keeps an owner that is gone.
#pragma once

#include <xj3d/Sketch.h>
#include <xj3d/SketchImpl.h>
#include <xj3d/Solid.h>
#include <xj3d/SolidImpl.h>

#include <xjdb/DatabaseImpl.h>
#include <xjdb/ErrorCodes.h>
#include <xjrx/Object.h>

#include <vector>

namespace xj3d::detail {

// Frees the sketches that name `feature` as owner and takes the feature out
// of its table.
inline void withdrawSketchFeature(xjdb::Database* database, xjdb::Element* feature,
                                  const std::vector<Sketch*>& sketches)
{
    for (Sketch* sketch : sketches) {
        if (sketch && sketch->getOwner() == feature->getId())
            static_cast<SketchImpl*>(sketch->getImpl())->setOwnerId(xjdb::ElementId());
    }
    xjdb::DatabaseImpl::of(database)->removeElement(feature);
}

// Takes the new `feature` with the status of binding it to the database (its
// initForCreate) and sets its fields through `setFields` (a status; it
// claims the sketches). When binding failed the object is destroyed; when a
// field fails the feature is withdrawn. `result` receives the feature only
// on success.
template <class T, class SetFields>
xj::ErrorStatus bindSketchFeature(xjdb::Database* database, T* feature, xj::ErrorStatus bound,
                                  const std::vector<Sketch*>& sketches, SetFields&& setFields, T*& result)
{
    result = nullptr;
    xj::ErrorStatus status = bound;
    if (status != xjdb::kOk) {
        xjrx::deleteObject(feature);
        return status;
    }
    status = setFields(*feature);
    if (status != xjdb::kOk) {
        withdrawSketchFeature(database, feature, sketches);
        return status;
    }
    result = feature;
    return xjdb::kOk;
}

// Turns a solid just created into a cut tool and, with a target, appends it
// to the target's chain; on failure it is withdrawn whole and `result` is
// null.
template <class T>
xj::ErrorStatus makeCutTool(xjdb::Database* database, Solid* target, const std::vector<Sketch*>& sketches,
                            T*& result)
{
    xj::ErrorStatus status = static_cast<SolidImpl*>(result->getImpl())->setCut(true);
    if (status == xjdb::kOk && target)
        status = target->addModification(result);
    if (status != xjdb::kOk) {
        withdrawSketchFeature(database, result, sketches);
        result = nullptr;
    }
    return status;
}

}  // namespace xj3d::detail

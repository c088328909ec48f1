/*
 * Lets a feature take up references to other elements: an id that shapes it goes through one
 * setter that records undo and marks the shape dirty, and claiming a sketch runs that setter, then
 * writes the feature's id into the sketch as its owner.
 */
#include <xj3d/Feature.h>
#include <xj3d/FeatureImpl.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchImpl.h>

#include <xjdb/ErrorCodes.h>

namespace xj3d {

XJRX_DEFINE_CLASS(Feature, xjdb::Element, "xj3d::Feature")

Feature::Feature() : xjdb::Element(new FeatureImpl())
{
}

Feature::Feature(xjdb::ElementImpl* impl) : xjdb::Element(impl)
{
}

Feature::~Feature() = default;

FeatureImpl::FeatureImpl() = default;

FeatureImpl::~FeatureImpl() = default;

xj::ErrorStatus FeatureImpl::setShapingId(const char* key, xjdb::ElementId& field, const xjdb::ElementId& id)
{
    if (id == field)
        return xjdb::kOk;
    const xj::ErrorStatus status = recordUndoField(key);
    if (status != xjdb::kOk)
        return status;
    field = id;
    markDataPieceDirty(xjdb::ElemDataPieceType::Shape);
    return xjdb::kOk;
}

xj::ErrorStatus FeatureImpl::claimSketch(const char* key, xjdb::ElementId& field, Sketch* sketch)
{
    if (!sketch)
        return xjdb::kNullElement;
    const xjdb::ElementId owner = sketch->getOwner();
    // A sketch with no owner, or already owned by this feature, passes; another owner refuses it
    // before anything is recorded.
    if (!owner.isNull() && owner != getId())
        return xjdb::kInvalidArgument;
    const xj::ErrorStatus status = setShapingId(key, field, sketch->getId());
    if (status != xjdb::kOk)
        return status;
    return static_cast<SketchImpl*>(sketch->getImpl())->setOwnerId(getId());
}

}  // namespace xj3d

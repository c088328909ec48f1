/*
 * Stores a reference plane with a name as a database element, on top of a plain datum base that
 * adds no fields here. The public class forwards to the implementation, whose setters share one
 * path: refuse or skip, record for undo, store, then mark the affected data piece dirty. A changed
 * plane dirties the shape, and the shape updater checks the plane once more. Filing bypasses the
 * setters and moves the values directly.
 */
#include <xj3d/Datum.h>
#include <xj3d/DatumImpl.h>
#include <xj3d/DatumPlane.h>
#include <xj3d/DatumPlaneImpl.h>

#include <xjdb/DatabaseImpl.h>
#include <xjdb/ErrorCodes.h>
#include <xjdb/InFiler.h>
#include <xjdb/OutFiler.h>

#include <cmath>

#include "FeatureValues.h"
#include "RebuildError.h"
#include "../sketch/FieldTable.h"

namespace xj3d {

using detail::isSamePlane;

// ---- Datum ------------------------------------------------------------------------------

XJRX_DEFINE_CLASS(Datum, Feature, "xj3d::Datum")

Datum::Datum() : Feature(new DatumImpl())
{
}

Datum::Datum(xjdb::ElementImpl* impl) : Feature(impl)
{
}

Datum::~Datum() = default;

DatumImpl::DatumImpl() = default;

DatumImpl::~DatumImpl() = default;

// ---- DatumPlane ---------------------------------------------------------------------------

XJRX_DEFINE_CLASS(DatumPlane, Datum, "xj3d::DatumPlane")

DatumPlane::DatumPlane() : Datum(new DatumPlaneImpl())
{
}

DatumPlane::DatumPlane(xjdb::ElementImpl* impl) : Datum(impl)
{
}

DatumPlane::~DatumPlane() = default;

DatumPlaneImpl* DatumPlane::impl() const
{
    return static_cast<DatumPlaneImpl*>(getImpl());
}

xj::ErrorStatus DatumPlane::create(xjdb::Database* database, const SketchPlane& plane, DatumPlane*& result)
{
    result = nullptr;
    if (!database)
        return xjdb::kNullDatabase;
    auto* datumPlane = new DatumPlane();
    xj::ErrorStatus status = datumPlane->initForCreate(database);
    if (status != xjdb::kOk) {
        // Binding failed, so the element is deleted directly. Once bound, as in the next failure
        // branch, it has to leave the database through removeElement instead.
        delete datumPlane;
        return status;
    }
    // An unusable plane is found only here, after binding, because the check lives in the
    // implementation's setPlane.
    status = datumPlane->setPlane(plane);
    if (status != xjdb::kOk) {
        xjdb::DatabaseImpl::of(database)->removeElement(datumPlane);
        return status;
    }
    result = datumPlane;
    return xjdb::kOk;
}

const SketchPlane& DatumPlane::getPlane() const
{
    return impl()->getPlane();
}

const std::string& DatumPlane::getName() const
{
    return impl()->getName();
}

xj::ErrorStatus DatumPlane::setPlane(const SketchPlane& plane)
{
    return impl()->setPlane(plane);
}

xj::ErrorStatus DatumPlane::setName(const std::string& name)
{
    return impl()->setName(name);
}

// Until setPlane or a read replaces it, the plane lies at the origin with Z as its normal and X as
// its x direction.
DatumPlaneImpl::DatumPlaneImpl() : _plane(xjge::Vector3::kZero, xjge::Vector3::kZAxis, xjge::Vector3::kXAxis)
{
}

DatumPlaneImpl::~DatumPlaneImpl() = default;

struct DatumPlaneImpl::Fields {
    static constexpr auto table = std::make_tuple(
        detail::filed("_plane", &DatumPlaneImpl::_plane),
        detail::filed("_name", &DatumPlaneImpl::_name));
};

void DatumPlaneImpl::getFieldValue(const std::string& key, std::any& value) const
{
    detail::getFieldValue<DatumImpl>(*this, Fields::table, key, value);
}

void DatumPlaneImpl::setFieldValue(const std::string& key, const std::any& value)
{
    detail::setFieldValue<DatumImpl>(*this, Fields::table, key, value);
}

xj::ErrorStatus DatumPlaneImpl::xjOut(xjdb::OutFiler& filer) const
{
    const xj::ErrorStatus status = DatumImpl::xjOut(filer);
    if (status != xjdb::kOk)
        return status;
    // The order is base data, plane, name, and xjIn reads in the same order. A new field has to go
    // into both methods at the same place.
    detail::writePlane(filer, _plane);
    filer << _name;
    return xjdb::kOk;
}

xj::ErrorStatus DatumPlaneImpl::xjIn(xjdb::InFiler& filer)
{
    const xj::ErrorStatus status = DatumImpl::xjIn(filer);
    if (status != xjdb::kOk)
        return status;
    // This assignment skips setPlane, so it makes no check, no undo record and no dirty mark.
    _plane = detail::readPlane(filer);
    filer >> _name;
    return xjdb::kOk;
}

void DatumPlaneImpl::onChainUpdater_Shape(xjdb::ElemDataPieceType, const xjdb::ElemDataPieceXValue&)
{
    // Catches a plane that did not come through setPlane, such as one read from a file. No shape
    // is made; the plane is kept and the error recorded.
    if (!detail::isUsablePlane(_plane))
        recordRebuildError(*this, kErrorInvalidData);
}

xj::ErrorStatus DatumPlaneImpl::setPlane(const SketchPlane& plane)
{
    if (!detail::isUsablePlane(plane))
        return xjdb::kInvalidArgument;
    // An equal plane returns before the undo record, so setting the same value again adds no undo
    // entry and causes no rebuild.
    if (isSamePlane(plane, _plane))
        return xjdb::kOk;
    // The record must come before the assignment, while the field still holds the old value. If it
    // fails, the plane stays as it was.
    const xj::ErrorStatus status = recordUndoField("_plane");
    if (status != xjdb::kOk)
        return status;
    _plane = plane;
    markDataPieceDirty(xjdb::ElemDataPieceType::Shape);
    return xjdb::kOk;
}

xj::ErrorStatus DatumPlaneImpl::setName(const std::string& name)
{
    if (name == _name)
        return xjdb::kOk;
    const xj::ErrorStatus status = recordUndoField("_name");
    if (status != xjdb::kOk)
        return status;
    _name = name;
    // A name does not affect geometry, so the shape is not marked dirty.
    markDataPieceDirty(xjdb::ElemDataPieceType::Apperance);
    return xjdb::kOk;
}

}  // namespace xj3d

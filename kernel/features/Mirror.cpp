/*
 * Reflects a shape across a stored plane, as one modification of a solid. Mirror is a thin handle
 * that forwards to MirrorImpl, which holds the plane. A rebuild enters through modify, which
 * passes the shape and its naming to transformShape along with the reflection derived from the
 * plane; rigidMotion offers that same reflection without a shape. create sends its plane through
 * the same setPlane that later edits use.
 */
#include <xj3d/Mirror.h>
#include <xj3d/MirrorImpl.h>
#include <xj3d/SketchPlaneToAx2.h>
#include <xj3d/Solid.h>

#include <xjdb/ErrorCodes.h>

#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include "CreateModification.h"
#include "FeatureValues.h"
#include "RebuildError.h"
#include "RigidTransform.h"
#include "../sketch/FieldTable.h"

namespace xj3d {

// ---- Mirror -----------------------------------------------------------------------------

XJRX_DEFINE_CLASS(Mirror, SolidModification, "xj3d::Mirror")

Mirror::Mirror() : SolidModification(new MirrorImpl())
{
}

Mirror::Mirror(xjdb::ElementImpl* impl) : SolidModification(impl)
{
}

Mirror::~Mirror() = default;

MirrorImpl* Mirror::impl() const
{
    return static_cast<MirrorImpl*>(getImpl());
}

xj::ErrorStatus Mirror::create(xjdb::Database* database, Solid* owner, const SketchPlane& plane, Mirror*& result)
{
    // Cleared before the checks, so each early return leaves the caller with null and not a stale
    // pointer.
    result = nullptr;
    if (!database)
        return xjdb::kNullDatabase;
    if (!owner)
        return xjdb::kNullElement;
    // Refused here rather than stored: no rebuild could ever use it.
    if (!detail::isUsablePlane(plane))
        return xjdb::kInvalidArgument;
    auto* made = new Mirror();
    // The status is not tested here: bindModification receives it together with the new object.
    const xj::ErrorStatus bound = made->initForCreate(database);
    return detail::bindModification(
        database, owner, made, bound, [&](Mirror& mirror) { return mirror.setPlane(plane); }, result);
}

const SketchPlane& Mirror::getPlane() const
{
    return impl()->getPlane();
}

xj::ErrorStatus Mirror::setPlane(const SketchPlane& plane)
{
    return impl()->setPlane(plane);
}

// ---- MirrorImpl -------------------------------------------------------------------------

MirrorImpl::MirrorImpl() = default;

MirrorImpl::~MirrorImpl() = default;

struct MirrorImpl::Fields {
    // The plane is listed for access by key only; xjOut and xjIn write and read it themselves.
    static constexpr auto table = std::make_tuple(detail::unfiled("_plane", &MirrorImpl::_plane));
};

void MirrorImpl::getFieldValue(const std::string& key, std::any& value) const
{
    detail::getFieldValue<SolidModificationImpl>(*this, Fields::table, key, value);
}

void MirrorImpl::setFieldValue(const std::string& key, const std::any& value)
{
    detail::setFieldValue<SolidModificationImpl>(*this, Fields::table, key, value);
}

xj::ErrorStatus MirrorImpl::xjOut(xjdb::OutFiler& filer) const
{
    const xj::ErrorStatus status = SolidModificationImpl::xjOut(filer);
    if (status != xjdb::kOk)
        return status;
    detail::writePlane(filer, _plane);
    return xjdb::kOk;
}

xj::ErrorStatus MirrorImpl::xjIn(xjdb::InFiler& filer)
{
    const xj::ErrorStatus status = SolidModificationImpl::xjIn(filer);
    if (status != xjdb::kOk)
        return status;
    // Read in the order xjOut writes, base data first. The plane is stored unchecked here, and
    // usable() judges it at rebuild.
    _plane = detail::readPlane(filer);
    return xjdb::kOk;
}

bool MirrorImpl::usable() const
{
    return detail::isUsablePlane(_plane);
}

gp_Trsf MirrorImpl::motion() const
{
    gp_Trsf reflection;
    // With the plane z = 0, for example, the point (1, 2, 3) goes to (1, 2, -3).
    reflection.SetMirror(sketchPlaneToAx2(_plane));
    return reflection;
}

ShapeResult MirrorImpl::modify(const TopoDS_Shape& input, TopoNaming& naming)
{
    return transformShape(*this, input, naming, usable(), [this] { return motion(); });
}

bool MirrorImpl::rigidMotion(gp_Trsf& motion) const
{
    return rigidMotionOf(usable(), [this] { return this->motion(); }, motion);
}

xj::ErrorStatus MirrorImpl::setPlane(const SketchPlane& plane)
{
    if (!detail::isUsablePlane(plane))
        return xjdb::kInvalidArgument;
    // An equal plane ends here, with no undo record and no shape update.
    if (detail::isSamePlane(plane, _plane))
        return xjdb::kOk;
    // Recorded before the assignment, while the field still holds the old plane. If recording
    // fails, the plane stays as it was.
    const xj::ErrorStatus status = recordUndoField("_plane");
    if (status != xjdb::kOk)
        return status;
    _plane = plane;
    // There is no parameter to carry the change.
    markDataPieceDirty(xjdb::ElemDataPieceType::Shape);
    return xjdb::kOk;
}

}  // namespace xj3d

/*
 * Keeps the owner and the edge of a curve feature. The owner id is filed with the element and ties
 * the curve's life to that owner. The edge is derived: the shape updater asks makeEdge for it and
 * stores the answer through setEdge, or stores a null edge and records a rebuild error when that
 * throws.
 */
#include <xj3d/Curve.h>
#include <xj3d/CurveImpl.h>

#include <xjdb/ErrorCodes.h>

#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>

#include <exception>

#include "RebuildError.h"
#include "../sketch/EntityOps.h"
#include "../sketch/FieldTable.h"

namespace xj3d {

using xjdb::ElementId;

// ---- Curve ----------------------------------------------------------------------------

XJRX_DEFINE_CLASS(Curve, Feature, "xj3d::Curve")

Curve::Curve() : Feature(new CurveImpl())
{
}

Curve::Curve(xjdb::ElementImpl* impl) : Feature(impl)
{
}

Curve::~Curve() = default;

// ---- CurveImpl ------------------------------------------------------------------------

CurveImpl::CurveImpl() = default;

CurveImpl::~CurveImpl() = default;

// The edge can be made again at any rebuild, so it is marked unfiled; the owner id cannot be
// derived and is filed.
struct CurveImpl::Fields {
    static constexpr auto table = std::make_tuple(detail::filed("_ownerId", &CurveImpl::_ownerId),
                                                  detail::unfiled("_edge", &CurveImpl::_edge));
};

void CurveImpl::getFieldValue(const std::string& key, std::any& value) const
{
    detail::getFieldValue<FeatureImpl>(*this, Fields::table, key, value);
}

void CurveImpl::setFieldValue(const std::string& key, const std::any& value)
{
    detail::setFieldValue<FeatureImpl>(*this, Fields::table, key, value);
}

xj::ErrorStatus CurveImpl::xjOut(xjdb::OutFiler& filer) const
{
    return detail::writeFields<FeatureImpl>(*this, Fields::table, filer);
}

xj::ErrorStatus CurveImpl::xjIn(xjdb::InFiler& filer)
{
    return detail::readFields<FeatureImpl>(*this, Fields::table, filer);
}

void CurveImpl::reportDependencies(std::set<ElementId>& ids) const
{
    if (!_ownerId.isNull())
        ids.insert(_ownerId);
}

bool CurveImpl::onResponseOfDependencyErased(const std::set<ElementId>& erased)
{
    // The curve goes only when its own owner is among the erased; then the id is cleared too, so
    // it no longer names an erased element.
    if (_ownerId.isNull() || erased.count(_ownerId) == 0)
        return false;
    erase(true);
    setOwnerId(ElementId());
    return true;
}

void CurveImpl::onChainUpdater_Shape(xjdb::ElemDataPieceType, const xjdb::ElemDataPieceXValue&)
{
    TopoDS_Edge edge;
    try {
        OCC_CATCH_SIGNALS
        edge = makeEdge();
    } catch (const Standard_Failure&) {
        // Told, not dropped in silence: the curve would vanish without a word.
        recordRebuildError(*this, kErrorShapeFailed);
        // A null edge replaces the old one, so a failed rebuild does not leave outdated geometry
        // behind.
        edge = TopoDS_Edge();
    } catch (const std::exception&) {
        recordRebuildError(*this, kErrorShapeFailed);
        edge = TopoDS_Edge();
    }
    setEdge(edge);
}

TopoDS_Edge CurveImpl::makeEdge()
{
    return TopoDS_Edge();
}

xj::ErrorStatus CurveImpl::setOwnerId(const ElementId& id)
{
    return detail::setOwnerField(*this, _ownerId, id);
}

xj::ErrorStatus CurveImpl::setEdge(const TopoDS_Edge& edge)
{
    // IsEqual compares the shared TShape, the location and the orientation, not the geometry. A
    // newly made edge of the same form therefore counts as a change and is recorded for undo.
    if (edge.IsEqual(_edge))
        return xjdb::kOk;
    const xj::ErrorStatus status = recordUndoField("_edge");
    if (status != xjdb::kOk)
        return status;
    _edge = edge;
    return xjdb::kOk;
}

}  // namespace xj3d

/*
 * Gives a feature that works on an owner solid its stored state and default behaviour, where
 * modifying hands the shape back as it came. The state is the owner's id, which dependency
 * reports, erasure and chain updates go by, and a list of new face names. The clearing, recording
 * and appending methods all end in setNewFaces, which replaces the whole list. So appendToolFaces
 * has to follow recordNewFaces: in the other order the appended faces would be overwritten.
 */
#include <xj3d/NameList.h>
#include <xj3d/SolidModification.h>
#include <xj3d/SolidModificationImpl.h>
#include <xj3d/TopoNaming.h>
#include <xj3d/TopoShapeComparer.h>

#include <xjdb/ElemChainUpdaterDataPieces.h>
#include <xjdb/ErrorCodes.h>
#include <xjdb/InFiler.h>
#include <xjdb/OutFiler.h>

#include "RebuildError.h"
#include "../sketch/FieldTable.h"

namespace xj3d {

using xjdb::ElemDataPiece;
using xjdb::ElemDataPieceType;
using xjdb::ElementId;

XJRX_DEFINE_CLASS(SolidModification, Feature, "xj3d::SolidModification")

SolidModification::SolidModification() : Feature(new SolidModificationImpl())
{
}

SolidModification::SolidModification(xjdb::ElementImpl* impl) : Feature(impl)
{
}

SolidModification::~SolidModification() = default;

SolidModificationImpl::SolidModificationImpl() = default;

SolidModificationImpl::~SolidModificationImpl() = default;

struct SolidModificationImpl::Fields {
    static constexpr auto table = std::make_tuple(
        detail::filed("_ownerId", &SolidModificationImpl::_ownerId),
        detail::unfiled("_newFaces", &SolidModificationImpl::_newFaces));
};

void SolidModificationImpl::getFieldValue(const std::string& key, std::any& value) const
{
    detail::getFieldValue<FeatureImpl>(*this, Fields::table, key, value);
}

void SolidModificationImpl::setFieldValue(const std::string& key, const std::any& value)
{
    detail::setFieldValue<FeatureImpl>(*this, Fields::table, key, value);
}

xj::ErrorStatus SolidModificationImpl::xjOut(xjdb::OutFiler& filer) const
{
    return detail::writeFields<FeatureImpl>(*this, Fields::table, filer);
}

xj::ErrorStatus SolidModificationImpl::xjIn(xjdb::InFiler& filer)
{
    return detail::readFields<FeatureImpl>(*this, Fields::table, filer);
}

void SolidModificationImpl::reportDependencies(std::set<ElementId>& ids) const
{
    if (!_ownerId.isNull())
        ids.insert(_ownerId);
}

// Returns true only when the erased set holds the owner; a null owner never matches. The id is
// dropped only once its old value is recorded for undo, but the answer stays true if that
// recording fails, since the feature has already been told to erase itself.
bool SolidModificationImpl::onResponseOfDependencyErased(const std::set<ElementId>& erased)
{
    if (_ownerId.isNull() || erased.count(_ownerId) == 0)
        return false;
    erase(true);
    if (recordUndoField("_ownerId") == xjdb::kOk) {
        _ownerId = ElementId();
        markDataPieceDirty(ElemDataPieceType::Shape);
    }
    return true;
}

void SolidModificationImpl::reportChainUpdaterDataPieces(xjdb::ElemChainUpdaterDataPieces& pieces) const
{
    FeatureImpl::reportChainUpdaterDataPieces(pieces);
    if (!_ownerId.isNull())
        pieces.addDataPiece(ElemDataPieceType::Transform, ElemDataPiece(_ownerId, ElemDataPieceType::Transform));
}

ShapeResult SolidModificationImpl::modify(const TopoDS_Shape& input, TopoNaming&)
{
    clearNewFaces();
    return {true, input};
}

bool SolidModificationImpl::rigidMotion(gp_Trsf&) const
{
    return false;
}

std::vector<uint32_t> SolidModificationImpl::getNewFaceIndices() const
{
    return findFaceIndices(getDatabase(), _newFaces, _ownerId);
}

xj::ErrorStatus SolidModificationImpl::setOwnerId(const ElementId& id)
{
    // Setting the same owner again stops here, so it leaves no undo record and no dirty mark.
    if (id == _ownerId)
        return xjdb::kOk;
    const xj::ErrorStatus status = recordUndoField("_ownerId");
    if (status != xjdb::kOk)
        return status;
    _ownerId = id;
    markDataPieceDirty(ElemDataPieceType::Shape);
    return xjdb::kOk;
}

xj::ErrorStatus SolidModificationImpl::setNewFaces(const std::vector<uint32_t>& names)
{
    // Counted before the comparison, so writing an equal list, or one whose undo record fails,
    // still counts.
    ++_newFacesWrites;
    if (names == _newFaces)
        return xjdb::kOk;
    const xj::ErrorStatus status = recordUndoField("_newFaces");
    if (status != xjdb::kOk)
        return status;
    _newFaces = names;
    return xjdb::kOk;
}

xj::ErrorStatus SolidModificationImpl::clearNewFaces()
{
    // Cleared means a list with no elements at all, not one with a leading 0, so readers must
    // check for empty before taking element 0.
    return setNewFaces({});
}

xj::ErrorStatus SolidModificationImpl::recordNewFaces(const TopoShapeComparer& comparer, const TopoNaming& naming)
{
    return setNewFaces(naming.encodeNewFaceNames(comparer.faceMatches()));
}

xj::ErrorStatus SolidModificationImpl::appendToolFaces(const TopoShapeComparer& comparer, const TopoNaming& naming,
                                                       const TopoDS_Shape& toolShape)
{
    const std::vector<uint32_t> added = naming.encodeToolFaceNames(comparer.faceMatches(), toolShape);
    // With nothing to add, the list is left alone and the write counter does not move.
    if (added.empty() || added[0] == 0)
        return xjdb::kOk;
    std::vector<uint32_t> combined;
    combined.reserve(_newFaces.size() + added.size());
    // Element 0 is a total and the rest are names, so the totals are added and the tails joined. A
    // stored list starting with 2 and an added one starting with 1 give a list starting with 3,
    // then the old names, then the new ones.
    combined.push_back((_newFaces.empty() ? 0u : _newFaces[0]) + added[0]);
    if (!_newFaces.empty())
        combined.insert(combined.end(), _newFaces.begin() + 1, _newFaces.end());
    combined.insert(combined.end(), added.begin() + 1, added.end());
    return setNewFaces(combined);
}

void SolidModificationImpl::markShapeDirty()
{
    markDataPieceDirty(ElemDataPieceType::Shape);
}

void SolidModificationImpl::recordRebuildError(unsigned int code) const
{
    xj3d::recordRebuildError(*this, code);
}

}  // namespace xj3d

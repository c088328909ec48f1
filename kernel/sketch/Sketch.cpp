/*
 * Keeps a sketch as a plane, an owner id and an ordered list of entity ids, behind a public object
 * that forwards to the implementation object holding the data. Links to entities are stored as ids
 * on both sides: the entity records the sketch as its owner, and the sketch lists the entity.
 * Changes to the plane or the list record undo state and mark the shape data piece dirty. When
 * dependencies are erased, the sketch drops the lost entity ids, or erases itself if its owner is
 * among them.
 */
#include <xj3d/Sketch.h>
#include <xj3d/SketchElementIterator.h>
#include <xj3d/SketchEntity.h>
#include <xj3d/SketchEntityImpl.h>
#include <xj3d/SketchImpl.h>

#include <xjdb/ElemChainUpdaterDataPieces.h>
#include <xjdb/ErrorCodes.h>
#include <xjdb/InFiler.h>
#include <xjdb/OutFiler.h>

#include "EntityOps.h"
#include "FieldTable.h"

namespace xj3d {

namespace {

using xjdb::ElemDataPiece;
using xjdb::ElemDataPieceType;
using xjdb::ElementId;

// A sketch with more entities than this is not something a document can hold
// sensibly; a count above it only comes from a damaged file.
constexpr uint32_t kMaxFiledEntityCount = 1u << 22;

// The planes a sketch may stand on: valid, with nothing but numbers in them.
bool isUsablePlane(const SketchPlane& plane)
{
    return plane.isValid() && detail::isStorable(plane.getOrigin()) && detail::isStorable(plane.getNormal()) &&
           detail::isStorable(plane.getXDir());
}

// The X direction counts too: the same origin and normal with another X direction is a different
// plane, because the sketch's axes are turned.
bool isSamePlane(const SketchPlane& a, const SketchPlane& b)
{
    return a.getOrigin() == b.getOrigin() && a.getNormal() == b.getNormal() && a.getXDir() == b.getXDir();
}

}  // namespace

// ---- Sketch -------------------------------------------------------------------

XJRX_DEFINE_CLASS(Sketch, Feature, "xj3d::Sketch")

Sketch::Sketch() : Feature(new SketchImpl())
{
}

Sketch::Sketch(xjdb::ElementImpl* impl) : Feature(impl)
{
}

Sketch::~Sketch() = default;

SketchImpl* Sketch::impl() const
{
    // The cast is unchecked, so it relies on the constructors having been given a SketchImpl.
    return static_cast<SketchImpl*>(getImpl());
}

xj::ErrorStatus Sketch::create(xjdb::Database* database, const SketchPlane& plane, Sketch*& result)
{
    if (!database) {
        result = nullptr;
        return xjdb::kNullDatabase;
    }
    // Tested before anything is allocated; a refused plane creates no object and leaves result as
    // it was.
    if (!isUsablePlane(plane))
        return xjdb::kInvalidArgument;
    auto* sketch = new Sketch();
    const xj::ErrorStatus status = sketch->initForCreate(database);
    if (status != xjdb::kOk) {
        // Until result is assigned the object belongs to this function, so a failed initialisation
        // frees it here.
        delete sketch;
        return status;
    }
    sketch->setPlane(plane);
    result = sketch;
    return xjdb::kOk;
}

const SketchPlane& Sketch::getPlane() const
{
    return impl()->getPlane();
}

xj::ErrorStatus Sketch::setPlane(const SketchPlane& plane)
{
    return impl()->setPlane(plane);
}

xj::ErrorStatus Sketch::addEntity(SketchEntity* entity)
{
    return impl()->addEntity(entity);
}

std::shared_ptr<SketchElementIterator> Sketch::newIterator() const
{
    return std::make_shared<SketchElementIterator>(impl());
}

// ---- SketchElementIterator -----------------------------------------------------

SketchElementIterator::SketchElementIterator(const SketchImpl* sketch) : _sketch(sketch)
{
}

bool SketchElementIterator::done() const
{
    // The size is read again on each call, so ids appended during a walk are still reached. A null
    // sketch counts as an empty one.
    return !_sketch || _position >= _sketch->getEntities().size();
}

void SketchElementIterator::next()
{
    if (!done())
        ++_position;
}

ElementId SketchElementIterator::item() const
{
    return done() ? ElementId() : _sketch->getEntities()[_position];
}

// ---- SketchImpl ----------------------------------------------------------------

SketchImpl::SketchImpl()
    : _plane(xjge::Vector3::kZero, xjge::Vector3::kZAxis, xjge::Vector3::kXAxis)
{
    // Only sets capacity aside; the list itself starts empty.
    _entities.reserve(20);
}

SketchImpl::~SketchImpl() = default;

struct SketchImpl::Fields {
    // The undo and write calls further down name fields by these same strings, so a key has to be
    // changed in both places.
    static constexpr auto table = std::make_tuple(
        detail::filed("_ownerId", &SketchImpl::_ownerId),
        detail::filed("_plane", &SketchImpl::_plane),
        detail::filed("_entities", &SketchImpl::_entities));
};

void SketchImpl::getFieldValue(const std::string& key, std::any& value) const
{
    detail::getFieldValue<FeatureImpl>(*this, Fields::table, key, value);
}

void SketchImpl::setFieldValue(const std::string& key, const std::any& value)
{
    detail::setFieldValue<FeatureImpl>(*this, Fields::table, key, value);
}

xj::ErrorStatus SketchImpl::xjOut(xjdb::OutFiler& filer) const
{
    FeatureImpl::xjOut(filer);
    // xjIn reads in exactly this order: owner, origin, normal, X direction, count, ids. The two
    // must be changed together.
    filer << _ownerId;
    filer << _plane.getOrigin() << _plane.getNormal() << _plane.getXDir();
    filer << static_cast<uint32_t>(_entities.size());
    for (const ElementId& id : _entities)
        filer << id;
    return xjdb::kOk;
}

xj::ErrorStatus SketchImpl::xjIn(xjdb::InFiler& filer)
{
    xj::ErrorStatus status = FeatureImpl::xjIn(filer);
    if (status != xjdb::kOk)
        return status;
    filer >> _ownerId;
    xjge::Vector3 origin;
    xjge::Vector3 normal;
    xjge::Vector3 xDir;
    filer >> origin >> normal >> xDir;
    _plane = SketchPlane::fromStoredFrame(origin, normal, xDir);
    uint32_t count = 0;
    filer >> count;
    // The limit itself, 4194304, is still accepted. A larger count is refused before the present
    // list is cleared.
    if (count > kMaxFiledEntityCount)
        return xjdb::kBadDocument;
    // Grown one id at a time: the count of a damaged file must not size anything.
    _entities.clear();
    for (uint32_t i = 0; i < count; ++i) {
        ElementId id;
        filer >> id;
        _entities.push_back(id);
    }
    // Judged only once the ids have been read, so the fields already hold what was read even when
    // kBadDocument is returned.
    if (!isUsablePlane(_plane))
        return xjdb::kBadDocument;
    return xjdb::kOk;
}

void SketchImpl::reportDependencies(std::set<ElementId>& ids) const
{
    if (!_ownerId.isNull())
        ids.insert(_ownerId);
    for (const ElementId& id : _entities)
        ids.insert(id);
}

bool SketchImpl::onResponseOfDependencyErased(const std::set<ElementId>& erased)
{
    // Losing the owner ends the whole sketch, so the entity list is not examined on this path.
    if (!_ownerId.isNull() && erased.count(_ownerId) != 0) {
        erase(true);
        setOwnerId(ElementId());
        return true;
    }
    // Survivors go into a separate list so that the old one is still in place when the undo state
    // is recorded. With ids 1, 2, 3 and 2 erased, kept becomes 1, 3 in the same order; with
    // nothing dropped, neither undo nor the dirty mark is touched.
    std::vector<ElementId> kept;
    kept.reserve(_entities.size());
    for (const ElementId& id : _entities) {
        if (erased.count(id) == 0)
            kept.push_back(id);
    }
    if (kept.size() == _entities.size())
        return false;
    recordUndoField("_entities");
    _entities.swap(kept);
    markDataPieceDirty(ElemDataPieceType::Shape);
    return true;
}

void SketchImpl::reportChainUpdaterDataPieces(xjdb::ElemChainUpdaterDataPieces& pieces) const
{
    FeatureImpl::reportChainUpdaterDataPieces(pieces);
    // The sketch passes its entities' changes on to the features built on it.
    for (const ElementId& id : _entities)
        pieces.addDataPiece(ElemDataPieceType::Shape, ElemDataPiece(id, ElemDataPieceType::Shape));
}

xj::ErrorStatus SketchImpl::setPlane(const SketchPlane& plane)
{
    // An unchanged plane succeeds here without an undo record or a dirty mark.
    if (isSamePlane(plane, _plane))
        return xjdb::kOk;
    if (!isUsablePlane(plane))
        return xjdb::kInvalidArgument;
    return detail::FieldWriter(*this).write("_plane", _plane, plane, ElemDataPieceType::Shape);
}

void SketchImpl::markShapeDirty()
{
    markDataPieceDirty(ElemDataPieceType::Shape);
}

xj::ErrorStatus SketchImpl::setOwnerId(const ElementId& id)
{
    return detail::setOwnerField(*this, _ownerId, id);
}

xj::ErrorStatus SketchImpl::addEntity(SketchEntity* entity)
{
    if (!entity)
        return xjdb::kNullElement;
    auto* entityImpl = static_cast<SketchEntityImpl*>(entity->getImpl());
    const ElementId owner = entityImpl->getOwner();
    // An entity has at most one owner. Adding it again to the same sketch succeeds without a
    // second list entry, while one owned elsewhere is refused.
    if (!owner.isNull())
        return owner == getId() ? xjdb::kOk : xjdb::kInvalidArgument;
    xj::ErrorStatus status = entityImpl->setOwnerId(getId());
    if (status != xjdb::kOk)
        return status;
    // Has to come before push_back, so that the undo state is the list without the new id.
    status = recordUndoField("_entities");
    if (status != xjdb::kOk)
        return status;
    _entities.push_back(entity->getId());
    markDataPieceDirty(ElemDataPieceType::Shape);
    return xjdb::kOk;
}

}  // namespace xj3d

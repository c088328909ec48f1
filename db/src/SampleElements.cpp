// The sample elements Entity, Door, Wall, Extrusion.

#include <xjdb/Door.h>
#include <xjdb/ElemChainUpdaterDataPieces.h>
#include <xjdb/Entity.h>
#include <xjdb/EntityImpl.h>
#include <xjdb/ErrorCodes.h>
#include <xjdb/Extrusion.h>
#include <xjdb/ExtrusionImpl.h>
#include <xjdb/Wall.h>

#include <cmath>
#include <cstring>

namespace xjdb {

namespace {

// Compares exactly, with no tolerance: 0.1 + 0.2 and 0.3 count as different. NaN equals nothing
// here, itself included, so a setter given NaN goes on to record and write even when the field
// already holds NaN.
bool sameDouble(double a, double b) { return !std::isnan(a) && !std::isnan(b) && a == b; }

// setThickness marks a piece with this text, reportChainUpdaterDataPieces declares it as the input
// of the shape, and executeChainUpdater compares against it. The three must share one text, or a
// thickness change would no longer lead to the door's shape piece.
constexpr const char* kThickness = "Thickness";

}  // namespace

XJRX_DEFINE_CLASS(Entity, Element, "xjdb::Entity")
XJRX_DEFINE_CLASS(Door, Entity, "xjdb::Door")
XJRX_DEFINE_CLASS(Wall, Entity, "xjdb::Wall")
XJRX_DEFINE_CLASS(Extrusion, Entity, "xjdb::Extrusion")

Entity::Entity() : Element(new EntityImpl()) {}
// A derived class passes in its own EntityImpl subclass here, as Extrusion does, and may then cast
// getImpl() back to it.
Entity::Entity(EntityImpl* impl) : Element(impl) {}

// Door

xj::ErrorStatus Door::create(Database* database, Door*& out)
{
    // Cleared first, so the early returns leave the caller with null. The pointer is handed out
    // only after initForCreate has succeeded; a door that failed there is deleted here.
    out = nullptr;
    if (!database) return kNullDatabase;
    Door* door = new Door();
    xj::ErrorStatus status = door->initForCreate(database);
    if (status != 0) {
        delete door;
        return status;
    }
    out = door;
    return 0;
}

xj::ErrorStatus Door::setHostId(const ElementId& hostId)
{
    if (hostId == _hostId) return 0;
    // The old value is recorded before the write, under the key that getFieldValue and
    // setFieldValue accept. If recording fails, the field stays as it was and no piece is marked.
    xj::ErrorStatus status = recordUndoField("_hostId", _hostId);
    if (status != 0) return status;
    _hostId = hostId;
    markDataPieceDirty(ElemDataPieceType::Shape);
    return 0;
}

xj::ErrorStatus Door::setThickness(double thickness)
{
    if (sameDouble(thickness, _thickness)) return 0;
    xj::ErrorStatus status = recordUndoField("_thickness", _thickness);
    if (status != 0) return status;
    _thickness = thickness;
    // Marks the thickness parameter, not the shape: the chain update gets from one to the other
    // through the input declared in reportChainUpdaterDataPieces.
    markDataPieceDirty(ElemDataPieceType::ParamChanged, kThickness);
    return 0;
}

void Door::getFieldValue(const std::string& key, std::any& value) const
{
    if (key == "_hostId")
        value = _hostId;
    else if (key == "_thickness")
        value = _thickness;
    else
        Entity::getFieldValue(key, value);
}

// Writes the door's two members directly, without recording or marking anything, unlike the
// setters. The any must hold the exact type: an int given for _thickness makes std::any_cast throw
// std::bad_any_cast.
void Door::setFieldValue(const std::string& key, const std::any& value)
{
    if (key == "_hostId")
        _hostId = std::any_cast<ElementId>(value);
    else if (key == "_thickness")
        _thickness = std::any_cast<double>(value);
    else
        Entity::setFieldValue(key, value);
}

void Door::reportDependencies(std::set<ElementId>& ids) const
{
    if (!_hostId.isNull()) ids.insert(_hostId);
}

bool Door::onResponseOfDependencyErased(const std::set<ElementId>& erased)
{
    // A door goes with its host. TransactionLeaf::propagateErase then finds the door erased and
    // carries on with whatever depends on it.
    if (!_hostId.isNull() && erased.count(_hostId)) {
        erase(true);
        return true;
    }
    return Entity::onResponseOfDependencyErased(erased);
}

void Door::reportChainUpdaterDataPieces(ElemChainUpdaterDataPieces& pieces) const
{
    Entity::reportChainUpdaterDataPieces(pieces);
    pieces.addDataPiece(ElemDataPieceType::ParamChanged, ElemDataPieceXValue(kThickness));
    // The shape is computed from the door's own thickness piece. Together with Wall's report this
    // gives the chain thickness, door shape, wall shape, so setThickness on a hosted door reaches
    // the wall as well.
    pieces.addDataPiece(ElemDataPieceType::Shape,
                        ElemDataPiece(getId(), ElemDataPieceType::ParamChanged, ElemDataPieceXValue(kThickness)));
}

void Door::executeChainUpdater(ElemDataPieceType type, const ElemDataPieceXValue& value,
                               ChainUpdaterCallbacksManager* callbacks)
{
    // The thickness piece is a pure input with nothing to compute, so it stops here. The text is
    // compared, not the pointer, and strcmp needs the null check before it.
    if (type == ElemDataPieceType::ParamChanged && value.isString() && value.getString() &&
        std::strcmp(value.getString(), kThickness) == 0)
        return;
    Entity::executeChainUpdater(type, value, callbacks);
}

// Wall

xj::ErrorStatus Wall::create(Database* database, Wall*& out)
{
    out = nullptr;
    if (!database) return kNullDatabase;
    Wall* wall = new Wall();
    xj::ErrorStatus status = wall->initForCreate(database);
    if (status != 0) {
        delete wall;
        return status;
    }
    out = wall;
    return 0;
}

xj::ErrorStatus Wall::addHostedElement(Door* door)
{
    if (!door) return kNullElement;
    if (_hostedElems.count(door->getId())) return kAlreadyInSet;
    // A door has at most one host, and this method does not take it from another wall: call
    // removeHostedElement on the old one first.
    if (!door->getHostId().isNull()) return kFailed;
    // The whole set is recorded before the insert, so undo puts the earlier set back in one write.
    xj::ErrorStatus status = recordUndoField("_hostedElems", _hostedElems);
    if (status != 0) return status;
    _hostedElems.insert(door->getId());
    door->setHostId(getId());
    return 0;
}

xj::ErrorStatus Wall::removeHostedElement(Door* door)
{
    if (!door) return kNullElement;
    // Both sides of the link must agree, the door's host id and this wall's set; otherwise nothing
    // is changed.
    if (door->getHostId() != getId()) return kFailed;
    if (!_hostedElems.count(door->getId())) return kFailed;
    xj::ErrorStatus status = recordUndoField("_hostedElems", _hostedElems);
    if (status != 0) return status;
    _hostedElems.erase(door->getId());
    door->setHostId(ElementId());
    return 0;
}

// Replaces only the wall's side of the link; the doors' host ids are left alone.
xj::ErrorStatus Wall::setHostedElements(const std::set<ElementId>& ids)
{
    if (ids == _hostedElems) return 0;
    xj::ErrorStatus status = recordUndoField("_hostedElems", _hostedElems);
    if (status != 0) return status;
    _hostedElems = ids;
    return 0;
}

void Wall::getFieldValue(const std::string& key, std::any& value) const
{
    if (key == "_hostedElems")
        value = _hostedElems;
    else
        Entity::getFieldValue(key, value);
}

void Wall::setFieldValue(const std::string& key, const std::any& value)
{
    if (key == "_hostedElems")
        _hostedElems = std::any_cast<std::set<ElementId>>(value);
    else
        Entity::setFieldValue(key, value);
}

void Wall::reportDependencies(std::set<ElementId>& ids) const { ids.insert(_hostedElems.begin(), _hostedElems.end()); }

bool Wall::onResponseOfDependencyErased(const std::set<ElementId>& erased)
{
    // The survivors go into a new set, and _hostedElems stays untouched until setHostedElements,
    // which compares with it and records it as the old value. With doors 1, 2 and 3 hosted and 2
    // erased, kept holds 1 and 3, and the wall itself stays.
    std::set<ElementId> kept;
    bool dropped = false;
    for (const ElementId& id : _hostedElems) {
        if (erased.count(id))
            dropped = true;
        else
            kept.insert(id);
    }
    if (!dropped) return Entity::onResponseOfDependencyErased(erased);
    setHostedElements(kept);
    return true;
}

void Wall::reportChainUpdaterDataPieces(ElemChainUpdaterDataPieces& pieces) const
{
    Entity::reportChainUpdaterDataPieces(pieces);
    if (_hostedElems.empty()) return;
    // The shape pieces of the hosted doors are gathered first and declared as inputs in one call,
    // so the wall is computed after all of its doors.
    std::set<ElemDataPiece> inputs;
    for (const ElementId& id : _hostedElems) inputs.insert(ElemDataPiece(id, ElemDataPieceType::Shape));
    pieces.addDataPiece(ElemDataPieceType::Shape, inputs);
}

// Extrusion

Extrusion::Extrusion() : Entity(new ExtrusionImpl()) {}

// The unchecked cast holds because the constructor hands an ExtrusionImpl to Entity.
ExtrusionImpl* Extrusion::impl() const { return static_cast<ExtrusionImpl*>(getImpl()); }

xj::ErrorStatus Extrusion::create(Database* database, double startOffset, double endOffset, Extrusion*& out)
{
    out = nullptr;
    if (!database) return kNullDatabase;
    Extrusion* extrusion = new Extrusion();
    xj::ErrorStatus status = extrusion->initForCreate(database);
    if (status != 0) {
        delete extrusion;
        return status;
    }
    extrusion->setStartOffset(startOffset);
    extrusion->setEndOffset(endOffset);
    out = extrusion;
    return 0;
}

double Extrusion::getStartOffset() const { return impl()->getStartOffset(); }
double Extrusion::getEndOffset() const { return impl()->getEndOffset(); }
xj::ErrorStatus Extrusion::setStartOffset(double value) { return impl()->setStartOffset(value); }
xj::ErrorStatus Extrusion::setEndOffset(double value) { return impl()->setEndOffset(value); }

xj::ErrorStatus ExtrusionImpl::setStartOffset(double value)
{
    if (sameDouble(value, _startOffset)) return 0;
    // Only the key is passed, not the old value, so this call must come before the assignment,
    // while the field still holds that value.
    xj::ErrorStatus status = recordUndoField("_startOffset");
    if (status != 0) return status;
    _startOffset = value;
    markDataPieceDirty(ElemDataPieceType::Shape);
    return 0;
}

xj::ErrorStatus ExtrusionImpl::setEndOffset(double value)
{
    if (sameDouble(value, _endOffset)) return 0;
    xj::ErrorStatus status = recordUndoField("_endOffset");
    if (status != 0) return status;
    _endOffset = value;
    markDataPieceDirty(ElemDataPieceType::Shape);
    return 0;
}

void ExtrusionImpl::getFieldValue(const std::string& key, std::any& value) const
{
    if (key == "_startOffset")
        value = _startOffset;
    else if (key == "_endOffset")
        value = _endOffset;
    else
        EntityImpl::getFieldValue(key, value);
}

void ExtrusionImpl::setFieldValue(const std::string& key, const std::any& value)
{
    if (key == "_startOffset")
        _startOffset = std::any_cast<double>(value);
    else if (key == "_endOffset")
        _endOffset = std::any_cast<double>(value);
    else
        EntityImpl::setFieldValue(key, value);
}

std::list<std::string> ExtrusionImpl::listParameterNames() const
{
    std::list<std::string> names = EntityImpl::listParameterNames();
    // These names follow the inherited ones and differ from the keys "_startOffset" and
    // "_endOffset" that getFieldValue and setFieldValue take.
    names.push_back("Start Offset");
    names.push_back("End Offset");
    return names;
}

}  // namespace xjdb

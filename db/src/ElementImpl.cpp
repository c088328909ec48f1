/*
 * Holds an element's id, flags, database pointer and undo record, and supplies the default
 * behaviour for fields, filing and chain updates. A change follows a fixed order: record the old
 * value, stop if that fails, change the field, then mark the affected data piece dirty. Old values
 * and dirty marks both go into the undo record, which exists only for part of an element's life.
 * popUndoRedoFields hands that record over to its caller.
 */
#include <xjdb/ElementImpl.h>

#include <xjdb/Database.h>
#include <xjdb/ElemChainUpdaterDataPieces.h>
#include <xjdb/ErrorCodes.h>
#include <xjdb/InFiler.h>
#include <xjdb/ObjectUndoRedoFields.h>
#include <xjdb/OutFiler.h>
#include <xjdb/ParameterValue.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

namespace xjdb {

ElementImpl::ElementImpl() = default;

ElementImpl::~ElementImpl()
{
    // A record still hanging here belongs to a leaf that never collected it
    // (the element left the database while open): nobody else frees it.
    delete _undoRedoFields;
}

std::unique_ptr<ParameterValue> ElementImpl::getParameterValue(const std::string&) const { return nullptr; }

// No parameters exist at this level: reading one gives null and setting one gives an error.
xj::ErrorStatus ElementImpl::setParameterValue(const std::string&, const ParameterValue&) { return kUnknownParameter; }

void ElementImpl::getFieldValue(const std::string& key, std::any& value) const
{
    if (key == "_flags") value = _flags;
}

void ElementImpl::setFieldValue(const std::string& key, const std::any& value)
{
    // The any must hold exactly a uint16_t; an int, even one that fits, makes any_cast throw
    // std::bad_any_cast.
    if (key == "_flags") _flags = std::any_cast<uint16_t>(value);
}

xj::ErrorStatus ElementImpl::xjOut(OutFiler& filer) const
{
    filer << _id << _flags;
    return 0;
}

xj::ErrorStatus ElementImpl::xjIn(InFiler& filer)
{
    // Same order as in xjOut. Fields that fail to parse are not reported here; the document reader
    // finds them through its check for the end mark.
    filer >> _id >> _flags;
    return 0;
}

void ElementImpl::reportChainUpdaterDataPieces(ElemChainUpdaterDataPieces& pieces) const
{
    // Level, ParamChanged and UserDefined are not announced by default, although
    // executeChainUpdater can dispatch them.
    pieces.addDataPiece(ElemDataPieceType::Shape);
    pieces.addDataPiece(ElemDataPieceType::Transform);
    pieces.addDataPiece(ElemDataPieceType::Apperance);
}

void ElementImpl::executeChainUpdater(ElemDataPieceType type, const ElemDataPieceXValue& value,
                                      ChainUpdaterCallbacksManager*)
{
    switch (type) {
    case ElemDataPieceType::Shape: onChainUpdater_Shape(type, value); break;
    case ElemDataPieceType::Transform: onChainUpdater_Transform(type, value); break;
    case ElemDataPieceType::Level: onChainUpdater_Level(type, value); break;
    case ElemDataPieceType::Apperance: onChainUpdater_Apperance(type, value); break;
    case ElemDataPieceType::ParamChanged: onChainUpdater_ParamChanged(type, value); break;
    case ElemDataPieceType::UserDefined: onChainUpdater_UserDefined(type, value); break;
    // Types without a handler are ignored.
    default: break;
    }
}

xj::ErrorStatus ElementImpl::enableFlag(ElementFlag flag, ElemDataPieceType piece)
{
    // A flag that is already set counts as success before any undo check, so nothing is recorded
    // or marked, and the element need not be open for write.
    if (hasFlag(flag)) return 0;
    // Recording comes first: it must catch the old flags, and a refusal has to leave them
    // unchanged.
    xj::ErrorStatus status = recordUndoField("_flags");
    if (status != 0) return status;
    _flags |= static_cast<uint16_t>(flag);
    // UserDefined serves here as "no piece to mark".
    if (piece != ElemDataPieceType::UserDefined) markDataPieceDirty(piece);
    return 0;
}

xj::ErrorStatus ElementImpl::disableFlag(ElementFlag flag, ElemDataPieceType piece)
{
    if (!hasFlag(flag)) return 0;
    xj::ErrorStatus status = recordUndoField("_flags");
    if (status != 0) return status;
    // The complement is computed as int and cut back to 16 bits. With flags 5 and a flag worth 4,
    // the mask is 0xFFFB and the result 1.
    _flags &= static_cast<uint16_t>(~static_cast<uint16_t>(flag));
    if (piece != ElemDataPieceType::UserDefined) markDataPieceDirty(piece);
    return 0;
}

xj::ErrorStatus ElementImpl::erase(bool on)
{
    // The lock blocks both directions: a locked element can be neither erased nor brought back.
    if (hasFlag(ElementImplFlag::EraseLocked)) return kEraseLockedOrGroup;
    // Erasing passes UserDefined and so marks no data piece, unlike hide, which marks Apperance.
    return on ? enableFlag(ElementFlag::Erased, ElemDataPieceType::UserDefined)
              : disableFlag(ElementFlag::Erased, ElemDataPieceType::UserDefined);
}

xj::ErrorStatus ElementImpl::hide(bool on)
{
    return on ? enableFlag(ElementFlag::Hidden, ElemDataPieceType::Apperance)
              : disableFlag(ElementFlag::Hidden, ElemDataPieceType::Apperance);
}

xj::ErrorStatus ElementImpl::upgradeForWrite()
{
    // Repeated calls succeed without needing a transaction. The first one needs a database and a
    // current transaction, which opens the element by its id.
    if (hasFlag(ElementImplFlag::OpenForWrite)) return 0;
    if (!_database) return kNullDatabase;
    Transaction* transaction = _database->getTransactionManager()->getCurrentTransaction();
    if (!transaction) return kNoOpenTransaction;
    Element* element = nullptr;
    return transaction->openElement(_id, element);
}

xj::ErrorStatus ElementImpl::recordUndoField(const std::string& key)
{
    // The empty any is never stored: with no undo record, recordValue returns before it looks at
    // the value.
    if (!_undoRedoFields) return recordValue(key, std::any());
    std::any value;
    getFieldValue(key, value);
    return recordValue(key, value);
}

xj::ErrorStatus ElementImpl::recordUndoField(const std::string& key, const std::any& value)
{
    return recordValue(key, value);
}

xj::ErrorStatus ElementImpl::recordValue(const std::string& key, const std::any& value)
{
    // With no record, a newly created element or one inside undo or redo may change freely, and
    // nothing is kept. In other states the change is refused.
    if (!_undoRedoFields) {
        return hasFlag(ElementImplFlag::NewlyCreated) || hasFlag(ElementImplFlag::InUndoRedo) ? 0
                                                                                               : kNotOpenForWrite;
    }
    // An empty value means getFieldValue did not know the key; storing it would leave undo with
    // nothing to restore.
    if (!value.has_value()) return kFieldNotReadable;
    _undoRedoFields->recordField(key, value);
    return 0;
}

void ElementImpl::markDataPieceDirty(ElemDataPieceType type)
{
    // Without an undo record the mark is dropped, so setting a flag on a newly created element
    // leaves no dirty piece behind.
    if (_undoRedoFields) _undoRedoFields->addDirtyPiece(ElemDataPiece(_id, type));
}

void ElementImpl::markDataPieceDirty(ElemDataPieceType type, int value)
{
    if (_undoRedoFields) _undoRedoFields->addDirtyPiece(ElemDataPiece(_id, type, ElemDataPieceXValue(value)));
}

void ElementImpl::markDataPieceDirty(ElemDataPieceType type, const char* value)
{
    if (_undoRedoFields) _undoRedoFields->addDirtyPiece(ElemDataPiece(_id, type, ElemDataPieceXValue(value)));
}

ObjectUndoRedoFields* ElementImpl::popUndoRedoFields()
{
    // The caller now owns the record and must delete it. Clearing the member keeps the destructor
    // from freeing it again, and later changes take the no-record path in recordValue.
    ObjectUndoRedoFields* fields = _undoRedoFields;
    _undoRedoFields = nullptr;
    return fields;
}

std::set<ElemDataPiece> ElementImpl::getDirtyDataPieces() const
{
    // Returns a copy, so the result stays valid after the record is popped or deleted.
    return _undoRedoFields ? _undoRedoFields->getDirtyPieces() : std::set<ElemDataPiece>();
}

}  // namespace xjdb

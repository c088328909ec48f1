#pragma once

#include <xj/ErrorStatus.h>
#include <xjdb/ElemDataPiece.h>
#include <xjdb/ElementFlags.h>
#include <xjdb/ElementId.h>
#include <xjdb/Export.h>
#include <xjdb/ParameterValue.h>

#include <any>
#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace xjdb {

class Database;
class Element;
class ElemChainUpdaterDataPieces;
class ChainUpdaterCallbacksManager;
class InFiler;
class ObjectUndoRedoFields;
class OutFiler;

// Implementation of an element, owned by its handle xjdb::Element. Holds the
// id, the database, the write record of the open leaf, the persistent
// `_flags` and the transient implementation flags. Every field change goes
// through recordUndoField (before) and markDataPieceDirty (after).
class XJDB_API ElementImpl {
protected:
    ElementImpl();
    virtual ~ElementImpl();

public:
    ElementImpl(const ElementImpl&) = delete;
    ElementImpl& operator=(const ElementImpl&) = delete;

    // Element table of the class, 1..50.
    virtual uint16_t tableIndex() const { return 1; }
    virtual ElementId getOwner() const { return ElementId(); }
    virtual std::vector<ElementId> getChildren() const { return {}; }
    virtual std::list<std::string> listParameterNames() const { return {}; }
    virtual std::unique_ptr<ParameterValue> getParameterValue(const std::string& name) const;
    virtual xj::ErrorStatus setParameterValue(const std::string& name, const ParameterValue& value);
    virtual bool isParameterReadonly(const std::string& name) const { return false; }
    // Stores the field's value (with the field's own type) into `value`;
    // leaves it untouched for a key the class does not know. The base knows
    // "_flags" (uint16_t).
    virtual void getFieldValue(const std::string& key, std::any& value) const;
    // Assigns the value held by `value`; std::bad_any_cast for another type;
    // unknown keys are ignored.
    virtual void setFieldValue(const std::string& key, const std::any& value);
    // Id (filer's ElementId operation), then `_flags` (uint16_t).
    virtual xj::ErrorStatus xjOut(OutFiler& filer) const;
    virtual xj::ErrorStatus xjIn(InFiler& filer);
    virtual void reportDependencies(std::set<ElementId>& ids) const {}
    virtual bool onResponseOfDependencyErased(const std::set<ElementId>& erased) { return false; }
    // Default: Shape, Transform and Apperance, without inputs.
    virtual void reportChainUpdaterDataPieces(ElemChainUpdaterDataPieces& pieces) const;
    // Dispatches on the type to the onChainUpdater_* operations; other types do nothing.
    virtual void executeChainUpdater(ElemDataPieceType type, const ElemDataPieceXValue& value,
                                     ChainUpdaterCallbacksManager* callbacks);
    virtual void onChainUpdater_Shape(ElemDataPieceType type, const ElemDataPieceXValue& value) {}
    virtual void onChainUpdater_Transform(ElemDataPieceType type, const ElemDataPieceXValue& value) {}
    virtual void onChainUpdater_Level(ElemDataPieceType type, const ElemDataPieceXValue& value) {}
    virtual void onChainUpdater_Apperance(ElemDataPieceType type, const ElemDataPieceXValue& value) {}
    virtual void onChainUpdater_ParamChanged(ElemDataPieceType type, const ElemDataPieceXValue& value) {}
    virtual void onChainUpdater_UserDefined(ElemDataPieceType type, const ElemDataPieceXValue& value) {}

    ElementId getId() const { return _id; }
    Database* getDatabase() const { return _database; }

    bool hasFlag(ElementFlag flag) const { return (_flags & static_cast<uint16_t>(flag)) != 0; }
    bool hasFlag(ElementImplFlag flag) const { return (_implFlags & static_cast<uint16_t>(flag)) != 0; }
    // Sets a persistent bit: recorded as "_flags" first, then `piece` marked
    // dirty unless it is UserDefined (0). 0 when the bit is already set.
    xj::ErrorStatus enableFlag(ElementFlag flag, ElemDataPieceType piece);
    xj::ErrorStatus disableFlag(ElementFlag flag, ElemDataPieceType piece);
    // Transient bits: nothing is recorded.
    void enableFlag(ElementImplFlag flag) { _implFlags |= static_cast<uint16_t>(flag); }
    void disableFlag(ElementImplFlag flag) { _implFlags &= static_cast<uint16_t>(~static_cast<uint16_t>(flag)); }

    // 3 when erase-locked; otherwise the erased bit through enableFlag/disableFlag.
    xj::ErrorStatus erase(bool on = true);
    xj::ErrorStatus hide(bool on = true);
    bool isErased() const { return hasFlag(ElementFlag::Erased); }
    bool isHidden() const { return hasFlag(ElementFlag::Hidden); }
    // Opens the element in the innermost open transaction (0 at once when
    // already open; 200 without transaction; the transaction's open status).
    xj::ErrorStatus upgradeForWrite();

    // The dirty pieces of the write record (empty when not open for write).
    std::set<ElemDataPiece> getDirtyDataPieces() const;

protected:
    // Reads the field with this implementation's getFieldValue.
    xj::ErrorStatus recordUndoField(const std::string& key);
    xj::ErrorStatus recordUndoField(const std::string& key, const std::any& value);
    void markDataPieceDirty(ElemDataPieceType type);
    void markDataPieceDirty(ElemDataPieceType type, int value);
    void markDataPieceDirty(ElemDataPieceType type, const char* value);

private:
    friend class Element;
    friend class Component;
    friend class DatabaseImpl;
    friend class NormalElementTable;
    friend class TransactionLeaf;
    friend class TransactionGroup;
    friend class TransactionManagerImpl;
    // The document reader sets id and database of loaded elements.
    friend class DocumentFile;

    void _setId(const ElementId& id) { _id = id; }
    void _setDatabase(Database* database) { _database = database; }
    // Write record of the open leaf (not owned by the element).
    void setUndoRedoFields(ObjectUndoRedoFields* fields) { _undoRedoFields = fields; }
    ObjectUndoRedoFields* popUndoRedoFields();
    bool hasUndoRedoFields() const { return _undoRedoFields != nullptr; }
    ObjectUndoRedoFields* getUndoRedoFields() const { return _undoRedoFields; }
    xj::ErrorStatus recordValue(const std::string& key, const std::any& value);

    ElementId _id;
    Database* _database = nullptr;
    ObjectUndoRedoFields* _undoRedoFields = nullptr;
    uint16_t _flags = 0;
    uint16_t _implFlags = static_cast<uint16_t>(ElementImplFlag::NewlyCreated);
};

}  // namespace xjdb

/*
 * Gives leaves and groups their shared state: the manager, the status, the link to the enclosing
 * group and the element errors. The manager and the group reach the protected setters by
 * friendship, while other callers can only read status and parent. Subclasses must supply undo,
 * redo, change collection and flagging; the start, commit and rollback hooks succeed here without
 * doing anything.
 */
#pragma once

#include <xjdb/DatabaseChangedDetails.h>
#include <xjdb/ElementFlags.h>
#include <xjdb/Transaction.h>

#include <cstdint>
#include <map>
#include <set>

namespace xjdb {

class DatabaseImpl;
class TransactionGroup;
class TransactionManagerImpl;

using ElementErrors = std::map<ElementId, unsigned int>;

// Common base of leaves and groups.
class XJDB_API TransactionImpl : public Transaction {
public:
    explicit TransactionImpl(TransactionManagerImpl* manager) : _manager(manager) {}

    TransactionStatus getStatus() const override { return _status; }
    Element* getElement(const ElementId& id) override;
    xj::ErrorStatus getElement(const ElementId& id, Element*& out) override;

    // What the transaction changed; all outputs empty on entry.
    virtual void collectChanges(std::set<ElementId>& added, std::set<ElementId>& modified,
                                std::set<ElementId>& erased, std::set<ElementId>& temporary,
                                DatabaseChangedDetails& details) const = 0;
    // Lays this transaction's element errors over `target`.
    virtual void mergeElementErrors(ElementErrors& target) = 0;
    virtual void undoChanges() = 0;
    virtual void redoChanges() = 0;
    virtual xj::ErrorStatus onStart() { return 0; }
    // Leaves _status as it is, so the status change has to come from elsewhere through
    // setStatus().
    virtual xj::ErrorStatus commit() { return 0; }
    virtual xj::ErrorStatus rollback() { return 0; }
    virtual void setFlagOnOpenedElements(ElementImplFlag flag, bool enable) = 0;
    virtual void setFlagOnAddedElements(ElementImplFlag flag, bool enable) = 0;
    virtual void onLeaveUndoStack() {}
    virtual void onLeaveRedoStack() {}

    TransactionManagerImpl* getManager() const { return _manager; }
    DatabaseImpl* getDatabaseImpl() const;
    TransactionGroup* getParent() const { return _parent; }
    const ElementErrors& getElementErrors() const { return _elementErrors; }
    // Hands out the live map, so edits take effect at once. It holds one code per element id, and
    // a later assignment replaces the earlier code.
    ElementErrors& getElementErrors() { return _elementErrors; }

protected:
    friend class TransactionManagerImpl;
    friend class TransactionGroup;

    void setStatus(TransactionStatus status) { _status = status; }
    // Sets the child's side of the link only; the group's own lists are not touched.
    void setParent(TransactionGroup* parent) { _parent = parent; }

    TransactionManagerImpl* _manager;
    TransactionStatus _status = TransactionStatus::Starting;
    // Null while no group encloses the transaction. The group owns its children, so this back
    // pointer is not owning.
    TransactionGroup* _parent = nullptr;
    ElementErrors _elementErrors;
};

}  // namespace xjdb

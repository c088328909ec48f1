/*
 * Manages the nesting, ending and history of transactions over one database. Open transactions
 * form a single chain from _top through the _current link of each group, and operations start by
 * finding the innermost one. Ending it commits it and normally files it in its parent group's
 * _committed list or, at the top, on the undo stack; what had been undone at that level is then
 * discarded. Undo and redo move finished transactions between paired lists, either the two stacks
 * or a group's own pair.
 */
#include <xjdb/TransactionManagerImpl.h>

#include <xjdb/DatabaseImpl.h>
#include <xjdb/Element.h>
#include <xjdb/ErrorCodes.h>
#include <xjdb/TransactionGroup.h>
#include <xjdb/TransactionLeaf.h>

namespace xjdb {

// Both stacks reserve their limit up front; the push methods drop an entry before exceeding it, so
// pushing does not reallocate.
TransactionManagerImpl::TransactionManagerImpl(DatabaseImpl* database) : _database(database)
{
    _undoStack.reserve(kMaxStackSize);
    _redoStack.reserve(kMaxStackSize);
}

// Unlike the discard methods, this deletes the recorded transactions without calling their onLeave
// hooks.
TransactionManagerImpl::~TransactionManagerImpl()
{
    _baseErrors.clear();
    for (TransactionImpl* transaction : _redoStack) delete transaction;
    _redoStack.clear();
    for (TransactionImpl* transaction : _undoStack) delete transaction;
    _undoStack.clear();
    delete _top;
    _top = nullptr;
}

void TransactionManagerImpl::destroy(TransactionImpl* transaction) { delete transaction; }

// Follows _current from _top to the innermost open transaction. With group A open around an idle
// group B it returns B, with a leaf open in B that leaf, and with nothing open null.
TransactionImpl* TransactionManagerImpl::getCurrentTransactionImpl() const
{
    TransactionImpl* transaction = _top;
    while (transaction && transaction->isGroup()) {
        TransactionImpl* child = static_cast<TransactionGroup*>(transaction)->_current;
        if (!child) break;
        transaction = child;
    }
    return transaction;
}

Transaction* TransactionManagerImpl::getCurrentTransaction() { return getCurrentTransactionImpl(); }

xj::ErrorStatus TransactionManagerImpl::start(bool group, Transaction*& out)
{
    out = nullptr;
    TransactionImpl* current = getCurrentTransactionImpl();
    if (current && !current->isGroup()) return kWrongTransactionState;
    TransactionImpl* transaction =
        group ? static_cast<TransactionImpl*>(new TransactionGroup(this)) : new TransactionLeaf(this);
    transaction->setStatus(TransactionStatus::Starting);
    // Runs before the transaction is linked in, so during the call getCurrentTransactionImpl still
    // returns the enclosing group or null.
    transaction->onStart();
    transaction->setStatus(TransactionStatus::Open);
    if (current) {
        auto* parent = static_cast<TransactionGroup*>(current);
        transaction->setParent(parent);
        parent->_current = transaction;
    } else {
        _top = transaction;
    }
    out = transaction;
    return 0;
}

// Drops the status, so a null result is the caller's sign that a leaf was already open.
Transaction* TransactionManagerImpl::startTransaction()
{
    Transaction* transaction = nullptr;
    start(false, transaction);
    return transaction;
}

xj::ErrorStatus TransactionManagerImpl::startTransaction(Transaction*& out) { return start(false, out); }

Transaction* TransactionManagerImpl::startTransactionGroup()
{
    Transaction* transaction = nullptr;
    start(true, transaction);
    return transaction;
}

xj::ErrorStatus TransactionManagerImpl::startTransactionGroup(Transaction*& out) { return start(true, out); }

// Takes ownership. On a full stack the oldest entry is removed, notified and destroyed, and can no
// longer be undone. This comes before the push, so the caller's pointer stays valid afterwards.
void TransactionManagerImpl::pushUndo(TransactionImpl* transaction)
{
    if (_undoStack.size() >= kMaxStackSize) {
        TransactionImpl* oldest = _undoStack.front();
        _undoStack.erase(_undoStack.begin());
        oldest->onLeaveUndoStack();
        destroy(oldest);
    }
    _undoStack.push_back(transaction);
}

void TransactionManagerImpl::pushRedo(TransactionImpl* transaction)
{
    if (_redoStack.size() >= kMaxStackSize) {
        TransactionImpl* oldest = _redoStack.front();
        _redoStack.erase(_redoStack.begin());
        oldest->onLeaveRedoStack();
        destroy(oldest);
    }
    _redoStack.push_back(transaction);
}

// After A, B and C are committed and C then B undone, the stack is [C, B], and the hooks run for
// B, then C. Deletion waits for a second loop, so each hook runs while all the discarded
// transactions still exist.
void TransactionManagerImpl::discardRedoStack()
{
    for (auto it = _redoStack.rbegin(); it != _redoStack.rend(); ++it) (*it)->onLeaveRedoStack();
    for (TransactionImpl* transaction : _redoStack) destroy(transaction);
    _redoStack.clear();
}

// Group-level counterpart of discardRedoStack: once another child ends in the group, those undone
// there cannot be redone.
void TransactionManagerImpl::discardLocallyUndone(TransactionGroup* group)
{
    auto& undone = group->_locallyUndone;
    for (auto it = undone.rbegin(); it != undone.rend(); ++it) (*it)->onLeaveRedoStack();
    for (TransactionImpl* transaction : undone) destroy(transaction);
    undone.clear();
}

// With separately set, a group is dissolved and its children take its place one by one, so each
// can be undone alone. If the commit throws, the transaction is already unlinked and destroyed,
// and nothing after that call runs.
xj::ErrorStatus TransactionManagerImpl::end(bool separately)
{
    TransactionImpl* transaction = getCurrentTransactionImpl();
    if (!transaction) return kNoOpenTransaction;
    commitOrAbandon(transaction);

    const bool splitGroup = separately && transaction->isGroup();
    if (transaction == _top) {
        _top = nullptr;
        if (splitGroup) {
            auto* group = static_cast<TransactionGroup*>(transaction);
            // Pushed in commit order, so the last child ends on top and is undone first. An empty
            // group adds no entry, yet the redo stack is still discarded.
            for (TransactionImpl* child : group->_committed) {
                child->setParent(nullptr);
                pushUndo(child);
            }
            group->_committed.clear();
            discardRedoStack();
            destroy(group);
        } else {
            pushUndo(transaction);
            discardRedoStack();
        }
    } else {
        TransactionGroup* parent = transaction->getParent();
        // Otherwise getCurrentTransactionImpl would still be led to the finished child.
        parent->_current = nullptr;
        if (splitGroup) {
            auto* group = static_cast<TransactionGroup*>(transaction);
            for (TransactionImpl* child : group->_committed) {
                child->setParent(parent);
                parent->_committed.push_back(child);
            }
            group->_committed.clear();
            destroy(group);
        } else {
            parent->_committed.push_back(transaction);
        }
        discardLocallyUndone(parent);
    }
    // Only a leaf notifies; a group's children did when each committed (and
    // a split group is gone by now).
    if (!splitGroup && !transaction->isGroup()) notifyReactors(transaction, ChangeKind::Commit);
    return 0;
}

xj::ErrorStatus TransactionManagerImpl::endTransaction() { return end(false); }

xj::ErrorStatus TransactionManagerImpl::endTransactionSeparately() { return end(true); }

// After an exception the transaction has been deleted, so callers must not touch the pointer
// again.
void TransactionManagerImpl::commitOrAbandon(TransactionImpl* transaction)
{
    transaction->setStatus(TransactionStatus::Ending);
    try {
        transaction->commit();
    } catch (...) {
        // A rebuild that ran out of memory (or failed in any other way that
        // throws) must not leave a half-updated database behind: the
        // transaction is rolled back as an abort would, and the failure goes
        // on to whoever ended it.
        abandon(transaction);
        throw;
    }
    transaction->setStatus(TransactionStatus::Ended);
}

xj::ErrorStatus TransactionManagerImpl::abortTransaction()
{
    TransactionImpl* transaction = getCurrentTransactionImpl();
    if (!transaction) return kNoOpenTransaction;
    abandon(transaction);
    return 0;
}

void TransactionManagerImpl::abandon(TransactionImpl* transaction)
{
    transaction->setStatus(TransactionStatus::Aborting);
    transaction->rollback();
    transaction->setStatus(TransactionStatus::Aborted);
    if (transaction == _top)
        _top = nullptr;
    else
        transaction->getParent()->_current = nullptr;
    // An aborted leaf was never reported, since leaves notify after a successful commit. A group's
    // children may have been, so reactors need to hear of the reversal.
    if (transaction->isGroup()) notifyReactors(transaction, ChangeKind::Abort);
    destroy(transaction);
}

// Inside an open group, undo reaches the children that group has committed, never the undo stack;
// an open leaf blocks it. The undone transaction moves to the matching redo list, which redo
// empties last in, first out.
xj::ErrorStatus TransactionManagerImpl::undo()
{
    TransactionImpl* current = getCurrentTransactionImpl();
    if (current) {
        if (!current->isGroup()) return kCannotUndoNow;
        auto* group = static_cast<TransactionGroup*>(current);
        if (group->_current) return kCannotUndoNow;
        if (group->_committed.empty()) return kNothingToUndo;
        TransactionImpl* child = group->_committed.back();
        group->_committed.pop_back();
        child->undoChanges();
        group->_locallyUndone.push_back(child);
        notifyReactors(child, ChangeKind::Undo);
        return 0;
    }
    if (_undoStack.empty()) return kNothingToUndo;
    TransactionImpl* transaction = _undoStack.back();
    _undoStack.pop_back();
    transaction->undoChanges();
    pushRedo(transaction);
    notifyReactors(transaction, ChangeKind::Undo);
    return 0;
}

// Mirrors undo. The rest of the redo list is kept, so several redos can follow each other.
xj::ErrorStatus TransactionManagerImpl::redo()
{
    TransactionImpl* current = getCurrentTransactionImpl();
    if (current) {
        if (!current->isGroup()) return kCannotRedoNow;
        auto* group = static_cast<TransactionGroup*>(current);
        if (group->_current) return kCannotRedoNow;
        if (group->_locallyUndone.empty()) return kNothingToRedo;
        TransactionImpl* child = group->_locallyUndone.back();
        group->_locallyUndone.pop_back();
        child->redoChanges();
        group->_committed.push_back(child);
        notifyReactors(child, ChangeKind::Redo);
        return 0;
    }
    if (_redoStack.empty()) return kNothingToRedo;
    TransactionImpl* transaction = _redoStack.back();
    _redoStack.pop_back();
    transaction->redoChanges();
    pushUndo(transaction);
    notifyReactors(transaction, ChangeKind::Redo);
    return 0;
}

// Replaces the group's committed children by one leaf. For [L1, G[L2, L3], L4], recursion first
// reduces G to a single leaf, then L1, that leaf and L4 are merged in this order. An empty group
// is left as it is.
xj::ErrorStatus TransactionManagerImpl::mergeInto(TransactionGroup* group)
{
    if (group->_committed.empty()) return 0;
    auto* merged = new TransactionLeaf(this);
    merged->setParent(group);
    merged->setStatus(TransactionStatus::Ended);  // never started nor committed
    xj::ErrorStatus status = 0;
    for (TransactionImpl* child : group->_committed) {
        if (child->getStatus() != TransactionStatus::Ended || merged->getStatus() != TransactionStatus::Ended) {
            status = kWrongTransactionState;
            break;
        }
        if (!child->isGroup()) {
            merged->mergeLeaf(*static_cast<TransactionLeaf*>(child));
            continue;
        }
        auto* childGroup = static_cast<TransactionGroup*>(child);
        status = mergeInto(childGroup);
        if (status != 0) break;
        if (childGroup->_committed.empty()) continue;
        merged->mergeLeaf(*static_cast<TransactionLeaf*>(childGroup->_committed.front()));
    }
    if (status != 0) {
        destroy(merged);
        return status;
    }
    // The originals go only after all were merged; on a failure above they are still listed.
    for (TransactionImpl* child : group->_committed) destroy(child);
    group->_committed.assign(1, merged);
    return 0;
}

xj::ErrorStatus TransactionManagerImpl::mergeTransaction()
{
    TransactionImpl* current = getCurrentTransactionImpl();
    if (!current) return kNoOpenTransaction;
    if (!current->isGroup()) return kWrongTransactionState;
    auto* group = static_cast<TransactionGroup*>(current);
    if (group->_current) return kWrongTransactionState;
    return mergeInto(group);
}

// Leaves no undo entry. The transaction must be outermost and both stacks empty, so no earlier
// record can later be undone or redone across unrecorded changes.
xj::ErrorStatus TransactionManagerImpl::endTransactionWithoutRecord()
{
    TransactionImpl* transaction = getCurrentTransactionImpl();
    if (!transaction) return kNoOpenTransaction;
    if (transaction != _top || !_undoStack.empty() || !_redoStack.empty()) return kWrongTransactionState;
    commitOrAbandon(transaction);
    if (!transaction->isGroup()) notifyReactors(transaction, ChangeKind::Commit);
    // Saved before the transaction is destroyed; getElementErrors falls back to _baseErrors while
    // the undo stack is empty.
    for (const auto& entry : transaction->getElementErrors()) _baseErrors.insert(entry);
    _top = nullptr;
    destroy(transaction);
    return 0;
}

// An open leaf answers for itself. Otherwise the latest finished transaction is sought from the
// inside out: if group B is open and empty inside group A, whose last ended child is C, the errors
// of C are returned. Failing that, the top of the undo stack answers, so after an undo the errors
// of the preceding transaction show again.
ElementErrors TransactionManagerImpl::getElementErrors() const
{
    TransactionImpl* current = getCurrentTransactionImpl();
    if (current && !current->isGroup()) return current->getElementErrors();
    const TransactionGroup* group = static_cast<const TransactionGroup*>(current);
    while (group) {
        for (auto it = group->_committed.rbegin(); it != group->_committed.rend(); ++it) {
            if ((*it)->getStatus() == TransactionStatus::Ended) return (*it)->getElementErrors();
        }
        const TransactionGroup* parent = group->getParent();
        if (!parent) break;
        if (parent->getStatus() == TransactionStatus::Ended) return parent->getElementErrors();
        group = parent;
    }
    return _undoStack.empty() ? _baseErrors : _undoStack.back()->getElementErrors();
}

// The changes are collected once and shared by the reactors. The count is read first, so positions
// added during the calls are not visited in this round.
void TransactionManagerImpl::notifyReactors(TransactionImpl* transaction, ChangeKind kind)
{
    const size_t count = _database->getReactorCount();
    if (count == 0) return;
    std::set<ElementId> added, modified, erased, temporary;
    DatabaseChangedDetails details;
    transaction->collectChanges(added, modified, erased, temporary, details);
    // Reversal swaps the roles. If the transaction added 5 and erased 7, details lose 5 and list 7
    // with kAll, gone becomes {5} if 5 is now erased, and reactors receive added {7} and erased
    // {5}. The details are adjusted before the swap because they need the original sets.
    if (kind == ChangeKind::Abort || kind == ChangeKind::Undo) {
        for (const ElementId& id : added) details.erase(id);
        for (const ElementId& id : erased) details.append(id, DatabaseChangedDetails::kAll);
        // The creations are gone, except those that refused to be erased
        // (erase-locked): an element that still exists is never reported
        // as erased.
        std::set<ElementId> gone;
        for (const ElementId& id : added) {
            const Element* element = _database->getElement(id);
            if (!element || element->isErased()) gone.insert(id);
        }
        std::swap(added, erased);  // the reactors' added list: what exists again
        erased = std::move(gone);
    }
    const Database* database = _database->getDatabase();
    for (size_t position = 0; position < count; ++position) {
        if (DatabaseReactor* reactor = _database->getReactor(position))
            reactor->onDatabaseChanged(database, added, modified, erased, details);
    }
}

}  // namespace xjdb

#pragma once

#include <xjdb/DatabaseReactor.h>
#include <xjdb/TransactionImpl.h>
#include <xjdb/TransactionManager.h>

#include <cstddef>
#include <map>
#include <vector>

namespace xjdb {

class DatabaseImpl;
class TransactionGroup;
class TransactionLeaf;

class XJDB_API TransactionManagerImpl final : public TransactionManager {
public:
    static constexpr size_t kMaxStackSize = 100;

    explicit TransactionManagerImpl(DatabaseImpl* database);
    ~TransactionManagerImpl() override;
    TransactionManagerImpl(const TransactionManagerImpl&) = delete;
    TransactionManagerImpl& operator=(const TransactionManagerImpl&) = delete;

    Transaction* startTransaction() override;
    xj::ErrorStatus startTransaction(Transaction*& out) override;
    Transaction* startTransactionGroup() override;
    xj::ErrorStatus startTransactionGroup(Transaction*& out) override;
    xj::ErrorStatus endTransaction() override;
    xj::ErrorStatus abortTransaction() override;
    Transaction* getCurrentTransaction() override;

    bool canUndo() const { return !_undoStack.empty(); }
    bool canRedo() const { return !_redoStack.empty(); }
    // 241 / 251 while a leaf or a group's current child is open; 240 / 250
    // with nothing to undo / redo.
    xj::ErrorStatus undo();
    xj::ErrorStatus redo();
    // Merges the committed children of the innermost open group into one leaf.
    xj::ErrorStatus mergeTransaction();
    // Commits, keeping each committed child of a group as a step of its own.
    xj::ErrorStatus endTransactionSeparately();
    // Commits the only open transaction of a manager without history, leaving
    // no undo step (the document reader).
    xj::ErrorStatus endTransactionWithoutRecord();
    // The element errors of the present state (one step, not accumulated).
    ElementErrors getElementErrors() const;

    DatabaseImpl* getDatabaseImpl() const { return _database; }
    TransactionImpl* getTopTransaction() const { return _top; }
    // The innermost open transaction as its implementation, or null.
    TransactionImpl* getCurrentTransactionImpl() const;
    const std::vector<TransactionImpl*>& getUndoStack() const { return _undoStack; }
    const std::vector<TransactionImpl*>& getRedoStack() const { return _redoStack; }

    // Tells every reactor about the changes of `transaction`.
    void notifyReactors(TransactionImpl* transaction, ChangeKind kind);

private:
    xj::ErrorStatus start(bool group, Transaction*& out);
    xj::ErrorStatus end(bool separately);
    // Commits the innermost transaction; when the commit throws, the
    // transaction is rolled back and gone before the exception goes on.
    void commitOrAbandon(TransactionImpl* transaction);
    // Rolls the innermost transaction back, detaches and destroys it.
    void abandon(TransactionImpl* transaction);
    void pushUndo(TransactionImpl* transaction);
    void pushRedo(TransactionImpl* transaction);
    void discardRedoStack();
    static void discardLocallyUndone(TransactionGroup* group);
    static void destroy(TransactionImpl* transaction);
    // Replaces the committed children of `group` by one merged leaf.
    xj::ErrorStatus mergeInto(TransactionGroup* group);

    DatabaseImpl* _database;
    TransactionImpl* _top = nullptr;
    std::vector<TransactionImpl*> _undoStack;
    std::vector<TransactionImpl*> _redoStack;
    ElementErrors _baseErrors;
};

}  // namespace xjdb

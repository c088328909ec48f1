#pragma once

#include <xj/ErrorStatus.h>
#include <xjdb/Export.h>

namespace xjdb {

class Transaction;

// Keeps a database's open transactions, its undo stack and its redo stack.
class XJDB_API TransactionManager {
public:
    // Opens a leaf (null / 4 while a leaf is the innermost open transaction).
    virtual Transaction* startTransaction() = 0;
    virtual xj::ErrorStatus startTransaction(Transaction*& out) = 0;
    virtual Transaction* startTransactionGroup() = 0;
    virtual xj::ErrorStatus startTransactionGroup(Transaction*& out) = 0;
    // Commits / rolls back the innermost open transaction (200 when none).
    virtual xj::ErrorStatus endTransaction() = 0;
    virtual xj::ErrorStatus abortTransaction() = 0;
    // The innermost open transaction, or null.
    virtual Transaction* getCurrentTransaction() = 0;
    virtual ~TransactionManager() = default;
};

}  // namespace xjdb

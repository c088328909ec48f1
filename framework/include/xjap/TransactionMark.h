#pragma once

#include <xjap/Export.h>

#include <vector>

namespace xjdb {
class Database;
class Transaction;
}  // namespace xjdb

namespace xjap {

// The transactions of the current document's database that are open at one
// moment. Work that fails by an exception (memory running out while a
// command builds something) is rolled back through it: every transaction
// the work opened and left open is aborted, innermost first, and those open
// at the mark stay.
class XJAP_API TransactionMark {
public:
    TransactionMark();

    // Aborts the transactions opened since the mark. Nothing happens when
    // the current document is no longer the one marked.
    void rollBack();

private:
    xjdb::Database* _database = nullptr;
    std::vector<const xjdb::Transaction*> _open;  // outermost first
};

}  // namespace xjap

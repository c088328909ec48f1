#pragma once

#include <xjdb/ElementId.h>

#include <map>
#include <set>

namespace xjdb {
class Database;
class Transaction;
class TransactionManagerImpl;
}  // namespace xjdb

// Whether the current document's database has an open transaction (a
// running command's group, for instance); false without a current document.
bool hasOpenTransaction();
// The same for a given database; false for null.
bool hasOpenTransaction(const xjdb::Database* database);

// A new leaf transaction whose commit skips the chain update of dependent
// elements; null without a database or when no leaf can be opened.
xjdb::Transaction* startTransactionWithoutUpdate(xjdb::Database* database);

// The database's transaction manager as the implementation, which alone
// undoes, redoes, merges, commits without a record and keeps the rebuild
// errors; null for null.
xjdb::TransactionManagerImpl* transactionManagerOf(const xjdb::Database* database);

// The rebuild errors the chain updates left, by element; empty for null.
std::map<xjdb::ElementId, unsigned int> rebuildErrorsOf(const xjdb::Database* database);
// The rebuild error left for one element; 0 when it has none.
unsigned int rebuildErrorOf(const xjdb::Database* database, const xjdb::ElementId& id);

// Erases the elements in one new leaf and commits it; ids that do not open
// are passed over. `withoutUpdate` opens the leaf as
// startTransactionWithoutUpdate does. False when no leaf could be opened, so
// nothing changed.
bool eraseElements(xjdb::Database* database, const std::set<xjdb::ElementId>& ids, bool withoutUpdate = false);

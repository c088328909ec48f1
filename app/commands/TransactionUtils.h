#pragma once

namespace xjdb {
class Database;
class Transaction;
}  // namespace xjdb

// Whether the current document's database has an open transaction (a
// running command's group, for instance); false without a current document.
bool hasOpenTransaction();
// The same for a given database; false for null.
bool hasOpenTransaction(const xjdb::Database* database);

// A new leaf transaction whose commit skips the chain update of dependent
// elements; null without a database or when no leaf can be opened.
xjdb::Transaction* startTransactionWithoutUpdate(xjdb::Database* database);

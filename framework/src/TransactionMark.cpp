/*
 * Remembers which transactions are open in the current document's database and can later abort
 * those started since.
 */
#include <xjap/TransactionMark.h>

#include <xjap/ApplicationIF.h>
#include <xjap/DocManager.h>
#include <xjap/Document.h>
#include <xjdb/Database.h>
#include <xjdb/TransactionGroup.h>
#include <xjdb/TransactionManager.h>

#include <algorithm>

#include "Globals.h"

namespace xjap {

namespace {

xjdb::Database* currentDatabase()
{
    ApplicationIF* app = detail::application();
    Document* document = app && app->docManager ? app->docManager->getCurrentDocument() : nullptr;
    return document ? document->getDatabase() : nullptr;
}

}  // namespace

TransactionMark::TransactionMark() : _database(currentDatabase())
{
    xjdb::TransactionManager* manager = _database ? _database->getTransactionManager() : nullptr;
    const auto* open = dynamic_cast<const xjdb::TransactionImpl*>(manager ? manager->getCurrentTransaction() : nullptr);
    // The walk goes from the innermost transaction to its parents; the reverse below puts the
    // outermost first.
    for (; open; open = open->getParent())
        _open.push_back(open);
    std::reverse(_open.begin(), _open.end());
}

void TransactionMark::rollBack()
{
    // Does nothing if no database was current at the start or another one is current now.
    if (!_database || currentDatabase() != _database)
        return;
    xjdb::TransactionManager* manager = _database->getTransactionManager();
    if (!manager)
        return;
    // With A and B open at the mark and C and D started later, D and C are aborted and the loop
    // stops at B. A failed abort ends it, since the same transaction could stay current forever.
    for (xjdb::Transaction* current = manager->getCurrentTransaction();
         current && std::find(_open.begin(), _open.end(), current) == _open.end();
         current = manager->getCurrentTransaction()) {
        if (manager->abortTransaction() != 0)
            break;
    }
}

}  // namespace xjap

/*
 * Wraps the transaction manager of a database for commands: asking for an open transaction,
 * starting one that skips the chain update, reading rebuild errors and erasing elements. A null
 * database is accepted throughout and gives false, null, zero or an empty map.
 */
#include "commands/TransactionUtils.h"

#include "shell/Application.h"

#include <xjdb/Database.h>
#include <xjdb/Element.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionLeaf.h>
#include <xjdb/TransactionManager.h>
#include <xjdb/TransactionManagerImpl.h>

bool hasOpenTransaction()
{
    return hasOpenTransaction(Application::instance()->getCurrentDatabase());
}

bool hasOpenTransaction(const xjdb::Database* database)
{
    xjdb::TransactionManager* manager = database ? database->getTransactionManager() : nullptr;
    return manager && manager->getCurrentTransaction() != nullptr;
}

xjdb::Transaction* startTransactionWithoutUpdate(xjdb::Database* database)
{
    xjdb::TransactionManager* manager = database ? database->getTransactionManager() : nullptr;
    if (!manager)
        return nullptr;
    xjdb::Transaction* transaction = manager->startTransaction();
    // The flag is set before the caller can open an element. A transaction of another class is
    // returned without it, and the caller must still end it.
    if (auto* leaf = dynamic_cast<xjdb::TransactionLeaf*>(transaction))
        leaf->skipChainUpdate = true;
    return transaction;
}

xjdb::TransactionManagerImpl* transactionManagerOf(const xjdb::Database* database)
{
    return database ? dynamic_cast<xjdb::TransactionManagerImpl*>(database->getTransactionManager()) : nullptr;
}

std::map<xjdb::ElementId, unsigned int> rebuildErrorsOf(const xjdb::Database* database)
{
    xjdb::TransactionManagerImpl* manager = transactionManagerOf(database);
    return manager ? manager->getElementErrors() : std::map<xjdb::ElementId, unsigned int>();
}

unsigned int rebuildErrorOf(const xjdb::Database* database, const xjdb::ElementId& id)
{
    // This copies the whole error map on each call; to look up many ids, take the map once from
    // rebuildErrorsOf. Zero stands for no recorded error.
    const std::map<xjdb::ElementId, unsigned int> errors = rebuildErrorsOf(database);
    const auto found = errors.find(id);
    return found == errors.end() ? 0 : found->second;
}

bool eraseElements(xjdb::Database* database, const std::set<xjdb::ElementId>& ids, bool withoutUpdate)
{
    xjdb::TransactionManager* manager = database ? database->getTransactionManager() : nullptr;
    if (!manager)
        return false;
    xjdb::Transaction* leaf = withoutUpdate ? startTransactionWithoutUpdate(database) : manager->startTransaction();
    if (!leaf)
        return false;
    // Ids that cannot be opened are skipped, so true means that the transaction was run, not that
    // each id was erased.
    for (const xjdb::ElementId& id : ids)
        if (xjdb::Element* element = leaf->openElement(id))
            element->erase(true);
    manager->endTransaction();
    return true;
}

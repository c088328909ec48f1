#include "commands/TransactionUtils.h"

#include "shell/Application.h"

#include <xjdb/Database.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionLeaf.h>
#include <xjdb/TransactionManager.h>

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
    if (auto* leaf = dynamic_cast<xjdb::TransactionLeaf*>(transaction))
        leaf->skipChainUpdate = true;
    return transaction;
}

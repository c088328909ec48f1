/*
 * Wraps one transaction group: the constructor opens it, startTransaction adds leaves, merge folds
 * them and commit ends it. Without a commit the destructor aborts it. Both closing paths first go
 * through the free bringGroupToTop, because the manager ends or aborts whatever is innermost.
 */
#include "commands/GuiCmdMakeElement.h"

#include "commands/GuiCommand.h"
#include "commands/TransactionUtils.h"
#include "scene/Scene.h"
#include "shell/Application.h"

#include <xjap/EnvManager.h>
#include <xjdb/Database.h>
#include <xjdb/TransactionGroup.h>
#include <xjdb/TransactionLeaf.h>
#include <xjdb/TransactionManagerImpl.h>

GuiCmdMakeElement::GuiCmdMakeElement(GuiCommand* command) : command(command)
{
    database = Application::instance()->getCurrentDatabase();
    if (database && database->getTransactionManager())
        group = database->getTransactionManager()->startTransactionGroup();
}

GuiCmdMakeElement::~GuiCmdMakeElement()
{
    if (database && group && !committed && bringGroupToTop())
        database->getTransactionManager()->abortTransaction();
}

bool GuiCmdMakeElement::bringGroupToTop()
{
    return ::bringGroupToTop(database, group);
}

bool bringGroupToTop(xjdb::Database* database, xjdb::Transaction* group)
{
    xjdb::TransactionManager* manager = database ? database->getTransactionManager() : nullptr;
    if (!manager || !group)
        return false;
    xjdb::Transaction* current = manager->getCurrentTransaction();
    if (current == group)
        return true;
    // A leaf of this group left open (a failed live change) goes first; any
    // other transaction belongs to someone else and is never touched.
    auto* leaf = dynamic_cast<xjdb::TransactionLeaf*>(current);
    // With group G holding an open leaf L, current is L and its parent is G, so L is aborted. The
    // current transaction is then read again, to confirm that G really surfaced.
    if (leaf && leaf->getParent() == group) {
        manager->abortTransaction();
        return manager->getCurrentTransaction() == group;
    }
    return false;
}

xjdb::Transaction* GuiCmdMakeElement::startTransaction()
{
    if (!database || !database->getTransactionManager())
        return nullptr;
    xjdb::Transaction* leaf = database->getTransactionManager()->startTransaction();
    if (leaf && command && command->inSketch == 1)
        if (auto* impl = dynamic_cast<xjdb::TransactionLeaf*>(leaf))
            impl->skipChainUpdate = true;
    return leaf;
}

bool GuiCmdMakeElement::merge()
{
    xjdb::TransactionManagerImpl* manager = transactionManagerOf(database);
    if (!manager || !group || manager->getCurrentTransaction() != group)
        return false;
    // Status 0 means success, and the group must already be innermost: unlike commit, merge aborts
    // no open leaf.
    return manager->mergeTransaction() == 0;
}

bool GuiCmdMakeElement::commit()
{
    if (!database || !group || committed)
        return false;
    if (!bringGroupToTop())
        return false;
    const xj::ErrorStatus status = database->getTransactionManager()->endTransaction();
    // Set before the status is tested, so after a failed end the destructor does not abort and a
    // second commit returns false.
    committed = true;
    if (status != 0)
        return false;
    Application* app = Application::instance();
    // Datum planes are refitted here only when no environment is current.
    const bool noEnvironment = !app->getEnvManager() || !app->getEnvManager()->getCurrentEnvironment();
    if (noEnvironment)
        if (Scene* scene = app->getActiveScene())
            scene->refitDatumPlanes(database);
    return true;
}

#include "commands/HideCommand.h"
#include "commands/ShowCommand.h"

#include "shell/Application.h"

#include <xjap/SelManager.h>
#include <xjap/SelectionSet.h>
#include <xjdb/Database.h>
#include <xjdb/Element.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

XJRX_DEFINE_CLASS(ShowCommand, xjap::SimpleCommand, "ShowCommand")
XJRX_DEFINE_CLASS(HideCommand, xjap::SimpleCommand, "HideCommand")

namespace {

// Sets the hidden flag of every selected element in one transaction; false
// when nothing was selected or no transaction opened.
bool setSelectionHidden(bool hidden)
{
    Application* app = Application::instance();
    xjap::SelManager* selections = app->getSelManager();
    xjdb::Database* database = app->getCurrentDatabase();
    if (!selections || selections->getSelectionSet().isEmpty() || !database)
        return false;
    xjdb::TransactionManager* manager = database->getTransactionManager();
    xjdb::Transaction* transaction = manager ? manager->startTransaction() : nullptr;
    if (!transaction)
        return false;
    // A face or an edge stands for its whole element.
    for (const xjap::Selection& selection : selections->getSelectionSet().items())
        if (xjdb::Element* element = transaction->openElement(selection.getElementId()))
            element->hide(hidden);
    manager->endTransaction();
    return true;
}

}  // namespace

int ShowCommand::run()
{
    setSelectionHidden(false);
    return 0;
}

int HideCommand::run()
{
    if (!setSelectionHidden(true))
        return 0;
    xjap::SelManager* selections = Application::instance()->getSelManager();
    selections->discardPendingChanges();
    selections->deselectAll();
    selections->applyPendingChanges();
    return 0;
}

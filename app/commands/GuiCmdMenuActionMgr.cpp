/*
 * Builds the actions once in the constructor and parents them to the manager's own parent, not to
 * the manager. They do nothing when triggered until a menu connects them.
 */
#include "commands/GuiCmdMenuActionMgr.h"

#include "shell/Application.h"
#include "shell/CmdActionMgr.h"

#include <QAction>

GuiCmdMenuActionMgr::GuiCmdMenuActionMgr(QObject* parent) : QObject(parent) { createActions(); }

void GuiCmdMenuActionMgr::createActions()
{
    QObject* owner = parent();
    completeSelectionAction = new QAction(tr("Complete Selection"), owner);
    clearSelectionAction = new QAction(tr("Clear Selection"), owner);

    CmdActionMgr* actions = Application::instance()->getCmdActionMgr();
    // Copies just text and icon, so triggering the copy does not trigger the source. Without the
    // action manager or the named action the result is null.
    auto copyOf = [&](const char* name) -> QAction* {
        QAction* source = actions ? actions->getAction(name) : nullptr;
        if (!source)
            return nullptr;
        auto* copy = new QAction(source->text(), owner);
        copy->setIcon(source->icon());
        return copy;
    };
    endSketchAction = copyOf("EndSketch");
    cancelSketchAction = copyOf("CancelSketch");
    orientToSketchAction = copyOf("OrientToSketch");

    propertyWidgetAction = new QAction(tr("Property Widget"), owner);
    propertyWidgetAction->setCheckable(true);
    worldCsysAction = new QAction(tr("World CSYS"), owner);
    worldCsysAction->setCheckable(true);
}

/*
 * Builds and runs the context menu of a command. showCommandMenu creates a popup on the stack,
 * lets fillCommandMenu populate it and blocks in exec until it closes. The entries are shared
 * QAction objects wired to slots of the owner, which call the command, post a named command to the
 * application or switch the dock and the axes.
 */
#include "commands/GuiCmdMenu.h"

#include "commands/GuiCmdMenuActionMgr.h"
#include "commands/GuiCommand.h"
#include "scene/Scene.h"
#include "shell/Application.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QMouseEvent>

GuiCmdMenu::GuiCmdMenu(GuiCommand* command) : QObject(nullptr), command(command) {}

bool GuiCmdMenu::addCommandActions(QMenu*) { return false; }

void GuiCmdMenu::onCompleteSelection()
{
    if (command)
        command->completeSelection();
}

void GuiCmdMenu::onClearSelection()
{
    if (command)
        command->clearSelection();
}

void GuiCmdMenu::onEndSketch() { Application::instance()->postCommand("EndSketch"); }

void GuiCmdMenu::onCancelSketch() { Application::instance()->postCommand("CancelSketch"); }

void GuiCmdMenu::onOrientToSketch() { Application::instance()->postCommand("OrientToSketch"); }

void GuiCmdMenu::onPropertyWidgetToggled(bool checked)
{
    if (QDockWidget* dock = Application::instance()->getPropertyDock())
        dock->setVisible(checked);
}

void GuiCmdMenu::onWCSToggled(bool checked)
{
    Scene* scene = Application::instance()->getActiveScene();
    if (!scene)
        return;
    if (checked)
        scene->showWorldAxes();
    else
        scene->hideWorldAxes();
}

GuiCmdQMenu::GuiCmdQMenu() : QMenu(nullptr) {}

bool GuiCmdQMenu::eventFilter(QObject* watched, QEvent* event)
{
    // While the menu is shown this filter sits on the application and sees events for all its
    // objects, so other events must fall through to QMenu. The press is tested in screen
    // coordinates, which geometry() of a popup window also uses.
    if (event->type() == QEvent::MouseButtonPress && isVisible()) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && !geometry().contains(mouse->globalPos())) {
            close();
            return true;
        }
    }
    return QMenu::eventFilter(watched, event);
}

void fillCommandMenu(GuiCmdMenu* owner, QMenu* menu)
{
    if (!owner || !menu || !owner->command)
        return;
    GuiCommand* command = owner->command;
    GuiCmdMenuActionMgr* actions = Application::instance()->getGuiCmdMenuActionMgr();
    // The actions outlive a single menu, so filling again for the same owner must not make one
    // click run a slot twice. Qt drops the connections when the owner is destroyed.
    const auto unique = Qt::UniqueConnection;

    // Done before the manager is checked, so the command's own entries appear even without the
    // shared actions.
    if (owner->addCommandActions(menu))
        menu->addSeparator();
    if (!actions)
        return;

    // Remembers the first entry so that the pair shares one separator: complete alone gets one
    // after it, both get one after clear, neither gets none.
    bool completionAdded = false;
    if (command->canCompleteSelection() && actions->completeSelectionAction) {
        menu->addAction(actions->completeSelectionAction);
        QObject::connect(actions->completeSelectionAction, &QAction::triggered, owner,
                         &GuiCmdMenu::onCompleteSelection, unique);
        completionAdded = true;
    }
    if (command->canClearSelection() && actions->clearSelectionAction) {
        menu->addAction(actions->clearSelectionAction);
        QObject::connect(actions->clearSelectionAction, &QAction::triggered, owner, &GuiCmdMenu::onClearSelection,
                         unique);
        menu->addSeparator();
    } else if (completionAdded) {
        menu->addSeparator();
    }

    if (command->inSketch == 1) {
        const std::pair<QAction*, void (GuiCmdMenu::*)()> sketchEntries[] = {
            {actions->orientToSketchAction, &GuiCmdMenu::onOrientToSketch},
            {actions->endSketchAction, &GuiCmdMenu::onEndSketch},
            {actions->cancelSketchAction, &GuiCmdMenu::onCancelSketch},
        };
        for (const auto& [action, slot] : sketchEntries) {
            // The action manager leaves a sketch action null when it has no source to copy.
            if (!action)
                continue;
            menu->addAction(action);
            QObject::connect(action, &QAction::triggered, owner, slot, unique);
        }
        menu->addSeparator();
    }

    if (QAction* propertyWidget = actions->propertyWidgetAction) {
        QDockWidget* dock = Application::instance()->getPropertyDock();
        // The tick is matched to the dock before connecting, so on the first fill for this owner a
        // resulting toggled signal does not reach its slot.
        propertyWidget->setChecked(dock && dock->isVisible());
        menu->addAction(propertyWidget);
        QObject::connect(propertyWidget, &QAction::toggled, owner, &GuiCmdMenu::onPropertyWidgetToggled, unique);
    }
    Scene* scene = Application::instance()->getActiveScene();
    if (QAction* worldCsys = actions->worldCsysAction; worldCsys && scene) {
        worldCsys->setChecked(scene->isWorldAxesVisible());
        menu->addAction(worldCsys);
        QObject::connect(worldCsys, &QAction::toggled, owner, &GuiCmdMenu::onWCSToggled, unique);
    }
}

void showCommandMenu(GuiCmdMenu* owner, const QPoint& globalPos)
{
    GuiCmdQMenu menu;
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&menu] { qApp->installEventFilter(&menu); });
    QObject::connect(&menu, &QMenu::aboutToHide, &menu, [&menu] { qApp->removeEventFilter(&menu); });
    fillCommandMenu(owner, &menu);
    menu.exec(globalPos);
    // Repeats the removal done on aboutToHide, so the filter is off the application before this
    // stack object dies. Removing a filter that is not installed does nothing.
    qApp->removeEventFilter(&menu);
}

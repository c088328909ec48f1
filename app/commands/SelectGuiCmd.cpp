#include "commands/SelectGuiCmd.h"

#include "scene/Scene.h"
#include "shell/Application.h"

#include <xj3d/DatumPlane.h>
#include <xjap/EnvManager.h>
#include <xjap/SelManager.h>
#include <xjap/SelectionSet.h>
#include <xjdb/Database.h>
#include <xjdb/Element.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

#include <osgGA/GUIEventAdapter>

#include <set>

XJRX_DEFINE_CLASS(SelectGuiCmd, GuiCommand, "SelectGuiCmd")

SelectGuiCmd::SelectGuiCmd()
{
    selectSettings.clickSelect = true;
    selectSettings.boxSelect = true;
    selectSettings.pickFlags = 1;
    selectSettings.hoverSelect = true;
}

namespace {
int selectStarts = 0;
}

int SelectGuiCmd::startCount() { return selectStarts; }

xjap::CmdStartResult SelectGuiCmd::onStart()
{
    ++selectStarts;
    GuiCommand::onStart();
    applyIdleSelectSettings();
    return xjap::kCmdStartResultOk;
}

void SelectGuiCmd::applyIdleSelectSettings()
{
    SelectSettings s = defaultSelectSettings();
    s.clickSelect = true;
    s.boxSelect = true;
    s.hoverSelect = true;
    // Sketch entities inside a sketch; solids, sketches, datum planes and curves outside.
    s.kindMask = inSketch ? 4u : 43u;
    applySelectSettings(s);
}

void SelectGuiCmd::onCancel() { clearCurrentSelection(); }

void SelectGuiCmd::onSpace() { Application::instance()->repeatLastCommand(); }

bool SelectGuiCmd::onKeyDown(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    const int key = event.getKey();
    const bool ctrl = (event.getModKeyMask() & (osgGA::GUIEventAdapter::MODKEY_LEFT_CTRL |
                                                 osgGA::GUIEventAdapter::MODKEY_RIGHT_CTRL)) != 0;
    if (ctrl) {
        // Qt hands control letters over as control characters too (Ctrl+A = 1).
        if (key == 'a' || key == 'A' || key == 1)
            selectAll();
        return false;
    }
    if (key == osgGA::GUIEventAdapter::KEY_Delete) {
        deleteSelected();
        return false;
    }
    return GuiCommand::onKeyDown(event, adapter);
}

void SelectGuiCmd::selectAll()
{
    Application* app = Application::instance();
    xjdb::Database* database = app->getCurrentDatabase();
    xjap::SelManager* sel = app->getSelManager();
    if (!database || !sel)
        return;
    xjap::SelectionSet set;
    for (auto it = database->newIterator(); it && !it->done(); it->next()) {
        const xjdb::Element* element = database->getElement(it->item());
        if (!element)
            continue;
        if (inSketch) {
            if (element->getOwner() == sketchId && !sketchId.isNull())
                set.add(xjap::Selection(it->item()));
            continue;
        }
        if (!element->getOwner().isNull())
            continue;
        if (element->getClassInfo().isDerivedFrom(xj3d::DatumPlane::desc()))
            continue;
        set.add(xjap::Selection(it->item()));
    }
    sel->discardPendingChanges();
    sel->setSelection(set);
    sel->applyPendingChanges();
}

void SelectGuiCmd::deleteSelected()
{
    Application* app = Application::instance();
    xjdb::Database* database = app->getCurrentDatabase();
    xjap::SelManager* sel = app->getSelManager();
    if (!database || !sel)
        return;
    std::set<xjdb::ElementId> ids;
    for (const xjap::Selection& s : sel->getSelectionSet().items())
        if (s.getType() == 1)
            ids.insert(s.getElementId());
    if (ids.empty())
        return;
    xjdb::Transaction* leaf = startTransaction(database);
    if (!leaf)
        return;
    for (const xjdb::ElementId& id : ids)
        if (xjdb::Element* element = leaf->openElement(id))
            element->erase(true);
    database->getTransactionManager()->endTransaction();
    const bool noEnvironment = !app->getEnvManager() || !app->getEnvManager()->getCurrentEnvironment();
    if (noEnvironment)
        if (Scene* scene = app->getActiveScene())
            scene->refitDatumPlanes(database);
}

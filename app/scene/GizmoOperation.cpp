/*
 * Brackets a gizmo drag with a transaction group and a locked property panel. The constructor
 * opens both, derived classes end the group through commit or abort, and the destructor rolls back
 * a group still open before it releases the panel. A null group marks an operation with nothing
 * left to end, which makes a further commit or abort do nothing.
 */
#include "scene/GizmoOperation.h"

#include "commands/GuiCmdMakeElement.h"
#include "scene/Gizmo.h"
#include "scene/Scene.h"
#include "shell/Application.h"
#include "shell/PropertyEditorWidget.h"

#include <xjap/EnvManager.h>
#include <xjdb/Database.h>
#include <xjdb/TransactionManager.h>

namespace {

void emptyHelperGroup(Gizmo* gizmo)
{
    if (osg::Group* helpers = gizmo ? gizmo->getHelperGroup() : nullptr)
        helpers->removeChildren(0, helpers->getNumChildren());
}

}  // namespace

GizmoOperation::GizmoOperation(xjdb::Database* database, Gizmo* gizmo) : database(database), gizmo(gizmo)
{
    if (!database)
        return;
    if (xjdb::TransactionManager* manager = database->getTransactionManager())
        group = manager->startTransactionGroup();
    emptyHelperGroup(gizmo);
    if (PropertyEditorWidget* panel = Application::instance()->getPropertyEditor()) {
        panel->setApplying(true);
        // Remembered so that the destructor restores the panel's earlier state: a panel that was
        // read-only before the drag stays read-only after it.
        panelWasReadOnly = panel->isReadOnly();
        if (!panelWasReadOnly)
            panel->setReadOnly(true);
        panelLocked = true;
    }
}

GizmoOperation::~GizmoOperation()
{
    emptyHelperGroup(gizmo);
    // Does nothing after a commit. It precedes the panel refresh, so the panel is refreshed after
    // the rollback.
    abort();
    if (!panelLocked)
        return;
    if (PropertyEditorWidget* panel = Application::instance()->getPropertyEditor()) {
        panel->setApplying(false);
        panel->refresh();
        panel->setReadOnly(panelWasReadOnly);
    }
}

bool GizmoOperation::groupOnTop()
{
    return group && bringGroupToTop(database, group);
}

void GizmoOperation::commit()
{
    if (!group)
        return;
    // Asked before the pointer is cleared, because groupOnTop reads it. The pointer is cleared
    // even when the answer is no, so the destructor will not try that group again.
    const bool ours = groupOnTop();
    group = nullptr;
    if (!ours)
        return;
    database->getTransactionManager()->endTransaction();
    Application* app = Application::instance();
    const bool noEnvironment = !app->getEnvManager() || !app->getEnvManager()->getCurrentEnvironment();
    if (noEnvironment)
        if (Scene* scene = app->getActiveScene())
            scene->refitDatumPlanes(database);
}

void GizmoOperation::abort()
{
    if (!group)
        return;
    if (groupOnTop())
        database->getTransactionManager()->abortTransaction();
    group = nullptr;
}

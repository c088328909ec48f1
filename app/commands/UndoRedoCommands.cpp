/*
 * Moves the current document one step through its history and then starts a command again, because
 * the running one may hold state from before the step. Undo and redo differ only in the manager
 * method they pass to stepHistory, which judges by the innermost open transaction whether to step
 * globally, inside the sketch's group or not at all. A run that passes the early returns ends with
 * an empty selection and with updateUndoRedoActions, which enables both actions by a similar look
 * at the innermost transaction.
 */
#include "commands/UndoRedoCommands.h"

#include "commands/TransactionUtils.h"
#include "scene/Scene.h"
#include "shell/Application.h"
#include "shell/CmdActionMgr.h"
#include "sketch/SketchEnvironment.h"

#include <xj3d/Sketch.h>
#include <xjap/CmdManager.h>
#include <xjap/Command.h>
#include <xjap/EnvManager.h>
#include <xjap/SelManager.h>
#include <xjdb/Database.h>
#include <xjdb/TransactionGroup.h>
#include <xjdb/TransactionManagerImpl.h>

#include <QAction>

#include <algorithm>
#include <iterator>
#include <memory>

XJRX_DEFINE_CLASS(UndoCommand, xjap::SimpleCommand, "UndoCommand")
XJRX_DEFINE_CLASS(RedoCommand, xjap::SimpleCommand, "RedoCommand")

namespace {

// Sketch commands whose state is built on entities a local step may have
// taken away: they give way to the selection command instead of restarting.
const char* const kNotRestartedInSketch[] = {"Trim", "Extend", "Polygon", "SketchFillet", "SketchChamfer"};

// The name must match an entry exactly, case included. "Trim" gives false and leads to the
// selection command; a name not in the list gives true and is run again.
bool restartsAfterLocalStep(const std::string& commandName)
{
    return std::none_of(std::begin(kNotRestartedInSketch), std::end(kNotRestartedInSketch),
                        [&](const char* name) { return commandName == name; });
}

using StepFunction = xj::ErrorStatus (xjdb::TransactionManagerImpl::*)();

// The body shared by undo and redo; `step` is the one that differs.
void stepHistory(StepFunction step)
{
    Application* application = Application::instance();
    xjdb::Database* database = application->getCurrentDatabase();
    xjdb::TransactionManagerImpl* transactions = transactionManagerOf(database);
    xjap::CmdManager* commands = application->getCmdManager();
    if (!transactions || !commands)
        return;
    const xjap::Command* running = commands->getCurrentCommand();
    if (!running)
        return;
    // Restarting destroys the running command and its record may go with it.
    const std::string name = running->getName();

    // With no open transaction, or with an innermost one that is not a group, the last branch
    // steps the manager directly.
    xjdb::Transaction* innermost = transactions->getCurrentTransaction();
    if (innermost && innermost->isGroup()) {
        std::shared_ptr<SketchEnvironment> sketch = currentSketchEnvironment();
        // The sketch's group is innermost only while the running command has no group of its own
        // open inside it, so comparing the pointers tells a local step from a mere restart.
        if (sketch && innermost == sketch->group) {
            (transactions->*step)();
            // The environment holds its own copy of the plane, which the step may have made stale.
            // It is renewed before the next command starts and reads it.
            refreshSketchEnvironmentPlane(database, sketch.get());
            if (restartsAfterLocalStep(name))
                commands->runCommand(name);
            else
                application->activateCommandAction("Select");
        } else {
            // The running command's own open group: restarting the command
            // rolls back what it had not committed; the history is untouched.
            if (sketch)
                refreshSketchEnvironmentPlane(database, sketch.get());
            commands->runCommand(name);
        }
    } else {
        (transactions->*step)();
        commands->runCommand(name);
    }

    if (xjap::SelManager* selection = application->getSelManager()) {
        // The step may have removed selected elements, so the selection is emptied, and pending
        // changes are dropped first lest applying brings them back.
        selection->discardPendingChanges();
        selection->deselectAll();
        selection->applyPendingChanges();
    }
    xjap::EnvManager* environments = application->getEnvManager();
    // Datum planes are refitted only while no environment is active, so a step inside a sketch
    // leaves them alone.
    if (!(environments && environments->getCurrentEnvironment())) {
        if (Scene* scene = application->getActiveScene())
            scene->refitDatumPlanes(database);
    }
    // This comes last because the restarted command may have opened a group, which changes what
    // can be undone.
    updateUndoRedoActions();
}

}  // namespace

int UndoCommand::run()
{
    stepHistory(&xjdb::TransactionManagerImpl::undo);
    return 0;
}

int RedoCommand::run()
{
    stepHistory(&xjdb::TransactionManagerImpl::redo);
    return 0;
}

// Nothing is updated unless both actions exist. Without a manager, or with an open transaction
// that is not a group, both end up disabled.
void updateUndoRedoActions()
{
    Application* application = Application::instance();
    CmdActionMgr* actions = application->getCmdActionMgr();
    QAction* undo = actions ? actions->getAction("Undo") : nullptr;
    QAction* redo = actions ? actions->getAction("Redo") : nullptr;
    if (!undo || !redo)
        return;
    xjdb::TransactionManagerImpl* transactions = transactionManagerOf(application->getCurrentDatabase());
    bool canUndo = false;
    bool canRedo = false;
    if (transactions) {
        xjdb::Transaction* innermost = transactions->getCurrentTransaction();
        if (!innermost) {
            canUndo = transactions->canUndo();
            canRedo = transactions->canRedo();
        } else if (innermost->isGroup()) {
            auto* group = static_cast<xjdb::TransactionGroup*>(innermost);
            // In a new sketch one committed child keeps undo disabled, since 1 is below 2; a
            // second child enables it if the group itself allows the step. A sketch opened for
            // editing has no such minimum.
            canUndo = group->canLocallyUndo();
            std::shared_ptr<SketchEnvironment> sketch = currentSketchEnvironment();
            // The first child of a new sketch's group made the sketch itself;
            // undoing it would leave the environment without its sketch.
            if (sketch && sketch->group == group && !sketch->editsExistingSketch)
                canUndo = canUndo && group->getCommittedChildren().size() >= 2;
            canRedo = group->canLocallyRedo();
        }
    }
    undo->setEnabled(canUndo);
    redo->setEnabled(canRedo);
}

// If the id no longer gives a sketch, the environment keeps its earlier plane. Without an active
// scene the plane is still copied and only the axes are left out.
void refreshSketchEnvironmentPlane(xjdb::Database* database, SketchEnvironment* environment)
{
    if (!database || !environment)
        return;
    const xj3d::Sketch* sketch = xj3d::Sketch::cast(database->getElement(environment->sketchId));
    if (!sketch)
        return;
    if (Scene* scene = Application::instance()->getActiveScene())
        scene->showWorkingPlaneAxes(sketch->getPlane());
    environment->sketchPlane = sketch->getPlane();
}

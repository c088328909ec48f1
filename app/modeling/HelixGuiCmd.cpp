/*
 * Runs an interactive command that turns one sketch into a helix, together with the function that
 * does the database work. The sketch comes from the earlier selection, a click in the view or a
 * click in the tree; each route stores sketchId and then calls finishStep, which moves on to the
 * data step. That step runs the dialog to its end inside setStep, calls createHelix if the dialog
 * was accepted, and then resets the state and exits. By the time finishStep returns true, the
 * command has therefore already been told to end.
 */
#include "modeling/HelixGuiCmd.h"

#include "commands/DialogRunner.h"
#include "commands/MessageBoxes.h"
#include "commands/TransactionUtils.h"
#include "dialogs/HelixDialog.h"
#include "modeling/PickStep.h"
#include "scene/Scene.h"
#include "shell/Application.h"

#include <xj3d/Helix.h>
#include <xj3d/Sketch.h>
#include <xjap/SelManager.h>
#include <xjap/SelectionSet.h>
#include <xjdb/Database.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

#include <QCoreApplication>

#include <cmath>

XJRX_DEFINE_CLASS(HelixGuiCmd, GuiCommand, "xj3dApp::HelixGuiCmd")

namespace {

enum Step { kSketchStep = 1, kDataStep = 2 };

constexpr double kPi = 3.14159265358979323846;

}  // namespace

bool createHelix(const xjdb::ElementId& sketchId, double pitch, double turns, double startAngleDegrees,
                 bool clockwise, int& errorCode)
{
    errorCode = 0;
    xjdb::Database* database = Application::instance()->getCurrentDatabase();
    if (!database || sketchId.isNull())
        return false;
    // The sketch is looked up and checked before a transaction starts, so a refusal here has
    // nothing to abort. A sketch that already has an owner is refused.
    const auto* found = xj3d::Sketch::cast(database->getElement(sketchId));
    if (!found || !found->getOwner().isNull())
        return false;
    xjdb::TransactionManager* manager = database->getTransactionManager();
    xjdb::Transaction* leaf = manager->startTransaction();
    if (!leaf)
        return false;
    // The helix keeps its start angle in radians.
    const double startAngle = startAngleDegrees * kPi / 180.0;
    // For example, 90 degrees become about 1.5708. The chain below stops at its first failure, so
    // setClockWise and addElement are reached only with a helix that exists.
    xj3d::Helix* helix = nullptr;
    auto* sketch = xj3d::Sketch::cast(leaf->openElement(sketchId));
    const bool created = sketch && xj3d::Helix::create(database, sketch, pitch, turns, startAngle, helix) == 0 &&
                         helix && helix->setClockWise(clockwise) == 0 && leaf->addElement(helix) == 0;
    if (!created || manager->endTransaction() != 0) {
        // A failed endTransaction may or may not leave the leaf current. The abort runs only while
        // it is, because otherwise it would hit whatever transaction is current instead.
        if (manager->getCurrentTransaction() == leaf)
            manager->abortTransaction();
        return false;
    }
    // The leaf has ended by now, so a rebuild error is reported without an abort here. A nonzero
    // errorCode is how callers tell this case from an earlier refusal.
    errorCode = static_cast<int>(rebuildErrorOf(database, helix->getId()));
    if (errorCode != 0)
        return false;
    if (Scene* scene = Application::instance()->getActiveScene())
        scene->refitDatumPlanes(database);
    return true;
}

HelixGuiCmd::HelixGuiCmd() = default;

HelixGuiCmd::~HelixGuiCmd() = default;

xjap::CmdStartResult HelixGuiCmd::onStart()
{
    if (!ProfileSketchPick::sketchesAvailable())
        return xjap::kCmdStartResultCancelled;
    GuiCommand::onStart();
    sketchPick.begin();

    // A single usable sketch selected before is taken; it stays selected.
    const xjap::SelectionSet& selected = Application::instance()->getSelManager()->getSelectionSet();
    if (selected.count() == 1) {
        const xjap::Selection& only = *selected.items().begin();
        QString message;
        if (only.getType() == xjap::kSelElement && isUsableHelixSketch(only.getElementId(), message)) {
            sketchId = only.getElementId();
            finishStep(kSketchStep);
            // Returns at once because finishStep has already run the dialog and ended the command;
            // going on would start the sketch step again.
            return xjap::kCmdStartResultOk;
        }
    }
    clearCurrentSelection();
    setStep(kSketchStep);
    return xjap::kCmdStartResultOk;
}

void HelixGuiCmd::restart()
{
    // With step at 0 the mouse and tree handlers ignore their events, as they act only in the
    // sketch step.
    step = 0;
    sketchId = xjdb::ElementId();
    sketchPick.dropMarks();
}

void HelixGuiCmd::setStep(int newStep)
{
    step = newStep;
    if (newStep == kSketchStep) {
        sketchPick.enter(prompt,
                         QCoreApplication::translate("HelixGuiCmd", "Select a sketch that contains a single circle."));
        return;
    }
    prompt.clearInput();
    prompt.hideInput();
    prompt.setTitle(QString());
    Application::instance()->setCursor(kArrowCursor);
    if (newStep != kDataStep) {
        prompt.setPrompt(QString());
        return;
    }
    prompt.setPrompt(QCoreApplication::translate("HelixGuiCmd", "Input helix data."));
    HelixDialog dialog(5.0, 5.0, 0.0, false);
    if (DialogRunner::exec(dialog) == QDialog::Accepted) {
        int errorCode = 0;
        if (!createHelix(sketchId, dialog.getPitch(), dialog.getTurns(), dialog.getStartAngle(), dialog.isClockwise(),
                         errorCode))
            showErrorCodeMessage(static_cast<unsigned int>(errorCode));
    }
    // Reached after a cancelled dialog and a failed creation too, so the data step ends the
    // command in every case.
    restart();
    exitCommand();
}

bool HelixGuiCmd::finishStep(int finished)
{
    if (finished != kSketchStep || sketchId.isNull())
        return false;
    sketchPick.dropMarks();
    setStep(kDataStep);
    return true;
}

bool HelixGuiCmd::onLeftButtonRelease(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&)
{
    if (step == kSketchStep && !sketchPick.hoveredSketch().isNull()) {
        sketchId = sketchPick.hoveredSketch();
        finishStep(kSketchStep);
    }
    return false;
}

bool HelixGuiCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step == kSketchStep)
        sketchPick.hover(event, adapter);
    return false;
}

void HelixGuiCmd::onTreeElementClicked(const xjdb::ElementId& id)
{
    // takeTreeClick comes last, so it is asked only in the sketch step and while no sketch has
    // been chosen.
    if (step != kSketchStep || !sketchId.isNull() || !sketchPick.takeTreeClick(id))
        return;
    // The sketch is shown selected while its helix data is asked for.
    xjap::SelManager* selection = Application::instance()->getSelManager();
    // Older pending changes are dropped first so that they are not applied along with this
    // selection. It must all happen before finishStep, which does not return until the dialog has
    // closed.
    selection->discardPendingChanges();
    selection->select(xjap::Selection(id));
    selection->applyPendingChanges();
    sketchId = id;
    finishStep(kSketchStep);
}

/*
 * Passes a picked sketch to a MakeRevolution, either as a solid of its own or as a cut.
 * Preselection, a release in the view and a tree click each set sketchId and call the virtual
 * finishStep. The base class ends the command there, while the cut class goes on to find a target
 * solid. maker lives in the command so that it survives from makeRevolution until that end.
 */
#include "modeling/RevolveGuiCmd.h"

#include "modeling/MakeRevolution.h"
#include "modeling/PickStep.h"
#include "shell/Application.h"

#include <QCoreApplication>

XJRX_DEFINE_CLASS(RevolveGuiCmd, GuiCommand, "xj3dApp::RevolveGuiCmd")
XJRX_DEFINE_CLASS(RevolveCutGuiCmd, RevolveGuiCmd, "xj3dApp::RevolveCutGuiCmd")

namespace {

// kTargetStep has the same value as the step argument given to CutCommand in the header; keep the
// two equal.
enum Step { kSketchStep = 1, kTargetStep = 2 };

}  // namespace

// ---------------------------------------------------------------- Revolve

RevolveGuiCmd::RevolveGuiCmd() = default;

RevolveGuiCmd::~RevolveGuiCmd() = default;

xjap::CmdStartResult RevolveGuiCmd::onStart()
{
    // Tested before the base class starts, so a cancelled start has nothing to undo.
    if (!ProfileSketchPick::sketchesAvailable())
        return xjap::kCmdStartResultCancelled;
    GuiCommand::onStart();
    sketchPick.begin();
    const xjdb::ElementId preselected = sketchPick.takePreselected();
    if (!preselected.isNull()) {
        sketchId = preselected;
        // The sketch step is skipped. Its result is not needed, because makeRevolution ends the
        // command itself on failure.
        finishStep(kSketchStep);
        return xjap::kCmdStartResultOk;
    }
    clearCurrentSelection();
    setStep(kSketchStep);
    return xjap::kCmdStartResultOk;
}

int RevolveGuiCmd::onEnd()
{
    GuiCommand::onEnd();
    maker.reset();
    return 0;
}

int RevolveGuiCmd::onAbort()
{
    GuiCommand::onAbort();
    maker.reset();
    return 0;
}

void RevolveGuiCmd::restart()
{
    maker.reset();
    step = 0;
    // Must become null again, since onTreeElementClicked ignores clicks while a sketch is set.
    sketchId = xjdb::ElementId();
    sketchPick.dropMarks();
}

void RevolveGuiCmd::setStep(int newStep)
{
    step = newStep;
    if (newStep == kSketchStep) {
        sketchPick.enter(prompt, QCoreApplication::translate("RevolveGuiCmd", "Select the sketch to revolve."));
        return;
    }
    prompt.clearInput();
    prompt.setPrompt(QString());
    prompt.setTitle(QString());
    Application::instance()->setCursor(kArrowCursor);
}

bool RevolveGuiCmd::makeRevolution(bool cut)
{
    maker = std::make_shared<MakeRevolution>(this, cut);
    int errorCode = 0;
    const bool created = maker->create(sketchId, errorCode);
    // Cleared after create has used it, on success and failure alike.
    sketchId = xjdb::ElementId();
    sketchPick.dropMarks();
    if (!created)
        endWithMaker(*this, maker, false, errorCode);
    return created;
}

bool RevolveGuiCmd::finishStep(int finished)
{
    if (finished != kSketchStep)
        return false;
    // On failure makeRevolution has already called endWithMaker, and the && keeps it from running
    // twice.
    return makeRevolution(false) && endWithMaker(*this, maker, true, 0);
}

bool RevolveGuiCmd::onLeftButtonRelease(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&)
{
    if (step == kSketchStep && !sketchPick.hoveredSketch().isNull()) {
        sketchId = sketchPick.hoveredSketch();
        finishStep(kSketchStep);
    }
    return false;
}

bool RevolveGuiCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step == kSketchStep)
        sketchPick.hover(event, adapter);
    return false;
}

void RevolveGuiCmd::onTreeElementClicked(const xjdb::ElementId& id)
{
    // The order matters: takeTreeClick can clear the selection or show a warning, so it runs only
    // when the click can count.
    if (step == kSketchStep && sketchId.isNull() && sketchPick.takeTreeClick(id)) {
        sketchId = id;
        finishStep(kSketchStep);
    }
}

// ---------------------------------------------------------------- RevolveCut

RevolveCutGuiCmd::RevolveCutGuiCmd() = default;

RevolveCutGuiCmd::~RevolveCutGuiCmd() = default;

bool RevolveCutGuiCmd::finishStep(int finished)
{
    if (finished == kSketchStep)
        return makeRevolution(true) && cutIntoSingleTargetOrAsk();
    return finished == kTargetStep && cutIntoPickedTarget();
}

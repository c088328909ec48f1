/*
 * Extrudes a sketch, or cuts with it, from a sketch pick followed by a depth. Each way of choosing
 * a sketch ends in takeSketch, which stores the sketch and base point and lets finishStep create
 * the maker. From then on the maker is shared: mouse moves send it trial depths, while a button
 * push or typed number stores the final depth and finishes the step. The cut variant reuses all
 * this and adds the choice of a target solid after the depth.
 */
#include "modeling/ExtrudeGuiCmd.h"

#include "commands/PointInput.h"
#include "commands/SketchChecks.h"
#include "modeling/MakeExtrusion.h"
#include "modeling/PickStep.h"
#include "shell/Application.h"

#include <xj3d/Solid.h>

#include <osgGA/GUIEventAdapter>

#include <QCoreApplication>

XJRX_DEFINE_CLASS(ExtrudeGuiCmd, GuiCommand, "xj3dApp::ExtrudeGuiCmd")
XJRX_DEFINE_CLASS(ExtrudeCutGuiCmd, ExtrudeGuiCmd, "xj3dApp::ExtrudeCutGuiCmd")

namespace {

// kTargetStep is used by the cut alone and equals the 3 the header gives to CutCommand, so the two
// must change together.
enum Step { kNoStep = 0, kSketchStep = 1, kDepthStep = 2, kTargetStep = 3 };

xjdb::Database* currentDatabase() { return Application::instance()->getCurrentDatabase(); }

void setCursor(int cursor) { Application::instance()->setCursor(cursor); }

}  // namespace

// ---------------------------------------------------------------- Extrude

ExtrudeGuiCmd::ExtrudeGuiCmd() = default;

ExtrudeGuiCmd::~ExtrudeGuiCmd() = default;

xjap::CmdStartResult ExtrudeGuiCmd::onStart()
{
    // Tested before the base start, so a cancelled command has set nothing up.
    if (!ProfileSketchPick::sketchesAvailable())
        return xjap::kCmdStartResultCancelled;
    GuiCommand::onStart();
    sketchPick.begin();

    // A single usable sketch selected beforehand is taken at once.
    const xjdb::ElementId preselected = sketchPick.takePreselected();
    // There is no cursor hit for a preselected sketch, so the depth is measured from the sketch
    // origin. The picking step is skipped altogether.
    if (!preselected.isNull()) {
        takeSketch(preselected, getSketchOrigin(currentDatabase(), preselected));
        return xjap::kCmdStartResultOk;
    }
    clearCurrentSelection();
    setStep(kSketchStep);
    return xjap::kCmdStartResultOk;
}

int ExtrudeGuiCmd::onEnd()
{
    GuiCommand::onEnd();
    // The command object may outlive the run, so its reference to the maker is released here and
    // likewise on abort.
    maker.reset();
    return 0;
}

int ExtrudeGuiCmd::onAbort()
{
    GuiCommand::onAbort();
    maker.reset();
    return 0;
}

void ExtrudeGuiCmd::restart()
{
    maker.reset();
    sketchId = xjdb::ElementId();
    basePoint = xjge::Vector3(0.0, 0.0, 0.0);
    depth = 0.0;
    // Hover marks are dropped along with the stored sketch, so none remains from the earlier pick.
    sketchPick.dropMarks();
}

std::shared_ptr<MakeExtrusion> ExtrudeGuiCmd::createMaker() { return std::make_shared<MakeExtrusion>(this, false); }

void ExtrudeGuiCmd::setStep(int newStep)
{
    step = newStep;
    switch (newStep) {
    case kSketchStep:
        sketchPick.enter(prompt, QCoreApplication::translate("ExtrudeGuiCmd", "Select the sketch to extrude."));
        break;
    case kDepthStep:
        // Typed text is emptied before the box is shown, so the depth starts from a blank input.
        prompt.clearInput();
        clearCurrentSelection();
        prompt.showInput();
        prompt.setPrompt(QCoreApplication::translate(
            "ExtrudeGuiCmd", "Specify the extrusion depth; you can directly input the value."));
        prompt.setTitle(QCoreApplication::translate("ExtrudeGuiCmd", "Extrusion depth"));
        setCursor(kCrossCursor);
        break;
    default:
        prompt.clearInput();
        prompt.setPrompt(QString());
        prompt.setTitle(QString());
        setCursor(kArrowCursor);
        break;
    }
}

// Both values must be stored before finishStep, which creates the extrusion from sketchId and
// leads to the step that measures from basePoint.
void ExtrudeGuiCmd::takeSketch(const xjdb::ElementId& id, const xjge::Vector3& base)
{
    sketchId = id;
    basePoint = base;
    finishStep(kSketchStep);
}

bool ExtrudeGuiCmd::finishStep(int finished)
{
    switch (finished) {
    case kSketchStep: {
        // Virtual, so the cut command gets its own kind of maker through this same step.
        maker = createMaker();
        int errorCode = 0;
        const bool created = maker->create(sketchId, errorCode);
        // The marks go whether or not creation worked, since picking is over in both cases.
        sketchPick.dropMarks();
        // A failed creation ends the command with the maker's error code instead of going on to
        // the depth.
        if (!created)
            return endWithMaker(*this, maker, false, errorCode);
        setStep(kDepthStep);
        return true;
    }
    case kDepthStep:
        if (!maker) {
            exitCommand();
            return true;
        }
        // A refused depth keeps the step open, and the user can give another.
        if (!maker->setDepth(depth))
            return false;
        return endWithMaker(*this, maker, true, 0);
    default:
        return false;
    }
}

// Measures along the axis through basePoint, with the current maker passed along; callers use the
// value only when this returns true.
bool ExtrudeGuiCmd::depthUnderCursor(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                                     double& value)
{
    const osg::Vec3d base(basePoint.x(), basePoint.y(), basePoint.z());
    return pickDistanceAlongAxis(event, adapter, base, value, maker.get());
}

// The depth is taken on the push and the sketch on the release. The release that picks a sketch
// therefore cannot also set the depth; that needs a new push.
bool ExtrudeGuiCmd::onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step != kDepthStep)
        return false;
    double value = 0.0;
    if (depthUnderCursor(event, adapter, value)) {
        depth = value;
        finishStep(kDepthStep);
    }
    return false;
}

bool ExtrudeGuiCmd::onLeftButtonRelease(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&)
{
    // basePoint still holds the hit of the last mouse move, so the depth is measured from where
    // the sketch was clicked.
    if (step == kSketchStep && !sketchPick.hoveredSketch().isNull())
        takeSketch(sketchPick.hoveredSketch(), basePoint);
    return false;
}

bool ExtrudeGuiCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step == kSketchStep) {
        const PickedElement picked = sketchPick.hover(event, adapter);
        // Overwritten on every move, even off a sketch; the release checks for a hovered sketch
        // before using it.
        basePoint = xjge::Vector3(picked.x, picked.y, picked.z);
    } else if (step == kDepthStep && maker) {
        double value = 0.0;
        // The trial depth goes to the maker alone. The depth field changes only on a push or typed
        // input, so a move never settles the value.
        if (depthUnderCursor(event, adapter, value) && prompt.showLiveValues(event.getX(), event.getY(), {value}))
            maker->setDepth(value);
    }
    return false;
}

bool ExtrudeGuiCmd::onInputValue(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&)
{
    if (step != kDepthStep)
        return false;
    double value = 0.0;
    // Text that is not a number leaves both the depth and the step unchanged.
    if (!parseNumber(prompt.typedText, value))
        return false;
    depth = value;
    return finishStep(kDepthStep);
}

void ExtrudeGuiCmd::onTreeElementClicked(const xjdb::ElementId& id)
{
    // The null check ignores tree clicks once a sketch has been taken. As with a preselected
    // sketch, the origin serves as base.
    if (step == kSketchStep && sketchId.isNull() && sketchPick.takeTreeClick(id))
        takeSketch(id, getSketchOrigin(currentDatabase(), id));
}

// ---------------------------------------------------------------- ExtrudeCut

ExtrudeCutGuiCmd::ExtrudeCutGuiCmd() = default;

ExtrudeCutGuiCmd::~ExtrudeCutGuiCmd() = default;

// Differs from the base version only in the flag, which is true for a cut.
std::shared_ptr<MakeExtrusion> ExtrudeCutGuiCmd::createMaker() { return std::make_shared<MakeExtrusion>(this, true); }

bool ExtrudeCutGuiCmd::finishStep(int finished)
{
    switch (finished) {
    case kSketchStep:
        return ExtrudeGuiCmd::finishStep(finished);
    case kDepthStep:
        if (!maker) {
            exitCommand();
            return false;
        }
        // A refused depth stops at the &&, so no target is looked for and the step stays open.
        return maker->setDepth(depth) && cutIntoSingleTargetOrAsk();
    case kTargetStep:
        // Reached only when the target had to be asked for after the depth.
        return cutIntoPickedTarget();
    default:
        return false;
    }
}

/*
 * Runs a sweep as a small state machine: a path is chosen, then a profile, and MakeSweep builds
 * the result from the two ids. Mouse clicks, tree clicks and a selection made beforehand store an
 * id and call finishStep, which checks it and moves on through setStep. setStep gives each pick
 * step its filter and prompt. The cut command overrides finishStep alone, so that the sweep is
 * made as a cut and a target solid is settled before the work is done.
 */
#include "modeling/SweepGuiCmd.h"

#include "modeling/MakeSweep.h"
#include "modeling/PickStep.h"
#include "scene/ElementNode.h"
#include "scene/HighlightSet.h"
#include "scene/SelectionFilter.h"
#include "shell/Application.h"

#include <xj3d/Curve.h>
#include <xj3d/Sketch.h>
#include <xjap/SelManager.h>
#include <xjap/SelectionSet.h>

#include <QCoreApplication>

XJRX_DEFINE_CLASS(SweepGuiCmd, GuiCommand, "xj3dApp::SweepGuiCmd")
XJRX_DEFINE_CLASS(SweepCutGuiCmd, SweepGuiCmd, "xj3dApp::SweepCutGuiCmd")

namespace {

// kTargetStep is used by the cut command only; its value matches the 3 given to CutCommand in the
// header, so change both together.
enum Step { kPathStep = 1, kProfileStep = 2, kTargetStep = 3 };

// Sketches and curves are picked; the pre-filter decides which class.
void pickSketchesAndCurves(PickSettings& settings, std::vector<const xjrx::ClassInfo*> classes,
                           const xjdb::ElementId& excluded)
{
    settings.kindMask = ElementNode::kSketch | ElementNode::kCurve;
    settings.pickFlags = kPickElement;
    settings.preFilter = std::make_shared<CommonPreSelFilterForPointPick>(std::move(classes), excluded);
    settings.filter.reset();
}

// The reason for a refusal is thrown away, because an unsuitable prior selection simply leads to
// normal picking.
bool isFreeProfile(const xjdb::ElementId& id)
{
    QString message;
    return isUsableProfileSketch(id, message);
}

bool isPath(const xjdb::ElementId& id)
{
    QString message;
    return isUsablePathElement(id, message);
}

}  // namespace

// ---------------------------------------------------------------- Sweep

SweepGuiCmd::SweepGuiCmd() { pathPick.takesCurves = true; }

SweepGuiCmd::~SweepGuiCmd() = default;

xjap::CmdStartResult SweepGuiCmd::onStart()
{
    // Tested before the base class starts, so a start without sketches is cancelled with the
    // current selection untouched.
    if (!ProfileSketchPick::sketchesAvailable())
        return xjap::kCmdStartResultCancelled;
    GuiCommand::onStart();

    // The path alone, or path and profile in either order, selected before.
    xjdb::ElementId path;
    xjdb::ElementId profile;
    const xjap::SelectionSet& selected = Application::instance()->getSelManager()->getSelectionSet();
    std::vector<xjdb::ElementId> ids;
    // Anything that is not a whole element is kept as a null id instead of being skipped, so it
    // still counts. A path selected together with a face gives two entries, matches neither case
    // below and starts at the path step.
    for (const xjap::Selection& selection : selected.items())
        ids.push_back(selection.getType() == xjap::kSelElement ? selection.getElementId() : xjdb::ElementId());
    if (ids.size() == 1 && !ids[0].isNull() && isPath(ids[0])) {
        path = ids[0];
    } else if (ids.size() == 2 && !ids[0].isNull() && !ids[1].isNull()) {
        // Selection order is tried first: of two sketches that could each play either part, the
        // one selected first becomes the path.
        if (isPath(ids[0]) && isFreeProfile(ids[1])) {
            path = ids[0];
            profile = ids[1];
        } else if (isPath(ids[1]) && isFreeProfile(ids[0])) {
            path = ids[1];
            profile = ids[0];
        }
    }
    if (!path.isNull() && !profile.isNull()) {
        pathId = path;
        profileId = profile;
        clearCurrentSelection();
        // The finished step is passed as an argument, so both pick steps can be skipped here. The
        // call is virtual, so the cut command builds its cut from the same prior selection.
        finishStep(kProfileStep);
    } else if (!path.isNull()) {
        pathId = path;
        finishStep(kPathStep);
    } else {
        clearCurrentSelection();
        setStep(kPathStep);
    }
    return xjap::kCmdStartResultOk;
}

int SweepGuiCmd::onEnd()
{
    GuiCommand::onEnd();
    maker.reset();
    dropMarks();
    return 0;
}

int SweepGuiCmd::onAbort()
{
    GuiCommand::onAbort();
    maker.reset();
    dropMarks();
    return 0;
}

void SweepGuiCmd::dropMarks()
{
    pathPick.dropMarks();
    profilePick.dropMarks();
    pathHighlight.reset();
}

void SweepGuiCmd::restart()
{
    maker.reset();
    // With step 0 the mouse and tree handlers do nothing and finishStep returns false, until
    // setStep is called again.
    step = 0;
    pathId = xjdb::ElementId();
    profileId = xjdb::ElementId();
    dropMarks();
    pathPick.sketchChecks.clear();
    profilePick.sketchChecks.clear();
}

void SweepGuiCmd::setStep(int newStep)
{
    step = newStep;
    switch (newStep) {
    case kPathStep:
        pickSketchesAndCurves(pathPick.pickSettings, {&xj3d::Sketch::desc(), &xj3d::Curve::desc()}, {});
        pathPick.enter(prompt, QCoreApplication::translate("Sweep", "Select the path sketch."));
        break;
    case kProfileStep: {
        // The path is passed as the excluded element, so that the pick does not offer the same
        // sketch as its own profile.
        pickSketchesAndCurves(profilePick.pickSettings, {&xj3d::Sketch::desc()}, pathId);
        profilePick.enter(prompt, QCoreApplication::translate("Sweep", "Select the profile sketch."));
        xjap::SelectionSet path;
        if (!pathId.isNull())
            path.add(xjap::Selection(pathId));
        pathHighlight = std::make_shared<SelectionSetHighlightor>(path);
        break;
    }
    default:
        prompt.clearInput();
        prompt.setPrompt(QString());
        prompt.setTitle(QString());
        Application::instance()->setCursor(kArrowCursor);
        break;
    }
}

bool SweepGuiCmd::makeSweep(bool cut)
{
    // On success the maker stays in the member, because the base finishStep still passes it to
    // endWithMaker. A failure is ended right here, so callers only have to return false.
    maker = std::make_shared<MakeSweep>(this, cut);
    int errorCode = 0;
    const bool created = maker->create(pathId, profileId, errorCode);
    if (!created)
        endWithMaker(*this, maker, false, errorCode);
    return created;
}

bool SweepGuiCmd::finishStep(int finished)
{
    switch (finished) {
    case kPathStep:
        if (pathId.isNull())
            return false;
        pathPick.dropMarks();
        profilePick.sketchChecks.clear();
        setStep(kProfileStep);
        return true;
    case kProfileStep:
        if (profileId.isNull() || !makeSweep(false))
            return false;
        endWithMaker(*this, maker, true, 0);
        restart();
        return true;
    default:
        return false;
    }
}

bool SweepGuiCmd::onLeftButtonRelease(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&)
{
    // hoveredSketch is null when there is nothing to take, and the step then stays as it is. The
    // else matters: finishing the path step changes step, and the same release must not go on to
    // choose a profile.
    if (step == kPathStep && !pathPick.hoveredSketch().isNull()) {
        pathId = pathPick.hoveredSketch();
        finishStep(kPathStep);
    } else if (step == kProfileStep && !profilePick.hoveredSketch().isNull()) {
        profileId = profilePick.hoveredSketch();
        finishStep(kProfileStep);
    }
    return false;
}

bool SweepGuiCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step == kPathStep)
        pathPick.hover(event, adapter);
    else if (step == kProfileStep)
        profilePick.hover(event, adapter);
    return false;
}

// Confirming before an id is chosen for the current step returns false and changes nothing.
bool SweepGuiCmd::onInputValue(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&) { return finishStep(step); }

void SweepGuiCmd::onTreeElementClicked(const xjdb::ElementId& id)
{
    if (step == kPathStep && pathPick.takeTreeClick(id)) {
        pathId = id;
        finishStep(kPathStep);
    } else if (step == kProfileStep && profilePick.takeTreeClick(id)) {
        profileId = id;
        finishStep(kProfileStep);
    }
}

// ---------------------------------------------------------------- SweepCut

SweepCutGuiCmd::SweepCutGuiCmd() = default;

SweepCutGuiCmd::~SweepCutGuiCmd() = default;

bool SweepCutGuiCmd::finishStep(int finished)
{
    // Unlike the base class, this does not end with the maker or restart after the profile, since
    // the cut still needs a solid to work on.
    if (finished == kProfileStep) {
        if (profileId.isNull() || !makeSweep(true))
            return false;
        dropMarks();
        pathPick.sketchChecks.clear();
        profilePick.sketchChecks.clear();
        return cutIntoSingleTargetOrAsk();
    }
    if (finished == kTargetStep)
        return cutIntoPickedTarget();
    return SweepGuiCmd::finishStep(finished);
}

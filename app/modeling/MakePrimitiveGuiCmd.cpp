/*
 * Runs the part that the primitive commands share: choosing a working plane, then turning cursor
 * positions and typed text into values on it. Step 1 keeps its candidate in hoverSelection,
 * whether it came from an earlier selection, the mouse or the feature tree, and finishStep(1)
 * turns that into workingPlane and moves to step 2. From there the press and typed helpers store a
 * value and call the virtual finishStep, while the live helpers only report values. onEnd takes
 * down the axes and the snap point.
 */
#include "modeling/MakePrimitiveGuiCmd.h"

#include "commands/PointInput.h"
#include "modeling/PickStep.h"
#include "scene/CameraOperations.h"
#include "scene/HighlightSet.h"
#include "scene/Scene.h"
#include "scene/View.h"
#include "shell/Application.h"
#include "shell/CmdActionMgr.h"
#include "sketch/SketchPlaneSelFilterFunctor.h"
#include "snap/SnapCoordinatePoint.h"
#include "commands/PickedGeometry.h"

#include <xj3d/DatumPlane.h>
#include <xjap/SelManager.h>
#include <xjap/SnapSystem.h>
#include <xjdb/Database.h>

#include <osgGA/GUIEventAdapter>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include <cmath>

XJRX_DEFINE_CLASS(MakePrimitiveGuiCmd, GuiCommand, "MakePrimitiveGuiCmd")

MakePrimitiveGuiCmd::MakePrimitiveGuiCmd() = default;

MakePrimitiveGuiCmd::~MakePrimitiveGuiCmd() = default;

xjap::CmdStartResult MakePrimitiveGuiCmd::onStart()
{
    GuiCommand::onStart();
    pickSettings.kindMask = 9;
    pickSettings.pickFlags = kPickElement | kPickFace;
    // Narrows hover picking to items that can serve as a sketch plane.
    pickSettings.filter = std::make_shared<SketchPlaneSelFilterFunctor>();

    xjap::SelManager* selection = Application::instance()->getSelManager();
    xj3d::SketchPlane plane;
    const xjap::SelectionSet selected = selection ? selection->getSelectionSet() : xjap::SelectionSet();
    // Only tests whether the single selected item yields a plane; the result in plane is dropped,
    // and finishStep works it out again into workingPlane.
    const bool planeSelected =
        selected.count() == 1 && planeFromSelection(*selected.items().begin(), plane);
    if (planeSelected)
        hoverSelection = std::make_shared<SelectPreview>(*selected.items().begin());
    // The selection is cleared on both paths, after the preview has taken its item and before the
    // first step is shown.
    clearCurrentSelection();
    if (planeSelected)
        finishStep(1);
    else
        setStep(1);
    return xjap::kCmdStartResultOk;
}

// Also runs on abort, so it must cope with a command that never got past step 1, when there is no
// snap point to remove.
int MakePrimitiveGuiCmd::onEnd()
{
    GuiCommand::onEnd();
    Application* app = Application::instance();
    if (Scene* scene = app->getActiveScene())
        scene->hideWorkingPlaneAxes();
    // Without the removal the plane's origin would remain a snap target after the command is over.
    if (originSnapPoint) {
        if (xjap::SnapSystem* snaps = app->getSnapSystem()) {
            snaps->discardPendingChanges();
            snaps->removeSnapObject(originSnapPoint);
            snaps->applyPendingChanges();
        }
        originSnapPoint.reset();
    }
    return 0;
}

// Step 0 matches none of the input handlers here, so they do nothing until setStep is called.
void MakePrimitiveGuiCmd::restart()
{
    step = 0;
    excludedIds.clear();
    workingPlane = xj3d::SketchPlane();
    hoverSelection.reset();
}

bool MakePrimitiveGuiCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step != 1)
        return false;
    // Updates hoverSelection, which the next press then takes.
    updatePreSelection(event, adapter, pickSettings, hoverSelection);
    return true;
}

// The press does no picking of its own; it accepts what the last mouse move found. In step 1 it
// reports the event as handled even when nothing is hovered.
bool MakePrimitiveGuiCmd::onLeftButtonPush(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&)
{
    if (step != 1)
        return false;
    if (hoverSelection)
        finishStep(1);
    return true;
}

// A click in the tree counts only while nothing is hovered in the view, and only for a datum
// plane. The clicked plane is stored like a hovered one, so that finishStep has a single path.
void MakePrimitiveGuiCmd::onTreeElementClicked(const xjdb::ElementId& id)
{
    if (step != 1 || hoverSelection)
        return;
    const xjdb::Database* database = Application::instance()->getCurrentDatabase();
    if (!database || !xj3d::DatumPlane::cast(database->getElement(id)))
        return;
    hoverSelection = std::make_shared<SelectPreview>(xjap::Selection(id));
    finishStep(1);
}

bool MakePrimitiveGuiCmd::finishStep(int finished)
{
    if (finished != 1 || !hoverSelection)
        return false;
    // A candidate that yields no plane ends the whole command and does not wait for another pick.
    if (!planeFromSelection(hoverSelection->getSelection(), workingPlane)) {
        exitCommand();
        return false;
    }
    // The candidate has been used up; a repeated finishStep(1) is refused while it is null.
    hoverSelection.reset();
    Application* app = Application::instance();
    if (xjap::SnapSystem* snaps = app->getSnapSystem()) {
        const xjge::Vector3 origin = workingPlane.getOrigin();
        // The coordinates are copied, and the null id ties the point to no element.
        originSnapPoint = std::make_shared<SnapCoordinatePoint>(xjdb::ElementId::kNull,
                                                                osg::Vec3d(origin.x(), origin.y(), origin.z()));
        snaps->discardPendingChanges();
        snaps->addSnapObject(originSnapPoint);
        snaps->applyPendingChanges();
    }
    if (Scene* scene = app->getActiveScene())
        scene->showWorkingPlaneAxes(workingPlane);
    // Comes last because setStep is virtual: an override can count on the plane, its axes and the
    // snap point being in place.
    setStep(2);
    return true;
}

void MakePrimitiveGuiCmd::setStep(int newStep)
{
    step = newStep;
    // Text typed in the previous step must not be read as the value of the new one.
    prompt.clearInput();
    showStepPrompt(newStep);
}

void MakePrimitiveGuiCmd::showStepPrompt(int shown)
{
    if (shown != 1) {
        showNoStep();
        return;
    }
    prompt.hideInput();
    prompt.setPrompt(QCoreApplication::translate("MakePrimitiveGuiCmd",
                                                 "Select datum plane or solid surface as working plane."));
    prompt.setTitle(QString());
    Application::instance()->setCursor(kPickBoxCursor);
}

GuiCmdMenu* MakePrimitiveGuiCmd::createContextMenu() { return new MakePrimitiveGuiCmdMenu(this); }

// Turns the world point of the pick into (u, v). Without a point, uv keeps its old value.
bool MakePrimitiveGuiCmd::cursorPoint(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                                      xjge::Vector2& uv)
{
    const PlanePick pick = pickPointOnPlane(event, adapter, workingPlane, &excludedIds, true);
    if (!pick.found)
        return false;
    uv = workingPlane.uv(pick.point.x(), pick.point.y(), pick.point.z());
    return true;
}

bool MakePrimitiveGuiCmd::cursorHeight(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                                       const xjge::Vector2& base, double& height)
{
    return pickHeight(event, adapter, workingPlane, base, excludedIds, height);
}

bool MakePrimitiveGuiCmd::showLive(const osgGA::GUIEventAdapter& event, std::initializer_list<double> values)
{
    return prompt.showLiveValues(event.getX(), event.getY(), std::vector<double>(values));
}

// Looks the step up by its number, so the table may be in any order and the first match wins.
void MakePrimitiveGuiCmd::showStepText(int shown, const char* context, std::initializer_list<StepText> texts)
{
    for (const StepText& text : texts) {
        if (text.step != shown)
            continue;
        prompt.showInput();
        prompt.setPrompt(QCoreApplication::translate(context, text.prompt));
        prompt.setTitle(QCoreApplication::translate(context, text.title));
        Application::instance()->setCursor(kCrossCursor);
        return;
    }
    // The qualified name bypasses virtual dispatch. An unqualified call would reach the subclass's
    // showStepPrompt, which would recurse without end if it had called this function.
    MakePrimitiveGuiCmd::showStepPrompt(shown);
}

// Picks into a local first, so a press without a point leaves the target and the step as they
// were.
void MakePrimitiveGuiCmd::pressPoint(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                                     xjge::Vector2& target)
{
    xjge::Vector2 uv;
    if (!cursorPoint(event, adapter, uv))
        return;
    target = uv;
    // Virtual, so the subclass decides what completing its current step means.
    finishStep(step);
}

void MakePrimitiveGuiCmd::pressHeight(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                                      const xjge::Vector2& base, double& target)
{
    if (cursorHeight(event, adapter, base, target))
        finishStep(step);
}

// The typed pair is an offset from origin: with origin (10, 5), typing 2 and 3 gives (12, 8). With
// the default origin it is the plane point itself.
bool MakePrimitiveGuiCmd::typedPointStep(xjge::Vector2& target, const xjge::Vector2& origin)
{
    xjge::Vector2 uv;
    if (!typedPoint(uv))
        return false;
    target = origin + uv;
    return finishStep(step);
}

// From (4, 1), a typed -3 gives (7, 1). The direction along u is arbitrary; what counts is that
// the target lies |r| away, so code measuring the distance gets the typed value.
bool MakePrimitiveGuiCmd::typedDistanceStep(const xjge::Vector2& from, xjge::Vector2& target)
{
    double value = 0.0;
    if (!typedNumber(value))
        return false;
    target = from + xjge::Vector2(std::fabs(value), 0.0);
    return finishStep(step);
}

// The step is finished only if the text parsed as a number.
bool MakePrimitiveGuiCmd::typedNumberStep(double& target) { return typedNumber(target) && finishStep(step); }

void MakePrimitiveGuiCmd::showLivePoint(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    xjge::Vector2 uv;
    if (cursorPoint(event, adapter, uv))
        showLive(event, {uv.x(), uv.y()});
}

// The point and the distance are filled in before the values are shown, so they can be set even
// when the result is false. Only true means that the preview may follow.
bool MakePrimitiveGuiCmd::liveDistance(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                                       const xjge::Vector2& from, xjge::Vector2& at, double& distance)
{
    if (!cursorPoint(event, adapter, at))
        return false;
    distance = (at - from).length();
    return showLive(event, {distance});
}

bool MakePrimitiveGuiCmd::liveHeight(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                                     const xjge::Vector2& base, double& height)
{
    return cursorHeight(event, adapter, base, height) && showLive(event, {height});
}

void MakePrimitiveGuiCmd::showNoStep()
{
    prompt.hideInput();
    prompt.setPrompt(QString());
    prompt.setTitle(QString());
}

// Parses into locals, so text that is not a pair leaves uv unchanged.
bool MakePrimitiveGuiCmd::typedPoint(xjge::Vector2& uv) const
{
    double u = 0.0, v = 0.0;
    if (!parseXY(prompt.typedText, u, v))
        return false;
    uv = xjge::Vector2(u, v);
    return true;
}

bool MakePrimitiveGuiCmd::typedNumber(double& value) const { return parseNumber(prompt.typedText, value); }

// ---------------------------------------------------------------- menu

bool MakePrimitiveGuiCmdMenu::addCommandActions(QMenu* menu)
{
    auto* primitive = dynamic_cast<MakePrimitiveGuiCmd*>(command);
    // Before step 2 there is no working plane to look at, so the entry is left out.
    if (!primitive || primitive->step < 2 || !menu)
        return false;
    // The menu is the parent, so Qt deletes the action together with it.
    auto* action = new QAction(
        QCoreApplication::translate("MakePrimitiveGuiCmdMenu", "View Normal To Working Plane"), menu);
    // Only the icon is borrowed from the general command; without it the entry still works, just
    // with no icon.
    if (CmdActionMgr* actions = Application::instance()->getCmdActionMgr())
        if (QAction* viewNormal = actions->getAction("ViewNormalTo"))
            action->setIcon(viewNormal->icon());
    connect(action, &QAction::triggered, this, &MakePrimitiveGuiCmdMenu::onViewNormalToWorkingPlane);
    menu->addAction(action);
    return true;
}

// The command and the active view are looked up at the click, not when the menu was built, and
// nothing happens if either is absent.
void MakePrimitiveGuiCmdMenu::onViewNormalToWorkingPlane()
{
    auto* primitive = dynamic_cast<MakePrimitiveGuiCmd*>(command);
    View* view = Application::instance()->getActiveView();
    if (primitive && view)
        setViewNormalToPlane(view->getOsgView(), primitive->workingPlane);
}

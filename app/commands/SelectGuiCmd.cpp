/*
 * Handles selecting elements and the actions on a selection: select all, copy, delete and paste by
 * keyboard, with gizmos that follow the selection. The command registers as a reactor of the
 * selection manager in onStart, and each reported change rebuilds the gizmos and the prompt. The
 * shared pointer paste doubles as the mode switch: while it is set, mouse moves drag the pasted
 * ghost, and a click or typed coordinates place it. beginPaste enters that mode; finishPaste and
 * restart leave it and bring back the idle prompt and selection settings, and paste must be
 * cleared before that prompt can return.
 */
#include "commands/SelectGuiCmd.h"

#include "commands/CopyPasteUtil.h"
#include "commands/PasteElements.h"
#include "commands/PointInput.h"
#include "commands/SnapContexts.h"
#include "commands/TransactionUtils.h"
#include "scene/Scene.h"
#include "shell/Application.h"
#include "sketch/SketchEnvironment.h"
#include "snap/SketchSnapSystem.h"
#include "snap/SnapObject.h"

#include <xj3d/DatumPlane.h>
#include <xj3d/SketchEntity.h>
#include <xj3d/Solid.h>
#include <xjap/EnvManager.h>
#include <xjap/GizmoFactoryIF.h>
#include <xjap/GizmoManager.h>
#include <xjap/SelManager.h>
#include <xjap/SelectionSet.h>
#include <xjdb/Database.h>
#include <xjdb/Element.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

#include <osgGA/GUIEventAdapter>

#include <QCoreApplication>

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
// Shared by all instances and raised on each onStart; it is not reset here.
int selectStarts = 0;
}

int SelectGuiCmd::startCount() { return selectStarts; }

// An unfinished paste goes before the command: its group is rolled back.
SelectGuiCmd::~SelectGuiCmd()
{
    // Also done in onEnd. Repeating it here keeps the manager from calling a destroyed command if
    // onEnd did not run.
    if (xjap::SelManager* sel = Application::instance()->getSelManager())
        sel->removeReactor(this);
    paste.reset();
}

xjap::CmdStartResult SelectGuiCmd::onStart()
{
    ++selectStarts;
    GuiCommand::onStart();
    Application* app = Application::instance();
    if (xjap::SelManager* sel = app->getSelManager()) {
        sel->addReactor(this);
        // Elements may have been selected before the reactor was added, and no change event would
        // report them, so the gizmos are brought up to date at once.
        updateGizmos(sel->getSelectionSet());
    }
    // Must come before showIdlePrompt, which does nothing while a paste exists.
    paste.reset();
    showIdlePrompt();
    applyIdleSelectSettings();
    if (sketchSnapSystem())
        sketchSnapSystem()->update(Application::instance()->getCurrentDatabase());
    return xjap::kCmdStartResultOk;
}

int SelectGuiCmd::onEnd()
{
    if (xjap::SelManager* sel = Application::instance()->getSelManager())
        sel->removeReactor(this);
    dropPaste();
    return GuiCommand::onEnd();
}

// Releases the paste whether or not it was placed, and removes the snap feedback its last pick may
// have left in the sketch.
void SelectGuiCmd::dropPaste()
{
    paste.reset();
    if (sketchSnapSystem())
        sketchSnapSystem()->clearSnapResult();
}

int SelectGuiCmd::onAbort() { return onEnd(); }

void SelectGuiCmd::showIdlePrompt()
{
    // Selection changes also lead here through onSelectionChanged. During a paste the insertion
    // point prompt and its input field have to stay.
    if (paste)
        return;
    prompt.hideInput();
    prompt.setTitle(QString());
    prompt.setPrompt(QCoreApplication::translate(
        "SelectGuiCmd", "Select elements. Pick individual items or use window selection."));
}

// Without a paste this clears the selection. With one it cancels only the paste and returns to
// idle selecting.
void SelectGuiCmd::restart()
{
    if (!paste) {
        clearCurrentSelection();
        return;
    }
    dropPaste();
    prompt.clear();
    showIdlePrompt();
    applyIdleSelectSettings();
}

// The outside mask 43 is 32 + 8 + 2 + 1, one bit for each of the four kinds named below. It does
// not contain the sketch entity bit 4, so the two masks do not overlap.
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

void SelectGuiCmd::onSpace()
{
    // While a paste is being placed, the space bar does not start another command.
    if (!paste)
        Application::instance()->repeatLastCommand();
}

bool SelectGuiCmd::onKeyDown(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    const int key = event.getKey();
    const bool ctrl = (event.getModKeyMask() & (osgGA::GUIEventAdapter::MODKEY_LEFT_CTRL |
                                                 osgGA::GUIEventAdapter::MODKEY_RIGHT_CTRL)) != 0;
    // Combinations with Ctrl end in this block and do not reach the base class, even when the
    // letter has no meaning here.
    if (ctrl) {
        // Nothing else starts while a paste is being placed.
        if (paste)
            return false;
        // Qt hands control letters over as control characters too (Ctrl+A = 1).
        if (key == 'a' || key == 'A' || key == 1) {
            selectAll();
        } else if (key == 'c' || key == 'C' || key == 3) {
            const int result = copySelectionToClipboard();
            if (result != 0)
                showCopyError(result);
        } else if (key == 'v' || key == 'V' || key == 22) {
            beginPaste(event, adapter);
        }
        return false;
    }
    // During a paste, Delete is passed to the base class instead of erasing the selection.
    if (key == osgGA::GUIEventAdapter::KEY_Delete && !paste) {
        deleteSelected();
        return false;
    }
    return GuiCommand::onKeyDown(event, adapter);
}

// The result has two meanings. Inside a sketch it holds plane coordinates with z = 0; outside it
// is a model point. The paste maker is created with the matching environment and typed input
// follows the same convention, so all three must change together.
bool SelectGuiCmd::pickInsertionPoint(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                                      xjge::Vector3& point)
{
    SketchEnvironment* sketching = currentSketchEnvironment().get();
    const xj3d::SketchPlane plane = sketching ? sketching->sketchPlane : xj3d::SketchPlane();
    const std::set<xjdb::ElementId> none;
    if (sketching) {
        xjge::Vector2 uv;
        // The excluded ids and the context keep the pasted elements from being snapped to while
        // they follow the cursor.
        if (!pickSketchPoint(event, adapter, plane, paste ? paste->excluded : none, paste ? paste->context : nullptr,
                             sketchSnapSystem(), true, uv))
            return false;
        point = xjge::Vector3(uv.x(), uv.y(), 0.0);
        return true;
    }
    const PlanePick pick = pickPointOnPlane(event, adapter, plane, &none, true);
    if (!pick.found)
        return false;
    osg::Vec3d p = pick.point;
    // A snapped point replaces the hit on the plane and may therefore lie off it. Other snap
    // results, or none, leave the plane hit in use.
    if (auto* snapped = dynamic_cast<SnapResultPoint*>(pick.snapResult.get()))
        p = snapped->getPoint();
    point = xjge::Vector3(p.x(), p.y(), p.z());
    return true;
}

bool SelectGuiCmd::beginPaste(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    Application* app = Application::instance();
    if (!canPasteElements() || !app->getCurrentDatabase())
        return false;
    SketchEnvironment* sketching = currentSketchEnvironment().get();
    // Set before the first pick, because pickInsertionPoint reads the context and the excluded ids
    // from it. The exclusions are still empty then, as the pasted ids are known only after begin.
    paste = std::make_shared<PasteOp>();
    paste->context = std::make_shared<SketchLocateContext>(xjdb::ElementId());
    paste->maker = std::make_shared<PasteElements>(this, sketching ? 1 : 0,
                                                   sketching ? sketching->sketchId : xjdb::ElementId(),
                                                   sketching ? sketching->sketchPlane : xj3d::SketchPlane());
    xjge::Vector3 cursor(0.0, 0.0, 0.0);
    // The result may be ignored: when no point is found, cursor stays at the origin and the paste
    // starts there.
    pickInsertionPoint(event, adapter, cursor);
    switch (paste->maker->begin(cursor)) {
    case PasteElements::kPlacing: {
        if (sketching && !sketching->sketchId.isNull())
            paste->excluded.insert(sketching->sketchId);
        const std::set<xjdb::ElementId>& ids = paste->maker->getPastedIds();
        // Without these ids the ghost could snap to its own points. The set is copied into the
        // context as well, since pickSketchPoint receives both.
        paste->excluded.insert(ids.begin(), ids.end());
        paste->context->excludedIds = paste->excluded;
        prompt.clear();
        prompt.showInput();
        prompt.setPrompt(QCoreApplication::translate(
            "SelectGuiCmd", "Specify the insertion point; you can directly input the coordinate values."));
        prompt.setTitle(QCoreApplication::translate("SelectGuiCmd", "Insertion point"));
        // paste is already set at this point, so a selection change reported from here does not
        // overwrite the insertion point prompt.
        clearCurrentSelection();
        // Nothing can be picked while placing.
        SelectSettings s = defaultSelectSettings();
        s.clickSelect = false;
        s.boxSelect = false;
        s.kindMask = 0xffffu;
        s.pickFlags = 1;
        s.hoverSelect = true;
        applySelectSettings(s);
        return true;
    }
    case PasteElements::kPastedInPlace:
        // The elements already have their final place, so there is no placing mode. The commit
        // must come before the reset, because releasing an unfinished paste rolls its group back.
        paste->maker->commit();
        paste.reset();
        return true;
    default:
        paste.reset();
        return false;
    }
}

// The paste is placed first and dropped next, and only then are the prompt and settings restored;
// in another order showIdlePrompt would return early and leave the idle text unset.
void SelectGuiCmd::finishPaste(const xjge::Vector3& point)
{
    if (paste) {
        paste->maker->place(point);
        dropPaste();
    }
    prompt.clear();
    prompt.hideInput();
    showIdlePrompt();
    applyIdleSelectSettings();
}

bool SelectGuiCmd::onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (!paste)
        return true;
    xjge::Vector3 point;
    // A click that finds no point leaves the paste active, so the user can click again.
    if (pickInsertionPoint(event, adapter, point))
        finishPaste(point);
    return true;
}

bool SelectGuiCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    xjge::Vector3 point;
    if (paste && pickInsertionPoint(event, adapter, point))
        paste->maker->moveGhost(point);
    return false;
}

bool SelectGuiCmd::onInputValue(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&)
{
    if (!paste)
        return false;
    double x = 0.0, y = 0.0, z = 0.0;
    // A sketch takes two numbers and z remains 0; outside, three are needed. Text that does not
    // parse returns false and the paste goes on.
    const bool parsed = currentSketchEnvironment() ? parseXY(prompt.typedText, x, y)
                                                   : parseXYZ(prompt.typedText, x, y, z);
    if (!parsed)
        return false;
    finishPaste(xjge::Vector3(x, y, z));
    return true;
}

// Inside a sketch this takes the elements owned by that sketch, and nothing when sketchId is null.
// Outside it takes elements without an owner, leaving out datum planes.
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
    // Pending changes are dropped first, so that what gets applied is this set alone.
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
    // The ids are copied out before erasing, so the loop does not walk the selection while
    // elements disappear. The set also merges several selections of one element.
    std::set<xjdb::ElementId> ids;
    for (const xjap::Selection& s : sel->getSelectionSet().items())
        if (s.getType() == 1)
            ids.insert(s.getElementId());
    if (ids.empty())
        return;
    if (!eraseElements(database, ids, inSketch == 1))
        return;
    // Datum planes are refitted after a successful erase, and only when no environment is active.
    const bool noEnvironment = !app->getEnvManager() || !app->getEnvManager()->getCurrentEnvironment();
    if (noEnvironment)
        if (Scene* scene = app->getActiveScene())
            scene->refitDatumPlanes(database);
}

void SelectGuiCmd::onSelectionChanged(const xjap::SelectionSet&, const xjap::SelectionSet&,
                                      const xjap::SelectionSet& current)
{
    // The old gizmos must go before updateGizmos runs, because it returns early without touching
    // them when the new selection gets none, for example when a second solid is added.
    if (xjap::GizmoManager* gizmos = Application::instance()->getGizmoManager()) {
        gizmos->discardPendingChanges();
        gizmos->removeAllGizmos();
        gizmos->applyPendingChanges();
    }
    updateGizmos(current);
    showIdlePrompt();
}

// Returns true when a new set of gizmos, possibly empty, was installed. On false the existing
// gizmos are left as they were.
bool SelectGuiCmd::updateGizmos(const xjap::SelectionSet& selection)
{
    Application* app = Application::instance();
    xjdb::Database* database = app->getCurrentDatabase();
    xjap::GizmoManager* gizmos = app->getGizmoManager();
    xjap::GizmoFactoryIF* factory = gizmos ? gizmos->getGizmoFactory() : nullptr;
    if (!database || !factory)
        return false;
    std::list<std::shared_ptr<xjap::Gizmo>> shown;
    if (!inSketch) {
        // Outside a sketch gizmos belong to a single solid, and none are made while a transaction
        // is open. The count check also guarantees that begin() below refers to an item.
        if (hasOpenTransaction(database) || selection.count() != 1)
            return false;
        const xjap::Selection& only = *selection.items().begin();
        const xjdb::Element* element = database->getElement(only.getElementId());
        if (only.getType() != 1 || !xj3d::Solid::cast(element))
            return false;
        shown = factory->createGizmos(element);
    } else {
        for (const xjap::Selection& item : selection.items()) {
            const xjdb::Element* element = database->getElement(item.getElementId());
            // Inside a sketch each selected entity contributes its own gizmos and other items are
            // passed over: two entities and one other element give the gizmos of the two.
            if (!xj3d::SketchEntity::cast(element))
                continue;
            std::list<std::shared_ptr<xjap::Gizmo>> ofEntity = factory->createGizmos(element);
            shown.splice(shown.end(), ofEntity);
        }
    }
    // The new gizmos are collected beforehand, so removal and adding go through as one batch of
    // pending changes.
    gizmos->discardPendingChanges();
    gizmos->removeAllGizmos();
    for (const std::shared_ptr<xjap::Gizmo>& gizmo : shown)
        gizmos->addGizmo(gizmo);
    gizmos->applyPendingChanges();
    return true;
}

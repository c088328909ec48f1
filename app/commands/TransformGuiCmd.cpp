/*
 * Gives interactive transform commands their shared parts: a step sequence from selection through
 * working plane to points, a ghost in the scene that previews the result, and copying of elements
 * through clipboard data. Hovering only stores a candidate in hoveredPlane; a click confirms step
 * 2, and confirmWorkingPlane then turns the candidate into workingPlane with its snap point, axes
 * and snap system. Steps entered through enterStep start without the input and snap results of the
 * step before. The snap point and axes live outside the command, so onEnd has to run on finish and
 * abort alike to take them away.
 */
#include "commands/TransformGuiCmd.h"

#include "commands/CopyPasteUtil.h"
#include "commands/PickedGeometry.h"
#include "commands/PointInput.h"
#include "commands/TopLevelSolids.h"
#include "commands/previews/LineTransient.h"
#include "scene/ElementNode.h"
#include "scene/HighlightSet.h"
#include "scene/Scene.h"
#include "scene/SelectionFilter.h"
#include "shell/Application.h"
#include "snap/SketchSnapResult.h"
#include "snap/SketchSnapSystem.h"
#include "snap/SnapCoordinatePoint.h"
#include "snap/SnapResultPoint.h"

#include <xj3d/Solid.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchEntity.h>
#include <xj3d/SketchSpline.h>
#include <xj3d/SketchSplineImpl.h>
#include <xjap/Clipboard.h>
#include <xjap/SelManager.h>
#include <xjap/SnapSystem.h>
#include <xjdb/Database.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

#include <osg/CopyOp>
#include <osg/Group>
#include <osg/MatrixTransform>

namespace {

// Ghost geometry is never picked: only the upper sixteen bits are set.
constexpr unsigned int kGhostNodeMask = 0xFFFF0000u;
// Single bits for the kindMask of the selection and pick settings. A step sets just one of them: 4
// for the selection inside a sketch, 1 for it outside, 8 while the working plane is picked.
constexpr uint32_t kSolidKind = 1;
constexpr uint32_t kSketchEntityKind = 4;
constexpr uint32_t kDatumPlaneKind = 8;

}  // namespace

// ---------------------------------------------------------------- ghost maker

GhostMakeElement::GhostMakeElement(GuiCommand* command) : GuiCmdMakeElement(command)
{
    // Without an active scene the ghost still exists but hangs nowhere, so the matrix setters need
    // no check of their own.
    ghost = new osg::MatrixTransform;
    if (Scene* scene = Application::instance()->getActiveScene()) {
        // The group is kept in a member so that the destructor detaches the ghost from this same
        // group, even if another scene has become active by then.
        transientGroup = scene->getTransientGroup();
        if (transientGroup)
            transientGroup->addChild(ghost.get());
    }
}

// C++ runs this body before the base class destructor, so the ghost has left the scene by the time
// the base deals with its transaction group.
GhostMakeElement::~GhostMakeElement()
{
    if (transientGroup)
        transientGroup->removeChild(ghost.get());
    ghost = nullptr;
}

// The matrix replaces the earlier one instead of multiplying onto it. Callers therefore pass the
// whole transform from the start position, not the increment since the last mouse move.
void GhostMakeElement::setGhostMatrix(const osg::Matrixd& matrix)
{
    ghost->setMatrix(matrix);
    ghost->dirtyBound();
}

// Offsets do not add up: (5, 0, 0) followed by (7, 0, 0) leaves the ghost 7 units along x, not 12.
void GhostMakeElement::setGhostOffset(const xjge::Vector3& offset)
{
    setGhostMatrix(osg::Matrixd::translate(offset.x(), offset.y(), offset.z()));
}

std::set<xjdb::ElementId> elementIdsOf(const xjap::SelectionSet& selections)
{
    // The set folds repeats, so two selected faces of one solid give one id and the solid is not
    // previewed or changed twice.
    std::set<xjdb::ElementId> ids;
    for (const xjap::Selection& selection : selections.items())
        if (!selection.getElementId().isNull())
            ids.insert(selection.getElementId());
    return ids;
}

// True means that elements were selected and a scene exists, not that the ghost has children: ids
// without a scene node or group are passed over. Children are only added here, so a second call on
// the same maker adds to those of the first.
bool buildGhostPreview(GhostMakeElement& maker, const xjap::SelectionSet& selections)
{
    const std::set<xjdb::ElementId> ids = elementIdsOf(selections);
    Scene* scene = Application::instance()->getActiveScene();
    if (ids.empty() || !scene)
        return false;
    for (const xjdb::ElementId& id : ids) {
        ElementNode* node = scene->getElementNode(id);
        if (!node || !node->getGroup())
            continue;
        // The new group has its own child list and node mask but refers to the same children, so
        // the mask set next leaves the picking of the original node as it was.
        osg::ref_ptr<osg::Group> copy = new osg::Group(*node->getGroup(), osg::CopyOp::SHALLOW_COPY);
        copy->setNodeMask(kGhostNodeMask);
        maker.getGhost()->addChild(copy.get());
    }
    return true;
}

void updateSplineGeometry(xjdb::Element* element)
{
    if (xj3d::SketchSpline* spline = xj3d::SketchSpline::cast(element))
        static_cast<xj3d::SketchSplineImpl*>(spline->getImpl())->updateGeometry();
}

// Pasting puts the copies into the database before a leaf exists, and each copy is then added to
// the leaf. Outside a sketch `change` is not called at all: the copies are added as they were
// pasted.
bool makeChangedCopies(GuiCmdMakeElement& maker, const std::list<xjdb::Element*>& originals, int environment,
                       const xjdb::ElementId& sketchId, const std::function<int(xj3d::SketchEntity&)>& change)
{
    xjdb::Database* database = maker.getDatabase();
    xjap::Clipboard* clipboard = Application::instance()->getClipboard();
    if (!database || originals.empty() || !clipboard)
        return false;
    const std::shared_ptr<xjap::ClipData> data = clipboard->makeClipData(originals);
    std::list<xjdb::Element*> copies;
    if (!data || !clipboard->pasteClipData(database, *data, copies) || copies.empty())
        return false;
    // No leaf means no rollback that could cover the pasted copies, so they are removed by hand
    // before giving up.
    xjdb::Transaction* leaf = maker.startTransaction();
    if (!leaf) {
        removeUncommittedElements(database, copies);
        return false;
    }
    // The sketch is opened through the leaf once, ahead of the loop, so that aborting the leaf
    // also takes back the entities joined to it. Inside a sketch a failed open makes `ok` false,
    // and the loop then stops before its first copy.
    xj3d::Sketch* sketch = environment == 1 ? xj3d::Sketch::cast(leaf->openElement(sketchId)) : nullptr;
    bool ok = environment != 1 || sketch;
    for (xjdb::Element* element : copies) {
        if (!ok)
            break;
        ok = leaf->addElement(element) == 0;
        xj3d::SketchEntity* entity = xj3d::SketchEntity::cast(element);
        if (!ok || !entity || !sketch)
            continue;
        // The order matters: an entity the sketch refuses does not reach `change`, and a spline is
        // rebuilt only after its points have their final positions.
        ok = sketch->addEntity(entity) == 0 && change(*entity) == 0;
        if (ok)
            updateSplineGeometry(entity);
    }
    xjdb::TransactionManager* manager = database->getTransactionManager();
    if (!ok) {
        // The rollback flags the leaf's own elements erased; all of them
        // leave the database again.
        manager->abortTransaction();
        removeUncommittedElements(database, copies);
        return false;
    }
    return manager->endTransaction() == 0;
}

int MirrorGuiCmdSolidsFeaturePreFilter::operator()(xjdb::Database* database, const xjdb::ElementId& id, int)
{
    constexpr int kTake = 0;
    constexpr int kSkip = 1;
    constexpr int kStop = 2;
    if (id.isNull())
        return kStop;
    // A missing database, an id that is no solid and a solid with an owner all answer 1. For an
    // owned solid in front of a top-level one the answers are 1 and then 0, so the rear one is
    // taken.
    const auto* solid = database ? xj3d::Solid::cast(database->getElement(id)) : nullptr;
    return solid && solid->getOwner().isNull() ? kTake : kSkip;
}

// ---------------------------------------------------------------- command

TransformGuiCmd::TransformGuiCmd()
{
    selectSettings.clickSelect = true;
    selectSettings.boxSelect = true;
}

TransformGuiCmd::~TransformGuiCmd() = default;

// The base status is held back so that the cleanup after it runs whatever the status is. An abort
// may come before a plane or line exists, which the calls here tolerate.
int TransformGuiCmd::onEnd()
{
    hoveredPlane.reset();
    const int result = GuiCommand::onEnd();
    line.reset();
    dropWorkingPlane();
    return result;
}

// Looks at the live selection rather than at `selected`, which may not have been filled yet. In
// later steps the key does nothing here.
void TransformGuiCmd::onEnter()
{
    xjap::SelManager* selection = Application::instance()->getSelManager();
    if (step == 1 && selection && !selection->getSelectionSet().isEmpty())
        confirmStep(1);
}

// With an empty selection `selected` keeps what it held before instead of being cleared.
bool TransformGuiCmd::takeCurrentSelection()
{
    xjap::SelManager* selection = Application::instance()->getSelManager();
    if (!selection || selection->getSelectionSet().isEmpty())
        return false;
    selected = selection->getSelectionSet();
    return true;
}

bool TransformGuiCmd::startWithLine()
{
    // The line is made before the selection is looked at, so setLineVisible has something to act
    // on whichever step the caller enters next.
    line = std::make_shared<LineTransient>(nullptr, nullptr);
    setLineVisible(false);
    xjap::SelManager* selection = Application::instance()->getSelManager();
    return selection && !selection->getSelectionSet().isEmpty();
}

// `from` counts only for the line context; a free point ignores it.
void TransformGuiCmd::newPointContext(bool freePoint, const xjge::Vector2& from)
{
    if (freePoint)
        pointContext = std::make_shared<SketchLocateContext>();
    else
        pointContext = std::make_shared<SketchDrawLineContext>(xjdb::ElementId::kNull, from);
}

// A click does no picking of its own. It confirms what the last hover left in hoveredPlane, and
// without a hovered plane it is ignored.
void TransformGuiCmd::workingPlaneEvent(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                                        bool click)
{
    if (!click)
        hoverPlane(event, adapter);
    else if (hoveredPlane)
        confirmStep(2);
}

// False has two meanings: with nothing hovered the current step simply goes on, whereas an element
// that yields no plane has already ended the command. The plane is taken before setStep so that
// the next step finds workingPlane and its snap system ready.
bool TransformGuiCmd::confirmWorkingPlane(int next)
{
    if (!hoveredPlane)
        return false;
    if (!takeHoveredPlane()) {
        exitCommand();
        return false;
    }
    setStep(next);
    return true;
}

bool TransformGuiCmd::pickSketchStepPoint(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                                          xjge::Vector2& point)
{
    return pickSketchPoint(event, adapter, sketchPlane, snapExcludedIds, pointContext, sketchSnapSystem(), true,
                           point);
}

// Input that does not parse leaves `point` untouched. Inside a sketch the numbers 3 and 4 give (3,
// 4, 0), because z keeps its initial 0.
bool TransformGuiCmd::parseTypedCoordinates(xjge::Vector3& point) const
{
    double x = 0.0, y = 0.0, z = 0.0;
    const bool parsed = inSketch == 1 ? parseXY(prompt.typedText, x, y) : parseXYZ(prompt.typedText, x, y, z);
    if (parsed)
        point = xjge::Vector3(x, y, z);
    return parsed;
}

void TransformGuiCmd::clearSelection()
{
    if (step == 1)
        clearCurrentSelection();
}

void TransformGuiCmd::clearSnapResults()
{
    if (xjap::SnapSystem* snap = Application::instance()->getSnapSystem())
        snap->clearSnapResult();
    if (SketchSnapSystem* sketchSnap = sketchSnapSystem())
        sketchSnap->clearSnapResult();
    if (workingPlaneSnapSystem)
        workingPlaneSnapSystem->clearSnapResult();
}

void TransformGuiCmd::enterStep(int n, const TransformStepLook& look, const SelectSettings& settings)
{
    step = n;
    // The old input and snap results go before the new look is shown, so that a coordinate typed
    // for one point is not read as the next one.
    prompt.clearInput();
    clearSnapResults();
    applySelectSettings(settings);
    prompt.setPrompt(look.prompt);
    prompt.setTitle(look.title);
    if (look.input)
        prompt.showInput();
    else
        prompt.hideInput();
    Application::instance()->setCursor(look.cursor);
}

// The pre-filter passed in takes effect only outside a sketch; inside one it is dropped and the
// entity class filter works without it.
SelectSettings TransformGuiCmd::selectionStepSettings(std::shared_ptr<SelectPreFilterFunctor> solidsPreFilter) const
{
    SelectSettings settings = defaultSelectSettings();
    settings.clickSelect = true;
    settings.boxSelect = true;
    settings.hoverSelect = true;
    settings.selectMode = 1;
    if (inSketch == 1) {
        settings.kindMask = kSketchEntityKind;
        settings.filter = std::make_shared<SingleClassSelFilter>(xj3d::SketchEntity::desc());
    } else {
        settings.kindMask = kSolidKind;
        settings.preFilter = std::move(solidsPreFilter);
        settings.filter = std::make_shared<SingleClassSelFilter>(xj3d::Solid::desc());
    }
    return settings;
}

void TransformGuiCmd::keepTopLevelSolidsSelected() const
{
    xjap::SelManager* selection = Application::instance()->getSelManager();
    if (inSketch == 1 || !selection)
        return;
    const xjap::SelectionSet solids = filterTopLevelSolids(selection->getSelectionSet());
    // Selection changes are staged. Dropping what is still pending first makes sure that applying
    // brings in the filtered solids and nothing else.
    selection->discardPendingChanges();
    selection->setSelection(solids);
    selection->applyPendingChanges();
}

// A node mask of 0 makes traversals skip the line while it stays attached, so showing it again
// needs no rebuilding.
void TransformGuiCmd::setLineVisible(bool visible)
{
    if (line)
        line->getRoot()->setNodeMask(visible ? 0xFFFFFFFFu : 0u);
}

void TransformGuiCmd::hoverPlane(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    // Works on a copy, so the overrides for this pick do not stay behind in planePickSettings.
    PickSettings settings = planePickSettings;
    settings.kindMask = kDatumPlaneKind;
    settings.pickFlags = kPickElement;
    updatePreSelection(event, adapter, settings, hoveredPlane);
}

bool TransformGuiCmd::planeOfHovered(xj3d::SketchPlane& plane) const
{
    return hoveredPlane && planeFromSelection(hoveredPlane->getSelection(), plane);
}

bool TransformGuiCmd::takeHoveredPlane()
{
    if (!planeOfHovered(workingPlane))
        return false;
    hoveredPlane.reset();
    Application* app = Application::instance();
    if (xjap::SnapSystem* snap = app->getSnapSystem()) {
        const xjge::Vector3 origin = workingPlane.getOrigin();
        // The point is kept in a member because dropWorkingPlane has to hand this same object back
        // to the snap system for removal.
        snapPoint = std::make_shared<SnapCoordinatePoint>(xjdb::ElementId::kNull,
                                                          osg::Vec3d(origin.x(), origin.y(), origin.z()));
        snap->discardPendingChanges();
        snap->addSnapObject(snapPoint);
        snap->applyPendingChanges();
    }
    if (Scene* scene = app->getActiveScene())
        scene->showWorkingPlaneAxes(workingPlane);
    workingPlaneSnapSystem = std::make_shared<SketchSnapSystem>(workingPlane);
    return true;
}

void TransformGuiCmd::dropWorkingPlane()
{
    Application* app = Application::instance();
    // Inside a sketch the axes shown are those of the sketch's own plane, so hiding them here
    // would take them from the sketch environment.
    if (inSketch != 1)
        if (Scene* scene = app->getActiveScene())
            scene->hideWorkingPlaneAxes();
    // Nothing was registered if no plane was ever taken; this also makes a second call harmless.
    if (!snapPoint)
        return;
    if (xjap::SnapSystem* snap = app->getSnapSystem()) {
        snap->discardPendingChanges();
        snap->removeSnapObject(snapPoint);
        snap->applyPendingChanges();
    }
    snapPoint.reset();
}

// The sketch snap system works in plane coordinates, so the point goes to uv, is snapped and comes
// back. On a plane through (0, 0, 5) with axes along x and y, (2.04, 3, 5) becomes (2.04, 3); a
// snap to (2, 3) returns (2, 3, 5). Without a result the point stays as it was.
xjge::Vector3 TransformGuiCmd::snapOnWorkingPlane(const osgGA::GUIEventAdapter& event,
                                                  osgGA::GUIActionAdapter& adapter, const xjge::Vector3& point)
{
    if (!workingPlaneSnapSystem)
        return point;
    const std::shared_ptr<SketchSnapResult> result =
        workingPlaneSnapSystem->snap(event, adapter, workingPlane.uv(point), pointContext);
    return result ? workingPlane.value(result->point) : point;
}

bool TransformGuiCmd::pickModelPoint(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                                     xjge::Vector3& point)
{
    const std::set<xjdb::ElementId> none;
    bool snapped = false;
    if (!pickModelPointOnPlane(event, adapter, workingPlane, none, point, snapped))
        return false;
    // The 3-D snap has priority. Snapping its result again on the plane could pull the point off
    // the geometry it had just met.
    if (!snapped)
        point = snapOnWorkingPlane(event, adapter, point);
    return true;
}

// A snap result of a class other than SnapResultPoint counts as no snap, and the plane hit is
// used. Without a hit neither `point` nor `snapped` is written, so callers must check the return
// value first.
bool pickModelPointOnPlane(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                           const xj3d::SketchPlane& plane, const std::set<xjdb::ElementId>& excludedIds,
                           xjge::Vector3& point, bool& snapped)
{
    const PlanePick pick = pickPointOnPlane(event, adapter, plane, &excludedIds, true);
    if (!pick.found)
        return false;
    const auto* snapPoint = dynamic_cast<const SnapResultPoint*>(pick.snapResult.get());
    const osg::Vec3d& p = snapPoint ? snapPoint->getPoint() : pick.point;
    snapped = snapPoint != nullptr;
    point = xjge::Vector3(p.x(), p.y(), p.z());
    return true;
}

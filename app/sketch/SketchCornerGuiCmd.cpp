/*
 * Runs a two-step pick that cuts two sketch curves and adds an entity joining them. Mouse moves
 * feed updatePreview(), which stores the pick points and highlights; a click mostly acts on that
 * stored state, so the move before it decides what is picked. Derived commands compute and apply
 * the corner through the virtual hooks, while this class keeps the step, the previews and the
 * transactions. startCorner() has to succeed first, as it sets up the pick settings and enters
 * step 1.
 */
#include "sketch/SketchCornerGuiCmd.h"

#include "scene/SelectionFilter.h"
#include "shell/Application.h"
#include "sketch/SketchSplinePart.h"

#include <xj3d/Sketch.h>
#include <xj3d/SketchArc.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchEntity.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchSpline.h>
#include <xj3d/SketchSplineImpl.h>
#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

#include <osgViewer/View>

std::shared_ptr<SketchCurveTransient> makeCurvePartTransient(const xjdb::ElementId& id, double a, double b)
{
    return std::make_shared<SketchCurveTransient>(id, a, b);
}

// GuiCommand's select settings already pick nothing: the command picks by itself.
SketchCornerGuiCmd::SketchCornerGuiCmd() = default;

SketchCornerGuiCmd::~SketchCornerGuiCmd()
{
    // dropCorner() must not be called from here: the derived part is already destroyed, and the
    // function is pure virtual in this class.
    dropPreviews();
    pickSettings.preFilter.reset();
    pickSettings.filter.reset();
}

void SketchCornerGuiCmd::dropPreviews()
{
    firstPreview.reset();
    secondPreview.reset();
    joinPreview.reset();
}

xjap::CmdStartResult SketchCornerGuiCmd::startCorner(const std::function<bool()>& askValues)
{
    GuiCommand::onStart();
    clearCurrentSelection();
    xjdb::Database* database = Application::instance()->getCurrentDatabase();
    if (!database || sketchId.isNull() || !xj3d::Sketch::cast(database->getElement(sketchId)))
        return -1;
    if (!askValues())
        return -2;
    pickSettings.kindMask = 4;
    pickSettings.pickFlags = 1;
    setStep(1);
    return 0;
}

// Entering a step rebuilds the pre-filter, because step 2 hands it the first curve's id as the
// excluded one and step 1 a null id. firstPreview must therefore be settled before setStep(2) is
// called.
void SketchCornerGuiCmd::setStep(int n)
{
    step = n;
    prompt.clearInput();
    prompt.lockInput();
    showStepTexts(n);
    Application::instance()->setCursor(1);
    const xjdb::ElementId excluded = n == 2 && firstPreview ? firstPreview->curveId : xjdb::ElementId::kNull;
    pickSettings.preFilter = std::make_shared<CommonPreSelFilterForPointPick>(
        std::vector<const xjrx::ClassInfo*>{&xj3d::SketchEntity::desc()}, excluded);
}

void SketchCornerGuiCmd::restart()
{
    firstPick = xjge::Vector2();
    secondPick = xjge::Vector2();
    dropPreviews();
    dropCorner();
    setStep(1);
}

void SketchCornerGuiCmd::updatePreview(const xjdb::ElementId& id, const xjge::Vector3& position)
{
    xjdb::Database* database = Application::instance()->getCurrentDatabase();
    const xjdb::Element* element = database && !id.isNull() ? database->getElement(id) : nullptr;
    const bool usable = element && isUsable(element);
    if (step == 1) {
        if (!usable) {
            firstPreview.reset();
            return;
        }
        // The pick point follows every move over a usable curve, while the highlight is rebuilt
        // only when the curve changes. The position that counts is thus the last one before the
        // click that leads to step 2.
        firstPick = sketchPlane.uv(position);
        if (!firstPreview || firstPreview->curveId != id)
            firstPreview = makeCurvePartTransient(id, 0.0, 1.0);
        return;
    }
    if (step != 2)
        return;
    // A corner needs both curves. Without them the old corner has to go as well, because a click
    // applies whatever hasCorner() still reports.
    if (!firstPreview || !usable) {
        secondPreview.reset();
        joinPreview.reset();
        dropCorner();
        return;
    }
    secondPick = sketchPlane.uv(position);
    if (!previewCorner(id)) {
        secondPreview.reset();
        joinPreview.reset();
        dropCorner();
    }
}

bool SketchCornerGuiCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (!dynamic_cast<osgViewer::View*>(&adapter))
        return false;
    const PickedElement picked = pickElementUnderCursor(event, adapter, pickSettings);
    updatePreview(picked.id, xjge::Vector3(picked.x, picked.y, picked.z));
    // The first highlight may still show a narrowed range from an earlier corner. Once no corner
    // is left, a range such as [0, 0.8] goes back to the whole curve, [0, 1].
    if (step == 2 && !hasCorner() && firstPreview &&
        (firstPreview->startParam != 0.0 || firstPreview->endParam != 1.0))
        firstPreview = makeCurvePartTransient(firstPreview->curveId, 0.0, 1.0);
    // Cursor 4 appears only when something is under the mouse but gives no first curve in step 1,
    // or no corner in step 2.
    if (step == 1)
        Application::instance()->setCursor(picked.id.isNull() || firstPreview ? 1 : 4);
    else if (step == 2)
        Application::instance()->setCursor(picked.id.isNull() || hasCorner() ? 1 : 4);
    return true;
}

bool SketchCornerGuiCmd::onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step == 1) {
        if (firstPreview)
            setStep(2);
    } else if (step == 2) {
        if (hasCorner()) {
            // The command starts over whether or not the corner could be applied, so no stale
            // corner remains for the next click.
            applyCurrentCorner();
            restart();
        } else if (firstPreview) {
            if (pickElementUnderCursor(event, adapter, pickSettings).id == firstPreview->curveId)
                restart();
        }
    }
    return true;
}

bool SketchCornerGuiCmd::trimCurveToRange(xjdb::Database* database, const xjdb::ElementId& id, double a, double b)
{
    // Checked before the leaf is opened, so this refusal leaves no transaction to close.
    if (!database || !xj3d::SketchCurve::cast(database->getElement(id)))
        return false;
    xjdb::TransactionManager* manager = database->getTransactionManager();
    xjdb::Transaction* leaf = startTransaction(database);
    if (!leaf)
        return false;
    xjdb::Element* element = leaf->openElement(id);
    bool ok = false;
    if (auto* line = xj3d::SketchLine::cast(element)) {
        // Both ends are read before either is written, since each new end is derived from the old
        // pair. With S = (0,0), E = (10,0), a = 0.2 and b = 1 the line becomes (2,0) to (10,0).
        const xjge::Vector2 S = line->getStartPoint();
        const xjge::Vector2 E = line->getEndPoint();
        line->setStartPoint(S + (E - S) * a);
        line->setEndPoint(S + (E - S) * b);
        ok = true;
    } else if (xj3d::SketchCircle::cast(element)) {
        // A full circle is left uncut and still counts as success, so the joining entity can be
        // added to it.
        ok = true;
    } else if (auto* arc = xj3d::SketchArc::cast(element)) {
        // Start and sweep are read first because moving the start would change the sweep. For a
        // start of 0, a sweep of 90 degrees, a = 0.5 and b = 1, the start moves to 45 degrees and
        // the end keeps its exact stored value.
        const double s = arc->getStartAngle();
        const double total = arc->getTotalAngle();
        if (a != 0.0)
            arc->setStartAngle(s + total * a);
        if (b != 1.0)
            arc->setEndAngle(s + total * b);
        // If the command does not cut splines, the pointer stays null, ok stays false and the leaf
        // is aborted.
        ok = true;
    } else if (auto* spline = cutsSplines() ? xj3d::SketchSpline::cast(element) : nullptr) {
        auto* impl = dynamic_cast<xj3d::SketchSplineImpl*>(spline->getImpl());
        SketchSplinePart kept;
        ok = impl && kept.read(spline, a, b) && kept.applyTo(*impl) == 0;
        if (ok)
            impl->updateGeometry();
    }
    if (!ok) {
        manager->abortTransaction();
        return false;
    }
    manager->endTransaction();
    return true;
}

bool SketchCornerGuiCmd::applyCorner(
    const xjdb::ElementId& id1, double a1, double b1, const xjdb::ElementId& id2, double a2, double b2,
    const std::function<xj::ErrorStatus(xjdb::Database*, xj3d::SketchEntity*&)>& create)
{
    xjdb::Database* database = Application::instance()->getCurrentDatabase();
    if (!database)
        return false;
    xjdb::TransactionManager* manager = database->getTransactionManager();
    if (!manager->startTransactionGroup())
        return false;
    // A failed trim has closed its own leaf or never opened one, so a single abort here ends the
    // group and also undoes a first trim that succeeded.
    if (!trimCurveToRange(database, id1, a1, b1) || !trimCurveToRange(database, id2, a2, b2)) {
        manager->abortTransaction();
        return false;
    }
    xjdb::Transaction* leaf = startTransaction(database);
    if (!leaf) {
        manager->abortTransaction();
        return false;
    }
    auto* sketch = xj3d::Sketch::cast(leaf->openElement(sketchId));
    // Starts as null so that the failure path can tell whether create() got as far as making an
    // entity.
    xj3d::SketchEntity* made = nullptr;
    const bool ok = sketch && create(database, made) == 0 && made && leaf->addElement(made) == 0 &&
                    sketch->addEntity(made) == 0;
    if (!ok) {
        // Two levels are open at this point: the first abort closes the leaf, the second the group
        // with both trims. The success path below ends the same two levels, innermost first.
        manager->abortTransaction();
        manager->abortTransaction();
        // The new entity may already be in the database's tables: only the
        // database may destroy it.
        if (made)
            xjdb::DatabaseImpl::of(database)->removeElement(made);
        return false;
    }
    manager->endTransaction();
    manager->endTransaction();
    return true;
}

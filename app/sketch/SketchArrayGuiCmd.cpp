/*
 * Builds polar and rectangular arrays of selected sketch entities, first as preview nodes in the
 * scene and then as pasted elements moved into place. Each command is a step machine: setStep(n)
 * enters a step with its prompt, picking or dialog, and advance(n) closes step n and moves on. The
 * command's maker owns the preview and makes the copies; after a successful apply the command
 * commits it, resets it and exits. Item 0 is the source itself, so copies are numbered from 1 in
 * preview and result alike.
 */
#include "sketch/SketchArrayGuiCmd.h"

#include "commands/CopyPasteUtil.h"
#include "commands/DialogRunner.h"
#include "commands/PointInput.h"
#include "commands/SnapContexts.h"
#include "dialogs/SketchPolarArrayDialog.h"
#include "dialogs/SketchRectArrayDialog.h"
#include "scene/ElementNode.h"
#include "scene/Scene.h"
#include "scene/SelectionFilter.h"
#include "shell/Application.h"
#include "snap/SketchSnapSystem.h"

#include <xj3d/Sketch.h>
#include <xj3d/SketchEntity.h>
#include <xj3d/SketchEntityImpl.h>
#include <xj3d/SketchSplineImpl.h>
#include <xjap/Clipboard.h>
#include <xjap/SelManager.h>
#include <xjap/SelectionSet.h>
#include <xjap/SnapSystem.h>
#include <xjdb/Database.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>
#include <xjge/BoundingBox2.h>

#include <osg/MatrixTransform>
#include <osgGA/GUIEventAdapter>
#include <osg/PositionAttitudeTransform>

#include <QCoreApplication>

#include <algorithm>
#include <list>

XJRX_DEFINE_CLASS(SketchPolarArrayGuiCmd, SketchGuiCmdBase, "SketchPolarArrayGuiCmd")
XJRX_DEFINE_CLASS(SketchRectArrayGuiCmd, SketchGuiCmdBase, "SketchRectArrayGuiCmd")

namespace {

constexpr double kTwoPi = 2.0 * M_PI;
constexpr unsigned kMaxItems = 10000;
// Copies nearer than this to each other would stack unseen.
constexpr double kMinSpacing = 0.001;

QString polarTr(const char* text) { return QCoreApplication::translate("SketchPolarArray", text); }
QString rectTr(const char* text) { return QCoreApplication::translate("SketchRectArray", text); }

// The angle between neighbouring items, negative clockwise.
double polarStep(double totalAngle, unsigned count, bool counterClockwise)
{
    // A full turn is divided by count, because otherwise the last item would land on the first: 6
    // items over 360 degrees stand 60 apart. A partial angle has an item at both ends, so 4 items
    // over 90 degrees stand 30 apart. That branch needs a count of at least 2, which
    // checkPolarArray tests before it calls this.
    const double step = std::fabs(totalAngle - kTwoPi) <= 1e-10 ? kTwoPi / count : totalAngle / (count - 1);
    return counterClockwise ? step : -step;
}

bool rectCountsUsable(unsigned columns, unsigned rows)
{
    // One column or one row alone is fine, but a 1 by 1 array would hold only the source.
    if (columns == 0 || rows == 0 || (columns == 1 && rows == 1))
        return false;
    // Widened before multiplying, since the product can wrap in 32 bits: 3 columns by 1431655766
    // rows would come out as 2 and pass the test below.
    const unsigned long long items = static_cast<unsigned long long>(columns) * rows;
    return items >= 2 && items <= kMaxItems;
}

}  // namespace

// ---- the copies ----

SketchArrayElements::SketchArrayElements(GuiCommand* command, const xjdb::ElementId& sketchId)
    : GuiCmdMakeElement(command), sketchId(sketchId)
{
}

// Destroying the maker takes its nodes out of the transient group, so the commands remove a
// preview simply by resetting their maker.
SketchArrayElements::~SketchArrayElements()
{
    if (Scene* scene = Application::instance()->getActiveScene())
        for (const osg::ref_ptr<osg::Node>& node : previewNodes)
            scene->getTransientGroup()->removeChild(node.get());
    previewNodes.clear();
}

// Hangs the same node copies under one transform per array copy, with make(i) supplying the
// transform of copy i. Answers false only when there is no active scene.
bool SketchArrayElements::addPreviews(const std::set<xjdb::ElementId>& elements, int copies,
                                      const std::function<osg::ref_ptr<osg::Transform>(int copy)>& make)
{
    Scene* scene = Application::instance()->getActiveScene();
    if (!scene)
        return false;
    std::vector<osg::ref_ptr<osg::Node>> shown;
    // The shallow group copies share their children with the nodes on screen, so no geometry is
    // duplicated. Elements without a node or group in the scene are left out of the preview.
    for (const xjdb::ElementId& id : elements)
        if (ElementNode* node = scene->getElementNode(id))
            if (node->getGroup())
                shown.push_back(new osg::Group(*node->getGroup(), osg::CopyOp::SHALLOW_COPY));
    for (int i = 1; i <= copies; ++i) {
        osg::ref_ptr<osg::Transform> transform = make(i);
        for (const osg::ref_ptr<osg::Node>& node : shown)
            transform->addChild(node.get());
        transform->setNodeMask(0xffff0000);
        scene->getTransientGroup()->addChild(transform.get());
        // Stored in copy order, so on a new maker previewNodes[k] belongs to copy k + 1;
        // updatePreview counts on this.
        previewNodes.push_back(transform.get());
    }
    return true;
}

// Pastes every copy first, then adds and places them all in one leaf transaction. It is all or
// nothing: each failure after the first paste removes everything pasted so far. The place callback
// gets the copy number and answers 0 for success.
bool SketchArrayElements::applyCopies(
    const std::set<xjdb::ElementId>& elements, int copies,
    const std::function<xj::ErrorStatus(int copy, xj3d::SketchEntityImpl& impl)>& place)
{
    xjap::Clipboard* clipboard = Application::instance()->getClipboard();
    if (!database || !command || !clipboard || copies < 1)
        return false;
    std::list<xjdb::Element*> sources;
    for (const xjdb::ElementId& id : elements) {
        const xjdb::Element* element = database->getElement(id);
        // Erased elements and those that are not sketch entities are passed over; the call fails
        // only if none remain.
        if (xj3d::SketchEntity::cast(element) && !element->isErased())
            sources.push_back(const_cast<xjdb::Element*>(element));
    }
    if (sources.empty())
        return false;
    const std::shared_ptr<xjap::ClipData> clip = clipboard->makeClipData(sources);
    if (!clip)
        return false;
    std::list<xjdb::Element*> pasted;
    std::vector<std::pair<xjdb::Element*, int>> made;
    for (int i = 1; i <= copies; ++i) {
        std::list<xjdb::Element*> out;
        const bool ok = clipboard->pasteClipData(database, *clip, out);
        // Recorded before the result is checked, so that whatever a failed paste did put out is
        // removed as well.
        pasted.insert(pasted.end(), out.begin(), out.end());
        if (!ok || out.empty()) {
            removeUncommittedElements(database, pasted);
            return false;
        }
        // One paste can give several elements; they all carry the same copy number and so get the
        // same placement.
        for (xjdb::Element* element : out)
            made.emplace_back(element, i);
    }
    xjdb::TransactionManager* manager = database->getTransactionManager();
    xjdb::Transaction* leaf = startTransaction();
    if (!leaf) {
        removeUncommittedElements(database, pasted);
        return false;
    }
    auto* sketch = xj3d::Sketch::cast(leaf->openElement(sketchId));
    bool ok = sketch != nullptr;
    for (auto it = made.begin(); ok && it != made.end(); ++it) {
        xjdb::Element* element = it->first;
        // Every pasted element is added to the leaf, but only sketch entities go on to join the
        // sketch and be placed.
        ok = leaf->addElement(element) == 0;
        if (!ok || !xj3d::SketchEntity::cast(element))
            continue;
        auto* impl = dynamic_cast<xj3d::SketchEntityImpl*>(element->getImpl());
        // The order matters: an entity is placed only once the sketch has accepted it, and the
        // first failure ends the loop through ok.
        ok = impl && sketch->addEntity(xj3d::SketchEntity::cast(element)) == 0 && place(it->second, *impl) == 0;
        // Called after place, so that the spline's update sees the rotated or moved data.
        if (auto* spline = ok ? dynamic_cast<xj3d::SketchSplineImpl*>(impl) : nullptr)
            spline->updateGeometry();
    }
    if (!ok) {
        // The open leaf must be closed on this path too. It is aborted first, and only then are
        // the pasted elements removed.
        manager->abortTransaction();
        removeUncommittedElements(database, pasted);
        return false;
    }
    // This ends only the leaf. The copies are committed by the command, which calls commit on the
    // maker after apply has answered true.
    manager->endTransaction();
    return true;
}

// ---- what the commands share ----

SketchArrayGuiCmd::SketchArrayGuiCmd()
{
    selectSettings.clickSelect = true;
    selectSettings.boxSelect = true;
}

SketchArrayGuiCmd::~SketchArrayGuiCmd() = default;

xjap::CmdStartResult SketchArrayGuiCmd::startArray()
{
    GuiCommand::onStart();
    xjdb::Database* database = Application::instance()->getCurrentDatabase();
    if (!database || !xj3d::Sketch::cast(database->getElement(sketchId)))
        return -1;
    // restart empties the element list and enters step 1. If the selection is not empty after
    // that, it stands for the user's choice and step 1 is closed at once, without waiting for
    // Enter.
    restart();
    if (!Application::instance()->getSelManager()->getSelectionSet().isEmpty())
        advance(1);
    return 0;
}

int SketchArrayGuiCmd::onEnd()
{
    dropMaker();
    return GuiCommand::onEnd();
}

void SketchArrayGuiCmd::onEnter()
{
    if (step == 1 && !Application::instance()->getSelManager()->getSelectionSet().isEmpty())
        advance(1);
}

void SketchArrayGuiCmd::clearSelection()
{
    if (step == 1)
        clearCurrentSelection();
}

bool SketchArrayGuiCmd::takeSelection()
{
    const xjap::SelectionSet& selection = Application::instance()->getSelManager()->getSelectionSet();
    if (selection.isEmpty())
        return false;
    // The old list is replaced only when something is selected. Being a set, it keeps one id for
    // several selection items of the same element, so that element is copied once per array item.
    elements.clear();
    for (const xjap::Selection& item : selection.items())
        if (!item.getElementId().isNull())
            elements.insert(item.getElementId());
    return !elements.empty();
}

void SketchArrayGuiCmd::clearSnapResults()
{
    // Runs at each step change, so typed text or a snap from the previous step cannot be taken as
    // input for the next. The application and the sketch have separate snap systems, and the
    // second may be absent.
    prompt.clearInput();
    Application::instance()->getSnapSystem()->clearSnapResult();
    if (SketchSnapSystem* snap = sketchSnapSystem())
        snap->clearSnapResult();
}

void SketchArrayGuiCmd::selectEntities(const QString& promptText)
{
    SelectSettings settings;
    settings.clickSelect = true;
    settings.boxSelect = true;
    settings.kindMask = 4;
    settings.pickFlags = 1;
    settings.filter = std::make_shared<SingleClassSelFilter>(xj3d::SketchEntity::desc());
    settings.hoverSelect = true;
    settings.selectMode = 1;
    applySelectSettings(settings);
    prompt.hideInput();
    prompt.setPrompt(promptText);
    prompt.setTitle(QString());
    Application::instance()->setCursor(1);
    if (SketchSnapSystem* snap = sketchSnapSystem())
        snap->update(Application::instance()->getCurrentDatabase());
}

void SketchArrayGuiCmd::pickNothing()
{
    applySelectSettings(defaultSelectSettings());
}

bool SketchArrayGuiCmd::pickPoint(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                                  xjge::Vector2& point)
{
    return pickSketchPoint(event, adapter, sketchPlane, {}, snapContext, sketchSnapSystem(), true, point);
}

// ---- polar ----

bool checkPolarArray(double totalAngle, unsigned count)
{
    // The angle is in radians. The range test is written as a negation so that a NaN, which fails
    // every comparison, is refused as well.
    if (count < 2 || count > kMaxItems || !(totalAngle > 0.0 && totalAngle <= kTwoPi))
        return false;
    // The smallest step allowed is a full turn over kMaxItems, that is 0.036 degrees. An angle of
    // 1 degree with 100 items gives 1/99, about 0.0101 degrees, and is refused.
    return std::fabs(polarStep(totalAngle, count, true)) >= kTwoPi / kMaxItems;
}

SketchPolarArrayElements::~SketchPolarArrayElements() = default;

bool SketchPolarArrayElements::preview(const std::set<xjdb::ElementId>& elements, const xjge::Vector2& center,
                                       double totalAngle, unsigned count, bool counterClockwise)
{
    if (elements.empty() || count <= 1 || !checkPolarArray(totalAngle, count) || !command)
        return false;
    const double step = polarStep(totalAngle, count, counterClockwise);
    const xj3d::SketchPlane& plane = command->sketchPlane;
    const xjge::Vector3 c = plane.value(center);
    const xjge::Vector3 n = plane.getNormal();
    const osg::Vec3d c3(c.x(), c.y(), c.z());
    return addPreviews(elements, int(count) - 1, [&](int i) {
        // OSG multiplies row vectors, so the product applies from left to right: move the centre
        // to the origin, turn about the plane's normal, move back. Copy i turns by i steps, so
        // with a step of 30 degrees the third copy stands at 90.
        osg::ref_ptr<osg::MatrixTransform> turn = new osg::MatrixTransform(
            osg::Matrixd::translate(-c3) * osg::Matrixd::rotate(i * step, osg::Vec3d(n.x(), n.y(), n.z())) *
            osg::Matrixd::translate(c3));
        return osg::ref_ptr<osg::Transform>(turn.get());
    });
}

bool SketchPolarArrayElements::apply(const std::set<xjdb::ElementId>& elements, const xjge::Vector2& center,
                                     double totalAngle, unsigned count, bool counterClockwise)
{
    if (count <= 1 || !checkPolarArray(totalAngle, count))
        return false;
    // The same step as in preview, so the copies land where they were shown.
    const double step = polarStep(totalAngle, count, counterClockwise);
    return applyCopies(elements, int(count) - 1,
                       [&](int i, xj3d::SketchEntityImpl& impl) { return impl.rotateAround(center, i * step); });
}

SketchPolarArrayGuiCmd::~SketchPolarArrayGuiCmd() = default;

xjap::CmdStartResult SketchPolarArrayGuiCmd::onStart()
{
    return startArray();
}

void SketchPolarArrayGuiCmd::restart()
{
    maker.reset();
    step = 0;
    elements.clear();
    center = xjge::Vector2();
    totalAngle = kTwoPi;
    // These match the values the dialog in setStep opens with: 6 items counter-clockwise over a
    // full turn.
    count = 6;
    counterClockwise = true;
    snapContext.reset();
    setStep(1);
}

// Steps 1 and 2 set up picking and return to wait for events. Step 3 runs its dialog inside this
// call, so when setStep(3) returns the command has either finished through advance(3) or gone back
// to step 1 through restart.
void SketchPolarArrayGuiCmd::setStep(int n)
{
    step = n;
    clearSnapResults();
    if (n == 1) {
        selectEntities(polarTr("Select elements to perform polar array; press Enter or Spacebar to confirm; press "
                               "Esc to cancel."));
        return;
    }
    pickNothing();
    if (n == 2) {
        prompt.showInput();
        prompt.setPrompt(
            polarTr("Specify the center point of polar array; you can directly input the coordinate values."));
        prompt.setTitle(polarTr("Center"));
        Application::instance()->setCursor(2);
        snapContext = std::make_shared<SketchLocateContext>(xjdb::ElementId());
        return;
    }
    if (n != 3)
        return;
    prompt.hideInput();
    SketchPolarArrayDialog dialog(polarTr("Sketch Polar Array"), 360.0, 6, true, PolarArrayLimits{0.0, 360.0, 2, 1000});
    if (DialogRunner::exec(dialog) == QDialog::Accepted) {
        totalAngle = dialog.getTotalAngle();
        count = dialog.getCount();
        counterClockwise = dialog.isCounterClockwise();
        if (checkPolarArray(totalAngle, count)) {
            maker = std::make_shared<SketchPolarArrayElements>(this, sketchId);
            if (maker->preview(elements, center, totalAngle, count, counterClockwise)) {
                advance(3);
                return;
            }
            // Dropped before the restart, along with anything the failed preview put in the scene.
            maker.reset();
        } else {
            DialogRunner::showMessageBox(QMessageBox::Warning, polarTr("Sketch Polar Array"),
                                         polarTr("The angle between items is too small!"));
        }
    }
    restart();
}

bool SketchPolarArrayGuiCmd::advance(int n)
{
    if (n == 1) {
        if (!takeSelection())
            return false;
        setStep(2);
        return true;
    }
    // Nothing to check here: the centre was stored by the button push or by the typed coordinates
    // before this call.
    if (n == 2) {
        setStep(3);
        return true;
    }
    if (n != 3)
        return false;
    if (maker) {
        // On failure restart drops the maker and its preview, and the user begins again with the
        // selection.
        if (!maker->apply(elements, center, totalAngle, count, counterClockwise)) {
            restart();
            return false;
        }
        maker->commit();
        maker.reset();
    }
    exitCommand();
    return true;
}

bool SketchPolarArrayGuiCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step != 2)
        return false;
    xjge::Vector2 p;
    if (pickPoint(event, adapter, p))
        prompt.showLiveValues(event.getX(), event.getY(), {p.x(), p.y()});
    return true;
}

bool SketchPolarArrayGuiCmd::onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step != 2)
        return false;
    xjge::Vector2 p;
    // The push stores only the centre. Moving on waits for the release, because advance(2) opens a
    // dialog and does not return until it is closed.
    if (pickPoint(event, adapter, p) && prompt.showLiveValues(event.getX(), event.getY(), {p.x(), p.y()}))
        center = p;
    return true;
}

bool SketchPolarArrayGuiCmd::onLeftButtonRelease(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&)
{
    if (step != 2)
        return false;
    advance(2);
    return true;
}

bool SketchPolarArrayGuiCmd::onInputValue(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&)
{
    double x = 0.0, y = 0.0;
    // Infinite and NaN coordinates are refused, as they would spoil the rotation of every copy.
    if (step != 2 || !parseXY(prompt.typedText, x, y) || !std::isfinite(x) || !std::isfinite(y))
        return false;
    center = xjge::Vector2(x, y);
    return advance(2);
}

// ---- rectangular ----

std::pair<double, double> defaultArraySpacing(const std::set<xjdb::ElementId>& elements)
{
    xjdb::Database* database = Application::instance()->getCurrentDatabase();
    xjge::BoundingBox2 box;
    if (database)
        for (const xjdb::ElementId& id : elements)
            if (const auto* entity = xj3d::SketchEntity::cast(database->getElement(id)))
                box.merge(entity->getBoundingBox());
    // Without a database or any extent to measure, a fixed spacing is used.
    if (!database || box.isEmpty())
        return {50.0, 50.0};
    // One and a half times the extent leaves a gap of half the extent between neighbours: entities
    // 40 wide and 20 high get 60 and 30.
    double w = 1.5 * box.width();
    double h = 1.5 * box.height();
    if (w < 1e-6)
        w = std::max(w, h / 10.0);
    if (h < 1e-6)
        h = std::max(h, w / 10.0);
    return {w, h};
}

SketchRectArrayElements::~SketchRectArrayElements() = default;

osg::Vec3d SketchRectArrayElements::offsetOf(int item, double columnSpacing, double rowSpacing) const
{
    const xj3d::SketchPlane& plane = command->sketchPlane;
    const xjge::Vector3 x = plane.getXDir();
    const xjge::Vector3 y = plane.getYDir();
    // Items fill a row before the next one starts: with 4 columns, item 5 is in column 1 of row 1,
    // both counted from 0. The sum below carries the in-plane offset into 3D along the plane's two
    // directions. columns must not be zero, so preview stores it before asking for an offset.
    const double u = (item % int(columns)) * columnSpacing;
    const double v = (item / int(columns)) * rowSpacing;
    return osg::Vec3d(x.x() * u + y.x() * v, x.y() * u + y.y() * v, x.z() * u + y.z() * v);
}

bool SketchRectArrayElements::preview(const std::set<xjdb::ElementId>& elements, unsigned columnCount,
                                      unsigned rowCount, double columnSpacing, double rowSpacing)
{
    if (elements.empty() || !rectCountsUsable(columnCount, rowCount) || !command)
        return false;
    columns = columnCount;
    rows = rowCount;
    // The product cannot overflow, since rectCountsUsable has capped it at kMaxItems. One is taken
    // off for the source, which stays where it is.
    return addPreviews(elements, int(columns * rows) - 1, [&](int i) {
        osg::ref_ptr<osg::PositionAttitudeTransform> place = new osg::PositionAttitudeTransform;
        place->setPosition(offsetOf(i, columnSpacing, rowSpacing));
        return osg::ref_ptr<osg::Transform>(place.get());
    });
}

void SketchRectArrayElements::updatePreview(double columnSpacing, double rowSpacing)
{
    // Only positions change here, never the number of nodes, so this is cheap enough to run on
    // each mouse move. Other counts need a new maker and a new preview.
    for (size_t k = 0; k < previewNodes.size(); ++k)
        if (auto* place = dynamic_cast<osg::PositionAttitudeTransform*>(previewNodes[k].get())) {
            place->setPosition(offsetOf(int(k) + 1, columnSpacing, rowSpacing));
            place->dirtyBound();
        }
}

bool SketchRectArrayElements::apply(const std::set<xjdb::ElementId>& elements, unsigned columnCount,
                                    unsigned rowCount, double columnSpacing, double rowSpacing)
{
    // Placing the copies divides by the columns stored in preview, so a zero there is refused.
    // preview has to run first, with the same counts.
    if (!rectCountsUsable(columnCount, rowCount) || columns == 0)
        return false;
    return applyCopies(elements, int(columnCount * rowCount) - 1, [&](int i, xj3d::SketchEntityImpl& impl) {
        // The same index arithmetic as offsetOf, but in the sketch's own coordinates, so no plane
        // directions are needed.
        return impl.translate(xjge::Vector2((i % int(columns)) * columnSpacing, (i / int(columns)) * rowSpacing));
    });
}

SketchRectArrayGuiCmd::~SketchRectArrayGuiCmd()
{
    line.reset();
    maker.reset();
}

xjap::CmdStartResult SketchRectArrayGuiCmd::onStart()
{
    // Made before startArray, whose restart leaves the line alone while step is still 0. It stays
    // hidden until a start point has been picked.
    line = std::make_shared<LineTransient>(nullptr, nullptr);
    line->getRoot()->setNodeMask(0);
    return startArray();
}

void SketchRectArrayGuiCmd::restart()
{
    maker.reset();
    if (step != 0)
        line.reset();
    step = 0;
    elements.clear();
    columnSpacing = rowSpacing = 100.0;
    columns = 4;
    rows = 3;
    columnStart = rowStart = xjge::Vector2();
    snapContext.reset();
    setStep(1);
}

void SketchRectArrayGuiCmd::setStep(int n)
{
    step = n;
    clearSnapResults();
    if (n == 1) {
        selectEntities(rectTr("Select elements to perform rectangular array; press Enter or Spacebar to confirm; "
                              "press Esc to cancel."));
        return;
    }
    pickNothing();
    if (n == 2) {
        // Step 2 is this dialog. Cancelling it or choosing unusable counts goes back to step 1.
        SketchRectArrayDialog dialog(4, 3);
        if (DialogRunner::exec(dialog) != QDialog::Accepted) {
            restart();
            return;
        }
        columns = dialog.getColumns();
        rows = dialog.getRows();
        if (!rectCountsUsable(columns, rows)) {
            restart();
            return;
        }
        // When this answers true, the preview is standing and step is already 3 or 5, so nothing
        // more may be set up for step 2 afterwards.
        if (advance(2))
            if (SketchSnapSystem* snap = sketchSnapSystem())
                snap->update(Application::instance()->getCurrentDatabase());
        return;
    }
    static const char* const prompts[] = {
        "Specify the start point of column spacing or input the column spacing.",
        "Specify the end point of column spacing or input the column spacing.",
        "Specify the start point of row spacing or input the row spacing.",
        "Specify the end point of row spacing or input the row spacing.",
    };
    // Steps 3 to 6 map to prompts[0] to prompts[3]; this test keeps the index in range.
    if (n < 3 || n > 6)
        return;
    prompt.showInput();
    Application::instance()->setCursor(2);
    snapContext = std::make_shared<SketchLocateContext>(xjdb::ElementId());
    prompt.setPrompt(rectTr(prompts[n - 3]));
    prompt.setTitle(n <= 4 ? rectTr("Column Spacing") : rectTr("Row Spacing"));
}

bool SketchRectArrayGuiCmd::spacingUsable(double spacing, unsigned repeats) const
{
    // With a single column or row the spacing is never applied, so any value passes. Otherwise
    // only the size counts: a negative spacing is valid and builds the array the other way.
    return repeats <= 1 || std::fabs(spacing) >= kMinSpacing;
}

bool SketchRectArrayGuiCmd::advance(int n)
{
    switch (n) {
    case 1: {
        if (!takeSelection())
            return false;
        const std::pair<double, double> spacing = defaultArraySpacing(elements);
        columnSpacing = spacing.first;
        rowSpacing = spacing.second;
        setStep(2);
        return true;
    }
    case 2:
        // The old preview goes first, since its nodes were made for the earlier counts.
        maker.reset();
        if (Application::instance()->getCurrentDatabase()) {
            maker = std::make_shared<SketchRectArrayElements>(this, sketchId);
            if (!maker->preview(elements, columns, rows, columnSpacing, rowSpacing))
                maker.reset();
        }
        if (!maker) {
            restart();
            return false;
        }
        // A single column has no column spacing to ask for, so steps 3 and 4 are skipped.
        setStep(columns == 1 ? 5 : 3);
        return true;
    case 3:
        if (line) {
            // Both ends lie on the picked point, so the line has no length until the mouse moves.
            line->setPoints(sketchPlane, columnStart, columnStart);
            line->getRoot()->setNodeMask(~0u);
        }
        setStep(4);
        return true;
    case 4:
        if (!spacingUsable(columnSpacing, columns))
            return false;
        // With one row there is no row spacing to ask for, and the array is finished here.
        if (rows == 1)
            return finish(1);
        // The last preview may show another spacing, for example when the value was typed, so it
        // is brought up to date before the rows are chosen.
        if (maker)
            maker->updatePreview(columnSpacing, rowSpacing);
        if (line)
            line->getRoot()->setNodeMask(0);
        setStep(5);
        return true;
    case 5:
        if (line) {
            line->setPoints(sketchPlane, rowStart, rowStart);
            line->getRoot()->setNodeMask(~0u);
        }
        setStep(6);
        return true;
    case 6:
        // rows is at least 2 here: one row with several columns ended in step 4, and 1 by 1 was
        // refused after the dialog.
        return spacingUsable(rowSpacing, rows) && finish(rows);
    default:
        return false;
    }
}

bool SketchRectArrayGuiCmd::finish(unsigned rowCount)
{
    if (maker) {
        // Unlike the polar command, a failed apply keeps the step, the maker and the preview, so
        // another spacing can be tried.
        if (!maker->apply(elements, columns, rowCount, columnSpacing, rowSpacing))
            return false;
        maker->commit();
        maker.reset();
    }
    if (line)
        line->getRoot()->setNodeMask(0);
    exitCommand();
    return true;
}

bool SketchRectArrayGuiCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step < 3 || step > 6)
        return false;
    xjge::Vector2 p;
    if (!pickPoint(event, adapter, p))
        return true;
    if (step == 4) {
        // Only the x distance counts, and the line is drawn level to show it. The sign is kept:
        // from a start at 20, a cursor at 5 gives -15 and the columns run to the left. The preview
        // follows d, while columnSpacing stays as it was until the click.
        const double d = p.x() - columnStart.x();
        if (prompt.showLiveValues(event.getX(), event.getY(), {d})) {
            if (line)
                line->setPoints(sketchPlane, columnStart, xjge::Vector2(p.x(), columnStart.y()));
            if (maker)
                maker->updatePreview(d, rowSpacing);
        }
    } else if (step == 6) {
        const double d = p.y() - rowStart.y();
        if (prompt.showLiveValues(event.getX(), event.getY(), {d})) {
            if (line)
                line->setPoints(sketchPlane, rowStart, xjge::Vector2(rowStart.x(), p.y()));
            if (maker)
                maker->updatePreview(columnSpacing, d);
        }
    }
    return true;
}

bool SketchRectArrayGuiCmd::onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step < 3 || step > 6)
        return true;
    xjge::Vector2 p;
    if (!pickPoint(event, adapter, p))
        return true;
    if (step == 3 || step == 5) {
        if (prompt.showLiveValues(event.getX(), event.getY(), {0.0})) {
            (step == 3 ? columnStart : rowStart) = p;
            advance(step);
        }
    } else if (step == 4) {
        const double d = p.x() - columnStart.x();
        if (prompt.showLiveValues(event.getX(), event.getY(), {d})) {
            // Stored before it is checked. If the pick is less than kMinSpacing from the start,
            // advance(4) refuses it, the step stays at 4 and the next pick overwrites the value.
            columnSpacing = d;
            advance(4);
        }
    } else {
        const double d = p.y() - rowStart.y();
        if (prompt.showLiveValues(event.getX(), event.getY(), {d})) {
            rowSpacing = d;
            advance(6);
        }
    }
    return true;
}

bool SketchRectArrayGuiCmd::onInputValue(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&)
{
    double value = 0.0;
    if (step < 3 || step > 6 || !parseNumber(prompt.typedText, value) || !std::isfinite(value))
        return false;
    // A typed column spacing is taken in step 3 as well as 4, so no points need to be picked; the
    // same holds for rows in steps 5 and 6. Here the value is checked before it is stored, so a
    // refused one leaves the old spacing in place.
    if (step <= 4) {
        if (!spacingUsable(value, columns))
            return false;
        columnSpacing = value;
        return advance(4);
    }
    if (!spacingUsable(value, rows))
        return false;
    rowSpacing = value;
    return advance(6);
}

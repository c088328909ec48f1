/*
 * Runs an interactive scaling in three steps: select the entities, fix a base point, give a ratio.
 * setStep puts up a step's prompt and settings; confirmStep checks what the step gathered,
 * prepares the next one and calls setStep for it. Mouse pushes and typed values both store into
 * basePoint or ratio and then go through confirmStep, so either kind of input follows the same
 * path. Once the base point is confirmed, maker holds a ghost that mouse moves rescale. The sketch
 * itself changes only in ScaleElements::scale, inside one transaction.
 */
#include "commands/SketchScaleGuiCmd.h"

#include "commands/MessageBoxes.h"
#include "commands/PointInput.h"
#include "commands/previews/LineTransient.h"
#include "scene/ElementNode.h"
#include "scene/Scene.h"
#include "scene/SceneUtils.h"
#include "scene/SelectionFilter.h"
#include "shell/Application.h"
#include "snap/SketchSnapSystem.h"

#include <xj3d/Limits.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchEntity.h>
#include <xj3d/SketchEntityImpl.h>
#include <xjap/SelManager.h>
#include <xjap/SnapSystem.h>
#include <xjdb/Database.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>
#include <xjge/BoundingBox2.h>
#include <xjge/Matrix3.h>

#include <osg/CopyOp>
#include <osg/Group>
#include <osg/MatrixTransform>
#include <osgGA/GUIEventAdapter>

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>

XJRX_DEFINE_CLASS(SketchScaleGuiCmd, GuiCommand, "SketchScaleGuiCmd")

namespace {

// Both limits hold for picked and typed ratios. The lower one stays above zero because a zero
// ratio would collapse the entities into the base point, and no later scaling could bring them
// back.
constexpr double kMinRatio = 0.001;
constexpr double kMaxRatio = 1000.0;
constexpr unsigned int kGhostNodeMask = 0xFFFF0000u;
const osg::Vec4 kGhostColour(1.0f, 0.5f, 0.75f, 1.0f);

}  // namespace

// ---------------------------------------------------------------- scaling

bool ScaleElements::buildGhost(const xjap::SelectionSet& selections)
{
    // A set holds an id once, so an element selected more than once still gets a single ghost
    // copy.
    const std::set<xjdb::ElementId> ids = elementIdsOf(selections);
    Scene* scene = Application::instance()->getActiveScene();
    if (ids.empty() || !scene)
        return false;
    for (const xjdb::ElementId& id : ids) {
        ElementNode* node = scene->getElementNode(id);
        // Elements without a drawn node are passed over, so a true result does not promise a ghost
        // copy for each selected element.
        if (!node || !node->getGroup())
            continue;
        // A deep copy: the recolouring stays off the real nodes.
        osg::ref_ptr<osg::Group> copy = new osg::Group(*node->getGroup(), osg::CopyOp::DEEP_COPY_ALL);
        setNodeColor(copy.get(), kGhostColour);
        copy->setNodeMask(kGhostNodeMask);
        ghost->addChild(copy.get());
    }
    return true;
}

void ScaleElements::scaleGhost(const xjge::Vector3& base, double ratio)
{
    const osg::Vec3d b(base.x(), base.y(), base.z());
    // OSG applies a matrix product from left to right: base to origin, scale, and back. With base
    // x = 10 and ratio 2, a point at x = 12 goes to 2, then 4, then 14.
    setGhostMatrix(osg::Matrixd::translate(-b) * osg::Matrixd::scale(ratio, ratio, ratio) *
                   osg::Matrixd::translate(b));
}

bool ScaleElements::scale(const xjap::SelectionSet& selections, const xjdb::ElementId& sketchId,
                          const xjge::Vector2& base, double ratio)
{
    if (!database)
        return false;
    std::set<xjdb::ElementId> ids;
    // Selected elements that are not sketch entities are left out here, before a transaction
    // exists, so the early returns have nothing to abort.
    for (const xjdb::ElementId& id : elementIdsOf(selections))
        if (xj3d::SketchEntity::cast(database->getElement(id)))
            ids.insert(id);
    if (ids.empty())
        return false;
    xjdb::Transaction* leaf = startTransaction();
    if (!leaf)
        return false;
    xjdb::TransactionManager* manager = database->getTransactionManager();
    // From here on each way out must abort or end the transaction, or it would stay open.
    if (!xj3d::Sketch::cast(leaf->openElement(sketchId))) {
        manager->abortTransaction();
        return false;
    }
    // The matrix scales about the origin, hence the two translations around it below. With base x
    // = 10 and ratio 0.5, a point at x = 14 goes to 4, then 2, then 12.
    const xjge::Matrix3 m = xjge::Matrix3::createScale(xjge::Vector2(ratio, ratio));
    for (const xjdb::ElementId& id : ids) {
        xj3d::SketchEntity* entity = xj3d::SketchEntity::cast(leaf->openElement(id));
        auto* impl = entity ? static_cast<xj3d::SketchEntityImpl*>(entity->getImpl()) : nullptr;
        // A non-zero result of any of the three calls counts as a refusal, and the rest are not
        // run. The abort also takes back the entities scaled earlier in this loop.
        if (!impl || impl->translate(-base) != 0 || impl->transform(m) != 0 || impl->translate(base) != 0) {
            manager->abortTransaction();
            return false;
        }
        updateSplineGeometry(entity);
    }
    return manager->endTransaction() == 0;
}

// ---------------------------------------------------------------- command

SketchScaleGuiCmd::SketchScaleGuiCmd() = default;
SketchScaleGuiCmd::~SketchScaleGuiCmd() = default;

// A selection 40 wide and 10 high gives 20, so a cursor 20 away from the base point means a ratio
// of 1.
double SketchScaleGuiCmd::referenceSize(const xjap::SelectionSet& selections)
{
    const xjdb::Database* database = Application::instance()->getCurrentDatabase();
    if (!database)
        return 1.0;
    xjge::BoundingBox2 box;
    for (const xjdb::ElementId& id : elementIdsOf(selections))
        if (const auto* entity = xj3d::SketchEntity::cast(database->getElement(id)))
            box.merge(entity->getBoundingBox());
    if (box.isEmpty())
        return 1.0;
    return std::max(box.width(), box.height()) / 2.0;
}

double SketchScaleGuiCmd::pickedRatio(const xjge::Vector2& point) const
{
    // A selection without extent, such as a lone point, would make the division below blow up, so
    // the ratio stays at 1.
    if (referenceLength < xj3d::kMinValue)
        return 1.0;
    // With a reference length of 20, a cursor 30 away gives 1.5. A cursor right on the base point
    // gives 0, which is raised to 0.001.
    return std::clamp((point - basePoint).length() / referenceLength, kMinRatio, kMaxRatio);
}

xjap::CmdStartResult SketchScaleGuiCmd::onStart()
{
    const xjap::CmdStartResult result = GuiCommand::onStart();
    // Confirming step 1 takes the current selection, so this branch goes to the base point without
    // asking for a selection first.
    if (startWithLine())
        confirmStep(1);
    else
        setStep(1);
    return result;
}

int SketchScaleGuiCmd::onEnd()
{
    // A run can end while the ghost is still up, so maker is dropped here as well as in step 3.
    maker.reset();
    return TransformGuiCmd::onEnd();
}

void SketchScaleGuiCmd::setStep(int n)
{
    const char* context = "Scale";
    TransformStepLook look;
    if (n == 1) {
        look.prompt = QCoreApplication::translate(
            context, "Select elements to scale; press Enter or Spacebar to confirm; press Esc to cancel.");
        look.cursor = 1;
        SelectSettings settings = selectionStepSettings(nullptr);
        settings.kindMask = 4;
        // The filter is built on the same class that scale() casts to, so what is picked here is
        // what can be scaled later.
        settings.filter = std::make_shared<SingleClassSelFilter>(xj3d::SketchEntity::desc());
        enterStep(n, look, settings);
        return;
    }
    look.cursor = 2;
    look.input = true;
    if (n == 2) {
        look.prompt = QCoreApplication::translate(
            context, "Specify the base point; you can directly input the coordinate values.");
        look.title = QCoreApplication::translate(context, "Base point");
        if (SketchSnapSystem* snap = sketchSnapSystem())
            snap->update(Application::instance()->getCurrentDatabase());
        newPointContext(true, basePoint);
    } else if (n == 3) {
        look.prompt = QCoreApplication::translate(context, "Specify the scale ratio.");
        look.title = QCoreApplication::translate(context, "Scale");
        newPointContext(false, basePoint);
    } else {
        look.input = false;
        look.cursor = 0;
    }
    enterStep(n, look, defaultSelectSettings());
}

bool SketchScaleGuiCmd::confirmStep(int n)
{
    switch (n) {
    case 1:
        if (!takeCurrentSelection())
            return false;
        // Measured once, before anything is scaled, so all cursor positions of step 3 are compared
        // with the same length.
        referenceLength = referenceSize(selected);
        setLineVisible(false);
        setStep(2);
        return true;
    case 2:
        maker = std::make_shared<ScaleElements>(this);
        if (!maker->buildGhost(selected)) {
            maker.reset();
            exitCommand();
            return false;
        }
        // The line starts with no length at the base point; mouse moves in step 3 stretch it to
        // the cursor.
        line->setPoints(sketchPlane, basePoint, basePoint);
        setLineVisible(true);
        setStep(3);
        return true;
    case 3:
        if (maker) {
            // The scaling works on the selected entities and not on the ghost. Only a successful
            // run reaches commit(); a refused one drops maker without it and ends the command.
            if (!maker->scale(selected, sketchId, basePoint, ratio)) {
                maker.reset();
                exitCommand();
                return false;
            }
            maker->commit();
            maker.reset();
        }
        setLineVisible(false);
        if (xjap::SnapSystem* snap = Application::instance()->getSnapSystem())
            snap->clearSnapResult();
        exitCommand();
        return true;
    default:
        return false;
    }
}


bool SketchScaleGuiCmd::onInputValue(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&)
{
    if (step == 2) {
        double x = 0.0, y = 0.0;
        if (!parseXY(prompt.typedText, x, y))
            return false;
        basePoint = xjge::Vector2(x, y);
        return confirmStep(2);
    }
    double typed = 0.0;
    // The range test that follows is a negated "inside" check, so a NaN fails it too: both of its
    // comparisons are false.
    if (step != 3 || !parseNumber(prompt.typedText, typed))
        return false;
    // A typed ratio keeps to the limits of a picked one.
    if (!(typed >= kMinRatio && typed <= kMaxRatio)) {
        // Values arrive inside the view's frame: the modal box comes after it.
        QTimer::singleShot(0, QCoreApplication::instance(), [] { showRangeWarning(kMinRatio, kMaxRatio); });
        return false;
    }
    ratio = typed;
    return confirmStep(3);
}

bool SketchScaleGuiCmd::pickPoint(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                                  xjge::Vector2& point)
{
    // Step 1 takes no points, so the mouse handlers return false there and leave the event alone.
    return (step == 2 || step == 3) && pickSketchStepPoint(event, adapter, point);
}

bool SketchScaleGuiCmd::onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    xjge::Vector2 point;
    if (!pickPoint(event, adapter, point))
        return false;
    if (step == 2) {
        basePoint = point;
        confirmStep(2);
    } else {
        // Worked out from the pushed point itself, not from the last mouse move, so it holds even
        // if no move came before.
        ratio = pickedRatio(point);
        confirmStep(3);
    }
    return true;
}

bool SketchScaleGuiCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    xjge::Vector2 point;
    if (!pickPoint(event, adapter, point))
        return false;
    if (step == 2) {
        prompt.showLiveValues(event.getX(), event.getY(), {point.x(), point.y()});
        return true;
    }
    // The preview uses a local value; the member ratio is set only by a push or an accepted typed
    // number.
    const double r = pickedRatio(point);
    if (!prompt.showLiveValues(event.getX(), event.getY(), {r}))
        return false;
    line->setPoints(sketchPlane.value(basePoint), sketchPlane.value(point));
    // The ghost scales in three dimensions but about a point of the sketch plane, which keeps
    // points of the plane in the plane and so matches the 2-D scaling of step 3.
    if (maker && sketchPlane.isValid())
        maker->scaleGhost(sketchPlane.value(basePoint), r);
    return true;
}

/*
 * Makes text as sketch curves: a dialog supplies the values, the outlines are created at the
 * sketch origin, and a click or typed coordinates move them into place. setStep drives the flow;
 * step 1 runs the dialog, builds a MakeText and goes straight on to step 2. There onMouseMove
 * shifts the preview, while onLeftButtonPush and onInputValue both end in acceptPoint, which
 * translates the real curves and commits. The curve ids, the plane and the preview live in the
 * maker, so dropping it also ends the display of the text being placed.
 */
#include "sketch/SketchTextCommand.h"

#include "commands/DialogRunner.h"
#include "commands/MessageBoxes.h"
#include "commands/PointInput.h"
#include "commands/SnapContexts.h"
#include "dialogs/SketchTextDialog.h"
#include "scene/ElementNode.h"
#include "scene/Scene.h"
#include "shell/Application.h"

#include <xj3d/Sketch.h>
#include <xj3d/SketchCurve.h>
#include <xj3d/SketchSpline.h>
#include <xj3d/SketchSplineImpl.h>
#include <xjdb/Database.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

#include <osg/CopyOp>
#include <osg/Group>
#include <osg/PositionAttitudeTransform>
#include <osgGA/GUIEventAdapter>

#include <QCoreApplication>

XJRX_DEFINE_CLASS(SketchTextCommand, SketchGuiCmdBase, "SketchTextCommand")

namespace {

QString tr(const char* text) { return QCoreApplication::translate("SketchTextCommand", text); }

Scene* activeScene() { return Application::instance()->getActiveScene(); }

}  // namespace

// Returns a reference to the pointer itself, so that setStep can create the history through it
// after the first text that succeeds.
std::shared_ptr<SketchTextHistory>& sketchTextHistory()
{
    static std::shared_ptr<SketchTextHistory> history;
    return history;
}

// ------------------------------------------------------------ maker

MakeText::MakeText(GuiCommand* command) : GuiCmdMakeElement(command), preview(new osg::PositionAttitudeTransform)
{
    // Without a scene or transient group the preview is simply not shown; creating and placing the
    // curves does not depend on it.
    if (Scene* scene = activeScene())
        if (osg::Group* transients = scene->getTransientGroup())
            transients->addChild(preview.get());
}

MakeText::~MakeText()
{
    if (Scene* scene = activeScene()) {
        if (osg::Group* transients = scene->getTransientGroup())
            transients->removeChild(preview.get());
        // Counterpart of the zero masks set by buildPreview: each curve that still has a node in
        // the scene gets its mask updated, so that it does not stay hidden once the preview is
        // gone.
        for (const xjdb::ElementId& id : createdCurveIds)
            if (ElementNode* node = scene->getElementNode(id))
                node->updateNodeMask();
    }
    preview = nullptr;
}

// Adds to the set without clearing it. setStep uses this to keep the snapping of step 2 off the
// text's own curves.
void MakeText::collectElementIds(std::set<xjdb::ElementId>& ids)
{
    ids.insert(createdCurveIds.begin(), createdCurveIds.end());
}

bool MakeText::perform(const xjdb::ElementId& sketchId, const xj3d::MakeSketchText::Data& data)
{
    // A maker works once: after curves were made or the group was committed, a second call is
    // refused before a transaction starts.
    if (!database || !group || committed || !createdCurveIds.empty())
        return false;
    xjdb::Transaction* leaf = startTransaction();
    if (!leaf)
        return false;
    xjdb::TransactionManager* manager = database->getTransactionManager();
    bool ok = false;
    if (auto* sketch = xj3d::Sketch::cast(leaf->openElement(sketchId))) {
        // Kept for onMouseMove, which needs the plane to turn a sketch point into a shift in
        // space.
        plane = sketch->getPlane();
        xj3d::MakeSketchText text(data);
        // The leaf is ended only when the text was made, and the ids are taken over only when the
        // leaf ended well. A non-empty createdCurveIds therefore stands for curves that outlived
        // their leaf.
        ok = text.perform(database, leaf, sketch) == 0 && manager->endTransaction() == 0;
        if (ok)
            createdCurveIds = text.getCreatedCurves();
    }
    if (!ok) {
        // A failed endTransaction may already have closed the leaf; aborting without this test
        // could then hit the transaction around it.
        if (manager->getCurrentTransaction() == leaf)
            manager->abortTransaction();
        return false;
    }
    buildPreview();
    return true;
}

void MakeText::buildPreview()
{
    Scene* scene = activeScene();
    if (!scene || !preview)
        return;
    for (const xjdb::ElementId& id : createdCurveIds) {
        ElementNode* node = scene->getElementNode(id);
        osg::Group* curve = node ? node->getGroup() : nullptr;
        if (!curve)
            continue;
        // The copy shares the curve's geometry; the mask keeps it out of picking.
        auto* copy = static_cast<osg::Group*>(curve->clone(osg::CopyOp::SHALLOW_COPY));
        copy->setNodeMask(ElementNode::kUnpickableMask);
        preview->addChild(copy);
        // Hides the original through its own top group. The children are shared with the shallow
        // copy, so masking them instead would blank the preview too.
        curve->setNodeMask(0);
    }
}

// ------------------------------------------------------------ command

SketchTextCommand::SketchTextCommand()
{
    textData.height = 10.0;
    textData.spacing = 1.0;
}

SketchTextCommand::~SketchTextCommand() = default;

xjap::CmdStartResult SketchTextCommand::onStart()
{
    SketchGuiCmdBase::onStart();
    // The dialog runs to its end inside this call, so the command may already be placing the text,
    // or have exited, when Ok is returned.
    setStep(1);
    return xjap::kCmdStartResultOk;
}

// Resetting the step makes the mouse and input handlers ignore later events, and dropping the
// maker takes the preview out of the scene.
void SketchTextCommand::cleanup()
{
    step = 0;
    snapContext.reset();
    maker.reset();
}

void SketchTextCommand::onCancel()
{
    // Only a cancel during placement goes back to the dialog; in other steps it ends the command.
    if (step != 2) {
        exitCommand();
        return;
    }
    // The old maker must go before setStep(1) builds the next one, otherwise its preview would
    // stay on screen behind the dialog.
    maker.reset();
    keepText = true;
    setStep(1);
}

void SketchTextCommand::setStep(int newStep)
{
    step = newStep;
    prompt.clearInput();
    Application* app = Application::instance();
    if (step == 2) {
        // The set is rebuilt on each entry to step 2, since a return to the dialog produces new
        // curves with new ids. The sketch itself is excluded as well.
        snapExcludedIds.clear();
        if (maker)
            maker->collectElementIds(snapExcludedIds);
        snapExcludedIds.insert(sketchId);
        prompt.showInput();
        prompt.setPrompt(tr("Specify the start text position; you can directly input the coordinate values."));
        prompt.setTitle(tr("Position"));
        app->setCursor(2);
        snapContext = std::make_shared<SketchLocateContext>(xjdb::ElementId());
        return;
    }
    prompt.hideInput();
    prompt.setPrompt(QString());
    prompt.setTitle(QString());
    app->setCursor(0);
    // Other steps need no more than the prompt and cursor put back.
    if (step != 1)
        return;

    std::shared_ptr<SketchTextHistory>& history = sketchTextHistory();
    // A fresh run starts with no text but still offers the last height, spacing and font. After a
    // cancelled placement keepText is set and the text is offered too.
    if (history && !keepText)
        history->text.clear();
    std::unique_ptr<SketchTextDialog> dialog;
    if (history) {
        const SketchTextDialog::LastUsed lastUsed{history->text, history->height, history->spacing, history->font};
        dialog = std::make_unique<SketchTextDialog>(nullptr, &lastUsed);
    } else {
        dialog = std::make_unique<SketchTextDialog>(nullptr);
    }
    if (DialogRunner::exec(*dialog) != QDialog::Accepted) {
        exitCommand();
        return;
    }
    textData.text = dialog->getText();
    textData.fontFile = dialog->getFontFile();
    textData.faceIndex = static_cast<uint32_t>(dialog->getFaceIndex());
    textData.height = dialog->getHeight();
    textData.spacing = dialog->getSpacing();
    // Tested before the maker exists, so leaving here has no curves or preview to take back.
    if (textData.fontFile.empty()) {
        showCriticalMessage(tr("Font file not found!"));
        exitCommand();
        return;
    }
    maker = std::make_shared<MakeText>(this);
    if (!maker->perform(sketchId, textData)) {
        maker.reset();
        showCriticalMessage(tr("Create text profile failed!"));
        exitCommand();
        return;
    }
    // Reached only after perform succeeded, so values that could not be made into curves never
    // enter the history.
    if (!history)
        history = std::make_shared<SketchTextHistory>();
    history->text = textData.text;
    history->fontFile = textData.fontFile;
    history->faceIndex = textData.faceIndex;
    history->height = textData.height;
    history->spacing = textData.spacing;
    history->font = dialog->getFont();
    // Must come after the maker is filled, because step 2 collects the ids to exclude from it.
    setStep(2);
}

bool SketchTextCommand::pick(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                             xjge::Vector2& point)
{
    return pickSketchPoint(event, adapter, sketchPlane, snapExcludedIds, snapContext, sketchSnapSystem(), true,
                           point);
}

bool SketchTextCommand::onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step != 2)
        return false;
    // The click counts as handled even when no point was found or the move failed; the command
    // then stays in step 2 for another try.
    if (pick(event, adapter, position))
        acceptPoint();
    return true;
}

bool SketchTextCommand::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step != 2)
        return false;
    // A local point, so that moving the mouse leaves position alone; only a click or typed values
    // set it.
    xjge::Vector2 p;
    if (!pick(event, adapter, p))
        return true;
    prompt.showLiveValues(event.getX(), event.getY(), {p.x(), p.y()});
    if (maker && maker->preview) {
        // The outlines are laid out from the sketch origin and already lie at that place in space.
        // Taking the origin off the point leaves just the shift; without this, a plane away from
        // the world origin would be counted twice.
        const xjge::Vector3 offset = maker->plane.value(p) - maker->plane.getOrigin();
        maker->preview->setPosition(osg::Vec3d(offset.x(), offset.y(), offset.z()));
        maker->preview->dirtyBound();
    }
    return true;
}

bool SketchTextCommand::onInputValue(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&)
{
    double x = 0.0, y = 0.0;
    // Text that does not parse as x,y leaves the step and the curves unchanged.
    if (step != 2 || !parseXY(prompt.typedText, x, y))
        return false;
    position = xjge::Vector2(x, y);
    return acceptPoint();
}

bool SketchTextCommand::acceptPoint()
{
    if (!maker) {
        exitCommand();
        return false;
    }
    xjdb::Database* database = maker->getDatabase();
    if (!database || !maker->getGroup() || maker->createdCurveIds.empty() || maker->isCommitted())
        return false;
    xjdb::Transaction* leaf = maker->startTransaction();
    if (!leaf)
        return false;
    bool ok = true;
    // The text starts at the sketch origin, so the target position is also the translation: with
    // (5, 2) an outline point at (1, 0) goes to (6, 2). The first failure stops the loop, and
    // aborting the leaf takes back the curves already moved.
    for (const xjdb::ElementId& id : maker->createdCurveIds) {
        auto* curve = xj3d::SketchCurve::cast(leaf->openElement(id));
        ok = curve && curve->translate(position) == 0;
        if (!ok)
            break;
        if (auto* spline = xj3d::SketchSpline::cast(curve))
            if (auto* impl = dynamic_cast<xj3d::SketchSplineImpl*>(spline->getImpl()))
                impl->updateGeometry();
    }
    xjdb::TransactionManager* manager = database->getTransactionManager();
    // The move stays a leaf of its own beside the creation: one undo step
    // once the group is committed.
    if (!ok || manager->endTransaction() != 0) {
        // Same test as in perform. The maker is kept, so the text remains at hand for another
        // point.
        if (manager->getCurrentTransaction() == leaf)
            manager->abortTransaction();
        return false;
    }
    // The commit has to come before the reset, which gives up the command's hold on the maker and
    // brings the curves' masks up to date.
    maker->commit();
    maker.reset();
    exitCommand();
    return true;
}

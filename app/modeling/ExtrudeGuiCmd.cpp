#include "modeling/ExtrudeGuiCmd.h"

#include "commands/MessageBoxes.h"
#include "commands/PointInput.h"
#include "commands/SketchChecks.h"
#include "modeling/MakeExtrusion.h"
#include "commands/GuiCmdTransient.h"
#include "commands/TopLevelSolids.h"
#include "scene/ElementNode.h"
#include "scene/HighlightSet.h"
#include "shell/Application.h"

#include <xj3d/Sketch.h>
#include <xj3d/Solid.h>
#include <xjap/SelManager.h>
#include <xjap/SelectionSet.h>
#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>

#include <osgGA/GUIEventAdapter>

#include <QCoreApplication>

XJRX_DEFINE_CLASS(ExtrudeGuiCmd, GuiCommand, "xj3dApp::ExtrudeGuiCmd")
XJRX_DEFINE_CLASS(ExtrudeCutGuiCmd, ExtrudeGuiCmd, "xj3dApp::ExtrudeCutGuiCmd")

namespace {

enum Cursor { kArrowCursor = 0, kPickBoxCursor = 1, kCrossCursor = 2, kNoEntryCursor = 4 };
enum Step { kNoStep = 0, kSketchStep = 1, kDepthStep = 2, kTargetStep = 3 };

xjdb::Database* currentDatabase() { return Application::instance()->getCurrentDatabase(); }

void setCursor(int cursor) { Application::instance()->setCursor(cursor); }

const xj3d::Sketch* freeSketch(const xjdb::Database* database, const xjdb::ElementId& id)
{
    const auto* sketch = database ? xj3d::Sketch::cast(database->getElement(id)) : nullptr;
    return sketch && sketch->getOwner().isNull() ? sketch : nullptr;
}

}  // namespace

bool isUsableProfileSketch(const xjdb::ElementId& id, QString& message)
{
    const xj3d::Sketch* sketch = freeSketch(currentDatabase(), id);
    return sketch && checkProfileSketch(sketch, message);
}

// ---------------------------------------------------------------- Extrude

ExtrudeGuiCmd::ExtrudeGuiCmd() = default;

ExtrudeGuiCmd::~ExtrudeGuiCmd() = default;

xjap::CmdStartResult ExtrudeGuiCmd::onStart()
{
    if (!hasFreeSketch(currentDatabase())) {
        showNoSketchMessage();
        return xjap::kCmdStartResultCancelled;
    }
    GuiCommand::onStart();
    pickSettings = PickSettings();
    pickSettings.kindMask = ElementNode::kSketch;
    pickSettings.pickFlags = kPickElement;
    pickSettings.filter = std::make_shared<SingleClassSelFilter>(xj3d::Sketch::desc());

    // A single usable sketch selected beforehand is taken at once.
    if (xjap::SelManager* selection = Application::instance()->getSelManager()) {
        const xjap::SelectionSet& set = selection->getSelectionSet();
        if (set.count() == 1) {
            const xjap::Selection& picked = *set.items().begin();
            QString message;
            if (picked.getType() == xjap::kSelElement && isUsableProfileSketch(picked.getElementId(), message)) {
                sketchId = picked.getElementId();
                basePoint = getSketchOrigin(currentDatabase(), sketchId);
                clearCurrentSelection();
                finishStep(kSketchStep);
                return xjap::kCmdStartResultOk;
            }
        }
    }
    clearCurrentSelection();
    setStep(kSketchStep);
    return xjap::kCmdStartResultOk;
}

int ExtrudeGuiCmd::onEnd()
{
    GuiCommand::onEnd();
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
    dropMarks();
}

void ExtrudeGuiCmd::dropMarks()
{
    validSketch.reset();
    invalidSketchTip.reset();
}

std::shared_ptr<MakeExtrusion> ExtrudeGuiCmd::createMaker() { return std::make_shared<MakeExtrusion>(this, false); }

void ExtrudeGuiCmd::setStep(int newStep)
{
    step = newStep;
    prompt.clearInput();
    switch (newStep) {
    case kSketchStep:
        clearCurrentSelection();
        prompt.hideInput();
        prompt.setPrompt(QCoreApplication::translate("ExtrudeGuiCmd", "Select the sketch to extrude."));
        prompt.setTitle(QString());
        setCursor(kPickBoxCursor);
        break;
    case kDepthStep:
        clearCurrentSelection();
        prompt.showInput();
        prompt.setPrompt(QCoreApplication::translate(
            "ExtrudeGuiCmd", "Specify the extrusion depth; you can directly input the value."));
        prompt.setTitle(QCoreApplication::translate("ExtrudeGuiCmd", "Extrusion depth"));
        setCursor(kCrossCursor);
        break;
    default:
        prompt.setPrompt(QString());
        prompt.setTitle(QString());
        setCursor(kArrowCursor);
        break;
    }
}

void ExtrudeGuiCmd::failAndExit(int errorCode)
{
    maker.reset();
    showErrorCodeMessage(static_cast<unsigned int>(errorCode));
    exitCommand();
}

bool ExtrudeGuiCmd::finishStep(int finished)
{
    switch (finished) {
    case kSketchStep: {
        maker = createMaker();
        int errorCode = 0;
        const bool created = maker->create(sketchId, errorCode);
        dropMarks();
        if (!created) {
            failAndExit(errorCode);
            return false;
        }
        setStep(kDepthStep);
        return true;
    }
    case kDepthStep:
        if (!maker) {
            exitCommand();
            return true;
        }
        if (!maker->setDepth(depth))
            return false;
        maker->commit();
        maker.reset();
        exitCommand();
        return true;
    default:
        return false;
    }
}

bool ExtrudeGuiCmd::depthUnderCursor(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                                     double& value)
{
    const osg::Vec3d base(basePoint.x(), basePoint.y(), basePoint.z());
    return pickDistanceAlongAxis(event, adapter, base, value, maker.get());
}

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
    if (step == kSketchStep && validSketch) {
        sketchId = validSketch->id;
        finishStep(kSketchStep);
    }
    return false;
}

bool ExtrudeGuiCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step == kSketchStep) {
        hoverSketch(event, adapter);
    } else if (step == kDepthStep && maker) {
        double value = 0.0;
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
    if (!parseNumber(prompt.typedText, value))
        return false;
    depth = value;
    return finishStep(kDepthStep);
}

const SketchCheckResult& ExtrudeGuiCmd::checkSketch(const xjdb::ElementId& id)
{
    auto found = sketchChecks.find(id);
    if (found != sketchChecks.end())
        return found->second;
    SketchCheckResult result;
    const auto* sketch = currentDatabase() ? xj3d::Sketch::cast(currentDatabase()->getElement(id)) : nullptr;
    // An owned sketch is refused without a reason: it already serves a feature.
    if (sketch && sketch->getOwner().isNull())
        result.usable = checkProfileSketch(sketch, result.message);
    return sketchChecks.emplace(id, result).first->second;
}

void ExtrudeGuiCmd::hoverSketch(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    const PickedElement picked = pickElementUnderCursor(event, adapter, pickSettings);
    basePoint = xjge::Vector3(picked.x, picked.y, picked.z);
    if (picked.id.isNull()) {
        validSketch.reset();
    } else if (!validSketch || validSketch->id != picked.id) {
        validSketch.reset();
        if (checkSketch(picked.id).usable)
            validSketch = std::make_shared<ValidSketchTransient>(picked.id);
    }
    if (picked.id.isNull() || validSketch) {
        invalidSketchTip.reset();
        setCursor(kPickBoxCursor);
        return;
    }
    if (!invalidSketchTip || invalidSketchTip->id != picked.id)
        invalidSketchTip = std::make_shared<InvalidSketchToolTip>(picked.id, checkSketch(picked.id).message);
    setCursor(kNoEntryCursor);
}

void ExtrudeGuiCmd::onTreeElementClicked(const xjdb::ElementId& id)
{
    if (step != kSketchStep || !sketchId.isNull())
        return;
    if (!freeSketch(currentDatabase(), id))
        return;
    QString message;
    if (!isUsableProfileSketch(id, message)) {
        showWarningMessage(message);
        return;
    }
    sketchId = id;
    basePoint = getSketchOrigin(currentDatabase(), id);
    clearCurrentSelection();
    finishStep(kSketchStep);
}

// ---------------------------------------------------------------- ExtrudeCut

ExtrudeCutGuiCmd::ExtrudeCutGuiCmd() = default;

ExtrudeCutGuiCmd::~ExtrudeCutGuiCmd() = default;

std::shared_ptr<MakeExtrusion> ExtrudeCutGuiCmd::createMaker() { return std::make_shared<MakeExtrusion>(this, true); }

void ExtrudeCutGuiCmd::restart()
{
    ExtrudeGuiCmd::restart();
    hoveredSolid.reset();
}

void ExtrudeCutGuiCmd::setStep(int newStep)
{
    if (newStep != kTargetStep) {
        ExtrudeGuiCmd::setStep(newStep);
        return;
    }
    step = newStep;
    prompt.clearInput();
    clearCurrentSelection();
    prompt.hideInput();
    prompt.setPrompt(QCoreApplication::translate("ExtrudeGuiCmd", "Select the solid to cut."));
    prompt.setTitle(QString());
    setCursor(kPickBoxCursor);
    pickSettings.kindMask = ElementNode::kSolid;
    pickSettings.pickFlags = kPickElement;
    pickSettings.preFilter = std::make_shared<SolidToCutSelectPreFilter>();
    pickSettings.filter = std::make_shared<SingleClassSelFilter>(xj3d::Solid::desc());
}

bool ExtrudeCutGuiCmd::finishStep(int finished)
{
    if (finished == kSketchStep)
        return ExtrudeGuiCmd::finishStep(finished);

    xj3d::Solid* target = nullptr;
    if (finished == kDepthStep) {
        if (!maker) {
            exitCommand();
            return false;
        }
        if (!maker->setDepth(depth))
            return false;
        target = findSingleTopLevelSolid(maker->getDatabase());
        if (!target) {
            setStep(kTargetStep);
            return true;
        }
    } else if (finished == kTargetStep) {
        if (!maker) {
            exitCommand();
            return false;
        }
        if (hoveredSolid) {
            xjdb::Database* database = maker->getDatabase();
            target = xj3d::Solid::cast(
                xjdb::DatabaseImpl::of(database)->getElement(hoveredSolid->getSelection().getElementId()));
        }
    } else {
        return false;
    }

    int errorCode = 0;
    if (!maker->addToTargetSolid(target, errorCode)) {
        failAndExit(errorCode);
        return false;
    }
    maker->commit();
    maker.reset();
    exitCommand();
    return true;
}

bool ExtrudeCutGuiCmd::onLeftButtonRelease(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step == kTargetStep) {
        if (hoveredSolid)
            finishStep(kTargetStep);
        return false;
    }
    return ExtrudeGuiCmd::onLeftButtonRelease(event, adapter);
}

bool ExtrudeCutGuiCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step == kTargetStep) {
        updatePreSelection(event, adapter, pickSettings, hoveredSolid);
        return false;
    }
    return ExtrudeGuiCmd::onMouseMove(event, adapter);
}

// ---------------------------------------------------------------- pre-filter

int SolidToCutSelectPreFilter::operator()(xjdb::Database* database, const xjdb::ElementId& id, int)
{
    constexpr int kTake = 0;
    constexpr int kStop = 2;
    if (id.isNull() || !database)
        return kStop;
    const auto* solid = xj3d::Solid::cast(database->getElement(id));
    if (!solid || !solid->getOwner().isNull() || solid->isCut())
        return kStop;
    return kTake;
}

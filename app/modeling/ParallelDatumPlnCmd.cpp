/*
 * Creates an offset plane in two steps, with `step` deciding which event handler acts. A release
 * in the plane step fills basePlane and basePoint, then finishStep builds the plane in maker and
 * enters the distance step. There mouse moves shift that plane as a preview, and a click or a
 * typed number stores distance and calls finishStep again, which commits and exits. maker is
 * therefore set only once a base plane has been accepted, and each way out of the command drops
 * it.
 */
#include "modeling/ParallelDatumPlnCmd.h"

#include "commands/PickedGeometry.h"
#include "commands/PointInput.h"
#include "modeling/DatumPlnCmdSteps.h"
#include "modeling/MakeDatumPlane.h"
#include "scene/Conversions.h"
#include "scene/ElementNode.h"
#include "scene/HighlightSet.h"
#include "sketch/SketchPlaneSelFilterFunctor.h"

#include <osgGA/GUIEventAdapter>

#include <QCoreApplication>

XJRX_DEFINE_CLASS(ParallelDatumPlnCmd, GuiCommand, "ParallelDatumPlnCmd")

namespace {

enum Step { kNoStep = 0, kPlaneStep = 1, kDistanceStep = 2 };

}  // namespace

ParallelDatumPlnCmd::ParallelDatumPlnCmd() = default;

ParallelDatumPlnCmd::~ParallelDatumPlnCmd() = default;

xjap::CmdStartResult ParallelDatumPlnCmd::onStart()
{
    GuiCommand::onStart();
    pickSettings.kindMask = ElementNode::kSolid | ElementNode::kDatumPlane;
    pickSettings.pickFlags = kPickElement | kPickFace;
    pickSettings.filter = std::make_shared<SketchPlaneSelFilterFunctor>();
    // Starts as an empty highlight set and has to exist before setStep, which clears it on
    // entering the plane step.
    picked = std::make_shared<SelectionSetHighlightor>(xjap::SelectionSet());
    setStep(kPlaneStep);
    return xjap::kCmdStartResultOk;
}

int ParallelDatumPlnCmd::onEnd()
{
    GuiCommand::onEnd();
    hover.reset();
    picked.reset();
    maker.reset();
    return 0;
}

int ParallelDatumPlnCmd::onAbort()
{
    GuiCommand::onAbort();
    hover.reset();
    picked.reset();
    maker.reset();
    return 0;
}

// Entering the distance step drops only the hover preview; picked stays, so the base plane remains
// highlighted while the distance is chosen.
void ParallelDatumPlnCmd::setStep(int newStep)
{
    step = newStep;
    switch (newStep) {
    case kPlaneStep:
        enterDatumPickStep(*this, QCoreApplication::translate("DatumPlnCmd", "Select datum plane or solid plane surface."));
        hover.reset();
        if (picked)
            picked->clear();
        break;
    case kDistanceStep:
        enterDatumValueStep(
            *this, QCoreApplication::translate("DatumPlnCmd", "Specify through point or directly input the distance value."),
            QCoreApplication::translate("DatumPlnCmd", "Distance"));
        hover.reset();
        break;
    default:
        enterNoDatumStep(*this);
        break;
    }
}

bool ParallelDatumPlnCmd::finishStep(int finished)
{
    switch (finished) {
    case kPlaneStep:
        maker = std::make_shared<MakeDatumPlane>(this);
        // The new plane is made on the base plane itself; the distance step then moves it. On
        // failure the command ends here and the distance step is not entered.
        if (!maker->create(basePlane)) {
            maker.reset();
            exitCommand();
            return false;
        }
        setStep(kDistanceStep);
        return true;
    case kDistanceStep: {
        if (!maker) {
            exitCommand();
            return false;
        }
        // The offset is taken from basePlane, not from where the preview left the plane, so moves
        // do not add up: a preview at 5 followed by a final 8 gives 8, not 13.
        const bool moved = maker->setPlane(xj3d::SketchPlane::offset(basePlane, distance));
        // Without a successful move nothing is committed, yet the maker is dropped and the command
        // ends either way.
        if (moved)
            maker->commit();
        maker.reset();
        exitCommand();
        return moved;
    }
    default:
        return false;
    }
}

bool ParallelDatumPlnCmd::distanceUnderCursor(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                                              double& value)
{
    return pickHeight(event, adapter, basePlane, basePoint, std::set<xjdb::ElementId>(), value);
}

bool ParallelDatumPlnCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step == kPlaneStep) {
        updatePreSelection(event, adapter, pickSettings, hover);
    } else if (step == kDistanceStep) {
        double value = 0.0;
        // The conditions run left to right: value must be filled before it is shown, and the plane
        // follows the cursor only if showLiveValues agrees.
        if (distanceUnderCursor(event, adapter, value) && prompt.showLiveValues(event.getX(), event.getY(), {value}) &&
            maker)
            maker->setPlane(xj3d::SketchPlane::offset(basePlane, value));
    }
    return false;
}

bool ParallelDatumPlnCmd::onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    // This step ends on the push, the plane step on the release. The push that begins the plane
    // pick arrives while step is still kPlaneStep and is ignored here, so one click cannot finish
    // both steps.
    if (step != kDistanceStep)
        return false;
    double value = 0.0;
    if (distanceUnderCursor(event, adapter, value)) {
        distance = value;
        finishStep(kDistanceStep);
    }
    return false;
}

bool ParallelDatumPlnCmd::onLeftButtonRelease(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step != kPlaneStep || !hover)
        return false;
    const xjap::Selection selection = takeHovered(hover);
    holdOnly(picked.get(), selection);
    // A selection that yields no plane loses its highlight and the step stays open for another
    // pick.
    if (!planeFromSelection(selection, basePlane)) {
        if (picked)
            picked->clear();
        return false;
    }
    const PlanePick pick = pickPointOnPlane(event, adapter, basePlane, nullptr, false);
    // Stored in the plane's own (u, v); if the cursor gives no point on the plane, a default
    // Vector2 stands in.
    basePoint = pick.found ? basePlane.uv(toVector3(pick.point)) : xjge::Vector2();
    finishStep(kPlaneStep);
    return false;
}

bool ParallelDatumPlnCmd::onInputValue(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&)
{
    if (step != kDistanceStep)
        return false;
    double value = 0.0;
    // Text that is not a number leaves distance and the step unchanged, so the user can type
    // again.
    if (!parseNumber(prompt.typedText, value))
        return false;
    distance = value;
    return finishStep(kDistanceStep);
}

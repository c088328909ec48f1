/*
 * Makes a datum plane from a single click on a datum plane or planar face. onStart sets the pick
 * rules and enters the only pick step; mouse moves keep the preview in hover, and a release turns
 * it into a plane. finishStep then builds and commits the datum plane from that stored value and
 * leaves the command.
 */
#include "modeling/CoincidentDatumPlnCmd.h"

#include "commands/PickedGeometry.h"
#include "modeling/DatumPlnCmdSteps.h"
#include "modeling/MakeDatumPlane.h"
#include "scene/ElementNode.h"
#include "scene/HighlightSet.h"
#include "sketch/SketchPlaneSelFilterFunctor.h"

#include <QCoreApplication>

XJRX_DEFINE_CLASS(CoincidentDatumPlnCmd, GuiCommand, "CoincidentDatumPlnCmd")

namespace {

enum Step { kNoStep = 0, kPlaneStep = 1 };

}  // namespace

CoincidentDatumPlnCmd::CoincidentDatumPlnCmd() = default;

CoincidentDatumPlnCmd::~CoincidentDatumPlnCmd() = default;

xjap::CmdStartResult CoincidentDatumPlnCmd::onStart()
{
    GuiCommand::onStart();
    // Whole elements and faces are both pickable: a datum plane is taken as an element, a solid
    // through one of its faces.
    pickSettings.kindMask = ElementNode::kSolid | ElementNode::kDatumPlane;
    pickSettings.pickFlags = kPickElement | kPickFace;
    pickSettings.filter = std::make_shared<SketchPlaneSelFilterFunctor>();
    setStep(kPlaneStep);
    return xjap::kCmdStartResultOk;
}

int CoincidentDatumPlnCmd::onEnd()
{
    GuiCommand::onEnd();
    hover.reset();
    maker.reset();
    return 0;
}

int CoincidentDatumPlnCmd::onAbort()
{
    GuiCommand::onAbort();
    hover.reset();
    // The maker is dropped here without a commit, which finishStep issues only after a successful
    // create.
    maker.reset();
    return 0;
}

void CoincidentDatumPlnCmd::setStep(int newStep)
{
    step = newStep;
    if (newStep == kPlaneStep) {
        enterDatumPickStep(*this, QCoreApplication::translate("DatumPlnCmd", "Select datum plane or solid plane surface."));
        hover.reset();
    } else {
        enterNoDatumStep(*this);
    }
}

// Expects plane to be filled in already. The command exits whether or not the creation succeeded;
// the result only tells the caller which it was.
bool CoincidentDatumPlnCmd::finishStep(int finished)
{
    if (finished != kPlaneStep)
        return false;
    maker = std::make_shared<MakeDatumPlane>(this);
    const bool created = maker->create(plane);
    if (created)
        maker->commit();
    maker.reset();
    exitCommand();
    return created;
}

bool CoincidentDatumPlnCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step == kPlaneStep)
        updatePreSelection(event, adapter, pickSettings, hover);
    return false;
}

bool CoincidentDatumPlnCmd::onLeftButtonRelease(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&)
{
    if (step != kPlaneStep || !hover)
        return false;
    const xjap::Selection selection = takeHovered(hover);
    // A selection that yields no plane leaves the command in its pick step, so the user can try
    // again.
    if (planeFromSelection(selection, plane))
        finishStep(kPlaneStep);
    return false;
}

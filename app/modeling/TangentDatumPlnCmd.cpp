/*
 * Places a datum plane against a picked cylindrical face in two steps. Releasing the button on a
 * hovered face gives the cylinder's axis plane and radius, and finishStep then makes a provisional
 * plane at angle 0. During the angle step mouse moves only turn that plane through the maker,
 * while a push or a typed number sets the angle that finishStep applies and commits. Ending and
 * aborting both drop the highlights, the arc and the maker.
 */
#include "modeling/TangentDatumPlnCmd.h"

#include "commands/GuiCmdTransient.h"
#include "commands/PickedGeometry.h"
#include "commands/PointInput.h"
#include "commands/SolidFaceSelFilterFunctor.h"
#include "modeling/DatumPlnCmdSteps.h"
#include "modeling/MakeDatumPlane.h"
#include "scene/ElementNode.h"
#include "scene/HighlightSet.h"

#include <osgGA/GUIEventAdapter>

#include <QCoreApplication>

#include <cmath>

XJRX_DEFINE_CLASS(TangentDatumPlnCmd, GuiCommand, "TangentDatumPlnCmd")

namespace {

enum Step { kNoStep = 0, kFaceStep = 1, kAngleStep = 2 };

}  // namespace

TangentDatumPlnCmd::TangentDatumPlnCmd() = default;

TangentDatumPlnCmd::~TangentDatumPlnCmd() = default;

xjap::CmdStartResult TangentDatumPlnCmd::onStart()
{
    GuiCommand::onStart();
    picked = std::make_shared<SelectionSetHighlightor>(xjap::SelectionSet());
    setStep(kFaceStep);
    return xjap::kCmdStartResultOk;
}

void TangentDatumPlnCmd::dropPicks()
{
    hover.reset();
    picked.reset();
    arcPreview.reset();
    maker.reset();
}

int TangentDatumPlnCmd::onEnd()
{
    GuiCommand::onEnd();
    dropPicks();
    return 0;
}

int TangentDatumPlnCmd::onAbort()
{
    GuiCommand::onAbort();
    dropPicks();
    return 0;
}

xj3d::SketchPlane TangentDatumPlnCmd::tangentPlane(double theta) const
{
    // With radius 5 and theta at 90 degrees, q is the point (0, 5) of the axis plane and d points
    // from the axis straight out to it. Crossing the axis direction with d gives the tangent of
    // the circle at q. The radius must be positive: at 0, q would fall on the origin and d would
    // have no direction.
    const xjge::Vector3 q = axisPlane.value(radius * std::cos(theta), radius * std::sin(theta));
    const xjge::Vector3 d = (q - axisPlane.getOrigin()).normalized();
    return xj3d::SketchPlane(q, d, axisPlane.getNormal().cross(d));
}

void TangentDatumPlnCmd::setStep(int newStep)
{
    step = newStep;
    switch (newStep) {
    case kFaceStep:
        enterDatumPickStep(*this, QCoreApplication::translate("DatumPlnCmd", "Select solid cylindrical face."));
        hover.reset();
        if (picked)
            picked->clear();
        pickSettings.kindMask = ElementNode::kSolid;
        pickSettings.pickFlags = kPickFace;
        pickSettings.filter = std::make_shared<SolidFaceSelFilterFunctor<Geom_CylindricalSurface>>();
        break;
    case kAngleStep:
        enterDatumValueStep(*this, QCoreApplication::translate("DatumPlnCmd", "Specify rotation angle."),
                            QCoreApplication::translate("DatumPlnCmd", "Angle"));
        hover.reset();
        arcPreview = std::make_shared<SketchArcTransient>(axisPlane, osg::Vec4(0.9f, 0.39f, 0.1f, 1.0f), 2.0f);
        arcPreview->setArc(xjge::Vector2(0.0, 0.0), radius, 0.0, 0.0);
        // The provisional plane was made at 0 too, so field, arc and plane start out in agreement.
        angle = 0.0;
        break;
    default:
        enterNoDatumStep(*this);
        break;
    }
}

bool TangentDatumPlnCmd::finishStep(int finished)
{
    switch (finished) {
    case kFaceStep:
        maker = std::make_shared<MakeDatumPlane>(this);
        if (!maker->create(tangentPlane(0.0))) {
            maker.reset();
            exitCommand();
            return false;
        }
        // Keeps the angle pick from snapping to the very plane it is turning.
        snapExcludedIds.insert(maker->getDatumPlaneId());
        setStep(kAngleStep);
        return true;
    case kAngleStep: {
        // Mouse moves may have left the plane at another angle than the one pushed or typed, so it
        // is set once more before the commit.
        const bool moved = maker && maker->setPlane(tangentPlane(angle));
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

bool TangentDatumPlnCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step == kFaceStep) {
        updatePreSelection(event, adapter, pickSettings, hover);
    } else if (step == kAngleStep) {
        double value = 0.0;
        // Angles are measured from the axis plane's x direction in radians and shown in degrees,
        // so pi / 2 appears as 90. If the prompt does not take the live value, plane and arc stay
        // where they are.
        if (!pickAngle(event, adapter, axisPlane, xjge::Vector2(1.0, 0.0), snapExcludedIds, value) ||
            !prompt.showLiveValues(event.getX(), event.getY(), {value * 180.0 / M_PI}))
            return false;
        if (maker)
            maker->setPlane(tangentPlane(value));
        if (arcPreview)
            arcPreview->setArc(xjge::Vector2(0.0, 0.0), radius, 0.0, value);
    }
    return false;
}

bool TangentDatumPlnCmd::onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step != kAngleStep)
        return false;
    double value = 0.0;
    if (pickAngle(event, adapter, axisPlane, xjge::Vector2(1.0, 0.0), snapExcludedIds, value)) {
        // Mouse moves never write this field, so the push picks the angle again at its own
        // position.
        angle = value;
        finishStep(kAngleStep);
    }
    return false;
}

bool TangentDatumPlnCmd::onLeftButtonRelease(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&)
{
    if (step != kFaceStep || !hover)
        return false;
    const xjap::Selection selection = takeHovered(hover);
    holdOnly(picked.get(), selection);
    // Written as !(radius > 0.0) so that NaN is refused as well. After a refusal the command stays
    // in the face step, ready for another pick.
    if (!cylinderAxisFromSelection(selection, axisPlane, radius) || !axisPlane.isValid() || !(radius > 0.0)) {
        if (picked)
            picked->clear();
        return false;
    }
    finishStep(kFaceStep);
    return false;
}

bool TangentDatumPlnCmd::onInputValue(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&)
{
    if (step != kAngleStep)
        return false;
    double value = 0.0;
    if (!parseNumber(prompt.typedText, value))
        return false;
    // Typed angles are in degrees: 90 becomes about 1.5708.
    angle = value * M_PI / 180.0;
    return finishStep(kAngleStep);
}

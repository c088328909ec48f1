/*
 * Collects three points and makes a datum plane through them. A push takes the snap point under
 * the cursor, while typed text is parsed as coordinates; both hand the point to applyPoint, which
 * stores it for the current step, leaves a marker and moves on. Mouse moves only show the snapped
 * coordinates in the prompt. The third point also creates and commits the plane and exits, so the
 * maker lives only within that one call.
 */
#include "modeling/Through3PointsDatumPlnCmd.h"

#include "commands/GuiCmdTransient.h"
#include "commands/MessageBoxes.h"
#include "commands/PickedGeometry.h"
#include "commands/SnapContexts.h"
#include "modeling/DatumPlnCmdSteps.h"
#include "modeling/MakeDatumPlane.h"
#include "scene/Conversions.h"
#include "shell/Application.h"
#include "snap/SnapResultPoint.h"

#include <xjap/SnapSystem.h>

#include <osgGA/GUIEventAdapter>

#include <QCoreApplication>

XJRX_DEFINE_CLASS(Through3PointsDatumPlnCmd, GuiCommand, "Through3PointsDatumPlnCmd")

namespace {

// The handlers use the first and third step as the bounds of a range test, so the three point
// steps must stay consecutive.
enum Step { kNoStep = 0, kFirstStep = 1, kSecondStep = 2, kThirdStep = 3 };

constexpr double kTolerance = 1e-7;

std::shared_ptr<PointTransient> marker(const xjge::Vector3& at)
{
    return std::make_shared<PointTransient>(at, osg::Vec4(0.0f, 0.85f, 0.0f, 1.0f), 11.0f);
}

}  // namespace

Through3PointsDatumPlnCmd::Through3PointsDatumPlnCmd() = default;

Through3PointsDatumPlnCmd::~Through3PointsDatumPlnCmd() = default;

xjap::CmdStartResult Through3PointsDatumPlnCmd::onStart()
{
    GuiCommand::onStart();
    setStep(kFirstStep);
    return xjap::kCmdStartResultOk;
}

void Through3PointsDatumPlnCmd::dropMarkers()
{
    firstMarker.reset();
    secondMarker.reset();
    thirdMarker.reset();
    maker.reset();
}

int Through3PointsDatumPlnCmd::onEnd()
{
    GuiCommand::onEnd();
    dropMarkers();
    return 0;
}

int Through3PointsDatumPlnCmd::onAbort()
{
    GuiCommand::onAbort();
    dropMarkers();
    return 0;
}

void Through3PointsDatumPlnCmd::setStep(int newStep)
{
    step = newStep;
    switch (newStep) {
    case kFirstStep:
        enterDatumValueStep(*this, QCoreApplication::translate("DatumPlnCmd", "Specify the first point."),
                            QCoreApplication::translate("DatumPlnCmd", "The First Point"));
        break;
    case kSecondStep:
        enterDatumValueStep(*this, QCoreApplication::translate("DatumPlnCmd", "Specify the second point."),
                            QCoreApplication::translate("DatumPlnCmd", "The Second Point"));
        break;
    case kThirdStep:
        enterDatumValueStep(*this, QCoreApplication::translate("DatumPlnCmd", "Specify the third point."),
                            QCoreApplication::translate("DatumPlnCmd", "The Third Point"));
        break;
    default:
        enterNoDatumStep(*this);
        break;
    }
}

bool Through3PointsDatumPlnCmd::applyPoint(const xjge::Vector3& point, QString& message)
{
    switch (step) {
    case kFirstStep:
        first = point;
        firstMarker = marker(first);
        setStep(kSecondStep);
        return true;
    case kSecondStep:
        // A second point within 1e-7 of the first is refused with the message left empty, so even
        // typed input shows no box and the step simply waits for another point.
        if ((point - first).length() <= kTolerance)
            return false;
        second = point;
        secondMarker = marker(second);
        setStep(kThirdStep);
        return true;
    case kThirdStep: {
        // Stored before it is tested: a refused point stays in the field until the next try
        // overwrites it, while step and markers remain unchanged.
        third = point;
        // The cross product's length is twice the triangle's area, so there the tolerance bounds
        // an area and not a distance. With (0,0,0) and (1,0,0) taken, (2,0,0) gives 0 and is
        // refused, while (0,1,0) gives 1 and goes on to planeThroughThreePoints. A third point
        // that repeats an earlier one gets the same collinear message.
        if ((third - first).length() <= kTolerance || (third - second).length() <= kTolerance ||
            (third - first).cross(third - second).length() <= kTolerance ||
            !planeThroughThreePoints(first, second, third, plane, kTolerance)) {
            message = QCoreApplication::translate("DatumPlnCmd",
                                                  "The three points are collinear and cannot define a unique plane.");
            return false;
        }
        thirdMarker = marker(third);
        maker = std::make_shared<MakeDatumPlane>(this);
        // The command exits and returns true even when no plane could be made, because the result
        // tells only whether the point was accepted.
        if (maker->create(plane))
            maker->commit();
        maker.reset();
        exitCommand();
        return true;
    }
    default:
        return false;
    }
}

bool Through3PointsDatumPlnCmd::snappedPoint(const osgGA::GUIEventAdapter& event, xjge::Vector3& point)
{
    xjap::SnapSystem* snap = Application::instance()->getSnapSystem();
    if (!snap)
        return false;
    const std::shared_ptr<xjap::SnapResult> result =
        snap->snap(event.getX(), event.getY(), std::make_shared<PointContext>(), &snapExcludedIds);
    // A cast of null gives null, so one test covers both no result and a result that is not a
    // point.
    const auto* snapped = dynamic_cast<const SnapResultPoint*>(result.get());
    if (!snapped)
        return false;
    point = toVector3(snapped->getPoint());
    return true;
}

bool Through3PointsDatumPlnCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter&)
{
    if (step < kFirstStep || step > kThirdStep)
        return false;
    xjge::Vector3 point;
    const bool snapped = snappedPoint(event, point);
    // Cleared before the test, so that coordinates of an earlier snap do not linger when nothing
    // is snapped now.
    prompt.clearInput();
    if (snapped)
        prompt.setValues({point.x(), point.y(), point.z()});
    return false;
}

bool Through3PointsDatumPlnCmd::onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter&)
{
    if (step < kFirstStep || step > kThirdStep)
        return false;
    xjge::Vector3 point;
    QString message;
    // A refused click is silent; the message is shown only for typed points, in onInputValue.
    if (snappedPoint(event, point))
        applyPoint(point, message);
    return false;
}

bool Through3PointsDatumPlnCmd::onInputValue(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&)
{
    if (step < kFirstStep || step > kThirdStep)
        return false;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    if (!parseXYZ(prompt.typedText, x, y, z))
        return false;
    QString message;
    const bool applied = applyPoint(xjge::Vector3(x, y, z), message);
    if (!applied && !message.isEmpty())
        showCriticalMessage(message);
    return applied;
}

/*
 * Measures in a loop of two steps. The first click fixes the start point, mouse moves then stretch
 * a preview line and refresh the label near the cursor, and the second click drops the line and
 * returns to the first step for another measurement. confirmStep creates or releases the line and
 * then calls setStep, which prepares prompt, label and snapping. The step number decides what a
 * mouse event means, and inSketch decides whether the distance comes from plane coordinates or
 * from model points.
 */
#include "commands/MeasureDistanceGuiCmd.h"

#include "commands/PointInput.h"
#include "commands/TransformGuiCmd.h"
#include "commands/previews/LineTransient.h"
#include "shell/Application.h"
#include "snap/SketchSnapSystem.h"

#include <osgGA/GUIEventAdapter>

#include <QCoreApplication>
#include <QCursor>
#include <QWidget>

XJRX_DEFINE_CLASS(MeasureDistanceGuiCmd, GuiCommand, "MeasureDistanceGuiCmd")

namespace {

constexpr int kLabelOffset = 12;

// Fixed notation keeps the number of decimals constant: 2.5 reads 2.5000, and large values never
// switch to an exponent.
QString fourDecimals(double value) { return QString::number(value, 'f', 4); }

}  // namespace

// ---------------------------------------------------------------- controls

MeasureDistanceGuiCmdControls::MeasureDistanceGuiCmdControls()
{
    label = createLabel();
    label->setText(QString());
    label->hide();
}

MeasureDistanceGuiCmdControls::~MeasureDistanceGuiCmdControls() = default;

void MeasureDistanceGuiCmdControls::showDistance(double distance)
{
    if (label)
        label->setText(fourDecimals(distance));
}

void MeasureDistanceGuiCmdControls::timerEvent(QTimerEvent*)
{
    if (!label || !label->parentWidget())
        return;
    // The target is worked out in screen coordinates and then mapped into the parent. With the
    // cursor at (500, 300) and a label 20 high it is (512, 268), so the label's bottom edge, not
    // its top, sits 12 above the cursor.
    const QPoint cursor = QCursor::pos();
    const QPoint target = label->parentWidget()->mapFromGlobal(
        QPoint(cursor.x() + kLabelOffset, cursor.y() - kLabelOffset - label->height()));
    // A resting cursor causes no move at all.
    if (label->pos() != target)
        label->move(target);
}

// ---------------------------------------------------------------- command

MeasureDistanceGuiCmd::MeasureDistanceGuiCmd() = default;
MeasureDistanceGuiCmd::~MeasureDistanceGuiCmd() = default;

std::shared_ptr<GuiCmdControls> MeasureDistanceGuiCmd::createControls()
{
    return std::make_shared<MeasureDistanceGuiCmdControls>();
}

xjap::CmdStartResult MeasureDistanceGuiCmd::onStart()
{
    const xjap::CmdStartResult result = GuiCommand::onStart();
    // The cast gives null when the controls are missing or of another type, so each use of
    // measureControls tests it first. It has to be set before setStep(1), which hides the label
    // through it.
    measureControls = dynamic_cast<MeasureDistanceGuiCmdControls*>(controls.get());
    setStep(1);
    Application::instance()->setCursor(2);
    return result;
}

int MeasureDistanceGuiCmd::onEnd()
{
    // This is a plain pointer into the controls, so it is dropped before the base ends the command
    // and cannot dangle afterwards.
    measureControls = nullptr;
    const int result = GuiCommand::onEnd();
    line.reset();
    return result;
}

void MeasureDistanceGuiCmd::setStep(int n)
{
    const char* context = "MeasureDistanceGuiCmd";
    step = n;
    prompt.clearInput();
    prompt.hideInput();
    prompt.setTitle(QString());
    if (n == 1) {
        if (measureControls && measureControls->label)
            measureControls->label->hide();
        prompt.setPrompt(QCoreApplication::translate(context, "Specify the start point."));
        if (inSketch == 1) {
            if (SketchSnapSystem* snap = sketchSnapSystem())
                snap->update(Application::instance()->getCurrentDatabase());
            snapContext = std::make_shared<SketchLocateContext>();
        }
    } else if (n == 2) {
        if (measureControls && measureControls->label) {
            // The label is reset before it is shown, so the distance of the previous measurement
            // does not reappear.
            measureControls->showDistance(0.0);
            measureControls->label->show();
        }
        prompt.setPrompt(QCoreApplication::translate(context, "Specify the end point."));
        // The context is built from planeStartPoint, so the first point must be stored before this
        // step is entered.
        if (inSketch == 1)
            snapContext = std::make_shared<SketchDrawLineContext>(xjdb::ElementId::kNull, planeStartPoint);
    } else {
        prompt.setPrompt(QString());
    }
}

void MeasureDistanceGuiCmd::confirmStep(int n)
{
    if (n == 1) {
        // Both ends lie on the start point, which gives a line of zero length until the mouse
        // moves.
        line = std::make_shared<LineTransient>(nullptr, nullptr);
        line->setPoints(startPoint, startPoint);
        setStep(2);
    } else if (n == 2) {
        line.reset();
        setStep(1);
    }
}

void MeasureDistanceGuiCmd::onCancel()
{
    // Cancelling after the first click gives up only that point; cancelling before it leaves the
    // command.
    if (step == 2)
        restart();
    else
        exitCommand();
}

void MeasureDistanceGuiCmd::restart()
{
    step = 0;
    startPoint = endPoint = xjge::Vector3();
    planeStartPoint = planeEndPoint = xjge::Vector2();
    snapContext.reset();
    line.reset();
    if (measureControls && measureControls->label) {
        measureControls->label->hide();
        measureControls->label->setText(fourDecimals(0.0));
    }
    setStep(1);
}

bool MeasureDistanceGuiCmd::pickPoint(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                                      xjge::Vector3& point, xjge::Vector2& planePoint)
{
    // Inside a sketch the pick yields plane coordinates and the model point is derived from them.
    // Outside, planePoint is left untouched.
    if (inSketch == 1) {
        if (!pickSketchPoint(event, adapter, sketchPlane, snapExcludedIds, snapContext, sketchSnapSystem(), true,
                             planePoint))
            return false;
        point = sketchPlane.value(planePoint);
        return true;
    }
    bool snapped = false;
    return pickModelPointOnPlane(event, adapter, plane, snapExcludedIds, point, snapped);
}

bool MeasureDistanceGuiCmd::onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step != 1 && step != 2)
        return false;
    const bool first = step == 1;
    // The pick writes straight into the members of the current step. When it finds no point the
    // step stays, and the user can click again.
    if (pickPoint(event, adapter, first ? startPoint : endPoint, first ? planeStartPoint : planeEndPoint))
        confirmStep(step);
    return true;
}

bool MeasureDistanceGuiCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step == 1)
        return true;
    if (step != 2)
        return false;
    // Hovering uses local points so that it cannot overwrite the picked ones.
    xjge::Vector3 p;
    xjge::Vector2 uv;
    if (!pickPoint(event, adapter, p, uv))
        return true;
    double distance = 0.0;
    if (inSketch == 1) {
        if (line)
            line->setPoints(sketchPlane, planeStartPoint, uv);
        // From (1, 1) to (4, 5) in the plane this is 5, shown as 5.0000.
        distance = (uv - planeStartPoint).length();
    } else {
        if (line)
            line->setPoints(startPoint, p);
        distance = (p - startPoint).length();
    }
    if (measureControls)
        measureControls->showDistance(distance);
    return true;
}

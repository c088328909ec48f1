/*
 * Runs a copy in three steps: choose elements, give a base point, give a move vector. setStep
 * prepares the prompt and selection rules of a step, and confirmStep checks its result and moves
 * on; clicks and typed values both store a point and then call confirmStep. The maker is created
 * when the base point is confirmed, shows the ghost while the mouse moves, and makes the real
 * copies in step 3. Points are kept in sketch coordinates and turned into model space through
 * sketchPlane for drawing.
 */
#include "commands/CopyGuiCmd.h"

#include "commands/PointInput.h"
#include "commands/previews/LineTransient.h"
#include "shell/Application.h"
#include "snap/SketchSnapSystem.h"

#include <xj3d/SketchEntity.h>
#include <xjap/SelManager.h>
#include <xjdb/Database.h>

#include <osgGA/GUIEventAdapter>

#include <QCoreApplication>

XJRX_DEFINE_CLASS(CopyGuiCmd, GuiCommand, "CopyGuiCmd")

// ---------------------------------------------------------------- copies

bool CopyElemens::apply(const xjap::SelectionSet& selections, const xjge::Vector3& vector, int environment,
                        const xjdb::ElementId& sketchId)
{
    if (!database)
        return false;
    // Ids that no longer resolve to an element are skipped, so the copies come from what is left
    // of the selection.
    std::list<xjdb::Element*> originals;
    for (const xjdb::ElementId& id : elementIdsOf(selections))
        if (const xjdb::Element* element = database->getElement(id))
            originals.push_back(const_cast<xjdb::Element*>(element));  // only read by the copy
    // Sketch entities move within their plane, so the z value of the vector is dropped here.
    const xjge::Vector2 offset(vector.x(), vector.y());
    return makeChangedCopies(*this, originals, environment, sketchId,
                             [&](xj3d::SketchEntity& entity) { return entity.translate(offset); });
}

// ---------------------------------------------------------------- command

CopyGuiCmd::CopyGuiCmd() = default;
CopyGuiCmd::~CopyGuiCmd() = default;

xjap::CmdStartResult CopyGuiCmd::onStart()
{
    // The base class starts first; the step is chosen afterwards. Elements selected beforehand in
    // a sketch let the run skip step 1.
    const xjap::CmdStartResult result = GuiCommand::onStart();
    if (!startWithLine())
        setStep(1);
    else if (takeCurrentSelection() && inSketch == 1)
        setStep(2);
    return result;
}

int CopyGuiCmd::onEnd()
{
    // A run that ends before step 3 finishes still holds its maker, so it is dropped here ahead of
    // the base class's cleanup.
    maker.reset();
    return TransformGuiCmd::onEnd();
}

void CopyGuiCmd::setStep(int n)
{
    const char* context = "CopyGuiCmd";
    TransformStepLook look;
    if (n == 1) {
        look.prompt = QCoreApplication::translate(
            context, "Select elements to copy; press Enter or Spacebar to confirm; press Esc to cancel.");
        look.cursor = 1;
        enterStep(n, look, selectionStepSettings(nullptr));
        return;
    }
    look.input = true;
    look.cursor = 2;
    if (n == 2) {
        look.prompt = QCoreApplication::translate(
            context, "Specify the base point; you can directly input the coordinate values.");
        look.title = QCoreApplication::translate(context, "Base Point");
    } else {
        look.prompt =
            QCoreApplication::translate(context, "Specify the move vector; you can directly input the values.");
        look.title = QCoreApplication::translate(context, "Move Vector");
    }
    // Snapping is refreshed from the current database once, on entering the base point step,
    // before any point is picked.
    if (n == 2 && inSketch == 1)
        if (SketchSnapSystem* snap = sketchSnapSystem())
            snap->update(Application::instance()->getCurrentDatabase());
    enterStep(n, look, defaultSelectSettings());
    newPointContext(n == 2, basePoint);
}

bool CopyGuiCmd::confirmStep(int n)
{
    if (n == 1) {
        // With nothing usable selected the command stays in step 1.
        if (!takeCurrentSelection())
            return false;
        if (inSketch == 1)
            setStep(2);
        return true;
    }
    if (n == 2) {
        maker = std::make_shared<CopyElemens>(this);
        // Without a ghost there is nothing to place, so the maker is dropped and the command ends
        // instead of entering step 3.
        if (!buildGhostPreview(*maker, selected)) {
            maker.reset();
            exitCommand();
            return false;
        }
        modelBasePoint = sketchPlane.value(basePoint);
        // The line starts with zero length at the base point; onMouseMove stretches it to the
        // cursor.
        line->setPoints(modelBasePoint, modelBasePoint);
        setLineVisible(true);
        setStep(3);
        return true;
    }
    if (n != 3)
        return false;
    if (!maker) {
        exitCommand();
        return false;
    }
    modelMoveVector = xjge::Vector3(moveVector.x(), moveVector.y(), 0.0);
    // Commit follows only a successful apply; after a refusal the maker is simply released and the
    // command still ends.
    if (maker->apply(selected, modelMoveVector, static_cast<int>(inSketch), sketchId))
        maker->commit();
    maker.reset();
    setLineVisible(false);
    clearSnapResults();
    exitCommand();
    return true;
}


bool CopyGuiCmd::onInputValue(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&)
{
    if (step != 2 && step != 3)
        return false;
    // Typed values in step 3 are the vector itself, not a second point. With base point (10, 5),
    // typing 4 and 3 does the same as clicking at (14, 8).
    xjge::Vector3 typed;
    if (!parseTypedCoordinates(typed))
        return false;
    (step == 2 ? basePoint : moveVector) = xjge::Vector2(typed.x(), typed.y());
    return confirmStep(step);
}

bool CopyGuiCmd::pickPoint(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                           xjge::Vector2& point)
{
    // Points are picked only in a sketch and only in steps 2 and 3, so the mouse handlers below
    // can treat "not step 2" as step 3.
    return inSketch == 1 && (step == 2 || step == 3) && pickSketchStepPoint(event, adapter, point);
}

bool CopyGuiCmd::onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    xjge::Vector2 point;
    if (!pickPoint(event, adapter, point))
        return false;
    if (step == 2) {
        basePoint = point;
        confirmStep(2);
    } else {
        // The click gives the end point, so the base point is subtracted: (14, 8) minus (10, 5)
        // stores (4, 3).
        moveVector = point - basePoint;
        confirmStep(3);
    }
    return false;
}

bool CopyGuiCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    xjge::Vector2 point;
    if (!pickPoint(event, adapter, point))
        return false;
    if (step == 2) {
        prompt.showLiveValues(event.getX(), event.getY(), {point.x(), point.y()});
        return false;
    }
    const xjge::Vector2 d = point - basePoint;
    // When the prompt declines the live values, the line and the ghost stay where they were.
    if (!prompt.showLiveValues(event.getX(), event.getY(), {d.x(), d.y()}))
        return false;
    line->setPoints(sketchPlane, basePoint, point);
    // The plane maps d to a point, which includes the plane's origin; subtracting the origin
    // leaves a pure offset. On a horizontal plane at height 10, d = (4, 3) maps to (4, 3, 10) and
    // the ghost moves by (4, 3, 0).
    if (maker)
        maker->setGhostOffset(sketchPlane.value(d) - sketchPlane.getOrigin());
    return false;
}

/*
 * Moves elements through up to four steps: selection, working plane (skipped inside a sketch),
 * base point and move vector. Clicks and typed values fill the same members and both end in
 * confirmStep, which does the work of a step and enters the next. The maker is created when the
 * base point is confirmed, carries the ghost during the last step and then applies and commits the
 * change. Base point and vector are each kept in a plane form and a model form; inSketch decides
 * which one leads.
 */
#include "commands/MoveGuiCmd.h"

#include "commands/PointInput.h"
#include "commands/previews/LineTransient.h"
#include "shell/Application.h"
#include "snap/SketchSnapSystem.h"

#include <xj3d/Move.h>
#include <xj3d/Primitive.h>
#include <xj3d/SketchEntity.h>
#include <xj3d/Solid.h>
#include <xjap/SelManager.h>
#include <xjdb/Database.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

#include <osgGA/GUIEventAdapter>

#include <QCoreApplication>

XJRX_DEFINE_CLASS(MoveGuiCmd, GuiCommand, "MoveGuiCmd")

// ---------------------------------------------------------------- changes

bool MoveElemens::apply(const xjap::SelectionSet& selections, const xjge::Vector3& vector, int environment)
{
    if (!database)
        return true;
    const std::set<xjdb::ElementId> ids = elementIdsOf(selections);
    // An empty selection is a success without changes, and no transaction is started for it.
    if (ids.empty())
        return true;
    xjdb::Transaction* leaf = startTransaction();
    if (!leaf)
        return false;
    for (const xjdb::ElementId& id : ids) {
        xjdb::Element* element = leaf->openElement(id);
        if (environment == 1) {
            if (xj3d::SketchEntity* entity = xj3d::SketchEntity::cast(element)) {
                // In a sketch the vector holds plane coordinates, so its z is ignored.
                entity->translate(xjge::Vector2(vector.x(), vector.y()));
                updateSplineGeometry(entity);
            }
            continue;
        }
        xj3d::Solid* solid = xj3d::Solid::cast(element);
        // Owned solids are left alone; only those without an owner are moved themselves.
        if (!solid || !solid->getOwner().isNull())
            continue;
        xj3d::Primitive* primitive = xj3d::Primitive::cast(solid);
        // With no modifications on it, a primitive can simply be repositioned, which avoids adding
        // an element for each move: (10, 0, 5) moved by (3, 4, 0) becomes (13, 4, 5).
        if (primitive && primitive->getModifications().empty()) {
            primitive->setPosition(primitive->getPosition() + vector);
            continue;
        }
        xj3d::Move* move = nullptr;
        // A solid that refuses the modification stays in place while the loop goes on with the
        // rest.
        if (xj3d::Move::create(database, solid, vector, move) == 0 && move)
            leaf->addElement(move);
    }
    // Only the leaf ends here. confirmStep still has to commit the group for the move to last.
    database->getTransactionManager()->endTransaction();
    return true;
}

// ---------------------------------------------------------------- command

MoveGuiCmd::MoveGuiCmd() = default;
MoveGuiCmd::~MoveGuiCmd() = default;

xjap::CmdStartResult MoveGuiCmd::onStart()
{
    const xjap::CmdStartResult result = GuiCommand::onStart();
    keepTopLevelSolidsSelected();
    if (startWithLine())
        confirmStep(1);
    else
        setStep(1);
    return result;
}

int MoveGuiCmd::onEnd()
{
    // A maker left over from an unfinished last step is released uncommitted before the base ends
    // the command. After a completed move it is already null.
    maker.reset();
    return TransformGuiCmd::onEnd();
}

void MoveGuiCmd::setStep(int n)
{
    const char* context = "MoveGuiCmd";
    TransformStepLook look;
    look.cursor = 1;
    if (n == 1) {
        look.prompt = QCoreApplication::translate(
            context, "Select elements to move; press Enter or Spacebar to confirm; press Esc to cancel.");
        enterStep(n, look, selectionStepSettings(std::make_shared<MirrorGuiCmdSolidsFeaturePreFilter>()));
        return;
    }
    if (n == 2) {
        look.prompt = QCoreApplication::translate(context, "Select datum plane as working plane.");
        enterStep(n, look, defaultSelectSettings());
        return;
    }
    // The remaining two steps both accept typed values and use the same cursor.
    look.input = true;
    look.cursor = 2;
    if (n == 3) {
        look.prompt = QCoreApplication::translate(
            context, "Specify the base point; you can directly input the coordinate values.");
        look.title = QCoreApplication::translate(context, "Base Point");
        // The snap system is refreshed once, as the first point is asked for; the last step does
        // not refresh it again.
        if (inSketch == 1)
            if (SketchSnapSystem* snap = sketchSnapSystem())
                snap->update(Application::instance()->getCurrentDatabase());
    } else {
        look.prompt =
            QCoreApplication::translate(context, "Specify the move vector; you can directly input the values.");
        look.title = QCoreApplication::translate(context, "Move Vector");
    }
    enterStep(n, look, defaultSelectSettings());
    // basePoint is passed in both steps but holds the confirmed point only in the last one, so
    // confirmStep(3) must settle it before calling setStep(4).
    newPointContext(n == 3, basePoint);
}

bool MoveGuiCmd::confirmStep(int n)
{
    switch (n) {
    case 1: {
        // Confirming an empty selection leaves the command in the selection step.
        if (!takeCurrentSelection())
            return false;
        // A sketch brings its own plane, so no working plane has to be chosen.
        setStep(inSketch == 1 ? 3 : 2);
        return true;
    }
    case 2:
        return confirmWorkingPlane(3);
    case 3:
        // The maker is needed before there is anything to apply, because the ghost that follows
        // the cursor in the next step belongs to it.
        maker = std::make_shared<MoveElemens>(this);
        if (!buildGhostPreview(*maker, selected)) {
            maker.reset();
            exitCommand();
            return false;
        }
        // Both forms of the base point are brought into agreement here. A sketch pick leads with
        // the plane form, a model pick with the model form, and the other is derived.
        if (inSketch == 1)
            modelBasePoint = sketchPlane.value(basePoint);
        else
            basePoint = workingPlane.uv(modelBasePoint);
        // The line starts with zero length at the base point and is stretched by onMouseMove.
        line->setPoints(modelBasePoint, modelBasePoint);
        setLineVisible(true);
        setStep(4);
        return true;
    case 4:
        if (!maker) {
            exitCommand();
            return false;
        }
        // apply expects plane coordinates inside a sketch, so the vector is rebuilt from
        // moveVector, whatever modelMoveVector held before.
        if (inSketch == 1)
            modelMoveVector = xjge::Vector3(moveVector.x(), moveVector.y(), 0.0);
        // If apply fails nothing is committed, and the reset below drops the maker with its open
        // group.
        if (maker->apply(selected, modelMoveVector, static_cast<int>(inSketch)))
            maker->commit();
        maker.reset();
        setLineVisible(false);
        clearSnapResults();
        exitCommand();
        return true;
    default:
        return false;
    }
}


bool MoveGuiCmd::onInputValue(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&)
{
    if (step != 3 && step != 4)
        return false;
    // Typed numbers are a position in step 3 but a displacement in step 4: typing 5, 0 there moves
    // by 5 along the first axis wherever the base point lies. Text that cannot be parsed leaves
    // the step as it is.
    xjge::Vector3 typed;
    if (!parseTypedCoordinates(typed))
        return false;
    (step == 3 ? basePoint : moveVector) = xjge::Vector2(typed.x(), typed.y());
    (step == 3 ? modelBasePoint : modelMoveVector) = typed;
    return confirmStep(step);
}

bool MoveGuiCmd::pickPoint(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                           xjge::Vector3& point)
{
    if (step != 3 && step != 4)
        return false;
    if (inSketch != 1)
        return pickModelPoint(event, adapter, point);
    xjge::Vector2 uv;
    if (!pickSketchStepPoint(event, adapter, uv))
        return false;
    // The plane point is packed with z = 0 so that callers can treat both kinds of point alike.
    point = xjge::Vector3(uv.x(), uv.y(), 0.0);
    return true;
}

bool MoveGuiCmd::onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step == 2) {
        workingPlaneEvent(event, adapter, true);
        return false;
    }
    xjge::Vector3 point;
    // pickPoint refuses steps other than 3 and 4, so the else branch below is the last step.
    if (!pickPoint(event, adapter, point))
        return false;
    const xjge::Vector2 uv(point.x(), point.y());
    if (step == 3) {
        basePoint = uv;
        modelBasePoint = point;
        confirmStep(3);
    } else {
        // A click gives an end point, so the base is subtracted: base (2, 3) and click (7, 1) make
        // the vector (5, -2).
        moveVector = uv - basePoint;
        modelMoveVector = point - modelBasePoint;
        confirmStep(4);
    }
    return false;
}

bool MoveGuiCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step == 2) {
        workingPlaneEvent(event, adapter, false);
        return false;
    }
    xjge::Vector3 point;
    if (!pickPoint(event, adapter, point))
        return false;
    const bool sketch = inSketch == 1;
    // A sketch shows two values, the model three.
    const std::vector<double> shown =
        sketch ? std::vector<double>{point.x(), point.y()} : std::vector<double>{point.x(), point.y(), point.z()};
    if (step == 3) {
        prompt.showLiveValues(event.getX(), event.getY(), shown);
        return false;
    }
    // In the last step the fields show the displacement from the base point, not the cursor's
    // position.
    const xjge::Vector3 v = sketch ? point - xjge::Vector3(basePoint.x(), basePoint.y(), 0.0) : point - modelBasePoint;
    const std::vector<double> values =
        sketch ? std::vector<double>{v.x(), v.y()} : std::vector<double>{v.x(), v.y(), v.z()};
    // When the prompt reports false, line and ghost keep their last position too.
    if (!prompt.showLiveValues(event.getX(), event.getY(), values))
        return false;
    if (sketch) {
        line->setPoints(sketchPlane, basePoint, xjge::Vector2(point.x(), point.y()));
        // The ghost lives in model space. Mapping the vector through the plane also adds the
        // plane's origin, so that is taken off again: with origin (0, 0, 10) and axes along x and
        // y, (3, 4) maps to (3, 4, 10) and leaves the offset (3, 4, 0).
        if (maker)
            maker->setGhostOffset(sketchPlane.value(v.x(), v.y()) - sketchPlane.getOrigin());
    } else {
        line->setPoints(modelBasePoint, point);
        if (maker)
            maker->setGhostOffset(v);
    }
    return false;
}

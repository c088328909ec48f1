/*
 * Mirrors selected sketch entities across a line given by two points, clicked or typed. Step 1
 * collects the selection, step 2 takes the start point and step 3 the end point; confirmStep
 * completes a step and setStep prepares the next. Clicks and typed values meet in takePoint. The
 * maker is created when the start point is confirmed, shows a ghost during step 3, then makes and
 * commits the copies. If the ghost or the copies fail, the command returns to step 1.
 */
#include "commands/SketchMirrorGuiCmd.h"

#include "commands/PointInput.h"
#include "commands/previews/LineTransient.h"
#include "shell/Application.h"
#include "snap/SketchSnapSystem.h"

#include <xj3d/SketchEntity.h>
#include <xj3d/SketchEntityImpl.h>
#include <xjap/SelManager.h>
#include <xjap/SnapSystem.h>
#include <xjdb/Database.h>
#include <xjge/Matrix3.h>

#include <osg/Matrixd>
#include <osgGA/GUIEventAdapter>

#include <QCoreApplication>

XJRX_DEFINE_CLASS(SketchMirrorGuiCmd, GuiCommand, "SketchMirrorGuiCmd")

namespace {

// A mirror line needs its end point at least this far from its start:
// closer, its direction is rounding noise.
constexpr double kMinLineLength = 0.001;

}  // namespace

// ---------------------------------------------------------------- copies

bool MirrorElemens::updateGhost(const xj3d::SketchPlane& plane, const xjge::Vector2& a, const xjge::Vector2& b)
{
    if (!plane.isValid())
        return false;
    const xjge::Vector3 from = plane.value(a);
    const xjge::Vector3 d = (plane.value(b) - from).normalized();
    // A usable direction has length 1 after normalizing, so this test only catches points that
    // coincide and give no direction.
    if (d.length() < 0.1)
        return false;
    // The reflection in the plane through A spanned by d and the normal.
    xjge::Vector3 u = d.cross(plane.getNormal());
    u.normalize();
    const osg::Vec3d A(from.x(), from.y(), from.z());
    // This is the identity minus twice the product of u with itself, which flips the part along u
    // and needs u to be a unit vector. For a line along x in the XY plane, u is (0, -1, 0) and the
    // matrix negates y only.
    const osg::Matrixd reflect(1 - 2 * u.x() * u.x(), -2 * u.x() * u.y(), -2 * u.x() * u.z(), 0,
                               -2 * u.y() * u.x(), 1 - 2 * u.y() * u.y(), -2 * u.y() * u.z(), 0,
                               -2 * u.z() * u.x(), -2 * u.z() * u.y(), 1 - 2 * u.z() * u.z(), 0,
                               0, 0, 0, 1);
    // OSG multiplies row vectors, so the factors apply from left to right: move A to the origin,
    // reflect, move back. With A = (0, 1, 0) and a line along x, (3, 2, 0) becomes (3, 1, 0), then
    // (3, -1, 0), then (3, 0, 0).
    setGhostMatrix(osg::Matrixd::translate(-A) * reflect * osg::Matrixd::translate(A));
    return true;
}

bool MirrorElemens::mirror(const xjap::SelectionSet& selections, const xjdb::ElementId& sketchId,
                           const xjge::Vector2& a, const xjge::Vector2& b)
{
    if (!database)
        return false;
    std::list<xjdb::Element*> entities;
    for (const xjdb::ElementId& id : elementIdsOf(selections))
        if (const xj3d::SketchEntity* entity = xj3d::SketchEntity::cast(database->getElement(id)))
            entities.push_back(const_cast<xj3d::SketchEntity*>(entity));  // only read by the copy
    // The copies are reflected in the sketch's own 2-D coordinates, while the ghost uses a 3-D
    // matrix. Both must describe the same line, or the preview would differ from the result.
    const xjge::Matrix3 reflection = xjge::Matrix3::createReflection2D(a, b);
    return makeChangedCopies(*this, entities, 1, sketchId, [&](xj3d::SketchEntity& entity) {
        return static_cast<xj3d::SketchEntityImpl*>(entity.getImpl())->transform(reflection);
    });
}

// ---------------------------------------------------------------- command

SketchMirrorGuiCmd::SketchMirrorGuiCmd() = default;
SketchMirrorGuiCmd::~SketchMirrorGuiCmd() = default;

xjap::CmdStartResult SketchMirrorGuiCmd::onStart()
{
    const xjap::CmdStartResult result = GuiCommand::onStart();
    // takeCurrentSelection is also what confirms step 1, so a selection accepted here goes
    // straight to the start point.
    if (startWithLine() && takeCurrentSelection())
        setStep(2);
    else
        setStep(1);
    return result;
}

int SketchMirrorGuiCmd::onEnd()
{
    maker.reset();
    return TransformGuiCmd::onEnd();
}

void SketchMirrorGuiCmd::restart()
{
    // The old selection, points and snap context are cleared before step 1 is entered, because the
    // later steps read these members as they stand.
    maker.reset();
    setLineVisible(false);
    if (xjap::SnapSystem* snap = Application::instance()->getSnapSystem())
        snap->clearSnapResult();
    step = 0;
    selected.clear();
    startPoint = endPoint = xjge::Vector2();
    pointContext.reset();
    setStep(1);
}

void SketchMirrorGuiCmd::setStep(int n)
{
    const char* context = "Mirror";
    TransformStepLook look;
    if (n == 1) {
        look.prompt = QCoreApplication::translate(
            context, "Select elements to mirror; press Enter or Spacebar to confirm; press Esc to cancel.");
        look.title = QCoreApplication::translate(context, "Select elements");
        look.cursor = 1;
        enterStep(n, look, selectionStepSettings(nullptr));
        return;
    }
    SelectSettings settings = defaultSelectSettings();
    // Step 1 has already returned, so a step other than 2 or 3 keeps the input state the prompt
    // has now.
    look.input = n == 2 || n == 3 || prompt.inputEnabled;
    look.cursor = 2;
    if (n == 2) {
        look.prompt = QCoreApplication::translate(
            context, "Specify the start point; you can directly input the coordinate values.");
        look.title = QCoreApplication::translate(context, "Start point");
        // The snap system is updated once, on entering step 2; step 3 goes on without another
        // update.
        if (SketchSnapSystem* snap = sketchSnapSystem())
            snap->update(Application::instance()->getCurrentDatabase());
        newPointContext(true, startPoint);
    } else if (n == 3) {
        look.prompt = QCoreApplication::translate(
            context, "Specify the end point; you can directly input the coordinate values.");
        look.title = QCoreApplication::translate(context, "End point");
        newPointContext(false, startPoint);
    } else {
        look.cursor = 0;
    }
    enterStep(n, look, settings);
}

// Completes step n and returns whether it succeeded. Steps 2 and 3 read startPoint and endPoint,
// so takePoint stores the point before it calls here.
bool SketchMirrorGuiCmd::confirmStep(int n)
{
    if (n == 1) {
        if (!takeCurrentSelection())
            return false;
        setStep(2);
        return true;
    }
    if (n == 2) {
        maker = std::make_shared<MirrorElemens>(this);
        if (!buildGhostPreview(*maker, selected)) {
            maker.reset();
            restart();
            return false;
        }
        // Both ends start at the start point, so the line has no length until the first mouse move
        // of step 3 stretches it.
        line->setPoints(sketchPlane, startPoint, startPoint);
        setLineVisible(true);
        setStep(3);
        return true;
    }
    if (n != 3)
        return false;
    if (maker) {
        // Commit runs only after every part of mirror has reported success; on failure the maker
        // is dropped uncommitted and the selection starts over.
        if (!maker->mirror(selected, sketchId, startPoint, endPoint)) {
            maker.reset();
            restart();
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
}

// Callers make sure that step is 2 or 3, so whatever is not step 2 is treated as the end point.
bool SketchMirrorGuiCmd::takePoint(const xjge::Vector2& point)
{
    if (step == 2) {
        startPoint = point;
        return confirmStep(2);
    }
    // With the start at (5, 5), an end at (5.0005, 5) is only 0.0005 away and is refused. Step 3
    // stays active and waits for another point.
    if ((point - startPoint).length() < kMinLineLength)
        return false;
    endPoint = point;
    return confirmStep(3);
}


bool SketchMirrorGuiCmd::onInputValue(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&)
{
    double x = 0.0, y = 0.0;
    if ((step != 2 && step != 3) || !parseXY(prompt.typedText, x, y))
        return false;
    return takePoint(xjge::Vector2(x, y));
}

bool SketchMirrorGuiCmd::pickPoint(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                                   xjge::Vector2& point)
{
    return (step == 2 || step == 3) && pickSketchStepPoint(event, adapter, point);
}

bool SketchMirrorGuiCmd::onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    xjge::Vector2 point;
    // The result of takePoint is not needed: a refused point leaves the step as it is, and a
    // failed step has already restarted the command.
    if (pickPoint(event, adapter, point))
        takePoint(point);
    return false;
}

bool SketchMirrorGuiCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    xjge::Vector2 point;
    if (!pickPoint(event, adapter, point))
        return false;
    // showLiveValues stands first so that it runs in step 2 as well; the line and the ghost follow
    // the cursor only in step 3. The cursor point is not stored in endPoint, which only takePoint
    // sets.
    if (prompt.showLiveValues(event.getX(), event.getY(), {point.x(), point.y()}) && step == 3) {
        line->setPoints(sketchPlane.value(startPoint), sketchPlane.value(point));
        // With the cursor exactly on the start point, updateGhost returns false and the ghost
        // keeps its last matrix.
        if (maker)
            maker->updateGhost(sketchPlane, startPoint, point);
    }
    return false;
}

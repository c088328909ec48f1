/*
 * Moves a sketch's coordinate system within its plane in two steps: the origin, then the direction
 * of the x axis. Clicks and typed values store origin or angle and then call advance, which opens
 * the next step or runs relocate and ends the command. Mouse moves change just the preview and the
 * live values. The database is written in relocate alone, inside one transaction that either takes
 * in the plane and all entities or is aborted.
 */
#include "sketch/SketchRelocateCsysGuiCmd.h"

#include "commands/PointInput.h"
#include "commands/SnapContexts.h"
#include "commands/UndoRedoCommands.h"
#include "scene/Scene.h"
#include "shell/Application.h"
#include "sketch/SketchEnvironment.h"
#include "snap/SketchSnapSystem.h"

#include <xj3d/Sketch.h>
#include <xj3d/SketchElementIterator.h>
#include <xj3d/SketchEntity.h>
#include <xj3d/SketchEntityImpl.h>
#include <xj3d/SketchSplineImpl.h>
#include <xjap/EnvManager.h>
#include <xjap/SnapSystem.h>
#include <xjdb/Database.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

#include <osgGA/GUIEventAdapter>

#include <QCoreApplication>

#include <cmath>

XJRX_DEFINE_CLASS(SketchRelocateCsysGuiCmd, SketchGuiCmdBase, "SketchRelocateCsysGuiCmd")

namespace {

QString tr(const char* text) { return QCoreApplication::translate("SketchRelocateCsysGuiCmd", text); }

}  // namespace

SketchRelocateCsysGuiCmd::~SketchRelocateCsysGuiCmd()
{
    preview.reset();
    snapContext.reset();
}

xjap::CmdStartResult SketchRelocateCsysGuiCmd::onStart()
{
    GuiCommand::onStart();
    xjdb::Database* database = Application::instance()->getCurrentDatabase();
    // Without an open sketch the start fails here, before the cursor, the preview or a prompt is
    // set up.
    if (!database || !xj3d::Sketch::cast(database->getElement(sketchId)))
        return -1;
    if (SketchSnapSystem* snap = sketchSnapSystem())
        snap->update(database);
    Application::instance()->setCursor(2);
    preview = std::make_shared<SketchCsysTransient>(sketchPlane);
    setStep(1);
    return 0;
}

void SketchRelocateCsysGuiCmd::setStep(int n)
{
    step = n;
    prompt.clearInput();
    Application::instance()->getSnapSystem()->clearSnapResult();
    clearCurrentSelection();
    prompt.showInput();
    if (n == 1) {
        prompt.setPrompt(tr("Specify the origin point."));
        prompt.setTitle(tr("Origin"));
        snapContext = std::make_shared<SketchLocateContext>(xjdb::ElementId());
    } else if (n == 2) {
        prompt.setPrompt(tr("Specify the X axis."));
        prompt.setTitle(tr("X Axis"));
        // The context is built from origin as it is now, so origin must be stored before step 2 is
        // entered.
        snapContext = std::make_shared<SketchDrawLineContext>(xjdb::ElementId(), origin);
    }
}

// Finishes step n; the caller must have stored origin (step 1) or angle in radians (step 2)
// beforehand.
bool SketchRelocateCsysGuiCmd::advance(int n)
{
    if (n == 1) {
        if (preview)
            preview->setOriginAndAngle(origin, 0.0);
        setStep(2);
        return true;
    }
    if (n == 2) {
        // The result is kept across exitCommand, and the command ends even when the relocation was
        // refused.
        const bool result = relocate(sketchPlane, origin, angle);
        exitCommand();
        return result;
    }
    return false;
}

bool SketchRelocateCsysGuiCmd::pickPoint(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                                         xjge::Vector2& point)
{
    return pickSketchPoint(event, adapter, sketchPlane, {}, snapContext, sketchSnapSystem(), true, point);
}

bool SketchRelocateCsysGuiCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step != 1 && step != 2)
        return false;
    xjge::Vector2 p;
    if (!pickPoint(event, adapter, p))
        return true;
    if (step == 1) {
        prompt.showLiveValues(event.getX(), event.getY(), {p.x(), p.y()});
        if (preview)
            preview->setOriginAndAngle(p, 0.0);
    } else {
        // The angle is in radians from the old x axis and is shown in degrees: a cursor straight
        // above the origin gives pi/2, shown as 90. With the cursor on the origin there is no
        // direction, so the last preview stays.
        const double a = xjge::Vector2::rotationAngle(xjge::Vector2::kXAxis, p - origin);
        if (std::isfinite(a)) {
            prompt.showLiveValues(event.getX(), event.getY(), {a * 180.0 / M_PI});
            if (preview)
                preview->setOriginAndAngle(origin, a);
        }
    }
    return true;
}

bool SketchRelocateCsysGuiCmd::onLeftButtonPush(const osgGA::GUIEventAdapter& event,
                                                osgGA::GUIActionAdapter& adapter)
{
    if (step != 1 && step != 2)
        return false;
    xjge::Vector2 p;
    if (!pickPoint(event, adapter, p))
        return true;
    if (step == 1) {
        origin = p;
        advance(1);
        return true;
    }
    // A click on the new origin gives no direction.
    const double a = xjge::Vector2::rotationAngle(xjge::Vector2::kXAxis, p - origin);
    if (!std::isfinite(a))
        return true;
    angle = a;
    advance(2);
    return true;
}

bool SketchRelocateCsysGuiCmd::onInputValue(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&)
{
    if (step == 1) {
        double x = 0.0, y = 0.0;
        // Text that parses to an infinite or NaN value is refused as well, since it would spoil
        // the plane and every entity moved with it.
        if (!parseXY(prompt.typedText, x, y) || !std::isfinite(x) || !std::isfinite(y))
            return false;
        origin = xjge::Vector2(x, y);
        return advance(1);
    }
    if (step == 2) {
        double degrees = 0.0;
        if (!parseNumber(prompt.typedText, degrees) || !std::isfinite(degrees))
            return false;
        // Typed angles are in degrees and the member is in radians, so 90 is stored as about
        // 1.5708.
        angle = degrees * M_PI / 180.0;
        return advance(2);
    }
    return false;
}

// Computes the new plane from the old one, stores it in the sketch, then applies the inverse move
// to each entity's coordinates. The first failure stops the loop and aborts the transaction, so
// plane and entities cannot end up out of step.
bool SketchRelocateCsysGuiCmd::relocate(const xj3d::SketchPlane& plane, const xjge::Vector2& newOrigin,
                                        double newAngle)
{
    xjdb::Database* database = Application::instance()->getCurrentDatabase();
    if (!database || !xj3d::Sketch::cast(database->getElement(sketchId)))
        return false;
    xjdb::TransactionManager* manager = database->getTransactionManager();
    xjdb::Transaction* leaf = manager->startTransaction();
    if (!leaf)
        return false;
    auto* sketch = xj3d::Sketch::cast(leaf->openElement(sketchId));
    const xjge::Vector3 newOrigin3 = plane.value(newOrigin);
    // The plane maps (cos, sin) to a point in space; subtracting the old origin leaves the
    // direction alone. The normal is passed on unchanged, so the sketch stays in its plane.
    xjge::Vector3 xDir = plane.value(std::cos(newAngle), std::sin(newAngle)) - plane.getOrigin();
    xDir.normalize();
    const xj3d::SketchPlane moved(newOrigin3, plane.getNormal(), xDir);
    // Every entity must follow the plane, or it would move in space.
    bool ok = sketch && moved.isValid() && sketch->setPlane(moved) == 0;
    for (auto it = ok ? sketch->newIterator() : nullptr; ok && it && !it->done(); it->next()) {
        xjdb::Element* element = leaf->openElement(it->item());
        if (!element) {
            ok = false;
            break;
        }
        // The sketch can also hold elements that are not entities; they are left as they are and
        // do not count as a failure.
        if (!xj3d::SketchEntity::cast(element))
            continue;
        auto* impl = dynamic_cast<xj3d::SketchEntityImpl*>(element->getImpl());
        // The shift must come before the turn, because the turn is about zero, which is the new
        // origin only after the shift. With the new origin at (10, 0) and an angle of 90 degrees,
        // the point (10, 5) goes to (0, 5) and then to (5, 0): five units along the new x axis,
        // the same place in space.
        ok = impl && impl->translate(-newOrigin) == 0 && impl->rotateAround(xjge::Vector2::kZero, -newAngle) == 0;
        if (auto* spline = ok ? dynamic_cast<xj3d::SketchSplineImpl*>(impl) : nullptr)
            spline->updateGeometry();
    }
    if (!ok) {
        // Takes back the new plane together with the entities already moved before the failure.
        manager->abortTransaction();
        return false;
    }
    manager->endTransaction();
    auto environment =
        std::dynamic_pointer_cast<SketchEnvironment>(Application::instance()->getEnvManager()->getCurrentEnvironment());
    // In a sketch environment the refresh works from the database, so it has to follow the end of
    // the transaction; otherwise just the axes of the active scene are redrawn.
    if (environment)
        refreshSketchEnvironmentPlane(database, environment.get());
    else if (Scene* scene = Application::instance()->getActiveScene())
        scene->showWorkingPlaneAxes(moved);
    // The member changes only after success and after the last use of plane, which is this same
    // object when advance makes the call.
    sketchPlane = moved;
    if (SketchSnapSystem* snap = sketchSnapSystem())
        snap->update(database);
    return true;
}

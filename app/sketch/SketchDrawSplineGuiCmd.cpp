/*
 * Draws a spline through fit points or from control points, one point at a time. The start point
 * creates a tiny two-point spline; while the cursor moves, the maker is given the placed points
 * plus the cursor, and accepting a point adds it to the placed list. Landing on the start point
 * closes the loop and commits, while cancel or a double click commits the points placed so far.
 * The two variants at the end set the mode and how many points a closed loop needs.
 */
#include "sketch/SketchDrawSplineGuiCmd.h"

#include "commands/SnapContexts.h"
#include "commands/previews/LineTransient.h"
#include "commands/previews/PointTransient.h"
#include "shell/Application.h"
#include "sketch/SketchDrawCircleGuiCmd.h"
#include "snap/SnapCoordinatePoint.h"

#include <xj3d/Limits.h>
#include <xj3d/SketchSpline.h>
#include <xj3d/SketchSplineImpl.h>
#include <xjap/SnapSystem.h>

#include <Geom2d_BSplineCurve.hxx>

#include <osg/Group>
#include <osg/LineStipple>

#include <QCoreApplication>

XJRX_DEFINE_CLASS(SketchDrawSplineGuiCmd, SketchGuiCmdBase, "SketchDrawSplineGuiCmd")
XJRX_DEFINE_CLASS(SketchDrawSplineGuiCmd_FitPoints, SketchDrawSplineGuiCmd, "SketchDrawSplineGuiCmd_FitPoints")
XJRX_DEFINE_CLASS(SketchDrawSplineGuiCmd_ControlPoints, SketchDrawSplineGuiCmd,
                  "SketchDrawSplineGuiCmd_ControlPoints")

namespace {

QString tr(const char* text) { return QCoreApplication::translate("SketchDrawSplineGuiCmd", text); }

// A candidate this close to the start point is the start point.
constexpr double kCloseTolerance = 1e-7;

// Null when the spline has no implementation of this type; callers must test it before updating
// the geometry.
xj3d::SketchSplineImpl* implOf(xj3d::SketchSpline& spline)
{
    return dynamic_cast<xj3d::SketchSplineImpl*>(spline.getImpl());
}

// The dashed segments of the control polygon.
std::shared_ptr<LineTransient> makeDashedLine(const xj3d::SketchPlane& plane, const xjge::Vector2& a,
                                              const xjge::Vector2& b)
{
    auto line = std::make_shared<LineTransient>(new osg::LineStipple(2, 0xFF18), nullptr);
    line->setPoints(plane, a, b);
    return line;
}

}  // namespace

// ------------------------------------------------------------ maker

bool MakeSketchSpline::create(const xjdb::ElementId& sketchId, const xjge::Vector2& start)
{
    if (mode != xj3d::FitPoints && mode != xj3d::ControlPoints)
        return false;
    // A curve needs two points and only one is known yet, so the second is put kMinValue to the
    // right. The first setPoints call replaces it.
    const std::vector<xjge::Vector2> first = {start, start + xjge::Vector2(xj3d::kMinValue, 0.0)};
    const bool made = createEntity(sketchId, [&](xj3d::SketchSpline*& spline) {
        // Two control points allow no more than degree 1; setPoints raises it as points are added.
        return mode == xj3d::FitPoints ? xj3d::SketchSpline::create(database, first, spline)
                                       : xj3d::SketchSpline::create(database, 1, first, spline);
    });
    // The leaf skips the chain update: the curve is built here.
    return made && change([](xj3d::SketchSpline& spline) {
               xj3d::SketchSplineImpl* impl = implOf(spline);
               if (!impl)
                   return false;
               impl->updateGeometry();
               return true;
           });
}

bool MakeSketchSpline::setPoints(const std::vector<xjge::Vector2>& list)
{
    if (list.size() < 2)
        return false;
    return change([&](xj3d::SketchSpline& spline) {
        xj3d::SketchSplineImpl* impl = implOf(spline);
        if (!impl)
            return false;
        // A B-spline of n control points can have degree n - 1 at most, and 3 is the cap here: 2
        // points give 1, 3 give 2, 4 or more give 3. The degree is set before the points so that
        // both fit together. Fit points leave it alone.
        if (spline.getMode() == xj3d::ControlPoints)
            spline.setDegree(list.size() == 2 ? 1 : list.size() == 3 ? 2 : 3);
        if (spline.setPoints(list) != 0)
            return false;
        impl->updateGeometry();
        // Points the kernel cannot make a curve of (the same point twice in
        // a row) leave it without one: refused, the leaf is rolled back.
        return !impl->getOccSpline().IsNull();
    });
}

bool MakeSketchSpline::setPointsWith(const std::vector<xjge::Vector2>& list, const xjge::Vector2& extra)
{
    // Built in a separate list, so the caller's placed points never contain the trial point.
    workPoints = list;
    workPoints.push_back(extra);
    return setPoints(workPoints);
}

// ------------------------------------------------------------ command

SketchDrawSplineGuiCmd::SketchDrawSplineGuiCmd() { points.reserve(20); }

SketchDrawSplineGuiCmd::~SketchDrawSplineGuiCmd() = default;

std::shared_ptr<MakeSketchSpline> SketchDrawSplineGuiCmd::newMaker()
{
    return std::make_shared<MakeSketchSpline>(this, mode);
}

void SketchDrawSplineGuiCmd::cleanup()
{
    SketchMakerSteps::cleanup();
    startPoint = newPoint = xjge::Vector2();
    points.clear();
    pointMarkers.clear();
    polygonLines.clear();
    rubberBand.reset();
    // The snap system belongs to the application and holds its own entry for this point. Dropping
    // the pointer alone would not take it out, so it is removed in the same sequence of calls that
    // added it.
    if (closingSnapPoint) {
        if (xjap::SnapSystem* snaps = Application::instance()->getSnapSystem()) {
            snaps->discardPendingChanges();
            snaps->removeSnapObject(closingSnapPoint);
            snaps->applyPendingChanges();
        }
        closingSnapPoint.reset();
    }
}

void SketchDrawSplineGuiCmd::onCancel()
{
    // Cancel during the next-point step means the spline is done, not thrown away; in other states
    // it leaves the command.
    if (step == 2 && maker)
        finish();
    else
        exitCommand();
}

bool SketchDrawSplineGuiCmd::onLeftDoubleClick(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&)
{
    if (step != 2)
        return false;
    onCancel();
    return true;
}

void SketchDrawSplineGuiCmd::finish()
{
    // Setting the placed points once more takes out the trial point that follow last added at the
    // cursor. With only the start point placed there is nothing to commit, and the maker is just
    // dropped.
    if (points.size() >= 2 && maker->setPoints(points))
        maker->commit();
    maker.reset();
    restart();
}

void SketchDrawSplineGuiCmd::addClosingSnapPoint()
{
    // The same counts as in the variants' snapToStartPoint: the start point becomes a snap target
    // exactly when returning to it can close the loop.
    const std::size_t needed = mode == xj3d::FitPoints ? 3 : mode == xj3d::ControlPoints ? 4 : 0;
    xjap::SnapSystem* snaps = Application::instance()->getSnapSystem();
    // This runs after every placed point, so an existing snap point ends it early and the target
    // is added once per spline.
    if (closingSnapPoint || needed == 0 || points.size() < needed || !snaps)
        return;
    // The snap system works in space, so the sketch point is first mapped through the sketch
    // plane.
    const xjge::Vector3 at = sketchPlane.value(startPoint);
    closingSnapPoint = std::make_shared<SnapCoordinatePoint>(xjdb::ElementId::kNull, osg::Vec3d(at.x(), at.y(), at.z()));
    snaps->discardPendingChanges();
    snaps->addSnapObject(closingSnapPoint);
    snaps->applyPendingChanges();
}

void SketchDrawSplineGuiCmd::enterNextPoint()
{
    setStep(2);
    addClosingSnapPoint();
}

std::vector<SketchPointStep> SketchDrawSplineGuiCmd::pointSteps()
{
    SketchPointStep start;
    start.prompt = {tr("Specify the start point; you can directly input the coordinate values."), tr("Start Point")};
    start.accept = [this](const xjge::Vector2& p) {
        startPoint = p;
        points = {p};
        maker = newMaker();
        if (!maker->create(sketchId, p)) {
            maker.reset();
            exitCommand();
            return false;
        }
        pointMarkers.push_back(makePlacedPointMarker(sketchPlane, p));
        enterNextPoint();
        return true;
    };

    SketchPointStep next;
    next.prompt = {tr("Specify the next point; you can directly input the coordinate values."), tr("Next Point")};
    next.snapContext = [this]() -> std::shared_ptr<SketchSnapContext> {
        // The spline being drawn is named to the snap context by its id; before the maker has an
        // element, a default id stands in.
        const xjdb::ElementId id = maker && maker->element ? maker->element->getId() : xjdb::ElementId();
        return std::make_shared<SketchLocateContext>(id);
    };
    next.measure = [this](const xjge::Vector2& p) {
        // Measured after the snap, so the values are those of the point that accept would store.
        const xjge::Vector2 q = snapToStartPoint(points, p);
        return std::vector<double>{q.x(), q.y()};
    };
    next.follow = [this](const xjge::Vector2& p) {
        const xjge::Vector2 q = snapToStartPoint(points, p);
        // A trial only: points stays unchanged, and a refused position is simply not followed.
        maker->setPointsWith(points, q);
        if (mode == xj3d::ControlPoints && points.size() >= 2 && rubberBand)
            rubberBand->setPoints(sketchPlane, points.back(), q);
    };
    next.accept = [this](const xjge::Vector2& p) {
        if (!maker) {
            exitCommand();
            return false;
        }
        newPoint = snapToStartPoint(points, p);
        // A refused point, such as the last one repeated, is not stored and the step goes on
        // waiting. The list, marker and dashed lines below change only after the curve has taken
        // the point.
        if (!maker->setPointsWith(points, newPoint))
            return false;
        points.push_back(newPoint);
        pointMarkers.push_back(makePlacedPointMarker(sketchPlane, newPoint));
        if (mode == xj3d::ControlPoints && points.size() >= 2) {
            // The line between the last two placed points stays. The rubber band starts with zero
            // length at the new point, and follow stretches it to the cursor.
            polygonLines.push_back(makeDashedLine(sketchPlane, points[points.size() - 2], newPoint));
            rubberBand = makeDashedLine(sketchPlane, newPoint, newPoint);
        }
        // Tested after the point was added, since the closing point counts towards the minimum.
        if (isClosedLoop()) {
            maker->commit();
            maker.reset();
            restart();
        } else {
            enterNextPoint();
        }
        return true;
    };
    return {start, next};
}

// ------------------------------------------------------------ variants

namespace {

bool endsOnStart(const std::vector<xjge::Vector2>& points, std::size_t minimum)
{
    // Comparing the ends directly works because snappedToStart returns the start point itself, not
    // the candidate near it.
    return points.size() >= minimum && points.back() == points.front();
}

xjge::Vector2 snappedToStart(const std::vector<xjge::Vector2>& points, std::size_t minimum,
                             const xjge::Vector2& candidate)
{
    // The count is tested first, which also keeps front() away from an empty list. With enough
    // points, a candidate 5e-8 from the start becomes the start; one 1e-6 away stays as it is.
    if (points.size() >= minimum && (candidate - points.front()).length() <= kCloseTolerance)
        return points.front();
    return candidate;
}

}  // namespace

SketchDrawSplineGuiCmd_FitPoints::SketchDrawSplineGuiCmd_FitPoints() { mode = xj3d::FitPoints; }

SketchDrawSplineGuiCmd_FitPoints::~SketchDrawSplineGuiCmd_FitPoints() = default;

// One more than the 3 used for snapping below: three placed points plus the closing one.
bool SketchDrawSplineGuiCmd_FitPoints::isClosedLoop() const { return endsOnStart(points, 4); }

xjge::Vector2 SketchDrawSplineGuiCmd_FitPoints::snapToStartPoint(const std::vector<xjge::Vector2>& placed,
                                                                 const xjge::Vector2& candidate) const
{
    return snappedToStart(placed, 3, candidate);
}

SketchDrawSplineGuiCmd_ControlPoints::SketchDrawSplineGuiCmd_ControlPoints() { mode = xj3d::ControlPoints; }

SketchDrawSplineGuiCmd_ControlPoints::~SketchDrawSplineGuiCmd_ControlPoints() = default;

// Four placed control points plus the closing one, against 4 for the snap below.
bool SketchDrawSplineGuiCmd_ControlPoints::isClosedLoop() const { return endsOnStart(points, 5); }

xjge::Vector2 SketchDrawSplineGuiCmd_ControlPoints::snapToStartPoint(const std::vector<xjge::Vector2>& placed,
                                                                     const xjge::Vector2& candidate) const
{
    return snappedToStart(placed, 4, candidate);
}

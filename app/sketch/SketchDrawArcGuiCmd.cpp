/*
 * Draws sketch arcs either from centre, start point and sweep, or from two end points and a third
 * point. Each command describes its input as a list of steps whose callbacks share members such as
 * the centre and the maker, so a step relies on what the accepted one before it stored. A real arc
 * of tiny size or sweep is created early and then reshaped through the maker while the cursor
 * moves. The makers refuse degenerate values before touching the arc, which keeps its last good
 * shape.
 */
#include "sketch/SketchDrawArcGuiCmd.h"

#include "commands/CommandGeometryUtils.h"
#include "commands/SnapContexts.h"
#include "commands/previews/CenterPointTransient.h"
#include "commands/previews/SketchCircleTransient.h"
#include "sketch/SketchDrawCircleGuiCmd.h"

#include <xj3d/Limits.h>
#include <xj3d/SketchArc.h>

#include <osg/Group>

#include <QCoreApplication>

#include <cmath>

XJRX_DEFINE_CLASS(SketchDrawArcGuiCmd, SketchGuiCmdBase, "SketchDrawArcGuiCmd")
XJRX_DEFINE_CLASS(SketchDrawArcBy3PointsGuiCmd, SketchGuiCmdBase, "SketchDrawArcBy3PointsGuiCmd")

namespace {

QString tr(const char* text) { return QCoreApplication::translate("SketchDrawArc", text); }

constexpr double kTwoPi = 2.0 * M_PI;

xjdb::ElementId idOf(const MakeSketchArc* maker) { return maker ? maker->elementId : xjdb::ElementId(); }

// The sweep reduced below a full turn.
double reducedSweep(double sweep)
{
    // Infinity has to be turned away here: subtracting a full turn leaves it unchanged, and the
    // loop below would never end.
    if (!std::isfinite(sweep))
        return sweep;
    // 450 degrees comes out as 90, and exactly one full turn as 0. Negative sweeps pass through
    // unchanged.
    while (sweep >= kTwoPi)
        sweep -= kTwoPi;
    return sweep;
}

}  // namespace

// ------------------------------------------------------------ makers

bool MakeSketchArc::create(const xjdb::ElementId& sketchId, const xjge::Vector2& center, double radius,
                           double startAngle, double endAngle)
{
    return createEntity(sketchId, [&](xj3d::SketchArc*& made) {
        return xj3d::SketchArc::create(database, center, radius, startAngle, endAngle, made);
    });
}

bool MakeSketchArc::setSweep(double sweep)
{
    sweep = reducedSweep(sweep);
    // Written as a negation so that NaN is refused too. A sweep of exactly 2 pi has been reduced
    // to 0 by now and is refused as well, so this method never makes a closed circle.
    if (!(sweep >= xj3d::kMinValue))
        return false;
    return change([&](xj3d::SketchArc& arc) { return arc.setEndAngle(arc.getStartAngle() + sweep) == 0; });
}

bool MakeSketchArcBy3Points::update(const xjge::Vector2& p1, const xjge::Vector2& p2, const xjge::Vector2& p3,
                                    bool threePoints)
{
    if (!isShaping())
        return false;
    xjge::Vector2 center;
    double radius = 0.0, start = 0.0, end = 0.0;
    if (threePoints) {
        if (!arcThrough3Points(p1, p2, p3, center, radius, start, end))
            return false;
    } else {
        const xjge::Vector2 chord = p1 - p2;
        const double length = chord.length();
        // Guards the division by length below when both points coincide, and rejects NaN as well.
        if (!(length > 1e-10))
            return false;
        // The centre on the chord's bisector from which p2 turns a quarter
        // counter-clockwise onto p1.
        const xjge::Vector2 middle = (p1 + p2) * 0.5;
        // A centre half a chord away from the middle gives a right angle between the two radii.
        // For p1 = (0,0) and p2 = (2,0) the normal is (0,-1), the centre (1,-1) and the radius the
        // square root of 2, and the arc runs from 45 to 135 degrees.
        const xjge::Vector2 normal = xjge::Vector2(-chord.y(), chord.x()) / length;
        center = middle + normal * (length / 2.0);
        if (xjge::Vector2::rotationAngle(p2 - center, p1 - center) > M_PI)
            center = middle - normal * (length / 2.0);
        radius = (p1 - center).length();
        start = xjge::Vector2::rotationAngle(xjge::Vector2::kXAxis, p2 - center);
        end = xjge::Vector2::rotationAngle(xjge::Vector2::kXAxis, p1 - center);
    }
    // Holds for both ways of finding the circle, and comes before change() so that a refused shape
    // leaves the arc as it was.
    if (!(radius >= xj3d::kMinValue))
        return false;
    return change([&](xj3d::SketchArc& arc) {
        return arc.setCenter(center) == 0 && arc.setRadius(radius) == 0 && arc.setStartAngle(start) == 0 &&
               arc.setEndAngle(end) == 0;
    });
}

// ------------------------------------------------------------ "Arc"

SketchDrawArcGuiCmd::~SketchDrawArcGuiCmd() = default;

std::shared_ptr<MakeSketchArc> SketchDrawArcGuiCmd::newMaker() { return std::make_shared<MakeSketchArc>(this); }

void SketchDrawArcGuiCmd::cleanup()
{
    // After the base cleanup, the values that the steps hand to each other are cleared, so a new
    // run cannot pick up an old centre or radius.
    SketchMakerSteps::cleanup();
    center = startPoint = xjge::Vector2();
    radius = startAngle = 0.0;
    circlePreview.reset();
    centerMarker.reset();
}

std::vector<SketchPointStep> SketchDrawArcGuiCmd::pointSteps()
{
    SketchPointStep centerStep;
    centerStep.prompt = {tr("Specify the center point; you can directly input the coordinate values."),
                         tr("Center point")};
    // Only previews until the start point is known.
    centerStep.accept = [this](const xjge::Vector2& p) {
        // Stored before the step changes, since the snap context, parser, measure and preview of
        // the next step all read it.
        center = p;
        circlePreview = makeCirclePreview(sketchPlane, center);
        centerMarker = makeCenterMarker(sketchPlane, center);
        setStep(2);
        return true;
    };

    SketchPointStep startStep;
    startStep.prompt = {tr("Specify the start point; you can directly input the values."), tr("Radius & Angle")};
    startStep.snapContext = [this]() -> std::shared_ptr<SketchSnapContext> {
        // No arc exists yet in this step, so the context gets a default id; the angle step passes
        // the id of the arc being drawn.
        auto context = std::make_shared<SketchDrawCircleContext>(xjdb::ElementId());
        context->center = center;
        context->alignToCenter = true;
        return context;
    };
    // radius,angle in degrees.
    startStep.parse = [this](const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&, xjge::Vector2& p) {
        xjge::Vector2 typed;
        // A negative radius would silently put the start point on the
        // other side of the centre: it is refused, as is one too small to
        // make an arc (the circle refuses the same radii).
        if (!parseTypedPoint(*this, typed) || !(typed.x() >= xj3d::kMinValue))
            return false;
        // Typing 10,90 puts the start point 10 units from the centre along the sketch's y
        // direction.
        const double angle = typed.y() * M_PI / 180.0;
        p = center + xjge::Vector2(typed.x() * std::cos(angle), typed.x() * std::sin(angle));
        return true;
    };
    startStep.measure = [this](const xjge::Vector2& p) {
        // With the cursor on the centre there is no direction to measure, so a NaN angle is shown
        // as 0.
        const double angle = xjge::Vector2::rotationAngle(xjge::Vector2::kXAxis, p - center);
        return std::vector<double>{(p - center).length(), std::isnan(angle) ? 0.0 : angle * kDegreesPerRadian};
    };
    startStep.preview = [this](const xjge::Vector2& p) {
        if (circlePreview)
            circlePreview->setCircle(center, static_cast<float>((p - center).length()));
    };
    startStep.accept = [this](const xjge::Vector2& p) {
        if (!sketchDatabaseReady(*this))
            return false;
        startPoint = p;
        radius = (p - center).length();
        startAngle = xjge::Vector2::rotationAngle(xjge::Vector2::kXAxis, p - center);
        // The arc starts with the smallest sweep, just enough to exist and be reshaped. On failure
        // the maker is dropped and the step stays where it is, with the circle preview still in
        // place for another try.
        maker = newMaker();
        if (!maker->create(sketchId, center, radius, startAngle, startAngle + xj3d::kMinValue)) {
            maker.reset();
            return false;
        }
        circlePreview.reset();
        setStep(3);
        return true;
    };

    SketchPointStep angleStep;
    angleStep.prompt = {tr("Specify the total angle; you can directly input the value."), tr("Angle")};
    angleStep.use3dSnap = false;
    angleStep.snapContext = [this]() -> std::shared_ptr<SketchSnapContext> {
        auto context = std::make_shared<SketchDrawArcContext>(idOf(maker.get()));
        context->center = center;
        context->radius = radius;
        context->startPoint = startPoint;
        return context;
    };
    // The other callbacks take this helper by copy because they outlive pointSteps(), whereas a
    // reference to the local would dangle.
    auto sweepTo = [this](const xjge::Vector2& p) {
        return xjge::Vector2::rotationAngle(startPoint - center, p - center);
    };
    angleStep.measure = [sweepTo](const xjge::Vector2& p) {
        const double sweep = sweepTo(p);
        return std::vector<double>{std::isnan(sweep) ? 0.0 : sweep * kDegreesPerRadian};
    };
    // The result is ignored on purpose: where the cursor gives no valid sweep, the arc simply
    // keeps its previous one until the next move.
    angleStep.follow = [this, sweepTo](const xjge::Vector2& p) { maker->setSweep(sweepTo(p)); };
    angleStep.accept = [this, sweepTo](const xjge::Vector2& p) { return acceptSweep(sweepTo(p)); };
    // Typed degrees go through the same check as a click, so 450 gives a 90 degree arc and -90 is
    // refused.
    angleStep.acceptNumber = [this](double degrees) { return acceptSweep(degrees * M_PI / 180.0); };
    return {centerStep, startStep, angleStep};
}

bool SketchDrawArcGuiCmd::acceptSweep(double sweep)
{
    // The centre marker goes away only after a successful commit; a refused sweep keeps it on
    // screen for the next attempt.
    if (!commitAfter([sweep](MakeSketchArc& made) { return made.setSweep(sweep); }))
        return false;
    centerMarker.reset();
    return true;
}

// ------------------------------------------------------------ "ArcBy3Points"

SketchDrawArcBy3PointsGuiCmd::~SketchDrawArcBy3PointsGuiCmd() = default;

std::shared_ptr<MakeSketchArcBy3Points> SketchDrawArcBy3PointsGuiCmd::newMaker()
{
    return std::make_shared<MakeSketchArcBy3Points>(this);
}

void SketchDrawArcBy3PointsGuiCmd::cleanup()
{
    SketchThreePointSteps::cleanup();
    centerMarker.reset();
}

void SketchDrawArcBy3PointsGuiCmd::updateCenterMarker()
{
    // May be called while no arc exists, for instance after a failed creation, and then does
    // nothing.
    if (centerMarker && maker && maker->element)
        centerMarker->setPosition(sketchPlane, maker->element->getCenter());
}

std::vector<SketchPointStep> SketchDrawArcBy3PointsGuiCmd::pointSteps()
{
    const std::array<SketchStepPrompt, 3> prompts = {{
        {tr("Specify the first end point on arc; you can directly input the coordinate values."),
         tr("The First End Point")},
        {tr("Specify the second end point on arc; you can directly input the coordinate values."),
         tr("The Second End Point")},
        {tr("Specify the third point on arc; you can directly input the coordinate values."), tr("The Third Point")},
    }};
    // A tiny quarter arc ending at the first point.
    auto make = [this](const xjge::Vector2& p) {
        // The centre lies one radius below p, so the arc's end at 90 degrees falls exactly on p.
        // This matches update(), which also places the first point at the end angle.
        const xjge::Vector2 center = p - xjge::Vector2(0.0, xj3d::kMinValue);
        if (!maker->create(sketchId, center, xj3d::kMinValue, 0.0, M_PI / 2.0))
            return false;
        // Made only after the arc itself, so a failed creation leaves no marker behind.
        centerMarker = makeCenterMarker(sketchPlane, center);
        return true;
    };
    // An accepted third point finishes the arc and removes the marker. In every other case,
    // refused points included, the marker is moved to the arc's current centre.
    auto shaped = [this](int step, bool accepted) {
        if (accepted && step == 3)
            centerMarker.reset();
        else
            updateCenterMarker();
    };
    return threePointSteps(prompts, make, shaped);
}

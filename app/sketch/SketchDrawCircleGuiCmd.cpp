/*
 * Draws sketch circles from a centre and radius or through three points, and supplies marker and
 * preview factories that the arc commands use too. As soon as the first point is accepted a tiny
 * real circle is created, and the maker then reshapes it as the cursor moves. Clicked and typed
 * values pass through the same maker checks, so a degenerate radius is refused before the circle
 * is touched. Markers are only visual aids and are dropped when the circle is committed or the
 * command cleans up.
 */
#include "sketch/SketchDrawCircleGuiCmd.h"

#include "commands/CommandGeometryUtils.h"
#include "commands/SnapContexts.h"
#include "commands/previews/CenterPointTransient.h"
#include "commands/previews/PointTransient.h"
#include "commands/previews/SketchCircleTransient.h"

#include <xj3d/Limits.h>
#include <xj3d/SketchCircle.h>

#include <osg/Group>

#include <QCoreApplication>

XJRX_DEFINE_CLASS(SketchDrawCircleGuiCmd, SketchGuiCmdBase, "SketchDrawCircleGuiCmd")
XJRX_DEFINE_CLASS(SketchDrawCircleBy3PointsGuiCmd, SketchGuiCmdBase, "SketchDrawCircleBy3PointsGuiCmd")

namespace {

QString tr(const char* text) { return QCoreApplication::translate("SketchDrawCircle", text); }

xjdb::ElementId idOf(const MakeSketchCircle* maker) { return maker ? maker->elementId : xjdb::ElementId(); }

}  // namespace

std::shared_ptr<PointTransient> makePlacedPointMarker(const xj3d::SketchPlane& plane, const xjge::Vector2& point)
{
    auto marker = std::make_shared<PointTransient>(plane.value(point), osg::Vec4(0.f, 0.5f, 0.7f, 1.f), 10.f);
    // With all mask bits set, the node is visited by any traversal whose own mask is not zero.
    marker->getRoot()->setNodeMask(0xFFFFFFFF);
    return marker;
}

std::shared_ptr<CenterPointTransient> makeCenterMarker(const xj3d::SketchPlane& plane, const xjge::Vector2& point)
{
    auto marker = std::make_shared<CenterPointTransient>();
    marker->setPosition(plane, point);
    marker->getRoot()->setNodeMask(0xFFFFFFFF);
    return marker;
}

std::shared_ptr<SketchCircleTransient> makeCirclePreview(const xj3d::SketchPlane& plane, const xjge::Vector2& center)
{
    auto preview = std::make_shared<SketchCircleTransient>(plane);
    // The radius stays 0 until the first cursor move supplies a real one.
    preview->setCircle(center, 0.f);
    preview->getRoot()->setNodeMask(0xFFFFFFFF);
    return preview;
}

// ------------------------------------------------------------ makers

bool MakeSketchCircle::create(const xjdb::ElementId& sketchId, const xjge::Vector2& center, double radius)
{
    return createEntity(sketchId, [&](xj3d::SketchCircle*& made) {
        return xj3d::SketchCircle::create(database, center, radius, made);
    });
}

bool MakeSketchCircle::setRadius(double radius)
{
    // The negated test also refuses NaN, and it stops zero or negative radii typed by the user.
    if (!(radius >= xj3d::kMinValue))
        return false;
    return change([&](xj3d::SketchCircle& circle) { return circle.setRadius(radius) == 0; });
}

bool MakeSketchCircleBy3Points::update(const xjge::Vector2& p1, const xjge::Vector2& p2, const xjge::Vector2& p3,
                                       bool threePoints)
{
    if (!isShaping())
        return false;
    xjge::Vector2 center;
    double radius = 0.0;
    if (threePoints) {
        // Three points on one line have no circle through them; the circle then keeps its last
        // valid shape.
        if (!circleThrough3Points(p1, p2, p3, center, radius))
            return false;
    } else {
        // With only two points they form a diameter: (0,0) and (4,0) give the centre (2,0) and the
        // radius 2.
        center = (p1 + p2) * 0.5;
        radius = (p1 - p2).length() / 2.0;
    }
    // Covers both branches, for example a cursor still resting on the first point, where the
    // radius is 0.
    if (!(radius >= xj3d::kMinValue))
        return false;
    return change([&](xj3d::SketchCircle& circle) {
        // The radius is set only if the centre was accepted, and a failure of either is reported
        // to change().
        return circle.setCenter(center) == 0 && circle.setRadius(radius) == 0;
    });
}

// ------------------------------------------------------------ "Circle"

SketchDrawCircleGuiCmd::~SketchDrawCircleGuiCmd() = default;

std::shared_ptr<MakeSketchCircle> SketchDrawCircleGuiCmd::newMaker() { return std::make_shared<MakeSketchCircle>(this); }

void SketchDrawCircleGuiCmd::cleanup()
{
    SketchMakerSteps::cleanup();
    centerMarker.reset();
}

std::vector<SketchPointStep> SketchDrawCircleGuiCmd::pointSteps()
{
    SketchPointStep centerStep;
    centerStep.prompt = {tr("Specify the center point; you can directly input the coordinate values."),
                         tr("Center point")};
    centerStep.accept = [this](const xjge::Vector2& p) {
        // Checked before a maker is created, so a refusal here leaves the command in its first
        // step with nothing to undo.
        if (!sketchDatabaseReady(*this))
            return false;
        center = p;
        maker = newMaker();
        // The smallest allowed radius gives the next step a circle to resize. If creation fails,
        // the maker is dropped so that no later code takes it for a live circle.
        if (!maker->create(sketchId, center, xj3d::kMinValue)) {
            maker.reset();
            return false;
        }
        centerMarker = makeCenterMarker(sketchPlane, center);
        setStep(2);
        return true;
    };

    SketchPointStep radiusStep;
    radiusStep.prompt = {tr("Specify the radius; you can directly input the value."), tr("Radius")};
    radiusStep.snapContext = [this]() -> std::shared_ptr<SketchSnapContext> {
        auto context = std::make_shared<SketchDrawCircleContext>(idOf(maker.get()));
        context->center = center;
        context->alignToCenter = false;
        return context;
    };
    radiusStep.measure = [this](const xjge::Vector2& p) { return std::vector<double>{(p - center).length()}; };
    // A cursor too close to the centre is refused by setRadius(), and the circle stays at its last
    // radius.
    radiusStep.follow = [this](const xjge::Vector2& p) { maker->setRadius((p - center).length()); };
    radiusStep.accept = [this](const xjge::Vector2& p) { return acceptRadius((p - center).length()); };
    radiusStep.acceptNumber = [this](double radius) { return acceptRadius(radius); };
    return {centerStep, radiusStep};
}

bool SketchDrawCircleGuiCmd::acceptRadius(double radius)
{
    // Clicks and typed numbers both end here. The marker is removed only once the commit has
    // succeeded, so a refused radius can be entered again with the centre still shown.
    if (!commitAfter([radius](MakeSketchCircle& made) { return made.setRadius(radius); }))
        return false;
    centerMarker.reset();
    return true;
}

// ------------------------------------------------------------ "CircleBy3Points"

SketchDrawCircleBy3PointsGuiCmd::~SketchDrawCircleBy3PointsGuiCmd() = default;

std::shared_ptr<MakeSketchCircleBy3Points> SketchDrawCircleBy3PointsGuiCmd::newMaker()
{
    return std::make_shared<MakeSketchCircleBy3Points>(this);
}

void SketchDrawCircleBy3PointsGuiCmd::cleanup()
{
    // Both markers may still be present when the command is left before the third point, so they
    // are dropped here too.
    SketchThreePointSteps::cleanup();
    firstMarker.reset();
    secondMarker.reset();
}

std::vector<SketchPointStep> SketchDrawCircleBy3PointsGuiCmd::pointSteps()
{
    const std::array<SketchStepPrompt, 3> prompts = {{
        {tr("Specify the first point on circle; you can directly input the coordinate values."),
         tr("The First Point")},
        {tr("Specify the second point on circle; you can directly input the coordinate values."),
         tr("The Second Point")},
        {tr("Specify the third point on circle; you can directly input the coordinate values."),
         tr("The Third Point")},
    }};
    // The tiny first circle passes through the first point.
    auto make = [this](const xjge::Vector2& p) {
        // Shifting the centre by one radius along x makes p the leftmost point of the circle: for
        // p = (3,0) and a radius r the centre is (3 + r, 0).
        if (!maker->create(sketchId, p + xjge::Vector2(xj3d::kMinValue, 0.0), xj3d::kMinValue))
            return false;
        firstMarker = makePlacedPointMarker(sketchPlane, p);
        return true;
    };
    auto shaped = [this](int step, bool accepted) {
        // The second point gets its marker once it is accepted, and both markers stay until the
        // third is accepted. Refused points and plain moves change no marker.
        if (accepted && step == 2)
            secondMarker = makePlacedPointMarker(sketchPlane, points[1]);
        if (accepted && step == 3) {
            firstMarker.reset();
            secondMarker.reset();
        }
    };
    return threePointSteps(prompts, make, shaped);
}

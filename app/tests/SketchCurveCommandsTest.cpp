// The point, tangent line, circle, arc, ellipse and spline commands and the
// centre rectangle's diagonals, driven by mouse and keys on the real view.

#include "SketchEntityTestSupport.h"

#include "commands/CommandGeometryUtils.h"
#include "commands/previews/LineTransient.h"
#include "commands/previews/SketchEllipseTransient.h"
#include "scene/CameraOperations.h"
#include "scene/HighlightSet.h"
#include "sketch/SketchDrawArcGuiCmd.h"
#include "sketch/SketchDrawCircleGuiCmd.h"
#include "sketch/SketchDrawEllipseGuiCmd.h"
#include "sketch/SketchDrawLineTangentGuiCmd.h"
#include "sketch/SketchDrawPointGuiCmd.h"
#include "sketch/SketchDrawRectangleGuiCmd.h"
#include "sketch/SketchDrawSplineGuiCmd.h"
#include "sketch/SketchPointSteps.h"

#include <xj3d/SketchArc.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchCurveImpl.h>
#include <xj3d/SketchEllipse.h>
#include <xj3d/SketchEllipseArc.h>
#include <xj3d/SketchPoint.h>
#include <xj3d/SketchSpline.h>
#include <xj3d/SketchSplineImpl.h>
#include <xj3d/Solid.h>
#include <xjdb/TransactionGroup.h>

#include <osg/Group>

#include <orvextest/ShapeCheck.h>

#include <cmath>

namespace sketchtest {
namespace {

// ------------------------------------------------------------ every command

// Text no step can read is refused and kept; nothing changes. Escape in the
// first step ends the command.
TEST_F(SketchCurveCommandsTest, UnreadableTextIsRefusedInEveryStepOne)
{
    // All these commands share SketchPointSteps, which counts its steps from 1 and keeps the typed
    // text in its prompt, so one loop can check them.
    for (const char* name : {"Point", "Circle", "CircleBy3Points", "Arc", "ArcBy3Points", "Ellipse", "EllipseArc",
                             "Spline", "StyleSpline"}) {
        SCOPED_TRACE(name);
        auto* cmd = startCommand<SketchPointSteps>(name);
        ASSERT_NE(nullptr, cmd);
        const std::size_t steps = localSteps();
        // The first step asks for a point, which is two numbers; a third makes the text
        // unreadable.
        type("1,2,3");
        EXPECT_EQ(1, cmd->step);
        EXPECT_EQ(QString("1,2,3"), cmd->prompt.typedText);
        EXPECT_EQ(0u, entityCount());
        EXPECT_EQ(steps, localSteps());
        escape();  // clears the text
        escape();  // ends
        EXPECT_TRUE(ended());
    }
}

// Refused numbers in the later steps: the step stays, the text stays, the
// entity being made keeps its shape and no step is committed.
TEST_F(SketchCurveCommandsTest, RefusedValuesInLaterStepsChangeNothing)
{
    // The texts in `before` are accepted and lead to `step`, where `refused` is typed. The step
    // must be the same before and after it.
    struct Case {
        const char* command;
        std::vector<const char*> before;
        const char* refused;
        int step;
    };
    // The values follow the steps of each command. An arc takes its centre, then radius and angle
    // in degrees, then the total angle; an elliptical arc takes centre, axis, other radius, start
    // angle and end angle. The length 0.0005 lies below 0.001, the radius at which a circle
    // starts, and the points (0,0), (2,0) and (4,0) lie on one line, so no circle passes through
    // them.
    const std::vector<Case> cases = {
        {"Circle", {"10,20"}, "2000000", 2},
        {"Circle", {"10,20"}, "0.0005", 2},
        {"Circle", {"10,20"}, "1,2,3", 2},
        {"CircleBy3Points", {"0,0", "2,0"}, "4,0", 3},  // collinear
        {"Arc", {"0,0"}, "-10,90", 2},  // a negative radius would start the arc opposite
        {"Arc", {"0,0"}, "0.0005,90", 2},
        {"Arc", {"0,0", "10,90"}, "360", 3},
        {"Arc", {"0,0", "10,90"}, "0", 3},
        {"Arc", {"0,0", "10,90"}, "-45", 3},
        {"Ellipse", {"0,0"}, "0.0005,0", 2},
        {"EllipseArc", {"0,0"}, "0.0005,0", 2},
        {"EllipseArc", {"0,0", "10,0"}, "0", 3},
        {"EllipseArc", {"0,0", "10,0"}, "2000000", 3},
        {"EllipseArc", {"0,0", "10,0", "5", "0"}, "0", 5},    // end on the start
        {"EllipseArc", {"0,0", "10,0", "5", "0"}, "360", 5},  // a full turn reduces to none
        {"Spline", {"0,0", "5,5"}, "5,5", 2},                 // the same point again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.refused);
        auto* cmd = startCommand<SketchPointSteps>(c.command);
        ASSERT_NE(nullptr, cmd);
        // Taken before any typing: the values in `before` must not commit a step either, since the
        // entity is still unfinished.
        const std::size_t steps = localSteps();
        for (const char* text : c.before)
            type(text);
        // Makes sure the refused text reaches the intended step; otherwise the checks below could
        // pass for the wrong reason.
        ASSERT_EQ(c.step, cmd->step);
        const std::size_t count = entityCount();
        const std::vector<const xj3d::SketchCircle*> circles = entities<xj3d::SketchCircle>();
        // Both circle commands already have a live circle here. Its radius is compared exactly
        // later, because a refusal must not touch it at all.
        const double radius = circles.empty() ? 0.0 : circles.front()->getRadius();
        type(c.refused);
        EXPECT_EQ(c.step, cmd->step);
        EXPECT_EQ(QString(c.refused), cmd->prompt.typedText);
        EXPECT_EQ(count, entityCount());
        EXPECT_EQ(steps, localSteps());
        if (!circles.empty()) {
            EXPECT_EQ(radius, entities<xj3d::SketchCircle>().front()->getRadius());
        }
        // Compared as strings, since == on two char pointers would compare addresses. Two points
        // were accepted, so a third would mean that the repeated one got in.
        if (c.command == std::string("Spline")) {
            EXPECT_EQ(2u, entities<xj3d::SketchSpline>().front()->getPoints().size());
        }
        // Starting another command ends this one, which has to roll back what it left open without
        // adding an undo step.
        app->executeCommand("Select");
        EXPECT_EQ(steps, localSteps());
        EXPECT_EQ(0u, entityCount()) << "ending the command drops the unfinished entity";
        EXPECT_EQ(sketchEnvironment()->group, manager().getCurrentTransaction()) << "no group left open";
    }
}

// Escape in a later step drops only the entity being made and its previews.
TEST_F(SketchCurveCommandsTest, EscapeInLaterStepsDropsOnlyTheUnfinishedEntity)
{
    struct Case {
        const char* command;
        std::vector<const char*> typed;
    };
    // Here each accepted value moves the command on by one step, so the expected step is the
    // number of values plus one. The spline commands do not fit, as they stay in step 2 for every
    // further point.
    const std::vector<Case> cases = {
        {"Circle", {"0,0"}},
        {"CircleBy3Points", {"0,0"}},
        {"CircleBy3Points", {"0,0", "2,0"}},
        {"Arc", {"0,0"}},
        {"Arc", {"0,0", "10,0"}},
        {"ArcBy3Points", {"0,0", "2,0"}},
        {"Ellipse", {"0,0"}},
        {"Ellipse", {"0,0", "10,0"}},
        {"EllipseArc", {"0,0"}},
        {"EllipseArc", {"0,0", "10,0"}},
        {"EllipseArc", {"0,0", "10,0", "5"}},
        {"EllipseArc", {"0,0", "10,0", "5", "30"}},
    };
    // One finished point stays through all of it.
    auto* point = startCommand<SketchDrawPointGuiCmd>("Point");
    ASSERT_NE(nullptr, point);
    // This point is committed before the loop, so it is part of `steps` and accounts for the one
    // entity expected after every Escape.
    type("7,7");
    escape();
    ASSERT_TRUE(ended());
    const std::size_t steps = localSteps();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " after " + std::to_string(c.typed.size()));
        auto* cmd = startCommand<SketchPointSteps>(c.command);
        ASSERT_NE(nullptr, cmd);
        for (const char* text : c.typed)
            type(text);
        ASSERT_EQ(static_cast<int>(c.typed.size()) + 1, cmd->step);
        // With no text waiting, Escape goes back to step 1 and leaves the command running; a
        // second one ends it.
        escape();
        EXPECT_EQ(1, cmd->step);
        EXPECT_EQ(1u, entityCount());
        EXPECT_EQ(steps, localSteps());
        EXPECT_EQ(sketchEnvironment()->group, manager().getCurrentTransaction());
        // The ellipse commands keep their preview nodes and hide them with a node mask of 0, which
        // stops the scene traversal. The arc command releases its previews, so there the pointers
        // are checked.
        if (auto* ellipse = dynamic_cast<SketchDrawEllipseGuiCmd*>(cmd)) {
            EXPECT_EQ(0u, ellipse->axisLine->getRoot()->getNodeMask());
        }
        if (auto* arc = dynamic_cast<SketchDrawEllipseArcGuiCmd*>(cmd)) {
            EXPECT_EQ(0u, arc->axisLine->getRoot()->getNodeMask());
            EXPECT_EQ(0u, arc->ellipsePreview->getRoot()->getNodeMask());
        }
        if (auto* arc = dynamic_cast<SketchDrawArcGuiCmd*>(cmd)) {
            EXPECT_TRUE(!arc->circlePreview && !arc->centerMarker);
        }
        escape();
        EXPECT_TRUE(ended());
    }
}

// "EndSketch" in the middle of an entity keeps every committed one and
// drops the unfinished one.
TEST_F(SketchCurveCommandsTest, EndSketchMidEntityKeepsTheCommittedOnes)
{
    struct Case {
        const char* command;
        std::vector<const char*> typed;  // "esc": Escape
        int step;                        // where the unfinished entity stands
    };
    // Each list finishes one entity and takes a second just far enough to exist in the sketch. For
    // a circle, "0,0" and "5" commit the first, and "20,0" starts the second. An arc also needs
    // its start point, an ellipse its axis and an elliptical arc its start angle before there is
    // an entity to drop.
    const std::vector<Case> cases = {
        {"Circle", {"0,0", "5", "20,0"}, 2},
        {"CircleBy3Points", {"0,0", "2,0", "1,1", "20,0"}, 2},
        {"Arc", {"0,0", "5,0", "90", "20,0", "5,0"}, 3},
        {"ArcBy3Points", {"1,0", "-1,0", "0,1", "20,0", "22,0"}, 3},
        {"Ellipse", {"0,0", "10,0", "5", "30,0", "10,0"}, 3},
        {"EllipseArc", {"0,0", "10,0", "5", "0", "90", "30,0", "10,0", "5", "0"}, 5},
        {"Spline", {"0,0", "5,5", "esc", "20,0", "25,5"}, 2},
        {"StyleSpline", {"0,0", "5,5", "10,0", "esc", "20,0"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // The first case uses the sketch from SetUp(). EndSketch leaves it, so every later case
        // enters a new one, and sketchId has to follow because the checks look the sketch up by
        // it.
        if (!sketchEnvironment()) {
            enterNewSketch();
            sketchId = sketchEnvironment()->sketchId;
        }
        auto* cmd = startCommand<SketchPointSteps>(c.command);
        ASSERT_NE(nullptr, cmd);
        for (const char* text : c.typed) {
            if (text == std::string("esc"))
                escape();
            else
                type(text);
        }
        ASSERT_EQ(c.step, cmd->step);
        // One committed and one unfinished entity. Without the second the test would not show that
        // EndSketch drops anything.
        ASSERT_EQ(2u, entityCount());
        ASSERT_EQ(0, app->executeCommand("EndSketch"));
        // The whole sketch edit is closed, not just the unfinished part, while the sketch itself
        // stays in the database.
        EXPECT_EQ(nullptr, manager().getCurrentTransaction());
        EXPECT_FALSE(db->getElement(sketchId)->isErased());
        EXPECT_EQ(1u, entityCount());
    }
}

// A click on the spot of the last point adds nothing.
TEST_F(SketchCurveCommandsTest, ARepeatedClickAddsNoSplinePoint)
{
    auto* cmd = startCommand<SketchDrawSplineGuiCmd>("Spline");
    ASSERT_NE(nullptr, cmd);
    // The second and third click use the same pixel and so the same model point. The command's
    // points, the entity's points and the markers must all stop at two.
    clickAt(at(5, 5));
    clickAt(at(15, 5));
    clickAt(at(15, 5));
    EXPECT_EQ(2, cmd->step);
    EXPECT_EQ(2u, cmd->points.size());
    EXPECT_EQ(2u, entities<xj3d::SketchSpline>().at(0)->getPoints().size());
    EXPECT_EQ(2u, cmd->pointMarkers.size());
}

// ------------------------------------------------------------ points

TEST_F(SketchCurveCommandsTest, PointsAreCommittedOneByOne)
{
    auto* cmd = startCommand<SketchDrawPointGuiCmd>("Point");
    ASSERT_NE(nullptr, cmd);
    const std::size_t steps = localSteps();
    type("3,4");
    // A point needs a single step, so it is committed at once and the command waits in step 1 for
    // the next.
    EXPECT_EQ(1, cmd->step);
    EXPECT_TRUE(cmd->prompt.typedText.isEmpty());
    std::vector<const xj3d::SketchPoint*> points = entities<xj3d::SketchPoint>();
    ASSERT_EQ(1u, points.size());
    EXPECT_TRUE(near({3, 4}, points[0]->getPosition(), 1e-12));
    expectOneUndoStepRemoves(steps, 0);

    clickAt(at(40, -30));
    points = entities<xj3d::SketchPoint>();
    ASSERT_EQ(2u, points.size());
    // A click lands on a whole pixel, which stands for a small area of the model, hence the wide
    // tolerance; typed values are checked to 1e-12.
    EXPECT_TRUE(near({40, -30}, points[1]->getPosition(), 1.0));
    // Both points count here, so the undo check above must have left the first one in place again.
    EXPECT_EQ(steps + 2, localSteps());
    escape();
    EXPECT_TRUE(ended()) << "Escape ends at once";
}

// ------------------------------------------------------------ circles

TEST_F(SketchCurveCommandsTest, CircleByTypedValuesExtrudes)
{
    auto* cmd = startCommand<SketchDrawCircleGuiCmd>("Circle");
    ASSERT_NE(nullptr, cmd);
    const std::size_t steps = localSteps();
    type("10,20");
    ASSERT_EQ(2, cmd->step);
    // The centre marker exists only between the two values and is released on commit.
    EXPECT_TRUE(cmd->centerMarker != nullptr);
    type("5");
    EXPECT_EQ(1, cmd->step);
    EXPECT_TRUE(cmd->prompt.typedText.isEmpty());
    EXPECT_EQ(nullptr, cmd->centerMarker);
    const std::vector<const xj3d::SketchCircle*> circles = entities<xj3d::SketchCircle>();
    ASSERT_EQ(1u, circles.size());
    EXPECT_TRUE(near({10, 20}, circles[0]->getCenter(), 1e-12));
    // Compared exactly, because the typed number is meant to arrive without any computation on it.
    EXPECT_EQ(5.0, circles[0]->getRadius());
    expectOneUndoStepRemoves(steps, 0);
    escape();
    ASSERT_TRUE(ended());
    const orvextest::SolidFacts facts = orvextest::factsOf(extrudeSketch(2.0));
    EXPECT_TRUE(facts.valid);
    // The cylinder's volume is pi * 5 * 5 * 2 = 157.0796.
    EXPECT_NEAR(157.0796327, facts.volume, 1e-6);
}

TEST_F(SketchCurveCommandsTest, CircleCentreClickedTwiceStaysAtTheSmallestRadius)
{
    auto* cmd = startCommand<SketchDrawCircleGuiCmd>("Circle");
    ASSERT_NE(nullptr, cmd);
    clickAt(at(0, 0));
    // The second click on the centre would give a radius of zero. It is not accepted, so the
    // command stays in step 2 and the circle keeps the 0.001 it started with.
    clickAt(at(0, 0));
    EXPECT_EQ(2, cmd->step);
    std::vector<const xj3d::SketchCircle*> circles = entities<xj3d::SketchCircle>();
    ASSERT_EQ(1u, circles.size());
    EXPECT_EQ(0.001, circles[0]->getRadius());
    moveTo(at(8, 0));
    EXPECT_NEAR(8.0, entities<xj3d::SketchCircle>()[0]->getRadius(), 0.5) << "the radius follows the cursor";
    const double live = entities<xj3d::SketchCircle>()[0]->getRadius();
    ASSERT_TRUE(cmd->maker != nullptr);
    // The maker is asked directly, without mouse or text. A refusal must leave the last live
    // radius as it was, so the two readings are compared exactly.
    EXPECT_FALSE(cmd->maker->setRadius(2000000.0)) << "a radius the kernel refuses, live as typed";
    EXPECT_EQ(live, entities<xj3d::SketchCircle>()[0]->getRadius());
    escape();
    EXPECT_EQ(1, cmd->step);
    EXPECT_EQ(0u, entityCount());
}

TEST_F(SketchCurveCommandsTest, CircleByThreePoints)
{
    auto* cmd = startCommand<SketchDrawCircleBy3PointsGuiCmd>("CircleBy3Points");
    ASSERT_NE(nullptr, cmd);
    const std::size_t steps = localSteps();
    type("0,0");
    ASSERT_EQ(2, cmd->step);
    EXPECT_TRUE(cmd->firstMarker != nullptr);
    type("2,0");
    ASSERT_EQ(3, cmd->step);
    // Two points do not fix a circle, so the live one takes them as the ends of a diameter: (0,0)
    // and (2,0) give the centre (1,0) and radius 1.
    const xj3d::SketchCircle* circle = entities<xj3d::SketchCircle>().at(0);
    EXPECT_TRUE(near({1, 0}, circle->getCenter(), 1e-12)) << "the circle on the diameter";
    EXPECT_NEAR(1.0, circle->getRadius(), 1e-12);
    // The point (1,1) is at distance 1 from (1,0), so the final circle equals the live one.
    type("1,1");
    EXPECT_EQ(1, cmd->step);
    EXPECT_TRUE(!cmd->firstMarker && !cmd->secondMarker);
    // Read through the pointer from step 2: the live entity itself is committed, not a new one in
    // its place.
    EXPECT_TRUE(near({1, 0}, circle->getCenter(), 1e-9));
    EXPECT_NEAR(1.0, circle->getRadius(), 1e-9);
    expectOneUndoStepRemoves(steps, 0);
}

// ------------------------------------------------------------ arcs

TEST_F(SketchCurveCommandsTest, ArcByCentreStartAndTotalAngle)
{
    auto* cmd = startCommand<SketchDrawArcGuiCmd>("Arc");
    ASSERT_NE(nullptr, cmd);
    const std::size_t steps = localSteps();
    type("0,0");
    ASSERT_EQ(2, cmd->step);
    EXPECT_EQ(0u, entityCount()) << "only previews before the start point";
    EXPECT_TRUE(cmd->circlePreview && cmd->centerMarker);
    // Radius and angle in degrees from the centre, so the arc starts at (0,10).
    type("10,90");
    ASSERT_EQ(3, cmd->step);
    EXPECT_TRUE(near({0, 10}, cmd->startPoint, 1e-12));
    // A sweep, not an end angle: starting at 90 degrees, the arc ends at 180, which is the point
    // (-10,0).
    type("90");
    EXPECT_EQ(1, cmd->step);
    const xj3d::SketchArc* arc = entities<xj3d::SketchArc>().at(0);
    EXPECT_NEAR(10.0, arc->getRadius(), 1e-9);
    EXPECT_NEAR(kPi / 2, arc->getStartAngle(), 1e-9);
    EXPECT_NEAR(kPi, arc->getEndAngle(), 1e-9);
    const auto* impl = dynamic_cast<const xj3d::SketchCurveImpl*>(arc->getImpl());
    EXPECT_TRUE(near({-10, 0}, impl->getEndPoint(), 1e-9));
    expectOneUndoStepRemoves(steps, 0);
}

TEST_F(SketchCurveCommandsTest, ArcSweepsCounterClockwiseOnlyFromTheStart)
{
    auto* cmd = startCommand<SketchDrawArcGuiCmd>("Arc");
    ASSERT_NE(nullptr, cmd);
    type("0,0");
    type("40,0");
    ASSERT_EQ(3, cmd->step);
    // Clockwise of the start the sweep runs the long way round, never back.
    moveTo(at(-40, 0));  // far from where typing began: live values show
    // Read again after every move below, as the command changes this same entity while the cursor
    // moves.
    const xj3d::SketchArc* arc = entities<xj3d::SketchArc>().at(0);
    // The start lies at angle 0 and the cursor at 180 degrees, so the sweep is pi. The tolerance
    // of 0.1 radians, about 4 units at radius 40, absorbs the rounding to pixels.
    EXPECT_NEAR(kPi, arc->getTotalAngle(), 0.1);
    moveTo(at(0, -40));
    // The cursor is now 90 degrees clockwise of the start, which counts as 270 degrees
    // counter-clockwise.
    EXPECT_NEAR(1.5 * kPi, arc->getTotalAngle(), 0.1);
    moveTo(at(32, -24));
    // The point (32,-24) is at distance 40, like the start, and about 36.87 degrees below the
    // axis. The sweep is 360 - 36.87 = 323.13 degrees, or about 5.64 radians.
    const double nearlyFull = 2 * kPi - std::atan2(24.0, 32.0);
    EXPECT_NEAR(nearlyFull, arc->getTotalAngle(), 0.1);
    EXPECT_LT(arc->getTotalAngle(), 2 * kPi);
    clickAt(at(32, -24));
    EXPECT_EQ(1, cmd->step);
    EXPECT_NEAR(nearlyFull, entities<xj3d::SketchArc>().at(0)->getTotalAngle(), 0.1);
}

TEST_F(SketchCurveCommandsTest, ArcByThreePoints)
{
    auto* cmd = startCommand<SketchDrawArcBy3PointsGuiCmd>("ArcBy3Points");
    ASSERT_NE(nullptr, cmd);
    type("2,0");
    ASSERT_EQ(2, cmd->step);
    moveTo(at(0, 0));  // snaps onto the origin
    // With two points the command shows a quarter circle. From the centre (1,1) the point (0,0)
    // lies at 225 degrees and (2,0) at 315, so the arc runs counter-clockwise from the second
    // point to the first.
    const xj3d::SketchArc* arc = entities<xj3d::SketchArc>().at(0);
    EXPECT_TRUE(near({1, 1}, arc->getCenter(), 1e-9)) << "a quarter below the chord";
    EXPECT_NEAR(225.0, arc->getStartAngle() * 180 / kPi, 1e-9);
    EXPECT_NEAR(315.0, arc->getEndAngle() * 180 / kPi, 1e-9);
    // Drops the live arc but keeps the command, which the cases below go on using from step 1.
    escape();

    struct Case {
        const char* third;
        double start, end;
    };
    // The third point decides which half is drawn. Arcs run counter-clockwise, so through (0,1)
    // the arc goes from 0 to pi, and through (0,-1) from pi on to a full turn: the ends change
    // places.
    for (const Case& c : {Case{"0,1", 0.0, kPi}, Case{"0,-1", kPi, 0.0}}) {
        SCOPED_TRACE(c.third);
        const std::size_t steps = localSteps();
        // Taken anew in each round, so the checks hold whether or not the previous arc is still
        // there.
        const std::size_t count = entityCount();
        type("1,0");
        type("-1,0");
        ASSERT_EQ(3, cmd->step);
        type(c.third);
        EXPECT_EQ(1, cmd->step);
        // The newest entity comes last in the sketch, so back() is the arc just made.
        const xj3d::SketchArc* made = entities<xj3d::SketchArc>().back();
        EXPECT_TRUE(near({0, 0}, made->getCenter(), 1e-9));
        EXPECT_NEAR(1.0, made->getRadius(), 1e-9);
        // Normalized first, because the same direction may be stored as 0 or as a full turn.
        EXPECT_NEAR(c.start, normalizeAngle(made->getStartAngle()), 1e-9);
        EXPECT_NEAR(c.end, normalizeAngle(made->getEndAngle()), 1e-9);
        expectOneUndoStepRemoves(steps, count);
    }
}

// ------------------------------------------------------------ ellipses

TEST_F(SketchCurveCommandsTest, EllipseSwapsAxesOnlyWhenAccepted)
{
    auto* cmd = startCommand<SketchDrawEllipseGuiCmd>("Ellipse");
    ASSERT_NE(nullptr, cmd);
    const std::size_t steps = localSteps();
    type("0,0");
    EXPECT_EQ(0u, entityCount());
    // After the centre there is only the axis preview; the entity appears once the axis is typed.
    EXPECT_NE(0u, cmd->axisLine->getRoot()->getNodeMask());
    type("10,0");
    ASSERT_EQ(3, cmd->step);
    moveTo(at(0, 20));
    const xj3d::SketchEllipse* ellipse = entities<xj3d::SketchEllipse>().at(0);
    // The cursor is 20 away across an axis of 10, so the ratio is 20 / 10 = 2. While it is live
    // the axes keep their roles.
    EXPECT_NEAR(2.0, ellipse->getRadiusRatio(), 0.1) << "live: a ratio above 1";
    type("20");
    EXPECT_EQ(1, cmd->step);
    // On accepting, the longer radius becomes the major axis. It turns from (10,0) to (0,20), and
    // the ratio becomes 10 / 20 = 0.5.
    EXPECT_TRUE(near({0, 20}, ellipse->getMajorAxis(), 1e-9));
    EXPECT_NEAR(0.5, ellipse->getRadiusRatio(), 1e-12);
    EXPECT_EQ(0u, cmd->axisLine->getRoot()->getNodeMask());
    expectOneUndoStepRemoves(steps, 0);
}

TEST_F(SketchCurveCommandsTest, EllipticalArcByTypedAngles)
{
    auto* cmd = startCommand<SketchDrawEllipseArcGuiCmd>("EllipseArc");
    ASSERT_NE(nullptr, cmd);
    const std::size_t steps = localSteps();
    for (const char* text : {"0,0", "10,0", "5"})
        type(text);
    ASSERT_EQ(4, cmd->step);
    // The full ellipse is shown as a preview up to this point. The start angle then hides it and
    // makes the arc entity.
    EXPECT_EQ(0u, entityCount()) << "nothing made before the start angle";
    EXPECT_NE(0u, cmd->ellipsePreview->getRoot()->getNodeMask());
    type("0");
    ASSERT_EQ(5, cmd->step);
    EXPECT_EQ(0u, cmd->ellipsePreview->getRoot()->getNodeMask());
    type("90");
    EXPECT_EQ(1, cmd->step);
    const xj3d::SketchEllipseArc* arc = entities<xj3d::SketchEllipseArc>().at(0);
    EXPECT_TRUE(near({10, 0}, arc->getMajorAxis(), 1e-12));
    // The other radius 5 over the axis length 10. As it is the smaller one, the axes stay as
    // typed.
    EXPECT_NEAR(0.5, arc->getRadiusRatio(), 1e-12);
    EXPECT_NEAR(0.0, arc->getStartAngle(), 1e-12);
    EXPECT_NEAR(kPi / 2, arc->getEndAngle(), 1e-12);
    EXPECT_EQ(0u, cmd->axisLine->getRoot()->getNodeMask());
    expectOneUndoStepRemoves(steps, 0);

    // A larger other radius swaps the axes before the arc is made.
    for (const char* text : {"0,0", "10,0", "20", "0", "90"})
        type(text);
    // Index 1, since the first arc is still in the sketch. The other radius 20 exceeds the axis of
    // 10, so the major axis is (0,20) and the ratio 10 / 20.
    const xj3d::SketchEllipseArc* swapped = entities<xj3d::SketchEllipseArc>().at(1);
    EXPECT_TRUE(near({0, 20}, swapped->getMajorAxis(), 1e-9));
    EXPECT_NEAR(0.5, swapped->getRadiusRatio(), 1e-12);
}

// ------------------------------------------------------------ splines

TEST_F(SketchCurveCommandsTest, FitPointSplineClosesOnItsStartAndExtrudes)
{
    auto* cmd = startCommand<SketchDrawSplineGuiCmd>("Spline");
    ASSERT_NE(nullptr, cmd);
    const std::size_t steps = localSteps();
    for (const char* text : {"0,0", "10,10", "20,0"})
        type(text);
    ASSERT_EQ(2, cmd->step);
    EXPECT_TRUE(cmd->closingSnapPoint != nullptr) << "the start snaps from the third point on";
    EXPECT_EQ(3u, cmd->pointMarkers.size());
    // A click near the start snaps onto it, so the fourth point equals the first exactly and the
    // comparison below needs no tolerance. Landing there also commits the spline, without Escape.
    clickAt(at(0, 0));
    EXPECT_EQ(1, cmd->step) << "closed and committed";
    EXPECT_EQ(nullptr, cmd->closingSnapPoint);
    const xj3d::SketchSpline* spline = entities<xj3d::SketchSpline>().at(0);
    EXPECT_EQ(xj3d::FitPoints, spline->getMode());
    ASSERT_EQ(4u, spline->getPoints().size());
    EXPECT_EQ(spline->getPoints().front(), spline->getPoints().back());
    EXPECT_TRUE(dynamic_cast<const xj3d::SketchSplineImpl*>(spline->getImpl())->isClosed());
    expectOneUndoStepRemoves(steps, 0);
    escape();
    ASSERT_TRUE(ended());
    const orvextest::SolidFacts facts = orvextest::factsOf(extrudeSketch(1.0));
    EXPECT_TRUE(facts.valid);
    // The triangle through the three points has area 20 * 10 / 2 = 100 and the height is 1. The
    // low bound of 50 leaves room for the way the curve departs from straight sides.
    EXPECT_GT(facts.volume, 50.0);
}

TEST_F(SketchCurveCommandsTest, EscapeFinishesASplineWithThePointsPlaced)
{
    struct Case {
        std::vector<const char*> typed;
        // The number of points expected in the finished spline; it also tells whether Escape
        // commits an undo step or drops everything.
        std::size_t kept;  // 0: nothing remains
    };
    // A single point makes no spline, so nothing is committed. In the last case the repeated point
    // is refused and its text stays in the prompt.
    for (const Case& c : {Case{{"0,0", "5,5", "10,0"}, 3}, Case{{"0,0"}, 0}, Case{{"0,0", "5,5", "5,5"}, 2}}) {
        SCOPED_TRACE(c.typed.size());
        auto* cmd = startCommand<SketchDrawSplineGuiCmd>("Spline");
        ASSERT_NE(nullptr, cmd);
        const std::size_t steps = localSteps();
        const std::size_t count = entityCount();
        for (const char* text : c.typed)
            type(text);
        moveTo(at(30, 30));  // the cursor is never part of the finished spline
        // While text is waiting, Escape only clears it. Without this extra one the next Escape
        // would not yet finish the spline.
        if (!cmd->prompt.typedText.isEmpty())
            escape();  // a refused point's text goes first
        escape();
        EXPECT_EQ(1, cmd->step);
        EXPECT_EQ(steps + (c.kept ? 1 : 0), localSteps());
        ASSERT_EQ(count + (c.kept ? 1 : 0), entityCount());
        if (c.kept) {
            EXPECT_EQ(c.kept, entities<xj3d::SketchSpline>().back()->getPoints().size());
        }
        escape();
        EXPECT_TRUE(ended());
    }
}

TEST_F(SketchCurveCommandsTest, ControlPointSplineDegreeAndDashedPolygon)
{
    auto* cmd = startCommand<SketchDrawSplineGuiCmd>("StyleSpline");
    ASSERT_NE(nullptr, cmd);
    type("0,0");
    // One point has no side to draw; from the second on there is one dashed line fewer than
    // points.
    EXPECT_TRUE(cmd->polygonLines.empty());
    struct Case {
        const char* point;
        unsigned degree;
    };
    // The degree is the number of points less one: two points give 1, three give 2 and four give
    // 3. The last point repeats the start, which would close a fit-point spline but is here one
    // more control point.
    for (const Case& c : {Case{"10,10", 1}, Case{"20,0", 2}, Case{"0,0", 3}}) {
        SCOPED_TRACE(c.point);
        type(c.point);
        ASSERT_EQ(2, cmd->step) << "the start after three points does not close";
        const xj3d::SketchSpline* spline = entities<xj3d::SketchSpline>().at(0);
        EXPECT_EQ(xj3d::ControlPoints, spline->getMode());
        EXPECT_EQ(c.degree, spline->getDegree());
        EXPECT_EQ(cmd->points.size() - 1, cmd->polygonLines.size());
        EXPECT_TRUE(cmd->rubberBand != nullptr);
    }
    EXPECT_EQ(4u, entities<xj3d::SketchSpline>().at(0)->getPoints().size());
    escape();
    EXPECT_EQ(1, cmd->step);
    // The helpers go when Escape finishes the spline, while the entity keeps its four points.
    EXPECT_TRUE(cmd->polygonLines.empty() && !cmd->rubberBand);
    EXPECT_EQ(4u, entities<xj3d::SketchSpline>().at(0)->getPoints().size());
}

// ------------------------------------------------------------ tangent lines

class LineTangentTest : public SketchCurveCommandsTest {
protected:
    // Leaves no command running, so that the tangent command can start right after it. Step 1
    // after the radius shows that the circle was committed.
    void typedCircle(const char* centre, const char* radius)
    {
        auto* cmd = startCommand<SketchDrawCircleGuiCmd>("Circle");
        type(centre);
        type(radius);
        ASSERT_EQ(1, cmd->step);
        escape();
        ASSERT_TRUE(ended());
    }
    // The caller stores the result in the member `cmd`, which the local variable here hides;
    // hoverAt() reads that member.
    SketchDrawLineTangentGuiCmd* start()
    {
        auto* cmd = startCommand<SketchDrawLineTangentGuiCmd>("LineTangent");
        EXPECT_NE(nullptr, cmd);
        return cmd;
    }
    bool hoverAt(double x, double y)
    {
        // The move settles before the command's hovered curve is read, so the answer belongs to
        // this position.
        moveTo(at(x, y));
        return cmd->hovered != nullptr;
    }
    SketchDrawLineTangentGuiCmd* cmd = nullptr;
};

TEST_F(LineTangentTest, CandidatesOfCirclePairs)
{
    // The first circle sits on the origin with radius firstR, the second at (secondX, 0) with
    // radius secondR; candidates is the number of their common tangents.
    struct Case {
        double secondX, secondR, firstR;
        std::size_t candidates;
    };
    // At distance 20 the radii 5 and 5 leave the circles apart, which gives four tangents. At
    // distance 6 they cross, as 6 is less than 5 + 5, and two remain. At distance 1 the circle of
    // radius 2 lies inside the one of radius 10, as 1 is less than 10 - 2, and there are none.
    for (const Case& c : {Case{20, 5, 5, 4}, Case{6, 5, 5, 2}, Case{1, 2, 10, 0}}) {
        SCOPED_TRACE(c.secondX);
        // The sketch of the previous case goes, so that each case has just its own two circles;
        // sketchId must then follow the new sketch.
        ASSERT_EQ(0, app->executeCommand("CancelSketch"));
        enterNewSketch();
        sketchId = sketchEnvironment()->sketchId;
        typedCircle("0,0", std::to_string(c.firstR).c_str());
        typedCircle((std::to_string(c.secondX) + ",0").c_str(), std::to_string(c.secondR).c_str());
        cmd = start();
        // The topmost point of a circle on the axis is its centre raised by its radius, and so
        // lies on the curve.
        ASSERT_TRUE(hoverAt(0, c.firstR));
        clickAt(at(0, c.firstR));
        ASSERT_EQ(2, cmd->step);
        ASSERT_EQ(1u, cmd->highlighter->getSet().count());
        if (c.candidates == 4) {
            EXPECT_FALSE(hoverAt(0, c.firstR)) << "the first curve is skipped";
        }
        // A second curve without a common tangent is not offered at all, so hovering finds nothing
        // there.
        const bool hoverable = hoverAt(c.secondX, c.secondR);
        EXPECT_EQ(c.candidates != 0, hoverable);
        // Hovering fills the cache. The sizes of its entries are added up, so the test does not
        // depend on how they are keyed.
        std::size_t cached = 0;
        for (const auto& pair : cmd->cache)
            cached += pair.second.size();
        EXPECT_EQ(c.candidates, cached);
        if (c.candidates == 4) {
            EXPECT_NE(0u, cmd->preview->getRoot()->getNodeMask());
            // Of the four tangents the one next to the cursor is shown. Both radii are 5, so the
            // upper outer tangent is level, from (0,5) to (20,5).
            EXPECT_TRUE(near3(vertex(*cmd->preview, 0), {0, 5}));
            EXPECT_TRUE(near3(vertex(*cmd->preview, 1), {20, 5}));
            const std::size_t steps = localSteps();
            clickAt(at(20, 5));
            EXPECT_EQ(1, cmd->step);
            const std::vector<LineEnds> lines = linesOf(sketchId);
            ASSERT_EQ(1u, lines.size());
            EXPECT_TRUE(near({0, 5}, lines[0].start, 1e-9));
            EXPECT_TRUE(near({20, 5}, lines[0].end, 1e-9));
            // Undoing the line must leave the two circles.
            expectOneUndoStepRemoves(steps, 2);
        }
        // A case that stopped in step 2 needs two Escapes: one to drop the first pick and one to
        // end the command.
        escape();
        escape();
        ASSERT_TRUE(ended());
    }
}

TEST_F(LineTangentTest, ArcThenCircleStartsOnTheCircle)
{
    // Centre (0,0), radius 5 from angle 0 over 180 degrees: the upper half circle, which contains
    // the point (0,5) picked below.
    auto* arcCmd = startCommand<SketchDrawArcGuiCmd>("Arc");
    for (const char* text : {"0,0", "5,0", "180"})
        type(text);
    ASSERT_EQ(1, arcCmd->step);
    escape();
    ASSERT_TRUE(ended());
    typedCircle("20,0", "5");
    cmd = start();
    ASSERT_TRUE(hoverAt(0, 5));
    clickAt(at(0, 5));
    ASSERT_TRUE(hoverAt(20, 5));
    clickAt(at(20, 5));
    const std::vector<LineEnds> lines = linesOf(sketchId);
    ASSERT_EQ(1u, lines.size());
    // The arc is picked first, yet the line starts on the circle. With two circles the line starts
    // on the first pick instead.
    EXPECT_TRUE(near({20, 5}, lines[0].start, 1e-9));
    EXPECT_TRUE(near({0, 5}, lines[0].end, 1e-9));
}

TEST_F(LineTangentTest, OnlyCirclesAndArcsAreHoveredAndEscapeForgetsThePick)
{
    for (const char* name : {"Ellipse", "Point"}) {
        auto* other = startCommand<SketchPointSteps>(name);
        ASSERT_NE(nullptr, other);
        // The ellipse has its centre at (0,20) and an axis of length 5 at angle 0, so it passes
        // through (5,20), where it is hovered later.
        for (const char* text : name == std::string("Ellipse") ? std::vector<const char*>{"0,20", "5,0", "3"}
                                                                : std::vector<const char*>{"20,20"})
            type(text);
        escape();
        ASSERT_TRUE(ended());
    }
    ASSERT_NE(nullptr, startCommand<SketchPointSteps>("Line"));
    type("-20,0");
    // Length 10 at 90 degrees: the line goes from (-20,0) to (-20,10), and (-20,5) is its middle.
    type("10,90");
    // Unlike the ellipse and the point, the line command needs two Escapes after its last value.
    escape();
    escape();
    ASSERT_TRUE(ended());
    typedCircle("0,0", "5");
    cmd = start();
    // Each position lies right on its curve, so a miss means the kind was rejected. The hover over
    // the circle afterwards shows that hovering does work in this setup.
    EXPECT_FALSE(hoverAt(5, 20)) << "ellipse";
    EXPECT_FALSE(hoverAt(20, 20)) << "point";
    EXPECT_FALSE(hoverAt(-20, 5)) << "line";
    ASSERT_TRUE(hoverAt(0, 5));
    clickAt(at(0, 5));
    ASSERT_EQ(2, cmd->step);
    ASSERT_NE(nullptr, cmd->highlighter);
    escape();
    EXPECT_EQ(1, cmd->step);
    // The highlighter object outlives the pick; it is its set that Escape empties, while the
    // preview is released.
    EXPECT_TRUE(cmd->highlighter->getSet().isEmpty()) << "the first pick's highlight is gone";
    EXPECT_EQ(nullptr, cmd->preview);
}

// ------------------------------------------------------------ centre rectangle

TEST_F(SketchCurveCommandsTest, CentreRectangleDiagonalsFollowTheCorner)
{
    auto* cmd = startCommand<SketchDrawCenterRectangleGuiCmd>("CenterRectangle");
    ASSERT_NE(nullptr, cmd);
    type("1,1");
    // Both diagonals appear as soon as the centre is known, before any corner is accepted.
    ASSERT_TRUE(cmd->firstDiagonal && cmd->secondDiagonal);
    for (const auto& corner : {xjge::Vector2(9, 6), xjge::Vector2(-7, 12)}) {
        moveTo(at(corner.x(), corner.y()));
        const std::vector<LineEnds> lines = linesOf(sketchId);
        ASSERT_EQ(4u, lines.size());
        // The checks start from the corner the rectangle really has, since the cursor's pixel hits
        // (9,6) only approximately. They rely on the order in which the four sides are listed.
        const xjge::Vector2 c = lines[1].end;   // the corner under the cursor
        const xjge::Vector2 o = lines[0].start;  // the opposite one
        // The centre (1,1) is the middle of both corners, so the opposite one is (2,2) - c: for
        // (9,6) that is (-7,-4). The second round puts the corner on the other side of the centre.
        EXPECT_TRUE(near(xjge::Vector2(2, 2) - c, o, 1e-9));
        EXPECT_TRUE(near3(vertex(*cmd->firstDiagonal, 0), o));
        EXPECT_TRUE(near3(vertex(*cmd->firstDiagonal, 1), c));
        // The second diagonal joins the remaining two corners, each taking one coordinate from
        // either known corner.
        EXPECT_TRUE(near3(vertex(*cmd->secondDiagonal, 0), {c.x(), o.y()}));
        EXPECT_TRUE(near3(vertex(*cmd->secondDiagonal, 1), {o.x(), c.y()}));
    }
    type("4,2");
    EXPECT_EQ(1, cmd->step);
    EXPECT_TRUE(!cmd->firstDiagonal && !cmd->secondDiagonal) << "gone on commit";
    // A new centre after the commit must bring both diagonals back.
    type("0,0");
    EXPECT_TRUE(cmd->firstDiagonal && cmd->secondDiagonal);
    escape();
    EXPECT_TRUE(!cmd->firstDiagonal && !cmd->secondDiagonal) << "gone on Escape";
    // Only the four sides of the committed rectangle remain; the second one went with Escape.
    EXPECT_EQ(4u, linesOf(sketchId).size());
}

}  // namespace
}  // namespace sketchtest

// The Extend and Trim commands driven by mouse events on the real view:
// hover previews, clicks, local undo steps.

#include "SketchCommandTestSupport.h"

#include "commands/CommandGeometryUtils.h"
#include "scene/CameraOperations.h"
#include "scene/Cursors.h"
#include "sketch/SketchExtendGuiCmd.h"
#include "sketch/SketchTrimGuiCmd.h"

#include <xj3d/SketchArc.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchCurveImpl.h>
#include <xj3d/SketchEllipse.h>
#include <xj3d/SketchEllipseArc.h>
#include <xj3d/SketchEllipseArcImpl.h>
#include <xj3d/SketchSpline.h>
#include <xj3d/Solid.h>
#include <xjdb/TransactionGroup.h>

#include <orvextest/ShapeCheck.h>

#include <osg/LineStipple>

#include <cmath>

namespace sketchtest {
namespace {

using xjge::Vector2;
constexpr double kPi = M_PI;

class SketchEditCommandTest : public SketchEntityTest {};

// Grows one line twice, first to x = 6 and then to x = 8, and then tries a line whose only
// crossing lies behind the end under the cursor. Each real change must add exactly one local undo
// step, a click without effect none.
TEST_F(SketchEditCommandTest, ExtendGrowsALineToTheNextCurveAndThenTheOneAfter)
{
    xj3d::SketchLine* l1 = line({0, 0}, {4, 0});
    line({6, -5}, {6, 5});
    line({8, -5}, {8, 5});
    xj3d::SketchLine* behind = line({20, 10}, {24, 10});
    line({18, 5}, {18, 15});
    const xjdb::ElementId l1Id = l1->getId();

    frame({12, 5}, 14);
    auto* cmd = startCommand<SketchExtendGuiCmd>("Extend");
    ASSERT_NE(nullptr, cmd);
    EXPECT_EQ(db, cmd->reactorDatabase());
    // Taken after the command has started, so later comparisons count only the edits made by
    // clicks.
    const std::size_t steps = localSteps();

    // The cursor is close to (4, 0), so it is the end that grows and the start keeps parameter 0.
    hover({3.9, 0});
    ASSERT_TRUE(cmd->preview);
    EXPECT_EQ(l1Id, cmd->preview->curveId);
    EXPECT_EQ(0.0, cmd->preview->range.start.parameter);
    // Parameters are measured on the line as it is now: it is 4 long and the next curve is at x =
    // 6, so 6 / 4 = 1.5.
    EXPECT_NEAR(1.5, cmd->preview->range.end.parameter, 1e-9);
    EXPECT_EQ(nullptr, dynamic_cast<osg::LineStipple*>(cmd->preview->modeAttribute.get()));
    // Kept only to compare addresses: a second hover with the same result must not build a new
    // preview.
    const ExtendSegmentTransient* shown = cmd->preview.get();
    hover({3.7, 0});
    EXPECT_EQ(shown, cmd->preview.get()) << "the same range keeps its preview";

    click({3.9, 0});
    EXPECT_FALSE(cmd->preview);
    EXPECT_TRUE(near({6, 0}, element<xj3d::SketchLine>(l1Id)->getEndPoint(), 1e-9));
    EXPECT_EQ(steps + 1, localSteps());

    // The line now reaches x = 6, so this point lies on the part just added and the next target is
    // the line at x = 8.
    hover({5, 0});
    ASSERT_TRUE(cmd->preview);
    click({5, 0});
    EXPECT_TRUE(near({8, 0}, element<xj3d::SketchLine>(l1Id)->getEndPoint(), 1e-9));
    EXPECT_TRUE(near({0, 0}, element<xj3d::SketchLine>(l1Id)->getStartPoint(), 1e-12));
    EXPECT_EQ(steps + 2, localSteps());

    // Everything this line meets lies behind its start.
    hover({23.9, 10});
    ASSERT_TRUE(cmd->preview);
    EXPECT_EQ(behind->getId(), cmd->preview->curveId);
    // The range 0 to 1 is the line's present extent. A preview is shown, but there is nothing to
    // add, so the click below moves no point and makes no undo step.
    EXPECT_EQ(0.0, cmd->preview->range.start.parameter);
    EXPECT_EQ(1.0, cmd->preview->range.end.parameter);
    click({23.9, 10});
    EXPECT_TRUE(near({24, 10}, element<xj3d::SketchLine>(behind->getId())->getEndPoint(), 1e-12));
    EXPECT_EQ(steps + 2, localSteps());

    // A click on empty space changes nothing; Escape ends the command.
    click({15, -15});
    EXPECT_EQ(steps + 2, localSteps());
    escape();
    EXPECT_TRUE(waitFor([this] { return currentCommandName() == "SelectGuiCmd"; }));
}

TEST_F(SketchEditCommandTest, ClosedCurvesCannotBeExtendedAndCentreLinesAreStippled)
{
    circle({0, 0}, 3);
    add<xj3d::SketchEllipse>([&](auto*& e) { return xj3d::SketchEllipse::create(db, {12, 0}, {3, 0}, 0.5, e); });
    spline({{21, 0}, {24, 3}, {27, 0}, {24, -3}, {21, 0}});
    line({-5, -10}, {30, -10});
    auto* axis = add<xj3d::SketchCenterLine>(
        [&](auto*& c) { return xj3d::SketchCenterLine::create(db, {0, 12}, {4, 12}, c); });
    // Crosses the axis's continuation at (6, 12) and so gives it something to grow to.
    line({6, 8}, {6, 16});

    frame({12, 2}, 18);
    auto* cmd = startCommand<SketchExtendGuiCmd>("Extend");
    ASSERT_NE(nullptr, cmd);
    // Each point lies on its curve: 0 + 3 on the circle, 12 + 3 on the ellipse, and the top point
    // of the closed spline. The missing preview is therefore a refusal, not a miss.
    for (const Vector2& p : {Vector2(3, 0), Vector2(15, 0), Vector2(24, 3)}) {
        hover(p);
        EXPECT_FALSE(cmd->preview) << p.x();
        EXPECT_TRUE(cursorIs(4)) << p.x();
    }
    hover({3.9, 12});
    ASSERT_TRUE(cmd->preview);
    EXPECT_EQ(axis->getId(), cmd->preview->curveId);
    EXPECT_TRUE(cursorIs(1));
    // The stipple is what sets a centre line's preview apart. The first test checks that a plain
    // line's preview has none.
    auto* stipple = dynamic_cast<osg::LineStipple*>(cmd->preview->modeAttribute.get());
    ASSERT_NE(nullptr, stipple);
    EXPECT_EQ(2, stipple->getFactor());
    EXPECT_EQ(0xFF18, stipple->getPattern());
}

TEST_F(SketchEditCommandTest, ExtendAnArcAtEitherEndAcrossItsGap)
{
    // The arc's circle meets the line at (5, 0) and (-5, 0), both in its gap.
    xj3d::SketchArc* upper = arc({0, 0}, 5, kPi / 4, 3 * kPi / 4);
    line({-10, 0}, {10, 0});
    const xjdb::ElementId id = upper->getId();
    frame({0, 0}, 11);
    auto* cmd = startCommand<SketchExtendGuiCmd>("Extend");
    ASSERT_NE(nullptr, cmd);
    const std::size_t steps = localSteps();

    // A tenth of a radian inside the arc's end, so the cursor is on the curve and nearer to the
    // end than to the start.
    const double nearEnd = 3 * kPi / 4 - 0.1;
    click(Vector2(std::cos(nearEnd), std::sin(nearEnd)) * 5);
    // The angle is normalized first, so an end stored with a whole turn more or less still passes.
    EXPECT_NEAR(kPi, normalizeAngle(element<xj3d::SketchArc>(id)->getEndAngle()), 1e-9);
    EXPECT_NEAR(kPi / 4, element<xj3d::SketchArc>(id)->getStartAngle(), 1e-9);

    // The arc now runs from pi/4 to pi, a span of 3pi/4. Going on counter-clockwise from the
    // start, (5, 0) is reached at 2pi, so its parameter is (7/4) / (3/4) = 7/3. That is how a
    // start candidate comes to lie above 1.
    hover(Vector2(std::cos(kPi / 4 + 0.1), std::sin(kPi / 4 + 0.1)) * 5);
    ASSERT_TRUE(cmd->preview);
    // The start's candidate lies in the gap: its parameter is above 1.
    EXPECT_GT(cmd->preview->range.start.parameter, 1.0);
    // The end stays at its own parameter while the start moves.
    EXPECT_EQ(1.0, cmd->preview->range.end.parameter);
    click(Vector2(std::cos(kPi / 4 + 0.1), std::sin(kPi / 4 + 0.1)) * 5);
    const auto* grown = element<xj3d::SketchArc>(id);
    EXPECT_NEAR(0.0, grown->getStartAngle(), 1e-9) << "the start moved clockwise to (5, 0)";
    EXPECT_NEAR(kPi, grown->getTotalAngle(), 1e-9);
    EXPECT_EQ(steps + 2, localSteps());
}

TEST_F(SketchEditCommandTest, ExtendASplineToItsTargetInControlPointForm)
{
    xj3d::SketchSpline* s = spline({{0, 0}, {2, 1}, {4, 0}});
    line({6, -10}, {6, 10});
    const xjdb::ElementId id = s->getId();
    frame({3, 0}, 10);
    auto* cmd = startCommand<SketchExtendGuiCmd>("Extend");
    ASSERT_NE(nullptr, cmd);
    const std::size_t steps = localSteps();
    // Asks the spline itself for a point close to its end, so that the cursor really lies on the
    // curve.
    const Vector2 nearEnd = s->getImpl() ? dynamic_cast<xj3d::SketchCurveImpl*>(s->getImpl())->getPointAt(0.95, true)
                                         : Vector2();
    hover(nearEnd);
    ASSERT_TRUE(cmd->preview);
    EXPECT_GT(cmd->preview->range.end.parameter, 1.0);
    // Copied before the click, because a click that extends the curve drops the preview.
    const Vector2 target = cmd->preview->range.end.point;
    // Only x is known beforehand, from the line at x = 6. The y depends on how the spline is
    // continued, so the end is compared with the previewed point.
    EXPECT_NEAR(6.0, target.x(), 1e-9);
    click(nearEnd);
    const auto* grown = element<xj3d::SketchSpline>(id);
    EXPECT_TRUE(near(target, grown->getEndPoint(), 1e-7));
    // Growing leaves the spline in control point mode, while its start must stay where it was.
    EXPECT_EQ(xj3d::ControlPoints, grown->getMode());
    EXPECT_TRUE(near({0, 0}, grown->getStartPoint(), 1e-9));
    EXPECT_EQ(steps + 1, localSteps());
}

// Cutting the middle out of a line keeps the element for the part before the cut and makes a new
// line for the part after it. The new line has to take part in later hovers, and a curve that
// meets nothing is erased as a whole.
TEST_F(SketchEditCommandTest, TrimSplitsALineAndFollowsTheNewPiece)
{
    xj3d::SketchLine* base = line({0, 0}, {10, 0});
    line({3, -5}, {3, 5});
    line({6, -5}, {6, 5});
    xj3d::SketchLine* alone = line({20, 20}, {25, 20});
    const xjdb::ElementId baseId = base->getId();
    frame({12, 8}, 16);
    auto* cmd = startCommand<SketchTrimGuiCmd>("Trim");
    ASSERT_NE(nullptr, cmd);
    EXPECT_EQ(db, cmd->reactorDatabase());
    const std::size_t steps = localSteps();

    hover({4.5, 0});
    ASSERT_TRUE(cmd->hoverPreview);
    // The crossings at x = 3 and x = 6 on a line of length 10 give the parameters 0.3 and 0.6.
    EXPECT_NEAR(0.3, cmd->hoverPreview->piece.lower.param, 1e-9);
    EXPECT_NEAR(0.6, cmd->hoverPreview->piece.upper.param, 1e-9);
    EXPECT_TRUE(cursorIs(3));
    const TrimSegmentTransient* shown = cmd->hoverPreview.get();
    hover({5, 0});
    EXPECT_EQ(shown, cmd->hoverPreview.get()) << "moving along one piece keeps its preview";

    click({4.5, 0});
    EXPECT_EQ(steps + 1, localSteps());
    EXPECT_TRUE(near({0, 0}, element<xj3d::SketchLine>(baseId)->getStartPoint(), 1e-12));
    EXPECT_TRUE(near({3, 0}, element<xj3d::SketchLine>(baseId)->getEndPoint(), 1e-9));
    // pieceSource maps each new curve to the curve it was cut from, so one cut with a rest on both
    // sides gives one entry.
    ASSERT_EQ(1u, cmd->pieceSource.size());
    const xjdb::ElementId pieceId = cmd->pieceSource.begin()->first;
    EXPECT_EQ(baseId, cmd->pieceSource.begin()->second);
    const auto* piece = element<xj3d::SketchLine>(pieceId);
    ASSERT_NE(nullptr, piece);
    EXPECT_TRUE(near({6, 0}, piece->getStartPoint(), 1e-9));
    EXPECT_TRUE(near({10, 0}, piece->getEndPoint(), 1e-12));

    // The new line's node is derived from its source's.
    const auto node = cmd->graph->getNode(pieceId);
    ASSERT_TRUE(node);
    ASSERT_EQ(1u, cmd->graph->getNode(baseId)->derived.size());
    EXPECT_EQ(node, cmd->graph->getNode(baseId)->derived.front());
    // The new line from (6, 0) to (10, 0) has its own parameters. The line at x = 6 only touches
    // its start and does not divide it, so the piece is the whole range from 0 to 1.
    hover({8, 0});
    ASSERT_TRUE(cmd->hoverPreview);
    EXPECT_EQ(pieceId, cmd->hoverPreview->curveId);
    EXPECT_EQ(0.0, cmd->hoverPreview->piece.lower.param);
    EXPECT_EQ(1.0, cmd->hoverPreview->piece.upper.param);

    // An isolated curve goes whole.
    click({22, 20});
    // Erased elements can still be fetched from the database, so the test asks for the erased flag
    // rather than for null.
    EXPECT_TRUE(db->getElement(alone->getId())->isErased());
    EXPECT_EQ(steps + 2, localSteps());

    click({15, -15});
    EXPECT_EQ(steps + 2, localSteps()) << "a click without a preview changes nothing";
    EXPECT_TRUE(cursorIs(1));
}

// A vertical line through each centre cuts the circle at a quarter and three quarters of a turn.
// The cursor picks the left half of the first circle and the right half of the second, which
// contains the seam at angle 0.
TEST_F(SketchEditCommandTest, TrimmedCirclesBecomeArcsOnEitherSideOfTheSeam)
{
    // lower and upper bound the piece that goes, as fractions of a turn from the seam. start and
    // end are the angles of the arc that stays.
    struct Case { Vector2 centre; Vector2 cursor; double lower, upper, start, end; };
    // First case: 0.25 to 0.75 goes, so the rest starts at 0.75 of a turn, 1.5 pi, and crosses the
    // seam to 2.5 pi. Second case: the piece itself crosses the seam, so its lower value 0.75 is
    // above its upper 0.25, and 0.5 pi to 1.5 pi stays.
    const Case cases[] = {{{0, 0}, {-5, 0}, 0.25, 0.75, 1.5 * kPi, 2.5 * kPi},
                          {{20, 0}, {25, 0}, 0.75, 0.25, 0.5 * kPi, 1.5 * kPi}};
    std::vector<xjdb::ElementId> circles;
    for (const Case& c : cases) {
        circles.push_back(circle(c.centre, 5)->getId());
        line(c.centre + Vector2(0, -10), c.centre + Vector2(0, 10));
    }
    frame({10, 0}, 16);
    auto* cmd = startCommand<SketchTrimGuiCmd>("Trim");
    ASSERT_NE(nullptr, cmd);
    for (std::size_t i = 0; i < 2; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        hover(c.cursor);
        ASSERT_TRUE(cmd->hoverPreview);
        EXPECT_NEAR(c.lower, cmd->hoverPreview->piece.lower.param, 1e-9);
        EXPECT_NEAR(c.upper, cmd->hoverPreview->piece.upper.param, 1e-9);
        click(c.cursor);
        // A circle cannot be shortened in place: it is erased and a new arc takes over what is
        // left.
        EXPECT_TRUE(db->getElement(circles[i])->isErased());
        // Takes the entry with the highest key. In the second round the map already holds the
        // first arc, so this relies on ids made later sorting after earlier ones.
        const xjdb::ElementId arcId = std::prev(cmd->pieceSource.end())->first;
        EXPECT_EQ(circles[i], cmd->pieceSource[arcId]);
        const auto* made = element<xj3d::SketchArc>(arcId);
        ASSERT_NE(nullptr, made);
        EXPECT_NEAR(c.start, made->getStartAngle(), 1e-9);
        EXPECT_NEAR(c.end, made->getEndAngle(), 1e-9);
        EXPECT_NEAR(5.0, made->getRadius(), 1e-12);
    }
}

// An open spline loses the piece at its start, and a closed one the piece across its seam. In both
// cases one connected rest remains, so each spline keeps its element and no curve is added.
TEST_F(SketchEditCommandTest, TrimmedSplinesAreStoredByControlPoints)
{
    xj3d::SketchSpline* open = spline({{0, 0}, {3, 2}, {6, 0}, {9, 2}});
    line({3, -5}, {3, 5});
    xj3d::SketchSpline* closed = spline({{25, 0}, {20, 5}, {15, 0}, {20, -5}, {25, 0}});
    line({24, -10}, {24, 10});
    ASSERT_TRUE(closed->isClosed());
    const xjdb::ElementId openId = open->getId(), closedId = closed->getId();
    frame({12, 0}, 15);
    auto* cmd = startCommand<SketchTrimGuiCmd>("Trim");
    ASSERT_NE(nullptr, cmd);
    const std::size_t steps = localSteps();
    // Both cuts must leave this count as it is; it is compared again at the end.
    const std::size_t curves = liveCurves().size();

    const Vector2 nearStart = dynamic_cast<xj3d::SketchCurveImpl*>(open->getImpl())->getPointAt(0.05, true);
    hover(nearStart);
    ASSERT_TRUE(cmd->hoverPreview);
    // The piece begins at the spline's free end, so only its upper side is a crossing.
    EXPECT_EQ(0.0, cmd->hoverPreview->piece.lower.param);
    click(nearStart);
    const auto* cut = element<xj3d::SketchSpline>(openId);
    EXPECT_EQ(xj3d::ControlPoints, cut->getMode());
    // The new start lies on the line at x = 3. Only x is checked, since the test does not work out
    // y.
    EXPECT_NEAR(3.0, cut->getStartPoint().x(), 1e-6);
    EXPECT_TRUE(near({9, 2}, cut->getEndPoint(), 1e-9));

    // Across the seam at (25, 0): one open spline from the lower crossing
    // round to the upper one, no new curve.
    hover({25, 0});
    ASSERT_TRUE(cmd->hoverPreview);
    EXPECT_EQ(closedId, cmd->hoverPreview->curveId);
    // A lower parameter above the upper one marks a piece that runs through the seam: it begins
    // below (25, 0), passes it and ends above.
    EXPECT_GT(cmd->hoverPreview->piece.lower.param, cmd->hoverPreview->piece.upper.param);
    EXPECT_GT(cmd->hoverPreview->getRoot()->getNumChildren(), 1u) << "drawn in two parts";
    click({25, 0});
    const auto* opened = element<xj3d::SketchSpline>(closedId);
    EXPECT_FALSE(opened->isErased());
    EXPECT_FALSE(opened->isClosed());
    EXPECT_NEAR(24.0, opened->getStartPoint().x(), 1e-6);
    EXPECT_NEAR(24.0, opened->getEndPoint().x(), 1e-6);
    // The rest starts at the crossing above the seam and runs by (20, 5), (15, 0) and (20, -5) to
    // the crossing below it. A start with negative y would mean that the direction was turned
    // round.
    EXPECT_GT(opened->getStartPoint().y(), 0.0) << "from above the seam round the far side";
    EXPECT_EQ(curves, liveCurves().size());
    EXPECT_TRUE(cmd->pieceSource.empty());
    EXPECT_EQ(steps + 2, localSteps());
}

// Makes a cut fail and checks that nothing of it remains: no changed angle, no new curve, no undo
// step, no entry in pieceSource and no transaction left open.
TEST_F(SketchEditCommandTest, AFailedPieceLeavesTheCurveAndTheHistoryAlone)
{
    auto* arcShape = add<xj3d::SketchEllipseArc>([&](auto*& a) {
        return xj3d::SketchEllipseArc::create(db, {0, 0}, {5, 0}, 0.5, 0.2, 2.9, a);
    });
    const xjdb::ElementId id = arcShape->getId();
    xjdb::Transaction* leaf = manager().startTransaction();
    auto* impl = dynamic_cast<xj3d::SketchEllipseArcImpl*>(leaf->openElement(id)->getImpl());
    ASSERT_NE(nullptr, impl);
    // The arc was created with ratio 0.5. This sets 1.5 through the implementation object, and on
    // the arc in this state the cut below is expected to fail.
    ASSERT_EQ(0, impl->setRadiusRatio(1.5, true));
    // Closed before the command starts, so this preparation is not counted among the command's
    // undo steps.
    ASSERT_EQ(0, manager().endTransaction());
    // Holds the angle as a plain number, so it stays the old value even if the cut changes the
    // arc.
    const double end = element<xj3d::SketchEllipseArc>(id)->getEndAngle();
    const std::size_t count = liveCurves().size();

    auto* cmd = startCommand<SketchTrimGuiCmd>("Trim");
    ASSERT_NE(nullptr, cmd);
    const std::size_t steps = localSteps();
    // Calls the operation directly, without hover or click. Removing 0.3 to 0.6 leaves a rest on
    // both sides, so it would take both a shortened arc and a new one.
    EXPECT_FALSE(cmd->trimCurve(id, {0.3, {}, {}}, {0.6, {}, {}}));
    EXPECT_EQ(end, element<xj3d::SketchEllipseArc>(id)->getEndAngle());
    EXPECT_EQ(steps, localSteps());
    EXPECT_EQ(count, liveCurves().size());
    EXPECT_TRUE(cmd->pieceSource.empty());
    // The current transaction must again be the sketch's own group. One left open by the failed
    // cut would show up here.
    EXPECT_EQ(sketchEnvironment()->group, manager().getCurrentTransaction());
}

// Every kind trimmed in its middle and every open kind grown at its end,
// through the commands' own operations.
TEST_F(SketchEditCommandTest, EveryKindTrimsAndEveryOpenKindExtends)
{
    using Make = std::function<xj3d::SketchCurve*()>;
    // make runs only when its case comes up in the loop. closed tells whether the kind can be
    // extended afterwards.
    struct Case { const char* name; Make make; bool closed; };
    const std::vector<Case> cases = {
        {"line", [&] { return line({0, 0}, {10, 0}); }, false},
        {"centre line",
         [&] { return add<xj3d::SketchCenterLine>([&](auto*& c) {
                   return xj3d::SketchCenterLine::create(db, {0, 0}, {0, 10}, c); }); },
         false},
        {"arc", [&] { return arc({0, 0}, 5, 0.5, 2.5); }, false},
        {"elliptical arc",
         [&] { return add<xj3d::SketchEllipseArc>([&](auto*& e) {
                   return xj3d::SketchEllipseArc::create(db, {0, 0}, {5, 1}, 0.5, 0.3, 2.8, e); }); },
         false},
        {"open spline", [&] { return spline({{0, 0}, {3, 2}, {6, 0}, {9, 2}}); }, false},
        {"circle", [&] { return circle({0, 0}, 5); }, true},
        {"ellipse",
         [&] { return add<xj3d::SketchEllipse>([&](auto*& e) {
                   return xj3d::SketchEllipse::create(db, {0, 0}, {5, 1}, 0.5, e); }); },
         true},
        {"closed spline", [&] { return spline({{5, 0}, {0, 5}, {-5, 0}, {0, -5}, {5, 0}}); }, true},
    };
    // Gives the point at a parameter, which may lie past the end: 1.5 is used below to find the
    // target of an extension.
    auto pointAt = [](const xj3d::SketchCurve* curve, double t) {
        return dynamic_cast<const xj3d::SketchCurveImpl*>(curve->getImpl())->getPointAt(t, false);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const xjdb::ElementId id = c.make()->getId();
        const auto* curve = element<xj3d::SketchCurve>(id);
        // These points are taken before the cut, because trimming changes most of the curves in
        // place and their old ends would be gone.
        const Vector2 p0 = pointAt(curve, 0.0), pa = pointAt(curve, 0.25), pb = pointAt(curve, 0.75),
                      p1 = pointAt(curve, 1.0);
        // True for the circle and the ellipse, which are replaced by a new arc. A closed spline is
        // left out because it keeps its element.
        const bool conic = c.closed && !xj3d::SketchSpline::cast(curve);

        auto* trim = startCommand<SketchTrimGuiCmd>("Trim");
        ASSERT_NE(nullptr, trim);
        const std::size_t steps = localSteps();
        ASSERT_TRUE(trim->trimCurve(id, {0.25, pa, {}}, {0.75, pb, {}}));
        EXPECT_EQ(steps + 1, localSteps());
        // The command is started afresh for each kind, so the map holds only this cut's piece.
        ASSERT_EQ(1u, trim->pieceSource.size());
        const xjdb::ElementId pieceId = trim->pieceSource.begin()->first;
        const auto* piece = element<xj3d::SketchCurve>(pieceId);
        ASSERT_NE(nullptr, piece);
        EXPECT_FALSE(piece->isClosed());
        // The ends alone could match on a curve that has collapsed, so its shape is checked as
        // well.
        EXPECT_FALSE(dynamic_cast<const xj3d::SketchCurveImpl*>(piece->getImpl())->isDegenerate(1e-7));
        if (conic) {
            // The arc that stays runs from the piece's upper end round to its lower end.
            EXPECT_TRUE(element<xj3d::SketchCurve>(id)->isErased());
            EXPECT_TRUE(near(pb, piece->getStartPoint(), 1e-9));
            EXPECT_TRUE(near(pa, piece->getEndPoint(), 1e-9));
        } else {
            // What is left before the cut stays in the old element and what follows goes to the
            // new one. This also holds for the closed spline: 0.25 to 0.75 does not touch its
            // seam, so it falls into two open parts.
            EXPECT_TRUE(near(p0, curve->getStartPoint(), 1e-7));
            EXPECT_TRUE(near(pa, curve->getEndPoint(), 1e-7));
            EXPECT_TRUE(near(pb, piece->getStartPoint(), 1e-7));
            EXPECT_TRUE(near(p1, piece->getEndPoint(), 1e-7));
        }
        escape();
        // The command has to be gone before the next one starts, here and at the end of the loop.
        ASSERT_TRUE(waitFor([this] { return currentCommandName() == "SelectGuiCmd"; }));

        if (c.closed)
            continue;
        // The trimmed curve grows at its end by half its old length (for a
        // spline: to a point two units along its end tangent).
        const xjdb::ElementId grownId = pieceId;
        auto* extend = startCommand<SketchExtendGuiCmd>("Extend");
        ASSERT_NE(nullptr, extend);
        const auto* grown = element<xj3d::SketchCurve>(grownId);
        const bool isSpline = xj3d::SketchSpline::cast(grown) != nullptr;
        const Vector2 tangent = dynamic_cast<const xj3d::SketchCurveImpl*>(grown->getImpl())->getDirectionAt(1.0, true);
        // A spline's target is set along its end tangent, while the other kinds use their own
        // continuation at 1.5.
        const Vector2 target = isSpline ? grown->getEndPoint() + tangent * 2.0 : pointAt(grown, 1.5);
        // Copied before the change, because grown shows the element as it is after the extension.
        const Vector2 start = grown->getStartPoint();
        const std::size_t before = localSteps();
        // Start parameter 0 means that the start stays, and 1.5 lies past the end at 1, so only
        // the end grows.
        ASSERT_TRUE(extend->applyExtension(grownId, {0.0, start, {}}, {1.5, target, {}}));
        EXPECT_EQ(before + 1, localSteps());
        EXPECT_TRUE(near(start, grown->getStartPoint(), 1e-7));
        EXPECT_TRUE(near(target, grown->getEndPoint(), 1e-7));
        EXPECT_FALSE(dynamic_cast<const xj3d::SketchCurveImpl*>(grown->getImpl())->isDegenerate(1e-7));
        escape();
        ASSERT_TRUE(waitFor([this] { return currentCommandName() == "SelectGuiCmd"; }));
    }
}

TEST_F(SketchEditCommandTest, BothCommandsStartOnlyInsideASketch)
{
    escape();
    ASSERT_EQ(0, app->executeCommand("CancelSketch"));
    // The commands may be tried only once the environment is gone; until then a sketch would still
    // be active.
    ASSERT_TRUE(waitFor([this] { return sketchEnvironment() == nullptr; }));
    for (const char* name : {"Extend", "Trim"})
        EXPECT_EQ(403, app->getCmdManager()->runCommand(name)) << name;
}

// Trim a circle and two sides of a square to a rounded-off corner, step
// back and forth through the local history, and extrude the profile.
TEST_F(SketchEditCommandTest, TrimmedCornerUndoRedoAndExtrude)
{
    // The four sides run counter-clockwise from the corner at (0, 0), which is also the centre of
    // the circle. The circle therefore meets the first side at (3, 0) and the last at (0, 3).
    line({0, 0}, {10, 0});
    line({10, 0}, {10, 10});
    line({10, 10}, {0, 10});
    line({0, 10}, {0, 0});
    const xjdb::ElementId circleId = circle({0, 0}, 3)->getId();
    const std::size_t steps = localSteps();

    frame({4, 4}, 9);
    auto* cmd = startCommand<SketchTrimGuiCmd>("Trim");
    ASSERT_NE(nullptr, cmd);
    // Removes the three quarters of the circle outside the square. The next two clicks take the
    // stubs between the corner and the circle on the bottom and the left side.
    click({-3, 0});
    click({1.5, 0});
    click({0, 1.5});
    ASSERT_EQ(steps + 3, localSteps());
    // Looks the curves up anew on each call instead of keeping ids or pointers, so the same check
    // serves after trimming and after Redo.
    auto expectRoundedCorner = [&] {
        const std::vector<LineEnds> lines = linesOf(sketchId);
        ASSERT_EQ(4u, lines.size());
        // The first side lost its start and the last side its end. Both were shortened in place,
        // so the order of the lines is unchanged.
        EXPECT_TRUE(near({3, 0}, lines[0].start, 1e-9));
        EXPECT_TRUE(near({0, 3}, lines[3].end, 1e-9));
        std::vector<const xj3d::SketchArc*> arcs;
        for (const xjdb::ElementId& id : liveCurves())
            if (const auto* a = element<xj3d::SketchArc>(id))
                arcs.push_back(a);
        ASSERT_EQ(1u, arcs.size());
        // The arc runs counter-clockwise from the bottom side to the left one and closes the gap
        // between the two shortened lines.
        EXPECT_TRUE(near({3, 0}, arcs[0]->getStartPoint(), 1e-9));
        EXPECT_TRUE(near({0, 3}, arcs[0]->getEndPoint(), 1e-9));
    };
    expectRoundedCorner();

    // One Undo for each of the three trims. After that the Trim command is no longer running.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(0, app->executeCommand("Undo"));
    EXPECT_TRUE(waitFor([this] { return currentCommandName() == "SelectGuiCmd"; }));
    EXPECT_FALSE(db->getElement(circleId)->isErased());
    // The four sides and the circle, which is live again under its old id.
    EXPECT_EQ(5u, liveCurves().size());
    EXPECT_TRUE(near({0, 0}, linesOf(sketchId)[0].start, 1e-12));
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(0, app->executeCommand("Redo"));
    expectRoundedCorner();

    ASSERT_EQ(0, app->executeCommand("EndSketch"));
    // With a height of 1 the volume equals the area of the profile.
    const xjdb::ElementId extrusion = orvextest::ModelBuilder(*db).extrusionOf(sketchId, 1.0);
    const auto* solid = xj3d::Solid::cast(db->getElement(extrusion));
    ASSERT_NE(nullptr, solid);
    const orvextest::SolidFacts facts = orvextest::factsOf(solid->getShape());
    EXPECT_TRUE(facts.valid);
    EXPECT_NEAR(92.9314165, facts.volume, 1e-6);
    // The quarter disc of radius 3 is missing from the square of 100: 9 pi / 4 is about 7.0686,
    // which leaves the 92.9314 checked above.
    EXPECT_NEAR(100.0 - 9.0 * kPi / 4.0, facts.volume, 1e-6);
}

}  // namespace
}  // namespace sketchtest

// The sketch fillet and chamfer commands driven by mouse events on the real
// view: previews, clicks, one undo step per corner, and solids built on the
// result.

#include "SketchCommandTestSupport.h"

#include "sketch/SketchChamferGuiCmd.h"
#include "sketch/SketchFilletGuiCmd.h"

#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchEllipse.h>
#include <xj3d/SketchEllipseArc.h>
#include <xj3d/Solid.h>

#include <QLineEdit>

#include <orvextest/ShapeCheck.h>

#include <cmath>

namespace sketchtest {
namespace {

using xjge::Vector2;
constexpr double kPi = M_PI;

// The helpers here read results back from the sketch in the database, not from the command, so a
// test sees what was stored. The mouse events, the sketch and the undo counts come from the base
// fixture.
class SketchFilletCommandTest : public SketchEntityTest {
protected:
    // Starts the command, answering its dialog with the values.
    template <class Command>
    Command* startWith(const char* name, const QStringList& values)
    {
        // The script must stand before the command starts, because the dialog opens and is
        // answered while startCommand runs. The allAnswered check then proves that the dialog did
        // appear; without it, a command that skipped its dialog would pass here.
        DialogScript script;
        script.answer(DialogScript::typing(values, DialogScript::clicking(QString("Ok"))));
        Command* cmd = startCommand<Command>(name);
        EXPECT_TRUE(script.allAnswered());
        return cmd;
    }
    // Filters the live curves of the sketch by type, so full circles and lines drop out and the
    // fillet arcs come back together with arcs the test drew itself. Call it again after each
    // change, since it returns a snapshot.
    std::vector<const xj3d::SketchArc*> arcs() const
    {
        std::vector<const xj3d::SketchArc*> found;
        for (const xjdb::ElementId& id : liveCurves())
            if (const auto* a = element<xj3d::SketchArc>(id))
                found.push_back(a);
        return found;
    }
    // Lines of the square's corner at the origin first.
    void square()
    {
        // Each line starts where the one before ended and the fourth returns to the origin, so the
        // profile is closed. The corner at the origin lies between the start of the first line and
        // the end of the fourth.
        line({0, 0}, {100, 0});
        line({100, 0}, {100, 100});
        line({100, 100}, {0, 100});
        line({0, 100}, {0, 0});
    }
    // Leaves the sketch mode for good, so it has to be the last step of a test, after the running
    // command was escaped. With a height of 1 the volume has the same number as the profile's
    // area. A result that is no solid gives -1, which no expected volume matches.
    double extrudedVolume()
    {
        EXPECT_EQ(0, app->executeCommand("EndSketch"));
        const xjdb::ElementId extrusion = orvextest::ModelBuilder(*db).extrusionOf(sketchId, 1.0);
        const auto* solid = xj3d::Solid::cast(db->getElement(extrusion));
        if (!solid)
            return -1.0;
        const orvextest::SolidFacts facts = orvextest::factsOf(solid->getShape());
        EXPECT_TRUE(facts.valid);
        return facts.volume;
    }
};

TEST_F(SketchFilletCommandTest, DialogOpensAtTenAndCancelOrNoSketchRefuseTheStart)
{
    // The first run types 25, and the second must still find 10 in the field. That shows the
    // dialog does not offer the last radius, although currentFilletRadius holds it. The second run
    // puts the static radius back to 10.
    for (int run = 0; run < 2; ++run) {
        DialogScript script;
        QString shown;
        script.answer([&](QDialog& d) {
            // The text is read before anything is typed over it, which is why this lambda wraps
            // the typing one instead of passing it to the script directly.
            shown = d.findChild<QLineEdit*>("firstValue")->text();
            DialogScript::typing({run == 0 ? "25" : "10"}, DialogScript::clicking(QString("Ok")))(d);
        });
        ASSERT_EQ(0, app->getCmdManager()->runCommand("SketchFillet"));
        EXPECT_EQ(10.0, shown.toDouble()) << "the previous radius is not offered";
        EXPECT_EQ(run == 0 ? 25.0 : 10.0, SketchFilletGuiCmd::currentFilletRadius);
        escape();
    }
    {
        // Each start gets its own answer, queued just before it. A cancelled dialog has to come
        // back as 402, distinct from the 403 expected below when there is no sketch to work on.
        DialogScript script;
        script.click(QString("Cancel"));
        EXPECT_EQ(402, app->getCmdManager()->runCommand("SketchFillet"));
        script.click(QString("Cancel"));
        EXPECT_EQ(402, app->getCmdManager()->runCommand("SketchChamfer"));
    }
    ASSERT_EQ(0, app->executeCommand("CancelSketch"));
    // The refusal can only be tested once the environment is really gone, so the test waits for
    // that. No script is alive from here on, so the commands must refuse before they open a
    // dialog.
    ASSERT_TRUE(waitFor([this] { return sketchEnvironment() == nullptr; }));
    for (const char* name : {"SketchFillet", "SketchChamfer"})
        EXPECT_EQ(403, app->getCmdManager()->runCommand(name)) << name;
}

TEST_F(SketchFilletCommandTest, TwoLinesGetAnArcInOneUndoStep)
{
    const xjdb::ElementId l1 = line({0, 0}, {100, 0})->getId();
    const xjdb::ElementId l2 = line({0, 0}, {0, 100})->getId();
    frame({50, 50}, 60);
    auto* cmd = startWith<SketchFilletGuiCmd>("SketchFillet", {"10"});
    ASSERT_NE(nullptr, cmd);
    // Counted after the command has started, so that only the steps made by the clicks show up in
    // the comparisons below.
    const std::size_t steps = localSteps();

    click({50, 0});
    // The step is 1 while the first curve is awaited and 2 while the second is. The first click
    // changes nothing in the sketch yet.
    EXPECT_EQ(2, cmd->step);
    hover({0, 50});
    ASSERT_TRUE(cmd->currentFillet);
    EXPECT_TRUE(cursorIs(1));
    // A circle of radius 10 that touches both axes on the side of the picks has its centre at (10,
    // 10), so the tangent points are (10, 0) and (0, 10).
    EXPECT_TRUE(near({10, 10}, cmd->currentFillet->center, 1e-9));
    ASSERT_TRUE(cmd->joinPreview);
    click({0, 50});
    EXPECT_EQ(1, cmd->step);
    EXPECT_FALSE(cmd->currentFillet);
    EXPECT_EQ(steps + 1, localSteps());
    // Both lines started at the origin, so the cut moves their start points to the tangent points.
    // The far ends are not recomputed, hence the tighter tolerance on them.
    EXPECT_TRUE(near({10, 0}, element<xj3d::SketchLine>(l1)->getStartPoint(), 1e-9));
    EXPECT_TRUE(near({100, 0}, element<xj3d::SketchLine>(l1)->getEndPoint(), 1e-12));
    EXPECT_TRUE(near({0, 10}, element<xj3d::SketchLine>(l2)->getStartPoint(), 1e-9));
    EXPECT_TRUE(near({0, 100}, element<xj3d::SketchLine>(l2)->getEndPoint(), 1e-12));
    ASSERT_EQ(1u, arcs().size());
    EXPECT_TRUE(near({10, 10}, arcs()[0]->getCenter(), 1e-9));
    EXPECT_NEAR(10.0, arcs()[0]->getRadius(), 1e-12);

    // The command is left first, so that Undo acts on the finished corner. A single Undo has to
    // take back the arc and both trims together.
    escape();
    ASSERT_EQ(0, app->executeCommand("Undo"));
    EXPECT_EQ(steps, localSteps());
    EXPECT_TRUE(arcs().empty());
    EXPECT_TRUE(near({0, 0}, element<xj3d::SketchLine>(l1)->getStartPoint(), 1e-12));
    EXPECT_TRUE(near({0, 0}, element<xj3d::SketchLine>(l2)->getStartPoint(), 1e-12));
}

TEST_F(SketchFilletCommandTest, FilletedSquareExtrudesToTheRoundedVolume)
{
    square();
    frame({50, 50}, 60);
    ASSERT_NE(nullptr, (startWith<SketchFilletGuiCmd>("SketchFillet", {"10"})));
    click({50, 0});
    click({0, 50});
    escape();
    // The rounding takes r² - πr²/4 off the corner: 100 - 78.5398163 = 21.4601837, and 10000 -
    // 21.4601837 = 9978.5398163.
    EXPECT_NEAR(9978.5398163, extrudedVolume(), 1e-6);
}

TEST_F(SketchFilletCommandTest, CirclesStayWholeAndArcsKeepTheirOwnRange)
{
    const xjdb::ElementId circleId = circle({0, 0}, 20)->getId();
    const xjdb::ElementId below = line({-50, -30}, {50, -30})->getId();
    const xjdb::ElementId arcId = arc({60, 0}, 20, -kPi / 2, kPi / 2)->getId();
    const xjdb::ElementId right = line({84, -50}, {84, 50})->getId();
    frame({30, 0}, 60);
    auto* cmd = startWith<SketchFilletGuiCmd>("SketchFillet", {"10"});
    ASSERT_NE(nullptr, cmd);

    click({0, -20});
    hover({20, -30});
    ASSERT_TRUE(cmd->currentFillet);
    click({20, -30});
    const auto* c = element<xj3d::SketchCircle>(circleId);
    EXPECT_FALSE(c->isErased());
    EXPECT_NEAR(20.0, c->getRadius(), 1e-12);
    EXPECT_TRUE(near({0, 0}, c->getCenter(), 1e-12));
    // The fillet's centre is 20 + 10 = 30 from the circle's centre and 10 above the line, so at y
    // = -20. That leaves x = √(900 - 400) ≈ 22.36, taken as positive because the pick is on the
    // right.
    const double x = std::sqrt(30.0 * 30.0 - 20.0 * 20.0);
    EXPECT_TRUE(near({x, -30}, element<xj3d::SketchLine>(below)->getStartPoint(), 1e-7));

    // The arc first, the line second: the swapped result still cuts the arc
    // by the arc's range.
    click({80, 0});
    hover({84, 10});
    ASSERT_TRUE(cmd->currentFillet);
    // The ids follow the order of the picks, even where the calculation behind them takes the
    // curves the other way round.
    EXPECT_EQ(arcId, cmd->currentFillet->curve1Id);
    click({84, 10});
    // The centre is at x = 84 - 10 = 74, which is 14 from the arc's centre, and 30 away from that
    // centre in all. So y = √(900 - 196) ≈ 26.53, and scaling (14, y) by 20/30 gives the tangent
    // point on the arc, about (69.33, 17.69).
    const double y = std::sqrt(30.0 * 30.0 - 14.0 * 14.0);
    const auto* a = element<xj3d::SketchArc>(arcId);
    EXPECT_TRUE(near(Vector2(60, 0) + Vector2(14, y) * (20.0 / 30.0), a->getStartPoint(), 1e-7));
    EXPECT_TRUE(near({60, 20}, a->getEndPoint(), 1e-9));
    EXPECT_TRUE(near({84, y}, element<xj3d::SketchLine>(right)->getStartPoint(), 1e-7));
    EXPECT_TRUE(near({84, 50}, element<xj3d::SketchLine>(right)->getEndPoint(), 1e-12));
    // The arc drawn at the start and the two fillets; the whole circle is not among them.
    EXPECT_EQ(3u, arcs().size());
}

TEST_F(SketchFilletCommandTest, SplinesEndInControlPointFormAndC0SplinesGiveNoFillet)
{
    const xjdb::ElementId lineId = line({-20, 0}, {20, 0})->getId();
    const xjdb::ElementId wave = spline({{-10, 5}, {0, -5}, {10, 5}})->getId();
    line({30, 5}, {70, 5});
    const xjdb::ElementId vee =
        add<xj3d::SketchSpline>([&](auto*& s) {
            // Degree 1 with a single inner knot gives two straight pieces with a kink at (50, 10),
            // so the curve is only C0 there.
            return xj3d::SketchSpline::create(db, 1, {{40, 0}, {50, 10}, {60, 0}}, {0, 1, 2}, {2, 1, 2}, s);
        })->getId();
    frame({25, 0}, 50);
    auto* cmd = startWith<SketchFilletGuiCmd>("SketchFillet", {"1"});
    ASSERT_NE(nullptr, cmd);
    const std::size_t steps = localSteps();

    click({-15, 0});
    hover({-10, 5});
    ASSERT_TRUE(cmd->currentFillet);
    EXPECT_EQ(wave, cmd->currentFillet->curve2Id);
    EXPECT_EQ(lineId, cmd->currentFillet->curve1Id);
    click({-10, 5});
    EXPECT_EQ(steps + 1, localSteps());
    // The fit spline has been cut, and what is stored afterwards is described by its control
    // points and no longer by its fit points.
    EXPECT_EQ(xj3d::ControlPoints, element<xj3d::SketchSpline>(wave)->getMode());

    click({35, 5});
    EXPECT_EQ(2, cmd->step);
    // The point (43, 3) lies on the first leg of the spline, where y = x - 40, so the curve is hit
    // and it is the fillet that fails, not the pick.
    hover({43, 3});
    EXPECT_FALSE(cmd->currentFillet);
    EXPECT_TRUE(cursorIs(4));
    click({43, 3});
    // Still one more than at the start, from the first fillet: a click without a preview must not
    // leave an empty undo step.
    EXPECT_EQ(steps + 1, localSteps());
    EXPECT_EQ(1u, element<xj3d::SketchSpline>(vee)->getDegree());
}

TEST_F(SketchFilletCommandTest, EllipsesAndCentreLinesCannotBeFilleted)
{
    add<xj3d::SketchEllipse>([&](auto*& e) { return xj3d::SketchEllipse::create(db, {0, 0}, {10, 0}, 0.5, e); });
    add<xj3d::SketchEllipseArc>(
        [&](auto*& e) { return xj3d::SketchEllipseArc::create(db, {30, 0}, {10, 0}, 0.5, 0, kPi, e); });
    add<xj3d::SketchCenterLine>(
        [&](auto*& c) { return xj3d::SketchCenterLine::create(db, {50, -10}, {50, 10}, c); });
    frame({25, 0}, 35);
    auto* cmd = startWith<SketchFilletGuiCmd>("SketchFillet", {"2"});
    ASSERT_NE(nullptr, cmd);
    // Each point lies on one of the three curves: the end of the ellipse's major axis, the start
    // of the elliptical arc, and the centre line. They are refused already as a first pick, so the
    // step stays at 1.
    for (const Vector2& p : {Vector2(10, 0), Vector2(40, 0), Vector2(50, 5)}) {
        hover(p);
        EXPECT_FALSE(cmd->firstPreview) << p.x();
        EXPECT_TRUE(cursorIs(4)) << p.x();
        click(p);
        EXPECT_EQ(1, cmd->step) << p.x();
    }
}

TEST_F(SketchFilletCommandTest, ChamferCutsTheCornerInOneUndoStep)
{
    const xjdb::ElementId l1 = line({0, 0}, {100, 0})->getId();
    line({0, 0}, {0, 100});
    frame({50, 50}, 60);
    auto* cmd = startWith<SketchChamferGuiCmd>("SketchChamfer", {"10", "20"});
    ASSERT_NE(nullptr, cmd);
    const std::size_t steps = localSteps();
    const std::size_t lineCount = linesOf(sketchId).size();

    click({50, 0});
    hover({0, 50});
    ASSERT_TRUE(cmd->currentChamfer);
    click({0, 50});
    EXPECT_EQ(steps + 1, localSteps());
    const std::vector<LineEnds> lines = linesOf(sketchId);
    ASSERT_EQ(lineCount + 1, lines.size());
    // The new line comes last in the list and runs from the first picked line to the second. The
    // distances follow the picks as well: 10 along the first line, 20 along the second.
    EXPECT_TRUE(near({10, 0}, lines.back().start, 1e-9));
    EXPECT_TRUE(near({0, 20}, lines.back().end, 1e-9));
    EXPECT_TRUE(near({10, 0}, element<xj3d::SketchLine>(l1)->getStartPoint(), 1e-9));

    escape();
    ASSERT_EQ(0, app->executeCommand("Undo"));
    EXPECT_EQ(lineCount, linesOf(sketchId).size());
    EXPECT_TRUE(near({0, 0}, element<xj3d::SketchLine>(l1)->getStartPoint(), 1e-12));
}

TEST_F(SketchFilletCommandTest, ChamferedSquareExtrudesAndOtherPairsShowNothing)
{
    square();
    arc({50, 50}, 10, 0, kPi);
    add<xj3d::SketchCenterLine>(
        [&](auto*& c) { return xj3d::SketchCenterLine::create(db, {30, 20}, {70, 20}, c); });
    frame({50, 50}, 60);
    auto* cmd = startWith<SketchChamferGuiCmd>("SketchChamfer", {"10", "20"});
    ASSERT_NE(nullptr, cmd);

    // Parallel sides, an arc, a centre line: no preview.
    click({50, 0});
    // The points are the side opposite, the top of the arc and the middle of the centre line. They
    // are only hovered, so the bottom side stays the first pick and the valid corner can follow
    // without a restart.
    for (const Vector2& p : {Vector2(50, 100), Vector2(50, 60), Vector2(50, 20)}) {
        hover(p);
        EXPECT_FALSE(cmd->currentChamfer) << p.y();
        EXPECT_FALSE(cmd->joinPreview) << p.y();
    }
    hover({0, 50});
    ASSERT_TRUE(cmd->currentChamfer);
    click({0, 50});
    escape();
    // The arc and the centre line are not part of the profile.
    ASSERT_EQ(0, app->executeCommand("Undo"));
    // The three undos run backwards through the chamfer, the centre line and the arc, which leaves
    // the plain square.
    ASSERT_EQ(0, app->executeCommand("Undo"));
    ASSERT_EQ(0, app->executeCommand("Undo"));
    ASSERT_NE(nullptr, (startWith<SketchChamferGuiCmd>("SketchChamfer", {"10", "20"})));
    click({50, 0});
    click({0, 50});
    escape();
    // The cut triangle has legs of 10 and 20, so its area is 100, and 10000 - 100 = 9900.
    EXPECT_NEAR(9900.0, extrudedVolume(), 1e-6);
}

}  // namespace
}  // namespace sketchtest

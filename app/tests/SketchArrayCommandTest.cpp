// The sketch offset, the polar and rectangular arrays and the relocation of
// the sketch coordinate system, driven by mouse, keys and dialogs in the
// main window.

#include "SketchCommandTestSupport.h"

#include "sketch/SketchArrayGuiCmd.h"
#include "sketch/SketchOffsetGuiCmd.h"
#include "sketch/SketchRelocateCsysGuiCmd.h"

#include <xj3d/SketchEllipse.h>
#include <xj3d/SketchPoint.h>
#include <xj3d/SketchSplineImpl.h>
#include <xj3d/Solid.h>

#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <Geom2d_BSplineCurve.hxx>

#include <QRadioButton>

#include <orvextest/ShapeCheck.h>

#include <algorithm>
#include <cmath>

namespace sketchtest {
namespace {

using xjge::Vector2;
constexpr double kPi = M_PI;

// Shared helpers for the three array and offset commands and the relocation. A test draws its
// entities, starts a command, feeds it clicks and typed text, and then compares the sketch with
// what it expects. The read helpers go back to db through sketchId on every call, so they show the
// state after a command or an undo, not what was there when the entity was drawn.
class SketchArrayCommandTest : public SketchEntityTest {
protected:
    xj3d::SketchPoint* point(Vector2 p)
    {
        // The factory hands the new entity back through e, and the template argument of add fixes
        // the type of that pointer.
        return add<xj3d::SketchPoint>([&](auto*& e) { return xj3d::SketchPoint::create(db, p, e); });
    }
    std::vector<Vector2> points() const
    {
        std::vector<Vector2> found;
        const auto* sketch = xj3d::Sketch::cast(db->getElement(sketchId));
        // The iterator gives the sketch's items of all kinds, so the cast sorts out the points.
        // Erased ones are skipped, which is what lets a test see that an undo has removed the
        // copies.
        for (auto it = sketch->newIterator(); !it->done(); it->next())
            if (const auto* p = xj3d::SketchPoint::cast(db->getElement(it->item())))
                if (!p->isErased())
                    found.push_back(p->getPosition());
        return found;
    }
    std::vector<double> circleRadii() const
    {
        std::vector<double> radii;
        for (const xjdb::ElementId& id : liveCurves())
            if (const auto* c = element<xj3d::SketchCircle>(id))
                radii.push_back(c->getRadius());
        // Sorted so that a test can compare against a literal list whatever the order of creation:
        // offsetting 10 first outwards and then inwards still reads 5, 10, 15.
        std::sort(radii.begin(), radii.end());
        return radii;
    }
    // Makes the entity the sole preselection for the command started next. Changes still pending
    // are dropped before the old selection is cleared, and the new one is applied last, so nothing
    // left from an earlier step gets in.
    void select(const xjdb::ElementId& id)
    {
        xjap::SelManager* sel = app->getSelManager();
        sel->discardPendingChanges();
        sel->deselectAll();
        sel->select(xjap::Selection(id));
        sel->applyPendingChanges();
    }
    // Whether every expected point is among the points, and nothing else.
    ::testing::AssertionResult samePoints(std::vector<Vector2> expected) const
    {
        std::vector<Vector2> actual = points();
        // Equal counts turn the one-way search below into a full match: when the expected points
        // are distinct, each needs a point of its own, so no surplus or doubled point can hide.
        // The order does not matter.
        if (actual.size() != expected.size())
            return ::testing::AssertionFailure() << actual.size() << " points, expected " << expected.size();
        for (const Vector2& e : expected)
            if (std::none_of(actual.begin(), actual.end(), [&](const Vector2& a) { return (a - e).length() < 1e-9; }))
                return ::testing::AssertionFailure() << "no point at (" << e.x() << ", " << e.y() << ")";
        return ::testing::AssertionSuccess();
    }
    // The default radius fits the point at (10, 0) that the polar tests start from: polar(60) is
    // about (5, 8.66), polar(-90) is (0, -10).
    static Vector2 polar(double degrees, double r = 10.0)
    {
        return Vector2(std::cos(degrees * kPi / 180.0), std::sin(degrees * kPi / 180.0)) * r;
    }
    // The polar array of the selected entity about the typed centre with the
    // dialog answered.
    void polarArray(const xjdb::ElementId& id, const QString& angle, const QString& count, bool clockwise = false)
    {
        select(id);
        DialogScript script;
        // The answer is queued before the command starts because the dialog comes up while the
        // centre is being typed, inside type(). The check at the end proves that it really was
        // shown.
        script.answer([=](QDialog& d) {
            // The direction button is found by its label and clicked for both directions, so the
            // result does not hang on the one the dialog opens with.
            for (QRadioButton* button : d.findChildren<QRadioButton*>())
                if (button->text() == (clockwise ? "CW" : "CCW"))
                    button->click();
            DialogScript::typing({angle, count}, DialogScript::clicking(QString("Ok")))(d);
        });
        auto* cmd = startCommand<SketchPolarArrayGuiCmd>("SketchPolarArray");
        // A failed ASSERT returns from this helper alone; the calling test carries on and reports
        // its own mismatches too.
        ASSERT_NE(nullptr, cmd);
        EXPECT_EQ(2, cmd->step) << "a preselection skips step 1";
        type("0,0");
        EXPECT_TRUE(script.allAnswered());
    }
};

TEST_F(SketchArrayCommandTest, OffsetCircleByTypedDistances)
{
    circle({0, 0}, 10);
    frame({0, 0}, 30);
    auto* cmd = startCommand<SketchOffsetGuiCmd>("SketchOffset");
    ASSERT_NE(nullptr, cmd);
    const std::size_t steps = localSteps();

    // The pick lies on the circumference. The later picks at (-10, 0) and (0, 10) also lie on the
    // circle of radius 10 and clear of its copies at 5 and 15, so the original is the one offset
    // each time.
    click({10, 0});
    ASSERT_EQ(2, cmd->step);
    // The cursor chooses the side and the typed number the distance: from outside the circle, 5
    // gives 10 + 5 = 15.
    hover({20, 0});
    type("5");
    // The command goes back to step 1 after a copy and stays active, so one run can offset several
    // curves. Each copy is an undo step of its own.
    EXPECT_EQ(1, cmd->step);
    EXPECT_EQ(steps + 1, localSteps());

    click({-10, 0});
    ASSERT_EQ(2, cmd->step);
    // The cursor is outside again, but the negative distance turns to the other side: 10 - 5 = 5.
    hover({-12, 0});
    type("-5");
    EXPECT_EQ(steps + 2, localSteps());
    EXPECT_EQ((std::vector<double>{5.0, 10.0, 15.0}), circleRadii());

    // Inside by 12 would turn the radius negative; text that is no number
    // and a zero are refused too: all stay typed in step 2.
    click({0, 10});
    ASSERT_EQ(2, cmd->step);
    hover({0, 3});
    for (const char* text : {"12", "1,2", "0"}) {
        type(text);
        EXPECT_EQ(2, cmd->step) << text;
        EXPECT_EQ(QString(text), cmd->prompt.typedText) << text;
        // Refused text stays in the prompt, so it has to be cleared or the next entry would not
        // start from an empty one.
        cmd->prompt.clearInput();
    }
    escape();
    escape();
    EXPECT_TRUE(waitFor([this] { return currentCommandName() == "SelectGuiCmd"; }));
    EXPECT_EQ(steps + 2, localSteps());
    EXPECT_EQ((std::vector<double>{5.0, 10.0, 15.0}), circleRadii());
}

TEST_F(SketchArrayCommandTest, OffsetLineFollowsTheSideAndRefusesItsOwnCarrier)
{
    // The ids are kept so that the originals can be looked up again after the command, to check
    // that the line has not moved and to tell the arc from its copy.
    const xjdb::ElementId lineId = line({0, 0}, {10, 0})->getId();
    const xjdb::ElementId arcId = arc({30, 0}, 10, -kPi / 2, kPi / 2)->getId();
    add<xj3d::SketchEllipse>([&](auto*& e) { return xj3d::SketchEllipse::create(db, {0, -20}, {5, 0}, 0.5, e); });
    spline({{20, -20}, {25, -15}, {30, -20}});
    point({-10, -10});
    frame({15, -5}, 30);
    auto* cmd = startCommand<SketchOffsetGuiCmd>("SketchOffset");
    ASSERT_NE(nullptr, cmd);
    const std::size_t steps = localSteps();

    // These spots lie on the end of the ellipse's major axis, on the spline's middle point and on
    // the single point. None of the three kinds can be offset, so hovering gives no preview and
    // the command stays in step 1.
    for (const Vector2& p : {Vector2(5, -20), Vector2(25, -15), Vector2(-10, -10)}) {
        hover(p);
        EXPECT_FALSE(cmd->hoverPreview) << p.x();
        EXPECT_TRUE(cursorIs(4)) << p.x();
    }

    click({5, 0});
    ASSERT_EQ(2, cmd->step);
    ASSERT_TRUE(cmd->maker);
    // Reads the copy from the maker at each call, so it follows the latest hover. If the copy is
    // no line, it returns default ends and the comparisons fail without touching a null pointer.
    auto copyEnds = [&] {
        const auto* copy = xj3d::SketchLine::cast(cmd->maker->copy);
        return copy ? LineEnds{copy->getStartPoint(), copy->getEndPoint()} : LineEnds{};
    };
    // The through point is the cursor's, a pixel's size from the model point.
    hover({5, 3});
    EXPECT_TRUE(near({0, 3}, copyEnds().start, 0.1));
    hover({5, -3});
    EXPECT_TRUE(near({0, -3}, copyEnds().start, 0.1)) << "crossing the line flips the side";
    // The through point sets the distance here, and a point on the line itself makes it zero, just
    // as the typed 0 does below. Both leave the command in step 2.
    click({5, 0});
    EXPECT_EQ(2, cmd->step) << "a through point on the line is refused";
    type("0");
    EXPECT_EQ(2, cmd->step);
    cmd->prompt.clearInput();
    click({5, 3});
    EXPECT_EQ(1, cmd->step);
    EXPECT_EQ(steps + 1, localSteps());
    const std::vector<LineEnds> lines = linesOf(sketchId);
    ASSERT_EQ(2u, lines.size());
    EXPECT_TRUE(near({0, 3}, lines[1].start, 0.1));
    EXPECT_TRUE(near({10, 3}, lines[1].end, 0.1));
    // The pixel error may change the distance but not the direction. The copy is therefore allowed
    // 0.1 in height, while its start must keep x = 0 and its two ends must agree in y almost
    // exactly.
    EXPECT_NEAR(0.0, lines[1].start.x(), 1e-9);
    EXPECT_NEAR(lines[1].start.y(), lines[1].end.y(), 1e-12);
    EXPECT_TRUE(near({0, 0}, element<xj3d::SketchLine>(lineId)->getStartPoint(), 1e-12));

    // An arc's copy keeps its centre and its angles.
    click({40, 0});
    ASSERT_EQ(2, cmd->step);
    // The arc runs from -90 to 90 degrees about (30, 0) with radius 10. Hovering outside and
    // typing 5 gives radius 15, so the ends move to (30, -15) and (30, 15).
    hover({45, 0});
    type("5");
    EXPECT_EQ(steps + 2, localSteps());
    const xj3d::SketchArc* copy = nullptr;
    // The source arc is told apart by its id; the one other arc in the sketch is the copy.
    for (const xjdb::ElementId& id : liveCurves())
        if (const auto* a = element<xj3d::SketchArc>(id))
            if (id != arcId)
                copy = a;
    ASSERT_NE(nullptr, copy);
    EXPECT_TRUE(near({30, 0}, copy->getCenter(), 1e-12));
    EXPECT_NEAR(15.0, copy->getRadius(), 1e-12);
    EXPECT_TRUE(near({30, -15}, copy->getStartPoint(), 1e-9));
    EXPECT_TRUE(near({30, 15}, copy->getEndPoint(), 1e-9));

    // Escape drops the copy being placed.
    click({5, 0});
    hover({5, 6});
    escape();
    EXPECT_TRUE(waitFor([this] { return currentCommandName() == "SelectGuiCmd"; }));
    // Two lines are the original and the copy placed earlier. The step count agrees that the
    // abandoned copy left nothing behind.
    EXPECT_EQ(2u, linesOf(sketchId).size());
    EXPECT_EQ(steps + 2, localSteps());
}

TEST_F(SketchArrayCommandTest, PolarArraysByAngleCountAndDirection)
{
    const xjdb::ElementId p = point({10, 0})->getId();
    frame({0, 0}, 20);
    // The count includes the original, so n items give n - 1 copies. A full turn is divided by the
    // count, since a last item at 360 degrees would fall on the first: 360 / 6 = 60. A smaller
    // angle is spanned from end to end and divided by the count less one: 90 / 3 = 30. Clockwise
    // turns the same angles negative.
    struct Case {
        const char* angle;
        const char* count;
        bool clockwise;
        std::vector<double> degrees;
    };
    const std::vector<Case> cases = {
        {"360", "6", false, {60, 120, 180, 240, 300}},
        {"90", "4", false, {30, 60, 90}},
        {"90", "4", true, {-30, -60, -90}},
        {"360", "2", false, {180}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.angle) + " " + c.count + (c.clockwise ? " CW" : ""));
        // Read anew in each round, because the undo at the end of the previous round has also
        // touched the history.
        const std::size_t steps = localSteps();
        polarArray(p, c.angle, c.count, c.clockwise);
        EXPECT_TRUE(waitFor([this] { return currentCommandName() == "SelectGuiCmd"; }));
        std::vector<Vector2> expected{{10, 0}};
        for (double d : c.degrees)
            expected.push_back(polar(d));
        EXPECT_TRUE(samePoints(expected));
        EXPECT_EQ(steps + 1, localSteps());
        // The undo is part of the test and also the reset for the next case, which expects to
        // start from the lone point.
        ASSERT_EQ(0, app->executeCommand("Undo"));
        EXPECT_TRUE(samePoints({{10, 0}})) << "one undo removes every copy";
    }
}

TEST_F(SketchArrayCommandTest, PolarArrayRefusesCrowdedItemsAndCancels)
{
    const xjdb::ElementId p = point({10, 0})->getId();
    const xjdb::ElementId curve = spline({{20, 0}, {25, 5}, {30, 0}})->getId();
    frame({0, 0}, 35);
    const std::size_t steps = localSteps();
    {
        select(p);
        DialogScript script;
        // Declared ahead of the script because the answer reads it by reference. By the time the
        // dialog opens, startCommand has returned and the pointer is set.
        SketchPolarArrayGuiCmd* cmd = nullptr;
        Vector2 centreAtDialog;
        script.answer([&](QDialog& d) {
            centreAtDialog = cmd->center;
            // Two items over 0.01 degrees leave 0.01 / 1 = 0.01 degrees between them. The dialog
            // accepts both numbers; it is the command that refuses the spacing, with a message box
            // as the second dialog.
            DialogScript::typing({"0.01", "2"}, DialogScript::clicking(QString("Ok")))(d);
        });
        script.click(QMessageBox::Ok);
        cmd = startCommand<SketchPolarArrayGuiCmd>("SketchPolarArray");
        ASSERT_NE(nullptr, cmd);
        type("7");
        EXPECT_EQ(2, cmd->step) << "one number is no centre";
        EXPECT_EQ(QString("7"), cmd->prompt.typedText);
        cmd->prompt.clearInput();
        // A centre away from (0, 0) is used on purpose: it makes visible both that the dialog
        // opens with the centre already stored and that the restart resets it.
        type("10,5");
        ASSERT_EQ(2u, script.shown().size());
        EXPECT_TRUE(near({10, 5}, centreAtDialog));
        EXPECT_EQ(QString("Sketch Polar Array"), script.shown()[1].title);
        EXPECT_EQ(QString("The angle between items is too small!"), script.shown()[1].text);
        EXPECT_EQ(1, cmd->step);
        EXPECT_TRUE(near({0, 0}, cmd->center)) << "the restart forgets the centre";
        escape();
    }
    {
        select(p);
        DialogScript script;
        // Cancelling the dialog leads back to step 1 with the command still running, so an Escape
        // is needed to end it.
        script.click(QString("Cancel"));
        auto* cmd = startCommand<SketchPolarArrayGuiCmd>("SketchPolarArray");
        ASSERT_NE(nullptr, cmd);
        type("0,0");
        EXPECT_EQ(1, cmd->step);
        escape();
    }
    // Covers both blocks above: neither the refused array nor the cancelled one may add an undo
    // step or a point.
    EXPECT_EQ(steps, localSteps());
    EXPECT_TRUE(samePoints({{10, 0}}));

    // A copied spline's curve follows its points.
    polarArray(curve, "360", "2");
    EXPECT_EQ(steps + 1, localSteps());
    // Stays false when no second spline is found, so the one check after the loop covers a missing
    // copy as well as a wrong one.
    bool turned = false;
    for (const xjdb::ElementId& id : liveCurves())
        if (const auto* s = element<xj3d::SketchSpline>(id); s && id != curve) {
            const auto* impl = dynamic_cast<const xj3d::SketchSplineImpl*>(s->getImpl());
            // The start is taken from the OCC curve, not from the spline's points. Half a turn
            // about the origin takes (20, 0) to (-20, 0); a curve that had not been rebuilt would
            // still start at (20, 0).
            const gp_Pnt2d start = impl->getOccSpline()->StartPoint();
            turned = near({-20, 0}, Vector2(start.X(), start.Y()), 1e-9);
        }
    EXPECT_TRUE(turned);
}

TEST_F(SketchArrayCommandTest, RectangularArraysByTypedSpacings)
{
    const xjdb::ElementId p = point({0, 0})->getId();
    frame({20, 10}, 40);
    // Columns run along x and rows along y, and both counts include the original. A spacing is
    // typed just for a direction with more than one item, so 3 x 2 takes two numbers, while 1 x 4
    // and 5 x 1 take one.
    struct Case {
        const char* columns;
        const char* rows;
        std::vector<const char*> typed;
        std::vector<Vector2> copies;
    };
    // In the first case x takes 0, 20 and 40 and y takes 0 and 10. That makes six places, of which
    // the original holds (0, 0), leaving five copies.
    const std::vector<Case> cases = {
        {"3", "2", {"20", "10"}, {{20, 0}, {40, 0}, {0, 10}, {20, 10}, {40, 10}}},
        {"1", "4", {"5"}, {{0, 5}, {0, 10}, {0, 15}}},
        {"5", "1", {"3"}, {{3, 0}, {6, 0}, {9, 0}, {12, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.columns) + " x " + c.rows);
        const std::size_t steps = localSteps();
        select(p);
        DialogScript script;
        script.answer(DialogScript::typing({c.columns, c.rows}, DialogScript::clicking(QString("Ok"))));
        auto* cmd = startCommand<SketchRectArrayGuiCmd>("SketchRectArray");
        ASSERT_NE(nullptr, cmd);
        // A single column needs no column spacing, so the command goes straight to step 5. The
        // std::string makes this a comparison of text; two plain literals would compare addresses.
        EXPECT_EQ(c.columns == std::string("1") ? 5 : 3, cmd->step);
        for (const char* text : c.typed)
            type(text);
        EXPECT_TRUE(waitFor([this] { return currentCommandName() == "SelectGuiCmd"; }));
        std::vector<Vector2> expected{{0, 0}};
        expected.insert(expected.end(), c.copies.begin(), c.copies.end());
        EXPECT_TRUE(samePoints(expected));
        EXPECT_EQ(steps + 1, localSteps());
        ASSERT_EQ(0, app->executeCommand("Undo"));
        EXPECT_TRUE(samePoints({{0, 0}}));
    }
}

TEST_F(SketchArrayCommandTest, RectangularArrayDefaultsAndRefusals)
{
    const xjdb::ElementId l = line({0, 0}, {10, 0})->getId();
    // The line is 10 long and has no height. The default across is 15, one and a half times the
    // length, and the default upwards is still 1.5, so a flat entity does not get a spacing of
    // zero.
    const std::pair<double, double> spacing = defaultArraySpacing({l});
    EXPECT_NEAR(15.0, spacing.first, 1e-6);
    EXPECT_NEAR(1.5, spacing.second, 1e-6);
    frame({20, 10}, 40);
    const std::size_t steps = localSteps();
    select(l);
    DialogScript script;
    // 100 x 101 is 10,100 items, one row more than the 10,000 allowed. The first answer fills in
    // the dialog and the second closes the message it leads to.
    script.answer(DialogScript::typing({"100", "101"}, DialogScript::clicking(QString("Ok"))));
    script.click(QMessageBox::Ok);
    auto* cmd = startCommand<SketchRectArrayGuiCmd>("SketchRectArray");
    ASSERT_NE(nullptr, cmd);
    EXPECT_EQ(1, cmd->step) << "10,100 items are refused";
    // A fatal check, since the next one reads the second dialog by index.
    ASSERT_GE(script.shown().size(), 2u);
    EXPECT_EQ(QString("The number of elements in a rectangular array must be less than or equal to 10,000."),
              script.shown()[1].text);

    // The command is still running after the refusal, so a new script is needed for the dialog
    // that opens once the line has been picked again.
    DialogScript again;
    again.answer(DialogScript::typing({"2", "2"}, DialogScript::clicking(QString("Ok"))));
    // Picked in step 1, taken by Return.
    click({5, 0});
    QTest::keyClick(gl(), Qt::Key_Return);
    settle();
    ASSERT_EQ(3, cmd->step);
    for (const char* text : {"0", "1,2"}) {
        type(text);
        EXPECT_EQ(3, cmd->step) << text;
        EXPECT_EQ(QString(text), cmd->prompt.typedText);
        cmd->prompt.clearInput();
    }
    // A spacing can also be shown with two clicks. The first moves on to step 4, and the second on
    // the same spot gives a distance of zero and is refused.
    click({5, 5});
    ASSERT_EQ(4, cmd->step);
    click({5, 5});
    EXPECT_EQ(4, cmd->step) << "two clicks on one point give no spacing";
    escape();
    EXPECT_TRUE(waitFor([this] { return currentCommandName() == "SelectGuiCmd"; }));
    EXPECT_EQ(steps, localSteps());
    EXPECT_EQ(1u, linesOf(sketchId).size());
}

TEST_F(SketchArrayCommandTest, RelocatedAxesKeepEveryPointInSpace)
{
    const xjdb::ElementId lineId = line({10, 0}, {20, 5})->getId();
    const xjdb::ElementId unit = line({1, 0}, {2, 0})->getId();
    const xjdb::ElementId curve = spline({{0, 0}, {5, 5}, {10, 0}})->getId();
    frame({10, 0}, 30);
    const xj3d::SketchPlane before = xj3d::Sketch::cast(db->getElement(sketchId))->getPlane();
    // Where the line's end lies in space before the change. The sketch coordinates are about to
    // change, so this is the value that must be met again afterwards.
    const xjge::Vector3 end3d = before.value(20, 5);
    const std::size_t steps = localSteps();

    auto* cmd = startCommand<SketchRelocateCsysGuiCmd>("RelocateSketchCSYS");
    ASSERT_NE(nullptr, cmd);
    type("1,2,3");
    EXPECT_EQ(1, cmd->step) << "unparsable text is refused";
    cmd->prompt.clearInput();
    type("10,0");
    ASSERT_EQ(2, cmd->step);
    type("1,2");
    EXPECT_EQ(2, cmd->step) << "an angle is one number";
    cmd->prompt.clearInput();
    // With an angle of 0 the axes move without turning, so the coordinates drop by 10 in x: (10,
    // 0) becomes (0, 0) and (20, 5) becomes (10, 5).
    type("0");
    EXPECT_TRUE(waitFor([this] { return currentCommandName() == "SelectGuiCmd"; }));
    EXPECT_EQ(steps + 1, localSteps());
    const xj3d::SketchPlane after = xj3d::Sketch::cast(db->getElement(sketchId))->getPlane();
    EXPECT_NEAR(10.0, after.getOrigin().x(), 1e-9);
    EXPECT_NEAR(0.0, after.getOrigin().y(), 1e-9);
    // The open sketch environment has a plane of its own to read, which must follow the sketch's
    // plane here and go back with it on undo.
    EXPECT_NEAR(10.0, sketchEnvironment()->sketchPlane.getOrigin().x(), 1e-9);
    const auto* l = element<xj3d::SketchLine>(lineId);
    EXPECT_TRUE(near({0, 0}, l->getStartPoint(), 1e-9));
    EXPECT_TRUE(near({10, 5}, l->getEndPoint(), 1e-9));
    // New coordinates on the new plane have to give the old place in space. This would catch a
    // plane that moved while its entities did not, or the reverse.
    EXPECT_NEAR(0.0, (after.value(l->getEndPoint()) - end3d).length(), 1e-9);
    const auto* impl = dynamic_cast<const xj3d::SketchSplineImpl*>(db->getElement(curve)->getImpl());
    // Taken from the OCC curve again: the spline began at (0, 0), which reads (-10, 0) from the
    // new origin.
    const gp_Pnt2d start = impl->getOccSpline()->StartPoint();
    EXPECT_TRUE(near({-10, 0}, Vector2(start.X(), start.Y()), 1e-9)) << "the spline's curve follows";

    ASSERT_EQ(0, app->executeCommand("Undo"));
    EXPECT_NEAR(0.0, xj3d::Sketch::cast(db->getElement(sketchId))->getPlane().getOrigin().x(), 1e-12);
    EXPECT_NEAR(0.0, sketchEnvironment()->sketchPlane.getOrigin().x(), 1e-12);
    EXPECT_TRUE(near({10, 0}, element<xj3d::SketchLine>(lineId)->getStartPoint(), 1e-12));

    // Origin 0,0 turned by 90 degrees.
    cmd = startCommand<SketchRelocateCsysGuiCmd>("RelocateSketchCSYS");
    ASSERT_NE(nullptr, cmd);
    type("0,0");
    type("90");
    // Turning the axes by +90 degrees turns the coordinates by -90, so (1, 0) reads (0, -1).
    EXPECT_TRUE(near({0, -1}, element<xj3d::SketchLine>(unit)->getStartPoint(), 1e-9));
    ASSERT_EQ(0, app->executeCommand("Undo"));

    // Escape in step 2, or a click on the new origin itself, changes nothing.
    const std::size_t undone = localSteps();
    cmd = startCommand<SketchRelocateCsysGuiCmd>("RelocateSketchCSYS");
    click({-20, 15});
    ASSERT_EQ(2, cmd->step);
    // The second click is to give the direction of the new axis, and a point equal to the origin
    // has none.
    click({-20, 15});
    EXPECT_EQ(2, cmd->step);
    escape();
    EXPECT_TRUE(waitFor([this] { return currentCommandName() == "SelectGuiCmd"; }));
    EXPECT_EQ(undone, localSteps());
    EXPECT_TRUE(near({1, 0}, element<xj3d::SketchLine>(unit)->getStartPoint(), 1e-12));
}

// The solid built on a sketch stays where it is when the sketch's axes move.
TEST_F(SketchArrayCommandTest, RelocatingAnExtrudedSketchKeepsTheSolid)
{
    // A closed rectangle of 40 by 20. Extruded by 1.0 it has a volume of 40 * 20 * 1 = 800, which
    // is checked before anything is moved.
    line({0, 0}, {40, 0});
    line({40, 0}, {40, 20});
    line({40, 20}, {0, 20});
    line({0, 20}, {0, 0});
    ASSERT_EQ(0, app->executeCommand("EndSketch"));
    const xjdb::ElementId extrusion = orvextest::ModelBuilder(*db).extrusionOf(sketchId, 1.0);
    // Looks the solid up afresh by id at each call. The null check is an EXPECT because a lambda
    // that returns a value cannot use ASSERT; without a solid it gives back an empty box and
    // leaves volume as it was.
    auto shapeBox = [&](double& volume) {
        const auto* solid = xj3d::Solid::cast(db->getElement(extrusion));
        EXPECT_NE(nullptr, solid);
        Bnd_Box box;
        if (!solid)
            return box;
        BRepBndLib::Add(solid->getShape(), box);
        volume = orvextest::factsOf(solid->getShape()).volume;
        return box;
    };
    double before = 0.0;
    const Bnd_Box boxBefore = shapeBox(before);
    EXPECT_NEAR(800.0, before, 1e-6);

    // EditSketch works on the selection, so the sketch is selected first.
    select(sketchId);
    ASSERT_EQ(0, app->executeCommand("EditSketch"));
    ASSERT_NE(nullptr, sketchEnvironment());
    frame({20, 10}, 30);
    auto* cmd = startCommand<SketchRelocateCsysGuiCmd>("RelocateSketchCSYS");
    ASSERT_NE(nullptr, cmd);
    // Origin and angle both change here, so each corner gets new sketch coordinates while the
    // solid must stay put.
    type("10,5");
    type("30");
    EXPECT_TRUE(waitFor([this] { return currentCommandName() == "SelectGuiCmd"; }));
    ASSERT_EQ(0, app->executeCommand("EndSketch"));
    double after = 0.0;
    const Bnd_Box boxAfter = shapeBox(after);
    EXPECT_NEAR(before, after, 1e-6);
    double a[6], b[6];
    // Get fills in the three minima and then the three maxima. The volume alone would not notice a
    // solid that had been shifted or turned; the box does.
    boxBefore.Get(a[0], a[1], a[2], a[3], a[4], a[5]);
    boxAfter.Get(b[0], b[1], b[2], b[3], b[4], b[5]);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(a[i], b[i], 1e-6) << i;
}

}  // namespace
}  // namespace sketchtest

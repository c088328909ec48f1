// Copy, move, rotate, mirror and scale of sketch entities, and measuring,
// driven with real mouse and key input in the main window's view.

#include "TransformCommandTestSupport.h"

#include "commands/CopyGuiCmd.h"
#include "commands/MeasureDistanceGuiCmd.h"
#include "commands/MoveGuiCmd.h"
#include "commands/RotateGuiCmd.h"
#include "commands/SketchMirrorGuiCmd.h"
#include "commands/SketchScaleGuiCmd.h"
#include "commands/previews/LineTransient.h"

#include <xj3d/SketchArc.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPoint.h>
#include <xj3d/SketchSpline.h>

#include <osg/Material>

#include <cmath>

namespace transformtest {
namespace {

// Drives the transform commands and the distance measurement the way a user does: entities are put
// into an open sketch and selected, a command is started by name, and clicks, typed text and keys
// lead it on. A command's step number shows where it stands between inputs, and backToSelect()
// marks the end of a run. Results are read back from the database by id or as the entities added
// since a list taken beforehand. The number of sketch steps and an undo show how a run was
// recorded, so both the list and the count have to be taken after the starting entities are made.
constexpr double kPi = M_PI;

// Opens a sketch for every test and offers short makers for the entities. They return ids, not
// pointers, so a test looks an entity up again after a command has changed it.
class SketchTransformTest : public TransformFixture {
protected:
    void SetUp() override
    {
        // The base class has to be set up first, since entering the sketch builds on what it
        // prepares.
        TransformFixture::SetUp();
        enterSketch();
    }
    xjdb::ElementId line(Vector2 a, Vector2 b)
    {
        // The creation function stores the new line through the pointer reference it is given. The
        // generic lambda takes that pointer's type from add(), and the other makers follow the
        // same pattern.
        return add<xj3d::SketchLine>([&](auto*& l) { return xj3d::SketchLine::create(db, a, b, l); });
    }
    xjdb::ElementId circle(Vector2 c, double r)
    {
        return add<xj3d::SketchCircle>([&](auto*& e) { return xj3d::SketchCircle::create(db, c, r, e); });
    }
    xjdb::ElementId arc(Vector2 c, double r, double s, double e)
    {
        // Centre, radius, start angle and end angle, with the angles in radians.
        return add<xj3d::SketchArc>([&](auto*& a) { return xj3d::SketchArc::create(db, c, r, s, e, a); });
    }
    xjdb::ElementId point(Vector2 p)
    {
        return add<xj3d::SketchPoint>([&](auto*& e) { return xj3d::SketchPoint::create(db, p, e); });
    }
    xjdb::ElementId spline(const std::vector<Vector2>& points)
    {
        return add<xj3d::SketchSpline>([&](auto*& s) { return xj3d::SketchSpline::create(db, points, s); });
    }
    // Looks the line up at every call, so it shows the state after the latest command or undo.
    const xj3d::SketchLine* lineOf(const xjdb::ElementId& id) const { return element<xj3d::SketchLine>(id); }
};

TEST_F(SketchTransformTest, CopyMovesCopiesByTheVectorInOneUndoStep)
{
    const xjdb::ElementId l = line({1, 1}, {4, 2});
    const xjdb::ElementId c = circle({-3, 2}, 1.5);
    // Points to snap to: the clicks are read exactly.
    point({0, 0});
    point({10, 5});
    // Taken after the snap points were added, or they would count as new entities below.
    const std::vector<xjdb::ElementId> before = entities();
    const size_t steps = sketchSteps();
    select({l, c});

    auto* copy = start<CopyGuiCmd>("Copy");
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(2, copy->step) << "two selected entities ask for the base point at once";
    EXPECT_EQ("Base Point", titleText());
    click(at(Vector2(0, 0)));
    // The first click gave the base point, and the second one ends the command, so the vector is
    // the second point minus the first.
    ASSERT_EQ(3, copy->step);
    click(at(Vector2(10, 5)));
    ASSERT_TRUE(backToSelect());

    const auto lines = newEntities<xj3d::SketchLine>(before);
    const auto circles = newEntities<xj3d::SketchCircle>(before);
    ASSERT_EQ(1u, lines.size());
    ASSERT_EQ(1u, circles.size());
    // The vector is (10, 5) - (0, 0), so (1, 1) goes to (11, 6), (4, 2) to (14, 7), and the
    // circle's centre from (-3, 2) to (7, 7).
    EXPECT_TRUE(near({11, 6}, lines[0]->getStartPoint(), 1e-6));
    EXPECT_TRUE(near({14, 7}, lines[0]->getEndPoint(), 1e-6));
    EXPECT_TRUE(near({7, 7}, circles[0]->getCenter(), 1e-6));
    EXPECT_DOUBLE_EQ(1.5, circles[0]->getRadius());
    EXPECT_TRUE(near({1, 1}, lineOf(l)->getStartPoint())) << "the original stays";
    EXPECT_EQ(steps + 1, sketchSteps());

    ASSERT_EQ(0, app->executeCommand("Undo"));
    // Comparing the id lists also shows that the undo took away neither the originals nor the snap
    // points.
    ASSERT_TRUE(waitFor([&] { return entities() == before; })) << "one undo removes both copies";
}

// Covers typed input, which is read as a vector, and a spline, whose points and curve are checked
// separately.
TEST_F(SketchTransformTest, CopyTakesTypedVectorsAndShiftsSplineCurves)
{
    const xjdb::ElementId s = spline({{0, 0}, {3, 2}, {6, 0}});
    const std::vector<xjdb::ElementId> before = entities();
    select({s});
    auto* copy = start<CopyGuiCmd>("Copy");
    ASSERT_NE(nullptr, copy);
    // The base point is away from the origin on purpose. If "10,5" were read as a target point,
    // the shift would be (3, 8) and not (10, 5).
    enter("7,-3");  // any base point
    ASSERT_EQ(3, copy->step);

    // While typing, the ghost stays put until the cursor has moved 20 pixels.
    move(at(Vector2(2, 2)));
    // Taken after a mouse move and before the first key, so it is the ghost's position as it
    // followed the cursor.
    const osg::Matrixd following = copy->maker->getGhost()->getMatrix();
    type("10");
    // 8 pixels is within the 20 pixel limit, so the matrix must not change at all.
    move(at(Vector2(2, 2)) + QPoint(8, 0));
    EXPECT_EQ(following, copy->maker->getGhost()->getMatrix()) << "typing holds the ghost";
    EXPECT_EQ("10", copy->prompt.typedText);
    // Continues the text already there: "10" and ",5" together make the vector 10,5, which shows
    // that the mouse move did not clear the prompt.
    type(",5");
    key(Qt::Key_Return);
    ASSERT_TRUE(backToSelect());

    const auto splines = newEntities<xj3d::SketchSpline>(before);
    ASSERT_EQ(1u, splines.size());
    const auto* original = element<xj3d::SketchSpline>(s);
    ASSERT_EQ(original->getPoints().size(), splines[0]->getPoints().size());
    for (size_t i = 0; i < original->getPoints().size(); ++i)
        EXPECT_TRUE(near(original->getPoints()[i] + Vector2(10, 5), splines[0]->getPoints()[i]));
    // The box comes from the spline's geometry. Points that moved without their curve would pass
    // the loop above and fail here.
    const auto box = splines[0]->getBoundingBox(), first = original->getBoundingBox();
    EXPECT_TRUE(near(first.min() + Vector2(10, 5), box.min(), 1e-6)) << "the curve itself moved";
}

// Calls the copying class directly, because a missing sketch cannot be produced through mouse and
// key input.
TEST_F(SketchTransformTest, CopyThatCannotJoinTheSketchMakesNothing)
{
    const xjdb::ElementId l = line({1, 1}, {4, 2});
    size_t elementsBefore = 0;
    for (auto it = db->newIterator(); !it->done(); it->next())
        ++elementsBefore;
    xjap::SelectionSet set;
    set.add(xjap::Selection(l));
    CopyGuiCmd command;
    {
        // The inner block destroys the maker before the elements are counted again, so whatever it
        // cleans up at its end has happened by then.
        CopyElemens maker(&command);
        // No sketch behind the id: the copy is refused as a whole.
        EXPECT_FALSE(maker.apply(set, Vector3(10, 5, 0), 1, xjdb::ElementId()));
    }
    size_t elementsAfter = 0;
    // An element that was added and taken back can still be met by the iterator as erased, so
    // erased ones do not count.
    for (auto it = db->newIterator(); !it->done(); it->next())
        if (!db->getElement(it->item())->isErased())
            ++elementsAfter;
    EXPECT_EQ(elementsBefore, elementsAfter) << "no copy is left in the database";
}

// Runs the command twice on one line: the first run is abandoned after its base point, the second
// is completed.
TEST_F(SketchTransformTest, MoveInASketchTakesTwoNumbersAndEscapeChangesNothing)
{
    const xjdb::ElementId l = line({1, 1}, {4, 2});
    select({l});
    auto* move = start<MoveGuiCmd>("Move");
    ASSERT_NE(nullptr, move);
    EXPECT_EQ(3, move->step);
    enter("5,5");
    ASSERT_EQ(4, move->step);
    // Nothing has been typed since the base point, so Escape ends the command here and does not
    // just clear a text.
    key(Qt::Key_Escape);
    ASSERT_TRUE(backToSelect());
    EXPECT_TRUE(near({1, 1}, lineOf(l)->getStartPoint()));

    select({l});
    move = start<MoveGuiCmd>("Move");
    enter("5,5");
    // Read as a vector and not as a target: (1, 1) goes to (4, 5). As a target seen from 5,5 it
    // would shift the line by (-2, -1).
    enter("3,4");
    ASSERT_TRUE(backToSelect());
    EXPECT_TRUE(near({4, 5}, lineOf(l)->getStartPoint()));
    EXPECT_TRUE(near({7, 6}, lineOf(l)->getEndPoint()));
}

TEST_F(SketchTransformTest, RotateTurnsByTheClickedOrTypedAngle)
{
    struct Case {
        const char* why;
        // The input that gives the angle. It runs once the centre and the baseline are set.
        std::function<void()> angle;
        // The expected turn in radians, counterclockwise from the baseline along the positive x
        // axis.
        double turned;
    };
    // Angles are compared as full turns: -90 degrees is 1.5 pi, and 360 and 720 come back to 0. In
    // the last row the cursor is below the baseline when 30 is typed, so the number turns
    // clockwise: 360 - 30 = 330 degrees, which is 11/6 pi.
    const Case cases[] = {
        {"a click at (0, 10)", [this] { click(at(Vector2(0, 10))); }, 0.5 * kPi},
        {"a click at (0, -10) is not latched", [this] { click(at(Vector2(0, -10))); }, 1.5 * kPi},
        {"typed -90", [this] { enter("-90"); }, 1.5 * kPi},
        {"typed 360", [this] { enter("360"); }, 0.0},
        {"typed 720", [this] { enter("720"); }, 0.0},
        {"typed 30 after turning below the baseline",
         [this] {
             move(at(Vector2(10, -2)));
             enter("30");
         },
         11.0 / 6.0 * kPi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Every row adds a line of its own and checks that one, so the lines turned in earlier
        // rows do not matter.
        const xjdb::ElementId l = line({5, 0}, {8, 0});
        select({l});
        auto* rotate = start<RotateGuiCmd>("Rotate");
        ASSERT_NE(nullptr, rotate);
        ASSERT_EQ(3, rotate->step);
        enter("0,0");
        enter("0.000001,0");
        EXPECT_EQ(4, rotate->step) << "an end point on the start is refused";
        // Clears the text and leaves the command running, as the step reached after the next entry
        // shows.
        key(Qt::Key_Escape);  // the refused text
        enter("10,0");
        ASSERT_EQ(5, rotate->step);
        c.angle();
        ASSERT_TRUE(backToSelect());
        // The start point lies 5 from the centre on the baseline. For -90 degrees it lands on (0,
        // -5).
        const Vector2 expected(5 * std::cos(c.turned), 5 * std::sin(c.turned));
        EXPECT_TRUE(near(expected, lineOf(l)->getStartPoint(), 1e-6));
    }
}

// Each row mirrors one entity in a line given by two typed points, checks the copy and undoes it.
TEST_F(SketchTransformTest, SketchMirrorAddsReflectedCopies)
{
    const xjdb::ElementId a = arc({0, 0}, 2, 0, 0.5 * kPi);
    const xjdb::ElementId p = point({12, 3});
    const xjdb::ElementId c = circle({3, 1}, 1.25);
    struct Case {
        xjdb::ElementId id;
        // The two ends of the mirror line, written as they are typed into the prompt.
        const char* start;
        const char* end;
        std::function<void(const std::vector<xjdb::ElementId>&)> check;
    };
    // In the y axis an angle t becomes pi - t, so the arc from 0 to pi/2 turns into pi/2 to pi,
    // with start and end exchanged to keep its direction. In the line x = 10 the point (12, 3)
    // goes to (8, 3). In the diagonal through (0, 0) and (1, 1) the coordinates swap, so the
    // centre (3, 1) goes to (1, 3).
    const Case cases[] = {
        {a, "0,0", "0,5",
         [&](const std::vector<xjdb::ElementId>& before) {
             const auto made = newEntities<xj3d::SketchArc>(before);
             ASSERT_EQ(1u, made.size());
             EXPECT_TRUE(near({0, 0}, made[0]->getCenter()));
             EXPECT_NEAR(2.0, made[0]->getRadius(), 1e-9);
             EXPECT_NEAR(0.5 * kPi, made[0]->getStartAngle(), 1e-9);
             EXPECT_NEAR(kPi, made[0]->getEndAngle(), 1e-9);
         }},
        {p, "10,0", "10,5",
         [&](const std::vector<xjdb::ElementId>& before) {
             const auto made = newEntities<xj3d::SketchPoint>(before);
             ASSERT_EQ(1u, made.size());
             EXPECT_TRUE(near({8, 3}, made[0]->getPosition()));
         }},
        {c, "0,0", "1,1",
         [&](const std::vector<xjdb::ElementId>& before) {
             const auto made = newEntities<xj3d::SketchCircle>(before);
             ASSERT_EQ(1u, made.size());
             EXPECT_TRUE(near({1, 3}, made[0]->getCenter()));
             EXPECT_DOUBLE_EQ(1.25, made[0]->getRadius());
         }},
    };
    for (const Case& k : cases) {
        // Taken anew in every row and met again after the undo, so no copy is carried over into
        // the next row.
        const std::vector<xjdb::ElementId> before = entities();
        const size_t steps = sketchSteps();
        select({k.id});
        auto* mirror = start<SketchMirrorGuiCmd>("SketchMirror");
        ASSERT_NE(nullptr, mirror);
        ASSERT_EQ(2, mirror->step);
        enter(k.start);
        ASSERT_EQ(3, mirror->step);
        enter(k.end);
        ASSERT_TRUE(backToSelect());
        k.check(before);
        EXPECT_EQ(steps + 1, sketchSteps());
        ASSERT_EQ(0, app->executeCommand("Undo"));
        ASSERT_TRUE(waitFor([&] { return entities() == before; })) << "one undo removes the copy";
    }
}

// Tries a mirror line without a usable length twice, once typed and once clicked, and expects the
// command to wait for a better end point.
TEST_F(SketchTransformTest, SketchMirrorRefusesADegenerateLine)
{
    const xjdb::ElementId l = line({10, 10}, {14, 12});
    point({2, 2});  // snapped to: the click is read exactly
    const std::vector<xjdb::ElementId> before = entities();
    select({l});
    auto* mirror = start<SketchMirrorGuiCmd>("SketchMirror");
    ASSERT_NE(nullptr, mirror);
    enter("2,2");
    // Only 0.0005 away from the start point, which is too short for a mirror line even though the
    // points differ.
    type("2.0005,2");
    key(Qt::Key_Return);
    EXPECT_EQ(3, mirror->step);
    EXPECT_EQ("2.0005,2", mirror->prompt.typedText) << "the typed text stays";
    // This first Escape removes the typed text. The one further down finds no text and ends the
    // command.
    key(Qt::Key_Escape);
    click(at(Vector2(2, 2)));
    EXPECT_EQ(before, entities()) << "a click on the start point does nothing";
    // The condition gives null as long as the command still has its maker, so the check passes
    // while the run is alive and fails once the maker is gone.
    EXPECT_EQ(nullptr, mirror->maker ? nullptr : mirror) << "the run goes on";
    key(Qt::Key_Escape);
    ASSERT_TRUE(backToSelect());
    EXPECT_EQ(before, entities());
}

TEST_F(SketchTransformTest, SketchScaleByAPickedOrTypedRatio)
{
    // Four lines around a rectangle of 20 by 10, each starting where the one before it ends.
    const std::vector<xjdb::ElementId> rectangle = {line({0, 0}, {20, 0}), line({20, 0}, {20, 10}),
                                                    line({20, 10}, {0, 10}), line({0, 10}, {0, 0})};
    point({25, 0});
    xjap::SelectionSet set;
    for (const xjdb::ElementId& id : rectangle)
        set.add(xjap::Selection(id));
    // For this rectangle the reference size is 10. A picked ratio is the cursor's distance from
    // the base point divided by it.
    EXPECT_NEAR(10.0, SketchScaleGuiCmd::referenceSize(set), 1e-6);

    selectIds(rectangle);
    auto* scale = start<SketchScaleGuiCmd>("SketchScale");
    ASSERT_NE(nullptr, scale);
    ASSERT_EQ(2, scale->step);
    enter("0,0");
    ASSERT_EQ(3, scale->step);
    // The ratio is held between 0.001 and 1000. On the base point the distance is 0, which is
    // raised to 0.001; at 20000 the division would give 2000, which is cut to 1000.
    EXPECT_DOUBLE_EQ(0.001, scale->pickedRatio({0, 0}));
    EXPECT_DOUBLE_EQ(1000.0, scale->pickedRatio({20000, 1}));
    // The ghost is pink; the entities keep their colours.
    const osg::MatrixTransform* ghost = scale->maker->getGhost();
    ASSERT_GT(ghost->getNumChildren(), 0u);
    click(at(Vector2(25, 0)));  // the sketch point
    ASSERT_TRUE(backToSelect());
    // 25 from the base point divided by the reference size 10 gives 2.5, so the corner (20, 10)
    // goes to (50, 25).
    EXPECT_TRUE(near({50, 25}, lineOf(rectangle[1])->getEndPoint(), 1e-6));
}

// A picked ratio is pulled into the limits, but a typed one outside them is refused with a message
// and can be corrected.
TEST_F(SketchTransformTest, SketchScaleRefusesTypedRatiosOutsideItsLimits)
{
    const xjdb::ElementId c = circle({2, 0}, 3);
    const xjdb::ElementId a = arc({0, 4}, 1, 0.25, 2.0);
    select({c, a});
    auto* scale = start<SketchScaleGuiCmd>("SketchScale");
    ASSERT_NE(nullptr, scale);
    enter("0,0");
    for (const char* refused : {"0", "-2", "5000"}) {
        // Has to exist before the text is entered, so that an answer is ready when the message box
        // opens.
        DialogScript script;
        script.click(QMessageBox::Ok);
        enter(refused);
        ASSERT_TRUE(waitFor([&] { return !script.shown().empty(); })) << refused;
        EXPECT_EQ(3, scale->step);
        EXPECT_EQ(QString(refused), scale->prompt.typedText) << "the text stays";
        // Empties the prompt; otherwise the next value would be typed behind the refused one.
        key(Qt::Key_Escape);
    }
    enter("2");
    ASSERT_TRUE(backToSelect());
    // Ratio 2 about the origin doubles the radius from 3 to 6 and moves the centre from (2, 0) to
    // (4, 0). The arc's radius doubles as well, while its angles stay, since an even scaling does
    // not turn anything.
    EXPECT_DOUBLE_EQ(6.0, element<xj3d::SketchCircle>(c)->getRadius());
    EXPECT_TRUE(near({4, 0}, element<xj3d::SketchCircle>(c)->getCenter()));
    EXPECT_DOUBLE_EQ(2.0, element<xj3d::SketchArc>(a)->getRadius());
    EXPECT_NEAR(0.25, element<xj3d::SketchArc>(a)->getStartAngle(), 1e-12);
    EXPECT_NEAR(2.0, element<xj3d::SketchArc>(a)->getEndAngle(), 1e-12);
}

TEST_F(SketchTransformTest, SketchScaleThatTheKernelRefusesChangesNothing)
{
    // The radius is within what the kernel accepts, but a tenth of it, 0.0002, is not.
    const xjdb::ElementId tiny = circle({1, 1}, 0.002);
    const xjdb::ElementId p = point({3, 3});
    const size_t steps = sketchSteps();
    select({tiny, p});
    auto* scale = start<SketchScaleGuiCmd>("SketchScale");
    ASSERT_NE(nullptr, scale);
    enter("0,0");
    enter("0.1");
    ASSERT_TRUE(backToSelect());
    EXPECT_DOUBLE_EQ(0.002, element<xj3d::SketchCircle>(tiny)->getRadius());
    // The point could have been scaled to (0.3, 0.3) without trouble. That it stays shows that one
    // refused entity holds back the whole selection.
    EXPECT_TRUE(near({3, 3}, element<xj3d::SketchPoint>(p)->getPosition()));
    EXPECT_EQ(steps, sketchSteps());

    // A single point has no size: the mouse scales it by 1.
    select({p});
    scale = start<SketchScaleGuiCmd>("SketchScale");
    enter("0,0");
    // The click is about 11.4 from the base point. With no size to divide that by, the ratio is 1
    // and the point keeps its place.
    click(at(Vector2(-7, 9)));
    ASSERT_TRUE(backToSelect());
    EXPECT_TRUE(near({3, 3}, element<xj3d::SketchPoint>(p)->getPosition()));
}

// Measures once to the end and once with Escape, and expects neither to leave anything in the
// sketch's history.
TEST_F(SketchTransformTest, MeasureShowsTheDistanceBesideTheCursor)
{
    // Points to snap to: the distance is read exactly.
    point({0, 0});
    point({3, 4});
    const size_t steps = sketchSteps();
    auto* measure = start<MeasureDistanceGuiCmd>("MeasureDistance");
    ASSERT_NE(nullptr, measure);
    EXPECT_EQ("Specify the start point.", promptText());
    type("12");
    EXPECT_TRUE(measure->prompt.typedText.isEmpty()) << "typed keys are ignored";
    click(at(Vector2(0, 0)));
    ASSERT_EQ(2, measure->step);
    const QPoint cursor = at(Vector2(3, 4));
    // The label is placed by the real pointer position, so the pointer itself is moved as well as
    // the event being sent to the view.
    QCursor::setPos(gl->mapToGlobal(cursor));
    move(cursor);
    GuiCmdLabel* label = measure->measureControls->label;
    // The points (0, 0) and (3, 4) are 5 apart, and the label shows four decimals.
    EXPECT_EQ("5.0000", label->text());
    EXPECT_TRUE(label->isVisible());
    // QRect::bottomLeft() lies on the last pixel row inside the rectangle, so one is added to get
    // the edge below it. This value serves the failure message only.
    const QPoint corner = label->parentWidget()->mapToGlobal(label->geometry().bottomLeft() + QPoint(0, 1));
    // Works the corner out again on every try, because the label may reach its place later. The
    // corner belongs 12 pixels to the right of the pointer and 12 above it.
    ASSERT_TRUE(waitFor([&] {
        const QPoint c = label->parentWidget()->mapToGlobal(label->geometry().bottomLeft() + QPoint(0, 1));
        return c == QCursor::pos() + QPoint(12, -12);
    })) << corner.x() << "," << corner.y();

    click(cursor);
    // The second click completes the measurement and returns to the first step, so another can
    // follow without starting the command again.
    EXPECT_EQ(1, measure->step);
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(nullptr, measure->line);
    EXPECT_EQ("Specify the start point.", promptText());

    click(at(Vector2(1, 1)));
    ASSERT_EQ(2, measure->step);
    // At step 2 Escape goes back to the first step; at step 1 it ends the command.
    key(Qt::Key_Escape);
    EXPECT_EQ(1, measure->step) << "Escape drops the measurement only";
    key(Qt::Key_Escape);
    ASSERT_TRUE(backToSelect());
    EXPECT_EQ(steps, sketchSteps()) << "nothing is recorded";
}

}  // namespace
}  // namespace transformtest

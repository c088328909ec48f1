// The line, centre line and rectangle commands driven by mouse and keys on
// the real view.

#include "SketchCommandTestSupport.h"

#include "sketch/SketchDrawCenterLineGuiCmd.h"
#include "sketch/SketchDrawLineGuiCmd.h"
#include "sketch/SketchDrawRectangleGuiCmd.h"
#include "sketch/SketchPointSteps.h"

#include <xj3d/SketchCenterLine.h>
#include <xjap/CmdStack.h>

#include <QLabel>

namespace sketchtest {

// A table of three point steps and no maker: what the step base does for
// any table, beyond the two steps of the drawing commands. A point with a
// negative x is refused.
class ThreePointTestCmd : public SketchPointSteps {
    XJRX_INLINE_CLASS(ThreePointTestCmd, SketchGuiCmdBase, "sketchtest::ThreePointTestCmd")
public:
    // Points in the order they were accepted. Nothing here clears the list when the steps start
    // over, so points from an abandoned pass stay in it.
    std::vector<xjge::Vector2> accepted;

protected:
    // Steps count from 1 and each entry carries the number of the step after it. The third entry
    // points back to 1, so the table runs in a loop and the command never ends by itself.
    std::vector<SketchPointStep> pointSteps() override
    {
        auto pointStep = [this](const char* text, int next) {
            SketchPointStep s;
            s.prompt = {text, QString(text).toUpper()};
            // next is captured by value because the step runs long after pointStep has returned. A
            // reference would dangle.
            s.accept = [this, next](const xjge::Vector2& p) {
                // Refusing comes before any change, so a refused point is neither stored nor moves
                // the step on.
                if (p.x() < 0.0)
                    return false;
                accepted.push_back(p);
                setStep(next);
                return true;
            };
            return s;
        };
        return {pointStep("first", 2), pointStep("second", 3), pointStep("third", 1)};
    }
    // Null is a valid answer here: these steps build no element, which also leaves dropMaker with
    // nothing to do.
    GuiCmdMakeElement* currentMaker() const override { return nullptr; }
    void dropMaker() override {}
};

namespace {

class SketchDrawingTest : public SketchAppTest {
protected:
    void SetUp() override
    {
        SketchAppTest::SetUp();
        // The sketch environment read on the next line belongs to the sketch entered here, so the
        // order matters.
        enterNewSketch();
        sketchId = sketchEnvironment()->sketchId;
    }
    void expectCorners(const std::vector<xjge::Vector2>& corners)
    {
        const std::vector<LineEnds> lines = linesOf(sketchId);
        ASSERT_EQ(4u, lines.size());
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_TRUE(near(corners[i], lines[i].start)) << "line " << i;
            EXPECT_TRUE(near(corners[(i + 1) % 4], lines[i].end)) << "line " << i;
        }
    }
    xjdb::ElementId sketchId;
};

TEST_F(SketchDrawingTest, TypedLineEndsAndRefusedShortLine)
{
    auto* cmd = startCommand<SketchDrawLineGuiCmd>("Line");
    ASSERT_NE(nullptr, cmd);
    type("0,0");
    ASSERT_EQ(2, cmd->step);
    ASSERT_EQ(1u, linesOf(sketchId).size()) << "the line follows the cursor from the start";

    type("0.0005,0");
    EXPECT_EQ(2, cmd->step) << "shorter than the smallest length";
    EXPECT_EQ(QString("0.0005,0"), cmd->prompt.typedText) << "refused text stays";
    escape();  // clears the typed text only
    EXPECT_EQ(2, cmd->step);
    EXPECT_TRUE(cmd->prompt.typedText.isEmpty());

    // The second step of a line reads a pair as length and angle in degrees: 10 at 90 from (0, 0)
    // ends at (0, 10), not at (10, 90).
    type("10,90");
    ASSERT_EQ(2, cmd->step) << "the next line starts at once";
    std::vector<LineEnds> lines = linesOf(sketchId);
    // One finished line plus the one that now follows the cursor.
    ASSERT_EQ(2u, lines.size());
    EXPECT_TRUE(near({0, 0}, lines[0].start));
    EXPECT_TRUE(near({0, 10}, lines[0].end, 1e-9));
    EXPECT_TRUE(near({0, 10}, lines[1].start, 1e-9));

    escape();  // drops only the line following the cursor
    EXPECT_EQ(1, cmd->step);
    lines = linesOf(sketchId);
    ASSERT_EQ(1u, lines.size());
    EXPECT_TRUE(near({0, 10}, lines[0].end, 1e-9));

    escape();  // ends the command
    EXPECT_TRUE(waitFor([this] { return currentCommandName() == "SelectGuiCmd"; }));
    EXPECT_EQ(1u, linesOf(sketchId).size());
    EXPECT_EQ(sketchEnvironment()->group, manager().getCurrentTransaction()) << "no maker group left open";
}

TEST_F(SketchDrawingTest, ClickedLinesChainAndALengthFollowsTheCursor)
{
    auto* cmd = startCommand<SketchDrawLineGuiCmd>("Line");
    ASSERT_NE(nullptr, cmd);
    clickAt(widgetPoint(osg::Vec3d(0, 0, 0)));
    ASSERT_EQ(2, cmd->step);
    moveTo(widgetPoint(osg::Vec3d(20, 0, 0)));
    std::vector<LineEnds> lines = linesOf(sketchId);
    ASSERT_EQ(1u, lines.size());
    EXPECT_GT(lines[0].end.x(), 15.0) << "the end follows the cursor";
    clickAt(widgetPoint(osg::Vec3d(20, 0, 0)));
    lines = linesOf(sketchId);
    ASSERT_EQ(2u, lines.size());
    // The chained start must equal the previous end almost exactly, while the clicked points below
    // get 0.5 of slack because they pass through whole widget pixels.
    EXPECT_TRUE(near(lines[0].end, lines[1].start, 1e-12)) << "the second line starts where the first ended";
    EXPECT_TRUE(near({0, 0}, lines[0].start, 0.5));
    EXPECT_TRUE(near({20, 0}, lines[0].end, 0.5));

    // A single number: that length towards the cursor.
    moveTo(widgetPoint(osg::Vec3d(20, 30, 0)));
    // The cursor is straight above the line's start near (20, 0), so the 5 units go almost wholly
    // into y. The 4.9 further down allows for a slight tilt.
    type("5");
    lines = linesOf(sketchId);
    // Two finished lines and the next one following the cursor.
    ASSERT_EQ(3u, lines.size());
    EXPECT_NEAR(5.0, (lines[1].end - lines[1].start).length(), 1e-9);
    EXPECT_GT(lines[1].end.y() - lines[1].start.y(), 4.9);
}

TEST_F(SketchDrawingTest, RectangleQuadrantsSquaresAndEscape)
{
    auto* cmd = startCommand<SketchDrawRectangleGuiCmd>("Rectangle");
    ASSERT_NE(nullptr, cmd);
    type("0,0");
    moveTo(widgetPoint(osg::Vec3d(-30, -30, 0)));  // down and to the left
    // The typed sizes are positive and the cursor supplies the signs: with it at (-30, -30), 4 by
    // 3 puts the opposite corner at (-4, -3).
    type("4,3");
    expectCorners({{0, 0}, {-4, 0}, {-4, -3}, {0, -3}});

    // Escape in the second step takes all four lines of the unfinished one.
    type("50,50");
    ASSERT_EQ(2, cmd->step);
    // Four lines of the finished rectangle and four of the one just begun at (50, 50).
    EXPECT_EQ(8u, linesOf(sketchId).size());
    escape();
    EXPECT_EQ(1, cmd->step);
    EXPECT_EQ(4u, linesOf(sketchId).size());
    escape();
    EXPECT_TRUE(waitFor([this] { return currentCommandName() == "SelectGuiCmd"; }));
}

TEST_F(SketchDrawingTest, SquareByOneNumberAndCentredRectangle)
{
    auto* cmd = startCommand<SketchDrawRectangleGuiCmd>("Rectangle");
    ASSERT_NE(nullptr, cmd);
    type("0,0");
    moveTo(widgetPoint(osg::Vec3d(30, 30, 0)));
    // A single number is the side of a square, again drawn towards the cursor, here up and to the
    // right.
    type("2");
    expectCorners({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    escape();
    ASSERT_TRUE(waitFor([this] { return currentCommandName() == "SelectGuiCmd"; }));

    // Clear the sketch for the centred one: cancel and enter anew.
    ASSERT_EQ(0, app->executeCommand("CancelSketch"));
    enterNewSketch();
    // The new sketch has its own id. With the old one, expectCorners would look at the cancelled
    // sketch.
    sketchId = sketchEnvironment()->sketchId;
    auto* centred = startCommand<SketchDrawCenterRectangleGuiCmd>("CenterRectangle");
    ASSERT_NE(nullptr, centred);
    type("1,1");
    ASSERT_EQ(2, centred->step);
    type("4");
    EXPECT_EQ(2, centred->step) << "the centred form takes length and width only";
    // Removes the refused 4, so that the next entry starts from empty text.
    escape();
    type("4,2");
    EXPECT_EQ(1, centred->step);
    // Length 4 and width 2 are halved about the centre (1, 1): x runs from 1 - 2 = -1 to 3, y from
    // 1 - 1 = 0 to 2.
    expectCorners({{-1, 0}, {3, 0}, {3, 2}, {-1, 2}});
}

TEST_F(SketchDrawingTest, CenterLineByTypedPoints)
{
    auto* cmd = startCommand<SketchDrawCenterLineGuiCmd>("CenterLine");
    ASSERT_NE(nullptr, cmd);
    type("0,0");
    ASSERT_EQ(2, cmd->step);
    type("0,0.0005");
    EXPECT_EQ(2, cmd->step) << "too short";
    escape();
    // Unlike in the line command, the pair is read as x and y: the end lies at (0, 10).
    type("0,10");
    EXPECT_EQ(1, cmd->step) << "waits for a new start point";
    const auto* sketch = xj3d::Sketch::cast(db->getElement(sketchId));
    auto it = sketch->newIterator();
    // The axis must be the first item of the sketch, so the refused short one may not have left an
    // element before it.
    ASSERT_FALSE(it->done());
    const auto* axis = xj3d::SketchCenterLine::cast(db->getElement(it->item()));
    ASSERT_NE(nullptr, axis);
    EXPECT_TRUE(near({0, 10}, axis->getEndPoint()));
    EXPECT_NEAR(10.0, axis->getLength(), 1e-12);
}

TEST_F(SketchDrawingTest, StepTablesOfAnyLengthRefuseKeepTextAndStartOver)
{
    // Registers the command only if the stack does not know it yet, so the test can run again on
    // the same stack.
    if (!app->getCmdStack()->findCommand("ThreePointTest"))
        ASSERT_EQ(0, app->getCmdStack()->addCommand("ThreePointTest", 0, ThreePointTestCmd::desc()));
    auto* cmd = startCommand<ThreePointTestCmd>("ThreePointTest");
    ASSERT_NE(nullptr, cmd);
    // Checks the step number with both labels. The upper-case title is the second string of the
    // prompt set in pointSteps.
    auto expectStep = [cmd](int step, const char* text) {
        EXPECT_EQ(step, cmd->step);
        EXPECT_EQ(QString(text), cmd->prompt.promptLabel->text());
        EXPECT_EQ(QString(text).toUpper(), cmd->prompt.titleLabel->text());
    };
    expectStep(1, "first");
    type("1,1");
    expectStep(2, "second");
    type("-1,0");
    expectStep(2, "second");
    EXPECT_EQ(QString("-1,0"), cmd->prompt.typedText) << "refused text stays";
    escape();  // clears the typed text only
    type("2,2");
    expectStep(3, "third");
    escape();  // past the first step: starts over
    expectStep(1, "first");
    // Three points from step 1 go once round the table and end at step 1 again.
    for (const char* point : {"3,3", "4,4", "5,5"})
        type(point);
    expectStep(1, "first");
    // (1, 1) and (2, 2) come from the pass that Escape broke off, and the refused (-1, 0) is
    // absent.
    const std::vector<xjge::Vector2> expected = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}};
    ASSERT_EQ(expected.size(), cmd->accepted.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(near(expected[i], cmd->accepted[i])) << i;
    escape();  // in the first step: ends
    EXPECT_TRUE(waitFor([this] { return currentCommandName() == "SelectGuiCmd"; }));
}

}  // namespace
}  // namespace sketchtest

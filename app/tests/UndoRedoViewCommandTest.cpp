// Undo and redo in modelling and inside a sketch edit, the enabling of their
// actions, and the view, About and Help commands.

#include "DocumentCommandTestSupport.h"

#include "commands/UndoRedoCommands.h"
#include "commands/ViewCommands.h"
#include "scene/CameraOperations.h"
#include "scene/Scene.h"
#include "scene/View.h"
#include "sketch/SketchEnvironment.h"

#include <xjap/CmdManager.h>
#include <xjap/Command.h>
#include <xjap/EnvManager.h>
#include <xjap/SelManager.h>
#include <xjap/Selection.h>
#include <xjap/SelectionSet.h>
#include <xjdb/TransactionGroup.h>

#include <osgGA/StandardManipulator>
#include <osgViewer/View>

#include <QUrl>

#include <cmath>

namespace doctest {
namespace {

// Shared base of the command tests below: they drive the application by keys, clicks and commands,
// then read the outcome back from the database, the transaction manager, the selection set and the
// camera. Its helpers turn that state into plain values that can be compared. The undo cases rely
// on committed leaf transactions being the steps, so each one builds model data in such leaves
// first and then watches the Undo and Redo actions follow. The view cases inherit the same helpers
// through a derived fixture.
class UndoRedoTest : public MainWindowTest {
protected:
    // Adds to what is already selected, so two calls give a set of two; a caller that wants a
    // fresh set has to deselect first. The pending change is applied here so that the next command
    // or check already sees it.
    void select(const xjap::Selection& selection)
    {
        xjap::SelManager* selections = app->getSelManager();
        selections->select(selection);
        selections->applyPendingChanges();
    }
    bool enabled(const char* name) const { return action(name)->isEnabled(); }
    // With no command running this gives an empty string, so a comparison with "Select" fails as a
    // normal expectation and no null pointer is read.
    std::string runningCommand() const
    {
        const xjap::Command* command = app->getCmdManager()->getCurrentCommand();
        return command ? command->getName() : std::string();
    }
    // An undone element may still be found by its id but marked erased, or not be found at all;
    // both count as not live.
    bool isLive(const xjdb::ElementId& id) const
    {
        const xjdb::Element* element = database()->getElement(id);
        return element && !element->isErased();
    }
};

TEST_F(UndoRedoTest, UndoAndRedoStepTheModelAndTheActionsFollowTheStacks)
{
    EXPECT_FALSE(enabled("Undo"));
    EXPECT_FALSE(enabled("Redo"));
    const xjdb::ElementId block = makeBlock();
    EXPECT_TRUE(enabled("Undo"));
    EXPECT_FALSE(enabled("Redo"));
    // The block is selected before it is undone, so that the later check on an empty selection set
    // proves that undo drops a selected element that is gone.
    select(xjap::Selection(block));

    key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return !isLive(block); }));
    EXPECT_TRUE(app->getSelManager()->getSelectionSet().isEmpty());
    // Building the block counts as a single step: one undo takes it away and leaves nothing
    // further to undo.
    EXPECT_FALSE(enabled("Undo"));
    EXPECT_TRUE(enabled("Redo"));
    EXPECT_EQ("Select", runningCommand());

    key(Qt::Key_Y, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return isLive(block); }));
    // Volume and face count show that redo brings back the solid's geometry as well as the live
    // element.
    EXPECT_NEAR(1000.0, volumeOf(extrusion()), 1e-6);
    EXPECT_EQ(6, faceCount(extrusion()));
    EXPECT_TRUE(enabled("Undo"));
    EXPECT_FALSE(enabled("Redo"));

    // Nothing left to redo: silent, and nothing changes.
    DialogScript script;
    click("Redo");
    EXPECT_TRUE(script.shown().empty());
    EXPECT_TRUE(isLive(block));
    EXPECT_EQ("Select", runningCommand());

    // An open leaf (a change under way) allows neither.
    ASSERT_NE(nullptr, transactions()->startTransaction());
    updateUndoRedoActions();
    EXPECT_FALSE(enabled("Undo"));
    EXPECT_FALSE(enabled("Redo"));
    transactions()->abortTransaction();
    updateUndoRedoActions();
    EXPECT_TRUE(enabled("Undo"));
}

TEST_F(UndoRedoTest, InsideASketchEditStepsStayInTheSketchGroup)
{
    struct Case {
        const char* why;
        bool existingSketch;
        // Whether Undo is offered once the group has one committed child. For a new sketch that
        // child is the sketch's own creation, which must not be undone from inside; for an
        // existing sketch it is an ordinary added line.
        bool undoAfterFirstChild;
    };
    const Case cases[] = {{"a new sketch: its creation is not undone", false, false},
                          {"an existing sketch", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        xjdb::Database* db = database();
        xj3d::Sketch* sketch = nullptr;
        const xj3d::SketchPlane plane(xjge::Vector3(0, 0, 4), xjge::Vector3(0, 0, 1), xjge::Vector3(1, 0, 0));
        std::shared_ptr<SketchEnvironment> environment;
        if (c.existingSketch) {
            // The existing sketch is committed in its own leaf before the edit starts, so it lies
            // outside the edit's group and outlives the discard at the end of the case.
            xjdb::Transaction* leaf = transactions()->startTransaction();
            ASSERT_NE(nullptr, leaf);
            ASSERT_EQ(0, xj3d::Sketch::create(db, plane, sketch));
            leaf->addElement(sketch);
            ASSERT_EQ(0, transactions()->endTransaction());
            environment = std::make_shared<SketchEnvironment>(*sketch);
        } else {
            environment = std::make_shared<SketchEnvironment>(plane);
        }
        // Entering opens the edit's group (and makes a new sketch in its
        // first child).
        ASSERT_EQ(0, app->getEnvManager()->pushEnvironment(environment));
        // The group and the sketch id are read only after the push, because entering the
        // environment is what sets them up for a new sketch.
        xjdb::Transaction* group = environment->group;
        ASSERT_NE(nullptr, group);
        ASSERT_EQ(group, transactions()->getCurrentTransaction());
        const xjdb::ElementId sketchId = environment->sketchId;
        ASSERT_FALSE(sketchId.isNull());
        // Commits one line as one undo step. The line and the sketch's changed entity list share
        // the leaf, so undo takes back both together. An ASSERT that fails in here returns from
        // the lambda only, and the case goes on.
        auto addLine = [&](double y) {
            xjdb::Transaction* leaf = transactions()->startTransaction();
            ASSERT_NE(nullptr, leaf);
            xj3d::SketchLine* line = nullptr;
            ASSERT_EQ(0, xj3d::SketchLine::create(db, xjge::Vector2(0, y), xjge::Vector2(5, y), line));
            leaf->addElement(line);
            xjdb::Element* opened = leaf->openElement(sketchId);
            ASSERT_NE(nullptr, opened);
            xj3d::Sketch::cast(opened)->addEntity(line);
            ASSERT_EQ(0, transactions()->endTransaction());
        };
        if (c.existingSketch) {
            EXPECT_FALSE(enabled("Undo")) << "nothing committed in the group yet";
            addLine(0);
        }
        EXPECT_EQ(c.undoAfterFirstChild, enabled("Undo"));
        EXPECT_FALSE(enabled("Redo"));
        addLine(1);
        EXPECT_TRUE(enabled("Undo"));

        // The environment's copy of the plane is brought back to the sketch's.
        environment->sketchPlane = xj3d::SketchPlane();
        // This counts all that elements() lists, not just lines; only the difference matters.
        // Undoing the second addLine must lower it by exactly one.
        const size_t linesBefore = elements().size();
        click("Undo");
        EXPECT_EQ(linesBefore - 1, elements().size());
        EXPECT_TRUE(isLive(sketchId)) << "the step stays inside the sketch's group";
        EXPECT_EQ(group, transactions()->getCurrentTransaction());
        // One undo returns to the state after the first child. A new sketch is left with its
        // creation, so Undo is off; an existing sketch still has the line at y = 0, so Undo stays
        // on.
        EXPECT_EQ(c.undoAfterFirstChild, enabled("Undo"));
        EXPECT_TRUE(enabled("Redo"));
        EXPECT_NEAR(4.0, environment->sketchPlane.getOrigin().z(), 1e-12);
        EXPECT_EQ("Select", runningCommand());

        click("Redo");
        EXPECT_EQ(linesBefore, elements().size());
        EXPECT_FALSE(enabled("Redo"));

        // Discarding the edit aborts the group: a new sketch goes with it.
        ASSERT_EQ(0, app->getEnvManager()->popEnvironment(false));
        // No transaction may stay open here, since the next case starts its own leaf at the top
        // level.
        EXPECT_EQ(nullptr, transactions()->getCurrentTransaction());
        EXPECT_EQ(c.existingSketch, isLive(sketchId));
    }
}

// Compares each axis on its own. A failure is reported at these lines, so callers that loop over
// cases add a SCOPED_TRACE to tell which case it was.
void expectNear(const osg::Vec3d& expected, const osg::Vec3d& actual, double tolerance)
{
    EXPECT_NEAR(expected.x(), actual.x(), tolerance);
    EXPECT_NEAR(expected.y(), actual.y(), tolerance);
    EXPECT_NEAR(expected.z(), actual.z(), tolerance);
}

class ViewCommandTest : public UndoRedoTest {
protected:
    osgViewer::View* osgView() const { return app->getActiveView()->getOsgView(); }
    // Gives null if the view's manipulator is of another kind; camera() and the fit test use the
    // result directly and so need a StandardManipulator.
    osgGA::StandardManipulator* manipulator() const
    {
        return dynamic_cast<osgGA::StandardManipulator*>(osgView()->getCameraManipulator());
    }
    void camera(osg::Vec3d& eye, osg::Vec3d& centre, osg::Vec3d& up) const
    {
        manipulator()->getTransformation(eye, centre, up);
    }
    // Uses EXPECT because a gtest ASSERT cannot be used in a function that returns a value.
    osg::Vec3d direction() const
    {
        osg::Vec3d result;
        EXPECT_TRUE(getViewDirection(osgView(), result));
        return result;
    }
};

TEST_F(ViewCommandTest, StandardViewsTurnTheCameraBesideTheRunningCommand)
{
    struct Case {
        const char* command;
        osg::Vec3d direction;
        osg::Vec3d up;
    };
    // Each component of the isometric direction has this size, about 0.57735, which gives a unit
    // vector because 3 * s * s = 1. The matching up vector is rounded to six decimals, hence the
    // looser 1e-5 tolerance for up.
    const double s = 1.0 / std::sqrt(3.0);
    // Directions run from the eye into the scene: the front view looks along +Y, so the eye is on
    // the -Y side. Top and bottom look along Z and therefore need an up vector on the Y axis.
    const Case cases[] = {
        {"FrontView", {0, 1, 0}, {0, 0, 1}},  {"BackView", {0, -1, 0}, {0, 0, 1}},
        {"LeftView", {1, 0, 0}, {0, 0, 1}},   {"RightView", {-1, 0, 0}, {0, 0, 1}},
        {"TopView", {0, 0, -1}, {0, 1, 0}},   {"BottomView", {0, 0, 1}, {0, -1, 0}},
        {"IsometricView", {-s, s, -s}, {-0.408248, 0.408248, 0.816497}},
    };
    makeBlock();
    // The executor pointer is kept, not the command's name, so that a selection command that was
    // ended and started anew would not pass as the same one.
    xjap::CmdExecutor* running = app->getCmdManager()->getCurrentExecutor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        click(c.command);
        expectNear(c.direction, direction(), 1e-6);
        osg::Vec3d eye, centre, up;
        camera(eye, centre, up);
        expectNear(c.up, up, 1e-5);
        EXPECT_EQ(running, app->getCmdManager()->getCurrentExecutor()) << "the selection command keeps running";
    }

    // Fit aims at the model's bounding sphere and keeps the direction.
    click("TopView");
    // Moves the aim to (500, 500, 0) while still looking straight down, so the fit has to shift
    // the centre to pass but must leave the direction at (0, 0, -1).
    manipulator()->setTransformation(osg::Vec3d(500, 500, 900), osg::Vec3d(500, 500, 0),
                                                          osg::Vec3d(0, 1, 0));
    click("FitView");
    osg::Vec3d eye, centre, up;
    camera(eye, centre, up);
    expectNear(app->getActiveScene()->getModelBound().center(), centre, 1e-6);
    expectNear(osg::Vec3d(0, 0, -1), direction(), 1e-6);
}

TEST_F(ViewCommandTest, ViewNormalToLooksAtTheOneSelectedPlane)
{
    const xjdb::ElementId block = makeBlock();
    xjdb::ElementId right;
    for (const xjdb::Element* element : elements())
        if (const auto* plane = xj3d::DatumPlane::cast(element); plane && plane->getName() == "RIGHT")
            right = plane->getId();
    ASSERT_FALSE(right.isNull());

    struct Case {
        const char* why;
        std::vector<xjap::Selection> selection;
        bool turns;
    };
    const Case cases[] = {
        {"a face of a solid", {xjap::Selection(32, block, {0})}, false},
        {"two selections", {xjap::Selection(right), xjap::Selection(block)}, false},
        {"nothing selected", {}, false},
        {"the RIGHT datum plane", {xjap::Selection(right)}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case starts from the isometric direction, which differs from the (-1, 0, 0)
        // expected for the RIGHT plane, so a turn and its absence can be told apart.
        click("IsometricView");
        app->getSelManager()->deselectAll();
        app->getSelManager()->applyPendingChanges();
        for (const xjap::Selection& selection : c.selection)
            select(selection);
        const osg::Vec3d before = direction();
        click("ViewNormalTo");
        expectNear(c.turns ? osg::Vec3d(-1, 0, 0) : before, direction(), 1e-6);
        EXPECT_EQ(c.selection.size(), app->getSelManager()->getSelectionSet().count()) << "the selection is kept";
    }

    // Outside a sketch edit there is no sketch to look at.
    const osg::Vec3d before = direction();
    // The command still reports success, 0, when there is nothing to look at; only the unmoved
    // camera shows that it did nothing.
    EXPECT_EQ(0, app->executeCommand("OrientToSketch"));
    expectNear(before, direction(), 1e-9);
}

TEST_F(ViewCommandTest, HelpOpensTheHelpPageOrSaysWhyNotAndAboutShowsItsBox)
{
    std::vector<QUrl> opened;
    bool browserStarts = true;
    // Stands in for the real browser and records each request before giving its result, so the
    // refused attempt is counted too. It captures locals by reference, so the previous opener must
    // be put back before this test returns.
    const UrlOpener previous = setHelpUrlOpener([&](const QUrl& url) {
        opened.push_back(url);
        return browserStarts;
    });
    {
        // Each attempt has a script in its own scope, so the boxes counted belong to that attempt
        // alone.
        DialogScript script;
        click("HelpDocumentation");
        EXPECT_TRUE(script.shown().empty());
    }
    browserStarts = false;
    {
        DialogScript script;
        script.click(QMessageBox::Ok);
        click("HelpDocumentation");
        ASSERT_EQ(1u, script.shown().size());
        EXPECT_EQ(QMessageBox::Warning, script.shown()[0].icon);
        EXPECT_EQ("Unable to open the browser or the help documentation URL.", script.shown()[0].text);
    }
    setHelpUrlOpener(previous);
    ASSERT_EQ(2u, opened.size());
    EXPECT_EQ(QUrl("https://orvex.invalid/help"), opened[0]);

    DialogScript script;
    script.click(QMessageBox::Close);
    click("About");
    ASSERT_EQ(1u, script.shown().size());
    EXPECT_EQ("AboutDialog", script.shown()[0].className);
    EXPECT_FALSE(script.shown()[0].hasParent);
}

}  // namespace
}  // namespace doctest

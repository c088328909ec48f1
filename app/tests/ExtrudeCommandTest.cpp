// The extrusion commands driven like a user does: hovering and clicking a
// sketch in the 3-D view, moving the cursor for the live depth, typing the
// depth, Escape; then the property editor, undo and redo on the result.

#include "ExtrudeCommandTestSupport.h"

#include "commands/DialogRunner.h"
#include "modeling/ExtrudeGuiCmd.h"
#include "modeling/MakeExtrusion.h"
#include "modeling/SolidToCutSelectPreFilter.h"
#include "commands/GuiCmdTransient.h"
#include "scene/HighlightSet.h"
#include "shell/FeatureTreeWidget.h"
#include "shell/PropertyEditorWidget.h"
#include "shell/PropertyEdits.h"

#include <xj3d/SolidImpl.h>
#include <xj3d/TopoNaming.h>
#include <xjap/SelManager.h>
#include <xjap/Selection.h>
#include <xjap/SelectionSet.h>
#include <xjdb/TransactionGroup.h>

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

#include <cmath>
#include <cstdlib>
#include <set>

namespace extrudetest {
namespace {

// Drives the real extrusion commands with synthetic mouse and key events, then checks the outcome
// in the database, the undo stack, the solid's geometry and the drawn pixels. Cursor positions are
// given in model coordinates and projected by toWidget(), so the camera has to be set with
// lookAtModel() first. The helpers build on each other: showRectangle() supplies a sketch and a
// view, pickSketchInView() takes the command to its depth step, and extrudeByTyping() finishes it.
// The id of the new solid is read through madeId() while the command is still current.
class ExtrudeCommandTest : public ExtrudeFixture {
protected:
    // The cast gives null as soon as some other executor is current, so the tests also use null to
    // mean that the command is not running. Fetch it anew after each event that may end the
    // command instead of keeping the pointer.
    ExtrudeGuiCmd* command() const { return dynamic_cast<ExtrudeGuiCmd*>(app->getCmdManager()->getCurrentExecutor()); }

    // An id that is not an extrusion yields 0.0, so a missing solid shows up as a failed depth
    // comparison and not as a crash.
    double depthOf(const xjdb::ElementId& id) const
    {
        const auto* extrusion = xj3d::Extrusion::cast(db->getElement(id));
        return extrusion ? extrusion->getDepth() : 0.0;
    }

    // The made extrusion while the command runs.
    xjdb::ElementId madeId() const
    {
        // Each link of the chain may be null, and the result is then a null id. Once the command
        // has ended this can no longer find the solid, so callers store the id before the
        // finishing Return or click.
        ExtrudeGuiCmd* cmd = command();
        return cmd && cmd->maker && cmd->maker->getElement() ? cmd->maker->getElement()->getId() : xjdb::ElementId();
    }

    // The 10 x 20 rectangle on the XY plane, seen from the front and above.
    xjdb::ElementId showRectangle()
    {
        const xjdb::ElementId id = rectangleSketch(xj3d::SketchPlane(), 0, 0, 10, 20);
        // The sphere leaves room above the sketch for the depths used in the tests; cursor points
        // up to z = 20 are projected through this view.
        lookAtModel(osg::BoundingSphere(osg::Vec3d(5, 10, 5), 20));
        return id;
    }

    // Starts "Extrude", hovers the rectangle's front edge and clicks it.
    void pickSketchInView(const xjdb::ElementId& sketchId)
    {
        // A failed ASSERT returns from this helper only, and the macro needs a void function. That
        // is why the sketch id comes in as a parameter and the made solid is asked for separately.
        ASSERT_EQ(0, app->executeCommand("Extrude"));
        ASSERT_NE(nullptr, command());
        EXPECT_EQ(1, command()->getStep());
        EXPECT_EQ(QString("Select the sketch to extrude."), window()->promptLabel->text());
        // The hover has to come before the click, since the move is what fills validSketch. The
        // point (5, 0, 0) is the middle of the edge from (0, 0) to (10, 0), and it also becomes
        // the foot of the depth axis.
        move(toWidget({5, 0, 0}));
        ASSERT_TRUE(command()->sketchPick.validSketch) << "the usable sketch under the cursor is held";
        click(toWidget({5, 0, 0}));
        ASSERT_EQ(2, command()->getStep());
        EXPECT_EQ(sketchId, command()->sketchId);
        EXPECT_EQ(QString("Specify the extrusion depth; you can directly input the value."),
                  window()->promptLabel->text());
    }

    // The whole road: pick, a live move, the typed depth, Return.
    xjdb::ElementId extrudeByTyping(const xjdb::ElementId& sketchId, const QString& typed)
    {
        pickSketchInView(sketchId);
        // Taken now because madeId() returns a null id after Return has ended the command.
        const xjdb::ElementId id = madeId();
        EXPECT_FALSE(id.isNull());
        // The cursor stands 3 above the picked point (5, 0, 0), so the live depth is about 3. The
        // tolerance is needed because the widget position is a whole pixel; a typed depth is
        // compared exactly instead.
        move(toWidget({5, 0, 3}));
        EXPECT_NEAR(3.0, depthOf(id), 0.3) << "the solid follows the cursor";
        type(typed);
        key(Qt::Key_Return);
        EXPECT_TRUE(backToSelect());
        return id;
    }

    std::set<xj3d::TopoName> faceNames(const xjdb::ElementId& id) const
    {
        std::set<xj3d::TopoName> names;
        const xj3d::Solid* found = solid(id);
        // No solid gives an empty set, which fails the callers' comparison with six names.
        if (!found)
            return names;
        const auto* impl = static_cast<const xj3d::SolidImpl*>(found->getImpl());
        const TopoDS_Shape shape = found->getShape();
        const SolidFacts facts = factsOf(shape);
        for (int i = 0; i < facts.faces; ++i) {
            xj3d::TopoName name;
            EXPECT_TRUE(impl->getTopoNaming()->getSubShapeName(shape, TopAbs_FACE, i, name)) << "face " << i;
            // Equal names collapse in the set, so a box yields six entries only if each of its
            // faces has a name of its own.
            names.insert(name);
        }
        return names;
    }

    void select(const xjdb::ElementId& id)
    {
        xjap::SelectionSet set;
        set.add(xjap::Selection(id));
        app->getSelManager()->setSelection(set);
        // Applied at once, so that a command started right after this call already finds the new
        // selection.
        app->getSelManager()->applyPendingChanges();
    }

    // Returns null while the editor shows no "Depth" field. Callers poll for it after changing the
    // selection.
    ParamLineEdit* depthField() const
    {
        for (auto* edit : app->getPropertyEditor()->findChildren<ParamLineEdit*>())
            if (edit->getParamName() == "Depth")
                return edit;
        return nullptr;
    }

    // Sum of the absolute red, green and blue differences, from 0 to 765. For example (10, 20, 30)
    // against (40, 20, 0) gives 30 + 0 + 30 = 60, which is just not enough for the "greater than
    // 60" check.
    static int colourDistance(QRgb a, QRgb b)
    {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
    }
};

TEST_F(ExtrudeCommandTest, TypedDepthMakesOneVisibleSolidWithATreeRow)
{
    const xjdb::ElementId sketchId = showRectangle();
    const QPoint centre = toWidget({5, 10, 2.5});
    // Sampled before the solid exists, as the reference for the later comparison. The widget
    // position is in logical pixels and the grabbed image in device pixels, hence the factor.
    const QRgb background = grab().pixel(centre * gl->devicePixelRatioF());
    // Counted after the sketch was made, so that only the steps of the extrusion are measured.
    const size_t undoSteps = manager().getUndoStack().size();

    const xjdb::ElementId id = extrudeByTyping(sketchId, "5");

    ASSERT_EQ(std::vector<xjdb::ElementId>{id}, solids());
    const SolidFacts facts = factsOf(solid(id)->getShape());
    EXPECT_TRUE(facts.valid);
    // 10 x 20 x 5 = 1000.
    EXPECT_NEAR(1000.0, facts.volume, 1e-6);
    EXPECT_EQ(6, facts.faces);
    EXPECT_EQ(12, facts.edges);
    EXPECT_EQ(5.0, depthOf(id));
    EXPECT_EQ(undoSteps + 1, manager().getUndoStack().size()) << "one undo step";
    EXPECT_EQ(nullptr, manager().getCurrentTransaction());

    // The view needs to draw the finished solid before the second grab, or the old picture would
    // be compared.
    ASSERT_TRUE(waitFrames(3));
    const QRgb drawn = grab().pixel(centre * gl->devicePixelRatioF());
    EXPECT_GT(colourDistance(background, drawn), 60) << "the solid covers the middle of the rectangle";

    const auto* row = app->getFeatureTree()->findItems(id);
    ASSERT_NE(nullptr, row);
    ASSERT_NE(nullptr, row->nameItem);
    EXPECT_FALSE(row->nameItem->text().isEmpty());
}

TEST_F(ExtrudeCommandTest, DepthEditedInThePropertyEditorRebuildsAndUndoes)
{
    const xjdb::ElementId id = extrudeByTyping(showRectangle(), "5");
    const std::set<xj3d::TopoName> names = faceNames(id);
    // Guards the later name comparisons: two empty or collapsed sets would also be equal.
    ASSERT_EQ(6u, names.size());

    select(id);
    ParamLineEdit* field = nullptr;
    // The lambda assigns the field while polling, so field is set when the wait succeeds.
    ASSERT_TRUE(waitFor([&] { return (field = depthField()) != nullptr; }));
    // A widget gets the keyboard focus only in an active window, so activation is awaited before
    // setFocus().
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window(), 20000));
    field->setFocus();
    ASSERT_TRUE(waitFor([field] { return field->hasFocus(); }));
    // With the old value selected, the typed 8 replaces it; otherwise the digit would be inserted
    // into the existing text.
    field->selectAll();
    QTest::keyClicks(field, "8");
    QTest::keyClick(field, Qt::Key_Return);

    EXPECT_EQ(8.0, depthOf(id));
    SolidFacts facts = factsOf(solid(id)->getShape());
    EXPECT_TRUE(facts.valid);
    // 10 x 20 x 8 = 1600.
    EXPECT_NEAR(1600.0, facts.volume, 1e-6);
    EXPECT_EQ(6, facts.faces);
    EXPECT_EQ(names, faceNames(id)) << "the rebuilt faces keep their names";

    ASSERT_EQ(0, manager().undo());
    // Undo takes back only the edit, from 8 to 5. The extrusion itself belongs to an earlier step
    // and stays.
    EXPECT_NEAR(1000.0, factsOf(solid(id)->getShape()).volume, 1e-6);
    ASSERT_EQ(0, manager().redo());
    facts = factsOf(solid(id)->getShape());
    EXPECT_TRUE(facts.valid);
    EXPECT_NEAR(1600.0, facts.volume, 1e-6);
    EXPECT_EQ(names, faceNames(id));
}

TEST_F(ExtrudeCommandTest, FiftyLiveMovesStayOneLeafAndOneUndoStep)
{
    const xjdb::ElementId sketchId = showRectangle();
    const size_t undoSteps = manager().getUndoStack().size();
    pickSketchInView(sketchId);
    const xjdb::ElementId id = madeId();
    for (int i = 0; i < 50; ++i)
        move(toWidget({5, 0, 1.0 + 0.1 * i}));
    // The last move has i = 49, so the cursor stands at 1.0 + 4.9 = 5.9.
    EXPECT_NEAR(5.9, depthOf(id), 0.3);

    // While the command runs, the current transaction is a group that collects its changes. It
    // reaches the undo stack as a single step when the command finishes.
    auto* group = dynamic_cast<xjdb::TransactionGroup*>(manager().getCurrentTransaction());
    ASSERT_NE(nullptr, group) << "the maker's group stays open";
    EXPECT_EQ(1u, group->getCommittedChildren().size()) << "every live change merged into one leaf";
    // Between two moves no leaf is left open inside the group.
    EXPECT_EQ(nullptr, group->getCurrentChild());

    // The final depth by a click on the axis.
    click(toWidget({5, 0, 4}));
    ASSERT_TRUE(backToSelect());
    // The click sets the depth from its own position, so 4 replaces the 5.9 of the last move.
    EXPECT_NEAR(4.0, depthOf(id), 0.3);
    EXPECT_EQ(undoSteps + 1, manager().getUndoStack().size());
    ASSERT_EQ(0, manager().undo());
    EXPECT_TRUE(solids().empty()) << "one undo takes the whole extrusion away";
}

TEST_F(ExtrudeCommandTest, EscapeFirstClearsTypingThenLeavesNothing)
{
    const xjdb::ElementId sketchId = showRectangle();
    const size_t undoSteps = manager().getUndoStack().size();
    pickSketchInView(sketchId);
    move(toWidget({5, 0, 3}));
    ASSERT_EQ(1u, solids().size()) << "the live extrusion exists";

    type("7");
    // The first Escape finds typed text and uses itself up on clearing it; the second finds an
    // empty line and cancels the command.
    key(Qt::Key_Escape);
    ASSERT_NE(nullptr, command()) << "Escape with typed text only clears it";
    EXPECT_EQ(2, command()->getStep());
    EXPECT_TRUE(window()->inputLineEdit->text().isEmpty());

    key(Qt::Key_Escape);
    ASSERT_TRUE(backToSelect());
    EXPECT_TRUE(solids().empty());
    EXPECT_EQ(undoSteps, manager().getUndoStack().size()) << "no undo step";
    EXPECT_EQ(nullptr, manager().getCurrentTransaction()) << "the group was rolled back";
    // Cancelling is a rollback and not an undo, so nothing may appear for redo either.
    EXPECT_FALSE(manager().canRedo());
    const auto* sketch = xj3d::Sketch::cast(db->getElement(sketchId));
    ASSERT_NE(nullptr, sketch);
    // An extrusion owns its sketch. The rollback has to release it, or the sketch could not be
    // picked for another extrusion.
    EXPECT_TRUE(sketch->getOwner().isNull()) << "the sketch is free again";
}

TEST_F(ExtrudeCommandTest, RefusedDepthsKeepTheStepAndTheText)
{
    const xjdb::ElementId sketchId = showRectangle();
    pickSketchInView(sketchId);
    const xjdb::ElementId id = madeId();
    move(toWidget({5, 0, 3}));
    // Kept as the exact value, so that even a tiny change by a refused entry is noticed.
    const double live = depthOf(id);
    // Exactly zero, and a positive value that is still too small to be accepted.
    for (const char* refused : {"0", "0.0005"}) {
        SCOPED_TRACE(refused);
        type(refused);
        key(Qt::Key_Return);
        ASSERT_NE(nullptr, command());
        EXPECT_EQ(2, command()->getStep());
        EXPECT_EQ(QString(refused), window()->inputLineEdit->text()) << "refused text stays";
        EXPECT_EQ(live, depthOf(id));
        // Empties the input line for the next entry. Since the refused text is still there, this
        // Escape does not leave the command.
        key(Qt::Key_Escape);
    }
    // A negative depth extrudes to the other side of the sketch.
    type("-10");
    key(Qt::Key_Return);
    ASSERT_TRUE(backToSelect());
    const TopoDS_Shape shape = solid(id)->getShape();
    // 10 x 20 x 10 = 2000, positive in spite of the negative depth.
    EXPECT_NEAR(2000.0, factsOf(shape).volume, 1e-6);
    // The volume is the same for both directions, so the centre of mass tells them apart: a solid
    // from z = -10 to z = 0 has it at z = -5.
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    EXPECT_NEAR(-5.0, props.CentreOfMass().Z(), 1e-6);
}

TEST_F(ExtrudeCommandTest, WithoutAFreeSketchTheCommandDoesNotStart)
{
    DialogScript script;
    // The answer is prepared beforehand because the message box opens and closes inside
    // executeCommand().
    script.click(QMessageBox::Ok);
    app->executeCommand("Extrude");
    ASSERT_EQ(1u, script.shown().size());
    EXPECT_EQ(QString("No sketches available. Please create a sketch using the sketch command first."),
              script.shown()[0].text);
    EXPECT_EQ(QMessageBox::Information, script.shown()[0].icon);
    EXPECT_EQ(nullptr, command());
    EXPECT_EQ(nullptr, manager().getCurrentTransaction());
}

TEST_F(ExtrudeCommandTest, AnOpenSketchUnderTheCursorIsRefusedAndCheckedOnce)
{
    // Three sides of a rectangle: no closed profile.
    xjdb::ElementId open;
    {
        xjdb::Transaction* leaf = manager().startTransaction();
        ASSERT_NE(nullptr, leaf);
        xj3d::Sketch* sketch = nullptr;
        ASSERT_EQ(0, xj3d::Sketch::create(db, xj3d::SketchPlane(), sketch));
        ASSERT_EQ(0, leaf->addElement(sketch));
        // The three lines run (0, 20) to (0, 0) to (10, 0) to (10, 20); the side along y = 20 is
        // left out.
        const xjge::Vector2 corners[4] = {{0, 20}, {0, 0}, {10, 0}, {10, 20}};
        for (int i = 0; i < 3; ++i) {
            xj3d::SketchLine* line = nullptr;
            ASSERT_EQ(0, xj3d::SketchLine::create(db, corners[i], corners[i + 1], line));
            ASSERT_EQ(0, leaf->addElement(line));
            ASSERT_EQ(0, sketch->addEntity(line));
        }
        open = sketch->getId();
        // The sketch is committed before the command starts, so that it is ordinary database
        // content and no transaction is open.
        ASSERT_EQ(0, manager().endTransaction());
    }
    lookAtModel(osg::BoundingSphere(osg::Vec3d(5, 10, 5), 20));
    ASSERT_EQ(0, app->executeCommand("Extrude"));
    ASSERT_NE(nullptr, command());
    // The second pass returns to the same sketch after leaving it; there must still be one stored
    // check, with the same verdict.
    for (int pass = 0; pass < 2; ++pass) {
        move(toWidget({5, 0, 0}));
        EXPECT_FALSE(command()->sketchPick.validSketch);
        ASSERT_TRUE(command()->sketchPick.invalidSketchTip) << "the reason is shown at the cursor";
        EXPECT_EQ(open, command()->sketchPick.invalidSketchTip->id);
        ASSERT_EQ(1u, command()->sketchPick.sketchChecks.size());
        EXPECT_FALSE(command()->sketchPick.sketchChecks.begin()->second.usable);
        EXPECT_FALSE(command()->sketchPick.sketchChecks.begin()->second.message.isEmpty());
        move(toWidget({5, 10, 20}));  // off the sketch
        EXPECT_FALSE(command()->sketchPick.invalidSketchTip);
    }
    click(toWidget({5, 0, 0}));
    EXPECT_EQ(1, command()->getStep()) << "nothing taken";

    // Chosen in the feature tree, the same sketch gets a warning box.
    DialogScript script;
    script.click(QMessageBox::Ok);
    // Calls the tree handler directly. It refuses the sketch for the same reason as the hover, so
    // the box shows the stored message.
    command()->onTreeElementClicked(open);
    ASSERT_EQ(1u, script.shown().size());
    EXPECT_EQ(QMessageBox::Warning, script.shown()[0].icon);
    EXPECT_EQ(command()->sketchPick.sketchChecks.begin()->second.message, script.shown()[0].text);
    EXPECT_EQ(1, command()->getStep());
    EXPECT_TRUE(solids().empty());
    // The group is opened only for an accepted sketch, so a refusal has nothing to roll back.
    EXPECT_EQ(nullptr, manager().getCurrentTransaction());
}

TEST_F(ExtrudeCommandTest, ASketchChosenInTheTreeExtrudesFromItsOrigin)
{
    const xjdb::ElementId sketchId = showRectangle();
    ASSERT_EQ(0, app->executeCommand("Extrude"));
    ASSERT_NE(nullptr, command());
    command()->onTreeElementClicked(sketchId);
    ASSERT_EQ(2, command()->getStep());
    // A choice in the tree has no clicked point, so the base point stays at the origin, unlike the
    // (5, 0, 0) of a pick in the view.
    EXPECT_EQ(0.0, command()->basePoint.length());
    const xjdb::ElementId id = madeId();
    move(toWidget({0, 0, 6}));
    EXPECT_NEAR(6.0, depthOf(id), 0.3) << "the depth axis runs through the plane's origin";
}

// Adds nothing to its base; it gives the cut tests a suite name of their own. The inherited
// command() works here too, because the cut command is also an ExtrudeGuiCmd.
class ExtrudeCutCommandTest : public ExtrudeCommandTest {};

TEST_F(ExtrudeCutCommandTest, SingleTargetLosesTheCutVolume)
{
    const xjdb::ElementId target = extrusionOf(rectangleSketch(xj3d::SketchPlane(), 0, 0, 10, 20), 5);
    // A 4 x 4 square inside the target's outline, drawn on the plane of its bottom face.
    const xjdb::ElementId cutSketch = rectangleSketch(xj3d::SketchPlane(), 2, 2, 6, 6);
    lookAtModel(osg::BoundingSphere(osg::Vec3d(5, 10, 5), 20));
    ASSERT_NEAR(1000.0, factsOf(solid(target)->getShape()).volume, 1e-6);
    const size_t undoSteps = manager().getUndoStack().size();

    // The selected sketch is taken at once: the depth step starts.
    select(cutSketch);
    ASSERT_EQ(0, app->executeCommand("ExtrudeCut"));
    ASSERT_NE(nullptr, command());
    EXPECT_EQ(2, command()->getStep());
    // The cut has its own element and id, separate from the solid it changes.
    const xjdb::ElementId cut = madeId();
    type("2");
    key(Qt::Key_Return);
    // With one possible target the command finishes after the depth, without asking for a solid.
    ASSERT_TRUE(backToSelect());

    const SolidFacts facts = factsOf(solid(target)->getShape());
    EXPECT_TRUE(facts.valid);
    // The cut removes 4 x 4 x 2 = 32.
    EXPECT_NEAR(1000.0 - 32.0, facts.volume, 1e-6);
    // The six faces of the box remain, the bottom one now with a hole, and four walls and a floor
    // are added: 6 + 5 = 11.
    EXPECT_EQ(11, facts.faces) << "a pocket of five faces in the bottom face";
    EXPECT_EQ(std::vector<xjdb::ElementId>{cut}, solid(target)->getModifications());
    EXPECT_TRUE(solid(cut)->isCut());
    EXPECT_EQ(undoSteps + 1, manager().getUndoStack().size());

    ASSERT_EQ(0, manager().undo());
    EXPECT_NEAR(1000.0, factsOf(solid(target)->getShape()).volume, 1e-6);
    EXPECT_EQ(std::vector<xjdb::ElementId>{target}, solids()) << "the cut is gone with the same step";
}

TEST_F(ExtrudeCutCommandTest, TwoCandidatesAskForTheTargetAndTakeThePickedOne)
{
    const xjdb::ElementId left = extrusionOf(rectangleSketch(xj3d::SketchPlane(), 0, 0, 10, 20), 5);
    // Stands clear of both the left solid and the cut sketch, yet still counts as a candidate: the
    // choice is left to the user even though only one solid meets the cut.
    const xjdb::ElementId right = extrusionOf(rectangleSketch(xj3d::SketchPlane(), 20, 0, 30, 10), 5);
    const xjdb::ElementId cutSketch = rectangleSketch(xj3d::SketchPlane(), 2, 2, 6, 6);
    lookAtModel(osg::BoundingSphere(osg::Vec3d(15, 10, 5), 25));

    select(cutSketch);
    ASSERT_EQ(0, app->executeCommand("ExtrudeCut"));
    ASSERT_NE(nullptr, command());
    type("2");
    key(Qt::Key_Return);
    // With two candidates, Return accepts the depth and leads to a third step instead of ending
    // the command.
    ASSERT_EQ(3, command()->getStep());
    EXPECT_EQ(QString("Select the solid to cut."), window()->promptLabel->text());

    // A point on the top face of the left solid, away from the area above the cut sketch.
    move(toWidget({5, 15, 5}));
    auto* cutCmd = dynamic_cast<ExtrudeCutGuiCmd*>(command());
    ASSERT_NE(nullptr, cutCmd);
    ASSERT_TRUE(cutCmd->targetPick.hoveredSolid) << "the solid under the cursor is pre-selected";
    EXPECT_EQ(left, cutCmd->targetPick.hoveredSolid->getSelection().getElementId());
    click(toWidget({5, 15, 5}));
    ASSERT_TRUE(backToSelect());

    // The picked solid loses 32 of its 1000; the other keeps its 10 x 10 x 5 = 500.
    EXPECT_NEAR(968.0, factsOf(solid(left)->getShape()).volume, 1e-6);
    EXPECT_NEAR(500.0, factsOf(solid(right)->getShape()).volume, 1e-6);
    // Has to hold before the first modification is read below, hence ASSERT.
    ASSERT_EQ(1u, solid(left)->getModifications().size());

    // What the target pick lets through: free solids that are not cuts.
    SolidToCutSelectPreFilter filter;
    // The filter returns 0 to let an element through and 2 to reject it. The left solid still
    // passes although it already carries a cut.
    EXPECT_EQ(0, filter(db, left, 0));
    EXPECT_EQ(0, filter(db, right, 0));
    EXPECT_EQ(2, filter(db, solid(left)->getModifications()[0], 0)) << "an owned cut";
    EXPECT_EQ(2, filter(db, cutSketch, 0)) << "no solid";
    // A null id is rejected like any other element that is not a solid.
    EXPECT_EQ(2, filter(db, xjdb::ElementId(), 0));
}

}  // namespace
}  // namespace extrudetest

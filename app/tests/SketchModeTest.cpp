// Entering, ending and cancelling sketch editing through the real commands.

#include "SketchCommandTestSupport.h"

#include "commands/DialogRunner.h"
#include "sketch/SketchDrawCenterLineGuiCmd.h"
#include "sketch/SketchDrawRectangleGuiCmd.h"

#include <xj3d/Helix.h>
#include <xj3d/Loft.h>
#include <xj3d/Revolution.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchPoint.h>

#include <orvextest/ShapeCheck.h>

#include <QMessageBox>

#include <functional>

namespace sketchtest {
namespace {

// Adds nothing to the base fixture. It keeps the tests of the mode itself apart from those in
// SketchOwnerTest, where a feature already uses the sketch.
class SketchModeTest : public SketchAppTest {};

TEST_F(SketchModeTest, CancellingANewSketchLeavesNothing)
{
    const std::size_t undoSteps = manager().getUndoStack().size();
    enterNewSketch();
    const xjdb::ElementId sketchId = sketchEnvironment()->sketchId;
    ASSERT_NE(nullptr, xj3d::Sketch::cast(db->getElement(sketchId)));
    // Without a command running, the group opened for the edit is the innermost transaction. What
    // commands commit inside it becomes part of the edit, and cancelling drops it as a whole.
    EXPECT_EQ(sketchEnvironment()->group, manager().getCurrentTransaction());
    EXPECT_TRUE(sketchEnvironment()->snapSystem != nullptr);

    EXPECT_EQ(0, app->executeCommand("CancelSketch"));
    EXPECT_EQ(nullptr, app->getEnvManager()->getCurrentEnvironment());
    const xjdb::Element* sketch = db->getElement(sketchId);
    // A rolled back element may be gone from the database or still be found there as erased. Both
    // count as removed, so the pointer is tested first.
    EXPECT_TRUE(!sketch || sketch->isErased());
    EXPECT_EQ(undoSteps, manager().getUndoStack().size());
    EXPECT_EQ(nullptr, manager().getCurrentTransaction());
    EXPECT_NE(0, app->executeCommand("CancelSketch")) << "outside the mode";
    EXPECT_NE(0, app->executeCommand("EndSketch"));
}

TEST_F(SketchModeTest, RectangleThenEndSketchIsOneUndoStep)
{
    const std::size_t undoSteps = manager().getUndoStack().size();
    enterNewSketch();
    const xjdb::ElementId sketchId = sketchEnvironment()->sketchId;
    auto* cmd = startCommand<SketchDrawRectangleGuiCmd>("Rectangle");
    ASSERT_NE(nullptr, cmd);
    // The command takes its sketch from the environment when it starts, so the ids must agree or
    // the lines would go elsewhere.
    EXPECT_EQ(sketchId, cmd->sketchId) << "the command works on the environment's sketch";

    type("0,0");
    ASSERT_EQ(2, cmd->step);
    moveTo(widgetPoint(osg::Vec3d(30, 30, 0)));  // up and to the right
    type("10,20");
    // Being back at step 1 shows that the second corner was accepted and the command is ready for
    // the next rectangle. The lines are already in the sketch, though the edit is still open.
    ASSERT_EQ(1, cmd->step) << "typed text left: " << cmd->prompt.typedText.toStdString();
    const std::vector<LineEnds> lines = linesOf(sketchId);
    ASSERT_EQ(4u, lines.size());
    const std::vector<xjge::Vector2> corners = {{0, 0}, {10, 0}, {10, 20}, {0, 20}};
    // The lines must run end to end in this order. The modulo takes the last one back to the first
    // corner, which closes the loop.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(near(corners[i], lines[i].start)) << i;
        EXPECT_TRUE(near(corners[(i + 1) % 4], lines[i].end)) << i;
    }

    EXPECT_EQ(0, app->executeCommand("EndSketch"));
    EXPECT_EQ(nullptr, app->getEnvManager()->getCurrentEnvironment());
    EXPECT_EQ(nullptr, manager().getCurrentTransaction());
    // Creating the sketch and drawing in it share the edit's group, so together they make one step
    // on the stack.
    ASSERT_EQ(undoSteps + 1, manager().getUndoStack().size());
    EXPECT_FALSE(db->getElement(sketchId)->isErased());

    ASSERT_EQ(0, manager().undo());
    EXPECT_TRUE(db->getElement(sketchId)->isErased()) << "one step removes the sketch and its lines";
    ASSERT_EQ(0, manager().redo());
    // The redo has to bring back the lines together with the sketch that owns them.
    EXPECT_EQ(4u, linesOf(sketchId).size());
}

TEST_F(SketchModeTest, EndingAnEmptyNewSketchKeepsNothing)
{
    const std::size_t undoSteps = manager().getUndoStack().size();
    enterNewSketch();
    const xjdb::ElementId sketchId = sketchEnvironment()->sketchId;
    // The command still succeeds, but with nothing drawn it has the same effect as a cancel: no
    // undo step and no sketch.
    EXPECT_EQ(0, app->executeCommand("EndSketch"));
    EXPECT_EQ(undoSteps, manager().getUndoStack().size());
    const xjdb::Element* sketch = db->getElement(sketchId);
    EXPECT_TRUE(!sketch || sketch->isErased());
}

// Another transaction left open inside the edit: leaving acts on the
// sketch's own group (the inner one is rolled back), never on the wrong one.
TEST_F(SketchModeTest, LeavingWithAnInnerTransactionOpenActsOnTheSketchGroup)
{
    // Both commands run through the same set-up. The flag tells whether the sketch and its
    // committed line survive, and the counts expected below are derived from it.
    struct Case { const char* command; bool kept; };
    for (const Case& c : {Case{"EndSketch", true}, Case{"CancelSketch", false}}) {
        SCOPED_TRACE(c.command);
        const std::size_t undoSteps = manager().getUndoStack().size();
        enterNewSketch();
        std::shared_ptr<SketchEnvironment> environment = sketchEnvironment();
        const xjdb::ElementId sketchId = environment->sketchId;

        // A committed line inside the sketch group.
        xjdb::Transaction* leaf = manager().startTransaction();
        xj3d::SketchLine* line = nullptr;
        ASSERT_EQ(0, xj3d::SketchLine::create(db, {0, 0}, {5, 0}, line));
        ASSERT_EQ(0, leaf->addElement(line));
        // The sketch is opened through the same leaf that adds the line, so that both changes are
        // committed or undone together.
        ASSERT_EQ(0, xj3d::Sketch::cast(leaf->openElement(sketchId))->addEntity(line));
        // Ends only the leaf. The sketch's group stays open around it, and the line now depends on
        // how that group ends.
        ASSERT_EQ(0, manager().endTransaction());

        // Someone's group and leaf left open inside it.
        ASSERT_NE(nullptr, manager().startTransactionGroup());
        xjdb::Transaction* inner = manager().startTransaction();
        xj3d::SketchPoint* point = nullptr;
        ASSERT_EQ(0, xj3d::SketchPoint::create(db, {1, 1}, point));
        ASSERT_EQ(0, inner->addElement(point));
        const xjdb::ElementId pointId = point->getId();

        EXPECT_EQ(0, app->executeCommand(c.command));
        EXPECT_EQ(nullptr, app->getEnvManager()->getCurrentEnvironment());
        EXPECT_EQ(nullptr, manager().getCurrentTransaction()) << "no transaction left open";
        // Ending adds one step for the sketch, cancelling adds none. The abandoned group must not
        // show up as a step in either case.
        EXPECT_EQ(undoSteps + (c.kept ? 1 : 0), manager().getUndoStack().size());
        EXPECT_EQ(c.kept, !db->getElement(sketchId)->isErased());
        EXPECT_EQ(c.kept ? 1u : 0u, linesOf(sketchId).size());
        const xjdb::Element* innerPoint = db->getElement(pointId);
        EXPECT_TRUE(!innerPoint || innerPoint->isErased()) << "the inner work is rolled back";
    }
}

// A transaction opened before the edit encloses the sketch group: ending the
// edit must leave it open.
TEST_F(SketchModeTest, LeavingKeepsAnEnclosingTransactionOpen)
{
    xjdb::Transaction* outer = manager().startTransactionGroup();
    ASSERT_NE(nullptr, outer);
    enterNewSketch();
    EXPECT_EQ(0, app->executeCommand("CancelSketch"));
    // The enclosing group has to be the current transaction again, the same object as before. The
    // test opened it and therefore aborts it itself.
    EXPECT_EQ(outer, manager().getCurrentTransaction());
    EXPECT_EQ(0, manager().abortTransaction());
}

TEST_F(SketchModeTest, EditSketchOnlyOnOneSelectedSketchAndNotWhileEditing)
{
    enterNewSketch();
    auto* cmd = startCommand<SketchDrawRectangleGuiCmd>("Rectangle");
    ASSERT_NE(nullptr, cmd);
    // The rectangle is needed because an empty new sketch would be dropped by "EndSketch", and
    // there would be nothing to edit later.
    type("0,0");
    moveTo(widgetPoint(osg::Vec3d(30, 30, 0)));
    type("4,3");
    const xjdb::ElementId sketchId = sketchEnvironment()->sketchId;
    EXPECT_NE(0, app->executeCommand("EditSketch")) << "already editing";
    ASSERT_EQ(0, app->executeCommand("EndSketch"));

    xjap::SelManager* sel = app->getSelManager();
    // Pending changes are dropped and the empty selection is applied, so whatever the earlier
    // commands selected cannot make the next start succeed.
    sel->discardPendingChanges();
    sel->deselectAll();
    sel->applyPendingChanges();
    EXPECT_NE(0, app->executeCommand("EditSketch")) << "nothing selected";
    sel->select(xjap::Selection(sketchId));
    // The selection takes effect for the command only once the pending changes are applied.
    sel->applyPendingChanges();
    ASSERT_EQ(0, app->executeCommand("EditSketch"));
    ASSERT_NE(nullptr, sketchEnvironment());
    // The flag separates this edit from that of a new sketch. Ending it without changes must leave
    // the existing sketch in place.
    EXPECT_TRUE(sketchEnvironment()->editsExistingSketch);
    EXPECT_EQ(sketchId, sketchEnvironment()->sketchId);
    EXPECT_EQ(0, app->executeCommand("EndSketch"));
    EXPECT_FALSE(db->getElement(sketchId)->isErased());
}

// The checks of "EndSketch" on a sketch that a feature uses: the feature's
// own check, and the warning that keeps the edit open.
class SketchOwnerTest : public SketchAppTest {
protected:
    // Runs `body` in a committed leaf of its own.
    void inLeaf(const std::function<void(xjdb::Transaction&)>& body) { orvextest::ModelBuilder(*db).inLeaf(body); }

    // The element is taken by reference to its pointer on purpose. Callers write the create call
    // and the variable it fills in one argument list, whose order of evaluation is not fixed; a
    // pointer passed by value could be read before create has set it.
    template <class T>
    T* added(xjdb::Transaction& leaf, xj::ErrorStatus status, T*& element)
    {
        return orvextest::ModelBuilder(*db).added(leaf, status, element);
    }

    // Makes an empty sketch on a plane parallel to XY. The height z lets the loft test stack one
    // section above another.
    xj3d::Sketch* newSketch(xjdb::Transaction& leaf, double z = 0)
    {
        xj3d::Sketch* sketch = nullptr;
        const xj3d::SketchPlane plane(xjge::Vector3(0, 0, z), xjge::Vector3::kZAxis, xjge::Vector3::kXAxis);
        return added(leaf, xj3d::Sketch::create(db, plane, sketch), sketch);
    }

    template <class T>
    xjdb::ElementId addTo(xjdb::Transaction& leaf, xj3d::Sketch* sketch, xj::ErrorStatus status, T*& entity)
    {
        // The entity joins the transaction before the sketch takes it in. The sketch must be
        // writable in the same leaf: either created there or opened through it.
        added(leaf, status, entity);
        EXPECT_EQ(0, sketch->addEntity(entity));
        return entity->getId();
    }

    void addRectangle(xjdb::Transaction& leaf, xj3d::Sketch* sketch, double x0, double y0, double x1, double y1)
    {
        const xjge::Vector2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        // The four lines run from corner to corner and back to the first, so they form a closed
        // profile that a feature can use.
        for (int i = 0; i < 4; ++i) {
            xj3d::SketchLine* line = nullptr;
            addTo(leaf, sketch, xj3d::SketchLine::create(db, corners[i], corners[(i + 1) % 4], line), line);
        }
    }

    void addCircle(xjdb::Transaction& leaf, xj3d::Sketch* sketch, double x, double y, double r)
    {
        xj3d::SketchCircle* circle = nullptr;
        addTo(leaf, sketch, xj3d::SketchCircle::create(db, xjge::Vector2(x, y), r, circle), circle);
    }

    // Selects the sketch and runs "EditSketch".
    void editSketch(const xjdb::ElementId& sketchId)
    {
        // Earlier selections are cleared first, because "EditSketch" starts only with a single
        // sketch selected.
        xjap::SelManager* sel = app->getSelManager();
        sel->discardPendingChanges();
        sel->deselectAll();
        sel->select(xjap::Selection(sketchId));
        sel->applyPendingChanges();
        ASSERT_EQ(0, app->executeCommand("EditSketch"));
        ASSERT_NE(nullptr, sketchEnvironment());
        ASSERT_TRUE(sketchEnvironment()->editsExistingSketch);
    }

    // Erases entities of the edited sketch, as a command of the mode does.
    void eraseInEdit(const std::vector<xjdb::ElementId>& ids)
    {
        // The leaf is committed inside the edit's group, so the erasing belongs to the same undo
        // step as the rest of the edit and is taken back with it.
        inLeaf([&](xjdb::Transaction& leaf) {
            for (const xjdb::ElementId& id : ids)
                EXPECT_EQ(0, leaf.openElement(id)->erase(true));
        });
    }
};

TEST_F(SketchOwnerTest, RevolutionNeedsACentreLineAndTakesTheNewOne)
{
    xjdb::ElementId sketchId;
    xjdb::ElementId oldAxis;
    xjdb::ElementId revolutionId;
    inLeaf([&](xjdb::Transaction& leaf) {
        xj3d::Sketch* sketch = newSketch(leaf);
        sketchId = sketch->getId();
        addRectangle(leaf, sketch, 2, 0, 4, 1);
        xj3d::SketchCenterLine* axis = nullptr;
        // The axis is an entity of the sketch and is also handed to the revolution, so erasing it
        // in the edit below leaves the feature without its axis.
        oldAxis = addTo(leaf, sketch, xj3d::SketchCenterLine::create(db, {0, 0}, {0, 1}, axis), axis);
        xj3d::Revolution* revolution = nullptr;
        revolutionId =
            added(leaf, xj3d::Revolution::create(db, sketch, axis, 0, 2 * 3.141592653589793, revolution), revolution)
                ->getId();
    });
    // Looks the feature up by its id at each use, so that the checks after the edit and after the
    // undo see its current state.
    const auto revolution = [&] { return xj3d::Revolution::cast(db->getElement(revolutionId)); };
    // The rectangle spans radii 2 to 4 with height 1, so a full turn gives π(16 - 4) · 1 = 12π.
    const double ring = 12 * 3.141592653589793;
    ASSERT_NEAR(ring, orvextest::volumeOf(revolution()->getShape()), 1e-6);
    const std::size_t undoSteps = manager().getUndoStack().size();

    editSketch(sketchId);
    eraseInEdit({oldAxis});
    {
        DialogScript script;
        script.click(QMessageBox::Ok);
        // The command returns 0 even though it only warns. The result alone therefore doesn't tell
        // whether the edit has ended, and the environment is checked as well.
        EXPECT_EQ(0, app->executeCommand("EndSketch"));
        ASSERT_EQ(1u, script.shown().size());
        EXPECT_EQ(QString("No revolution axis center line!"), script.shown()[0].text);
        EXPECT_EQ(QMessageBox::Warning, script.shown()[0].icon);
        EXPECT_EQ(QString("Orvex"), script.shown()[0].title);
    }
    ASSERT_NE(nullptr, sketchEnvironment()) << "the edit stays open";

    // A new centre line drawn instead: the revolution turns about it.
    auto* cmd = startCommand<SketchDrawCenterLineGuiCmd>("CenterLine");
    ASSERT_NE(nullptr, cmd);
    type("0,0");
    type("0,5");
    ASSERT_EQ(1, cmd->step);
    {
        // Nothing is queued in this script; it is there to record dialogs, and the list must stay
        // empty.
        DialogScript script;
        EXPECT_EQ(0, app->executeCommand("EndSketch"));
        EXPECT_TRUE(script.shown().empty());
    }
    EXPECT_EQ(nullptr, sketchEnvironment());
    // Nobody assigns the axis here: ending the edit has to connect the revolution to the centre
    // line found in the sketch.
    const xjdb::ElementId newAxis = revolution()->getAxis();
    ASSERT_FALSE(newAxis.isNull());
    EXPECT_NE(oldAxis, newAxis);
    ASSERT_NE(nullptr, xj3d::SketchCenterLine::cast(db->getElement(newAxis)));
    // The new line is longer but lies on the same Y axis, so the volume must not change.
    EXPECT_NEAR(ring, orvextest::volumeOf(revolution()->getShape()), 1e-6);
    EXPECT_EQ(0u, manager().getElementErrors().count(revolutionId));

    // One undo step for the whole edit, the axis change with it.
    ASSERT_EQ(undoSteps + 1, manager().getUndoStack().size());
    ASSERT_EQ(0, manager().undo());
    // The switch of axis was made inside the edit's group, so the single undo restores the old
    // reference as well as the erased line it points to.
    EXPECT_EQ(oldAxis, revolution()->getAxis());
    EXPECT_FALSE(db->getElement(oldAxis)->isErased());
    EXPECT_NEAR(ring, orvextest::volumeOf(revolution()->getShape()), 1e-6);
}

TEST_F(SketchOwnerTest, HelixSketchMustKeepOneCircle)
{
    xjdb::ElementId sketchId;
    inLeaf([&](xjdb::Transaction& leaf) {
        xj3d::Sketch* sketch = newSketch(leaf);
        sketchId = sketch->getId();
        // One circle is what the helix is built from. The edit below adds a second, equal one
        // beside it, so the sketch is still made of circles only and it is their number that
        // breaks the rule.
        addCircle(leaf, sketch, 0, 0, 5);
        xj3d::Helix* helix = nullptr;
        added(leaf, xj3d::Helix::create(db, sketch, 10, 2, 0, helix), helix);
    });
    editSketch(sketchId);
    inLeaf([&](xjdb::Transaction& leaf) {
        // The edit's group is open, so the sketch is opened for change through the new leaf and
        // not taken from the database directly.
        addCircle(leaf, xj3d::Sketch::cast(leaf.openElement(sketchId)), 20, 0, 5);
    });
    DialogScript script;
    script.click(QMessageBox::Ok);
    EXPECT_EQ(0, app->executeCommand("EndSketch"));
    ASSERT_EQ(1u, script.shown().size());
    EXPECT_EQ(QString("The sketch used to generate the helix must be a circle."), script.shown()[0].text);
    // The user stays in the edit and can correct the sketch, as with the missing axis of the
    // revolution.
    EXPECT_NE(nullptr, sketchEnvironment());
}

TEST_F(SketchOwnerTest, LoftSectionReducedToOnePointPasses)
{
    xjdb::ElementId top;
    std::vector<xjdb::ElementId> lines;
    xjdb::ElementId loftId;
    inLeaf([&](xjdb::Transaction& leaf) {
        xj3d::Sketch* bottom = newSketch(leaf);
        addRectangle(leaf, bottom, 0, 0, 10, 10);
        xj3d::Sketch* upper = newSketch(leaf, 10);
        // Ids are kept across the leaf instead of pointers, since the elements are looked up again
        // after it has been committed.
        top = upper->getId();
        addRectangle(leaf, upper, 0, 0, 10, 10);
        xj3d::SketchPoint* apex = nullptr;
        // The point is in the upper section from the start, next to the rectangle. Erasing the
        // four lines then leaves it as the only entity, and the loft can run to a tip.
        addTo(leaf, upper, xj3d::SketchPoint::create(db, {5, 5}, apex), apex);
        xj3d::Loft* loft = nullptr;
        loftId = added(leaf, xj3d::Loft::create(db, {bottom, upper}, loft), loft)->getId();
    });
    for (auto it = xj3d::Sketch::cast(db->getElement(top))->newIterator(); !it->done(); it->next())
        if (xj3d::SketchLine::cast(db->getElement(it->item())))
            lines.push_back(it->item());
    // The point is passed over by the cast above, so just the four sides are collected. If it were
    // erased too, the section would be empty.
    ASSERT_EQ(4u, lines.size());

    editSketch(top);
    eraseInEdit(lines);
    DialogScript script;
    EXPECT_EQ(0, app->executeCommand("EndSketch"));
    // A section of a single point is valid for a loft, so no warning may appear and the edit has
    // to close.
    EXPECT_TRUE(script.shown().empty());
    EXPECT_EQ(nullptr, sketchEnvironment());
    // A pyramid of base 10 x 10 and height 10 now.
    EXPECT_NEAR(1000.0 / 3, orvextest::volumeOf(xj3d::Loft::cast(db->getElement(loftId))->getShape()), 1e-6);
}

}  // namespace
}  // namespace sketchtest

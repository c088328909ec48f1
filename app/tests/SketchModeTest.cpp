// Entering, ending and cancelling sketch editing through the real commands.

#include "SketchCommandTestSupport.h"

#include "sketch/SketchDrawRectangleGuiCmd.h"

#include <xj3d/SketchPoint.h>

namespace sketchtest {
namespace {

class SketchModeTest : public SketchAppTest {};

TEST_F(SketchModeTest, CancellingANewSketchLeavesNothing)
{
    const std::size_t undoSteps = manager().getUndoStack().size();
    enterNewSketch();
    const xjdb::ElementId sketchId = sketchEnvironment()->sketchId;
    ASSERT_NE(nullptr, xj3d::Sketch::cast(db->getElement(sketchId)));
    EXPECT_EQ(sketchEnvironment()->group, manager().getCurrentTransaction());
    EXPECT_TRUE(sketchEnvironment()->snapSystem != nullptr);

    EXPECT_EQ(0, app->executeCommand("CancelSketch"));
    EXPECT_EQ(nullptr, app->getEnvManager()->getCurrentEnvironment());
    const xjdb::Element* sketch = db->getElement(sketchId);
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
    EXPECT_EQ(sketchId, cmd->sketchId) << "the command works on the environment's sketch";

    type("0,0");
    ASSERT_EQ(2, cmd->step);
    moveTo(widgetPoint(osg::Vec3d(30, 30, 0)));  // up and to the right
    type("10,20");
    ASSERT_EQ(1, cmd->step) << "typed text left: " << cmd->prompt.typedText.toStdString();
    const std::vector<LineEnds> lines = linesOf(sketchId);
    ASSERT_EQ(4u, lines.size());
    const std::vector<xjge::Vector2> corners = {{0, 0}, {10, 0}, {10, 20}, {0, 20}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(near(corners[i], lines[i].start)) << i;
        EXPECT_TRUE(near(corners[(i + 1) % 4], lines[i].end)) << i;
    }

    EXPECT_EQ(0, app->executeCommand("EndSketch"));
    EXPECT_EQ(nullptr, app->getEnvManager()->getCurrentEnvironment());
    EXPECT_EQ(nullptr, manager().getCurrentTransaction());
    ASSERT_EQ(undoSteps + 1, manager().getUndoStack().size());
    EXPECT_FALSE(db->getElement(sketchId)->isErased());

    ASSERT_EQ(0, manager().undo());
    EXPECT_TRUE(db->getElement(sketchId)->isErased()) << "one step removes the sketch and its lines";
    ASSERT_EQ(0, manager().redo());
    EXPECT_EQ(4u, linesOf(sketchId).size());
}

TEST_F(SketchModeTest, EndingAnEmptyNewSketchKeepsNothing)
{
    const std::size_t undoSteps = manager().getUndoStack().size();
    enterNewSketch();
    const xjdb::ElementId sketchId = sketchEnvironment()->sketchId;
    EXPECT_EQ(0, app->executeCommand("EndSketch"));
    EXPECT_EQ(undoSteps, manager().getUndoStack().size());
    const xjdb::Element* sketch = db->getElement(sketchId);
    EXPECT_TRUE(!sketch || sketch->isErased());
}

// Another transaction left open inside the edit: leaving acts on the
// sketch's own group (the inner one is rolled back), never on the wrong one.
TEST_F(SketchModeTest, LeavingWithAnInnerTransactionOpenActsOnTheSketchGroup)
{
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
        ASSERT_EQ(0, xj3d::Sketch::cast(leaf->openElement(sketchId))->addEntity(line));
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
    EXPECT_EQ(outer, manager().getCurrentTransaction());
    EXPECT_EQ(0, manager().abortTransaction());
}

TEST_F(SketchModeTest, EditSketchOnlyOnOneSelectedSketchAndNotWhileEditing)
{
    enterNewSketch();
    auto* cmd = startCommand<SketchDrawRectangleGuiCmd>("Rectangle");
    ASSERT_NE(nullptr, cmd);
    type("0,0");
    moveTo(widgetPoint(osg::Vec3d(30, 30, 0)));
    type("4,3");
    const xjdb::ElementId sketchId = sketchEnvironment()->sketchId;
    EXPECT_NE(0, app->executeCommand("EditSketch")) << "already editing";
    ASSERT_EQ(0, app->executeCommand("EndSketch"));

    xjap::SelManager* sel = app->getSelManager();
    sel->discardPendingChanges();
    sel->deselectAll();
    sel->applyPendingChanges();
    EXPECT_NE(0, app->executeCommand("EditSketch")) << "nothing selected";
    sel->select(xjap::Selection(sketchId));
    sel->applyPendingChanges();
    ASSERT_EQ(0, app->executeCommand("EditSketch"));
    ASSERT_NE(nullptr, sketchEnvironment());
    EXPECT_TRUE(sketchEnvironment()->editsExistingSketch);
    EXPECT_EQ(sketchId, sketchEnvironment()->sketchId);
    EXPECT_EQ(0, app->executeCommand("EndSketch"));
    EXPECT_FALSE(db->getElement(sketchId)->isErased());
}

}  // namespace
}  // namespace sketchtest

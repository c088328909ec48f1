// The selection command's keys: Ctrl+A, Delete, Escape and Space.

#include "CommandBaseTestSupport.h"

#include "commands/SelectGuiCmd.h"

#include <xj3d/SketchPoint.h>
#include <xjap/CmdManager.h>
#include <xjap/SelManager.h>
#include <xjap/SelectionSet.h>
#include <xjdb/Database.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

#include <xjap/CmdExecutor.h>

#include <QTest>
#include <QWidget>

namespace cmdbasetest {
namespace {

// Starts each test with a document open and the selection command running, so that key presses
// reach that command.
class SelectCommandTest : public AppTest {
protected:
    // A failed ASSERT in here keeps the test body from running, so the tests can use db and cmd
    // without checking them.
    void SetUp() override
    {
        ASSERT_NE(nullptr, ensureDocument());
        db = app->getCurrentDatabase();
        ASSERT_EQ(0, app->executeCommand("Select"));
        cmd = dynamic_cast<SelectGuiCmd*>(app->getCmdManager()->getCurrentExecutor());
        ASSERT_NE(nullptr, cmd);
    }
    // A real key press on the view widget; the next frame's event
    // traversal hands it to the running command.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* gl = app->getViewerWidget();
        ASSERT_NE(nullptr, gl);
        gl->activateWindow();
        gl->setFocus();
        QTest::keyClick(gl, key, modifiers);
    }
    // Gives an empty string when no command runs, so it can be polled while one command ends and
    // the next starts.
    std::string runningClass()
    {
        xjap::CmdExecutor* executor = app->getCmdManager()->getCurrentExecutor();
        return executor ? executor->getClassInfo().className() : std::string();
    }
    // Adds the point in a transaction of its own, and reads the id after addElement() and before
    // the transaction ends.
    xjdb::ElementId makePoint()
    {
        xjdb::Transaction* leaf = db->getTransactionManager()->startTransaction();
        xj3d::SketchPoint* point = nullptr;
        EXPECT_EQ(0, xj3d::SketchPoint::create(db, xjge::Vector2(1, 2), point));
        EXPECT_EQ(0, leaf->addElement(point));
        const xjdb::ElementId id = point->getId();
        EXPECT_EQ(0, db->getTransactionManager()->endTransaction());
        return id;
    }
    uint32_t selected() { return app->getSelManager()->getSelectionSet().count(); }
    xjdb::Database* db = nullptr;
    SelectGuiCmd* cmd = nullptr;
};

TEST_F(SelectCommandTest, CtrlASelectsDeleteErasesEscapeClears)
{
    const xjdb::ElementId a = makePoint();
    const xjdb::ElementId b = makePoint();
    press(Qt::Key_A, Qt::ControlModifier);
    // At least two, because the document may hold other elements besides the two points.
    ASSERT_TRUE(waitFor([&] { return selected() >= 2u; })) << "Ctrl+A selects everything";
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return selected() == 0u; })) << "Escape clears the selection";
    EXPECT_EQ("SelectGuiCmd", runningClass()) << "Escape keeps the selection command running";

    // Pending changes are dropped first, so that applying them selects only the first point.
    app->getSelManager()->discardPendingChanges();
    app->getSelManager()->select(xjap::Selection(a));
    app->getSelManager()->applyPendingChanges();
    press(Qt::Key_Delete);
    // An erased element can still be looked up, so the flag is tested and not a missing element.
    ASSERT_TRUE(waitFor([&] { return db->getElement(a) && db->getElement(a)->isErased(); }));
    EXPECT_FALSE(db->getElement(b)->isErased());
    EXPECT_EQ(0u, selected()) << "erased elements leave the selection";
}

TEST_F(SelectCommandTest, SpaceRepeatsTheLastRepeatableCommand)
{
    // "NewSketch" is repeatable; Escape ends it and Select takes over.
    ASSERT_EQ(0, app->executeCommand("NewSketch"));
    ASSERT_EQ("NewSketchGuiCmd", runningClass());
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return runningClass() == "SelectGuiCmd"; }));
    // Select is running now, yet Space must start NewSketch: running Select in between does not
    // replace the command to repeat.
    press(Qt::Key_Space);
    ASSERT_TRUE(waitFor([&] { return runningClass() == "NewSketchGuiCmd"; })) << "Space starts it again";
    // Ends the sketch command again, so the test finishes with Select running, as it began.
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return runningClass() == "SelectGuiCmd"; }));
}

}  // namespace
}  // namespace cmdbasetest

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

#include <osgGA/GUIEventAdapter>
#include <osgViewer/View>

namespace cmdbasetest {
namespace {

class SelectCommandTest : public AppTest {
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, ensureDocument());
        db = app->getCurrentDatabase();
        ASSERT_EQ(0, app->executeCommand("Select"));
        cmd = dynamic_cast<SelectGuiCmd*>(app->getCmdManager()->getCurrentExecutor());
        ASSERT_NE(nullptr, cmd);
    }
    void key(int code, int modifiers = 0)
    {
        osg::ref_ptr<osgViewer::View> view = new osgViewer::View;
        osg::ref_ptr<osgGA::GUIEventAdapter> e = new osgGA::GUIEventAdapter;
        e->setEventType(osgGA::GUIEventAdapter::KEYDOWN);
        e->setKey(code);
        e->setModKeyMask(modifiers);
        cmd->handleEvent(*e, *view);
    }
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
    key('a', osgGA::GUIEventAdapter::MODKEY_LEFT_CTRL);
    EXPECT_GE(selected(), 2u);
    key(osgGA::GUIEventAdapter::KEY_Escape);
    EXPECT_EQ(0u, selected());
    EXPECT_EQ(std::string("SelectGuiCmd"), app->getCmdManager()->getCurrentExecutor()->getClassInfo().className())
        << "Escape keeps the selection command running";

    app->getSelManager()->discardPendingChanges();
    app->getSelManager()->select(xjap::Selection(a));
    app->getSelManager()->applyPendingChanges();
    key(osgGA::GUIEventAdapter::KEY_Delete);
    ASSERT_NE(nullptr, db->getElement(a));
    EXPECT_TRUE(db->getElement(a)->isErased());
    EXPECT_FALSE(db->getElement(b)->isErased());
    EXPECT_EQ(0u, selected()) << "erased elements leave the selection";
}

}  // namespace
}  // namespace cmdbasetest

// Who gets a view event: the gizmo handler, then nobody while a gizmo is
// active, then the selection handler, then the commands' handlers in
// registration order, dead ones unlinked on the way.

#include "commands/CmdEventHandler.h"
#include "commands/CmdEventHandlerMgr.h"

#include "ViewTestSupport.h"

#include <xjap/Gizmo.h>
#include <xjap/GizmoManager.h>

#include <osgGA/GUIEventAdapter>
#include <osgViewer/View>

namespace {

// A command handler that gives the same fixed answer to an event and counts how often it was
// asked. The count tells a handler that declined from one that the walk never reached.
class Receiver : public CmdEventHandler {
public:
    explicit Receiver(bool accepts) : accepts(accepts) {}
    bool handle(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&) override
    {
        ++calls;
        return accepts;
    }
    bool accepts;
    int calls = 0;
};

// The least a gizmo needs to be added and activated; it draws and changes nothing.
struct StillGizmo : xjap::Gizmo {
    int getType() const override { return 0; }
    xjdb::ElementId getElementId() const override { return xjdb::ElementId(1001); }
    void update() override {}
};

class EventRoutingTest : public ::testing::Test {
protected:
    EventRoutingTest() : manager(new CmdEventHandlerMgr), view(new osgViewer::View), event(new osgGA::GUIEventAdapter)
    {
        viewtest::startedApplication();
        event->setEventType(osgGA::GUIEventAdapter::MOVE);
    }

    // The view doubles as the action adapter that handlers are given, since osgViewer::View
    // implements that interface.
    bool route() { return manager->handle(*event, *view); }

    osg::ref_ptr<CmdEventHandlerMgr> manager;
    osg::ref_ptr<osgViewer::View> view;
    osg::ref_ptr<osgGA::GUIEventAdapter> event;
};

}  // namespace

TEST_F(EventRoutingTest, FirstAcceptingHandlerEndsTheWalk)
{
    EXPECT_FALSE(route()) << "nobody takes it: the selection handler never does";
    EXPECT_NE(nullptr, manager->getSelectHandler());

    auto a = std::make_shared<Receiver>(true);
    auto b = std::make_shared<Receiver>(true);
    manager->addHandler(a);
    manager->addHandler(b);
    // Adding a handler twice or adding null leaves the list as it is, so two entries remain.
    manager->addHandler(a);
    manager->addHandler(nullptr);
    ASSERT_EQ(2u, manager->getHandlers().size());
    EXPECT_TRUE(route());
    EXPECT_EQ(1, a->calls);
    EXPECT_EQ(0, b->calls);
}

TEST_F(EventRoutingTest, DeadHandlersAreUnlinkedWhenTheWalkReachesThem)
{
    auto a = std::make_shared<Receiver>(false);
    auto b = std::make_shared<Receiver>(true);
    auto c = std::make_shared<Receiver>(true);
    manager->addHandler(a);
    manager->addHandler(b);
    manager->addHandler(c);
    c->alive = false;
    EXPECT_TRUE(route());
    EXPECT_EQ(3u, manager->getHandlers().size()) << "the walk stopped at B, before C";

    b->alive = false;
    // A declines, then B and C are found dead and unlinked without being called. A has now been
    // asked twice, B once in the first walk and C never.
    EXPECT_FALSE(route());
    EXPECT_EQ(2, a->calls);
    EXPECT_EQ(1, b->calls);
    EXPECT_EQ(0, c->calls);
    ASSERT_EQ(1u, manager->getHandlers().size());
    EXPECT_EQ(a, manager->getHandlers().front());
}

TEST_F(EventRoutingTest, ActiveGizmoSwallowsWhatItsHandlerDeclines)
{
    xjap::GizmoManager* gizmos = Application::instance()->getGizmoManager();
    ASSERT_NE(nullptr, gizmos);
    auto gizmo = std::make_shared<StillGizmo>();
    // The gizmo manager belongs to the application and outlives this test, so leftovers are
    // dropped first. Adding only takes effect once pending changes are applied, which therefore
    // comes before the activation.
    gizmos->discardPendingChanges();
    gizmos->addGizmo(gizmo);
    gizmos->applyPendingChanges();
    ASSERT_TRUE(gizmos->activateGizmo(gizmo, 0));

    auto command = std::make_shared<Receiver>(true);
    manager->addHandler(command);
    EXPECT_TRUE(route());
    EXPECT_EQ(0, command->calls);

    // Puts the shared gizmo manager back without an active gizmo; the same event now reaches the
    // command's handler.
    gizmos->activateGizmo(nullptr, 0);
    gizmos->removeAllGizmos();
    gizmos->applyPendingChanges();
    EXPECT_TRUE(route());
    EXPECT_EQ(1, command->calls);
}

// The gizmo handler declines everything while no gizmo is registered, picks
// a part within two pixels of a left press, and keeps every event from the
// selection handler and the commands while a gizmo is active. The factory
// finds creators by exact class name.

#include "scene/Gizmo.h"
#include "scene/GizmoFactory.h"
#include "scene/GizmoHandler.h"
#include "scene/GizmoOperation.h"

#include "PickingTestSupport.h"

#include <xjap/GizmoManager.h>

#include <osg/Geometry>

#include <vector>

namespace {

using Event = osgGA::GUIEventAdapter;

// One pickable point as part 0.
class PointGizmo : public Gizmo {
public:
    // Builds a geometry with a single vertex under the gizmo's node, so a pick can hit exactly one
    // known spot. The user value PART is the number the tests expect back as the active part
    // index.
    explicit PointGizmo(const osg::Vec3& at)
    {
        auto* geometry = new osg::Geometry;
        auto* points = new osg::Vec3Array;
        points->push_back(at);
        geometry->setVertexArray(points);
        geometry->addPrimitiveSet(new osg::DrawArrays(GL_POINTS, 0, 1));
        geometry->setUserValue("PART", 0);
        getNode()->addChild(geometry);
    }
    int getType() const override { return 1; }
    xjdb::ElementId getElementId() const override { return xjdb::ElementId(4242); }
    void update() override { ++updates; }
    bool handleEvent(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter&) override
    {
        // Returns false even for events of its own gesture. The tests still expect the commands
        // not to see them, so an active gizmo keeps events whatever it returns here.
        events.push_back(event.getEventType());
        return false;
    }
    // Keeps the calls in order, so the tests can compare the whole on and off sequence and not
    // just the final state.
    void highlightPart(int32_t part, bool on) override { highlights.push_back({part, on}); }
    using Gizmo::setOperation;

    int updates = 0;
    std::vector<int> events;
    std::vector<std::pair<int32_t, bool>> highlights;
};

// An operation that accepts every step and counts only its cancellations. The gizmo owns it
// through a unique_ptr and drops it when the part changes, so the count is kept outside.
class RecordingOperation : public GizmoOperation {
public:
    explicit RecordingOperation(int& cancels) : cancels(cancels) {}
    bool begin(const osg::Vec3d&) override { return true; }
    bool drag(const osg::Vec3d&) override { return true; }
    void finish(const osg::Vec3d&) override {}
    void cancel() override { ++cancels; }
    // Refers to the test's own counter, which is read after the operation is gone and so must
    // outlive it.
    int& cancels;
};

class GizmoHandlerTest : public picktest::PickingFixture {
protected:
    // Leaves no gizmo behind for the next test. The active gizmo is released first, leftover
    // requests are discarded, and the removal is then queued and applied. The base class comes
    // last, because gizmos() still needs the application.
    void TearDown() override
    {
        if (xjap::GizmoManager* manager = gizmos()) {
            manager->activateGizmo(nullptr, xjap::Gizmo::kNoActivePart);
            manager->discardPendingChanges();
            manager->removeAllGizmos();
            manager->applyPendingChanges();
        }
        PickingFixture::TearDown();
    }

    xjap::GizmoManager* gizmos() const { return app->getGizmoManager(); }

    // addGizmo() takes effect with applyPendingChanges(); discarding first keeps earlier requests
    // out of that step. The caller shares ownership, so it can read the recorded calls after the
    // manager lets go of the gizmo.
    std::shared_ptr<PointGizmo> registerGizmo(const osg::Vec3& at)
    {
        auto gizmo = std::make_shared<PointGizmo>(at);
        gizmos()->discardPendingChanges();
        gizmos()->addGizmo(gizmo);
        gizmos()->applyPendingChanges();
        return gizmo;
    }

    // Waits some frames so that the viewer has handled the press before the test looks at the
    // result. A failed ASSERT here leaves this helper, not the calling test.
    void press(const QPoint& at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(gl, button, Qt::NoModifier, at);
        ASSERT_TRUE(waitFrames(3));
    }
};

}  // namespace

// Uses a handler of its own and an event that carries the left button and Escape at once, so each
// type in the loop has the button or key it could react to. The answer must still be false.
TEST_F(GizmoHandlerTest, DeclinesEverythingWithoutRegisteredGizmos)
{
    GizmoHandler handler;
    osg::ref_ptr<Event> event = new Event;
    event->setButton(Event::LEFT_MOUSE_BUTTON);
    event->setButtonMask(Event::LEFT_MOUSE_BUTTON);
    event->setKey(Event::KEY_Escape);
    for (Event::EventType type : {Event::PUSH, Event::DRAG, Event::RELEASE, Event::KEYDOWN, Event::MOVE}) {
        event->setEventType(type);
        EXPECT_FALSE(handler.handle(*event, *osgView)) << "event type " << type;
    }
    EXPECT_EQ(nullptr, gizmos()->getActiveGizmo());
}

// Follows one gesture from press to release and checks it from three sides: what the gizmo
// received, what the recorder behind it did not, and that nothing was selected.
TEST_F(GizmoHandlerTest, ActiveGizmoTakesTheWholeGestureFromTheSelection)
{
    viewtest::ModelBuilder builder(*database());
    builder.extrudedRectangle(0, 0, 40, 30, 20);
    lookFromTop();
    // The middle of the solid's top face. A press that got past the gizmo would land on the solid,
    // which gives the empty selection checked below its meaning.
    const osg::Vec3 grip(20, 15, 20);
    auto gizmo = registerGizmo(grip);
    EXPECT_EQ(1, gizmo->updates) << "the scene brings a new gizmo up to date";
    ASSERT_TRUE(waitFrames(2));

    // A right press over the grip is passed on.
    press(toWidget(grip), Qt::RightButton);
    QTest::mouseRelease(gl, Qt::RightButton, Qt::NoModifier, toWidget(grip));
    ASSERT_TRUE(waitFrames(3));
    EXPECT_EQ(nullptr, gizmos()->getActiveGizmo());
    EXPECT_TRUE(gizmo->events.empty());

    // Taken after the right click, which was passed on and may have been counted.
    const int pushes = recorder->count(Event::PUSH), releases = recorder->count(Event::RELEASE);
    const int drags = recorder->count(Event::DRAG);
    press(toWidget(grip, 1.0, 0.0));
    ASSERT_EQ(gizmo, gizmos()->getActiveGizmo()) << "one pixel off the grip still picks it";
    EXPECT_EQ(0, gizmo->getActivePartIndex());
    send(QEvent::MouseMove, toWidget(grip, 40.0, 0.0), Qt::NoButton, Qt::LeftButton);
    // Waits for the push and the drag before the button is let go, so the release cannot be what
    // ends the wait.
    ASSERT_TRUE(viewtest::waitFor([&] { return gizmo->events.size() >= 2; }));
    QTest::mouseRelease(gl, Qt::LeftButton, Qt::NoModifier, toWidget(grip, 40.0, 0.0));
    // The release comes 40 pixels from the grip and still ends the gesture: once active, the gizmo
    // needs no further hit.
    ASSERT_TRUE(viewtest::waitFor([&] { return gizmos()->getActiveGizmo() == nullptr; }));
    EXPECT_EQ((std::vector<int>{Event::PUSH, Event::DRAG, Event::RELEASE}), gizmo->events);
    EXPECT_EQ((std::vector<std::pair<int32_t, bool>>{{0, true}, {0, false}}), gizmo->highlights);
    EXPECT_EQ(pushes, recorder->count(Event::PUSH)) << "the commands never saw the gesture";
    EXPECT_EQ(drags, recorder->count(Event::DRAG));
    EXPECT_EQ(releases, recorder->count(Event::RELEASE));
    EXPECT_EQ(0u, selection().count()) << "nor did the selection handler";

    // Three pixels off the grip the press misses it and goes on to the commands.
    gizmo->events.clear();
    click(toWidget(grip, 3.0, 0.0));
    EXPECT_TRUE(gizmo->events.empty());
    EXPECT_EQ(nullptr, gizmos()->getActiveGizmo());
    // The earlier baseline still holds, because the gizmo's own gesture added no push to it.
    EXPECT_EQ(pushes + 1, recorder->count(Event::PUSH));
}

TEST_F(GizmoHandlerTest, EscapeEndsTheDragAndOtherKeysAreSwallowedAllTheSame)
{
    viewtest::ModelBuilder builder(*database());
    builder.extrudedRectangle(0, 0, 40, 30, 20);
    lookFromTop();
    const osg::Vec3 grip(20, 15, 20);
    auto gizmo = registerGizmo(grip);
    press(toWidget(grip));
    ASSERT_EQ(gizmo, gizmos()->getActiveGizmo());

    // Counted after the press, so the difference comes from the key alone.
    const int keys = recorder->count(Event::KEYDOWN);
    QTest::keyClick(gl, Qt::Key_A);
    ASSERT_TRUE(waitFrames(3));
    EXPECT_EQ(gizmo, gizmos()->getActiveGizmo()) << "another key leaves the gizmo active";
    EXPECT_EQ(keys, recorder->count(Event::KEYDOWN)) << "and never reaches the commands";

    QTest::keyClick(gl, Qt::Key_Escape);
    ASSERT_TRUE(viewtest::waitFor([&] { return gizmos()->getActiveGizmo() == nullptr; }));
    // The gizmo is handed the Escape itself before it is deactivated, so that key press is the
    // last event it records.
    EXPECT_EQ(Event::KEYDOWN, gizmo->events.back());
    EXPECT_EQ((std::pair<int32_t, bool>{0, false}), gizmo->highlights.back());
    // The button was still down when Escape ended the drag. This release belongs to a press the
    // selection handler did not get.
    QTest::mouseRelease(gl, Qt::LeftButton, Qt::NoModifier, toWidget(grip));
    ASSERT_TRUE(waitFrames(3));
    EXPECT_EQ(0u, selection().count()) << "the release of a swallowed press selects nothing";
}

// Exercises the base class without a window. The part goes 2, 2, 3, none: the repeated 2 adds no
// highlight call, and each real change switches the old part off before the new one on.
TEST(GizmoBaseTest, ChangingThePartCancelsTheDragAndMovesTheHighlight)
{
    PointGizmo gizmo(osg::Vec3(0, 0, 0));
    EXPECT_EQ(Gizmo::kNoPart, gizmo.getActivePartIndex());
    gizmo.setActivePart(2);
    int cancels = 0;
    gizmo.setOperation(std::make_unique<RecordingOperation>(cancels));
    // Repeated with an operation in place, so that a needless cancel would show in the counter.
    gizmo.setActivePart(2);
    EXPECT_EQ(0, cancels) << "the same part changes nothing";
    EXPECT_NE(nullptr, gizmo.getOperation());
    gizmo.setActivePart(3);
    EXPECT_EQ(1, cancels);
    EXPECT_EQ(nullptr, gizmo.getOperation());
    gizmo.setActivePart(xjap::Gizmo::kNoActivePart);
    EXPECT_EQ((std::vector<std::pair<int32_t, bool>>{{2, true}, {2, false}, {3, true}, {3, false}}),
              gizmo.highlights);

    const osg::StateSet* state = gizmo.getNode()->getStateSet();
    ASSERT_NE(nullptr, state);
    // OSG draws render bins in ascending order, so bin 60 comes after the default opaque and
    // transparent bins.
    EXPECT_EQ(60, state->getBinNumber());
    EXPECT_EQ(osg::StateAttribute::OFF, state->getMode(GL_DEPTH_TEST) & osg::StateAttribute::OFF);
    EXPECT_STREQ("OsgGizmo", gizmo.getNode()->className());
}

// Checks the lookup and its result apart. The first loop lists elements that get no gizmos, the
// second class names that have a creator; an entry in getCreators() alone does not say how many
// gizmos an element gets.
TEST_F(GizmoHandlerTest, FactoryLooksUpTheExactClassName)
{
    viewtest::ModelBuilder builder(*database());
    const xjdb::ElementId extrusion = builder.extrudedRectangle(0, 0, 40, 30, 20);
    const xjdb::ElementId sketch = builder.rectangleSketch(10, 10);
    const xjdb::ElementId plane = builder.principalDatumPlanes().at(0);
    GizmoFactory factory;
    EXPECT_TRUE(factory.createGizmos(nullptr).empty());
    for (const xjdb::ElementId& id : {extrusion, sketch, plane})
        EXPECT_TRUE(factory.createGizmos(database()->getElement(id)).empty());
    for (const char* name : {"xj3d::Solid", "xj3d::Extrusion", "xj3d::Boolean", "xj3d::ImportedSolid"})
        EXPECT_EQ(1u, factory.getCreators().count(name)) << name;
    EXPECT_EQ(0u, factory.getCreators().count("xj3d::Sketch"));
}

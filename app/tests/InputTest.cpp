// Qt input reaches OpenSceneGraph as the commands expect it: window pixels
// with y up, buttons, the keys and modifiers they test; and the camera
// manipulator's mouse mapping under real drags.

#include "commands/CmdEventHandler.h"
#include "commands/CmdEventHandlerMgr.h"
#include "scene/CameraOperations.h"
#include "platform/OsgGLWidget.h"

#include "ViewerTestSupport.h"

#include <osgGA/GUIEventAdapter>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <vector>

using Key = osgGA::GUIEventAdapter::KeySymbol;
using viewtest::waitFor;

// Follows input from Qt events on the GL widget to the command chain and the camera manipulator.
// The key test calls the translation function directly; the others run in a viewer fixture that
// adds a recorder to the command chain. The recorder notes what it is offered and takes nothing,
// so it does not claim the input for itself. Input is not assumed to arrive at once: the tests
// wait for a recorded event or for drawn frames before they read a result.
TEST(KeyTranslationTest, QtKeysBecomeTheSymbolsCommandsTest)
{
    struct Case {
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        int expected;
    };
    // The keypad modifier selects a different symbol for the same Qt key: Key_7 is '7' without it
    // and KEY_KP_7 with it. Under Control the text is a control character, such as \x01 for A, so
    // the letter has to come from the key code, and Shift decides its case: Control+Shift+V gives
    // 'V'.
    const Case cases[] = {
        {Qt::Key_Escape, Qt::NoModifier, "\x1b", Key::KEY_Escape},
        {Qt::Key_Return, Qt::NoModifier, "\r", Key::KEY_Return},
        {Qt::Key_Enter, Qt::KeypadModifier, "\r", Key::KEY_KP_Enter},
        {Qt::Key_Backspace, Qt::NoModifier, "\b", Key::KEY_BackSpace},
        {Qt::Key_Delete, Qt::NoModifier, "", Key::KEY_Delete},
        {Qt::Key_Space, Qt::NoModifier, " ", ' '},
        {Qt::Key_7, Qt::NoModifier, "7", '7'},
        {Qt::Key_7, Qt::KeypadModifier, "7", Key::KEY_KP_7},
        {Qt::Key_0, Qt::KeypadModifier, "0", Key::KEY_KP_0},
        {Qt::Key_Minus, Qt::NoModifier, "-", '-'},
        {Qt::Key_Period, Qt::NoModifier, ".", '.'},
        {Qt::Key_Comma, Qt::NoModifier, ",", ','},
        {Qt::Key_Semicolon, Qt::NoModifier, ";", ';'},
        {Qt::Key_A, Qt::ControlModifier, "\x01", 'a'},
        {Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier, "\x16", 'V'},
        {Qt::Key_C, Qt::NoModifier, "c", 'c'},
        {Qt::Key_F5, Qt::NoModifier, "", Key::KEY_F5},
    };
    for (const Case& test : cases)
        EXPECT_EQ(test.expected, toOsgKey(test.qtKey, test.modifiers, QString::fromLatin1(test.text)))
            << "Qt key " << std::hex << test.qtKey;
}

namespace {

// Keeps what the command chain is offered, without taking anything.
class Recorder : public CmdEventHandler {
public:
    // The values are copied out of the event, so a record does not depend on the event object
    // outliving the call.
    struct Seen {
        int type;
        float x;
        float y;
        int key;
        unsigned modifiers;
        unsigned button;
        int scrolling;
    };
    bool handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter&) override
    {
        // Frame events come with the drawing and not from the user; recording them would bury the
        // input.
        if (event.getEventType() != osgGA::GUIEventAdapter::FRAME)
            seen.push_back({event.getEventType(), event.getX(), event.getY(), event.getKey(),
                            static_cast<unsigned>(event.getModKeyMask()), static_cast<unsigned>(event.getButton()),
                            event.getScrollingMotion()});
        // False leaves the event unhandled, so recording does not change who acts on it.
        return false;
    }
    // Searches from the newest record backwards and gives null if the type has not been seen. The
    // pointer goes into the vector, so it holds only until the next event is recorded or the list
    // is cleared; read it before waiting again.
    const Seen* last(int type) const
    {
        for (auto it = seen.rbegin(); it != seen.rend(); ++it)
            if (it->type == type)
                return &*it;
        return nullptr;
    }
    std::vector<Seen> seen;
};

class InputTest : public viewtest::ViewerFixture {
protected:
    // The base set-up has to run first, because the view and the widget used here come from the
    // fixture.
    void SetUp() override
    {
        ViewerFixture::SetUp();
        recorder = std::make_shared<Recorder>();
        ASSERT_NE(nullptr, view->getCmdEventHandlerMgr());
        view->getCmdEventHandlerMgr()->addHandler(recorder);
        gl = widget->getGLWidget();
        gl->setFocus();
    }
    // The recorder is marked as no longer alive before the fixture's own tear-down, since the
    // handler manager was given it too.
    void TearDown() override
    {
        recorder->alive = false;
        ViewerFixture::TearDown();
    }

    // Looks at everything recorded so far, so it returns at once if an event of this type came
    // earlier. To wait for a further one of the same type, clear the records first.
    bool waitForEvent(int type)
    {
        return waitFor([&] { return recorder->last(type) != nullptr; });
    }

    // Delivers the event synchronously, which is why a stack object is enough. By Qt's convention
    // the buttons argument is the state after the event: a press includes its own button, a
    // release leaves it out.
    void send(QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent event(type, QPointF(at), QPointF(gl->mapToGlobal(at)), button, buttons, modifiers);
        QApplication::sendEvent(gl, &event);
    }

    // A drag with one button (or two) from one point to another, each step drawn.
    void drag(Qt::MouseButtons buttons, const QPoint& from, const QPoint& to,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Left takes precedence over middle, and middle over right. A second button is taken to be
        // the right one, so the pairs that work are left or middle together with right.
        const Qt::MouseButton first = (buttons & Qt::LeftButton) ? Qt::LeftButton
                                      : (buttons & Qt::MiddleButton) ? Qt::MiddleButton
                                                                     : Qt::RightButton;
        send(QEvent::MouseButtonPress, from, first, first, modifiers);
        // For left and right together the sequence is: press left with left held, press right with
        // both held, release left with right still held, release right with none held.
        if (buttons != first)
            send(QEvent::MouseButtonPress, from, Qt::RightButton, buttons, modifiers);
        // A failed assertion returns from this helper only; the calling test goes on with its next
        // statement.
        ASSERT_TRUE(waitFrames(2));
        // Going through the midpoint gives two separate moves, each with frames after it: from
        // (300, 300) to (420, 340) the first stop is (360, 320).
        send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, buttons, modifiers);
        ASSERT_TRUE(waitFrames(2));
        send(QEvent::MouseMove, to, Qt::NoButton, buttons, modifiers);
        ASSERT_TRUE(waitFrames(2));
        send(QEvent::MouseButtonRelease, to, first, buttons & ~Qt::MouseButtons(first), modifiers);
        if (buttons != first)
            send(QEvent::MouseButtonRelease, to, Qt::RightButton, Qt::NoButton, modifiers);
        ASSERT_TRUE(waitFrames(2));
    }

    osg::Matrixd cameraPose() const { return manipulator->getMatrix(); }

    std::shared_ptr<Recorder> recorder;
    // Borrowed from the view's widget during set-up; the test never deletes it.
    QWidget* gl = nullptr;
};

}  // namespace

TEST_F(InputTest, MouseReachesTheCommandsInWindowPixelsWithYUp)
{
    // Qt positions are in logical pixels from the top, recorded ones in device pixels from the
    // bottom. At a scale of 2 and a height of 600, a press at (120, 40) must arrive as (240,
    // 1120).
    const double scale = gl->devicePixelRatioF();
    QTest::mousePress(gl, Qt::LeftButton, Qt::NoModifier, QPoint(120, 40));
    ASSERT_TRUE(waitForEvent(osgGA::GUIEventAdapter::PUSH));
    const Recorder::Seen* push = recorder->last(osgGA::GUIEventAdapter::PUSH);
    EXPECT_FLOAT_EQ(120 * scale, push->x);
    EXPECT_FLOAT_EQ((gl->height() - 40) * scale, push->y);
    EXPECT_EQ(unsigned(osgGA::GUIEventAdapter::LEFT_MOUSE_BUTTON), push->button);
    const osg::Viewport* viewport = camera()->getViewport();
    EXPECT_EQ(gl->width() * scale, viewport->width()) << "the viewport covers the widget in device pixels";
    EXPECT_EQ(gl->height() * scale, viewport->height());

    // Moves go straight to the widget: QTest would warp the X pointer,
    // whose motion events a busy server may merge away.
    send(QEvent::MouseMove, QPoint(130, 60), Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(waitForEvent(osgGA::GUIEventAdapter::DRAG));
    QTest::mouseRelease(gl, Qt::LeftButton, Qt::NoModifier, QPoint(130, 60));
    ASSERT_TRUE(waitForEvent(osgGA::GUIEventAdapter::RELEASE));
    // The same Qt move event becomes a DRAG while a button is held and a MOVE when none is, so
    // this one must come after the release.
    send(QEvent::MouseMove, QPoint(140, 70), Qt::NoButton, Qt::NoButton);
    ASSERT_TRUE(waitForEvent(osgGA::GUIEventAdapter::MOVE));
    EXPECT_FLOAT_EQ((gl->height() - 70) * scale, recorder->last(osgGA::GUIEventAdapter::MOVE)->y);
}

TEST_F(InputTest, KeysReachTheCommandsWithTheirModifiers)
{
    QTest::keyClick(gl, Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(waitForEvent(osgGA::GUIEventAdapter::KEYDOWN));
    const Recorder::Seen* ctrlA = recorder->last(osgGA::GUIEventAdapter::KEYDOWN);
    // Commands compare with the plain letter, so Control must show up in the modifier mask and not
    // turn the key into a control character.
    EXPECT_EQ('a', ctrlA->key);
    EXPECT_NE(0u, ctrlA->modifiers & osgGA::GUIEventAdapter::MODKEY_CTRL);

    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_Escape, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier},
        {Qt::Key_4, Qt::KeypadModifier},  {Qt::Key_Backspace, Qt::NoModifier}};
    const int expected[] = {Key::KEY_Escape, Key::KEY_Return, Key::KEY_KP_Enter, Key::KEY_KP_4, Key::KEY_BackSpace};
    // Drops the Control+A press, which would otherwise count as one of the five presses awaited
    // below.
    recorder->seen.clear();
    for (const auto& key : keys)
        QTest::keyClick(gl, key.first, key.second);
    ASSERT_TRUE(waitFor([&] {
        int downs = 0;
        for (const auto& seen : recorder->seen)
            downs += seen.type == osgGA::GUIEventAdapter::KEYDOWN ? 1 : 0;
        // Must equal the number of entries in both tables above; a key added there needs this
        // count raised as well.
        return downs == 5;
    }));
    // The index advances on presses only, so the releases recorded in between are skipped and the
    // order of the presses is checked too.
    int i = 0;
    for (const auto& seen : recorder->seen) {
        if (seen.type == osgGA::GUIEventAdapter::KEYDOWN) {
            EXPECT_EQ(expected[i], seen.key);
            ++i;
        }
    }
}

TEST_F(InputTest, OnlyTheMiddleButtonMovesTheCamera)
{
    // The comparisons with this pose are exact, without a tolerance: these inputs must not touch
    // the camera at all.
    const osg::Matrixd start = cameraPose();
    drag(Qt::LeftButton, QPoint(300, 300), QPoint(420, 340));
    EXPECT_EQ(start, cameraPose()) << "left drags belong to the commands";
    drag(Qt::RightButton, QPoint(300, 300), QPoint(420, 340));
    EXPECT_EQ(start, cameraPose()) << "so do right drags";
    // Space is the home key of OpenSceneGraph's stock manipulators, so it needs a check of its
    // own.
    QTest::keyClick(gl, Qt::Key_Space);
    ASSERT_TRUE(waitFrames(2));
    EXPECT_EQ(start, cameraPose()) << "no jump home on Space";

    drag(Qt::MiddleButton, QPoint(300, 300), QPoint(420, 340));
    EXPECT_NE(start.getRotate(), cameraPose().getRotate()) << "orbit";
    // The second orbit is compared with the pose after the first, since the starting pose would
    // differ in any case.
    const osg::Matrixd orbited = cameraPose();
    drag(Qt::LeftButton | Qt::RightButton, QPoint(300, 300), QPoint(200, 300));
    EXPECT_NE(orbited.getRotate(), cameraPose().getRotate()) << "left and right together orbit too";

    // Shift pans in orthographic projection: the turn stays, the centre moves.
    setOrthoProjection(osgView);
    ASSERT_TRUE(waitFrames(2));
    // The baseline is read after the projection switch has been drawn, so that a change made by
    // the switch is not mistaken for the pan.
    const osg::Quat turn = manipulator->getRotation();
    const osg::Vec3d centre = manipulator->getCenter();
    drag(Qt::MiddleButton, QPoint(300, 300), QPoint(380, 300), Qt::ShiftModifier);
    EXPECT_EQ(turn, manipulator->getRotation());
    EXPECT_GT((manipulator->getCenter() - centre).length(), 1e-3);
}

/*
 * Ties an embedded OpenSceneGraph window to a Qt widget: sizes and input go in, frames come out.
 * At each paint the window is brought to the widget's pixel size and pointed at the current
 * framebuffer object, then the renderer callback runs if one is set. The input handlers store the
 * modifier mask in the event queue's current state before they queue anything, because each queued
 * event is stamped from that state. Keys pass through toOsgKey, and the claim callback may first
 * win them from Qt's shortcuts.
 */
#include "platform/OsgGLWidget.h"

#include <osgGA/EventQueue>
#include <osgGA/GUIEventAdapter>
#include <osgViewer/GraphicsWindow>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSurfaceFormat>
#include <QWheelEvent>

namespace {

using Key = osgGA::GUIEventAdapter::KeySymbol;

// OpenSceneGraph counts the buttons 1 left, 2 middle, 3 right. Other Qt buttons, such as the back
// button, become 0.
unsigned toOsgButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::MiddleButton:
        return 2;
    case Qt::RightButton:
        return 3;
    default:
        return 0;
    }
}

}  // namespace

// Tries the keypad, then named keys, function keys, letters, the rest of ASCII and last the typed
// text. The order matters: Key_5 from the keypad must give KEY_KP_5 before the ASCII range can
// return a plain '5'.
int toOsgKey(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text)
{
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    if (keypad) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            return Key::KEY_KP_0 + (qtKey - Qt::Key_0);
        switch (qtKey) {
        case Qt::Key_Enter:
            return Key::KEY_KP_Enter;
        case Qt::Key_Period:
            return Key::KEY_KP_Decimal;
        case Qt::Key_Minus:
            return Key::KEY_KP_Subtract;
        case Qt::Key_Plus:
            return Key::KEY_KP_Add;
        case Qt::Key_Asterisk:
            return Key::KEY_KP_Multiply;
        case Qt::Key_Slash:
            return Key::KEY_KP_Divide;
        // A keypad key without a symbol of its own goes on to the next table, so a keypad arrow
        // with Num Lock off becomes KEY_Left like the ordinary one.
        default:
            break;
        }
    }
    switch (qtKey) {
    case Qt::Key_Escape:
        return Key::KEY_Escape;
    case Qt::Key_Return:
        return Key::KEY_Return;
    case Qt::Key_Enter:
        return Key::KEY_KP_Enter;
    case Qt::Key_Backspace:
        return Key::KEY_BackSpace;
    case Qt::Key_Tab:
        return Key::KEY_Tab;
    case Qt::Key_Delete:
        return Key::KEY_Delete;
    case Qt::Key_Insert:
        return Key::KEY_Insert;
    case Qt::Key_Home:
        return Key::KEY_Home;
    case Qt::Key_End:
        return Key::KEY_End;
    case Qt::Key_PageUp:
        return Key::KEY_Page_Up;
    case Qt::Key_PageDown:
        return Key::KEY_Page_Down;
    case Qt::Key_Left:
        return Key::KEY_Left;
    case Qt::Key_Right:
        return Key::KEY_Right;
    case Qt::Key_Up:
        return Key::KEY_Up;
    case Qt::Key_Down:
        return Key::KEY_Down;
    case Qt::Key_Space:
        return Key::KEY_Space;
    // The Qt key code does not tell the two sides apart, so either Shift, Control, Alt or Meta
    // gives the left symbol.
    case Qt::Key_Shift:
        return Key::KEY_Shift_L;
    case Qt::Key_Control:
        return Key::KEY_Control_L;
    case Qt::Key_Alt:
        return Key::KEY_Alt_L;
    case Qt::Key_Meta:
        return Key::KEY_Meta_L;
    default:
        break;
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return Key::KEY_F1 + (qtKey - Qt::Key_F1);
    // Letters by key, not by text: with Ctrl held the text is a control
    // character, and commands test Ctrl+A, Ctrl+C ... by the letter.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return (modifiers.testFlag(Qt::ShiftModifier) ? 'A' : 'a') + (qtKey - Qt::Key_A);
    // Qt's key codes in this range equal the ASCII codes, so no table is needed.
    if (qtKey >= Qt::Key_Space && qtKey <= Qt::Key_AsciiTilde)
        return qtKey;
    // Beyond ASCII the first UTF-16 unit of the text is the symbol: "é" gives 233. Units below 32
    // are control characters and are refused.
    if (!text.isEmpty() && text.at(0).unicode() >= 32)
        return text.at(0).unicode();
    return 0;
}

OsgGLWidget::OsgGLWidget(int width, int height, int alphaBits, int stencilBits, int samples, QWidget* parent)
    : QOpenGLWidget(parent)
{
    // The compatibility profile Qt gives by default: Debian's OpenSceneGraph
    // draws with the fixed-function pipeline.
    QSurfaceFormat surface = format();
    surface.setDepthBufferSize(24);
    // Alpha, stencil and sample counts of zero or less keep what the default format holds.
    if (alphaBits > 0)
        surface.setAlphaBufferSize(alphaBits);
    if (stencilBits > 0)
        surface.setStencilBufferSize(stencilBits);
    if (samples > 0)
        surface.setSamples(samples);
    // Qt reads the format when it creates the context, so it has to be set before the widget is
    // first shown.
    setFormat(surface);

    window = new osgViewer::GraphicsWindowEmbedded(0, 0, width, height);
    // toWindowPosition has already flipped y. Without this setting the queue would take y as
    // growing downwards and handlers would see the pointer mirrored.
    window->getEventQueue()->getCurrentEventState()->setMouseYOrientation(
        osgGA::GUIEventAdapter::Y_INCREASING_UPWARDS);
    // These are still logical pixels; the first syncWindowSize replaces them with device pixels.
    window->getEventQueue()->windowResize(0, 0, width, height);

    // Key events reach the widget only while it has the focus, which this policy lets it take by
    // click or Tab.
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt reports moves only while a button is held, and handlers could not
    // follow a hovering pointer.
    setMouseTracking(true);
    setMinimumSize(1, 1);
}

OsgGLWidget::~OsgGLWidget() = default;

// With a height of 600 and a pixel ratio of 2, the widget position (10, 590) becomes (20, 20): 10
// * 2 and (600 - 590) * 2.
QPointF OsgGLWidget::toWindowPosition(const QPointF& widgetPosition) const
{
    const double scale = devicePixelRatioF();
    return QPointF(widgetPosition.x() * scale, (height() - widgetPosition.y()) * scale);
}

// Sets both the graphics window and its event queue, since drawing uses the one and pointer ranges
// the other. Fractions are cut off: 801 logical pixels at a ratio of 1.25 give 1001.
void OsgGLWidget::syncWindowSize()
{
    const double scale = devicePixelRatioF();
    const int w = static_cast<int>(width() * scale);
    const int h = static_cast<int>(height() * scale);
    // Runs at every paint, so an unchanged size must end here or each frame would queue another
    // resize event.
    const osg::GraphicsContext::Traits* traits = window->getTraits();
    if (traits && traits->width == w && traits->height == h)
        return;
    window->resized(0, 0, w, h);
    window->getEventQueue()->windowResize(0, 0, w, h);
}

void OsgGLWidget::initializeGL()
{
    syncWindowSize();
}

void OsgGLWidget::resizeGL(int, int)
{
    syncWindowSize();
}

void OsgGLWidget::paintGL()
{
    // The pixel ratio can change without a resize, for example on a move to another screen, so the
    // size is checked here too.
    syncWindowSize();
    // Qt makes a new framebuffer object when the widget is resized, so the id is passed on anew
    // for each frame.
    window->setDefaultFboId(defaultFramebufferObject());
    if (render)
        render();
}

// Replaces the whole mask, so a modifier that is no longer held disappears with the next event.
void OsgGLWidget::applyModifiers(Qt::KeyboardModifiers modifiers)
{
    unsigned mask = 0;
    if (modifiers.testFlag(Qt::ShiftModifier))
        mask |= osgGA::GUIEventAdapter::MODKEY_SHIFT;
    if (modifiers.testFlag(Qt::ControlModifier))
        mask |= osgGA::GUIEventAdapter::MODKEY_CTRL;
    if (modifiers.testFlag(Qt::AltModifier))
        mask |= osgGA::GUIEventAdapter::MODKEY_ALT;
    if (modifiers.testFlag(Qt::MetaModifier))
        mask |= osgGA::GUIEventAdapter::MODKEY_META;
    window->getEventQueue()->getCurrentEventState()->setModKeyMask(mask);
}

// mouseScroll takes no position, so wheelEvent puts the pointer into the queue's state first; a
// zoom at the cursor depends on it.
void OsgGLWidget::setPointer(const QPointF& widgetPosition)
{
    const QPointF p = toWindowPosition(widgetPosition);
    osgGA::GUIEventAdapter* state = window->getEventQueue()->getCurrentEventState();
    state->setX(static_cast<float>(p.x()));
    state->setY(static_cast<float>(p.y()));
}

void OsgGLWidget::mousePressEvent(QMouseEvent* event)
{
    applyModifiers(event->modifiers());
    const QPointF p = toWindowPosition(event->localPos());
    window->getEventQueue()->mouseButtonPress(static_cast<float>(p.x()), static_cast<float>(p.y()),
                                              toOsgButton(event->button()));
}

void OsgGLWidget::mouseReleaseEvent(QMouseEvent* event)
{
    applyModifiers(event->modifiers());
    const QPointF p = toWindowPosition(event->localPos());
    window->getEventQueue()->mouseButtonRelease(static_cast<float>(p.x()), static_cast<float>(p.y()),
                                                toOsgButton(event->button()));
}

void OsgGLWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    applyModifiers(event->modifiers());
    const QPointF p = toWindowPosition(event->localPos());
    window->getEventQueue()->mouseDoubleButtonPress(static_cast<float>(p.x()), static_cast<float>(p.y()),
                                                    toOsgButton(event->button()));
}

void OsgGLWidget::mouseMoveEvent(QMouseEvent* event)
{
    applyModifiers(event->modifiers());
    const QPointF p = toWindowPosition(event->localPos());
    window->getEventQueue()->mouseMotion(static_cast<float>(p.x()), static_cast<float>(p.y()));
}

void OsgGLWidget::wheelEvent(QWheelEvent* event)
{
    applyModifiers(event->modifiers());
    setPointer(event->position());
    const QPoint delta = event->angleDelta();
    osgGA::GUIEventAdapter::ScrollingMotion motion;
    // Only the sign counts, and vertical wins over horizontal: (30, -120) is one SCROLL_DOWN. A
    // zero delta queues no scroll.
    if (delta.y() != 0)
        motion = delta.y() > 0 ? osgGA::GUIEventAdapter::SCROLL_UP : osgGA::GUIEventAdapter::SCROLL_DOWN;
    else if (delta.x() != 0)
        motion = delta.x() > 0 ? osgGA::GUIEventAdapter::SCROLL_LEFT : osgGA::GUIEventAdapter::SCROLL_RIGHT;
    else
        return;
    window->getEventQueue()->mouseScroll(motion);
    event->accept();
}

bool OsgGLWidget::event(QEvent* event)
{
    // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary key press instead of
    // starting the shortcut.
    if (event->type() == QEvent::ShortcutOverride && keyClaim && keyClaim(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QOpenGLWidget::event(event);
}

void OsgGLWidget::keyPressEvent(QKeyEvent* event)
{
    applyModifiers(event->modifiers());
    const int key = toOsgKey(event->key(), event->modifiers(), event->text());
    // Zero means the key has no symbol, and no event is queued for it.
    if (key != 0)
        window->getEventQueue()->keyPress(key);
}

void OsgGLWidget::keyReleaseEvent(QKeyEvent* event)
{
    applyModifiers(event->modifiers());
    const int key = toOsgKey(event->key(), event->modifiers(), event->text());
    if (key != 0)
        window->getEventQueue()->keyRelease(key);
}

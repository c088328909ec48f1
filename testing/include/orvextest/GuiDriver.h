// Drives real Qt widgets: waits on conditions while the event loop runs
// (never a fixed sleep, so a loaded machine only makes it slower) and sends
// mouse events straight to a widget.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QPoint>
#include <QTest>
#include <QWidget>

#include <functional>

namespace orvextest {

// Runs the event loop (deferred deletes included) until the condition holds;
// false when it still does not after timeoutMs. The generous default keeps a
// loaded machine from failing a test.
inline bool waitFor(const std::function<bool()>& condition, int timeoutMs = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(5);
    }
    return true;
}

// A mouse event delivered to the widget at once: moving the X pointer
// reaches a widget only some time later.
inline void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& at, Qt::MouseButton button,
                      Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}

// Opens a popup menu by `open` (a right-click, say) and lets `body` work on
// it from inside the menu's own event loop; the menu is closed after unless
// `body` closed it. False when no menu came up.
inline bool withPopup(const std::function<void()>& open, const std::function<void(QMenu*)>& body)
{
    bool done = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible() || done)
            return;
        done = true;
        if (body)
            body(menu);
        if (menu->isVisible())
            menu->close();
    });
    poll.start();
    open();
    return waitFor([&] { return done && !QApplication::activePopupWidget(); });
}

// Opens a popup menu by `open` and clicks its entry of that text. False when
// no menu came up or it had no such entry.
inline bool chooseFromPopup(const std::function<void()>& open, const QString& text)
{
    bool found = false;
    const bool shown = withPopup(open, [&](QMenu* menu) {
        for (QAction* action : menu->actions())
            if (action->text() == text) {
                found = true;
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
                return;
            }
    });
    return shown && found;
}

}  // namespace orvextest

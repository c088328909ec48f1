// Drives real Qt widgets: waits on conditions while the event loop runs
// (never a fixed sleep, so a loaded machine only makes it slower) and sends
// mouse events straight to a widget.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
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

}  // namespace orvextest

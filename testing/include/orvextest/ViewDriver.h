// Real mouse and key input to the program's 3-D view, each event waited for
// at the end of the view's command event chain, and the widget point over a
// model point. For the program's own tests: it needs the program's headers.
#pragma once

#include "commands/CmdEventHandler.h"
#include "scene/ViewerWidget.h"

#include <orvextest/GuiDriver.h>

#include <osg/Camera>
#include <osg/Viewport>
#include <osgGA/GUIEventAdapter>

#include <QPoint>
#include <QString>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace orvextest {

// Counts what reaches the end of the chain, taking nothing.
class EventRecorder : public CmdEventHandler {
public:
    bool handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter&) override
    {
        ++counts[event.getEventType()];
        return false;
    }
    int count(int type) const
    {
        auto it = counts.find(type);
        return it == counts.end() ? 0 : it->second;
    }
    std::map<int, int> counts;
};

// The window position (device pixels, y up) of a model point.
inline osg::Vec3d windowPointOf(const osg::Camera* camera, const osg::Vec3d& world)
{
    const osg::Matrixd matrix =
        camera->getViewMatrix() * camera->getProjectionMatrix() * camera->getViewport()->computeWindowMatrix();
    return world * matrix;
}

// The widget point (y down, logical pixels) over a model point, shifted by
// whole device pixels.
inline QPoint widgetPointOf(const osg::Camera* camera, const QWidget* gl, const osg::Vec3d& world, double dx = 0.0,
                            double dy = 0.0)
{
    const double scale = gl->devicePixelRatioF();
    const osg::Vec3d window = windowPointOf(camera, world);
    return QPoint(qRound((window.x() + dx) / scale), qRound(gl->height() - (window.y() + dy) / scale));
}

// Asks the viewer for `count` frames one after another (the view draws only
// when asked) and waits until its own timer has drawn each.
inline bool waitFrames(ViewerWidget* viewer, unsigned count)
{
    const auto frameNumber = [viewer] { return viewer->getViewerFrameStamp()->getFrameNumber(); };
    for (unsigned i = 0; i < count; ++i) {
        const unsigned target = frameNumber() + 1;
        viewer->getOsgView()->requestRedraw();
        if (!waitFor([&] { return frameNumber() >= target; }))
            return false;
    }
    return true;
}

// Input to the view's GL widget; the recorder must sit at the end of the
// view's event chain. Moves go straight to the widget as events, presses,
// releases and keys through QTest as the window system sends them.
class ViewInput {
public:
    ViewInput(QWidget* glWidget, std::shared_ptr<EventRecorder> eventRecorder)
        : gl(glWidget), recorder(std::move(eventRecorder))
    {
    }

    // Waits until the view has handled one more event of the type.
    bool handled(int type, int before) const
    {
        return waitFor([&] { return recorder->count(type) > before; });
    }

    void send(QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        sendMouse(gl, type, at, button, buttons, modifiers);
    }

    void move(const QPoint& at) const
    {
        const int before = recorder->count(osgGA::GUIEventAdapter::MOVE);
        send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        ASSERT_TRUE(handled(osgGA::GUIEventAdapter::MOVE, before));
    }

    void click(const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        const int before = recorder->count(osgGA::GUIEventAdapter::RELEASE);
        QTest::mouseClick(gl, Qt::LeftButton, modifiers, at);
        ASSERT_TRUE(handled(osgGA::GUIEventAdapter::RELEASE, before));
    }

    // A left-button drag through the middle; `during` runs while the button
    // is still held.
    void drag(const QPoint& from, const QPoint& to, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
              const std::function<void()>& during = {}) const
    {
        using Event = osgGA::GUIEventAdapter;
        int before = recorder->count(Event::PUSH);
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
        ASSERT_TRUE(handled(Event::PUSH, before));
        for (const QPoint& at : {(from + to) / 2, to}) {
            before = recorder->count(Event::DRAG);
            send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, modifiers);
            ASSERT_TRUE(handled(Event::DRAG, before));
        }
        if (during)
            during();
        before = recorder->count(Event::RELEASE);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, modifiers);
        ASSERT_TRUE(handled(Event::RELEASE, before));
    }

    // Types the keys one by one; each is waited for.
    void type(const QString& keys) const
    {
        for (QChar c : keys) {
            const int before = recorder->count(osgGA::GUIEventAdapter::KEYDOWN);
            QTest::keyClicks(gl, QString(c));
            ASSERT_TRUE(handled(osgGA::GUIEventAdapter::KEYDOWN, before));
        }
    }

    void key(Qt::Key which) const
    {
        const int before = recorder->count(osgGA::GUIEventAdapter::KEYDOWN);
        QTest::keyClick(gl, which);
        ASSERT_TRUE(handled(osgGA::GUIEventAdapter::KEYDOWN, before));
    }

    QWidget* gl;
    std::shared_ptr<EventRecorder> recorder;
};

}  // namespace orvextest

#pragma once

// A shown viewer looking straight down on a model built through the kernel,
// with real mouse input sent to its GL widget and a recorder at the end of
// the command chain that tells when the view has handled each event.

#include "commands/CmdEventHandler.h"
#include "commands/CmdEventHandlerMgr.h"
#include "scene/CameraOperations.h"
#include "scene/SelectHandler.h"

#include "ViewerTestSupport.h"

#include <orvextest/ViewDriver.h>

#include <xjap/SelManager.h>
#include <xjap/SelectionSet.h>

#include <osg/Viewport>
#include <osgGA/GUIEventAdapter>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <map>

namespace picktest {

using Recorder = orvextest::EventRecorder;

class PickingFixture : public viewtest::ViewerFixture {
protected:
    void SetUp() override
    {
        ViewerFixture::SetUp();
        if (HasFatalFailure())
            return;
        recorder = std::make_shared<Recorder>();
        view->getCmdEventHandlerMgr()->addHandler(recorder);
        gl = widget->getGLWidget();
        gl->setFocus();
        selectHandler()->reset();
        selectHandler()->selectMode = 0;
        clearSelection();
    }

    void TearDown() override
    {
        recorder->alive = false;
        if (SelectHandler* handler = selectHandler()) {
            handler->reset();
            handler->selectMode = 0;
        }
        clearSelection();
        ViewerFixture::TearDown();
    }

    SelectHandler* selectHandler() const { return view->getCmdEventHandlerMgr()->getSelectHandler(); }
    xjap::SelManager* selManager() const { return app->getSelManager(); }
    const xjap::SelectionSet& selection() const { return selManager()->getSelectionSet(); }

    void clearSelection()
    {
        selManager()->discardPendingChanges();
        selManager()->deselectAll();
        selManager()->applyPendingChanges();
    }

    // Looks straight down the z axis at the whole model.
    void lookFromTop()
    {
        scene->refitDatumPlanes(database());
        setOrthoProjection(osgView);
        setTopView(osgView);
        fitViewToBound(osgView, scene->getModelBound());
        ASSERT_TRUE(waitFrames(3));
    }

    // Window position of a model point in device pixels, y up.
    osg::Vec3d toWindow(const osg::Vec3d& world) const { return orvextest::windowPointOf(camera(), world); }

    // The widget point (y down, logical pixels) over a model point, shifted by
    // whole device pixels.
    QPoint toWidget(const osg::Vec3d& world, double dx = 0.0, double dy = 0.0) const
    {
        return orvextest::widgetPointOf(camera(), gl, world, dx, dy);
    }

    orvextest::ViewInput input() const { return orvextest::ViewInput(gl, recorder); }

    void send(QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        input().send(type, at, button, buttons, modifiers);
    }
    // Waits until the view has handled one more event of the type.
    bool handled(int type, int before) const { return input().handled(type, before); }
    void click(const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { input().click(at, modifiers); }
    void move(const QPoint& at) { input().move(at); }
    // A left-button drag; `during` runs while the button is still held.
    void drag(const QPoint& from, const QPoint& to, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
              const std::function<void()>& during = {})
    {
        input().drag(from, to, modifiers, during);
    }

    void usePickFlags(uint32_t flags, bool hover = false)
    {
        SelectSettings settings = selectHandler()->getSettings();
        settings.pickFlags = flags;
        settings.hoverSelect = hover;
        selectHandler()->applySettings(settings);
    }

    std::shared_ptr<Recorder> recorder;
    QWidget* gl = nullptr;
};

inline xjap::SelectionSet setOf(std::initializer_list<xjap::Selection> items)
{
    xjap::SelectionSet set;
    for (const xjap::Selection& item : items)
        set.add(item);
    return set;
}

inline bool sameSet(const xjap::SelectionSet& a, const xjap::SelectionSet& b)
{
    if (a.count() != b.count())
        return false;
    for (const xjap::Selection& item : a.items())
        if (!b.contains(item))
            return false;
    return true;
}

}  // namespace picktest

#pragma once

// The main window with a fresh document, a camera that looks at the XY plane
// from above at a slant, sketches built through the kernel, and real mouse
// and key input sent to the 3-D view's GL widget. A recorder at the end of
// the view's event chain tells when the view has handled each event.

#include "commands/CmdEventHandler.h"
#include "commands/CmdEventHandlerMgr.h"
#include "commands/DialogRunner.h"
#include "scene/CameraOperations.h"
#include "platform/OsgGLWidget.h"
#include "scene/Scene.h"
#include "scene/View.h"
#include "scene/ViewerWidget.h"
#include "shell/Application.h"
#include "shell/MainWindow.h"

#include <xj3d/Extrusion.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPlane.h>
#include <xj3d/Solid.h>
#include <xjap/CmdExecutor.h>
#include <xjap/CmdManager.h>
#include <xjap/DocManager.h>
#include <xjap/Document.h>
#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManagerImpl.h>

#include <osg/Viewport>
#include <osgGA/GUIEventAdapter>
#include <osgViewer/View>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>

#include <orvextest/GuiDriver.h>
#include <orvextest/ModelBuilder.h>
#include <orvextest/ShapeCheck.h>
#include <orvextest/ViewDriver.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace extrudetest {

using orvextest::waitFor;

using Recorder = orvextest::EventRecorder;
using orvextest::factsOf;
using orvextest::SolidFacts;

class ExtrudeFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Application* app = Application::instance();
        if (!app->getCmdStack()) {
            ASSERT_TRUE(app->initialize());
        }
        if (!window()) {
            // Start-up commands that need other commands report it; the
            // script closes those boxes.
            static DialogScript script;
            window() = new MainWindow(nullptr);
            window()->resize(1200, 900);
            window()->show();
            ASSERT_TRUE(waitFor([] { return window()->windowHandle() && window()->windowHandle()->isExposed(); }));
        }
    }
    // Kept to the end of the process: it must outlive every test.
    static MainWindow*& window()
    {
        static MainWindow* w = nullptr;
        return w;
    }

    void SetUp() override
    {
        xjap::DocManager* docs = app->getDocManager();
        if (xjap::Document* old = docs->getCurrentDocument())
            docs->closeDocument(old);
        document = docs->newDocument(L"extrude.orvt");
        ASSERT_NE(nullptr, document);
        ASSERT_TRUE(docs->setCurrentDocument(document));
        db = document->getDatabase();
        viewer = window()->findChild<ViewerWidget*>();
        ASSERT_NE(nullptr, viewer);
        gl = viewer->getGLWidget();
        osgView = viewer->getOsgView();
        scene = app->getActiveScene();
        ASSERT_NE(nullptr, scene);
        ASSERT_NE(nullptr, app->getActiveView());
        recorder = std::make_shared<Recorder>();
        app->getActiveView()->getCmdEventHandlerMgr()->addHandler(recorder);
        window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window(), 20000));
        gl->setFocus();
    }

    void TearDown() override
    {
        app->executeCommand("Select");
        if (recorder)
            recorder->alive = false;
        if (document)
            app->getDocManager()->closeDocument(document);
    }

    xjdb::TransactionManagerImpl& manager() const
    {
        return *dynamic_cast<xjdb::TransactionManagerImpl*>(db->getTransactionManager());
    }

    std::string runningCommand() const
    {
        const auto* executor = app->getCmdManager()->getCurrentExecutor();
        return executor ? executor->getClassInfo().className() : std::string();
    }

    // The command that "Select" posted at the end has run.
    bool backToSelect() const
    {
        return waitFor([this] { return runningCommand() == "SelectGuiCmd"; });
    }

    orvextest::ModelBuilder model() const { return orvextest::ModelBuilder(*db); }

    // A closed rectangle of four lines on the plane, in one committed leaf.
    xjdb::ElementId rectangleSketch(const xj3d::SketchPlane& plane, double x0, double y0, double x1, double y1)
    {
        return model().rectangleSketch(plane, x0, y0, x1, y1);
    }

    xjdb::ElementId extrusionOf(const xjdb::ElementId& sketchId, double depth)
    {
        return model().extrusionOf(sketchId, depth);
    }

    const xj3d::Solid* solid(const xjdb::ElementId& id) const { return xj3d::Solid::cast(db->getElement(id)); }

    // The ids of the solids that are not erased.
    std::vector<xjdb::ElementId> solids() const
    {
        std::vector<xjdb::ElementId> ids;
        for (auto it = db->newIterator(); !it->done(); it->next())
            if (solid(it->item()))
                ids.push_back(it->item());
        return ids;
    }

    // Looks at the model from above at a slant, so the z axis runs up the
    // screen and sketch lines on the XY plane are seen as lines.
    void lookAtModel(const osg::BoundingSphere& sphere)
    {
        setOrthoProjection(osgView);
        setViewDirection(osgView, osg::Vec3d(0.3, 1.0, -0.8), osg::Vec3d(0, 0, 1));
        fitViewToBound(osgView, sphere);
        ASSERT_TRUE(waitFrames(3));
    }

    unsigned frameNumber() const { return viewer->getViewerFrameStamp()->getFrameNumber(); }
    // The view draws only when asked: each of the frames is asked for.
    bool waitFrames(unsigned count) { return orvextest::waitFrames(viewer, count); }

    osg::Camera* camera() const { return osgView->getCamera(); }

    // The widget point (y down, logical pixels) over a model point.
    QPoint toWidget(const osg::Vec3d& world) const { return orvextest::widgetPointOf(camera(), gl, world); }

    orvextest::ViewInput input() const { return orvextest::ViewInput(gl, recorder); }

    void send(QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        input().send(type, at, button, buttons);
    }
    bool handled(int type, int before) const { return input().handled(type, before); }
    void move(const QPoint& at) { input().move(at); }
    void click(const QPoint& at) { input().click(at); }
    // Types the keys into the view; each is waited for.
    void type(const QString& keys) { input().type(keys); }
    void key(Qt::Key which) { input().key(which); }

    QImage grab() const { return viewer->getOsgGLWidget()->grabFramebuffer(); }

    Application* app = Application::instance();
    xjap::Document* document = nullptr;
    xjdb::Database* db = nullptr;
    ViewerWidget* viewer = nullptr;
    QWidget* gl = nullptr;
    osgViewer::View* osgView = nullptr;
    Scene* scene = nullptr;
    std::shared_ptr<Recorder> recorder;
};

}  // namespace extrudetest

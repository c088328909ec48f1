/*
 * Puts a real 800 x 600 viewer widget on screen with a fresh current document, and caches the
 * scene, view, OSG view and manipulator that the tests work on. The order of the setup matters:
 * the window is exposed and has drawn before the document is created, and the active scene and
 * view are asked for once that document is current. Teardown closes the document before it deletes
 * the widget.
 */
#pragma once

// A shown viewer widget with a current document, for the tests that draw.

#include "scene/CameraManipulator3d.h"
#include "platform/OsgGLWidget.h"
#include "scene/Scene.h"
#include "scene/View.h"
#include "scene/ViewerWidget.h"

#include "ViewTestSupport.h"

#include <orvextest/ViewDriver.h>

#include <xjap/DocManager.h>

#include <osgViewer/View>

#include <QImage>
#include <QWindow>

namespace viewtest {

class ViewerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = startedApplication();
        widget = new ViewerWidget;
        widget->resize(800, 600);
        widget->show();
        // windowHandle() is null until the widget has a native window, so it is tested before
        // isExposed().
        ASSERT_TRUE(waitFor([this] { return widget->windowHandle() && widget->windowHandle()->isExposed(); }));
        ASSERT_TRUE(waitFrames(2));
        document = app->getDocManager()->newDocument(L"view.orvt");
        ASSERT_NE(nullptr, document);
        ASSERT_TRUE(app->getDocManager()->setCurrentDocument(document));
        scene = app->getActiveScene();
        view = app->getActiveView();
        ASSERT_NE(nullptr, scene);
        ASSERT_NE(nullptr, view);
        osgView = widget->getOsgView();
        // Both routes must lead to the same osgViewer::View, or camera() would not be the camera
        // the widget draws with.
        ASSERT_EQ(osgView, view->getOsgView());
        manipulator = dynamic_cast<CameraManipulator3d*>(osgView->getCameraManipulator());
        ASSERT_NE(nullptr, manipulator);
        ASSERT_TRUE(waitFrames(1));
    }

    void TearDown() override
    {
        // GoogleTest runs TearDown even after a failed assertion in SetUp, so the document may
        // still be null.
        if (document)
            app->getDocManager()->closeDocument(document);
        delete widget;
    }

    unsigned frameNumber() const { return widget->getViewerFrameStamp()->getFrameNumber(); }

    // The view draws only when asked: each of the frames is asked for.
    bool waitFrames(unsigned count) { return orvextest::waitFrames(widget, count); }

    xjdb::Database* database() const { return document->getDatabase(); }

    // The picture as the widget draws it (one frame is drawn for it).
    QImage grab() const { return widget->getOsgGLWidget()->grabFramebuffer(); }

    osg::Camera* camera() const { return osgView->getCamera(); }

    Application* app = nullptr;
    ViewerWidget* widget = nullptr;
    xjap::Document* document = nullptr;
    Scene* scene = nullptr;
    View* view = nullptr;
    osgViewer::View* osgView = nullptr;
    CameraManipulator3d* manipulator = nullptr;
};

}  // namespace viewtest

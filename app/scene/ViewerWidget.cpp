#include "scene/ViewerWidget.h"

#include "commands/GuiCommand.h"
#include "scene/CameraManipulator3d.h"
#include "scene/CameraOperations.h"
#include "platform/OsgGLWidget.h"
#include "scene/SceneColors.h"
#include "shell/Application.h"

#include <osg/Camera>
#include <osg/DisplaySettings>
#include <osg/Viewport>
#include <osgGA/EventQueue>
#include <osgViewer/GraphicsWindow>
#include <osgViewer/View>

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <vector>

ViewerWidget::ViewerWidget(QWidget* parent) : QWidget(parent, Qt::WindowFlags())
{
    resize(400, 300);
    setMinimumWidth(400);
    setMinimumHeight(300);

    setThreadingModel(osgViewer::ViewerBase::SingleThreaded);
    // No key ends the viewer: Escape belongs to the commands.
    setKeyEventSetsDone(0);

    osg::DisplaySettings* display = osg::DisplaySettings::instance().get();
    const int samples = display->getMultiSamples() ? 8 : 0;
    glWidget = new OsgGLWidget(width(), height(), display->getMinimumNumAlphaBits(),
                               display->getMinimumNumStencilBits(), samples);
    glWidget->setRenderer([this]() { drawFrame(); });
    glWidget->setKeyClaim([this](const QKeyEvent&) { return claimsKey(); });
    createView(glWidget->getGraphicsWindow());

    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 1, 1, 0);
    layout->addWidget(glWidget, 0);
    setLayout(layout);

    connect(&repaintTimer, &QTimer::timeout, this, [this] { onTick(); });
    repaintTimer.start(10);
    qApp->installEventFilter(this);
}

ViewerWidget::~ViewerWidget()
{
    qApp->removeEventFilter(this);
    repaintTimer.stop();
    // The view goes with the viewer: the application must not draw through
    // it any more. A view that another viewer has handed on since is left.
    Application* application = Application::instance();
    if (application->getOsgView() && application->getOsgView() == getOsgView())
        application->setOsgView(nullptr);
    // The viewer base, destroyed next, releases its GL objects: they belong
    // to the drawing widget's context, which must be current for that.
    if (glWidget)
        glWidget->makeCurrent();
}

QWidget* ViewerWidget::getGLWidget() const
{
    return glWidget;
}

osgViewer::View* ViewerWidget::getOsgView() const
{
    return getNumViews() > 0 ? const_cast<ViewerWidget*>(this)->getView(0) : nullptr;
}

void ViewerWidget::createView(osgViewer::GraphicsWindowEmbedded* window)
{
    osg::ref_ptr<osgViewer::View> view = new osgViewer::View;
    addView(view);

    const osg::GraphicsContext::Traits* traits = window->getTraits();
    osg::Camera* camera = view->getCamera();
    camera->setGraphicsContext(window);
    camera->setClearColor(sceneColors::kBackground);
    camera->setInheritanceMask(camera->getInheritanceMask() & ~osg::CullSettings::CLEAR_COLOR);
    camera->setViewport(new osg::Viewport(0, 0, traits->width, traits->height));
    // Frames go into the drawing widget's framebuffer object, whose one colour
    // buffer is the default draw and read buffer; GL_BACK does not exist there.
    camera->setProjectionMatrixAsPerspective(30.0, static_cast<double>(traits->width) / traits->height, 0.1f, 5000.0);

    osg::ref_ptr<CameraManipulator3d> manipulator = new CameraManipulator3d;
    if (Application::instance()->getSettings()->invertMouseWheelZoom)
        manipulator->setWheelZoomFactor(-manipulator->getWheelZoomFactor());
    const osg::Vec3d direction = isometricViewDirection();
    manipulator->setHomePosition(osg::Vec3d() - direction * 200.0, osg::Vec3d(), isometricViewUp(), false);
    view->setCameraManipulator(manipulator, true);

    camera->setCullingMode(camera->getCullingMode() & ~osg::CullSettings::SMALL_FEATURE_CULLING);
    camera->setInheritanceMask(camera->getInheritanceMask() & ~osg::CullSettings::CULLING_MODE);

    Application::instance()->setOsgView(view);
}

void ViewerWidget::drawFrame()
{
    frame();
    ++drawnFrames;
    if (pendingFrames > 0)
        --pendingFrames;
    if (osgViewer::View* view = getOsgView()) {
        drawnProjection = view->getCamera()->getProjectionMatrix();
        drawnView = view->getCamera()->getViewMatrix();
    }
}

bool ViewerWidget::frameNeeded()
{
    if (pendingFrames > 0)
        return true;
    // Not checkNeedToDoFrame: the scene's update callbacks (the headlight's)
    // would make every tick a frame.
    if (getRequestRedraw() || getRequestContinousUpdate() || checkEvents())
        return true;
    osgViewer::View* view = getOsgView();
    if (!view)
        return false;
    // Camera operations move the manipulator or set the projection between
    // frames; the camera follows the manipulator in the next frame.
    const osg::Camera* camera = view->getCamera();
    if (camera->getProjectionMatrix() != drawnProjection || camera->getViewMatrix() != drawnView)
        return true;
    const osgGA::CameraManipulator* manipulator = view->getCameraManipulator();
    return manipulator && manipulator->getInverseMatrix() != drawnView;
}

void ViewerWidget::onTick()
{
    if (frameNeeded())
        update();
}

bool ViewerWidget::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Leave:
        pendingFrames = std::max(pendingFrames, 2);
        break;
    default:
        break;
    }
    return false;
}

bool ViewerWidget::claimsKey()
{
    // Keys still queued for the view count: the decision must see the typed
    // text they make ("2" queued, then "e").
    std::vector<int> queuedKeys;
    osgGA::EventQueue::Events events;
    glWidget->getGraphicsWindow()->getEventQueue()->copyEvents(events);
    for (const osg::ref_ptr<osgGA::Event>& event : events) {
        const osgGA::GUIEventAdapter* adapter = event->asGUIEventAdapter();
        if (adapter && adapter->getEventType() == osgGA::GUIEventAdapter::KEYDOWN)
            queuedKeys.push_back(adapter->getKey());
    }
    return typedInputHoldsText(queuedKeys);
}

void ViewerWidget::paintEvent(QPaintEvent*)
{
    // The frame itself is drawn where the GL context is current: in the
    // drawing widget's paintGL.
    QWindow* handle = window() ? window()->windowHandle() : nullptr;
    if (handle && handle->isExposed())
        glWidget->update();
}

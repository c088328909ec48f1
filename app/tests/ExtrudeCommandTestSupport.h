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

#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include <osg/Viewport>
#include <osgGA/GUIEventAdapter>
#include <osgViewer/View>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace extrudetest {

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

// Counts what reaches the end of the chain, taking nothing.
class Recorder : public CmdEventHandler {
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

struct SolidFacts {
    bool valid = false;
    double volume = 0.0;
    int faces = 0;
    int edges = 0;
};

inline SolidFacts factsOf(const TopoDS_Shape& shape)
{
    SolidFacts facts;
    if (shape.IsNull())
        return facts;
    facts.valid = BRepCheck_Analyzer(shape).IsValid();
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    facts.volume = props.Mass();
    TopTools_IndexedMapOfShape faces, edges;
    TopExp::MapShapes(shape, TopAbs_FACE, faces);
    TopExp::MapShapes(shape, TopAbs_EDGE, edges);
    facts.faces = faces.Extent();
    facts.edges = edges.Extent();
    return facts;
}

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

    // A closed rectangle of four lines on the plane, in one committed leaf.
    xjdb::ElementId rectangleSketch(const xj3d::SketchPlane& plane, double x0, double y0, double x1, double y1)
    {
        xjdb::ElementId id;
        xjdb::Transaction* leaf = manager().startTransaction();
        EXPECT_NE(nullptr, leaf);
        if (!leaf)
            return id;
        xj3d::Sketch* sketch = nullptr;
        EXPECT_EQ(0, xj3d::Sketch::create(db, plane, sketch));
        EXPECT_EQ(0, leaf->addElement(sketch));
        const xjge::Vector2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        for (int i = 0; i < 4; ++i) {
            xj3d::SketchLine* line = nullptr;
            EXPECT_EQ(0, xj3d::SketchLine::create(db, corners[i], corners[(i + 1) % 4], line));
            EXPECT_EQ(0, leaf->addElement(line));
            EXPECT_EQ(0, sketch->addEntity(line));
        }
        id = sketch->getId();
        EXPECT_EQ(0, manager().endTransaction());
        return id;
    }

    xjdb::ElementId extrusionOf(const xjdb::ElementId& sketchId, double depth)
    {
        xjdb::Transaction* leaf = manager().startTransaction();
        EXPECT_NE(nullptr, leaf);
        auto* sketch = xj3d::Sketch::cast(leaf->openElement(sketchId));
        xj3d::Extrusion* made = nullptr;
        EXPECT_EQ(0, xj3d::Extrusion::create(db, sketch, depth, made));
        EXPECT_EQ(0, leaf->addElement(made));
        EXPECT_EQ(0, manager().endTransaction());
        return made ? made->getId() : xjdb::ElementId();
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
    bool waitFrames(unsigned count)
    {
        for (unsigned i = 0; i < count; ++i) {
            const unsigned target = frameNumber() + 1;
            viewer->getOsgView()->requestRedraw();
            if (!waitFor([this, target] { return frameNumber() >= target; }))
                return false;
        }
        return true;
    }

    osg::Camera* camera() const { return osgView->getCamera(); }

    // The widget point (y down, logical pixels) over a model point.
    QPoint toWidget(const osg::Vec3d& world) const
    {
        const osg::Matrixd matrix = camera()->getViewMatrix() * camera()->getProjectionMatrix() *
                                    camera()->getViewport()->computeWindowMatrix();
        const osg::Vec3d window = world * matrix;
        const double scale = gl->devicePixelRatioF();
        return QPoint(qRound(window.x() / scale), qRound(gl->height() - window.y() / scale));
    }

    void send(QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, QPointF(at), QPointF(gl->mapToGlobal(at)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(gl, &event);
    }

    bool handled(int type, int before) const
    {
        return waitFor([&] { return recorder->count(type) > before; });
    }

    void move(const QPoint& at)
    {
        const int before = recorder->count(osgGA::GUIEventAdapter::MOVE);
        send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        ASSERT_TRUE(handled(osgGA::GUIEventAdapter::MOVE, before));
    }

    void click(const QPoint& at)
    {
        const int before = recorder->count(osgGA::GUIEventAdapter::RELEASE);
        send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        ASSERT_TRUE(handled(osgGA::GUIEventAdapter::RELEASE, before));
    }

    // Types the keys into the view; each is waited for.
    void type(const QString& keys)
    {
        for (QChar c : keys) {
            const int before = recorder->count(osgGA::GUIEventAdapter::KEYDOWN);
            QTest::keyClicks(gl, QString(c));
            ASSERT_TRUE(handled(osgGA::GUIEventAdapter::KEYDOWN, before));
        }
    }
    void key(Qt::Key which)
    {
        const int before = recorder->count(osgGA::GUIEventAdapter::KEYDOWN);
        QTest::keyClick(gl, which);
        ASSERT_TRUE(handled(osgGA::GUIEventAdapter::KEYDOWN, before));
    }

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

#pragma once

// The main window as the program starts it, for the tests that walk the
// program by real input: the same resources, fonts and language as main(),
// the window shown maximised and active, and a recorder of the command
// events the view passes on.

#include "DocumentCommandTestSupport.h"
#include "ExtrudeCommandTestSupport.h"

#include "commands/CmdEventHandlerMgr.h"
#include "scene/DatumPlaneElementNode.h"
#include "scene/Scene.h"
#include "scene/View.h"
#include "scene/ViewerWidget.h"
#include "shell/ProgramEntry.h"
#include "sketch/SketchEnvironment.h"

#include <xjap/CmdManager.h>
#include <xjap/Command.h>
#include <xjap/EnvManager.h>

#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

#include <memory>
#include <string>

namespace doctest {

class ProgramWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app->getCmdStack() || app->initialize());
        initShellResources();
        installFontFallbacks();
        installTranslation(app->getSettings()->language);
        window = new MainWindow(nullptr);
        window->showMaximized();
        ASSERT_TRUE(waitFor([this] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
        ASSERT_TRUE(folder.isValid());
        viewer = window->findChild<ViewerWidget*>();
        ASSERT_NE(nullptr, viewer);
        gl = viewer->getGLWidget();
        recorder = std::make_shared<extrudetest::Recorder>();
        ASSERT_NE(nullptr, app->getActiveView());
        app->getActiveView()->getCmdEventHandlerMgr()->addHandler(recorder);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, 20000));
    }

    // The next test's window starts with a new document, which asks before
    // it lets a modified one go: nobody would answer it, so the document
    // this test leaves counts as unmodified.
    void TearDown() override
    {
        if (recorder)
            recorder->alive = false;
        if (xjap::DocumentImpl* current = document())
            current->removeFlag(xjap::kDocModified);
        MainWindowTest::TearDown();
    }

    std::string runningCommand() const
    {
        const xjap::Command* command = app->getCmdManager()->getCurrentCommand();
        return command ? command->getName() : std::string();
    }
    bool runs(const std::string& name) const
    {
        return waitFor([&] { return runningCommand() == name; });
    }

    std::shared_ptr<SketchEnvironment> sketchEnvironment() const
    {
        return std::dynamic_pointer_cast<SketchEnvironment>(app->getEnvManager()->getCurrentEnvironment());
    }

    osg::Camera* camera() const { return app->getActiveView()->getOsgView()->getCamera(); }
    // The widget point (y down, logical pixels) over a model point.
    QPoint toWidget(const osg::Vec3d& world) const { return orvextest::widgetPointOf(camera(), gl, world); }

    // Each event is waited for at the end of the view's event chain.
    orvextest::ViewInput input() const { return orvextest::ViewInput(gl, recorder); }
    void move(const QPoint& at) { input().move(at); }
    void clickInView(const QPoint& at)
    {
        move(at);
        input().click(at);
    }
    void typeInView(const QString& keys) { input().type(keys); }
    void keyInView(Qt::Key which) { input().key(which); }

    // Opens the menu-bar menu that holds the action with a click and clicks
    // its entry.
    void clickInMenu(QAction* target)
    {
        ASSERT_NE(nullptr, target);
        QMenuBar* bar = window->menuBar();
        QMenu* menu = nullptr;
        for (QAction* entry : bar->actions())
            if (entry->menu() && entry->menu()->actions().contains(target))
                menu = entry->menu();
        ASSERT_NE(nullptr, menu) << target->objectName().toStdString() << " is in no menu";
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(menu->menuAction()).center());
        ASSERT_TRUE(waitFor([menu] { return menu->isVisible(); }));
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(target).center());
    }
    void clickInMenu(const char* name) { clickInMenu(action(name)); }

    xjdb::ElementId planeNamed(const std::string& name) const
    {
        for (const xjdb::Element* element : elements())
            if (const auto* plane = xj3d::DatumPlane::cast(element))
                if (plane->getName() == name)
                    return plane->getId();
        return {};
    }

    // A point of the named principal plane's border as drawn, away from the
    // other planes.
    osg::Vec3d onPlaneBorder(const std::string& name) const
    {
        const xjdb::ElementId id = planeNamed(name);
        const auto* node = dynamic_cast<DatumPlaneElementNode*>(app->getActiveScene()->getElementNode(id));
        EXPECT_NE(nullptr, node) << name;
        if (!node)
            return {};
        const auto* plane = xj3d::DatumPlane::cast(database()->getElement(id));
        const xjge::Vector3 p =
            plane->getPlane().value(node->getUMax(), node->getVMin() + 0.7 * (node->getVMax() - node->getVMin()));
        return osg::Vec3d(p.x(), p.y(), p.z());
    }
    osg::Vec3d onTopPlaneBorder() const { return onPlaneBorder("TOP"); }

    unsigned frameNumber() const { return viewer->getViewerFrameStamp()->getFrameNumber(); }
    // The view draws only when asked: each of the frames is asked for.
    bool waitFrames(unsigned count) const { return orvextest::waitFrames(viewer, count); }

    QTemporaryDir folder;
    ViewerWidget* viewer = nullptr;
    QWidget* gl = nullptr;
    std::shared_ptr<extrudetest::Recorder> recorder;
};

}  // namespace doctest

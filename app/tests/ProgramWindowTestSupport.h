#pragma once

// The main window as the program starts it, for the tests that walk the
// program by real input: the same resources, fonts and language as main(),
// the window shown maximised and active, and a recorder of the command
// events the view passes on.

#include "DocumentCommandTestSupport.h"
#include "ExtrudeCommandTestSupport.h"

#include "commands/CmdEventHandlerMgr.h"
#include "scene/View.h"
#include "scene/ViewerWidget.h"
#include "shell/ProgramEntry.h"

#include <xjap/CmdManager.h>
#include <xjap/Command.h>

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

    unsigned frameNumber() const { return viewer->getViewerFrameStamp()->getFrameNumber(); }
    // The view draws only when asked: each of the frames is asked for.
    bool waitFrames(unsigned count) const
    {
        for (unsigned i = 0; i < count; ++i) {
            const unsigned target = frameNumber() + 1;
            viewer->getOsgView()->requestRedraw();
            if (!waitFor([this, target] { return frameNumber() >= target; }))
                return false;
        }
        return true;
    }

    QTemporaryDir folder;
    ViewerWidget* viewer = nullptr;
    QWidget* gl = nullptr;
    std::shared_ptr<extrudetest::Recorder> recorder;
};

}  // namespace doctest

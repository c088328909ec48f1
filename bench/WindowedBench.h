#pragma once

// What the benchmarks that run in the real main window share: waiting on a
// condition while Qt delivers events, and a main() that starts the framework
// with a settings folder of its own and closes message boxes nobody sees.

#include "commands/DialogRunner.h"
#include "scene/ViewerWidget.h"
#include "shell/Application.h"
#include "shell/MainWindow.h"
#include "shell/ProgramEntry.h"
#include "shell/xj3dQApplication.h"

#include <orvextest/GuiDriver.h>

#include <benchmark/benchmark.h>

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <OSD.hxx>
#include <TopoDS_Shape.hxx>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace windowedbench {

using Clock = std::chrono::steady_clock;

// A set-up step that did not happen ends the benchmark program.
inline void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "setup failed: %s\n", what);
        std::exit(1);
    }
}

inline double secondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

inline double volumeOf(const TopoDS_Shape& shape)
{
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return props.Mass();
}

// Building and drawing large models takes its time on a loaded machine.
inline bool waitFor(const std::function<bool()>& condition, int timeoutMs = 60000)
{
    return orvextest::waitFor(condition, timeoutMs);
}

// The main window, in the program's language, shown and drawn on screen; its
// view is in `viewer`.
inline MainWindow* showMainWindow(ViewerWidget*& viewer)
{
    Application* app = Application::instance();
    initShellResources();
    installFontFallbacks();
    installTranslation(app->getSettings()->language);
    auto* window = new MainWindow(nullptr);
    window->resize(1280, 1000);
    window->show();
    viewer = nullptr;
    if (waitFor([window] { return window->windowHandle() && window->windowHandle()->isExposed(); }))
        viewer = window->findChild<ViewerWidget*>();
    return window;
}

// Runs the registered benchmarks; `name` names the temporary settings folder.
inline int runBenchmarks(int argc, char** argv, const char* name)
{
    std::string pattern = std::string("/tmp/") + name + "-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (const char* dir = mkdtemp(buffer.data()))
        qputenv("ORVEX_CONFIG_DIR", QByteArray(dir));
    OSD::SetSignal(Standard_False);
    xj3dQApplication application(argc, argv);
    if (!Application::instance()->initialize()) {
        std::fprintf(stderr, "the framework did not start\n");
        return 1;
    }
    // Start-up commands that need other commands report it; nobody is there
    // to close the boxes.
    DialogScript script;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QDir(qEnvironmentVariable("ORVEX_CONFIG_DIR")).removeRecursively();
    return 0;
}

}  // namespace windowedbench

// A Depth edit of the bottom extrusion of a stack of 50 typed into the
// property editor of the program's main window, timed from the Return key
// to the first frame the view draws after it:
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/orvex_main_road_bench
//
// The model is the one of orvex_extrude_bench (StackModel.h). The bottom
// solid is selected, so the property editor shows its "Depth"; before each
// iteration the field is clicked, its text selected and the new depth (7 and
// 5 in turn) typed, untimed. The timed part: the Return key event to the
// field (the editor applies the value in one leaf: the bottom prism and the
// 49 fuses are rebuilt with their naming, the scene rebuilds the solid's
// node, the editor refreshes) and then the wait for the view's next drawn
// frame (QOpenGLWidget::frameSwapped of a frame begun after the key).
// "apply_ms" is the key event, "frame_ms" the wait for the frame.

#include "BenchSmoke.h"
#include "StackModel.h"
#include "WindowedBench.h"

#include "commands/DialogRunner.h"
#include "platform/OsgGLWidget.h"
#include "scene/ViewerWidget.h"
#include "shell/Application.h"
#include "shell/MainWindow.h"
#include "shell/ProgramEntry.h"
#include "shell/PropertyEditorWidget.h"
#include "shell/PropertyEdits.h"
#include "shell/xj3dQApplication.h"

#include <xjap/SelManager.h>
#include <xjap/Selection.h>

#include <orvextest/GuiDriver.h>

#include <benchmark/benchmark.h>

#include <OSD.hxx>

#include <QByteArray>
#include <QDir>
#include <QTest>
#include <QWindow>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

using Clock = std::chrono::steady_clock;
using stackbench::kLayer;
using stackbench::kStackSize;
using stackbench::require;

double secondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

using windowedbench::waitFor;

struct WindowedStack : stackbench::StackModel {
    MainWindow* window = nullptr;
    ViewerWidget* viewer = nullptr;

    void build()
    {
        Application* app = Application::instance();
        window = windowedbench::showMainWindow(viewer);
        require(viewer != nullptr, "view");
        buildStack(L"stack.orvt");
        app->setActiveViewIsometric();
        app->fitActiveViewToScene();

        xjap::SelManager* selection = app->getSelManager();
        selection->discardPendingChanges();
        selection->deselectAll();
        selection->select(xjap::Selection(bottom));
        selection->applyPendingChanges();
        require(waitFor([this] { return depthField() != nullptr; }), "Depth field");
        window->activateWindow();
        require(QTest::qWaitForWindowActive(window, 20000), "active window");
    }

    ParamLineEdit* depthField() const
    {
        for (auto* edit : Application::instance()->getPropertyEditor()->findChildren<ParamLineEdit*>())
            if (edit->getParamName() == "Depth" && edit->isVisible())
                return edit;
        return nullptr;
    }

    unsigned frameNumber() const { return viewer->getViewerFrameStamp()->getFrameNumber(); }

    // Clicks the field and types the depth over its text; no Return yet.
    ParamLineEdit* typeDepth(double depth)
    {
        ParamLineEdit* field = depthField();
        require(field != nullptr, "Depth field");
        QTest::mouseClick(field, Qt::LeftButton);
        require(waitFor([field] { return field->hasFocus(); }), "field focus");
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QString::number(depth));
        return field;
    }
};

WindowedStack* model = nullptr;

void BM_DepthReturnKeyToFrame(benchmark::State& state)
{
    if (!model) {
        model = new WindowedStack;
        model->build();
    }
    OsgGLWidget* gl = model->viewer->getOsgGLWidget();
    // The frame counter when the key event returned, and when the first
    // frame drawn after it was shown.
    unsigned keyFrame = 0;
    bool waiting = false;
    Clock::time_point shownAt;
    const QMetaObject::Connection connection = QObject::connect(gl, &QOpenGLWidget::frameSwapped, [&] {
        if (waiting && model->frameNumber() > keyFrame) {
            shownAt = Clock::now();
            waiting = false;
        }
    });

    bool deeper = false;
    double applySeconds = 0.0;
    double frameSeconds = 0.0;
    for (auto _ : state) {
        deeper = !deeper;
        const double depth = deeper ? kLayer + 2.0 : kLayer;
        ParamLineEdit* field = model->typeDepth(depth);
        const Clock::time_point start = Clock::now();
        QTest::keyClick(field, Qt::Key_Return);
        const Clock::time_point applied = Clock::now();
        keyFrame = model->frameNumber();
        waiting = true;
        require(waitFor([&] { return !waiting; }), "frame after the edit");

        state.SetIterationTime(secondsBetween(start, shownAt));
        applySeconds += secondsBetween(start, applied);
        frameSeconds += secondsBetween(applied, shownAt);
        require(model->bottomDepth() == depth, "the edit reached the model");
    }
    QObject::disconnect(connection);
    // The deeper bottom reaches into the next layer: the union keeps its volume.
    require(std::fabs(model->volume() - 1000.0 * kStackSize) < 1e-6, "rebuilt volume");
    const double n = static_cast<double>(state.iterations());
    state.counters["apply_ms"] = 1000.0 * applySeconds / n;
    state.counters["frame_ms"] = 1000.0 * frameSeconds / n;
}

BENCHMARK(BM_DepthReturnKeyToFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(benchsmoke::minTime(5.0));

}  // namespace

int main(int argc, char** argv) { return windowedbench::runBenchmarks(argc, argv, "orvex-mainroad-bench"); }

// 500 live height steps of a box made by the box command's element maker,
// each from the setter to the drawn frame, as the cursor drives them:
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/orvex_primitive_bench
//
// Every step is a leaf merged into the one before, so the group must not grow
// with the steps: "first50_ms" and "last50_ms" are the mean step of the first
// and the last 50 steps, "growth" their ratio (target at most 1.1). "raw_ms"
// is raw Open CASCADE making and meshing the same box once, and "ratio" the
// mean step against it.

#include "modeling/MakeBoxGuiCmd.h"
#include "modeling/MakePrimitive.h"
#include "platform/OsgGLWidget.h"
#include "scene/ViewerWidget.h"
#include "shell/Application.h"

#include <xjap/DocManager.h>
#include <xjap/Document.h>

#include <benchmark/benchmark.h>

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <OSD.hxx>
#include <TopoDS_Shape.hxx>

#include <QApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSteps = 500;
constexpr int kWindow = 50;

void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "primitive bench: %s failed\n", what);
        std::exit(1);
    }
}

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

ViewerWidget* viewer = nullptr;

void frame()
{
    QCoreApplication::processEvents();
    OsgGLWidget* gl = viewer->getOsgGLWidget();
    gl->makeCurrent();
    gl->getGraphicsWindow()->setDefaultFboId(gl->defaultFramebufferObject());
    viewer->frame();
    QOpenGLContext::currentContext()->functions()->glFinish();
    gl->doneCurrent();
}

double rawBoxSeconds(double height)
{
    const Clock::time_point start = Clock::now();
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(10.0, 20.0, height).Shape();
    BRepMesh_IncrementalMesh mesh(box, 0.01, false, 0.5);
    benchmark::DoNotOptimize(mesh.IsDone());
    return secondsSince(start);
}

void BM_BoxLiveHeightSteps(benchmark::State& state)
{
    Application* app = Application::instance();
    if (!viewer) {
        viewer = new ViewerWidget;
        viewer->resize(800, 600);
        viewer->show();
    }
    double first = 0.0, last = 0.0, all = 0.0, raw = 0.0;
    for (auto _ : state) {
        xjap::Document* document = app->getDocManager()->newDocument(L"box.orvt");
        require(document && app->getDocManager()->setCurrentDocument(document), "document");
        app->fitActiveViewToScene();
        frame();
        MakeBoxGuiCmd command;
        {
            MakeBox maker(&command);
            require(maker.create(xj3d::SketchPlane(), {0.0, 0.0}, {10.0, 20.0}), "box");
            std::vector<double> steps;
            for (int i = 0; i < kSteps; ++i) {
                const double height = 1.0 + 0.05 * i;
                const Clock::time_point start = Clock::now();
                require(maker.setHeight(height), "height");
                frame();
                steps.push_back(secondsSince(start));
                raw += rawBoxSeconds(height);
            }
            require(maker.commit(), "commit");
            for (int i = 0; i < kWindow; ++i) {
                first += steps[i];
                last += steps[kSteps - kWindow + i];
            }
            for (double step : steps)
                all += step;
            state.SetIterationTime(all);
        }
        app->getDocManager()->closeDocument(document);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["first50_ms"] = 1000.0 * first / (n * kWindow);
    state.counters["last50_ms"] = 1000.0 * last / (n * kWindow);
    state.counters["growth"] = last / first;
    state.counters["raw_ms"] = 1000.0 * raw / (n * kSteps);
    state.counters["ratio"] = all / raw;
}

BENCHMARK(BM_BoxLiveHeightSteps)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv)
{
    OSD::SetSignal(Standard_False);
    QApplication application(argc, argv);
    if (!Application::instance()->initialize()) {
        std::fprintf(stderr, "the framework did not start\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

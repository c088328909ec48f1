// A Depth edit of the bottom extrusion of a stack of 50, timed from the
// parameter change to the drawn frame:
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/orvex_extrude_bench
//
// The model: a 10 x 20 extrusion of depth 5 on the XY plane and 49 more of
// the same rectangle on planes 5 apart, each fused into the bottom one as a
// tool of its chain. Each iteration sets the bottom one's "Depth" (5 and 7 in
// turn) through the element's parameter interface in one leaf, as the
// property editor does; ending the leaf rebuilds the bottom prism and the 49
// fuses with their naming and tells the scene, which rebuilds the solid's
// node; then the view draws one frame. The time is the whole road;
// "rebuild_ms" is the part up to the end of the transaction (kernel and scene
// reactors), "frame_ms" the drawn frame.

#include "BenchSmoke.h"
#include "StackModel.h"

#include "scene/CameraOperations.h"
#include "platform/OsgGLWidget.h"
#include "scene/ViewerWidget.h"
#include "shell/Application.h"

#include <xjdb/ParameterValue.h>

#include <benchmark/benchmark.h>

#include <OSD.hxx>

#include <QApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using stackbench::kLayer;
using stackbench::kStackSize;
using stackbench::require;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The stack shown in a bare 3-D view.
struct ViewedStack : stackbench::StackModel {
    ViewerWidget* widget = nullptr;

    void build()
    {
        Application* app = Application::instance();
        widget = new ViewerWidget;
        widget->resize(800, 600);
        widget->show();
        buildStack(L"stack.orvt");
        setOrthoProjection(widget->getOsgView());
        app->setActiveViewIsometric();
        app->fitActiveViewToScene();
        frame();
    }

    void setBottomDepth(double depth)
    {
        xjdb::TransactionManager* transactions = db->getTransactionManager();
        xjdb::Transaction* leaf = transactions->startTransaction();
        require(leaf != nullptr, "edit leaf");
        xjdb::Element* element = leaf->openElement(bottom);
        require(element != nullptr, "open bottom");
        require(element->setParameterValue("Depth", *xjdb::ParameterValue::createDoubleUPtr(depth)) == 0, "Depth");
        require(transactions->endTransaction() == 0, "edit");
    }

    void frame()
    {
        QCoreApplication::processEvents();
        OsgGLWidget* gl = widget->getOsgGLWidget();
        gl->makeCurrent();
        gl->getGraphicsWindow()->setDefaultFboId(gl->defaultFramebufferObject());
        widget->frame();
        QOpenGLContext::currentContext()->functions()->glFinish();
        gl->doneCurrent();
    }
};

ViewedStack* model = nullptr;

void BM_BottomDepthEditToFrame(benchmark::State& state)
{
    if (!model) {
        model = new ViewedStack;
        model->build();
    }
    bool deeper = false;
    double rebuildSeconds = 0.0;
    double frameSeconds = 0.0;
    for (auto _ : state) {
        deeper = !deeper;
        const Clock::time_point start = Clock::now();
        model->setBottomDepth(deeper ? kLayer + 2.0 : kLayer);
        const double rebuilt = secondsSince(start);
        model->frame();
        const double total = secondsSince(start);
        state.SetIterationTime(total);
        rebuildSeconds += rebuilt;
        frameSeconds += total - rebuilt;
    }
    // The deeper bottom reaches into the next layer: the union keeps its volume.
    require(std::fabs(model->volume() - 1000.0 * kStackSize) < 1e-6, "rebuilt volume");
    const double n = static_cast<double>(state.iterations());
    state.counters["rebuild_ms"] = 1000.0 * rebuildSeconds / n;
    state.counters["frame_ms"] = 1000.0 * frameSeconds / n;
}

BENCHMARK(BM_BottomDepthEditToFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(benchsmoke::minTime(5.0));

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

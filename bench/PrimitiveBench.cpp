// Two commands' roads, each to the drawn frame:
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/orvex_primitive_bench
//
// BM_CircularPatternOfBox: the circular pattern command's apply step for a
// top-level 10 x 10 x 10 box, count 1000 over 360 degrees (999 pasted boxes,
// each turned by its own rotation), as after the dialog's OK, then one drawn
// frame. "raw_ms" is raw Open CASCADE turning and meshing the 999 copies in
// the same run, "ratio" the command against it (target at most 3).
//
// BM_BoxLiveHeightSteps: 500 live height steps of a box made by the box
// command's element maker, each from the setter to the drawn frame, as the
// cursor drives them.
// Every step is a leaf merged into the one before, so the group must not grow
// with the steps: "first50_ms" and "last50_ms" are the mean step of the first
// and the last 50 steps, "growth" their ratio (target at most 1.1). "raw_ms"
// is raw Open CASCADE making and meshing the same box once, and "ratio" the
// mean step against it.

#include "BenchSmoke.h"
#include "modeling/CircularPatternGuiCmd.h"
#include "modeling/MakeBoxGuiCmd.h"
#include "modeling/MakePrimitive.h"
#include "platform/OsgGLWidget.h"
#include "scene/ViewerWidget.h"
#include "shell/Application.h"

#include <xj3d/Box.h>
#include <xj3d/Cylinder.h>
#include <xjap/DocManager.h>
#include <xjdb/Database.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>
#include <xjap/Document.h>

#include <benchmark/benchmark.h>

#include <BRepBuilderAPI_Transform.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <gp_Ax1.hxx>
#include <gp_Trsf.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <OSD.hxx>
#include <TopoDS_Shape.hxx>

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
            double iteration = 0.0;
            for (double step : steps)
                iteration += step;
            all += iteration;
            state.SetIterationTime(iteration);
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

// A box at the origin and the cylinder whose axis the copies turn about, in
// a new current document; the box's id.
xjdb::ElementId boxAndAxis()
{
    Application* app = Application::instance();
    xjap::Document* document = app->getDocManager()->newDocument(L"pattern.orvt");
    require(document && app->getDocManager()->setCurrentDocument(document), "document");
    xjdb::Database* db = document->getDatabase();
    xjdb::TransactionManager* transactions = db->getTransactionManager();
    xjdb::Transaction* leaf = transactions->startTransaction();
    xj3d::Box* box = nullptr;
    xj3d::Cylinder* cylinder = nullptr;
    require(xj3d::Box::create(db, 10, 10, 10, box) == 0 && leaf->addElement(box) == 0, "box");
    require(xj3d::Cylinder::create(db, 5, 10, cylinder) == 0 && leaf->addElement(cylinder) == 0, "cylinder");
    require(cylinder->setPosition({50, 0, 0}) == 0, "cylinder position");
    require(transactions->endTransaction() == 0, "model");
    app->fitActiveViewToScene();
    frame();
    return box->getId();
}

double rawCopiesSeconds(const TopoDS_Shape& box, unsigned int copies)
{
    const Clock::time_point start = Clock::now();
    for (unsigned int k = 1; k <= copies; ++k) {
        gp_Trsf turn;
        turn.SetRotation(gp_Ax1(gp_Pnt(50, 0, 0), gp_Dir(0, 0, 1)), 2.0 * M_PI * k / (copies + 1));
        const TopoDS_Shape copy = BRepBuilderAPI_Transform(box, turn, true).Shape();
        BRepMesh_IncrementalMesh mesh(copy, 0.01, false, 0.5);
        benchmark::DoNotOptimize(mesh.IsDone());
    }
    return secondsSince(start);
}

void BM_CircularPatternOfBox(benchmark::State& state)
{
    constexpr unsigned int kCount = 1000;
    Application* app = Application::instance();
    if (!viewer) {
        viewer = new ViewerWidget;
        viewer->resize(800, 600);
        viewer->show();
    }
    double ours = 0.0, raw = 0.0;
    for (auto _ : state) {
        const xjdb::ElementId source = boxAndAxis();
        xjap::Document* document = app->getDocManager()->getCurrentDocument();
        CircularPatternGuiCmd command;
        command.sourceId = source;
        command.centre = xjge::Vector3(50, 0, 0);
        command.axis = xjge::Vector3(0, 0, 1);
        xj::ErrorStatus status = 0;
        const Clock::time_point start = Clock::now();
        require(command.applyPattern(2.0 * M_PI, kCount, true, status), "pattern");
        frame();
        const double seconds = secondsSince(start);
        ours += seconds;
        state.SetIterationTime(seconds);
        raw += rawCopiesSeconds(BRepPrimAPI_MakeBox(10.0, 10.0, 10.0).Shape(), kCount - 1);
        app->getDocManager()->closeDocument(document);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["raw_ms"] = 1000.0 * raw / n;
    state.counters["ratio"] = ours / raw;
}

BENCHMARK(BM_CircularPatternOfBox)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchsmoke::iterations(2));

BENCHMARK(BM_BoxLiveHeightSteps)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchsmoke::iterations(2));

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

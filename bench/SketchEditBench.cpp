// The sketch edit of a large sketch against the same sketch in the modelling
// view, in the real main window:
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/orvex_sketch_edit_bench
//
// The sketch is a generated floor plan of 16,000 or 100,000 entities (the
// argument): rooms of 4 x 3 units, 5 and 4 units apart, each with five wall
// lines around a door gap, the door leaf and its swing arc, and a point at
// the room's centre (8 entities a room). The whole plan is fitted to the
// view from the top.
//
// BM_ModellingView (the floor): "show_ms" makes the sketch's node anew (the
// old one removed first) and draws the frame that shows it; "frame_ms" is the mean time from a small
// camera turn to the frame that shows it; "rss_MB" the resident memory then.
// BM_SketchEdit: "enter_ms" from entering the edit to the first frame that
// shows the entities; "frame_ms" the same turns; "rss_MB" the resident memory
// in the edit and "extra_KB_per_entity" what the edit adds to the modelling
// view, per entity; "leave_ms" leaving the edit to the drawn frame. The
// ratios compare with the modelling view of the same run. For memory
// figures, run each size in a process of its own (--benchmark_filter=/16000/
// or /100000/): freed memory stays with the process.

#include "BenchSmoke.h"
#include "WindowedBench.h"

#include "scene/CameraOperations.h"
#include "scene/Scene.h"
#include "scene/ViewerWidget.h"
#include "shell/Application.h"
#include "shell/MainWindow.h"
#include "sketch/SketchEnvironment.h"

#include <xj3d/Sketch.h>
#include <xj3d/SketchArc.h>
#include <xj3d/SketchEntity.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPoint.h>
#include <xjap/DocManager.h>
#include <xjap/EnvManager.h>
#include <xjdb/Database.h>
#include <xjdb/Element.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

#include <benchmark/benchmark.h>

#include <osgViewer/View>

#include <QWindow>

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

using Clock = std::chrono::steady_clock;

void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "sketch edit bench: %s failed\n", what);
        std::exit(1);
    }
}

// Gives the memory the process freed back to the system, as measuring the
// resident memory does: the showing of the sketch in the modelling view and
// the entering of the edit each start from there, so that neither reuses
// memory the other (or the plan's making) happened to free.
void coldHeap()
{
    malloc_trim(0);
}

double residentMegabytes()
{
    coldHeap();
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

constexpr int kEntitiesPerRoom = 8;
constexpr int kOrbitSteps = 12;

struct EditModel {
    MainWindow* window = nullptr;
    ViewerWidget* viewer = nullptr;
    osgViewer::View* view = nullptr;
    xjdb::Database* db = nullptr;
    xjdb::ElementId sketchId;
    int entityCount = 0;
    double modelRss = 0.0;
    double modelFrame = 0.0;
    double modelShow = 0.0;

    void build(int count)
    {
        Application* app = Application::instance();
        if (!window) {
            window = new MainWindow(nullptr);
            window->resize(1280, 1000);
            window->show();
            require(windowedbench::waitFor(
                        [this] { return window->windowHandle() && window->windowHandle()->isExposed(); }),
                    "window");
            viewer = window->findChild<ViewerWidget*>();
            require(viewer != nullptr, "viewer");
        }
        xjap::DocManager* docs = app->getDocManager();
        if (!docs->getCurrentDocument())
            docs->setCurrentDocument(docs->newDocument(L"plan.orvt"));
        db = app->getCurrentDatabase();
        require(db != nullptr, "document");
        view = app->getOsgView();
        require(view != nullptr, "view");

        const int rooms = count / kEntitiesPerRoom;
        const int columns = static_cast<int>(std::ceil(std::sqrt(rooms * 4.0 / 5.0)));
        xjdb::TransactionManager* transactions = db->getTransactionManager();
        xjdb::Transaction* leaf = transactions->startTransaction();
        xj3d::Sketch* sketch = nullptr;
        require(xj3d::Sketch::create(db, xj3d::SketchPlane(), sketch) == 0 && leaf->addElement(sketch) == 0, "sketch");
        sketchId = sketch->getId();
        auto add = [&](xj3d::SketchEntity* entity) {
            require(leaf->addElement(entity) == 0, "add entity");
            require(sketch->addEntity(entity) == 0, "sketch entity");
        };
        auto line = [&](double x0, double y0, double x1, double y1) {
            xj3d::SketchLine* made = nullptr;
            require(xj3d::SketchLine::create(db, {x0, y0}, {x1, y1}, made) == 0, "line");
            add(made);
        };
        for (int r = 0; r < rooms; ++r) {
            const double x = 5.0 * (r % columns), y = 4.0 * (r / columns);
            line(x, y, x + 1.5, y);
            line(x + 2.5, y, x + 4, y);
            line(x + 4, y, x + 4, y + 3);
            line(x + 4, y + 3, x, y + 3);
            line(x, y + 3, x, y);
            line(x + 1.5, y, x + 1.5, y + 1);
            xj3d::SketchArc* arc = nullptr;
            require(xj3d::SketchArc::create(db, {x + 1.5, y}, 1.0, 0.0, M_PI / 2, arc) == 0, "arc");
            add(arc);
            xj3d::SketchPoint* point = nullptr;
            require(xj3d::SketchPoint::create(db, {x + 2, y + 1.5}, point) == 0, "point");
            add(point);
        }
        require(transactions->endTransaction() == 0, "plan");
        entityCount = rooms * kEntitiesPerRoom;

        setTopView(view);
        const double width = 5.0 * columns, height = 4.0 * ((rooms + columns - 1) / columns);
        fitViewToBound(view, osg::BoundingSphere(osg::Vec3d(width / 2, height / 2, 0),
                                                 0.5 * std::sqrt(width * width + height * height)));
        require(drawFrames(3), "frames");
    }

    // Leaves the edit (when in it) and erases the sketch, so that the next
    // size is alone in the view.
    void tearDown()
    {
        xjdb::TransactionManager* transactions = db->getTransactionManager();
        xjdb::Transaction* leaf = transactions->startTransaction();
        xjdb::Element* sketch = leaf->openElement(sketchId);
        require(sketch != nullptr && sketch->erase(true) == 0, "erasing the sketch");
        require(transactions->endTransaction() == 0, "erase");
        require(drawFrames(2), "frames");
    }

    bool drawFrames(unsigned count) const
    {
        const unsigned start = viewer->getDrawnFrameCount();
        return windowedbench::waitFor([&] {
            view->requestRedraw();
            return viewer->getDrawnFrameCount() >= start + count;
        });
    }

    // Seconds from a request to the next drawn frame.
    double timeNextFrame() const
    {
        const unsigned before = viewer->getDrawnFrameCount();
        const Clock::time_point start = Clock::now();
        view->requestRedraw();
        require(windowedbench::waitFor([&] { return viewer->getDrawnFrameCount() > before; }), "a frame");
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    // Mean seconds from a small turn of the camera to the frame showing it.
    double meanOrbitFrame() const
    {
        double total = 0.0;
        for (int i = 0; i < kOrbitSteps; ++i) {
            const double angle = 0.02 * (1 + i % 6);
            const unsigned before = viewer->getDrawnFrameCount();
            const Clock::time_point start = Clock::now();
            setViewDirection(view, osg::Vec3d(std::sin(angle), 0, -std::cos(angle)), osg::Vec3d(0, 1, 0));
            view->requestRedraw();
            require(windowedbench::waitFor([&] { return viewer->getDrawnFrameCount() > before; }), "orbit frame");
            total += std::chrono::duration<double>(Clock::now() - start).count();
        }
        setTopView(view);
        require(drawFrames(1), "frames");
        return total / kOrbitSteps;
    }
};

EditModel* model = nullptr;

EditModel& theModel(int count)
{
    if (!model)
        model = new EditModel;
    if (model->entityCount != count) {
        if (model->entityCount != 0)
            model->tearDown();
        model->build(count);
    }
    return *model;
}

void BM_ModellingView(benchmark::State& state)
{
    EditModel& m = theModel(static_cast<int>(state.range(0)));
    Scene* scene = Application::instance()->getActiveScene();
    require(scene != nullptr, "scene");
    for (auto _ : state) {
        scene->removeElementNode(m.sketchId);
        coldHeap();
        const Clock::time_point start = Clock::now();
        require(scene->addElementNode(m.sketchId, false), "sketch node");
        m.timeNextFrame();
        m.modelShow = std::chrono::duration<double>(Clock::now() - start).count();
        m.modelFrame = m.meanOrbitFrame();
        state.SetIterationTime(m.modelFrame);
    }
    m.modelRss = residentMegabytes();
    state.counters["entities"] = m.entityCount;
    state.counters["show_ms"] = 1000.0 * m.modelShow;
    state.counters["frame_ms"] = 1000.0 * m.modelFrame;
    state.counters["rss_MB"] = m.modelRss;
}

void BM_SketchEdit(benchmark::State& state)
{
    EditModel& m = theModel(static_cast<int>(state.range(0)));
    Application* app = Application::instance();
    double enter = 0.0, frame = 0.0, leave = 0.0, rss = 0.0;
    for (auto _ : state) {
        auto environment = std::make_shared<SketchEnvironment>();
        environment->sketchId = m.sketchId;
        environment->editsExistingSketch = true;
        const unsigned before = m.viewer->getDrawnFrameCount();
        coldHeap();
        Clock::time_point start = Clock::now();
        require(app->getEnvManager()->pushEnvironment(environment) == 0, "entering the edit");
        m.view->requestRedraw();
        require(windowedbench::waitFor([&] { return m.viewer->getDrawnFrameCount() > before; }), "first frame");
        enter = std::chrono::duration<double>(Clock::now() - start).count();
        frame = m.meanOrbitFrame();
        rss = residentMegabytes();
        state.SetIterationTime(frame);

        start = Clock::now();
        require(app->getEnvManager()->popEnvironment(false) == 0, "leaving the edit");
        m.timeNextFrame();
        leave = std::chrono::duration<double>(Clock::now() - start).count();
    }
    state.counters["entities"] = m.entityCount;
    state.counters["enter_ms"] = 1000.0 * enter;
    state.counters["frame_ms"] = 1000.0 * frame;
    state.counters["leave_ms"] = 1000.0 * leave;
    state.counters["rss_MB"] = rss;
    if (m.modelRss > 0.0) {
        state.counters["extra_KB_per_entity"] = (rss - m.modelRss) * 1024.0 / m.entityCount;
        state.counters["enter_to_show"] = enter / m.modelShow;
        state.counters["frame_to_model"] = frame / m.modelFrame;
    }
}

// Size by size, the modelling view first: the edit is compared with it.
const bool registered = [] {
    for (int entities : {16000, 100000}) {
        benchmark::RegisterBenchmark("BM_ModellingView", BM_ModellingView)
            ->Arg(entities)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(benchsmoke::iterations(1));
        benchmark::RegisterBenchmark("BM_SketchEdit", BM_SketchEdit)
            ->Arg(entities)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(benchsmoke::iterations(1));
    }
    return true;
}();

}  // namespace

int main(int argc, char** argv) { return windowedbench::runBenchmarks(argc, argv, "orvex-sketch-edit-bench"); }

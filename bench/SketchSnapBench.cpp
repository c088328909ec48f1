// Sketch snap queries over a large sketch in the real main window:
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/orvex_snap_bench
//
// The sketch: 2,000, 8,000 or 32,000 lines (the argument) in rectangles of
// 3 x 2 units, 5 and 4 units apart, 25 rectangles a column, seen from the
// top at the same zoom for every size (the corner of 20 x 25 rectangles
// fills the view), so that a query finds about as much at every size and
// only the model around it grows. The cursor sweeps a diagonal of that
// corner in small steps, so that some positions lie on lines (the snap on the picked
// line) and others between them (the free-cursor snap). Each query is the
// full `SketchSnapSystem::snap` with the cursor pick and the feedback, for
// the second point of a line drawn from the grid's corner; "worst_ms" is the
// slowest query, "picked" the share of queries that picked a line.
// `update` is timed after one line changed; the raw OpenSceneGraph polytope
// pick of the same 10-pixel box at the same positions, over a plain scene of
// one geometry per line seen through the same camera, is the floor (its
// "worst_ms" too). The snap stores are built when the first query needs
// them; "stores_ms" is that build, made before the queries are timed. The
// sizes run one after another, each with its own sketch.

#include "BenchSmoke.h"
#include "WindowedBench.h"

#include "commands/SnapContexts.h"
#include "scene/CameraOperations.h"
#include "scene/Conversions.h"
#include "scene/ViewerWidget.h"
#include "shell/Application.h"
#include "shell/MainWindow.h"
#include "sketch/SketchEnvironment.h"
#include "snap/SketchSnapResult.h"
#include "snap/SketchSnapSystem.h"

#include <xj3d/Sketch.h>
#include <xj3d/SketchLine.h>
#include <xjap/DocManager.h>
#include <xjap/EnvManager.h>
#include <xjap/Document.h>
#include <xjdb/Database.h>
#include <xjdb/DatabaseChangedDetails.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

#include <benchmark/benchmark.h>

#include <osg/Camera>
#include <osg/Geometry>
#include <osg/Viewport>
#include <osgGA/GUIEventAdapter>
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/PolytopeIntersector>
#include <osgViewer/View>

#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "snap bench: %s failed\n", what);
        std::exit(1);
    }
}

using windowedbench::waitFor;

// A cursor position: the plane point and its window position (y up).
struct Sample {
    xjge::Vector2 uv;
    double x = 0.0, y = 0.0;
};

struct SnapModel {
    MainWindow* window = nullptr;
    osgViewer::View* view = nullptr;
    xjdb::Database* db = nullptr;
    xjdb::ElementId sketchId;
    std::vector<xjdb::ElementId> lines;
    SketchSnapSystem* system = nullptr;
    std::vector<Sample> sweep;
    int lineCount = 0;
    double storesSeconds = 0.0;
    // The floor's scene: the same lines, one plain geometry each.
    osg::ref_ptr<osg::Camera> plainCamera;

    void build(int count)
    {
        lineCount = count;
        Application* app = Application::instance();
        if (!window) {
            window = new MainWindow(nullptr);
            window->resize(1280, 1000);
            window->show();
        }
        require(waitFor([this] { return window->windowHandle() && window->windowHandle()->isExposed(); }), "window");
        xjap::DocManager* docs = app->getDocManager();
        if (!docs->getCurrentDocument())
            docs->setCurrentDocument(docs->newDocument(L"snap.orvt"));
        db = app->getCurrentDatabase();
        require(db != nullptr, "document");

        xjdb::TransactionManager* transactions = db->getTransactionManager();
        xjdb::Transaction* leaf = transactions->startTransaction();
        xj3d::Sketch* sketch = nullptr;
        require(xj3d::Sketch::create(db, xj3d::SketchPlane(), sketch) == 0 && leaf->addElement(sketch) == 0, "sketch");
        sketchId = sketch->getId();
        const int rectangles = count / 4;
        for (int i = 0; i * 25 < rectangles; ++i)
            for (int j = 0; j < 25 && i * 25 + j < rectangles; ++j) {
                const double x = 5.0 * i, y = 4.0 * j;
                const xjge::Vector2 p[4] = {{x, y}, {x + 3, y}, {x + 3, y + 2}, {x, y + 2}};
                for (int k = 0; k < 4; ++k) {
                    xj3d::SketchLine* line = nullptr;
                    require(xj3d::SketchLine::create(db, p[k], p[(k + 1) % 4], line) == 0, "line");
                    require(leaf->addElement(line) == 0 && sketch->addEntity(line) == 0, "add line");
                    lines.push_back(line->getId());
                }
            }
        require(transactions->endTransaction() == 0, "model");

        // Edited, as a sketch whose entities are picked one by one.
        auto environment = std::make_shared<SketchEnvironment>();
        environment->sketchId = sketchId;
        environment->editsExistingSketch = true;
        require(app->getEnvManager()->pushEnvironment(environment) == 0, "sketch edit");
        system = environment->snapSystem.get();
        require(system != nullptr, "snap system");
        const Clock::time_point storesStart = Clock::now();
        system->buildDeferredSnapObjects();
        storesSeconds = std::chrono::duration<double>(Clock::now() - storesStart).count();

        view = app->getOsgView();
        require(view != nullptr, "view");
        setTopView(view);
        fitViewToBound(view, osg::BoundingSphere(osg::Vec3d(50, 50, 0), 72));
        // The view draws only when asked.
        const unsigned start = frameNumber();
        require(waitFor([&] {
                    view->requestRedraw();
                    return frameNumber() >= start + 5;
                }),
                "frames");

        osg::Camera* camera = view->getCamera();
        plainCamera = new osg::Camera;
        plainCamera->setReferenceFrame(osg::Transform::ABSOLUTE_RF);
        plainCamera->setViewport(new osg::Viewport(*camera->getViewport()));
        plainCamera->setProjectionMatrix(camera->getProjectionMatrix());
        plainCamera->setViewMatrix(camera->getViewMatrix());
        for (const xjdb::ElementId& id : lines) {
            const auto* line = xj3d::SketchLine::cast(db->getElement(id));
            require(line != nullptr, "plain line");
            osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
            auto* points = new osg::Vec3Array;
            points->push_back(osg::Vec3(line->getStartPoint().x(), line->getStartPoint().y(), 0.0f));
            points->push_back(osg::Vec3(line->getEndPoint().x(), line->getEndPoint().y(), 0.0f));
            geometry->setVertexArray(points);
            geometry->addPrimitiveSet(new osg::DrawArrays(GL_LINES, 0, 2));
            geometry->setNodeMask(0x4);
            plainCamera->addChild(geometry);
        }
        const osg::Matrixd m =
            camera->getViewMatrix() * camera->getProjectionMatrix() * camera->getViewport()->computeWindowMatrix();
        for (int k = 0; k <= 2000; ++k) {
            Sample s;
            s.uv = xjge::Vector2(0.5 + 0.0493 * k, 0.3 + 0.0487 * k);
            const osg::Vec3d w = osg::Vec3d(s.uv.x(), s.uv.y(), 0.0) * m;
            s.x = w.x();
            s.y = w.y();
            sweep.push_back(s);
        }
    }

    // Leaves the edit and erases the sketch, so the next size is alone in
    // the view.
    void tearDown()
    {
        Application* app = Application::instance();
        system = nullptr;
        require(app->getEnvManager()->popEnvironment(false) == 0, "leaving the edit");
        xjdb::TransactionManager* transactions = db->getTransactionManager();
        xjdb::Transaction* leaf = transactions->startTransaction();
        xjdb::Element* sketch = leaf->openElement(sketchId);
        require(sketch != nullptr && sketch->erase(true) == 0, "erasing the sketch");
        require(transactions->endTransaction() == 0, "erase");
        lines.clear();
        sweep.clear();
        plainCamera = nullptr;
    }

    unsigned frameNumber() const { return view->getFrameStamp() ? view->getFrameStamp()->getFrameNumber() : 0; }
};

SnapModel* model = nullptr;

SnapModel& theModel(int lineCount)
{
    if (!model)
        model = new SnapModel;
    if (model->lineCount != lineCount) {
        if (model->lineCount != 0)
            model->tearDown();
        model->build(lineCount);
    }
    return *model;
}

void BM_SnapQueryWithPickAndFeedback(benchmark::State& state)
{
    SnapModel& m = theModel(static_cast<int>(state.range(0)));
    auto context = std::make_shared<SketchDrawLineContext>(xjdb::ElementId(), xjge::Vector2(0, 0));
    osg::ref_ptr<osgGA::GUIEventAdapter> event = new osgGA::GUIEventAdapter;
    std::size_t next = 0, picked = 0, queries = 0;
    double worst = 0.0;
    for (auto _ : state) {
        const Sample& s = m.sweep[next];
        next = (next + 1) % m.sweep.size();
        event->setX(static_cast<float>(s.x));
        event->setY(static_cast<float>(s.y));
        const Clock::time_point start = Clock::now();
        std::shared_ptr<SketchSnapResult> result = m.system->snap(*event, *m.view, s.uv, context);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        worst = std::max(worst, seconds);
        ++queries;
        if (result && !result->items.empty() && !result->items[0].object->entityId.isNull() &&
            result->items[0].object->getType() >= kPointOnCurve)
            ++picked;
    }
    m.system->clearSnapResult();
    state.counters["stores_ms"] = 1000.0 * m.storesSeconds;
    state.counters["worst_ms"] = 1000.0 * worst;
    state.counters["picked"] = static_cast<double>(picked) / static_cast<double>(std::max<std::size_t>(queries, 1));
}

void BM_UpdateAfterOneChangedLine(benchmark::State& state)
{
    SnapModel& m = theModel(static_cast<int>(state.range(0)));
    std::size_t next = 0;
    for (auto _ : state) {
        const xjdb::ElementId changed = m.lines[next];
        next = (next + 1) % m.lines.size();
        m.system->onDatabaseChanged(m.db, {}, {changed}, {}, xjdb::DatabaseChangedDetails());
        const Clock::time_point start = Clock::now();
        require(m.system->update(m.db), "update");
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

void BM_RawPolytopePick(benchmark::State& state)
{
    SnapModel& m = theModel(static_cast<int>(state.range(0)));
    osg::Camera* camera = m.plainCamera.get();
    std::size_t next = 0;
    double worst = 0.0;
    for (auto _ : state) {
        const Sample& s = m.sweep[next];
        next = (next + 1) % m.sweep.size();
        const Clock::time_point start = Clock::now();
        osg::ref_ptr<osgUtil::PolytopeIntersector> intersector = new osgUtil::PolytopeIntersector(
            osgUtil::Intersector::WINDOW, s.x - 10.0, s.y - 10.0, s.x + 10.0, s.y + 10.0);
        intersector->setIntersectionLimit(osgUtil::Intersector::LIMIT_ONE_PER_DRAWABLE);
        osgUtil::IntersectionVisitor visitor(intersector.get());
        visitor.setTraversalMask(0xFFFF);
        camera->accept(visitor);
        benchmark::DoNotOptimize(intersector->getIntersections().size());
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        worst = std::max(worst, seconds);
    }
    state.counters["worst_ms"] = 1000.0 * worst;
}

// Size by size, each size's benchmarks together, so each sketch is built once.
const bool registered = [] {
    for (int lines : {2000, 8000, 32000}) {
        benchmark::RegisterBenchmark("BM_SnapQueryWithPickAndFeedback", BM_SnapQueryWithPickAndFeedback)
            ->Arg(lines)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(benchsmoke::iterations(4000));
        benchmark::RegisterBenchmark("BM_UpdateAfterOneChangedLine", BM_UpdateAfterOneChangedLine)
            ->Arg(lines)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(benchsmoke::iterations(2000));
        benchmark::RegisterBenchmark("BM_RawPolytopePick", BM_RawPolytopePick)
            ->Arg(lines)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(benchsmoke::iterations(4000));
    }
    return true;
}();

}  // namespace

int main(int argc, char** argv) { return windowedbench::runBenchmarks(argc, argv, "orvex-snap-bench"); }

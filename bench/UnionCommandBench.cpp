// The "Union" command on 50 preselected boxes in the program's main window,
// timed from the command's start to the first frame the view draws after it,
// against raw Open CASCADE fusing the same boxes in the same run:
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/orvex_union_command_bench
//
// The model: 50 extrusions of a 10 x 10 square, depth 10, stepped by 5 along
// x, so each overlaps the next by half. Before each iteration (untimed) the
// previous union is undone and all 50 boxes are selected. The timed part:
// executeCommand("Union") (the command takes the lowest id as target and the
// 49 others as tools, creates the union in one leaf: 49 simplified and named
// fuses; the scene draws the new solid) and the wait for the view's next
// drawn frame. The raw side makes the 50 boxes and fuses the 49 tools into
// the first one at a time, each fuse simplified. "ours_ms", "raw_ms" and
// their "ratio" are wall-clock means per iteration; "command_ms" is the part
// of ours until executeCommand returns (the union built), the rest is the
// scene update and the frame.

#include "BenchSmoke.h"
#include "WindowedBench.h"

#include "platform/OsgGLWidget.h"
#include "scene/ViewerWidget.h"
#include "shell/Application.h"
#include "shell/MainWindow.h"
#include "shell/ProgramEntry.h"

#include <xj3d/Extrusion.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPlane.h>
#include <xj3d/Solid.h>
#include <xjap/DocManager.h>
#include <xjap/Document.h>
#include <xjap/SelManager.h>
#include <xjap/Selection.h>
#include <xjap/SelectionSet.h>
#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>
#include <xjdb/TransactionManagerImpl.h>

#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <GProp_GProps.hxx>

#include <QTest>
#include <QWindow>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using windowedbench::Clock;
using windowedbench::require;
using windowedbench::secondsBetween;
using windowedbench::volumeOf;
using windowedbench::waitFor;

constexpr int kBoxes = 50;
constexpr double kSize = 10.0;
constexpr double kStep = 5.0;
constexpr double kUnionVolume = ((kBoxes - 1) * kStep + kSize) * kSize * kSize;


// The boxes fused one at a time, as the union's rebuild does.
TopoDS_Shape rawUnion()
{
    TopoDS_Shape running = BRepPrimAPI_MakeBox(kSize, kSize, kSize).Shape();
    for (int i = 1; i < kBoxes; ++i) {
        const TopoDS_Shape tool = BRepPrimAPI_MakeBox(gp_Pnt(kStep * i, 0, 0), kSize, kSize, kSize).Shape();
        BRepAlgoAPI_Fuse fuse(running, tool);
        fuse.SimplifyResult(true, true, 1e-12);
        running = fuse.Shape();
    }
    return running;
}

struct WindowedBoxes {
    MainWindow* window = nullptr;
    ViewerWidget* viewer = nullptr;
    xjdb::Database* db = nullptr;
    std::vector<xjdb::ElementId> boxes;

    void build()
    {
        Application* app = Application::instance();
        initShellResources();
        installFontFallbacks();
        installTranslation(app->getSettings()->language);
        window = new MainWindow(nullptr);
        window->resize(1280, 1000);
        window->show();
        require(waitFor([this] { return window->windowHandle() && window->windowHandle()->isExposed(); }), "window");
        viewer = window->findChild<ViewerWidget*>();
        require(viewer != nullptr, "view");

        xjap::Document* document = app->getDocManager()->newDocument(L"boxes.orvt");
        require(document && app->getDocManager()->setCurrentDocument(document), "document");
        db = document->getDatabase();
        xjdb::TransactionManager* transactions = db->getTransactionManager();
        xjdb::Transaction* leaf = transactions->startTransaction();
        require(leaf != nullptr, "leaf");
        for (int i = 0; i < kBoxes; ++i)
            boxes.push_back(box(*leaf, kStep * i));
        require(transactions->endTransaction() == 0, "model");
        app->setActiveViewIsometric();
        app->fitActiveViewToScene();
        window->activateWindow();
        require(QTest::qWaitForWindowActive(window, 20000), "active window");
    }

    xjdb::ElementId box(xjdb::Transaction& leaf, double x)
    {
        xj3d::Sketch* sketch = nullptr;
        const xj3d::SketchPlane plane(xjge::Vector3(x, 0, 0), xjge::Vector3(0, 0, 1), xjge::Vector3(1, 0, 0));
        require(xj3d::Sketch::create(db, plane, sketch) == 0 && leaf.addElement(sketch) == 0, "sketch");
        const xjge::Vector2 corners[4] = {{0, 0}, {kSize, 0}, {kSize, kSize}, {0, kSize}};
        for (int i = 0; i < 4; ++i) {
            xj3d::SketchLine* line = nullptr;
            require(xj3d::SketchLine::create(db, corners[i], corners[(i + 1) % 4], line) == 0, "line");
            require(leaf.addElement(line) == 0 && sketch->addEntity(line) == 0, "line added");
        }
        xj3d::Extrusion* made = nullptr;
        require(xj3d::Extrusion::create(db, sketch, kSize, made) == 0 && leaf.addElement(made) == 0, "extrusion");
        return made->getId();
    }

    void selectAll()
    {
        xjap::SelectionSet set;
        for (const xjdb::ElementId& id : boxes)
            set.add(xjap::Selection(id));
        xjap::SelManager* selection = Application::instance()->getSelManager();
        selection->setSelection(set);
        selection->applyPendingChanges();
    }

    // The solid that owns the first box; null before the union.
    const xj3d::Solid* result() const
    {
        const auto* first = xj3d::Solid::cast(db->getElement(boxes.front()));
        return first ? xj3d::Solid::cast(db->getElement(first->getOwner())) : nullptr;
    }

    unsigned frameNumber() const { return viewer->getViewerFrameStamp()->getFrameNumber(); }
};

WindowedBoxes* model = nullptr;

void BM_UnionOf50PreselectedBoxesToFrame(benchmark::State& state)
{
    if (!model) {
        model = new WindowedBoxes;
        model->build();
    }
    Application* app = Application::instance();
    OsgGLWidget* gl = model->viewer->getOsgGLWidget();
    unsigned startFrame = 0;
    bool waiting = false;
    Clock::time_point shownAt;
    const QMetaObject::Connection connection = QObject::connect(gl, &QOpenGLWidget::frameSwapped, [&] {
        if (waiting && model->frameNumber() > startFrame) {
            shownAt = Clock::now();
            waiting = false;
        }
    });

    double oursSeconds = 0.0;
    double rawSeconds = 0.0;
    double commandSeconds = 0.0;
    for (auto _ : state) {
        if (model->result())
            require(xjdb::DatabaseImpl::of(model->db)->getTransactionManager()->undo() == 0, "undo");
        model->selectAll();
        QCoreApplication::processEvents();

        const Clock::time_point rawStart = Clock::now();
        const TopoDS_Shape raw = rawUnion();
        rawSeconds += secondsBetween(rawStart, Clock::now());
        benchmark::DoNotOptimize(raw);

        const Clock::time_point start = Clock::now();
        startFrame = model->frameNumber();
        waiting = true;
        require(app->executeCommand("Union") == 0, "Union");
        commandSeconds += secondsBetween(start, Clock::now());
        require(waitFor([&] { return !waiting; }), "frame after the union");
        const double ours = secondsBetween(start, shownAt);
        oursSeconds += ours;
        state.SetIterationTime(ours);
        require(model->result() != nullptr, "the union was made");
    }
    QObject::disconnect(connection);
    require(std::fabs(volumeOf(model->result()->getShape()) - kUnionVolume) < 1e-6, "union volume");
    require(std::fabs(volumeOf(rawUnion()) - kUnionVolume) < 1e-6, "raw volume");
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = 1000.0 * oursSeconds / n;
    state.counters["raw_ms"] = 1000.0 * rawSeconds / n;
    state.counters["command_ms"] = 1000.0 * commandSeconds / n;
    state.counters["ratio"] = oursSeconds / rawSeconds;
}

BENCHMARK(BM_UnionOf50PreselectedBoxesToFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(benchsmoke::minTime(5.0));

}  // namespace

int main(int argc, char** argv) { return windowedbench::runBenchmarks(argc, argv, "orvex-union-bench"); }

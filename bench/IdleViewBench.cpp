// The 3-D view at rest and in a camera orbit, in the program's main window:
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/orvex_idle_view_bench
//
// Idle: the window shows a new document with its datum planes and an
// extruded block; after it has settled nothing happens for 5 s. Reported:
// the frames drawn in those 5 s and the process's CPU time over them (user
// and system, as a share of one core). Orbit: middle-button drags across
// the view, one move per frame; the time from a move to the frame that
// shows it.

#include "BenchSmoke.h"
#include "WindowedBench.h"

#include "scene/ViewerWidget.h"
#include "shell/Application.h"
#include "shell/AppSettings.h"
#include "shell/MainWindow.h"
#include "shell/ProgramEntry.h"

#include <xj3d/Extrusion.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPlane.h>
#include <xjdb/Database.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

#include <benchmark/benchmark.h>

#include <osg/FrameStamp>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

MainWindow* window = nullptr;
ViewerWidget* viewer = nullptr;

bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    return true;
}

// Runs the event loop like the program's own, sleeping between events.
// processEvents with a time limit drops WaitForMoreEvents and would spin, so
// the figure would be this loop's CPU, not the window's.
void runEventsFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec * 1e-6;
}

void addBlock()
{
    xjdb::Database* db = Application::instance()->getCurrentDatabase();
    xjdb::TransactionManager* transactions = db->getTransactionManager();
    xjdb::Transaction* leaf = transactions->startTransaction();
    xj3d::Sketch* sketch = nullptr;
    xj3d::Sketch::create(db, xj3d::SketchPlane(), sketch);
    leaf->addElement(sketch);
    const double corners[][2] = {{0, 0}, {40, 0}, {40, 20}, {0, 20}};
    for (int i = 0; i < 4; ++i) {
        xj3d::SketchLine* line = nullptr;
        xj3d::SketchLine::create(db, xjge::Vector2(corners[i][0], corners[i][1]),
                                 xjge::Vector2(corners[(i + 1) % 4][0], corners[(i + 1) % 4][1]), line);
        leaf->addElement(line);
        sketch->addEntity(line);
    }
    xj3d::Extrusion* solid = nullptr;
    xj3d::Extrusion::create(db, sketch, 15.0, solid);
    leaf->addElement(solid);
    transactions->endTransaction();
    Application::instance()->fitActiveViewToScene();
}

bool setUpWindow()
{
    if (window)
        return viewer != nullptr;
    Application* app = Application::instance();
    initShellResources();
    installFontFallbacks();
    installTranslation(app->getSettings()->language);
    window = new MainWindow(nullptr);
    window->resize(1280, 1000);
    window->show();
    if (!waitUntil([] { return window->windowHandle() && window->windowHandle()->isExposed(); }))
        return false;
    viewer = window->findChild<ViewerWidget*>();
    if (!viewer)
        return false;
    addBlock();
    runEventsFor(1000);  // start-up and the block settle
    return true;
}

void BM_IdleWindow(benchmark::State& state)
{
    if (!setUpWindow()) {
        state.SkipWithError("the window did not come up");
        return;
    }
    unsigned frames = 0;
    double cpu = 0.0;
    for (auto _ : state) {
        const unsigned before = viewer->getDrawnFrameCount();
        const double cpuBefore = processCpuSeconds();
        runEventsFor(5000);
        frames = viewer->getDrawnFrameCount() - before;
        cpu = processCpuSeconds() - cpuBefore;
    }
    state.counters["frames_in_5s"] = frames;
    state.counters["cpu_percent"] = 100.0 * cpu / 5.0;
}

void BM_CameraOrbitFrame(benchmark::State& state)
{
    if (!setUpWindow()) {
        state.SkipWithError("the window did not come up");
        return;
    }
    QWidget* gl = viewer->getGLWidget();
    const QPoint centre = gl->rect().center();
    auto send = [gl](QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), QPointF(gl->mapToGlobal(at)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(gl, &event);
    };
    send(QEvent::MouseMove, centre, Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, centre, Qt::MiddleButton, Qt::MiddleButton);
    int step = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        const QPoint at = centre + QPoint((step % 200) - 100, ((step / 200) % 2) * 20);
        ++step;
        const unsigned before = viewer->getDrawnFrameCount();
        clock.start();
        send(QEvent::MouseMove, at, Qt::NoButton, Qt::MiddleButton);
        if (!waitUntil([before] { return viewer->getDrawnFrameCount() > before; })) {
            state.SkipWithError("no frame was drawn for a move");
            break;
        }
        state.SetIterationTime(clock.nsecsElapsed() * 1e-9);
    }
    send(QEvent::MouseButtonRelease, centre, Qt::MiddleButton, Qt::NoButton);
}

BENCHMARK(BM_IdleWindow)->Unit(benchmark::kMillisecond)->Iterations(benchsmoke::iterations(1));
BENCHMARK(BM_CameraOrbitFrame)->Unit(benchmark::kMillisecond)->MinTime(benchsmoke::minTime(3.0))->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    return windowedbench::runBenchmarks(argc, argv, "orvex-idle-bench");
}

// A count edit of a linear pattern at the bound typed into the property
// editor of the program's main window, beside the same document opened
// fresh, each timed to the first frame the view draws after it:
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/orvex_pattern_edit_bench
//
// The model: a 610 x 310 x 5 plate with a boss of radius 2 and height 5 at
// (10, 10), patterned 60 x 30 with spacing 10 both ways (1,800 instances,
// no two meet), saved once with Count2nd 30 and once with 29. Each
// iteration opens the document at 29 through the program's open road
// (fresh_ms: from the call to the first frame drawn after it), then the one
// at 30, untimed, selects the pattern and types 29 into its Count2nd field
// (edit_ms: from the Return key to the first frame drawn after it). Both
// end with the same shape; ratio is edit over fresh. apply_ms is the part
// of the edit spent in the key event (the leaf, its rebuild and the
// reactors), open_ms the part of the fresh open spent in the open call;
// apply_cpu_ms and open_cpu_ms are their processor times (steadier than the
// clock on a shared machine) and cpu_ratio theirs. CountEditsInSession is
// described where it is defined.

#include "BenchSmoke.h"
#include "WindowedBench.h"

#include "commands/DocumentCommands.h"
#include "platform/OsgGLWidget.h"
#include "scene/ViewerWidget.h"
#include "shell/Application.h"
#include "shell/MainWindow.h"
#include "shell/ProgramEntry.h"
#include "shell/PropertyEditorWidget.h"
#include "shell/PropertyEdits.h"

#include <xj3d/Extrusion.h>
#include <xj3d/LinearPattern.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPlane.h>
#include <xjap/DocManager.h>
#include <xjap/Document.h>
#include <xjap/SelManager.h>
#include <xjap/Selection.h>
#include <xjap/SelectionSet.h>
#include <xjdb/Database.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

#include <benchmark/benchmark.h>

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>

#include <QDir>
#include <QTest>
#include <QWindow>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <ctime>
#include <unistd.h>

namespace {

using windowedbench::Clock;
using windowedbench::require;
using windowedbench::secondsBetween;
using windowedbench::volumeOf;
using windowedbench::waitFor;

struct WindowedPattern {
    MainWindow* window = nullptr;
    ViewerWidget* viewer = nullptr;
    uint32_t columns = 60;
    uint32_t rows = 30;
    std::wstring paths[2];  // the document with rows - 1 and with rows
    xjdb::ElementId plateId;
    xjdb::ElementId patternId;
    QString folder;

    void build()
    {
        if (benchsmoke::active()) {
            columns = 10;
            rows = 5;
        }
        window = windowedbench::showMainWindow(viewer);
        require(viewer != nullptr, "view");
        folder = qEnvironmentVariable("ORVEX_CONFIG_DIR");
        makeDocuments();
        window->activateWindow();
        require(QTest::qWaitForWindowActive(window, 20000), "active window");
    }

    // The plate, its boss and the pattern in a new document, saved at both
    // counts.
    void makeDocuments()
    {
        xjap::DocManager* documents = Application::instance()->getDocManager();
        xjap::Document* document = documents->newDocument(L"pattern.orvt");
        require(document && documents->setCurrentDocument(document), "document");
        xjdb::Database* db = document->getDatabase();
        xjdb::TransactionManager* transactions = db->getTransactionManager();
        xjdb::Transaction* leaf = transactions->startTransaction();
        require(leaf != nullptr, "leaf");
        xj3d::Sketch* outline = nullptr;
        require(xj3d::Sketch::create(db, xj3d::SketchPlane(), outline) == 0 && leaf->addElement(outline) == 0,
                "outline");
        const double width = columns * 10.0 + 10;
        const double height = rows * 10.0 + 10;
        const xjge::Vector2 corners[4] = {{0, 0}, {width, 0}, {width, height}, {0, height}};
        for (int i = 0; i < 4; ++i) {
            xj3d::SketchLine* line = nullptr;
            require(xj3d::SketchLine::create(db, corners[i], corners[(i + 1) % 4], line) == 0 &&
                        leaf->addElement(line) == 0 && outline->addEntity(line) == 0,
                    "line");
        }
        xj3d::Extrusion* plate = nullptr;
        require(xj3d::Extrusion::create(db, outline, 5, plate) == 0 && leaf->addElement(plate) == 0, "plate");
        plateId = plate->getId();
        const xj3d::SketchPlane top(xjge::Vector3(0, 0, 5), xjge::Vector3::kZAxis, xjge::Vector3::kXAxis);
        xj3d::Sketch* bossSketch = nullptr;
        require(xj3d::Sketch::create(db, top, bossSketch) == 0 && leaf->addElement(bossSketch) == 0, "sketch");
        xj3d::SketchCircle* circle = nullptr;
        require(xj3d::SketchCircle::create(db, xjge::Vector2(10, 10), 2, circle) == 0 &&
                    leaf->addElement(circle) == 0 && bossSketch->addEntity(circle) == 0,
                "circle");
        xj3d::Extrusion* boss = nullptr;
        require(xj3d::Extrusion::create(db, bossSketch, 5, boss) == 0 && leaf->addElement(boss) == 0 &&
                    plate->addModification(boss) == 0,
                "boss");
        xj3d::LinearPattern* pattern = nullptr;
        require(xj3d::LinearPattern::create(plate, boss, xjge::Vector3::kXAxis, columns, 10, xjge::Vector3::kYAxis,
                                            rows - 1, 10, pattern) == 0 &&
                    leaf->addElement(pattern) == 0,
                "pattern");
        patternId = pattern->getId();
        require(transactions->endTransaction() == 0, "model");
        for (int k = 0; k < 2; ++k) {
            if (k == 1) {
                leaf = transactions->startTransaction();
                auto* opened = xj3d::LinearPattern::cast(leaf->openElement(patternId));
                require(opened && opened->setCount2nd(rows) == 0, "count");
                require(transactions->endTransaction() == 0, "count edit");
            }
            paths[k] = QDir(folder).filePath(QString("pattern-%1.orvt").arg(k)).toStdWString();
            require(documents->saveDocument(document, paths[k]), "saved");
        }
    }

    xjdb::Database* database() const { return Application::instance()->getCurrentDatabase(); }

    double volume() const
    {
        const auto* plate = xj3d::Solid::cast(database()->getElement(plateId));
        require(plate != nullptr, "plate");
        return volumeOf(plate->getShape());
    }

    unsigned frameNumber() const { return viewer->getViewerFrameStamp()->getFrameNumber(); }

    ParamLineEdit* countField() const
    {
        for (auto* edit : Application::instance()->getPropertyEditor()->findChildren<ParamLineEdit*>())
            if (edit->getParamName() == "Count2nd" && edit->isVisible())
                return edit;
        return nullptr;
    }

    // Selects the pattern, then clicks its Count2nd field and types `count`
    // over its text; no Return yet.
    ParamLineEdit* typeCount(uint32_t count)
    {
        xjap::SelManager* selection = Application::instance()->getSelManager();
        selection->discardPendingChanges();
        selection->selectOnly(xjap::Selection(patternId));
        selection->applyPendingChanges();
        require(waitFor([this] { return countField() != nullptr; }), "Count2nd field");
        ParamLineEdit* field = countField();
        QTest::mouseClick(field, Qt::LeftButton);
        require(waitFor([field] { return field->hasFocus(); }), "field focus");
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QString::number(count));
        return field;
    }
};

WindowedPattern* model = nullptr;

// Runs `act` and waits for the first frame begun after it returned; gives
// the seconds `act` took and those to the frame shown.
double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

long residentMegabytes()
{
    FILE* file = std::fopen("/proc/self/statm", "r");
    long pages = 0;
    long resident = 0;
    if (file) {
        if (std::fscanf(file, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(file);
    }
    return resident * sysconf(_SC_PAGESIZE) / (1024 * 1024);
}

double lastCpu = 0;

template <class Act>
std::pair<double, double> toFrame(Act&& act)
{
    OsgGLWidget* gl = model->viewer->getOsgGLWidget();
    unsigned afterFrame = 0;
    bool waiting = false;
    Clock::time_point shownAt;
    const QMetaObject::Connection connection = QObject::connect(gl, &QOpenGLWidget::frameSwapped, [&] {
        if (waiting && model->frameNumber() > afterFrame) {
            shownAt = Clock::now();
            waiting = false;
        }
    });
    const Clock::time_point start = Clock::now();
    const double cpuStart = threadCpuSeconds();
    act();
    lastCpu = threadCpuSeconds() - cpuStart;
    const Clock::time_point done = Clock::now();
    afterFrame = model->frameNumber();
    waiting = true;
    require(waitFor([&] { return !waiting; }, 600000), "frame");
    QObject::disconnect(connection);
    return {secondsBetween(start, done), secondsBetween(start, shownAt)};
}

void BM_CountEditBesideFreshOpen(benchmark::State& state)
{
    if (!model) {
        model = new WindowedPattern;
        model->build();
    }
    double edit = 0;
    double apply = 0;
    double fresh = 0;
    double open = 0;
    double openCpu = 0;
    double applyCpu = 0;
    for (auto _ : state) {
        const auto [opened, openedShown] = toFrame([] { openDocumentFile(model->paths[0]); });
        openCpu += lastCpu;
        open += opened;
        fresh += openedShown;
        const double expected = model->volume();

        openDocumentFile(model->paths[1]);
        require(std::fabs(model->volume() - expected) > 1, "the other count");
        ParamLineEdit* field = model->typeCount(model->rows - 1);
        const auto [applied, editShown] = toFrame([field] { QTest::keyClick(field, Qt::Key_Return); });
        applyCpu += lastCpu;
        apply += applied;
        edit += editShown;
        state.SetIterationTime(editShown);
        require(std::fabs(model->volume() - expected) < 1e-6 * expected, "the edit reached the model");
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["edit_ms"] = 1e3 * edit / n;
    state.counters["apply_ms"] = 1e3 * apply / n;
    state.counters["fresh_ms"] = 1e3 * fresh / n;
    state.counters["open_ms"] = 1e3 * open / n;
    state.counters["ratio"] = edit / fresh;
    state.counters["apply_cpu_ms"] = 1e3 * applyCpu / n;
    state.counters["open_cpu_ms"] = 1e3 * openCpu / n;
    state.counters["cpu_ratio"] = applyCpu / openCpu;
}

// Edits one after the other in the same session (the document at 30 opened
// once, Count2nd set to 29 and 30 in turn), each to the drawn frame: an edit
// must not grow slower with the history behind it. edit_ms is the mean,
// first_ms and last_ms the first and last edit, apply_cpu_ms the processor
// time of the key events, and grown_mb_per_edit what each edit left
// resident (the undo step keeps the shape and names it replaced).
void BM_CountEditsInSession(benchmark::State& state)
{
    if (!model) {
        model = new WindowedPattern;
        model->build();
    }
    openDocumentFile(model->paths[1]);
    const long residentBefore = residentMegabytes();
    uint32_t count = model->rows;
    double edit = 0;
    double first = 0;
    double last = 0;
    double cpu = 0;
    for (auto _ : state) {
        count = count == model->rows ? model->rows - 1 : model->rows;
        ParamLineEdit* field = model->typeCount(count);
        const auto [applied, shown] = toFrame([field] { QTest::keyClick(field, Qt::Key_Return); });
        state.SetIterationTime(shown);
        edit += shown;
        cpu += lastCpu;
        if (first == 0)
            first = shown;
        last = shown;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["edit_ms"] = 1e3 * edit / n;
    state.counters["first_ms"] = 1e3 * first;
    state.counters["last_ms"] = 1e3 * last;
    state.counters["apply_cpu_ms"] = 1e3 * cpu / n;
    state.counters["grown_mb_per_edit"] = static_cast<double>(residentMegabytes() - residentBefore) / n;
}

BENCHMARK(BM_CountEditsInSession)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchsmoke::iterations(6));

BENCHMARK(BM_CountEditBesideFreshOpen)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchsmoke::iterations(2));

}  // namespace

int main(int argc, char** argv) { return windowedbench::runBenchmarks(argc, argv, "orvex-pattern-edit-bench"); }

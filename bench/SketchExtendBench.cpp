// Extend on generated floor plans of 1,000, 4,000 and 16,000 entities:
//
//   build/bin/orvex_sketch_extend_bench
//
// The plan: rooms on a grid (11 x 9 apart), each of six lines (walls with a
// door gap and a partition) and an arc (the door's swing), the entities of a
// DXF floor plan; the room count is the entity count over 7, rounded up.
//
// `ExtendReady` builds what Extend needs when it starts (the extend graph)
// and, in the same iteration, its floors: the trim graph of the same sketch
// ("trim_ms") and raw Open CASCADE intersecting every pair of curves whose
// boxes overlap (`Geom2dAPI_InterCurveCurve` on curves made beforehand,
// "raw_ms"). "vs_trim" and "vs_raw" are extend time over each floor.
// "extend_bytes" is what the built graph keeps allocated, "extend_peak" the
// most it had allocated while building, "trim_bytes" the same kept by the
// trim graph; all counted by this program's operator new.
//
// `ExtendFirstHover` is the first hover over a wall of a graph just built:
// the wall's candidates gathered and its extension computed ("node_bytes"
// what the wall then keeps). `ExtendEveryCurve` asks for every curve's
// candidates, the work the all-pairs build did at the start, and runs at
// 1,000 entities only.

#include "sketch/SketchEditGraph.h"
#include "sketch/SketchExtendGraph.h"
#include "sketch/SketchTrimGraph.h"

#include <xj3d/Sketch.h>
#include <xj3d/SketchArc.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPlane.h>
#include <xjdb/Database.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

#include <orvextest/SketchCurveGeometry.h>

#include <benchmark/benchmark.h>

#include <Geom2dAPI_InterCurveCurve.hxx>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <numeric>
#include <vector>

namespace {

std::atomic<long long> liveBytes{0};
std::atomic<long long> peakBytes{0};

void* counted(std::size_t size)
{
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p)
        throw std::bad_alloc();
    const long long now = liveBytes.fetch_add(static_cast<long long>(malloc_usable_size(p))) +
                          static_cast<long long>(malloc_usable_size(p));
    long long peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
    return p;
}

void uncounted(void* p)
{
    if (!p)
        return;
    liveBytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)));
    std::free(p);
}

}  // namespace

void* operator new(std::size_t size) { return counted(size); }
void* operator new[](std::size_t size) { return counted(size); }
void operator delete(void* p) noexcept { uncounted(p); }
void operator delete[](void* p) noexcept { uncounted(p); }
void operator delete(void* p, std::size_t) noexcept { uncounted(p); }
void operator delete[](void* p, std::size_t) noexcept { uncounted(p); }

namespace {

using xjge::Vector2;
using Clock = std::chrono::steady_clock;

void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "sketch_extend_bench: %s\n", what);
        std::exit(1);
    }
}

double seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

// A floor plan of at least `entities` curves in a sketch of its own database.
struct Plan {
    xjdb::Database db;
    xjdb::ElementId sketchId;
    xjdb::ElementId firstWall;
    std::vector<opencascade::handle<Geom2d_Curve>> curves;
    std::vector<std::pair<std::size_t, std::size_t>> pairs;  // boxes overlap

    explicit Plan(int entities)
    {
        xjdb::TransactionManager* manager = db.getTransactionManager();
        xjdb::Transaction* leaf = manager->startTransaction();
        xj3d::Sketch* sketch = nullptr;
        require(xj3d::Sketch::create(&db, xj3d::SketchPlane(), sketch) == 0 && leaf->addElement(sketch) == 0,
                "sketch");
        sketchId = sketch->getId();
        auto keep = [&](xj::ErrorStatus status, auto*& entity) {
            require(status == 0 && entity, "entity creation");
            require(leaf->addElement(entity) == 0, "entity registration");
            require(sketch->addEntity(entity) == 0, "entity adoption");
        };
        const int rooms = (entities + 6) / 7;
        const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(rooms))));
        for (int r = 0; r < rooms; ++r) {
            const Vector2 o(11.0 * (r % columns), 9.0 * (r / columns));
            const double walls[6][4] = {{0, 0, 4, 0}, {5, 0, 10, 0}, {10, 0, 10, 8},
                                        {10, 8, 0, 8}, {0, 8, 0, 0}, {6, 8, 6, 5}};
            for (const auto& w : walls) {
                xj3d::SketchLine* line = nullptr;
                keep(xj3d::SketchLine::create(&db, o + Vector2(w[0], w[1]), o + Vector2(w[2], w[3]), line), line);
                if (firstWall.isNull())
                    firstWall = line->getId();
            }
            xj3d::SketchArc* swing = nullptr;
            keep(xj3d::SketchArc::create(&db, o + Vector2(4, 0), 1.0, 0.0, M_PI / 2, swing), swing);
        }
        require(manager->endTransaction() == 0, "commit");

        // The raw floor's curves and box-overlapping pairs (grown by 1e-10),
        // found by a sweep along x.
        std::vector<xjge::BoundingBox2> boxes;
        for (const xj3d::SketchCurve* curve : collectSketchCurves(*this->sketch(), db)) {
            curves.push_back(orvextest::occCurveOf(curve));
            require(!curves.back().IsNull(), "occ curve");
            boxes.push_back(curve->getBoundingBox());
            boxes.back().expand(1e-10);
        }
        std::vector<std::size_t> order(boxes.size());
        std::iota(order.begin(), order.end(), std::size_t(0));
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return boxes[a].min().x() < boxes[b].min().x(); });
        for (std::size_t k = 0; k < order.size(); ++k) {
            const xjge::BoundingBox2& a = boxes[order[k]];
            for (std::size_t m = k + 1; m < order.size() && boxes[order[m]].min().x() <= a.max().x(); ++m) {
                const xjge::BoundingBox2& b = boxes[order[m]];
                if (a.min().y() <= b.max().y() && b.min().y() <= a.max().y())
                    pairs.emplace_back(order[k], order[m]);
            }
        }
    }
    const xj3d::Sketch* sketch() const { return xj3d::Sketch::cast(db.getElement(sketchId)); }
};

Plan& plan(int entities)
{
    static std::map<int, std::unique_ptr<Plan>> plans;
    std::unique_ptr<Plan>& made = plans[entities];
    if (!made)
        made = std::make_unique<Plan>(entities);
    return *made;
}

void ExtendReady(benchmark::State& state)
{
    const Plan& p = plan(static_cast<int>(state.range(0)));
    double extendSeconds = 0, trimSeconds = 0, rawSeconds = 0;
    long long extendBytes = 0, extendPeak = 0, trimBytes = 0;
    for (auto _ : state) {
        const long long before = liveBytes.load();
        peakBytes.store(before);
        const auto t0 = Clock::now();
        auto extend = std::make_unique<SketchExtendGraph>(p.sketch(), 1e-6);
        const auto t1 = Clock::now();
        require(extend->isValid(), "extend graph");
        extendBytes = liveBytes.load() - before;
        extendPeak = peakBytes.load() - before;
        extend.reset();

        const long long beforeTrim = liveBytes.load();
        const auto t2 = Clock::now();
        auto trim = std::make_unique<SketchTrimGraph>(p.sketch(), 1e-6);
        const auto t3 = Clock::now();
        trimBytes = liveBytes.load() - beforeTrim;
        trim.reset();

        const auto t4 = Clock::now();
        std::size_t found = 0;
        for (const auto& [i, j] : p.pairs) {
            Geom2dAPI_InterCurveCurve inter(p.curves[i], p.curves[j], 1e-7);
            found += inter.NbPoints();
        }
        benchmark::DoNotOptimize(found);
        const auto t5 = Clock::now();

        extendSeconds += seconds(t0, t1);
        trimSeconds += seconds(t2, t3);
        rawSeconds += seconds(t4, t5);
        state.SetIterationTime(seconds(t0, t1));
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["entities"] = static_cast<double>(p.curves.size());
    state.counters["extend_ms"] = extendSeconds / n * 1e3;
    state.counters["trim_ms"] = trimSeconds / n * 1e3;
    state.counters["raw_ms"] = rawSeconds / n * 1e3;
    state.counters["vs_trim"] = extendSeconds / trimSeconds;
    state.counters["vs_raw"] = extendSeconds / rawSeconds;
    state.counters["pairs"] = static_cast<double>(p.pairs.size());
    state.counters["extend_bytes"] = static_cast<double>(extendBytes);
    state.counters["extend_peak"] = static_cast<double>(extendPeak);
    state.counters["bytes_per_entity"] = static_cast<double>(extendBytes) / static_cast<double>(p.curves.size());
    state.counters["trim_bytes"] = static_cast<double>(trimBytes);
}
BENCHMARK(ExtendReady)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void ExtendFirstHover(benchmark::State& state)
{
    const Plan& p = plan(static_cast<int>(state.range(0)));
    const auto* wall = xj3d::SketchCurve::cast(p.db.getElement(p.firstWall));
    require(wall != nullptr, "wall");
    const Vector2 nearEnd = wall->getStartPoint() * 0.2 + wall->getEndPoint() * 0.8;
    std::size_t candidates = 0;
    long long nodeBytes = 0;
    double reached = 0;
    for (auto _ : state) {
        SketchExtendGraph graph(p.sketch(), 1e-6);
        const long long before = liveBytes.load();
        const auto t0 = Clock::now();
        const std::shared_ptr<SketchExtendNode> node = graph.getNode(p.firstWall);
        const ExtendRange range = node->computeExtension(graph, nearEnd);
        const auto t1 = Clock::now();
        nodeBytes = liveBytes.load() - before;
        require(range.isValid(), "extension");
        candidates = node->candidates.size();
        reached = range.end.parameter;
        state.SetIterationTime(seconds(t0, t1));
    }
    state.counters["candidates"] = static_cast<double>(candidates);
    state.counters["node_bytes"] = static_cast<double>(nodeBytes);
    state.counters["reached"] = reached;
}
BENCHMARK(ExtendFirstHover)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void ExtendEveryCurve(benchmark::State& state)
{
    const Plan& p = plan(static_cast<int>(state.range(0)));
    std::size_t candidates = 0;
    for (auto _ : state) {
        SketchExtendGraph graph(p.sketch(), 1e-6);
        candidates = 0;
        for (const auto& entry : graph.nodes)
            candidates += graph.getNode(entry.first)->candidates.size();
        benchmark::DoNotOptimize(candidates);
    }
    state.counters["candidates"] = static_cast<double>(candidates);
}
BENCHMARK(ExtendEveryCurve)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The trim and extend graphs of a large sketch:
//
//   build/bin/orvex_sketch_trim_bench
//
// The sketch: 100 tiles (10 x 10, 12 units apart) of ten entities each, 1,000
// curves: a 10 x 10 square of four lines, a circle and an arc across its
// right and left sides, an ellipse across its bottom, an elliptical arc
// across its top, a fit spline through its inside and a diagonal centre line.
//
// `TrimGraphVsRaw` builds the trim graph and, in the same iteration, lets
// raw Open CASCADE intersect the same box-overlapping pairs of curves
// (`Geom2dAPI_InterCurveCurve` on the trimmed curves, made beforehand);
// "ratio" is graph time over raw time; `TrimParameters` is the part of the
// build that measures the points on their curves. `FindPiece` is one hover lookup on
// the curve with the most points; `ExtendGraph` the extend graph's build
// (what Extend needs when it starts).

#include "sketch/SketchEditGraph.h"
#include "sketch/SketchExtendGraph.h"
#include "sketch/SketchTrimGraph.h"

#include <xj3d/Sketch.h>
#include <xj3d/SketchArc.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchEllipse.h>
#include <xj3d/SketchEllipseArc.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPlane.h>
#include <xj3d/SketchSpline.h>
#include <xjdb/Database.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

#include <orvextest/SketchCurveGeometry.h>

#include <benchmark/benchmark.h>

#include <Geom2dAPI_InterCurveCurve.hxx>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using xjge::Vector2;
using Clock = std::chrono::steady_clock;
constexpr double kPi = M_PI;

void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "sketch_trim_bench: %s\n", what);
        std::exit(1);
    }
}

// The sketch, built once for the whole run.
struct Model {
    xjdb::Database db;
    xjdb::ElementId sketchId;

    Model()
    {
        xjdb::TransactionManager* manager = db.getTransactionManager();
        xjdb::Transaction* leaf = manager->startTransaction();
        xj3d::Sketch* sketch = nullptr;
        require(xj3d::Sketch::create(&db, xj3d::SketchPlane(), sketch) == 0 && leaf->addElement(sketch) == 0,
                "sketch");
        sketchId = sketch->getId();
        // The entity by reference: it is read after the create call has filled it.
        auto keep = [&](xj::ErrorStatus status, auto*& entity) {
            require(status == 0 && entity, "entity creation");
            require(leaf->addElement(entity) == 0, "entity registration");
            require(sketch->addEntity(entity) == 0, "entity adoption");
        };
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 10; ++j) {
                const Vector2 o(12.0 * i, 12.0 * j);
                const Vector2 corners[4] = {o, o + Vector2(10, 0), o + Vector2(10, 10), o + Vector2(0, 10)};
                for (int k = 0; k < 4; ++k) {
                    xj3d::SketchLine* line = nullptr;
                    keep(xj3d::SketchLine::create(&db, corners[k], corners[(k + 1) % 4], line), line);
                }
                xj3d::SketchCircle* circle = nullptr;
                keep(xj3d::SketchCircle::create(&db, o + Vector2(10, 5), 1.5, circle), circle);
                xj3d::SketchArc* arc = nullptr;
                keep(xj3d::SketchArc::create(&db, o + Vector2(0, 5), 1.5, -kPi / 2, kPi / 2, arc), arc);
                xj3d::SketchEllipse* ellipse = nullptr;
                keep(xj3d::SketchEllipse::create(&db, o + Vector2(5, 0), {2, 0}, 0.5, ellipse), ellipse);
                xj3d::SketchEllipseArc* ellipseArc = nullptr;
                keep(xj3d::SketchEllipseArc::create(&db, o + Vector2(5, 10), {2, 0}, 0.5, kPi, 2 * kPi, ellipseArc),
                     ellipseArc);
                xj3d::SketchSpline* spline = nullptr;
                keep(xj3d::SketchSpline::create(
                         &db, {o + Vector2(-1, 3), o + Vector2(3, 6), o + Vector2(7, 4), o + Vector2(11, 7)}, spline),
                     spline);
                xj3d::SketchCenterLine* axis = nullptr;
                keep(xj3d::SketchCenterLine::create(&db, o + Vector2(-1, -1), o + Vector2(11, 11), axis), axis);
            }
        require(manager->endTransaction() == 0, "commit");
    }
    const xj3d::Sketch* sketch() const { return xj3d::Sketch::cast(db.getElement(sketchId)); }
};

Model& model()
{
    static Model m;
    return m;
}

struct RawPairs {
    std::vector<opencascade::handle<Geom2d_Curve>> curves;
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
};

// The curves and every pair whose boxes (grown by 1e-10) overlap.
const RawPairs& rawPairs()
{
    static RawPairs raw = [] {
        RawPairs r;
        std::vector<xjge::BoundingBox2> boxes;
        for (const xj3d::SketchCurve* curve : collectSketchCurves(*model().sketch(), model().db)) {
            r.curves.push_back(orvextest::occCurveOf(curve));
            require(!r.curves.back().IsNull(), "occ curve");
            boxes.push_back(curve->getBoundingBox());
            boxes.back().expand(1e-10);
        }
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j)
                if (boxes[i].min().x() <= boxes[j].max().x() && boxes[j].min().x() <= boxes[i].max().x() &&
                    boxes[i].min().y() <= boxes[j].max().y() && boxes[j].min().y() <= boxes[i].max().y())
                    r.pairs.emplace_back(i, j);
        return r;
    }();
    return raw;
}

void TrimGraphVsRaw(benchmark::State& state)
{
    const xj3d::Sketch* sketch = model().sketch();
    const RawPairs& raw = rawPairs();
    double graphSeconds = 0.0, rawSeconds = 0.0;
    std::size_t points = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        SketchTrimGraph graph(sketch, 1e-6);
        benchmark::DoNotOptimize(graph.nodes.size());
        const auto t1 = Clock::now();
        std::size_t found = 0;
        for (const auto& [i, j] : raw.pairs) {
            Geom2dAPI_InterCurveCurve inter(raw.curves[i], raw.curves[j], 1e-7);
            found += inter.NbPoints();
        }
        benchmark::DoNotOptimize(found);
        const auto t2 = Clock::now();
        graphSeconds += std::chrono::duration<double>(t1 - t0).count();
        rawSeconds += std::chrono::duration<double>(t2 - t1).count();
        points = found;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["graph_ms"] = graphSeconds / n * 1e3;
    state.counters["raw_ms"] = rawSeconds / n * 1e3;
    state.counters["ratio"] = graphSeconds / rawSeconds;
    state.counters["pairs"] = static_cast<double>(raw.pairs.size());
    state.counters["raw_points"] = static_cast<double>(points);
}
BENCHMARK(TrimGraphVsRaw)->Unit(benchmark::kMillisecond);

// The share of the build that measures the points on their curves: every
// node's parameters computed again and sorted.
void TrimParameters(benchmark::State& state)
{
    SketchTrimGraph graph(model().sketch(), 1e-6);
    std::size_t points = 0;
    for (const auto& entry : graph.nodes)
        points += entry.second->points.size();
    for (auto _ : state)
        for (const auto& entry : graph.nodes)
            entry.second->updateParameters(&model().db);
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(TrimParameters)->Unit(benchmark::kMillisecond);

void FindPiece(benchmark::State& state)
{
    SketchTrimGraph graph(model().sketch(), 1e-6);
    std::shared_ptr<SketchTrimNode> busiest;
    for (const auto& entry : graph.nodes)
        if (!busiest || entry.second->points.size() > busiest->points.size())
            busiest = entry.second;
    require(busiest != nullptr, "no curve");
    const auto* curve = xj3d::SketchCurve::cast(model().db.getElement(busiest->id));
    const Vector2 pick = (curve->getStartPoint() + curve->getEndPoint()) * 0.5;
    for (auto _ : state) {
        TrimPiece piece = graph.findPiece(busiest->id, pick);
        benchmark::DoNotOptimize(piece);
    }
    state.counters["points"] = static_cast<double>(busiest->points.size());
}
BENCHMARK(FindPiece)->Unit(benchmark::kMicrosecond);

void ExtendGraph(benchmark::State& state)
{
    const xj3d::Sketch* sketch = model().sketch();
    for (auto _ : state) {
        SketchExtendGraph graph(sketch, 1e-6);
        benchmark::DoNotOptimize(graph.nodes.size());
    }
    // A node's candidates are gathered when it is first asked for.
    SketchExtendGraph graph(sketch, 1e-6);
    std::size_t candidates = 0;
    for (const auto& entry : graph.nodes)
        candidates += graph.getNode(entry.first)->candidates.size();
    state.counters["candidates"] = static_cast<double>(candidates);
}
BENCHMARK(ExtendGraph)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The sketch fillet's computation on each mouse move:
//
//   build/bin/orvex_sketch_fillet_bench
//
// The sketch: a line and a fit spline through 50 points that wave across
// it. `FilletLineSplineVsRaw` runs `SketchFilletGuiCmd::computeFillet` for
// the pair (the pick measured on the spline, the spline's side, its offset,
// the offset line and their intersection) and, in the same iteration, makes
// the same Open CASCADE calls raw: the two projections, the offset curve,
// the line and `Geom2dAPI_InterCurveCurve`. "ratio" is fillet time over raw
// time.

#include "sketch/SketchFilletGuiCmd.h"

#include <xj3d/Sketch.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPlane.h>
#include <xj3d/SketchSpline.h>
#include <xj3d/SketchSplineImpl.h>
#include <xjdb/Database.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

#include <benchmark/benchmark.h>

#include <Geom2dAPI_InterCurveCurve.hxx>
#include <Geom2dAPI_ProjectPointOnCurve.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_OffsetCurve.hxx>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using xjge::Vector2;
using Clock = std::chrono::steady_clock;

void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "sketch_fillet_bench: %s\n", what);
        std::exit(1);
    }
}

struct Model {
    xjdb::Database db;
    xjdb::ElementId lineId;
    xjdb::ElementId splineId;
    opencascade::handle<Geom2d_BSplineCurve> curve;

    Model()
    {
        xjdb::TransactionManager* manager = db.getTransactionManager();
        xjdb::Transaction* leaf = manager->startTransaction();
        xj3d::Sketch* sketch = nullptr;
        require(xj3d::Sketch::create(&db, xj3d::SketchPlane(), sketch) == 0 && leaf->addElement(sketch) == 0,
                "sketch");
        xj3d::SketchLine* line = nullptr;
        require(xj3d::SketchLine::create(&db, {-10, 0}, {110, 0}, line) == 0 && leaf->addElement(line) == 0 &&
                    sketch->addEntity(line) == 0,
                "line");
        std::vector<Vector2> points;
        for (int i = 0; i < 50; ++i)
            points.emplace_back(i * 2.0, 5.0 * std::cos(i * 0.6) + 1.0);
        xj3d::SketchSpline* spline = nullptr;
        require(xj3d::SketchSpline::create(&db, points, spline) == 0 && leaf->addElement(spline) == 0 &&
                    sketch->addEntity(spline) == 0,
                "spline");
        require(manager->endTransaction() == 0, "commit");
        lineId = line->getId();
        splineId = spline->getId();
        curve = dynamic_cast<const xj3d::SketchSplineImpl*>(spline->getImpl())->getOccSpline();
        require(!curve.IsNull(), "B-spline");
    }
};

Model& model()
{
    static Model m;
    return m;
}

// The picks: on the line, and on the spline at one of its fit points.
const Vector2 kLinePick(30, 0);
const Vector2 kSplinePick(20, 5.0 * std::cos(6.0) + 1.0);
constexpr double kRadius = 1.0;

opencascade::handle<Geom2d_Curve> curveOf(const Model& m) { return m.curve.get(); }

// The Open CASCADE calls of one fillet, made directly; the number of
// intersections.
int rawFillet(const Model& m)
{
    Geom2dAPI_ProjectPointOnCurve pick(gp_Pnt2d(kSplinePick.x(), kSplinePick.y()), curveOf(m));
    benchmark::DoNotOptimize(pick.LowerDistanceParameter());
    Geom2dAPI_ProjectPointOnCurve side(gp_Pnt2d(kLinePick.x(), kLinePick.y()), curveOf(m));
    gp_Pnt2d p;
    gp_Vec2d d;
    m.curve->D1(side.LowerDistanceParameter(), p, d);
    const double delta = (kLinePick.x() - p.X()) * d.Y() - (kLinePick.y() - p.Y()) * d.X() < 0 ? -kRadius : kRadius;
    opencascade::handle<Geom2d_Curve> offset = new Geom2d_OffsetCurve(opencascade::handle<Geom2d_Curve>(m.curve.get()), delta, false);
    opencascade::handle<Geom2d_Curve> line = new Geom2d_Line(gp_Pnt2d(-10, kRadius), gp_Dir2d(1, 0));
    Geom2dAPI_InterCurveCurve intersection(line, offset, 1e-7);
    return intersection.NbPoints();
}

void FilletLineSplineVsRaw(benchmark::State& state)
{
    Model& m = model();
    require(SketchFilletGuiCmd::computeFillet(&m.db, kRadius, m.lineId, kLinePick, m.splineId, kSplinePick) !=
                nullptr,
            "a fillet");
    double filletSeconds = 0.0;
    double rawSeconds = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        auto fillet = SketchFilletGuiCmd::computeFillet(&m.db, kRadius, m.lineId, kLinePick, m.splineId, kSplinePick);
        benchmark::DoNotOptimize(fillet);
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(rawFillet(m));
        const auto t2 = Clock::now();
        filletSeconds += std::chrono::duration<double>(t1 - t0).count();
        rawSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["fillet_us"] = filletSeconds / n * 1e6;
    state.counters["raw_us"] = rawSeconds / n * 1e6;
    state.counters["ratio"] = filletSeconds / rawSeconds;
}
BENCHMARK(FilletLineSplineVsRaw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// Solid rebuilds measured against raw Open CASCADE doing the same modelling
// work in the same run. Each iteration times both and reports the two times
// and their ratio, so the figure does not depend on the machine's speed.
//
//   build/bin/xj3d_solid_bench
//
// RebuildExtrusion200Edges: the chain update of an extrusion whose profile has
// 200 edges (profile analysis, face, prism, naming, transaction) against the
// raw prism of the same face.
// RebuildStackOf100: a host extrusion with 99 fused tool extrusions stacked on
// it, rebuilt after a change of its depth (its prism, then 99 simplified fuses
// with naming), against the host's prism and 99 raw simplified fuses.

#include "BenchSmoke.h"
#include <xj3d/Extrusion.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPlane.h>
#include <xj3d/SketchProfile.h>
#include <xj3d/SketchShapeBuilder.h>
#include <xj3d/Solid.h>

#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManagerImpl.h>

#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <OSD.hxx>
#include <TopoDS.hxx>
#include <gp_Vec.hxx>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "SolidBenchModel.h"

namespace {

using Clock = std::chrono::steady_clock;
using solidbench::Model;
using solidbench::profileFace;
using solidbench::require;
using xj3d::Extrusion;
using xj3d::Sketch;
using xj3d::SketchPlane;
using xjdb::ElementId;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void report(benchmark::State& state, double ours, double raw, int64_t rounds)
{
    state.counters["ours_ms"] = 1e3 * ours / static_cast<double>(rounds);
    state.counters["raw_ms"] = 1e3 * raw / static_cast<double>(rounds);
    state.counters["ratio"] = ours / raw;
}

void RebuildExtrusion200Edges(benchmark::State& state)
{
    Model model;
    const auto now = [] { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); };
    const solidbench::ExtrusionRuns runs =
        solidbench::timeExtrusionAgainstPrism(state, model, solidbench::regularPolygon(200, 50), now);
    require(!model.extrusion(runs.id)->getShape().IsNull(), "no solid");
    report(state, runs.ours, runs.raw, runs.rounds);
}

void RebuildStackOf100(benchmark::State& state)
{
    solidbench::Stack model100(99);
    Model& model = model100.model;
    const std::vector<ElementId>& ids = model100.ids;
    const TopoDS_Face& hostFace = model100.hostFace;
    const std::vector<TopoDS_Shape>& tools = model100.toolShapes;

    double ours = 0;
    double raw = 0;
    int64_t rounds = 0;
    double depth = 1;
    for (auto _ : state) {
        depth = depth == 1 ? 1.5 : 1;
        Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(solidbench::rawStackSequence(hostFace, depth, tools));
        raw += secondsSince(start);

        start = Clock::now();
        model.setDepth(ids.front(), depth);
        const double elapsed = secondsSince(start);
        ours += elapsed;
        ++rounds;
        state.SetIterationTime(elapsed);
    }
    // The rebuilt stack is one simplified box of 10 x 10 x 100.
    const TopoDS_Shape stack = model.extrusion(ids.front())->getShape();
    GProp_GProps props;
    BRepGProp::VolumeProperties(stack, props);
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(stack, TopAbs_FACE, faces);
    require(std::fabs(props.Mass() - 10000) < 1e-6 && faces.Extent() == 6, "wrong stack");
    report(state, ours, raw, rounds);
}

struct InstallSignalHandler {
    InstallSignalHandler() { OSD::SetSignal(Standard_False); }
};
const InstallSignalHandler kInstall;

}  // namespace

BENCHMARK(RebuildExtrusion200Edges)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(benchsmoke::minTime(2.0));
BENCHMARK(RebuildStackOf100)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(benchsmoke::minTime(5.0));

BENCHMARK_MAIN();

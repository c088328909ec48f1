// What the STEP reader sends back, with the faces on B-spline surfaces that
// are the same to the last bit given one surface, against raw Open CASCADE
// writing the same shapes as BREP text:
//
//   build/bin/xj3d_surface_share_bench
//
// Text/N/S/distinct:1: N faces, each on a cubic B-spline surface of S x S
// poles of its own, all agreeing on their first, middle and last poles and
// on all but the one next to the last: distinct surfaces that a key over a
// few poles would compare pole by pole, pair by pair. Text/N/S/distinct:0:
// N faces on copies of one such surface, which the text holds once. Each
// row gives raw Open CASCADE's time writing the same faces (raw_ms) and the
// ratio to it.

#include "BenchSmoke.h"
#include "ShapeReader.h"

#include "../kernel/tests/StepParts.h"

#include <xj3d/ShapeFile.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <OSD.hxx>
#include <TopoDS_Compound.hxx>

#include <benchmark/benchmark.h>

#include <chrono>
#include <sstream>
#include <stdexcept>

namespace {

// The faces, made anew for each round: the reader's text gives faces on
// the same surfaces one surface in place.
xj3d::ShapeFileResult faces(int count, int side, bool distinct)
{
    xj3d::ShapeFileResult result;
    result.ok = true;
    TopoDS_Compound solids;
    TopoDS_Compound others;
    BRep_Builder().MakeCompound(solids);
    BRep_Builder().MakeCompound(others);
    for (int k = 0; k < count; ++k)
        BRep_Builder().Add(
            others, BRepBuilderAPI_MakeFace(xj3d::test::rippledSurface(side, distinct ? k / 1000.0 : 0.0), 1e-7).Face());
    result.solids = solids;
    result.others = others;
    return result;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Text(benchmark::State& state)
{
    const int count = int(state.range(0));
    const int side = int(state.range(1));
    const bool distinct = state.range(2) != 0;
    double program = 0;
    double raw = 0;
    for (auto _ : state) {
        const xj3d::ShapeFileResult result = faces(count, side, distinct);
        TopoDS_Compound both;
        BRep_Builder().MakeCompound(both);
        BRep_Builder().Add(both, result.solids);
        BRep_Builder().Add(both, result.others);
        auto start = std::chrono::steady_clock::now();
        std::ostringstream theirs;
        BRepTools::Write(both, theirs, false, false, TopTools_FormatVersion_VERSION_3);
        const double rawRound = secondsSince(start);
        start = std::chrono::steady_clock::now();
        std::ostringstream mine;
        if (!xj3d::detail::writeShapeFileResult(result, mine))
            throw std::runtime_error("the reader's text failed");
        const double programRound = secondsSince(start);
        raw += rawRound;
        program += programRound;
        state.SetIterationTime(programRound);
        state.counters["MB"] = double(mine.str().size()) / 1e6;
        state.counters["rawMB"] = double(theirs.str().size()) / 1e6;
    }
    state.counters["raw_ms"] = 1000 * raw / double(state.iterations());
    state.counters["ratio"] = raw > 0 ? program / raw : 0;
}

struct InstallSignalHandler {
    InstallSignalHandler() { OSD::SetSignal(Standard_False); }
};
const InstallSignalHandler kInstall;

}  // namespace

BENCHMARK(Text)
    ->ArgNames({"N", "S", "distinct"})
    ->Args({250, 20, 1})
    ->Args({1000, 20, 1})
    ->Args({4000, 20, 1})
    ->Args({1000, 20, 0})
    ->Args({4000, 20, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchsmoke::iterations(3));

BENCHMARK_MAIN();

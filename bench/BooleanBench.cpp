// A union's rebuild measured against raw Open CASCADE doing the same fuses in
// the same run, reported as a ratio:
//
//   build/bin/xj3d_boolean_bench
//
// RebuildUnionOf100: 100 extrusions of a 10 x 10 square, depth 1, stacked
// one on another, combined by one union (target the first, tools the other
// 99). Each round changes the first extrusion's depth (1.5 and 1 in turn) in
// one leaf; committing it rebuilds the first prism and the union: 99 fuses,
// each simplified and named. The raw side makes the first prism and fuses
// the 99 other prisms into it one by one, simplified.

#include "BenchSmoke.h"
#include "SolidBenchModel.h"

#include <OSD.hxx>

namespace {

using solidbench::require;

void RebuildUnionOf100(benchmark::State& state)
{
    solidbench::Stack stack(99, true);
    const auto depthOf = [](int64_t round) { return round % 2 == 0 ? 1.5 : 1.0; };
    solidbench::compareRounds(
        state,
        [&](int64_t round) {
            benchmark::DoNotOptimize(solidbench::rawStackSequence(stack.hostFace, depthOf(round), stack.toolShapes));
        },
        [&](int64_t round) { stack.model.setDepth(stack.ids.front(), depthOf(round)); });
    // The union of the stack is one simplified 10 x 10 x 100 box.
    const auto* combined = xj3d::Solid::cast(stack.model.db().getElement(stack.resultId));
    require(combined && std::fabs(solidbench::volumeOf(combined->getShape()) - 10000) < 1e-6, "wrong union");
}

struct InstallSignalHandler {
    InstallSignalHandler() { OSD::SetSignal(Standard_False); }
};
const InstallSignalHandler kInstall;

}  // namespace

BENCHMARK(RebuildUnionOf100)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(benchsmoke::minTime(5.0));

BENCHMARK_MAIN();

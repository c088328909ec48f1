// Rebuild costs that grow with the model, each measured against raw Open
// CASCADE doing the same modelling work in the same run, so the ratios do not
// depend on how loaded the machine is.
//
//   build/bin/xj3d_stack_bench
//
// StackEdit/N: a host extrusion with N tool extrusions stacked on it, rebuilt
// after a change of its depth, against the raw sequence of the host's prism
// and N simplified fuses (raw_seq) and against one simplified fuse of the
// prism with all N tools at once (raw_all). curves_per_edge is the largest
// number of curve representations an edge of the rebuilt host carries,
// tool_curves_per_edge the same for the tools' own shapes.
// UndoDepthEdit/N: undoing (and redoing) that depth edit.
// StarExtrusion/N: the rebuild of an extrusion of an N-edge star profile
// against the raw prism of the same face.

#include "BenchSmoke.h"
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_TEdge.hxx>
#include <GProp_GProps.hxx>
#include <OSD.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Vec.hxx>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

#include "SolidBenchModel.h"

namespace {

using solidbench::kSquare;
using solidbench::Model;
using solidbench::profileFace;
using solidbench::require;
using xj3d::Extrusion;
using xj3d::Sketch;
using xj3d::SketchPlane;
using xjdb::ElementId;

// The CPU time of this thread: on a machine shared with other work it
// varies far less than the wall clock, and all the work measured here runs
// on the calling thread.
struct Clock {
    using time_point = double;
    static time_point now()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
    }
};

double secondsSince(Clock::time_point start)
{
    return Clock::now() - start;
}

double volumeOf(const TopoDS_Shape& shape)
{
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return props.Mass();
}

int maxCurvesPerEdge(const TopoDS_Shape& shape)
{
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(shape, TopAbs_EDGE, edges);
    int most = 0;
    for (int i = 1; i <= edges.Extent(); ++i) {
        const auto* edge = static_cast<const BRep_TEdge*>(edges(i).TShape().get());
        most = std::max(most, edge->Curves().Extent());
    }
    return most;
}

struct Stack : solidbench::Stack {
    using solidbench::Stack::Stack;

    // The rebuilt stack is one simplified box of 10 x 10 x (tools + 1) while
    // the host stays below the top.
    void check(double depth) const
    {
        const TopoDS_Shape shape = model.extrusion(ids.front())->getShape();
        TopTools_IndexedMapOfShape faces;
        TopExp::MapShapes(shape, TopAbs_FACE, faces);
        const double height = std::max(depth, 1.0 + static_cast<double>(toolShapes.size()));
        require(std::fabs(volumeOf(shape) - 100 * height) < 1e-6 * height && faces.Extent() == 6, "wrong stack");
    }

};

void StackEdit(benchmark::State& state)
{
    Stack stack(static_cast<int>(state.range(0)));
    double ours = 0;
    double rawSequence = 0;
    double rawAll = 0;
    int64_t rounds = 0;
    double depth = 1;
    for (auto _ : state) {
        depth = depth == 1 ? 1.5 : 1;
        // Booleans add curves to their arguments' edges: each raw sequence
        // works on fresh copies of the tools.
        std::vector<TopoDS_Shape> sequenceTools;
        TopTools_ListOfShape allTools;
        for (const TopoDS_Shape& tool : stack.toolShapes) {
            sequenceTools.push_back(BRepBuilderAPI_Copy(tool).Shape());
            allTools.Append(BRepBuilderAPI_Copy(tool).Shape());
        }
        Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(solidbench::rawStackSequence(stack.hostFace, depth, sequenceTools));
        rawSequence += secondsSince(start);

        start = Clock::now();
        {
            TopTools_ListOfShape arguments;
            arguments.Append(BRepPrimAPI_MakePrism(stack.hostFace, gp_Vec(0, 0, depth), true, true).Shape());
            BRepAlgoAPI_Fuse fuse;
            fuse.SetArguments(arguments);
            fuse.SetTools(allTools);
            fuse.Build();
            fuse.SimplifyResult(true, true, 1e-12);
            benchmark::DoNotOptimize(fuse.Shape());
        }
        rawAll += secondsSince(start);

        start = Clock::now();
        stack.model.setDepth(stack.ids.front(), depth);
        const double elapsed = secondsSince(start);
        ours += elapsed;
        ++rounds;
        state.SetIterationTime(elapsed);
    }
    stack.check(depth);
    const double n = static_cast<double>(rounds);
    state.counters["ours_ms"] = 1e3 * ours / n;
    state.counters["raw_seq_ms"] = 1e3 * rawSequence / n;
    state.counters["raw_all_ms"] = 1e3 * rawAll / n;
    state.counters["ratio_seq"] = ours / rawSequence;
    state.counters["ratio_all"] = ours / rawAll;
    state.counters["curves_per_edge"] = maxCurvesPerEdge(stack.model.extrusion(stack.ids.front())->getShape());
    int toolCurves = 0;
    for (const TopoDS_Shape& tool : stack.toolShapes)
        toolCurves = std::max(toolCurves, maxCurvesPerEdge(tool));
    state.counters["tool_curves_per_edge"] = toolCurves;
}

void UndoDepthEdit(benchmark::State& state)
{
    Stack stack(static_cast<int>(state.range(0)));
    stack.model.setDepth(stack.ids.front(), 1.5);
    xjdb::TransactionManagerImpl& manager = stack.model.manager();
    double undo = 0;
    double redo = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        require(manager.undo() == 0, "undo");
        const double elapsed = secondsSince(start);
        start = Clock::now();
        require(manager.redo() == 0, "redo");
        redo += secondsSince(start);
        undo += elapsed;
        ++rounds;
        state.SetIterationTime(elapsed);
    }
    stack.check(1.5);
    state.counters["undo_us"] = 1e6 * undo / static_cast<double>(rounds);
    state.counters["redo_us"] = 1e6 * redo / static_cast<double>(rounds);
}

void StarExtrusion(benchmark::State& state)
{
    const int edges = static_cast<int>(state.range(0));
    std::vector<xjge::Vector2> points;
    for (int i = 0; i < edges; ++i) {
        const double radius = i % 2 == 0 ? 50 : 40;
        const double angle = 2 * M_PI * i / edges;
        points.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
    }
    Model model;
    const solidbench::ExtrusionRuns runs = solidbench::timeExtrusionAgainstPrism(state, model, points, Clock::now);
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(model.extrusion(runs.id)->getShape(), TopAbs_FACE, faces);
    require(faces.Extent() == edges + 2, "wrong star");
    const double n = static_cast<double>(runs.rounds);
    state.counters["ours_ms"] = 1e3 * runs.ours / n;
    state.counters["raw_ms"] = 1e3 * runs.raw / n;
    state.counters["ratio"] = runs.ours / runs.raw;
}

struct InstallSignalHandler {
    InstallSignalHandler() { OSD::SetSignal(Standard_False); }
};
const InstallSignalHandler kInstall;

}  // namespace

BENCHMARK(StackEdit)->Arg(25)->Iterations(benchsmoke::iterations(20))->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StackEdit)->Arg(100)->Iterations(benchsmoke::iterations(6))->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StackEdit)->Arg(400)->Iterations(benchsmoke::iterations(2))->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(UndoDepthEdit)->Arg(10)->Arg(100)->Arg(400)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(StarExtrusion)->Arg(200)->Iterations(benchsmoke::iterations(200))->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StarExtrusion)->Arg(8000)->Iterations(benchsmoke::iterations(10))->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

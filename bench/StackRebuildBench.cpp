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
// SectorRingEdit: a disc of radius 30, 5 thick, with 48 ring-sector bosses
// (radii 10 to 12, 5 high) on its top, each a tool of the disc's chain turned
// into place by a Rotate of its own; the disc's radius edited. The sectors
// span 1.5 angular steps, so that each overlaps its neighbours and some
// fuses are refused (overlap_ms), beside the same ring with the
// sectors apart, spanning 0.9 steps (apart_ms), timed in the same rounds;
// ratio is overlap_ms / apart_ms.

#include "BenchSmoke.h"
#include <xj3d/Rotate.h>
#include <xj3d/SketchArc.h>
#include <xj3d/SketchCircle.h>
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

// The disc with its ring of `count` sector tools, each spanning `share`
// angular steps.
struct SectorRing {
    SectorRing(int count, double share)
    {
        xjdb::Transaction& leaf = model.begin();
        Sketch* outline = nullptr;
        require(Sketch::create(&model.db(), SketchPlane(), outline) == 0 && leaf.addElement(outline) == 0, "sketch");
        xj3d::SketchCircle* circle = nullptr;
        require(xj3d::SketchCircle::create(&model.db(), xjge::Vector2(0, 0), 30, circle) == 0 &&
                    leaf.addElement(circle) == 0 && outline->addEntity(circle) == 0,
                "circle");
        circleId = circle->getId();
        Extrusion* disc = model.extrude(leaf, outline, 5);
        discId = disc->getId();
        const double step = 2 * M_PI / count;
        const double span = share * step;
        for (int k = 0; k < count; ++k) {
            Sketch* sector = nullptr;
            require(Sketch::create(&model.db(),
                                   SketchPlane(xjge::Vector3(0, 0, 5), xjge::Vector3::kZAxis, xjge::Vector3::kXAxis),
                                   sector) == 0 &&
                        leaf.addElement(sector) == 0,
                    "sector");
            line(leaf, sector, {10, 0}, {12, 0});
            arc(leaf, sector, 12, span);
            line(leaf, sector, {12 * std::cos(span), 12 * std::sin(span)}, {10 * std::cos(span), 10 * std::sin(span)});
            arc(leaf, sector, 10, span);
            Extrusion* boss = model.extrude(leaf, sector, 5);
            require(disc->addModification(boss) == 0, "tool");
            toolIds.push_back(boss->getId());
            if (k == 0)
                continue;
            xj3d::Rotate* rotate = nullptr;
            require(xj3d::Rotate::create(&model.db(), boss, xjge::Vector3::kZero, xjge::Vector3::kZAxis, k * step,
                                         rotate) == 0 &&
                        leaf.addElement(rotate) == 0,
                    "rotate");
        }
        model.commit();
    }

    void setRadius(double radius)
    {
        xjdb::Transaction& leaf = model.begin();
        auto* circle = xj3d::SketchCircle::cast(leaf.openElement(circleId));
        require(circle && circle->setRadius(radius) == 0, "radius");
        model.commit();
    }

    double volume() const { return volumeOf(model.extrusion(discId)->getShape()); }

    // The tools the last rebuild refused (1100).
    int refused()
    {
        const xjdb::ElementErrors errors = model.manager().getElementErrors();
        return static_cast<int>(std::count_if(toolIds.begin(), toolIds.end(), [&](const ElementId& id) {
            const auto it = errors.find(id);
            return it != errors.end() && it->second == 1100;
        }));
    }

    Model model;
    ElementId circleId;
    ElementId discId;
    std::vector<ElementId> toolIds;

private:
    void line(xjdb::Transaction& leaf, Sketch* sketch, const xjge::Vector2& from, const xjge::Vector2& to)
    {
        xj3d::SketchLine* made = nullptr;
        require(xj3d::SketchLine::create(&model.db(), from, to, made) == 0 && leaf.addElement(made) == 0 &&
                    sketch->addEntity(made) == 0,
                "line");
    }

    void arc(xjdb::Transaction& leaf, Sketch* sketch, double radius, double span)
    {
        xj3d::SketchArc* made = nullptr;
        require(xj3d::SketchArc::create(&model.db(), xjge::Vector2(0, 0), radius, 0, span, made) == 0 &&
                    leaf.addElement(made) == 0 && sketch->addEntity(made) == 0,
                "arc");
    }
};

void SectorRingEdit(benchmark::State& state)
{
    SectorRing overlapping(48, 1.5);
    SectorRing apart(48, 0.9);
    double overlap = 0;
    double spaced = 0;
    int64_t rounds = 0;
    double radius = 30;
    for (auto _ : state) {
        radius = radius == 30 ? 31 : 30;
        Clock::time_point start = Clock::now();
        apart.setRadius(radius);
        spaced += secondsSince(start);
        start = Clock::now();
        overlapping.setRadius(radius);
        const double elapsed = secondsSince(start);
        overlap += elapsed;
        ++rounds;
        state.SetIterationTime(elapsed);
    }
    if (radius != 31) {
        overlapping.setRadius(31);
        apart.setRadius(31);
    }
    // The overlapping ring of radius 31 as the chain built it when each
    // refused tool cost a pass of its own: 15,491.3, 21 sectors refused.
    require(std::fabs(overlapping.volume() - 15491.3) < 0.05, "wrong overlapping ring");
    require(overlapping.refused() == 21 && apart.refused() == 0, "wrong refusals");
    const double n = static_cast<double>(rounds);
    state.counters["overlap_ms"] = 1e3 * overlap / n;
    state.counters["apart_ms"] = 1e3 * spaced / n;
    state.counters["ratio"] = overlap / spaced;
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
BENCHMARK(SectorRingEdit)->Iterations(benchsmoke::iterations(2))->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StarExtrusion)->Arg(8000)->Iterations(benchsmoke::iterations(10))->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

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

#include "KernelModel.h"

namespace {

using Clock = std::chrono::steady_clock;
using xj3d::Extrusion;
using xj3d::Sketch;
using xj3d::SketchLine;
using xj3d::SketchPlane;
using xjdb::ElementId;
using kernelbench::Model;
using kernelbench::profileFace;
using kernelbench::report;
using kernelbench::require;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A closed regular polygon of `count` corners around the plane origin.
std::vector<xjge::Vector2> regularPolygon(int count, double radius)
{
    std::vector<xjge::Vector2> points;
    for (int i = 0; i < count; ++i) {
        const double a = 2 * M_PI * i / count;
        points.emplace_back(radius * std::cos(a), radius * std::sin(a));
    }
    return points;
}

const std::vector<xjge::Vector2> kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

void RebuildExtrusion200Edges(benchmark::State& state)
{
    Model model;
    ElementId id;
    TopoDS_Face face;
    {
        xjdb::Transaction& leaf = model.begin();
        Sketch* sketch = model.polygon(leaf, SketchPlane(), regularPolygon(200, 50));
        id = model.extrude(leaf, sketch, 10)->getId();
        model.commit();
        face = profileFace(sketch);
    }
    require(!model.extrusion(id)->getShape().IsNull(), "no solid");
    double ours = 0;
    double raw = 0;
    int64_t rounds = 0;
    double depth = 10;
    for (auto _ : state) {
        depth = depth == 10 ? 12 : 10;
        Clock::time_point start = Clock::now();
        BRepPrimAPI_MakePrism prism(face, gp_Vec(0, 0, depth), true, true);
        benchmark::DoNotOptimize(prism.Shape());
        raw += secondsSince(start);

        start = Clock::now();
        model.setDepth(id, depth);
        const double elapsed = secondsSince(start);
        ours += elapsed;
        ++rounds;
        state.SetIterationTime(elapsed);
    }
    require(!model.extrusion(id)->getShape().IsNull(), "no solid");
    report(state, ours, raw, rounds);
}

void RebuildStackOf100(benchmark::State& state)
{
    Model model;
    std::vector<ElementId> ids;
    TopoDS_Face hostFace;
    {
        xjdb::Transaction& leaf = model.begin();
        for (int k = 0; k < 100; ++k) {
            const SketchPlane plane(xjge::Vector3(0, 0, k), xjge::Vector3::kZAxis, xjge::Vector3::kXAxis);
            Sketch* sketch = model.polygon(leaf, plane, kSquare);
            ids.push_back(model.extrude(leaf, sketch, 1)->getId());
            if (k == 0)
                hostFace = profileFace(sketch);
        }
        Extrusion* host = Extrusion::cast(leaf.openElement(ids.front()));
        for (size_t k = 1; k < ids.size(); ++k)
            require(host->addModification(Extrusion::cast(leaf.openElement(ids[k]))) == 0, "tool");
        model.commit();
    }
    std::vector<TopoDS_Shape> tools;
    for (size_t k = 1; k < ids.size(); ++k)
        tools.push_back(model.extrusion(ids[k])->getShape());
    require(!model.extrusion(ids.front())->getShape().IsNull(), "no stack");

    double ours = 0;
    double raw = 0;
    int64_t rounds = 0;
    double depth = 1;
    for (auto _ : state) {
        depth = depth == 1 ? 1.5 : 1;
        Clock::time_point start = Clock::now();
        TopoDS_Shape running = BRepPrimAPI_MakePrism(hostFace, gp_Vec(0, 0, depth), true, true).Shape();
        for (const TopoDS_Shape& tool : tools) {
            BRepAlgoAPI_Fuse fuse(running, tool);
            fuse.SimplifyResult(true, true, 1e-12);
            running = fuse.Shape();
        }
        benchmark::DoNotOptimize(running);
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

BENCHMARK(RebuildExtrusion200Edges)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(RebuildStackOf100)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(5.0);

BENCHMARK_MAIN();

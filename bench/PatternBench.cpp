// A linear pattern's rebuild measured against raw Open CASCADE doing the same
// modelling work in the same run, reported as a ratio:
//
//   build/bin/xj3d_pattern_bench
//
// RebuildLinearPattern10x10: a 200 x 200 x 5 plate with a boss of radius 2
// and height 5 fused on it at (10, 10), patterned 10 x 10 with spacing 20
// (99 copies). Each iteration changes the first spacing (20 and 19 in turn)
// in one leaf; committing it rebuilds the plate's prism, the boss's fuse and
// the 99 copies, each moved, named after the boss, fused into the plate as
// it stands and simplified, with the naming of every fuse. The raw side makes
// the plate's and the boss's prisms and fuses the boss and the same 99
// moved copies one by one, simplified, into the growing shape.

#include "BenchSmoke.h"
#include "SolidBenchModel.h"

#include <xj3d/LinearPattern.h>
#include <xj3d/SketchCircle.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <GProp_GProps.hxx>
#include <OSD.hxx>
#include <gp_Circ.hxx>
#include <gp_Trsf.hxx>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
using solidbench::require;
using xjdb::ElementId;

constexpr int kGrid = 10;
constexpr double kPlate = 200;
constexpr double kRadius = 2;
constexpr double kCorner = 10;  // the boss's centre, x and y

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double volumeOf(const TopoDS_Shape& shape)
{
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return props.Mass();
}

// The plate, its boss and the pattern, in one leaf.
struct PatternModel {
    PatternModel()
    {
        xjdb::Transaction& leaf = model.begin();
        const std::vector<xjge::Vector2> corners = {{0, 0}, {kPlate, 0}, {kPlate, kPlate}, {0, kPlate}};
        xj3d::Extrusion* plate = model.extrude(leaf, model.polygon(leaf, xj3d::SketchPlane(), corners), 5);
        plateId = plate->getId();
        xj3d::Sketch* bossSketch = nullptr;
        const xj3d::SketchPlane top(xjge::Vector3(0, 0, 5), xjge::Vector3::kZAxis, xjge::Vector3::kXAxis);
        require(xj3d::Sketch::create(&model.db(), top, bossSketch) == 0 && leaf.addElement(bossSketch) == 0,
                "sketch");
        xj3d::SketchCircle* circle = nullptr;
        require(xj3d::SketchCircle::create(&model.db(), xjge::Vector2(kCorner, kCorner), kRadius, circle) == 0,
                "circle");
        require(leaf.addElement(circle) == 0 && bossSketch->addEntity(circle) == 0, "circle added");
        xj3d::Extrusion* boss = model.extrude(leaf, bossSketch, 5);
        require(plate->addModification(boss) == 0, "boss");
        xj3d::LinearPattern* pattern = nullptr;
        require(xj3d::LinearPattern::create(plate, boss, xjge::Vector3::kXAxis, kGrid, 20, xjge::Vector3::kYAxis,
                                            kGrid, 20, pattern) == 0 &&
                    leaf.addElement(pattern) == 0,
                "pattern");
        patternId = pattern->getId();
        model.commit();
    }

    // One leaf: the first spacing set, the plate rebuilt on commit.
    void setSpacing(double spacing)
    {
        xjdb::Transaction& leaf = model.begin();
        auto* pattern = xj3d::LinearPattern::cast(leaf.openElement(patternId));
        require(pattern && pattern->setSpacing1st(spacing) == 0, "spacing");
        model.commit();
    }

    TopoDS_Shape plate() const { return model.extrusion(plateId)->getShape(); }

    solidbench::Model model;
    ElementId plateId;
    ElementId patternId;
};

// The same work with nothing but Open CASCADE.
TopoDS_Shape rawPattern(double spacing1st)
{
    TopoDS_Shape running = BRepPrimAPI_MakeBox(kPlate, kPlate, 5).Shape();
    const gp_Circ circle(gp_Ax2(gp_Pnt(kCorner, kCorner, 5), gp_Dir(0, 0, 1)), kRadius);
    const TopoDS_Face disc = BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(circle)));
    const TopoDS_Shape boss = BRepPrimAPI_MakePrism(disc, gp_Vec(0, 0, 5), true, true).Shape();
    for (int j = 0; j < kGrid; ++j) {
        for (int i = 0; i < kGrid; ++i) {
            gp_Trsf move;
            move.SetTranslation(gp_Vec(i * spacing1st, j * 20.0, 0));
            const TopoDS_Shape copy = BRepBuilderAPI_Transform(boss, move, false).Shape();
            BRepAlgoAPI_Fuse fuse(running, copy);
            fuse.SimplifyResult(true, true, 1e-12);
            running = fuse.Shape();
        }
    }
    return running;
}

void RebuildLinearPattern10x10(benchmark::State& state)
{
    PatternModel model;
    const double expected = kPlate * kPlate * 5 + kGrid * kGrid * M_PI * kRadius * kRadius * 5;
    require(std::fabs(volumeOf(model.plate()) - expected) < 1e-2, "wrong pattern");
    double ours = 0;
    double raw = 0;
    int64_t rounds = 0;
    double spacing = 20;
    for (auto _ : state) {
        spacing = spacing == 20 ? 19 : 20;
        Clock::time_point start = Clock::now();
        const TopoDS_Shape rawShape = rawPattern(spacing);
        raw += secondsSince(start);

        start = Clock::now();
        model.setSpacing(spacing);
        const double elapsed = secondsSince(start);
        ours += elapsed;
        ++rounds;
        state.SetIterationTime(elapsed);
        require(std::fabs(volumeOf(model.plate()) - volumeOf(rawShape)) < 1e-2, "results differ");
    }
    state.counters["ours_ms"] = 1e3 * ours / static_cast<double>(rounds);
    state.counters["raw_ms"] = 1e3 * raw / static_cast<double>(rounds);
    state.counters["ratio"] = ours / raw;
}

struct InstallSignalHandler {
    InstallSignalHandler() { OSD::SetSignal(Standard_False); }
};
const InstallSignalHandler kInstall;

}  // namespace

BENCHMARK(RebuildLinearPattern10x10)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchsmoke::iterations(4));

BENCHMARK_MAIN();

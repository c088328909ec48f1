// A pattern's rebuild measured against raw Open CASCADE doing the same
// modelling work in the same run, reported as a ratio:
//
//   build/bin/xj3d_pattern_bench
//
// RebuildLinearPattern10x10: a 200 x 200 x 5 plate with a boss of radius 2
// and height 5 fused on it at (10, 10), patterned 10 x 10 with spacing 20
// (99 copies). Each iteration changes the first spacing (20 and 19 in turn)
// in one leaf; committing it rebuilds the plate's prism, the boss's fuse and
// the 99 copies, moved, named after the boss and fused into the plate. The
// raw side makes the plate's and the boss's prisms and fuses the boss and
// the same 99 moved copies one by one, simplified, into the growing shape.
//
// The hole benchmarks are described where they are defined, below.

#include "BenchSmoke.h"
#include "SolidBenchModel.h"

#include <xj3d/CircularPattern.h>
#include <xj3d/Limits.h>
#include <xj3d/LinearPattern.h>
#include <xj3d/SketchCircle.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <GProp_GProps.hxx>
#include <OSD.hxx>
#include <TopTools_ListOfShape.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>
#include <gp_Trsf.hxx>

#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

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

// ---- holes: the copies in one general cut ---------------------------------------------
//
// CircularHoles/n: a disc of radius 510, 5 thick, with a hole of radius 1
// through it at (500, 0), patterned n times round the full turn (copies 3.1
// apart at n = 1000, so no two meet). Each iteration turns the pattern the
// other way round in one leaf; committing it rebuilds the disc, its hole and
// the n - 1 copies. The raw side makes the disc's prism, cuts the hole and
// then the same n - 1 copies in one general cut.
//
// LinearHoles/c1/c2: a plate with a hole of radius 1 at (3, 3), patterned
// c1 x c2 with spacing 4 both ways; each iteration changes the first
// spacing (4 and 3.9 in turn). LinearHoles at the product bound is the
// largest grid a document may hold.
//
// CircularTouchingHoles/n and LinearTouchingHoles/c1/c2: the same with the
// holes 1.5 apart, each copy cutting into the one before it: the copies go
// one by one, as the pattern has always combined them, and the time grows
// with the square of their number. The raw side still cuts them in one
// general cut.
//
// Counters: ours_ms and raw_ms per rebuild, their ratio, and ours_us_per_copy.

constexpr double kHoleRadius = 1;
constexpr double kRingRadius = 500;
constexpr double kThickness = 5;

// The plate and its hole in one leaf, then the pattern (made by
// `addPattern`) in another; the shape each rebuild gives is checked against
// the raw one.
struct HoleModel {
    // A disc of radius `plateRadius` with the hole at (`holeX`, `holeY`), or
    // the plate (0, 0)-(`width`, `height`).
    HoleModel(double plateRadius, double width, double height, double holeX, double holeY)
    {
        xjdb::Transaction& leaf = model.begin();
        xj3d::Sketch* outline = nullptr;
        if (plateRadius > 0) {
            require(xj3d::Sketch::create(&model.db(), xj3d::SketchPlane(), outline) == 0 &&
                        leaf.addElement(outline) == 0,
                    "sketch");
            xj3d::SketchCircle* circle = nullptr;
            require(xj3d::SketchCircle::create(&model.db(), xjge::Vector2(0, 0), plateRadius, circle) == 0 &&
                        leaf.addElement(circle) == 0 && outline->addEntity(circle) == 0,
                    "disc");
        } else {
            outline = model.polygon(leaf, xj3d::SketchPlane(), {{0, 0}, {width, 0}, {width, height}, {0, height}});
        }
        xj3d::Extrusion* plate = model.extrude(leaf, outline, kThickness);
        plateId = plate->getId();
        const xj3d::SketchPlane top(xjge::Vector3(0, 0, kThickness), xjge::Vector3::kZAxis, xjge::Vector3::kXAxis);
        xj3d::Sketch* holeSketch = nullptr;
        require(xj3d::Sketch::create(&model.db(), top, holeSketch) == 0 && leaf.addElement(holeSketch) == 0, "sketch");
        xj3d::SketchCircle* circle = nullptr;
        require(xj3d::SketchCircle::create(&model.db(), xjge::Vector2(holeX, holeY), kHoleRadius, circle) == 0 &&
                    leaf.addElement(circle) == 0 && holeSketch->addEntity(circle) == 0,
                "hole circle");
        xj3d::Extrusion* hole = nullptr;
        require(xj3d::Extrusion::createCut(&model.db(), holeSketch, -kThickness, plate, hole) == 0 &&
                    leaf.addElement(hole) == 0,
                "hole");
        holeId = hole->getId();
        model.commit();
        plateFace = solidbench::profileFace(outline);
        holeCylinder = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(holeX, holeY, 0), gp::DZ()), kHoleRadius, kThickness)
                           .Shape();
    }

    xj3d::Solid* plate(xjdb::Transaction& leaf) { return xj3d::Extrusion::cast(leaf.openElement(plateId)); }
    const xj3d::Solid* hole() const { return model.extrusion(holeId); }
    TopoDS_Shape shape() const { return model.extrusion(plateId)->getShape(); }

    // Raw Open CASCADE: the plate's prism, the hole cut, then the hole moved
    // by each of `places` and cut in one general cut.
    TopoDS_Shape raw(const std::vector<gp_Trsf>& places) const
    {
        const TopoDS_Shape prism =
            BRepPrimAPI_MakePrism(plateFace, gp_Vec(0, 0, kThickness), true, true).Shape();
        // Booleans change their arguments in place (curves added to the
        // edges): each cut takes a cylinder of its own, so that no run
        // meets what an earlier one left on a shared one.
        const TopoDS_Shape holed = BRepAlgoAPI_Cut(prism, BRepBuilderAPI_Copy(holeCylinder).Shape()).Shape();
        const TopoDS_Shape cylinder = BRepBuilderAPI_Copy(holeCylinder).Shape();
        TopTools_ListOfShape arguments;
        arguments.Append(holed);
        TopTools_ListOfShape tools;
        for (const gp_Trsf& place : places)
            tools.Append(BRepBuilderAPI_Transform(cylinder, place, false).Shape());
        BRepAlgoAPI_Cut cut;
        cut.SetArguments(arguments);
        cut.SetTools(tools);
        cut.Build();
        require(cut.IsDone(), "raw cut");

        return cut.Shape();
    }

    solidbench::Model model;
    ElementId plateId;
    ElementId holeId;
    ElementId patternId;
    TopoDS_Face plateFace;
    TopoDS_Shape holeCylinder;
};

// Times `rebuild` (which flips the pattern and gives the copies' places)
// against the raw cut of the same copies, iteration by iteration.
template <class Rebuild>
void timeAgainstRaw(benchmark::State& state, HoleModel& holes, size_t copies, Rebuild&& rebuild)
{
    double ours = 0;
    double raw = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        const std::vector<gp_Trsf> places = rebuild();
        const double elapsed = secondsSince(start);
        ours += elapsed;
        state.SetIterationTime(elapsed);

        start = Clock::now();
        const TopoDS_Shape rawShape = holes.raw(places);
        raw += secondsSince(start);
        ++rounds;
        require(places.size() == copies, "wrong copies");
        require(std::fabs(volumeOf(holes.shape()) - volumeOf(rawShape)) < 1e-6 * volumeOf(rawShape),
                "results differ");
    }
    state.counters["ours_ms"] = 1e3 * ours / static_cast<double>(rounds);
    state.counters["raw_ms"] = 1e3 * raw / static_cast<double>(rounds);
    state.counters["ratio"] = ours / raw;
    state.counters["ours_us_per_copy"] = 1e6 * ours / static_cast<double>(rounds) / static_cast<double>(copies);
}

// n holes round the disc, `apart` along the ring between neighbours.
void RebuildCircularHoles(benchmark::State& state, double apart)
{
    const auto count = static_cast<uint32_t>(state.range(0));
    const double ring = apart < 2 * kHoleRadius ? count * apart / (2 * M_PI) : kRingRadius;
    HoleModel holes(ring + 10, 0, 0, ring, 0);
    {
        xjdb::Transaction& leaf = holes.model.begin();
        xj3d::CircularPattern* pattern = nullptr;
        require(xj3d::CircularPattern::create(holes.plate(leaf), holes.hole(), xjge::Vector3(0, 0, 0),
                                              xjge::Vector3::kZAxis, 2 * M_PI, count, false, pattern) == 0 &&
                    leaf.addElement(pattern) == 0,
                "pattern");
        holes.patternId = pattern->getId();
        holes.model.commit();
    }
    bool clockWise = false;
    timeAgainstRaw(state, holes, count - 1, [&] {
        clockWise = !clockWise;
        xjdb::Transaction& leaf = holes.model.begin();
        auto* pattern = xj3d::CircularPattern::cast(leaf.openElement(holes.patternId));
        require(pattern && pattern->setClockWise(clockWise) == 0, "turn");
        holes.model.commit();
        std::vector<gp_Trsf> places(count - 1);
        for (uint32_t k = 2; k <= count; ++k)
            places[k - 2].SetRotation(gp::OZ(), (clockWise ? -1.0 : 1.0) * (k - 1) * 2 * M_PI / count);
        return places;
    });
}

// c1 x c2 holes, `apart` between neighbours both ways.
void RebuildLinearHoles(benchmark::State& state, double apart)
{
    const auto c1 = static_cast<uint32_t>(state.range(0));
    const auto c2 = static_cast<uint32_t>(state.range(1));
    HoleModel holes(0, apart * c1 + 4, apart * c2 + 4, 3, 3);
    {
        xjdb::Transaction& leaf = holes.model.begin();
        xj3d::LinearPattern* pattern = nullptr;
        require(xj3d::LinearPattern::create(holes.plate(leaf), holes.hole(), xjge::Vector3::kXAxis, c1, apart,
                                            xjge::Vector3::kYAxis, c2, apart, pattern) == 0 &&
                    leaf.addElement(pattern) == 0,
                "pattern");
        holes.patternId = pattern->getId();
        holes.model.commit();
    }
    double spacing = apart;
    timeAgainstRaw(state, holes, static_cast<size_t>(c1) * c2 - 1, [&] {
        spacing = spacing == apart ? apart * 0.975 : apart;
        xjdb::Transaction& leaf = holes.model.begin();
        auto* pattern = xj3d::LinearPattern::cast(leaf.openElement(holes.patternId));
        require(pattern && pattern->setSpacing1st(spacing) == 0, "spacing");
        holes.model.commit();
        std::vector<gp_Trsf> places;
        for (uint32_t j = 0; j < c2; ++j) {
            for (uint32_t i = 0; i < c1; ++i) {
                if (i == 0 && j == 0)
                    continue;
                places.emplace_back();
                places.back().SetTranslation(gp_Vec(i * spacing, j * apart, 0));
            }
        }
        return places;
    });
}

// Copies 4 apart stand free of each other; 1.5 apart each cuts into the next.
constexpr double kApart = 4;
constexpr double kTouching = 1.5;

void registerHoleBenchmarks()
{
    const auto timed = [](benchmark::internal::Benchmark* benchmark, int iterations) {
        benchmark->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchsmoke::iterations(iterations));
    };
    // The smoke run makes the smallest size of each.
    const bool all = !benchsmoke::active();
    for (int count : {100, 300, 1000}) {
        if (count == 100 || all)
            timed(benchmark::RegisterBenchmark("CircularHoles", RebuildCircularHoles, kApart)->Arg(count), 4);
    }
    const uint32_t bound = xj3d::kMaxLinearPatternInstances;
    const std::pair<uint32_t, uint32_t> grids[] = {{10, 10}, {30, 30}, {1000, 1}, {bound / 50, 50}};
    for (const auto& [c1, c2] : grids) {
        if (c1 == 10 || all)
            timed(benchmark::RegisterBenchmark("LinearHoles", RebuildLinearHoles, kApart)->Args({c1, c2}), 2);
    }
    // One by one: minutes beyond these sizes.
    for (int count : {30, 100, 300}) {
        if (count == 30 || all)
            timed(benchmark::RegisterBenchmark("CircularTouchingHoles", RebuildCircularHoles, kTouching)->Arg(count), 1);
    }
    const std::pair<uint32_t, uint32_t> touchingGrids[] = {{5, 5}, {10, 10}, {100, 1}};
    for (const auto& [c1, c2] : touchingGrids) {
        if (c1 == 5 || all)
            timed(benchmark::RegisterBenchmark("LinearTouchingHoles", RebuildLinearHoles, kTouching)->Args({c1, c2}),
                  1);
    }
}

struct InstallSignalHandler {
    InstallSignalHandler() { OSD::SetSignal(Standard_False); }
};
const InstallSignalHandler kInstall;
const bool kHoleBenchmarks = (registerHoleBenchmarks(), true);

}  // namespace

BENCHMARK(RebuildLinearPattern10x10)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchsmoke::iterations(4));

BENCHMARK_MAIN();

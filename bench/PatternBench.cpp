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
#include "EdgeThrough.h"
#include "SolidBenchModel.h"

#include <xj3d/Chamfer.h>
#include <xj3d/Fillet.h>
#include <xj3d/ImportedSolid.h>
#include <xj3d/CircularPattern.h>
#include <xj3d/Limits.h>
#include <xj3d/LinearPattern.h>
#include <xj3d/Move.h>
#include <xj3d/PatternImpl.h>
#include <xj3d/SolidImpl.h>
#include <xj3d/SketchCircle.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepFilletAPI_MakeChamfer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <GProp_GProps.hxx>
#include <OSD.hxx>
#include <STEPControl_Writer.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>
#include <gp_Trsf.hxx>

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <tuple>
#include <vector>

#include "PatternCheck.h"
#include "PatternCombination.h"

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

std::vector<xjge::Vector2> rectangle(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// A circle on `plane` in a sketch of its own.
xj3d::Sketch* circleSketch(solidbench::Model& model, xjdb::Transaction& leaf, const xj3d::SketchPlane& plane,
                           const xjge::Vector2& centre, double radius)
{
    xj3d::Sketch* sketch = nullptr;
    require(xj3d::Sketch::create(&model.db(), plane, sketch) == 0 && leaf.addElement(sketch) == 0, "sketch");
    xj3d::SketchCircle* circle = nullptr;
    require(xj3d::SketchCircle::create(&model.db(), centre, radius, circle) == 0 && leaf.addElement(circle) == 0 &&
                sketch->addEntity(circle) == 0,
            "circle");
    return sketch;
}

// The plate, its boss and the pattern, in one leaf.
struct PatternModel {
    PatternModel() : PatternModel(kPlate, kPlate, kGrid, kGrid, 20) {}

    // A `width` x `height` plate, the boss at (kCorner, kCorner), patterned
    // c1 x c2 with `spacing` both ways.
    PatternModel(double width, double height, uint32_t c1, uint32_t c2, double spacing)
    {
        xjdb::Transaction& leaf = model.begin();
        const std::vector<xjge::Vector2> corners = {{0, 0}, {width, 0}, {width, height}, {0, height}};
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
        require(xj3d::LinearPattern::create(plate, boss, xjge::Vector3::kXAxis, c1, spacing, xjge::Vector3::kYAxis,
                                            c2, spacing, pattern) == 0 &&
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

    // One leaf: the second count set, the plate rebuilt on commit.
    void setCount2nd(uint32_t count)
    {
        xjdb::Transaction& leaf = model.begin();
        auto* pattern = xj3d::LinearPattern::cast(leaf.openElement(patternId));
        require(pattern && pattern->setCount2nd(count) == 0, "count");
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
// CircularHolesFollowed/n: the same with a round pocket of radius 5, 2 deep,
// cut from the disc's centre after the pattern. What follows a pattern
// leaves it its way, the one general operation here; the raw side is the
// same general cut, then the pocket's.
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
// BlindHoles/n: a plate 130 x 130 with a blind hole of radius 1, 3 deep, at
// (2, 2), patterned n x n with spacing 3 both ways (no two meet; at 42 x 42
// the top face holds 1,764 holes); each iteration changes the first spacing
// (3 and 2.925 in turn).
//
// Counters: ours_ms and raw_ms per rebuild, their ratio, and ours_us_per_copy.

constexpr double kHoleRadius = 1;
constexpr double kRingRadius = 500;
constexpr double kThickness = 5;

// The 0-based index of the edge of `shape` through `point`, which must be
// there.
// Drops the steps `solid` kept from its last rebuild, so that the next one
// runs its whole chain from its base again, as a rebuild from scratch (an
// opened document's) does.
void dropKeptSteps(const xj3d::Solid* solid)
{
    require(solid != nullptr, "solid");
    const_cast<xj3d::SolidImpl*>(static_cast<const xj3d::SolidImpl*>(solid->getImpl()))->dropKeptSteps();
}

uint32_t edgeIndexThrough(const TopoDS_Shape& shape, const gp_Pnt& point)
{
    const std::optional<int> index = benchshape::edgeThrough(shape, point);
    require(index.has_value(), "no edge there");
    return static_cast<uint32_t>(*index);
}

// The plate and its hole in one leaf, then the pattern (`ring` or `grid`) in
// another, and what follows the pattern, if anything, in a third
// (`chamferEdgeThrough`, `moveBy`, `cutFromTop`); the shape each rebuild
// gives is checked against the raw one.
struct HoleModel {
    // A disc of radius `plateRadius` with the hole at (`holeX`, `holeY`), or
    // the plate (0, 0)-(`width`, `height`); the hole of `radius`, `depth`
    // deep from the top.
    HoleModel(double plateRadius, double width, double height, double holeX, double holeY,
              double depth = kThickness, double radius = kHoleRadius)
    {
        xjdb::Transaction& leaf = model.begin();
        xj3d::Sketch* outline = plateRadius > 0
                                    ? circleSketch(model, leaf, xj3d::SketchPlane(), {0, 0}, plateRadius)
                                    : model.polygon(leaf, xj3d::SketchPlane(), rectangle(0, 0, width, height));
        xj3d::Extrusion* plate = model.extrude(leaf, outline, kThickness);
        plateId = plate->getId();
        xj3d::Extrusion* hole = nullptr;
        require(xj3d::Extrusion::createCut(&model.db(), circleSketch(model, leaf, top(), {holeX, holeY}, radius),
                                           -depth, plate, hole) == 0 &&
                    leaf.addElement(hole) == 0,
                "hole");
        holeId = hole->getId();
        model.commit();
        plateFace = solidbench::profileFace(outline);
        holeCylinder =
            BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(holeX, holeY, kThickness - depth), gp::DZ()), radius, depth).Shape();
    }

    static xj3d::SketchPlane top()
    {
        return xj3d::SketchPlane(xjge::Vector3(0, 0, kThickness), xjge::Vector3::kZAxis, xjge::Vector3::kXAxis);
    }

    xj3d::Solid* plate(xjdb::Transaction& leaf) { return xj3d::Extrusion::cast(leaf.openElement(plateId)); }
    const xj3d::Solid* hole() const { return model.extrusion(holeId); }
    TopoDS_Shape shape() const { return model.extrusion(plateId)->getShape(); }

    // The hole patterned `count` times round the full turn about z.
    void ring(uint32_t count)
    {
        xjdb::Transaction& leaf = model.begin();
        xj3d::CircularPattern* pattern = nullptr;
        require(xj3d::CircularPattern::create(plate(leaf), hole(), xjge::Vector3(0, 0, 0), xjge::Vector3::kZAxis,
                                              2 * M_PI, count, false, pattern) == 0 &&
                    leaf.addElement(pattern) == 0,
                "pattern");
        patternId = pattern->getId();
        model.commit();
    }

    // The hole patterned c1 x c2 along x and y, `spacing` apart both ways.
    void grid(uint32_t c1, uint32_t c2, double spacing)
    {
        xjdb::Transaction& leaf = model.begin();
        xj3d::LinearPattern* pattern = nullptr;
        require(xj3d::LinearPattern::create(plate(leaf), hole(), xjge::Vector3::kXAxis, c1, spacing,
                                            xjge::Vector3::kYAxis, c2, spacing, pattern) == 0 &&
                    leaf.addElement(pattern) == 0,
                "pattern");
        patternId = pattern->getId();
        model.commit();
    }

    // After the pattern: a chamfer of `distance` on the host's edge through
    // `point`.
    void chamferEdgeThrough(const gp_Pnt& point, double distance)
    {
        const std::vector<uint32_t> edges{edgeIndexThrough(shape(), point)};
        xjdb::Transaction& leaf = model.begin();
        xj3d::Chamfer* chamfer = nullptr;
        require(xj3d::Chamfer::create(&model.db(), plate(leaf), {}, edges, distance, chamfer) == 0 &&
                    leaf.addElement(chamfer) == 0,
                "chamfer");
        model.commit();
        follow = [point, distance](const TopoDS_Shape& shape) {
            TopTools_IndexedMapOfShape map;
            TopExp::MapShapes(shape, TopAbs_EDGE, map);
            BRepFilletAPI_MakeChamfer made(shape);
            made.Add(distance, TopoDS::Edge(map(static_cast<int>(edgeIndexThrough(shape, point)) + 1)));
            made.Build();
            require(made.IsDone(), "raw chamfer");
            return made.Shape();
        };
    }

    // After the pattern: a Move of the whole host by `vector`.
    void moveBy(const gp_Vec& vector)
    {
        xjdb::Transaction& leaf = model.begin();
        xj3d::Move* move = nullptr;
        require(xj3d::Move::create(&model.db(), plate(leaf), xjge::Vector3(vector.X(), vector.Y(), vector.Z()),
                                   move) == 0 &&
                    leaf.addElement(move) == 0,
                "move");
        model.commit();
        follow = [vector](const TopoDS_Shape& shape) {
            gp_Trsf place;
            place.SetTranslation(vector);
            return BRepBuilderAPI_Transform(shape, place, true).Shape();
        };
    }

    // After the pattern: the profile `sketch` draws on the top face (in the
    // leaf it is given) cut `depth` deep from it.
    void cutFromTop(const std::function<xj3d::Sketch*(xjdb::Transaction&)>& sketch, double depth)
    {
        xjdb::Transaction& leaf = model.begin();
        xj3d::Sketch* profile = sketch(leaf);
        xj3d::Extrusion* cut = nullptr;
        require(xj3d::Extrusion::createCut(&model.db(), profile, -depth, plate(leaf), cut) == 0 &&
                    leaf.addElement(cut) == 0,
                "cut after the pattern");
        model.commit();
        const TopoDS_Shape tool =
            BRepPrimAPI_MakePrism(solidbench::profileFace(profile), gp_Vec(0, 0, -depth), true, true).Shape();
        follow = [tool](const TopoDS_Shape& shape) {
            return BRepAlgoAPI_Cut(shape, BRepBuilderAPI_Copy(tool).Shape()).Shape();
        };
    }

    // Raw Open CASCADE: the plate's prism, the hole cut, then the hole moved
    // by each of `places` and cut in one general cut.
    TopoDS_Shape rawCut(const std::vector<gp_Trsf>& places) const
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

    // The same, then what follows the pattern.
    TopoDS_Shape raw(const std::vector<gp_Trsf>& places) const
    {
        const TopoDS_Shape cut = rawCut(places);
        return follow ? follow(cut) : cut;
    }

    solidbench::Model model;
    ElementId plateId;
    ElementId holeId;
    ElementId patternId;
    TopoDS_Face plateFace;
    TopoDS_Shape holeCylinder;
    // Raw Open CASCADE's counterpart of what follows the pattern, when
    // something does, applied to the shape the copies' cut gives.
    std::function<TopoDS_Shape(const TopoDS_Shape&)> follow;
};

// The turns of a ring of `count` round the full turn about z, the source's
// own left out.
std::vector<gp_Trsf> ringPlaces(uint32_t count, bool clockWise)
{
    std::vector<gp_Trsf> places(count - 1);
    for (uint32_t k = 2; k <= count; ++k)
        places[k - 2].SetRotation(gp::OZ(), (clockWise ? -1.0 : 1.0) * (k - 1) * 2 * M_PI / count);
    return places;
}

// The moves of a c1 x c2 grid along x and y, the source's own left out.
std::vector<gp_Trsf> gridPlaces(uint32_t c1, double spacing1, uint32_t c2, double spacing2)
{
    std::vector<gp_Trsf> places;
    for (uint32_t j = 0; j < c2; ++j) {
        for (uint32_t i = 0; i < c1; ++i) {
            if (i == 0 && j == 0)
                continue;
            places.emplace_back();
            places.back().SetTranslation(gp_Vec(i * spacing1, j * spacing2, 0));
        }
    }
    return places;
}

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

// n holes round the disc, `apart` along the ring between neighbours; with
// `followed`, a round pocket of radius 5, 2 deep, cut from the disc's centre
// after the pattern.
void RebuildCircularHoles(benchmark::State& state, double apart, bool followed)
{
    const auto count = static_cast<uint32_t>(state.range(0));
    const double ring = apart < 2 * kHoleRadius ? count * apart / (2 * M_PI) : kRingRadius;
    HoleModel holes(ring + 10, 0, 0, ring, 0);
    holes.ring(count);
    if (followed) {
        holes.cutFromTop(
            [&](xjdb::Transaction& leaf) { return circleSketch(holes.model, leaf, HoleModel::top(), {0, 0}, 5); }, 2);
    }
    bool clockWise = false;
    timeAgainstRaw(state, holes, count - 1, [&] {
        clockWise = !clockWise;
        xjdb::Transaction& leaf = holes.model.begin();
        auto* pattern = xj3d::CircularPattern::cast(leaf.openElement(holes.patternId));
        require(pattern && pattern->setClockWise(clockWise) == 0, "turn");
        holes.model.commit();
        return ringPlaces(count, clockWise);
    });
}

// One leaf: the first spacing of `holes`'s linear pattern set to `spacing`.
void setSpacing1st(HoleModel& holes, double spacing)
{
    xjdb::Transaction& leaf = holes.model.begin();
    auto* pattern = xj3d::LinearPattern::cast(leaf.openElement(holes.patternId));
    require(pattern && pattern->setSpacing1st(spacing) == 0, "spacing");
    holes.model.commit();
}

// c1 x c2 holes, `apart` between neighbours both ways.
void RebuildLinearHoles(benchmark::State& state, double apart)
{
    const auto c1 = static_cast<uint32_t>(state.range(0));
    const auto c2 = static_cast<uint32_t>(state.range(1));
    HoleModel holes(0, apart * c1 + 4, apart * c2 + 4, 3, 3);
    holes.grid(c1, c2, apart);
    double spacing = apart;
    timeAgainstRaw(state, holes, static_cast<size_t>(c1) * c2 - 1, [&] {
        spacing = spacing == apart ? apart * 0.975 : apart;
        setSpacing1st(holes, spacing);
        return gridPlaces(c1, spacing, c2, apart);
    });
}

void reportWay(benchmark::State& state);

// n x n blind holes on a plate 130 x 130.
void RebuildBlindHoles(benchmark::State& state)
{
    const auto n = static_cast<uint32_t>(state.range(0));
    constexpr double kSpacing = 3;
    HoleModel holes(0, 130, 130, 2, 2, 3);
    holes.grid(n, n, kSpacing);
    double spacing = kSpacing;
    timeAgainstRaw(state, holes, static_cast<size_t>(n) * n - 1, [&] {
        spacing = spacing == kSpacing ? kSpacing * 0.975 : kSpacing;
        setSpacing1st(holes, spacing);
        return gridPlaces(n, spacing, n, kSpacing);
    });
    reportWay(state);
}

// ---- holes with something after the pattern, beside the same edit without ---------
//
// DiscHolesThen/<after>/n: a disc of radius 60, 5 thick, with a hole of
// radius 0.8 through it at (50, 0), patterned n times round the full turn.
// Each iteration is a count edit in a leaf of its own, to n - 1 and back to
// n in turn. <after> is what follows the pattern in the disc's chain:
// nothing, a chamfer of 0.5 on the top rim's edge, a Move of the whole disc
// by (10, 0, 0), or a round pocket of radius 10, 2 deep, cut from the
// centre of the top face.
//
// PlateHolesThen/<after>/n: a plate (0, 0)-(5n + 10, 20), 5 thick, with a
// hole of radius 1 through it at (5, 10), patterned n times along x spaced
// 5; each iteration sets the spacing to 5.001 and back to 5 in turn, in a
// leaf of its own. <after>: nothing, a chamfer of 0.5 on the plate's far
// vertical edge (x = 5n + 10, y = 0), a Move of the whole plate by
// (0, 0, 1), or a slot x 2..3 across the plate, cut 2 deep from the top.
//
// The rows with something after the pattern make the same edit, in the same
// iteration, on a second document with nothing after it: ratio is their
// time over that bare edit's (bare_ms). In the rows with nothing after,
// ratio is ours over raw's. raw_ms: raw Open CASCADE making the host,
// cutting the hole and the same copies in one general cut; with what
// follows made raw after it, it must give our shape's volume and centre of
// mass (the bare document's too). The label tells which way the pattern
// combined its copies in the last edit with its follower.

enum class After { Nothing, Chamfer, Move, Cut };

// Our shape against raw's, by volume and centre of mass.
void requireAlike(const TopoDS_Shape& ours, const TopoDS_Shape& raw)
{
    GProp_GProps mine;
    BRepGProp::VolumeProperties(ours, mine);
    GProp_GProps theirs;
    BRepGProp::VolumeProperties(raw, theirs);
    require(std::fabs(mine.Mass() - theirs.Mass()) < 1e-6 * theirs.Mass(), "volumes differ");
    require(mine.CentreOfMass().Distance(theirs.CentreOfMass()) < 1e-6, "centres of mass differ");
}

// What may follow a row's pattern: the point of the edge a chamfer of 0.5
// goes on, a Move's vector, and the profile on the top face (sketched in the
// leaf it is given) a cut takes 2 deep.
struct Followers {
    gp_Pnt chamferAt;
    gp_Vec move;
    std::function<xj3d::Sketch*(solidbench::Model&, xjdb::Transaction&)> cut;
};

// Makes the row's document with `make`, then what `after` names after its
// pattern and, when that is something, the same document again with
// nothing after it (the bare one). Times `edit` (one edit in a leaf of its
// own on the document it is given, the first or the second of the pair in
// turn, giving the copies' places) on the first, beside the same edit on
// the bare one.
template <class Make, class Edit>
void timeBesideBare(benchmark::State& state, After after, const Followers& followers, Make&& make, Edit&& edit)
{
    std::optional<HoleModel> holes;
    std::optional<HoleModel> bare;
    make(holes);
    switch (after) {
    case After::Nothing:
        break;
    case After::Chamfer:
        holes->chamferEdgeThrough(followers.chamferAt, 0.5);
        break;
    case After::Move:
        holes->moveBy(followers.move);
        break;
    case After::Cut:
        holes->cutFromTop([&](xjdb::Transaction& leaf) { return followers.cut(holes->model, leaf); }, 2);
        break;
    }
    if (after != After::Nothing)
        make(bare);
    double ours = 0;
    double bareTime = 0;
    double raw = 0;
    int64_t rounds = 0;
    bool first = false;
    for (auto _ : state) {
        first = !first;
        std::vector<gp_Trsf> places;
        Clock::time_point start = Clock::now();
        if (bare) {
            places = edit(*bare, first);
            bareTime += secondsSince(start);
        }
        start = Clock::now();
        places = edit(*holes, first);
        const double elapsed = secondsSince(start);
        ours += elapsed;
        state.SetIterationTime(elapsed);
        reportWay(state);

        start = Clock::now();
        const TopoDS_Shape cut = holes->rawCut(places);
        raw += secondsSince(start);
        if (bare)
            requireAlike(bare->shape(), cut);
        requireAlike(holes->shape(), holes->follow ? holes->follow(cut) : cut);
        ++rounds;
    }
    solidbench::report(state, ours, raw, rounds);
    if (bare) {
        state.counters["bare_ms"] = 1e3 * bareTime / static_cast<double>(rounds);
        state.counters["ratio"] = ours / bareTime;
    }
}

void DiscHolesThen(benchmark::State& state, After after)
{
    const auto count = static_cast<uint32_t>(state.range(0));
    constexpr double kDisc = 60;
    const Followers followers{gp_Pnt(0, kDisc, kThickness), gp_Vec(10, 0, 0),
                              [](solidbench::Model& model, xjdb::Transaction& leaf) {
                                  return circleSketch(model, leaf, HoleModel::top(), {0, 0}, 10);
                              }};
    timeBesideBare(
        state, after, followers,
        [&](std::optional<HoleModel>& made) {
            made.emplace(kDisc, 0, 0, 50, 0, kThickness, 0.8);
            made->ring(count);
        },
        [&](HoleModel& holes, bool first) {
            const uint32_t n = first ? count - 1 : count;
            xjdb::Transaction& leaf = holes.model.begin();
            auto* pattern = xj3d::CircularPattern::cast(leaf.openElement(holes.patternId));
            require(pattern && pattern->setInstanceCount(n) == 0, "count");
            holes.model.commit();
            return ringPlaces(n, false);
        });
}

void PlateHolesThen(benchmark::State& state, After after)
{
    const auto count = static_cast<uint32_t>(state.range(0));
    const double width = 5.0 * count + 10;
    const Followers followers{gp_Pnt(width, 0, kThickness / 2), gp_Vec(0, 0, 1),
                              [](solidbench::Model& model, xjdb::Transaction& leaf) {
                                  return model.polygon(leaf, HoleModel::top(), rectangle(2, -1, 3, 21));
                              }};
    timeBesideBare(
        state, after, followers,
        [&](std::optional<HoleModel>& made) {
            made.emplace(0, width, 20, 5, 10);
            made->grid(count, 1, 5);
        },
        [&](HoleModel& holes, bool first) {
            const double spacing = first ? 5.001 : 5;
            setSpacing1st(holes, spacing);
            return gridPlaces(count, spacing, 1, 5);
        });
}

// Copies 4 apart stand free of each other; 1.5 apart each cuts into the next.
constexpr double kApart = 4;
constexpr double kTouching = 1.5;

// ---- a blend at the end of a patterned plate -------------------------------------------
//
// BlendEditAtEnd/b/c1/c2/d: a plate (0, 0)-(4 c1 + 2, 4 c2 + 2), 5 thick,
// with a hole of radius 1 at (3, 3), d deep from the top (5: through),
// patterned c1 x c2 with spacing 4 both ways, then a chamfer (b = 0) or a
// fillet (b = 1) of 0.5 on the plate's top edge along y = 0. Each iteration
// changes the blend's size (0.6 and 0.5 in turn) in one leaf: ours_ms is its
// commit, raw_ms Open CASCADE's blend of the same edge with the same size on
// the same input (the shape the pattern left), in the same round; ratio is
// ours over raw. kept_MB is the heap the solid's kept steps hold (the heap
// in use before and after they are dropped, once after the last round).
//
// AddChamferAtEnd/c1/c2: the same plate of through holes; each iteration
// adds the chamfer of 0.5 in one leaf (add_ms) and undoes it (undo_ms);
// raw_ms is the raw chamfer, ratio add over raw.

// Open CASCADE's fillet (or chamfer) of `size` on `edge` of `on`.
TopoDS_Shape rawBlend(const TopoDS_Shape& on, const TopoDS_Edge& edge, bool fillet, double size)
{
    if (fillet) {
        BRepFilletAPI_MakeFillet made(on);
        made.Add(size, edge);
        made.Build();
        require(made.IsDone(), "raw fillet");
        return made.Shape();
    }
    BRepFilletAPI_MakeChamfer made(on);
    made.Add(size, edge);
    made.Build();
    require(made.IsDone(), "raw chamfer");
    return made.Shape();
}

// A fillet (or a chamfer) of `size` on the edge `edge` (its index) of the
// solid `hostId`, in a leaf of its own.
ElementId addBlend(solidbench::Model& model, const ElementId& hostId, uint32_t edge, bool fillet, double size)
{
    const std::vector<uint32_t> edges{edge};
    xjdb::Transaction& leaf = model.begin();
    auto* host = xj3d::Solid::cast(leaf.openElement(hostId));
    ElementId id;
    if (fillet) {
        xj3d::Fillet* made = nullptr;
        require(xj3d::Fillet::create(&model.db(), host, {}, edges, size, made) == 0 && leaf.addElement(made) == 0,
                "fillet");
        id = made->getId();
    } else {
        xj3d::Chamfer* made = nullptr;
        require(xj3d::Chamfer::create(&model.db(), host, {}, edges, size, made) == 0 && leaf.addElement(made) == 0,
                "chamfer");
        id = made->getId();
    }
    model.commit();
    return id;
}

// The blend `id`'s size set to `size`, in a leaf of its own.
void setBlendSize(solidbench::Model& model, const ElementId& id, bool fillet, double size)
{
    xjdb::Transaction& leaf = model.begin();
    if (fillet)
        require(xj3d::Fillet::cast(leaf.openElement(id))->setRadius(size) == 0, "radius");
    else
        require(xj3d::Chamfer::cast(leaf.openElement(id))->setDistance(size) == 0, "distance");
    model.commit();
}

struct BlendAtEnd {
    BlendAtEnd(uint32_t c1, uint32_t c2, double depth)
        : holes(0, 4.0 * c1 + 2, 4.0 * c2 + 2, 3, 3, depth),
          point(2.0 * c1 + 1, 0, kThickness)
    {
        holes.grid(c1, c2, 4);
        input = holes.shape();
        rawInput = BRepBuilderAPI_Copy(input).Shape();
        TopTools_IndexedMapOfShape map;
        TopExp::MapShapes(rawInput, TopAbs_EDGE, map);
        rawEdge = TopoDS::Edge(map(static_cast<int>(edgeIndexThrough(rawInput, point)) + 1));
    }

    // The blend on the plate's edge, in a leaf of its own.
    ElementId add(bool fillet, double size)
    {
        return addBlend(holes.model, holes.plateId, edgeIndexThrough(holes.shape(), point), fillet, size);
    }

    void setSize(const ElementId& id, bool fillet, double size) { setBlendSize(holes.model, id, fillet, size); }

    TopoDS_Shape raw(bool fillet, double size) const { return rawBlend(rawInput, rawEdge, fillet, size); }

    // The heap the plate's kept steps hold, by dropping them.
    double keptMegabytes()
    {
        malloc_trim(0);
        const size_t before = mallinfo2().uordblks;
        dropKeptSteps(holes.model.extrusion(holes.plateId));
        malloc_trim(0);
        const size_t after = mallinfo2().uordblks;
        return before > after ? static_cast<double>(before - after) / (1024.0 * 1024.0) : 0.0;
    }

    HoleModel holes;
    gp_Pnt point;
    TopoDS_Shape input;
    TopoDS_Shape rawInput;
    TopoDS_Edge rawEdge;
};

void BlendEditAtEnd(benchmark::State& state)
{
    const bool fillet = state.range(0) != 0;
    BlendAtEnd model(static_cast<uint32_t>(state.range(1)), static_cast<uint32_t>(state.range(2)),
                     static_cast<double>(state.range(3)));
    const ElementId blend = model.add(fillet, 0.5);
    double ours = 0;
    double raw = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        const double size = rounds % 2 == 0 ? 0.6 : 0.5;
        Clock::time_point start = Clock::now();
        model.setSize(blend, fillet, size);
        const double elapsed = secondsSince(start);
        ours += elapsed;
        state.SetIterationTime(elapsed);
        start = Clock::now();
        const TopoDS_Shape rawShape = model.raw(fillet, size);
        raw += secondsSince(start);
        ++rounds;
        require(std::fabs(volumeOf(model.holes.shape()) - volumeOf(rawShape)) < 1e-6 * volumeOf(rawShape),
                "results differ");
    }
    state.counters["ours_ms"] = 1e3 * ours / static_cast<double>(rounds);
    state.counters["raw_ms"] = 1e3 * raw / static_cast<double>(rounds);
    state.counters["ratio"] = ours / raw;
    state.counters["kept_MB"] = model.keptMegabytes();
}

void AddChamferAtEnd(benchmark::State& state)
{
    BlendAtEnd model(static_cast<uint32_t>(state.range(0)), static_cast<uint32_t>(state.range(1)), kThickness);
    double add = 0;
    double undo = 0;
    double raw = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        model.add(false, 0.5);
        const double added = secondsSince(start);
        add += added;
        const double volume = volumeOf(model.holes.shape());
        start = Clock::now();
        require(model.holes.model.manager().undo() == 0, "undo");
        const double undone = secondsSince(start);
        undo += undone;
        state.SetIterationTime(added + undone);
        start = Clock::now();
        const TopoDS_Shape rawShape = model.raw(false, 0.5);
        raw += secondsSince(start);
        ++rounds;
        require(std::fabs(volume - volumeOf(rawShape)) < 1e-6 * volumeOf(rawShape), "results differ");
    }
    state.counters["add_ms"] = 1e3 * add / static_cast<double>(rounds);
    state.counters["undo_ms"] = 1e3 * undo / static_cast<double>(rounds);
    state.counters["raw_ms"] = 1e3 * raw / static_cast<double>(rounds);
    state.counters["ratio"] = add / raw;
}

// ImportedBlendEdit/b/c1/c2: the plate of BlendEditAtEnd/b/c1/c2/3 (blind
// holes) as the pattern left it, written to a STEP file and read back as an
// imported solid (a solid of its own, no chain before the blend); then the
// blend on the same edge, its size edited as there. raw_ms is Open
// CASCADE's blend of the edge on a copy of the imported shape (as the other
// rows take theirs), raw_as_read_ms the same on the imported shape itself,
// which Open CASCADE blends several times slower than the copy.
void ImportedBlendEdit(benchmark::State& state)
{
    const bool fillet = state.range(0) != 0;
    const auto c1 = static_cast<uint32_t>(state.range(1));
    const auto c2 = static_cast<uint32_t>(state.range(2));
    TopoDS_Shape plate;
    {
        HoleModel holes(0, 4.0 * c1 + 2, 4.0 * c2 + 2, 3, 3, 3);
        holes.grid(c1, c2, 4);
        plate = holes.shape();
    }
    char folder[] = "/tmp/orvex-bench-XXXXXX";
    require(mkdtemp(folder) != nullptr, "temporary folder");
    const std::string path = std::string(folder) + "/plate.step";
    {
        STEPControl_Writer writer;
        require(writer.Transfer(plate, STEPControl_AsIs) == IFSelect_RetDone &&
                    writer.Write(path.c_str()) == IFSelect_RetDone,
                "step written");
    }
    solidbench::Model model;
    xjdb::Transaction& leaf = model.begin();
    xj3d::ImportedSolid* imported = nullptr;
    require(xj3d::ImportedSolid::create(&model.db(), std::wstring(path.begin(), path.end()), imported) == 0 &&
                leaf.addElement(imported) == 0,
            "import");
    const ElementId solidId = imported->getId();
    model.commit();
    std::remove(path.c_str());
    rmdir(folder);
    const auto solid = [&]() { return xj3d::ImportedSolid::cast(model.db().getElement(solidId)); };
    const TopoDS_Shape input = solid()->getShape();
    int faces = 0;
    for (TopExp_Explorer f(input, TopAbs_FACE); f.More(); f.Next())
        ++faces;
    const gp_Pnt point(2.0 * c1 + 1, 0, kThickness);
    const TopoDS_Shape rawInput = BRepBuilderAPI_Copy(input).Shape();
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(rawInput, TopAbs_EDGE, map);
    const TopoDS_Edge rawEdge = TopoDS::Edge(map(static_cast<int>(edgeIndexThrough(rawInput, point)) + 1));
    TopTools_IndexedMapOfShape inputEdges;
    TopExp::MapShapes(input, TopAbs_EDGE, inputEdges);
    const TopoDS_Edge inputEdge = TopoDS::Edge(inputEdges(static_cast<int>(edgeIndexThrough(input, point)) + 1));
    const ElementId blend = addBlend(model, solidId, edgeIndexThrough(input, point), fillet, 0.5);
    double ours = 0;
    double raw = 0;
    double rawAsRead = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        const double size = rounds % 2 == 0 ? 0.6 : 0.5;
        Clock::time_point start = Clock::now();
        setBlendSize(model, blend, fillet, size);
        const double elapsed = secondsSince(start);
        ours += elapsed;
        state.SetIterationTime(elapsed);
        start = Clock::now();
        rawBlend(input, inputEdge, fillet, size);
        rawAsRead += secondsSince(start);
        start = Clock::now();
        const TopoDS_Shape rawShape = rawBlend(rawInput, rawEdge, fillet, size);
        raw += secondsSince(start);
        ++rounds;
        require(std::fabs(volumeOf(solid()->getShape()) - volumeOf(rawShape)) < 1e-6 * volumeOf(rawShape),
                "results differ");
    }
    state.counters["faces"] = faces;
    state.counters["ours_ms"] = 1e3 * ours / static_cast<double>(rounds);
    state.counters["raw_ms"] = 1e3 * raw / static_cast<double>(rounds);
    state.counters["raw_as_read_ms"] = 1e3 * rawAsRead / static_cast<double>(rounds);
    state.counters["ratio"] = ours / raw;
    state.counters["ratio_as_read"] = ours / rawAsRead;
}

const bool blendAtEndRegistered = [] {
    for (int fillet : {0, 1}) {
        for (const auto& [c1, c2, depth] :
             std::vector<std::tuple<int, int, int>>{{10, 10, 5}, {20, 15, 5}, {40, 25, 5}, {40, 40, 3}}) {
            benchmark::RegisterBenchmark("BlendEditAtEnd", BlendEditAtEnd)
                ->Args({fillet, c1, c2, depth})
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(benchsmoke::iterations(6));
        }
    }
    for (int fillet : {0, 1}) {
        benchmark::RegisterBenchmark("ImportedBlendEdit", ImportedBlendEdit)
            ->Args({fillet, 40, 40})
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(benchsmoke::iterations(4));
    }
    for (const auto& [c1, c2] : std::vector<std::pair<int, int>>{{10, 10}, {20, 15}, {40, 25}}) {
        benchmark::RegisterBenchmark("AddChamferAtEnd", AddChamferAtEnd)
            ->Args({c1, c2})
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(benchsmoke::iterations(4));
    }
    return true;
}();

void registerHoleBenchmarks()
{
    const auto timed = [](benchmark::internal::Benchmark* benchmark, int iterations) {
        benchmark->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchsmoke::iterations(iterations));
    };
    // The smoke run makes the smallest size of each.
    const bool all = !benchsmoke::active();
    for (int count : {100, 300, 1000}) {
        if (count == 100 || all)
            timed(benchmark::RegisterBenchmark("CircularHoles", RebuildCircularHoles, kApart, false)->Arg(count), 4);
    }
    // The same with a pocket cut after the pattern.
    for (int count : {100, 300, 1000}) {
        if (count == 100 || all)
            timed(benchmark::RegisterBenchmark("CircularHolesFollowed", RebuildCircularHoles, kApart, true)->Arg(count),
                  2);
    }
    const uint32_t bound = xj3d::kMaxLinearPatternInstances;
    const std::pair<uint32_t, uint32_t> grids[] = {{10, 10}, {30, 30}, {1000, 1}, {bound / 50, 50}};
    for (const auto& [c1, c2] : grids) {
        if (c1 == 10 || all)
            timed(benchmark::RegisterBenchmark("LinearHoles", RebuildLinearHoles, kApart)->Args({c1, c2}), 2);
    }
    for (int count : {5, 42}) {
        if (count == 5 || all)
            timed(benchmark::RegisterBenchmark("BlindHoles", RebuildBlindHoles)->Arg(count), 1);
    }
    // One by one: minutes beyond these sizes.
    for (int count : {30, 100, 300}) {
        if (count == 30 || all)
            timed(benchmark::RegisterBenchmark("CircularTouchingHoles", RebuildCircularHoles, kTouching, false)->Arg(count),
                  1);
    }
    const std::pair<uint32_t, uint32_t> touchingGrids[] = {{5, 5}, {10, 10}, {100, 1}};
    for (const auto& [c1, c2] : touchingGrids) {
        if (c1 == 5 || all)
            timed(benchmark::RegisterBenchmark("LinearTouchingHoles", RebuildLinearHoles, kTouching)->Args({c1, c2}),
                  1);
    }
    // Each size with nothing after the pattern, then with each follower (the
    // cut after it a pocket on the disc, a slot on the plate).
    struct Follower {
        After after;
        const char* disc;
        const char* plate;
    };
    const Follower followers[] = {{After::Nothing, "nothing", "nothing"},
                                  {After::Chamfer, "chamfer", "chamfer"},
                                  {After::Move, "move", "move"},
                                  {After::Cut, "pocket", "slot"}};
    for (int count : {100, 300}) {
        for (const Follower& follower : followers) {
            if (count == 100 || all)
                timed(benchmark::RegisterBenchmark((std::string("DiscHolesThen/") + follower.disc).c_str(),
                                                   DiscHolesThen, follower.after)
                          ->Arg(count),
                      2);
        }
    }
    for (int count : {100, 200}) {
        for (const Follower& follower : followers) {
            if (count == 100 || all)
                timed(benchmark::RegisterBenchmark((std::string("PlateHolesThen/") + follower.plate).c_str(),
                                                   PlateHolesThen, follower.after)
                          ->Arg(count),
                      2);
        }
    }
}

// ---- the families: copies that touch or split the host -----------------------------
//
// Grille, Rack, GearRim, TouchingHoles and OverlappingBosses, each at 100,
// 300 and 1,000 copies and at the bound (1,800 instances of a linear
// pattern, 1,000 of a circular one), with the geometry of the pattern tests'
// families: a 5 thick host extruded from a sketch on XY, the source a tool
// of it sketched on its top face (z = 5):
//   Grille: plate (0, 0)-(2n + 4, 20), slot x 2..3, y -1..21 cut 2 deep (it
//     splits the top face into strips); n along +x, spacing 2.
//   Rack: the same plate, notch x 2..3, y -1..2 cut 2 deep (it bites the
//     front top edge only); n along +x, spacing 2.
//   At the bound a row of 1,800 is 900 x 2, the second direction going on
//   along +x: no direction holds more than 1,000.
//   GearRim: disc of radius R = n / pi + 5, notch x R - 2..R + 1,
//     y -0.5..0.5 cut through (it splits the cylindrical side); n round +z.
//   TouchingHoles: plate (0, 0)-(2 c1 + 2, 2 c2 + 2), hole of radius 1 at
//     (2, 2) through; c1 x c2 with spacing 2 (neighbours exactly tangent).
//   OverlappingBosses: plate (0, 0)-(3 c1 + 4, 3 c2 + 4), boss of radius 2 at
//     (3, 3) standing 5; c1 x c2 with spacing 3 (neighbours overlap).
//   SharedWallPockets: plate (0, 0)-(2 c1 + 4, 2 c2 + 4), square pocket
//     (2, 2)-(4, 4) 1 deep; c1 x c2 with spacing 2 (neighbours share their
//     walls: one pocket of 2 c1 x 2 c2).
//   BossesGap9, BossesGap8: plate (0, 0)-(4 c1 + 4, 4 c2 + 4), boss of
//     radius 2 at (3, 3) standing 5; c1 x c2 with spacing 4 + 4e-9 or
//     4 + 4e-8 (gaps of 1e-9 and 1e-8 of their size, within Open CASCADE's
//     tolerance of touching).
//
// Each iteration marks the pattern's shape dirty in a leaf: committing it
// rebuilds the host (its prism, its source tool, the copies) with the same
// geometry, so every round measures the same full rebuild. The raw side, in
// the same round: the host's prism, its source combined, and then every copy
// in ONE general cut or fuse (the fuse simplified as the pattern simplifies
// it). Both sides are timed on the thread's CPU clock, and the volumes must
// agree.
//
// Counters: ours_ms, raw_ms, their ratio, ours_us_per_copy and
// raw_us_per_copy; one_operation is 1 when the pattern took the one general
// operation and 0 when it combined the copies one by one (also the label).
// Until the touching copies go in one operation, the copy-by-copy way takes
// minutes at 1,000 copies: the test run's smoke pass makes only a small size
// of each family (registered for it alone).

enum class Family { Grille, Rack, GearRim, TouchingHoles, OverlappingBosses, SharedWallPockets, BossesGap9, BossesGap8 };

struct FamilyModel {
    FamilyModel(Family family, uint32_t c1, uint32_t c2)
        : cut(family != Family::OverlappingBosses && family != Family::BossesGap9 && family != Family::BossesGap8)
    {
        const xj3d::SketchPlane top(xjge::Vector3(0, 0, kThickness), xjge::Vector3::kZAxis, xjge::Vector3::kXAxis);
        xjdb::Transaction& leaf = model.begin();
        xj3d::Sketch* outline = nullptr;
        xj3d::Sketch* sourceSketch = nullptr;
        double depth = kThickness;  // of the source, down for a cut, up for a boss
        double spacing1 = 0;
        double spacing2 = 0;
        // A row of more copies than one direction may hold goes on in the
        // second direction, along the same line.
        const bool row = family == Family::Grille || family == Family::Rack;
        const double n = row ? static_cast<double>(c1) * c2 : c1;
        const double rim = n / M_PI + 5;
        switch (family) {
        case Family::Grille:
        case Family::Rack:
            outline = model.polygon(leaf, xj3d::SketchPlane(), rectangle(0, 0, 2 * n + 4, 20));
            sourceSketch = model.polygon(leaf, top, rectangle(2, -1, 3, family == Family::Grille ? 21 : 2));
            depth = 2;
            spacing1 = 2;
            spacing2 = 2.0 * c1;
            break;
        case Family::GearRim:
            outline = circleSketch(model, leaf, xj3d::SketchPlane(), {0, 0}, rim);
            sourceSketch = model.polygon(leaf, top, rectangle(rim - 2, -0.5, rim + 1, 0.5));
            break;
        case Family::TouchingHoles:
            outline = model.polygon(leaf, xj3d::SketchPlane(), rectangle(0, 0, 2.0 * c1 + 2, 2.0 * c2 + 2));
            sourceSketch = circleSketch(model, leaf, top, {2, 2}, 1);
            spacing1 = spacing2 = 2;
            break;
        case Family::OverlappingBosses:
            outline = model.polygon(leaf, xj3d::SketchPlane(), rectangle(0, 0, 3.0 * c1 + 4, 3.0 * c2 + 4));
            sourceSketch = circleSketch(model, leaf, top, {3, 3}, 2);
            spacing1 = spacing2 = 3;
            break;
        case Family::SharedWallPockets:
            outline = model.polygon(leaf, xj3d::SketchPlane(), rectangle(0, 0, 2.0 * c1 + 4, 2.0 * c2 + 4));
            sourceSketch = model.polygon(leaf, top, rectangle(2, 2, 4, 4));
            depth = 1;
            spacing1 = spacing2 = 2;
            break;
        case Family::BossesGap9:
        case Family::BossesGap8:
            outline = model.polygon(leaf, xj3d::SketchPlane(), rectangle(0, 0, 4.0 * c1 + 4, 4.0 * c2 + 4));
            sourceSketch = circleSketch(model, leaf, top, {3, 3}, 2);
            spacing1 = spacing2 = family == Family::BossesGap9 ? 4 + 4e-9 : 4 + 4e-8;
            break;
        }
        xj3d::Extrusion* plate = model.extrude(leaf, outline, kThickness);
        plateId = plate->getId();
        xj3d::Extrusion* source = nullptr;
        if (cut) {
            require(xj3d::Extrusion::createCut(&model.db(), sourceSketch, -depth, plate, source) == 0 &&
                        leaf.addElement(source) == 0,
                    "cut source");
        } else {
            source = model.extrude(leaf, sourceSketch, depth);
            require(plate->addModification(source) == 0, "boss");
        }
        if (family == Family::GearRim) {
            xj3d::CircularPattern* pattern = nullptr;
            require(xj3d::CircularPattern::create(plate, source, xjge::Vector3(0, 0, 0), xjge::Vector3::kZAxis,
                                                  2 * M_PI, c1, false, pattern) == 0 &&
                        leaf.addElement(pattern) == 0,
                    "circular pattern");
            patternId = pattern->getId();
            for (uint32_t k = 2; k <= c1; ++k) {
                places.emplace_back();
                places.back().SetRotation(gp::OZ(), (k - 1) * 2 * M_PI / c1);
            }
        } else {
            xj3d::LinearPattern* pattern = nullptr;
            require(xj3d::LinearPattern::create(plate, source, xjge::Vector3::kXAxis, c1, spacing1,
                                                row ? xjge::Vector3::kXAxis : xjge::Vector3::kYAxis, c2, spacing2,
                                                pattern) == 0 &&
                        leaf.addElement(pattern) == 0,
                    "linear pattern");
            patternId = pattern->getId();
            for (uint32_t j = 0; j < c2; ++j) {
                for (uint32_t i = 0; i < c1; ++i) {
                    if (i == 0 && j == 0)
                        continue;
                    places.emplace_back();
                    places.back().SetTranslation(row ? gp_Vec(i * spacing1 + j * spacing2, 0, 0)
                                                     : gp_Vec(i * spacing1, j * spacing2, 0));
                }
            }
        }
        model.commit();
        require(!shape().IsNull(), "no host");
        plateFace = solidbench::profileFace(outline);
        sourceFace = solidbench::profileFace(sourceSketch);
        sourceVector = gp_Vec(0, 0, cut ? -depth : depth);
    }

    TopoDS_Shape shape() const { return model.extrusion(plateId)->getShape(); }

    // One leaf that only marks the pattern's shape dirty, the host's kept
    // steps dropped: the host rebuilds the whole chain on commit.
    void rebuild()
    {
        xjdb::Transaction& leaf = model.begin();
        xjdb::Element* pattern = leaf.openElement(patternId);
        require(pattern != nullptr, "pattern");
        static_cast<xj3d::PatternImpl*>(pattern->getImpl())->markShapeDirty();
        dropKeptSteps(model.extrusion(plateId));
        model.commit();
    }

    // Raw Open CASCADE: the host's prism, the source combined with it, then
    // every copy of the source in one general operation.
    TopoDS_Shape raw() const
    {
        const TopoDS_Shape prism = BRepPrimAPI_MakePrism(plateFace, gp_Vec(0, 0, kThickness), true, true).Shape();
        const TopoDS_Shape source = BRepPrimAPI_MakePrism(sourceFace, sourceVector, true, true).Shape();
        TopoDS_Shape host;
        if (cut) {
            host = BRepAlgoAPI_Cut(prism, source).Shape();
        } else {
            BRepAlgoAPI_Fuse fuse(prism, source);
            fuse.SimplifyResult(true, true, 1e-12);
            host = fuse.Shape();
        }
        // The copies share a prism of their own: the first combination may
        // have added curves to the source's edges.
        const TopoDS_Shape tool = BRepPrimAPI_MakePrism(sourceFace, sourceVector, true, true).Shape();
        TopTools_ListOfShape arguments;
        arguments.Append(host);
        TopTools_ListOfShape tools;
        for (const gp_Trsf& place : places)
            tools.Append(BRepBuilderAPI_Transform(tool, place, false).Shape());
        std::unique_ptr<BRepAlgoAPI_BooleanOperation> operation;
        if (cut)
            operation = std::make_unique<BRepAlgoAPI_Cut>();
        else
            operation = std::make_unique<BRepAlgoAPI_Fuse>();
        operation->SetArguments(arguments);
        operation->SetTools(tools);
        operation->Build();
        require(operation->IsDone(), "raw operation");
        if (!cut)
            operation->SimplifyResult(true, true, 1e-12);
        return operation->Shape();
    }

    solidbench::Model model;
    const bool cut;
    ElementId plateId;
    ElementId patternId;
    TopoDS_Face plateFace;
    TopoDS_Face sourceFace;
    gp_Vec sourceVector;
    std::vector<gp_Trsf> places;
};

void reportWay(benchmark::State& state)
{
    const bool one = xj3d::detail::lastCombinationWay() == xj3d::detail::CombinationWay::OneOperation;
    state.counters["one_operation"] = one ? 1 : 0;
    state.SetLabel(one ? "one operation" : "copy by copy");
}

void RebuildFamily(benchmark::State& state, Family family)
{
    const auto c1 = static_cast<uint32_t>(state.range(0));
    const auto c2 = static_cast<uint32_t>(state.range(1));
    FamilyModel pattern(family, c1, c2);
    const double copies = static_cast<double>(pattern.places.size());
    double ours = 0;
    double raw = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        double start = solidbench::threadCpuSeconds();
        const TopoDS_Shape rawShape = pattern.raw();
        raw += solidbench::threadCpuSeconds() - start;

        start = solidbench::threadCpuSeconds();
        pattern.rebuild();
        const double elapsed = solidbench::threadCpuSeconds() - start;
        ours += elapsed;
        ++rounds;
        state.SetIterationTime(elapsed);
        const double expected = volumeOf(rawShape);
        require(std::fabs(volumeOf(pattern.shape()) - expected) < 1e-6 * expected, "results differ");
    }
    solidbench::report(state, ours, raw, rounds);
    state.counters["ours_us_per_copy"] = 1e6 * ours / static_cast<double>(rounds) / copies;
    state.counters["raw_us_per_copy"] = 1e6 * raw / static_cast<double>(rounds) / copies;
    reportWay(state);
}

// ---- holes patterned on a racked plate ---------------------------------------------
//
// RackHoles/n: a plate (0, 0)-(2n + 4, 20), 5 thick, whose front top edge a
// first linear pattern notches n times (the Rack family's notch, x 2..3,
// y -1..2, 2 deep, spacing 2), then a through hole of radius 1 at (3, 10)
// patterned n times along +x with spacing 2 (neighbours exactly tangent):
// the top face holds a long outer wire and a chain of n holes. Each
// iteration marks the hole pattern dirty: the host rebuilds its whole chain.
// Beside it, in the same round, the same plate without the hole and its
// pattern is rebuilt: ours_holes_ms is the difference, the hole's cut and
// the second pattern. The raw side, in the same round: the plate's prism,
// the notch cut and its n - 1 copies in one general cut (raw_rack_ms), then
// the n holes' cylinders (radius 1, z -1 to 6) made in place and cut from
// that racked plate in one general cut (raw_holes_ms). All wall-clock time.
// ratio is the whole rebuild's over raw's whole, holes_ratio the holes'.
// check_ms and analyzer_ms (the thread's processor time): the pattern's
// check of raw's holed plate against the racked one (what the holes
// changed) and Open CASCADE's whole check of it.

struct RackModel {
    // What the model is made of: the racked plate alone; the racked plate
    // with the hole and its pattern, in one leaf; or the plate, the notch,
    // the notch's pattern and the hole each committed in a leaf of its own,
    // the hole's pattern left to `patternHoles`.
    enum class Build { Rack, Holes, StepByStep };

    RackModel(uint32_t n, Build build) : count(n)
    {
        const xj3d::SketchPlane top(xjge::Vector3(0, 0, kThickness), xjge::Vector3::kZAxis, xjge::Vector3::kXAxis);
        xjdb::Transaction* leaf = &model.begin();
        const auto next = [&] {
            if (build == Build::StepByStep) {
                model.commit();
                leaf = &model.begin();
            }
        };
        xj3d::Sketch* outline = model.polygon(*leaf, xj3d::SketchPlane(), rectangle(0, 0, 2.0 * n + 4, 20));
        plateId = model.extrude(*leaf, outline, kThickness)->getId();
        next();
        xj3d::Sketch* notchSketch = model.polygon(*leaf, top, rectangle(2, -1, 3, 2));
        const ElementId notchId = cutFromTop(*leaf, notchSketch, 2);
        next();
        patternId = patternAlongX(*leaf, notchId);
        if (build != Build::Rack) {
            next();
            holeId = cutFromTop(*leaf, circleSketch(model, *leaf, top, {3, 10}, 1), kThickness);
            if (build == Build::Holes)
                patternId = patternAlongX(*leaf, holeId);
        }
        model.commit();
        require(!shape().IsNull(), "no plate");
        plateFace = solidbench::profileFace(outline);
        notchFace = solidbench::profileFace(notchSketch);
    }

    xj3d::Extrusion* plate(xjdb::Transaction& leaf) { return xj3d::Extrusion::cast(leaf.openElement(plateId)); }

    // `profile` cut `depth` deep from the plate's top face.
    ElementId cutFromTop(xjdb::Transaction& leaf, xj3d::Sketch* profile, double depth)
    {
        xj3d::Extrusion* cut = nullptr;
        require(xj3d::Extrusion::createCut(&model.db(), profile, -depth, plate(leaf), cut) == 0 &&
                    leaf.addElement(cut) == 0,
                "cut");
        return cut->getId();
    }

    // The cut `sourceId` patterned n times along x, spaced 2.
    ElementId patternAlongX(xjdb::Transaction& leaf, const ElementId& sourceId)
    {
        xj3d::LinearPattern* row = nullptr;
        require(xj3d::LinearPattern::create(plate(leaf), xj3d::Extrusion::cast(leaf.getElement(sourceId)),
                                            xjge::Vector3::kXAxis, count, 2, xjge::Vector3::kYAxis, 1, 2, row) == 0 &&
                    leaf.addElement(row) == 0,
                "pattern");
        return row->getId();
    }

    // The hole's pattern, made and committed in a leaf of its own.
    void patternHoles()
    {
        xjdb::Transaction& leaf = model.begin();
        patternId = patternAlongX(leaf, holeId);
        model.commit();
    }

    TopoDS_Shape shape() const { return model.extrusion(plateId)->getShape(); }

    // One leaf that marks the last pattern dirty, the host's kept steps
    // dropped: the whole chain rebuilds.
    void rebuild()
    {
        xjdb::Transaction& leaf = model.begin();
        xjdb::Element* pattern = leaf.openElement(patternId);
        require(pattern != nullptr, "pattern");
        static_cast<xj3d::PatternImpl*>(pattern->getImpl())->markShapeDirty();
        dropKeptSteps(model.extrusion(plateId));
        model.commit();
    }

    // `host` less `tool`, then less `tool` moved by 2k along x for k = 1 ..
    // n - 1 in one general cut.
    TopoDS_Shape rawRow(const TopoDS_Shape& host, const TopoDS_Face& profile, double depth) const
    {
        const TopoDS_Shape source = BRepPrimAPI_MakePrism(profile, gp_Vec(0, 0, -depth), true, true).Shape();
        const TopoDS_Shape cut = BRepAlgoAPI_Cut(host, source).Shape();
        const TopoDS_Shape tool = BRepPrimAPI_MakePrism(profile, gp_Vec(0, 0, -depth), true, true).Shape();
        TopTools_ListOfShape tools;
        for (uint32_t k = 1; k < count; ++k) {
            gp_Trsf place;
            place.SetTranslation(gp_Vec(2.0 * k, 0, 0));
            tools.Append(BRepBuilderAPI_Transform(tool, place, false).Shape());
        }
        return cutAll(cut, tools);
    }

    // `racked` less the n holes' cylinders, each made where it stands, in one
    // general cut.
    TopoDS_Shape rawHoles(const TopoDS_Shape& racked) const
    {
        TopTools_ListOfShape tools;
        for (uint32_t k = 0; k < count; ++k)
            tools.Append(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(3 + 2.0 * k, 10, -1), gp::DZ()), 1, kThickness + 2)
                             .Shape());
        return cutAll(racked, tools);
    }

    // `host` less `tools` in one general cut.
    static TopoDS_Shape cutAll(const TopoDS_Shape& host, const TopTools_ListOfShape& tools)
    {
        TopTools_ListOfShape arguments;
        arguments.Append(host);
        BRepAlgoAPI_Cut operation;
        operation.SetArguments(arguments);
        operation.SetTools(tools);
        operation.Build();
        require(operation.IsDone(), "raw cut");
        return operation.Shape();
    }

    TopoDS_Shape rawRack() const
    {
        const TopoDS_Shape prism = BRepPrimAPI_MakePrism(plateFace, gp_Vec(0, 0, kThickness), true, true).Shape();
        return rawRow(prism, notchFace, 2);
    }

    solidbench::Model model;
    uint32_t count;
    ElementId plateId;
    ElementId holeId;
    ElementId patternId;
    TopoDS_Face plateFace;
    TopoDS_Face notchFace;
};

void RebuildRackHoles(benchmark::State& state)
{
    const auto n = static_cast<uint32_t>(state.range(0));
    RackModel holed(n, RackModel::Build::Holes);
    RackModel rack(n, RackModel::Build::Rack);
    double ours = 0;
    double oursRack = 0;
    double rawRack = 0;
    double rawHoles = 0;
    double check = 0;
    double analyzer = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        const TopoDS_Shape racked = holed.rawRack();
        rawRack += secondsSince(start);
        start = Clock::now();
        const TopoDS_Shape rawShape = holed.rawHoles(racked);
        rawHoles += secondsSince(start);

        // The pattern's check of raw's result beside Open CASCADE's whole one.
        double cpu = solidbench::threadCpuSeconds();
        require(xj3d::detail::isValidResult(racked, rawShape), "check refuses");
        const double checked = solidbench::threadCpuSeconds();
        require(BRepCheck_Analyzer(rawShape).IsValid(), "analyzer refuses");
        check += checked - cpu;
        analyzer += solidbench::threadCpuSeconds() - checked;

        start = Clock::now();
        holed.rebuild();
        const double elapsed = secondsSince(start);
        ours += elapsed;
        state.SetIterationTime(elapsed);
        reportWay(state);

        start = Clock::now();
        rack.rebuild();
        oursRack += secondsSince(start);
        ++rounds;
        const double expected = volumeOf(rawShape);
        require(std::fabs(volumeOf(holed.shape()) - expected) < 1e-6 * expected, "results differ");
        require(std::fabs(volumeOf(rack.shape()) - volumeOf(racked)) < 1e-6 * expected, "racks differ");
    }
    const auto ms = [&](double seconds) { return 1e3 * seconds / static_cast<double>(rounds); };
    solidbench::report(state, ours, rawRack + rawHoles, rounds);
    state.counters["ours_holes_ms"] = ms(ours - oursRack);
    state.counters["raw_rack_ms"] = ms(rawRack);
    state.counters["raw_holes_ms"] = ms(rawHoles);
    state.counters["holes_ratio"] = (ours - oursRack) / rawHoles;
    state.counters["check_ms"] = ms(check);
    state.counters["analyzer_ms"] = ms(analyzer);
}

// RackHolePatternCommit/n: the same racked plate and hole, the plate, the
// notch, the notch's pattern and the hole each committed in a leaf of its
// own in a fresh document each iteration; timed is the leaf that makes the
// hole's pattern, to its commit. raw_ms: raw Open CASCADE's one general cut
// of the n holes' cylinders from the racked plate (which it makes first,
// untimed); ratio is ours over it. Both wall-clock time; the volumes must
// agree, and the label tells which way the hole's pattern went.
void CreateRackHolePattern(benchmark::State& state)
{
    const auto n = static_cast<uint32_t>(state.range(0));
    double ours = 0;
    double raw = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        RackModel rack(n, RackModel::Build::StepByStep);
        const TopoDS_Shape racked = rack.rawRack();
        Clock::time_point start = Clock::now();
        const TopoDS_Shape rawShape = rack.rawHoles(racked);
        raw += secondsSince(start);

        start = Clock::now();
        rack.patternHoles();
        const double elapsed = secondsSince(start);
        ours += elapsed;
        state.SetIterationTime(elapsed);
        reportWay(state);
        ++rounds;
        const double expected = volumeOf(rawShape);
        require(std::fabs(volumeOf(rack.shape()) - expected) < 1e-6 * expected, "results differ");
    }
    solidbench::report(state, ours, raw, rounds);
}

// ---- a count edit at the bound beside a fresh rebuild -------------------------------
//
// CountEditAtBound: 60 x 30 bosses of radius 2 standing 10 apart on a
// 610 x 310 plate (1,800 instances, no two meet). Each iteration sets
// Count2nd to 29 and to 30 in turn in a leaf of its own (edit_ms, the
// iteration's time); beside it the document with that count, saved once
// before, is read into a fresh database (fresh_ms: reading it and its
// rebuild on load). ratio is edit over fresh; the volumes must agree.

std::string temporaryPath(const char* stem)
{
    std::string pattern = std::string("/tmp/") + stem + "-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = mkstemp(buffer.data());
    require(fd >= 0, "temporary file");
    close(fd);
    return std::string(buffer.data()) + ".orvt";
}

void CountEditAtBound(benchmark::State& state)
{
    const auto kColumns = static_cast<uint32_t>(state.range(0));
    const auto kRows = static_cast<uint32_t>(state.range(1));
    // The plate reaches 10 past the last boss's centre: no boss meets its edge.
    PatternModel bosses(kColumns * 10.0 + 10, kRows * 10.0 + 10, kColumns, kRows, 10);
    // The document at each count, for the fresh side.
    std::string paths[2];
    for (int k = 0; k < 2; ++k) {
        paths[k] = temporaryPath(k == 0 ? "pattern-29" : "pattern-30");
        bosses.setCount2nd(kRows - 1 + k);
        const std::wstring path(paths[k].begin(), paths[k].end());
        require(bosses.model.db().xjOut(path) == 0, "saved");
    }
    double edit = 0;
    double fresh = 0;
    int64_t rounds = 0;
    uint32_t count = kRows;
    for (auto _ : state) {
        count = count == kRows ? kRows - 1 : kRows;
        double start = solidbench::threadCpuSeconds();
        bosses.setCount2nd(count);
        const double elapsed = solidbench::threadCpuSeconds() - start;
        edit += elapsed;
        state.SetIterationTime(elapsed);
        reportWay(state);

        const std::string& file = paths[count - (kRows - 1)];
        start = solidbench::threadCpuSeconds();
        {
            xjdb::Database reopened;
            require(reopened.xjIn(std::wstring(file.begin(), file.end())) == 0, "opened");
            fresh += solidbench::threadCpuSeconds() - start;
            const auto* plate = xj3d::Extrusion::cast(reopened.getElement(bosses.plateId));
            require(plate != nullptr, "plate");
            require(std::fabs(volumeOf(plate->getShape()) - volumeOf(bosses.plate())) < 1e-2, "results differ");
        }
        ++rounds;
    }
    for (const std::string& path : paths)
        std::remove(path.c_str());
    state.counters["edit_ms"] = 1e3 * edit / static_cast<double>(rounds);
    state.counters["fresh_ms"] = 1e3 * fresh / static_cast<double>(rounds);
    state.counters["ratio"] = edit / fresh;
}

void registerFamilyBenchmarks()
{
    const auto timed = [](benchmark::internal::Benchmark* benchmark, int iterations) {
        benchmark->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchsmoke::iterations(iterations));
    };
    const uint32_t bound = xj3d::kMaxLinearPatternInstances;
    struct Sized {
        const char* name;
        Family family;
        // Counts (c1, c2) at 100, 300 and 1,000 copies and at the bound, or at
        // the sizes a family was found slow at; the first is the smoke pass's
        // size.
        std::vector<std::pair<uint32_t, uint32_t>> sizes;
    };
    const Sized families[] = {
        {"Grille", Family::Grille, {{10, 1}, {100, 1}, {300, 1}, {1000, 1}, {bound / 2, 2}}},
        {"Rack", Family::Rack, {{10, 1}, {100, 1}, {300, 1}, {1000, 1}, {bound / 2, 2}}},
        {"GearRim", Family::GearRim, {{12, 1}, {100, 1}, {300, 1}, {xj3d::kMaxCircularPatternCount, 1}}},
        {"TouchingHoles", Family::TouchingHoles, {{3, 3}, {10, 10}, {20, 15}, {40, 25}, {bound / 30, 30}}},
        {"OverlappingBosses", Family::OverlappingBosses, {{3, 3}, {10, 10}, {20, 15}, {40, 25}, {bound / 30, 30}}},
        {"SharedWallPockets", Family::SharedWallPockets, {{3, 3}, {5, 5}, {20, 20}}},
        {"BossesGap9", Family::BossesGap9, {{3, 3}, {8, 8}, {16, 16}}},
        {"BossesGap8", Family::BossesGap8, {{3, 3}, {8, 8}}},
    };
    for (const Sized& sized : families) {
        for (size_t k = 0; k < sized.sizes.size(); ++k) {
            if ((k == 0) != benchsmoke::active())
                continue;
            const auto [c1, c2] = sized.sizes[k];
            timed(benchmark::RegisterBenchmark(sized.name, RebuildFamily, sized.family)->Args({c1, c2}),
                  c1 * c2 >= 1000 ? 1 : 2);
        }
    }
    // The smoke pass makes a short rack.
    for (const int n : {10, 200, 400}) {
        if ((n == 10) == benchsmoke::active())
            timed(benchmark::RegisterBenchmark("RackHoles", RebuildRackHoles)->Arg(n), 2);
    }
    for (const int n : {10, 200, 400}) {
        if ((n == 10) == benchsmoke::active())
            timed(benchmark::RegisterBenchmark("RackHolePatternCommit", CreateRackHolePattern)->Arg(n), 2);
    }
    // 60 x 30, the bound; the smoke pass makes a small grid.
    const std::pair<uint32_t, uint32_t> grid = benchsmoke::active() ? std::make_pair(10u, 5u) : std::make_pair(bound / 30, 30u);
    timed(benchmark::RegisterBenchmark("CountEditAtBound", CountEditAtBound)->Args({grid.first, grid.second}), 2);
}

struct InstallSignalHandler {
    InstallSignalHandler() { OSD::SetSignal(Standard_False); }
};
const InstallSignalHandler kInstall;
const bool kHoleBenchmarks = (registerHoleBenchmarks(), true);
const bool kFamilyBenchmarks = (registerFamilyBenchmarks(), true);


// ---- a flange with a ring of holes of its own, patterned ------------------------------
//
// Flanges/alongX: a 24 x 20 x 5 plate with a flange (a boss of radius 2, 2
// high, at (8, 8)) whose own circular pattern cuts 8 holes of radius 0.4 at
// radius 1 into it (neighbouring holes overlap), patterned 4 x 2 spaced 2
// (neighbouring flanges overlap and holes of neighbours stand on one
// another); the second direction along y (0) or along x (1: the second row
// stands on the first, shifted by a flange). Each iteration marks the
// pattern dirty and rebuilds the plate. The raw side makes the same layout
// from primitives (the flange's holes each made in place, one general cut)
// and fuses all eight flanges into the plate in one general fuse,
// simplified. failed is 1 where the pattern failed (1100) instead: the
// copies standing on copies, whose simplification runs on without end.
namespace flanges {

TopoDS_Shape prism(double x, double y, double z, double radius, double height)
{
    const gp_Circ circle(gp_Ax2(gp_Pnt(x, y, z), gp::DZ()), radius);
    const TopoDS_Face disc = BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(circle)));
    return BRepPrimAPI_MakePrism(disc, gp_Vec(0, 0, height), true, true).Shape();
}

constexpr double kX = 8;
constexpr double kY = 8;
constexpr uint32_t kHoles = 8;

TopoDS_Shape raw(bool alongX)
{
    TopTools_ListOfShape flangeArgument;
    flangeArgument.Append(prism(kX, kY, 5, 2, 2));
    TopTools_ListOfShape holes;
    for (uint32_t k = 0; k < kHoles; ++k) {
        const double angle = 2 * M_PI * k / kHoles;
        holes.Append(prism(kX + std::cos(angle), kY + std::sin(angle), 4, 0.4, 3));
    }
    BRepAlgoAPI_Cut cut;
    cut.SetArguments(flangeArgument);
    cut.SetTools(holes);
    cut.Build();
    require(cut.IsDone(), "raw flange");
    TopTools_ListOfShape plate;
    plate.Append(BRepPrimAPI_MakeBox(24, 20, 5).Shape());
    TopTools_ListOfShape flanges;
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 4; ++i) {
            gp_Trsf move;
            move.SetTranslation(alongX ? gp_Vec(2.0 * (i + j), 0, 0) : gp_Vec(2.0 * i, 2.0 * j, 0));
            flanges.Append(BRepBuilderAPI_Transform(cut.Shape(), move, true).Shape());
        }
    }
    BRepAlgoAPI_Fuse fuse;
    fuse.SetArguments(plate);
    fuse.SetTools(flanges);
    fuse.Build();
    require(fuse.IsDone(), "raw fuse");
    fuse.SimplifyResult(true, true, 1e-12);
    return fuse.Shape();
}

void Flanges(benchmark::State& state)
{
    const bool alongX = state.range(0) != 0;
    solidbench::Model model;
    ElementId plateId;
    ElementId patternId;
    {
        xjdb::Transaction& leaf = model.begin();
        xj3d::Sketch* outline = model.polygon(leaf, xj3d::SketchPlane(), rectangle(0, 0, 24, 20));
        xj3d::Extrusion* plate = model.extrude(leaf, outline, 5);
        plateId = plate->getId();
        const xj3d::SketchPlane top(xjge::Vector3(0, 0, 5), xjge::Vector3::kZAxis, xjge::Vector3::kXAxis);
        xj3d::Extrusion* flange = model.extrude(leaf, circleSketch(model, leaf, top, {kX, kY}, 2), 2);
        require(plate->addModification(flange) == 0, "flange");
        const xj3d::SketchPlane flangeTop(xjge::Vector3(0, 0, 7), xjge::Vector3::kZAxis, xjge::Vector3::kXAxis);
        xj3d::Extrusion* hole = nullptr;
        require(xj3d::Extrusion::createCut(&model.db(), circleSketch(model, leaf, flangeTop, {kX + 1, kY}, 0.4), -3,
                                           flange, hole) == 0 &&
                    leaf.addElement(hole) == 0,
                "hole");
        xj3d::CircularPattern* ring = nullptr;
        require(xj3d::CircularPattern::create(flange, hole, xjge::Vector3(kX, kY, 0), xjge::Vector3::kZAxis, 2 * M_PI,
                                              kHoles, false, ring) == 0 &&
                    leaf.addElement(ring) == 0,
                "ring");
        xj3d::LinearPattern* grid = nullptr;
        require(xj3d::LinearPattern::create(plate, flange, xjge::Vector3::kXAxis, 4, 2,
                                            alongX ? xjge::Vector3::kXAxis : xjge::Vector3::kYAxis, 2, 2, grid) == 0 &&
                    leaf.addElement(grid) == 0,
                "grid");
        patternId = grid->getId();
        model.commit();
    }
    bool failed = false;
    solidbench::compareRounds(
        state,
        [&](int64_t) {
            const TopoDS_Shape shape = raw(alongX);
            require(!shape.IsNull(), "raw shape");
        },
        [&](int64_t) {
            xjdb::Transaction& leaf = model.begin();
            xjdb::Element* pattern = leaf.openElement(patternId);
            require(pattern != nullptr, "pattern");
            static_cast<xj3d::PatternImpl*>(pattern->getImpl())->markShapeDirty();
            dropKeptSteps(model.extrusion(plateId));
            model.commit();
            failed = model.manager().getElementErrors().count(patternId) != 0;
        });
    const double made = volumeOf(model.extrusion(plateId)->getShape());
    require(failed || std::fabs(made - volumeOf(raw(alongX))) < 1e-6 * made, "results differ");
    state.counters["failed"] = failed ? 1 : 0;
    reportWay(state);
}

const bool kFlangeBenchmarks = [] {
    benchmark::RegisterBenchmark("Flanges", Flanges)
        ->Arg(0)
        ->Arg(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(benchsmoke::iterations(3));
    return true;
}();

}  // namespace flanges

}  // namespace

BENCHMARK(RebuildLinearPattern10x10)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchsmoke::iterations(4));

BENCHMARK_MAIN();

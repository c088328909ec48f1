// A fillet of many edges rebuilt with its solid, measured against raw Open
// CASCADE doing the same modelling work in the same run, so the ratio does
// not depend on how loaded the machine is.
//
//   build/bin/xj3d_dressup_bench
//
// CombFillet: a 100 x 10 bar with 50 teeth of 1 x 1 on one long side (one
// every 2 from x = 0.5), extruded by 5 and rounded by 0.2 at the 200 vertical
// tooth edges, picked by index. A depth edit rebuilds the extrusion, names
// it, resolves the 200 edge names, fillets and renames; raw Open CASCADE
// makes the prism of the same face and fillets the same edges. Convex and
// concave rounds cancel, so the volume stays 5250.
//
// ShellSelfInterference: Open CASCADE's thick solid (the shell's operation)
// and its self-interference analysis of the result (BOPAlgo_ArgumentAnalyzer
// with only SelfInterMode on, which runs BOPAlgo_CheckerSI on it), both on
// the thread's CPU clock in the same round: what refusing a thick solid that
// intersects itself would add to a shell.
// Plate: 50 x 50 x 5 with 100 through holes of radius 1 in a 10 x 10 grid
// spaced 5; disc: radius 103, 5 thick, with a ring of 300 through holes of
// radius 0.5 at radius 100. Each shelled 0.3 inward with its top open.
// Counters: offset_ms and analysis_ms (means per round) and
// analysis_per_offset (their ratio); the manual time is the offset's.

#include "BenchSmoke.h"
#include <xj3d/Fillet.h>
#include <xj3d/Solid.h>

#include <BOPAlgo_ArgumentAnalyzer.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepOffsetAPI_MakeThickSolid.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Tool.hxx>
#include <OSD.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Vec.hxx>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "SolidBenchModel.h"

namespace {

using namespace solidbench;
using xj3d::Sketch;
using xj3d::SketchPlane;
using xjdb::ElementId;

constexpr int kTeeth = 50;
constexpr double kRadius = 0.2;
constexpr double kCombVolume = 5250.0;

// Counter-clockwise: the bar's bottom and right side, then the teeth from
// right to left along the top.
std::vector<xjge::Vector2> combOutline()
{
    std::vector<xjge::Vector2> points{{0, 0}, {100, 0}, {100, 10}};
    for (int i = kTeeth - 1; i >= 0; --i) {
        const double x = 0.5 + 2 * i;
        points.insert(points.end(), {{x + 1, 10}, {x + 1, 11}, {x, 11}, {x, 10}});
    }
    points.emplace_back(0, 10);
    return points;
}

// Indices (0-based, TopExp::MapShapes order) of the vertical edges at the
// teeth: both ends at the same x and y, with y at the tooth's base or top.
std::vector<uint32_t> toothEdges(const TopoDS_Shape& shape)
{
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(shape, TopAbs_EDGE, edges);
    std::vector<uint32_t> picked;
    for (int i = 1; i <= edges.Extent(); ++i) {
        TopoDS_Vertex first;
        TopoDS_Vertex last;
        TopExp::Vertices(TopoDS::Edge(edges(i)), first, last);
        const gp_Pnt a = BRep_Tool::Pnt(first);
        const gp_Pnt b = BRep_Tool::Pnt(last);
        const bool vertical = a.Distance(gp_Pnt(b.X(), b.Y(), a.Z())) < 1e-9;
        const bool atTooth = std::fabs(a.Y() - 10) < 1e-9 || std::fabs(a.Y() - 11) < 1e-9;
        const bool barCorner = std::fabs(a.X()) < 1e-9 || std::fabs(a.X() - 100) < 1e-9;
        if (vertical && atTooth && !barCorner)
            picked.push_back(static_cast<uint32_t>(i - 1));
    }
    return picked;
}

TopoDS_Shape rawCombFillet(const TopoDS_Face& face, double depth)
{
    BRepPrimAPI_MakePrism prism(face, gp_Vec(0, 0, depth), true, true);
    const TopoDS_Shape solid = prism.Shape();
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(solid, TopAbs_EDGE, edges);
    BRepFilletAPI_MakeFillet fillet(solid, ChFi3d_Rational);
    for (uint32_t index : toothEdges(solid))
        fillet.Add(kRadius, TopoDS::Edge(edges(static_cast<int>(index) + 1)));
    fillet.Build();
    require(fillet.IsDone(), "raw fillet");
    return fillet.Shape();
}

void CombFillet(benchmark::State& state)
{
    Model model;
    ElementId id;
    TopoDS_Face face;
    {
        xjdb::Transaction& leaf = model.begin();
        Sketch* sketch = model.polygon(leaf, SketchPlane(), combOutline());
        id = model.extrude(leaf, sketch, 5)->getId();
        model.commit();
        face = profileFace(sketch);
    }
    {
        xjdb::Transaction& leaf = model.begin();
        auto* comb = xj3d::Solid::cast(leaf.openElement(id));
        const std::vector<uint32_t> edges = toothEdges(comb->getShape());
        require(edges.size() == 4 * kTeeth, "tooth edges");
        xj3d::Fillet* fillet = nullptr;
        require(xj3d::Fillet::create(&model.db(), comb, {}, edges, kRadius, fillet) == 0 &&
                    leaf.addElement(fillet) == 0,
                "fillet");
        model.commit();
    }
    require(std::fabs(volumeOf(model.extrusion(id)->getShape()) - kCombVolume) < 1e-3, "filleted comb");
    require(std::fabs(volumeOf(rawCombFillet(face, 5)) - kCombVolume) < 1e-3, "raw comb");

    const auto depthOf = [](int64_t round) { return round % 2 == 0 ? 6.0 : 5.0; };
    int64_t rounds = 0;
    compareRounds(
        state, [&](int64_t round) { benchmark::DoNotOptimize(rawCombFillet(face, depthOf(round))); },
        [&](int64_t round) {
            model.setDepth(id, depthOf(round));
            rounds = round + 1;
        });
    require(std::fabs(volumeOf(model.extrusion(id)->getShape()) - kCombVolume / 5 * depthOf(rounds - 1)) < 1e-3,
            "filleted comb after the edits");
}

// `host` with a through hole of radius `r` at each of `centres` (on the
// plane z = 0; the host spans z = 0 to 5), cut in one operation.
TopoDS_Shape withHoles(const TopoDS_Shape& host, const std::vector<gp_Pnt>& centres, double r)
{
    TopTools_ListOfShape arguments;
    TopTools_ListOfShape tools;
    arguments.Append(host);
    for (const gp_Pnt& c : centres)
        tools.Append(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(c.X(), c.Y(), -1), gp::DZ()), r, 7).Shape());
    BRepAlgoAPI_Cut cut;
    cut.SetArguments(arguments);
    cut.SetTools(tools);
    cut.Build();
    require(cut.IsDone(), "holes");
    return cut.Shape();
}

// The largest plane face of `shape` at z = 5.
TopoDS_Shape topFace(const TopoDS_Shape& shape)
{
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(shape, TopAbs_FACE, faces);
    TopoDS_Shape top;
    double largest = 0;
    for (int i = 1; i <= faces.Extent(); ++i) {
        const BRepAdaptor_Surface surface(TopoDS::Face(faces(i)));
        if (surface.GetType() != GeomAbs_Plane || std::fabs(surface.Plane().Axis().Direction().Z()) < 0.5 ||
            std::fabs(surface.Plane().Location().Z() - 5) > 1e-9)
            continue;
        GProp_GProps area;
        BRepGProp::SurfaceProperties(faces(i), area);
        if (area.Mass() > largest) {
            largest = area.Mass();
            top = faces(i);
        }
    }
    require(!top.IsNull(), "top face");
    return top;
}

TopoDS_Shape holedPlate()
{
    std::vector<gp_Pnt> centres;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            centres.emplace_back(5 + 5 * i, 5 + 5 * j, 0);
    return withHoles(BRepPrimAPI_MakeBox(50, 50, 5).Shape(), centres, 1);
}

TopoDS_Shape holedDisc()
{
    std::vector<gp_Pnt> centres;
    for (int k = 0; k < 300; ++k) {
        const double angle = 6.283185307179586 * k / 300;
        centres.emplace_back(100 * std::cos(angle), 100 * std::sin(angle), 0);
    }
    return withHoles(BRepPrimAPI_MakeCylinder(103, 5).Shape(), centres, 0.5);
}

void ShellSelfInterference(benchmark::State& state, const TopoDS_Shape& solid)
{
    double offsetTotal = 0;
    double analysisTotal = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        // The thick solid works on its argument in place: a fresh copy each round.
        const TopoDS_Shape argument = BRepBuilderAPI_Copy(solid).Shape();
        TopTools_ListOfShape open;
        open.Append(topFace(argument));

        double start = threadCpuSeconds();
        BRepOffsetAPI_MakeThickSolid shell;
        shell.MakeThickSolidByJoin(argument, open, -0.3, 1e-7, BRepOffset_Skin, false, false, GeomAbs_Intersection,
                                   false);
        shell.Build();
        const double offset = threadCpuSeconds() - start;
        require(shell.IsDone() && BRepCheck_Analyzer(shell.Shape()).IsValid(), "thick solid");

        start = threadCpuSeconds();
        BOPAlgo_ArgumentAnalyzer analyzer;
        analyzer.SetShape1(shell.Shape());
        analyzer.ArgumentTypeMode() = false;
        analyzer.SelfInterMode() = true;
        analyzer.SmallEdgeMode() = false;
        analyzer.RebuildFaceMode() = false;
        analyzer.TangentMode() = false;
        analyzer.MergeVertexMode() = false;
        analyzer.MergeEdgeMode() = false;
        analyzer.ContinuityMode() = false;
        analyzer.CurveOnSurfaceMode() = false;
        analyzer.Perform();
        const double analysis = threadCpuSeconds() - start;
        require(!analyzer.HasFaulty(), "a thick solid that intersects itself");

        offsetTotal += offset;
        analysisTotal += analysis;
        ++rounds;
        state.SetIterationTime(offset);
    }
    state.counters["offset_ms"] = 1e3 * offsetTotal / static_cast<double>(rounds);
    state.counters["analysis_ms"] = 1e3 * analysisTotal / static_cast<double>(rounds);
    state.counters["analysis_per_offset"] = analysisTotal / offsetTotal;
}

void ShellSelfInterferencePlate(benchmark::State& state)
{
    ShellSelfInterference(state, holedPlate());
}

void ShellSelfInterferenceDisc(benchmark::State& state)
{
    ShellSelfInterference(state, holedDisc());
}

struct InstallSignalHandler {
    InstallSignalHandler() { OSD::SetSignal(Standard_False); }
};
const InstallSignalHandler kInstall;

}  // namespace

BENCHMARK(CombFillet)->Iterations(benchsmoke::iterations(6))->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK(ShellSelfInterferencePlate)
    ->Iterations(benchsmoke::iterations(5))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ShellSelfInterferenceDisc)
    ->Iterations(benchsmoke::iterations(3))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

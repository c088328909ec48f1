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

#include "BenchSmoke.h"
#include <xj3d/Fillet.h>
#include <xj3d/Solid.h>

#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Tool.hxx>
#include <OSD.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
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

struct InstallSignalHandler {
    InstallSignalHandler() { OSD::SetSignal(Standard_False); }
};
const InstallSignalHandler kInstall;

}  // namespace

BENCHMARK(CombFillet)->Iterations(benchsmoke::iterations(6))->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

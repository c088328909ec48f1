#pragma once

// The database and the modelling steps the solid benchmarks share: sketches
// of closed polygons, their extrusions, a depth change in a leaf of its own,
// and the planar face an extrusion sweeps, built the way it builds it.

#include <xj3d/Extrusion.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPlane.h>
#include <xj3d/SketchProfile.h>
#include <xj3d/SketchShapeBuilder.h>
#include <xj3d/Union.h>

#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManagerImpl.h>

#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Vec.hxx>

#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <stdexcept>
#include <vector>

namespace solidbench {

inline void require(bool condition, const char* what)
{
    if (!condition)
        throw std::runtime_error(what);
}

// The corners of a regular polygon of `count` sides around the origin.
inline std::vector<xjge::Vector2> regularPolygon(int count, double radius)
{
    std::vector<xjge::Vector2> points;
    for (int i = 0; i < count; ++i) {
        const double a = 2 * M_PI * i / count;
        points.emplace_back(radius * std::cos(a), radius * std::sin(a));
    }
    return points;
}

// The square (0, 0)-(10, 10).
inline const std::vector<xjge::Vector2> kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

class Model {
public:
    Model() : _manager(*xjdb::DatabaseImpl::of(&_db)->getTransactionManager()) {}

    xjdb::Database& db() { return _db; }
    xjdb::TransactionManagerImpl& manager() { return _manager; }
    xjdb::Transaction& begin()
    {
        xjdb::Transaction* leaf = _manager.startTransaction();
        require(leaf != nullptr, "no leaf");
        return *leaf;
    }
    void commit() { require(_manager.endTransaction() == 0, "commit failed"); }

    // A closed polygon of lines through `points` (sketch coordinates).
    xj3d::Sketch* polygon(xjdb::Transaction& leaf, const xj3d::SketchPlane& plane,
                          const std::vector<xjge::Vector2>& points)
    {
        xj3d::Sketch* sketch = nullptr;
        require(xj3d::Sketch::create(&_db, plane, sketch) == 0 && leaf.addElement(sketch) == 0, "sketch");
        for (size_t i = 0; i < points.size(); ++i) {
            xj3d::SketchLine* line = nullptr;
            require(xj3d::SketchLine::create(&_db, points[i], points[(i + 1) % points.size()], line) == 0, "line");
            require(leaf.addElement(line) == 0 && sketch->addEntity(line) == 0, "entity");
        }
        return sketch;
    }

    xj3d::Extrusion* extrude(xjdb::Transaction& leaf, xj3d::Sketch* sketch, double depth)
    {
        xj3d::Extrusion* extrusion = nullptr;
        require(xj3d::Extrusion::create(&_db, sketch, depth, extrusion) == 0 && leaf.addElement(extrusion) == 0,
                "extrusion");
        return extrusion;
    }

    // Sets the depth in a leaf of its own; committing it rebuilds.
    void setDepth(const xjdb::ElementId& id, double depth)
    {
        xjdb::Transaction& leaf = begin();
        xj3d::Extrusion* extrusion = xj3d::Extrusion::cast(leaf.openElement(id));
        require(extrusion && extrusion->setDepth(depth) == 0, "depth");
        commit();
    }

    const xj3d::Extrusion* extrusion(const xjdb::ElementId& id) const
    {
        return xj3d::Extrusion::cast(_db.getElement(id));
    }

private:
    xjdb::Database _db;
    xjdb::TransactionManagerImpl& _manager;
};

// The planar face the extrusion sweeps, made the way the extrusion makes it.
inline TopoDS_Face profileFace(const xj3d::Sketch* sketch)
{
    xj3d::SketchProfile profile(sketch, 1e-5);
    require(profile.check() && profile.getFaces().size() == 1, "profile");
    std::vector<xj3d::ProfileEdge> records;
    const xj3d::ProfileFaceResult made = xj3d::makeProfileFace(sketch, *profile.getFaces().front(), records);
    require(made.status == 0, "face");
    return TopoDS::Face(made.face);
}

// A host square extrusion of depth 1 on z = 0 and `tools` more on z = 1, 2,
// ... fused into it, in one leaf: as tool solids of the host's chain, or as
// the tools of a union whose target is the host.
struct Stack {
    explicit Stack(int tools, bool asUnion = false)
    {
        xjdb::Transaction& leaf = model.begin();
        for (int k = 0; k <= tools; ++k) {
            const xj3d::SketchPlane plane(xjge::Vector3(0, 0, k), xjge::Vector3::kZAxis, xjge::Vector3::kXAxis);
            xj3d::Sketch* sketch = model.polygon(leaf, plane, kSquare);
            ids.push_back(model.extrude(leaf, sketch, 1)->getId());
            if (k == 0)
                hostFace = profileFace(sketch);
        }
        xj3d::Extrusion* host = xj3d::Extrusion::cast(leaf.openElement(ids.front()));
        resultId = ids.front();
        if (asUnion) {
            std::vector<xj3d::Solid*> toolSolids;
            for (size_t k = 1; k < ids.size(); ++k)
                toolSolids.push_back(xj3d::Extrusion::cast(leaf.openElement(ids[k])));
            xj3d::Union* combined = nullptr;
            require(xj3d::Union::create(&model.db(), host, toolSolids, combined) == 0 &&
                        leaf.addElement(combined) == 0,
                    "union");
            resultId = combined->getId();
        } else {
            for (size_t k = 1; k < ids.size(); ++k)
                require(host->addModification(xj3d::Extrusion::cast(leaf.openElement(ids[k]))) == 0, "tool");
        }
        model.commit();
        for (size_t k = 1; k < ids.size(); ++k)
            toolShapes.push_back(model.extrusion(ids[k])->getShape());
        require(!host->getShape().IsNull(), "no stack");
    }

    Model model;
    std::vector<xjdb::ElementId> ids;
    // The solid holding the whole stack: the host, or the union.
    xjdb::ElementId resultId;
    TopoDS_Face hostFace;
    std::vector<TopoDS_Shape> toolShapes;
};

// What the stack's rebuild does, done with raw Open CASCADE: the host's
// prism of `depth`, then one simplified fuse per tool.
inline TopoDS_Shape rawStackSequence(const TopoDS_Face& hostFace, double depth, const std::vector<TopoDS_Shape>& tools)
{
    TopoDS_Shape running = BRepPrimAPI_MakePrism(hostFace, gp_Vec(0, 0, depth), true, true).Shape();
    for (const TopoDS_Shape& tool : tools) {
        BRepAlgoAPI_Fuse fuse(running, tool);
        fuse.SimplifyResult(true, true, 1e-12);
        running = fuse.Shape();
    }
    return running;
}

// Sums of an extrusion's rebuilds against the raw prism of its face.
struct ExtrusionRuns {
    xjdb::ElementId id;
    double ours = 0.0;
    double raw = 0.0;
    int64_t rounds = 0;
};

// Extrudes a polygon through `points` 10 deep, then in each iteration times
// the raw prism of its face at the next depth (10 or 12) and the extrusion's
// rebuild after that depth change, the iteration's time. `now` reads a clock
// in seconds.
template <class Now>
ExtrusionRuns timeExtrusionAgainstPrism(benchmark::State& state, Model& model,
                                        const std::vector<xjge::Vector2>& points, Now now)
{
    ExtrusionRuns runs;
    TopoDS_Face face;
    {
        xjdb::Transaction& leaf = model.begin();
        xj3d::Sketch* sketch = model.polygon(leaf, xj3d::SketchPlane(), points);
        runs.id = model.extrude(leaf, sketch, 10)->getId();
        model.commit();
        face = profileFace(sketch);
    }
    require(!model.extrusion(runs.id)->getShape().IsNull(), "no solid");
    double depth = 10;
    for (auto _ : state) {
        depth = depth == 10 ? 12 : 10;
        double start = now();
        BRepPrimAPI_MakePrism prism(face, gp_Vec(0, 0, depth), true, true);
        benchmark::DoNotOptimize(prism.Shape());
        runs.raw += now() - start;

        start = now();
        model.setDepth(runs.id, depth);
        const double elapsed = now() - start;
        runs.ours += elapsed;
        ++runs.rounds;
        state.SetIterationTime(elapsed);
    }
    return runs;
}

// The CPU time of this thread in seconds: on a machine shared with other
// work it varies far less than the wall clock, and all the work measured
// here runs on the calling thread.
inline double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

inline double volumeOf(const TopoDS_Shape& shape)
{
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return props.Mass();
}

// Mean times of both sides per round and their ratio.
inline void report(benchmark::State& state, double ours, double raw, int64_t rounds)
{
    state.counters["ours_ms"] = 1e3 * ours / static_cast<double>(rounds);
    state.counters["raw_ms"] = 1e3 * raw / static_cast<double>(rounds);
    state.counters["ratio"] = ours / raw;
}

// Runs `raw` then `ours` once per round (each given the round's number) on
// the thread's CPU clock and reports both; the round's manual time is ours.
template <class Raw, class Ours>
void compareRounds(benchmark::State& state, const Raw& raw, const Ours& ours)
{
    double oursTotal = 0;
    double rawTotal = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        double start = threadCpuSeconds();
        raw(rounds);
        rawTotal += threadCpuSeconds() - start;

        start = threadCpuSeconds();
        ours(rounds);
        const double elapsed = threadCpuSeconds() - start;
        oursTotal += elapsed;
        ++rounds;
        state.SetIterationTime(elapsed);
    }
    report(state, oursTotal, rawTotal, rounds);
}

}  // namespace solidbench

// The kernel model the rebuild benchmarks drive: a database with leaf
// transactions, polygon sketches and their extrusions, a thread clock, and
// the checks and measurements they share.
#pragma once

#include <xj3d/Extrusion.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPlane.h>
#include <xj3d/SketchProfile.h>
#include <xj3d/SketchShapeBuilder.h>

#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManagerImpl.h>

#include <benchmark/benchmark.h>

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include <ctime>
#include <stdexcept>
#include <vector>

namespace kernelbench {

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
using xj3d::Extrusion;
using xj3d::Sketch;
using xj3d::SketchLine;
using xj3d::SketchPlane;
using xjdb::ElementId;

inline double secondsSince(Clock::time_point start)
{
    return Clock::now() - start;
}

inline void require(bool condition, const char* what)
{
    if (!condition)
        throw std::runtime_error(what);
}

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

    // A closed polygon through `points` (sketch coordinates).
    Sketch* polygon(xjdb::Transaction& leaf, const SketchPlane& plane, const std::vector<xjge::Vector2>& points)
    {
        Sketch* sketch = nullptr;
        require(Sketch::create(&_db, plane, sketch) == 0 && leaf.addElement(sketch) == 0, "sketch");
        for (size_t i = 0; i < points.size(); ++i) {
            SketchLine* line = nullptr;
            require(SketchLine::create(&_db, points[i], points[(i + 1) % points.size()], line) == 0, "line");
            require(leaf.addElement(line) == 0 && sketch->addEntity(line) == 0, "entity");
        }
        return sketch;
    }

    Extrusion* extrude(xjdb::Transaction& leaf, Sketch* sketch, double depth)
    {
        Extrusion* extrusion = nullptr;
        require(Extrusion::create(&_db, sketch, depth, extrusion) == 0 && leaf.addElement(extrusion) == 0,
                "extrusion");
        return extrusion;
    }

    // Sets the depth in a leaf of its own; committing it rebuilds.
    void setDepth(const ElementId& id, double depth)
    {
        xjdb::Transaction& leaf = begin();
        Extrusion* extrusion = Extrusion::cast(leaf.openElement(id));
        require(extrusion && extrusion->setDepth(depth) == 0, "depth");
        commit();
    }

    const Extrusion* extrusion(const ElementId& id) const { return Extrusion::cast(_db.getElement(id)); }

private:
    xjdb::Database _db;
    xjdb::TransactionManagerImpl& _manager;
};

// The planar face the extrusion sweeps, made the way the extrusion makes it.
inline TopoDS_Face profileFace(const Sketch* sketch)
{
    xj3d::SketchProfile profile(sketch, 1e-5);
    require(profile.check() && profile.getFaces().size() == 1, "profile");
    std::vector<xj3d::ProfileEdge> records;
    const xj3d::ProfileFaceResult made = xj3d::makeProfileFace(sketch, *profile.getFaces().front(), records);
    require(made.status == 0, "face");
    return TopoDS::Face(made.face);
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

// Runs `raw` then `ours` once per round (each given the round's number) and
// reports both; the round's manual time is ours.
template <class Raw, class Ours>
void compareRounds(benchmark::State& state, const Raw& raw, const Ours& ours)
{
    double oursTotal = 0;
    double rawTotal = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        raw(rounds);
        rawTotal += secondsSince(start);

        start = Clock::now();
        ours(rounds);
        const double elapsed = secondsSince(start);
        oursTotal += elapsed;
        ++rounds;
        state.SetIterationTime(elapsed);
    }
    report(state, oursTotal, rawTotal, rounds);
}

}  // namespace kernelbench

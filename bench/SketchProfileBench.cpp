// Costs of turning a large sketch into faces, as every rebuild of an
// extrusion does while the user drags its depth: the profile analysis
// (curve graph, loops, nesting) and the planar faces built from its result.
// The sketch is a grid of rectangles, each with a circular hole: 2,000
// entities in 400 faces.

#include <xj3d/Sketch.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPlane.h>
#include <xj3d/SketchProfile.h>
#include <xj3d/SketchShapeBuilder.h>
#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManagerImpl.h>

#include <OSD.hxx>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using xjge::Vector2;

constexpr int kCells = 20;  // per side: 400 cells of 4 lines and a circle

// The database owns the sketch; both live for the whole program.
struct GridSketch {
    // Builds the whole grid inside one transaction, and any failing step ends the program, so a
    // benchmark can't time a partial sketch.
    GridSketch()
    {
        xjdb::TransactionManagerImpl* manager = xjdb::DatabaseImpl::of(&db)->getTransactionManager();
        xjdb::Transaction* leaf = manager->startTransaction();
        // The checks short-circuit in order: a failed create stops before its entity pointer is
        // used, and an entity goes into the transaction before it joins the sketch.
        const auto adopt = [&](xj::ErrorStatus status, xj3d::SketchEntity* entity) {
            if (status != 0 || leaf->addElement(entity) != 0 || sketch->addEntity(entity) != 0) {
                std::fprintf(stderr, "cannot build the benchmark sketch\n");
                std::exit(1);
            }
        };
        if (xj3d::Sketch::create(&db, xj3d::SketchPlane(), sketch) != 0 || leaf->addElement(sketch) != 0)
            std::exit(1);
        for (int row = 0; row < kCells; ++row) {
            for (int column = 0; column < kCells; ++column) {
                const double x = column * 12.0;
                const double y = row * 12.0;
                // Corners run counterclockwise. The 12-unit pitch against a 10-unit side leaves a
                // gap of 2, so neighbours never touch: column 0 spans x 0 to 10, column 1 spans 12
                // to 22.
                const Vector2 corners[4] = {{x, y}, {x + 10, y}, {x + 10, y + 10}, {x, y + 10}};
                for (int i = 0; i < 4; ++i) {
                    xj3d::SketchLine* line = nullptr;
                    // The modulo closes the loop: for i = 3 the line runs from corner 3 back to
                    // corner 0, reusing the exact same coordinates so that the ends meet.
                    const xj::ErrorStatus status = xj3d::SketchLine::create(&db, corners[i], corners[(i + 1) % 4], line);
                    adopt(status, line);
                }
                xj3d::SketchCircle* hole = nullptr;
                // Centred with radius 3 in a square of side 10, the circle stays 2 units clear of
                // each side, so it is a hole that crosses no line.
                const xj::ErrorStatus status = xj3d::SketchCircle::create(&db, Vector2(x + 5, y + 5), 3, hole);
                adopt(status, hole);
            }
        }
        if (manager->endTransaction() != 0)
            std::exit(1);
    }

    xjdb::Database db;
    xj3d::Sketch* sketch = nullptr;
};

GridSketch& grid()
{
    // Built on the first call and shared by every benchmark afterwards.
    static GridSketch instance;
    return instance;
}

void BM_ProfileAnalysis(benchmark::State& state)
{
    const xj3d::Sketch* sketch = grid().sketch;
    std::size_t faces = 0;
    for (auto _ : state) {
        // Constructed anew in each iteration, so no analysis result carries over to the next one.
        xj3d::SketchProfile profile(sketch, 1e-5);
        if (!profile.check())
            state.SkipWithError("profile check failed");
        faces = profile.getFaces().size();
        benchmark::DoNotOptimize(faces);
    }
    state.counters["faces"] = static_cast<double>(faces);
    state.counters["entities"] = kCells * kCells * 5;
}
BENCHMARK(BM_ProfileAnalysis)->Unit(benchmark::kMillisecond);

void BM_ProfileFaces(benchmark::State& state)
{
    const xj3d::Sketch* sketch = grid().sketch;
    // Analysed once, ahead of the loop, so that only face building is timed.
    xj3d::SketchProfile profile(sketch, 1e-5);
    if (!profile.check()) {
        state.SkipWithError("profile check failed");
        // SkipWithError only marks the run as failed and does not leave the function, so the
        // return keeps the loop from using a failed profile.
        return;
    }
    // Declared outside the loop so that one vector serves every call.
    std::vector<xj3d::ProfileEdge> records;
    for (auto _ : state) {
        for (const auto& face : profile.getFaces()) {
            const xj3d::ProfileFaceResult result = xj3d::makeProfileFace(sketch, *face, records);
            if (result.status != 0)
                state.SkipWithError("face building failed");
            benchmark::DoNotOptimize(result.face);
        }
    }
    state.counters["faces"] = static_cast<double>(profile.getFaces().size());
}
BENCHMARK(BM_ProfileFaces)->Unit(benchmark::kMillisecond);

// What one rebuild pays: analysis and every face.
void BM_ProfileAnalysisAndFaces(benchmark::State& state)
{
    const xj3d::Sketch* sketch = grid().sketch;
    std::vector<xj3d::ProfileEdge> records;
    for (auto _ : state) {
        // Unlike in BM_ProfileFaces, the profile is made inside the loop, so its analysis counts
        // towards the time.
        xj3d::SketchProfile profile(sketch, 1e-5);
        if (!profile.check())
            state.SkipWithError("profile check failed");
        for (const auto& face : profile.getFaces()) {
            const xj3d::ProfileFaceResult result = xj3d::makeProfileFace(sketch, *face, records);
            benchmark::DoNotOptimize(result.face);
        }
    }
}
BENCHMARK(BM_ProfileAnalysisAndFaces)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Installs Open CASCADE's signal handlers, with floating-point exceptions left untrapped.
    OSD::SetSignal(Standard_False);
    // Builds the sketch up front, so its cost stays out of the first benchmark's timing.
    grid();
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed the flags it knows from argv, so what remains beyond the
    // program name is an error.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

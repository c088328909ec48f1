// The view's mesh of large and of many-edged solids, with its time and peak
// memory, beside raw Open CASCADE meshing the same shapes in the same run:
//
//   build/bin/orvex_mesh_bench
//
// Every case runs in a child process of its own, so that its peak resident
// memory (getrusage's maxrss) is its own; "MB" is that peak, "added MB" the
// part of it that the meshing added to the built shape, and "CPU s" the
// processor time of all the child's threads while meshing. The parent stops
// a child that passes 60 s or 4,000 MB ("finished" 0; time and memory are
// then where it was stopped).
//
// DisplayMeshSphere/R, DisplayMeshTorus/R: the view's mesh (meshShape: the
// mesh and the arrays the solid node draws) of a sphere of radius R and a
// torus of radii R and R/2.
//
// PolygonExtrusion/N: a star polygon of N straight edges and radius about
// 100 extruded 20: the view's mesh against BRepMesh_IncrementalMesh with the
// same deflection and angle, in parallel, with Delabella (by turns in each
// iteration; the counters give Delabella's figures and the ratios) and, in
// PolygonExtrusionRawDefault/N, with the default triangulation.
//
// PolygonFace/N: one planar face of the same kind of polygon, meshed by one
// thread with the default triangulation and with Delabella by turns: where
// Delabella starts to take less time than the default one is the boundary
// length beyond which the view and the STL export use it.

#include "BenchSmoke.h"
#include "scene/ShapeMesh.h"

#include <benchmark/benchmark.h>

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <OSD.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kTimeLimit = 60.0;       // seconds
constexpr double kMemoryLimit = 4000.0;   // MB

struct Outcome {
    double seconds = 0.0;
    double cpuSeconds = 0.0;  // of every thread of the child
    double peakMb = 0.0;
    double addedMb = 0.0;
    double triangles = 0.0;
    bool finished = false;
};

double residentMb(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof(path), "/proc/%d/statm", static_cast<int>(pid));
    std::FILE* file = std::fopen(path, "r");
    if (!file)
        return 0.0;
    long size = 0, resident = 0;
    const int read = std::fscanf(file, "%ld %ld", &size, &resident);
    std::fclose(file);
    return read == 2 ? double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0.0;
}

double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

bool readAll(int fd, void* data, size_t size)
{
    auto* at = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = read(fd, at, size);
        if (n <= 0)
            return false;
        at += n;
        size -= size_t(n);
    }
    return true;
}

double triangleCount(const TopoDS_Shape& shape)
{
    double triangles = 0.0;
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
        TopLoc_Location location;
        const Handle(Poly_Triangulation)& mesh = BRep_Tool::Triangulation(TopoDS::Face(ex.Current()), location);
        if (!mesh.IsNull())
            triangles += mesh->NbTriangles();
    }
    return triangles;
}

// Builds the shape and meshes it (returning the triangle count) in a child
// process, which alone then holds Open CASCADE's threads.
Outcome inChild(const std::function<TopoDS_Shape()>& build, const std::function<double(const TopoDS_Shape&)>& mesh)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        // It sends its memory once the shape is built, then the meshing's
        // time and triangle count.
        // A box meshed first does Open CASCADE's first-use work outside the
        // time measured (by this thread alone: no pool threads that could
        // spin on the processor time of a one-thread case).
        BRepMesh_IncrementalMesh(BRepPrimAPI_MakeBox(1, 1, 1).Shape(), 0.1, false, 0.5, false);
        const TopoDS_Shape shape = build();
        const double baseMb = residentMb(getpid());
        if (write(pipeFds[1], &baseMb, sizeof(baseMb)) != sizeof(baseMb))
            _exit(1);
        const Clock::time_point start = Clock::now();
        const double cpuStart = cpuSeconds();
        double result[3];
        result[1] = mesh(shape);
        result[0] = std::chrono::duration<double>(Clock::now() - start).count();
        result[2] = cpuSeconds() - cpuStart;
        _exit(write(pipeFds[1], result, sizeof(result)) == sizeof(result) ? 0 : 1);
    }
    close(pipeFds[1]);
    Outcome outcome;
    double baseMb = 0.0;
    if (child < 0 || !readAll(pipeFds[0], &baseMb, sizeof(baseMb))) {
        close(pipeFds[0]);
        if (child > 0)
            waitpid(child, nullptr, 0);
        return outcome;
    }
    // The child now meshes: watch its time and memory until it reports.
    const Clock::time_point start = Clock::now();
    bool stopped = false;
    for (;;) {
        pollfd ready{pipeFds[0], POLLIN, 0};
        if (poll(&ready, 1, 20) > 0)
            break;
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (elapsed > kTimeLimit || residentMb(child) > kMemoryLimit) {
            kill(child, SIGKILL);
            stopped = true;
            outcome.seconds = elapsed;
            break;
        }
    }
    double result[3];
    if (!stopped && readAll(pipeFds[0], result, sizeof(result))) {
        outcome.seconds = result[0];
        outcome.triangles = result[1];
        outcome.cpuSeconds = result[2];
        outcome.finished = true;
    }
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    outcome.finished = outcome.finished && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    outcome.peakMb = double(usage.ru_maxrss) / 1024.0;
    outcome.addedMb = outcome.peakMb - baseMb;
    return outcome;
}

// Runs one case per iteration, each in its own child, and reports the
// child's meshing time as the iteration's time.
void measure(benchmark::State& state, const std::function<TopoDS_Shape()>& build,
             const std::function<double(const TopoDS_Shape&)>& mesh)
{
    Outcome last;
    for (auto _ : state) {
        last = inChild(build, mesh);
        state.SetIterationTime(last.seconds);
    }
    state.counters["CPU s"] = last.cpuSeconds;
    state.counters["MB"] = last.peakMb;
    state.counters["added MB"] = last.addedMb;
    state.counters["triangles"] = last.triangles;
    state.counters["finished"] = last.finished ? 1 : 0;
}

// The view's whole mesh: what the solid node meshes and fills its arrays with.
double displayMesh(const TopoDS_Shape& shape)
{
    ShapeMesh mesh;
    meshShape(shape, mesh);
    return mesh.faceIndices ? double(mesh.faceIndices->size() / 3) : 0.0;
}

// The deflection the view starts from: 1/2400 of the summed box extents, at most 20.
double boxDeflection(const TopoDS_Shape& shape)
{
    Bnd_Box box;
    BRepBndLib::Add(shape, box, true);
    box.SetGap(0.0);
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    return meshDeflection(x0, y0, z0, x1, y1, z1);
}

double rawMesh(const TopoDS_Shape& shape, IMeshTools_MeshAlgoType algorithm, bool inParallel)
{
    IMeshTools_Parameters parameters;
    parameters.Deflection = boxDeflection(shape);
    parameters.Angle = 0.5;
    parameters.InParallel = inParallel;
    parameters.MeshAlgo = algorithm;
    BRepMesh_IncrementalMesh mesher(shape, parameters);
    return triangleCount(shape);
}

// A star of n straight edges about the origin, radius about 100, its corners
// alternately in and out so that no three neighbours line up.
TopoDS_Face starFace(int n)
{
    BRepBuilderAPI_MakePolygon polygon;
    for (int i = 0; i < n; ++i) {
        const double angle = 2 * M_PI * i / n;
        const double radius = 100 * (1 + 0.1 * std::sin(7 * angle) + (i % 2 ? 0.05 : -0.05));
        polygon.Add(gp_Pnt(radius * std::cos(angle), radius * std::sin(angle), 0));
    }
    polygon.Close();
    return BRepBuilderAPI_MakeFace(polygon.Wire(), true);
}

TopoDS_Shape starExtrusion(int n)
{
    return BRepPrimAPI_MakePrism(starFace(n), gp_Vec(0, 0, 20)).Shape();
}

void BM_DisplayMeshSphere(benchmark::State& state)
{
    const double radius = double(state.range(0));
    measure(state, [radius] { return BRepPrimAPI_MakeSphere(radius).Shape(); }, displayMesh);
}

void BM_DisplayMeshTorus(benchmark::State& state)
{
    const double radius = double(state.range(0));
    measure(state, [radius] { return BRepPrimAPI_MakeTorus(radius, radius / 2).Shape(); }, displayMesh);
}

// The view's mesh and raw Delabella by turns, each in its own child, so that
// both meet the same load; the time is the view's.
void BM_PolygonExtrusion(benchmark::State& state)
{
    const int n = int(state.range(0));
    const auto build = [n] { return starExtrusion(n); };
    double display = 0.0, delabella = 0.0;
    Outcome displayRun, delabellaRun;
    for (auto _ : state) {
        displayRun = inChild(build, displayMesh);
        delabellaRun = inChild(
            build, [](const TopoDS_Shape& shape) { return rawMesh(shape, IMeshTools_MeshAlgoType_Delabella, true); });
        display += displayRun.seconds;
        delabella += delabellaRun.seconds;
        state.SetIterationTime(displayRun.seconds);
    }
    state.counters["Delabella s"] = delabella / double(state.iterations());
    state.counters["time/Delabella"] = display / delabella;
    state.counters["MB"] = displayRun.peakMb;
    state.counters["Delabella MB"] = delabellaRun.peakMb;
    state.counters["MB/Delabella"] = displayRun.peakMb / delabellaRun.peakMb;
    state.counters["triangles"] = displayRun.triangles;
    state.counters["finished"] = displayRun.finished && delabellaRun.finished ? 1 : 0;
}

void BM_PolygonExtrusionRawDefault(benchmark::State& state)
{
    const int n = int(state.range(0));
    measure(state, [n] { return starExtrusion(n); },
            [](const TopoDS_Shape& shape) { return rawMesh(shape, IMeshTools_MeshAlgoType_Watson, true); });
}

// One thread meshes the face with each triangulation in turn, each in its
// own child; the time is the default triangulation's processor time (steadier
// than the wall clock on a busy machine), and the counters give both
// triangulations' and their ratio.
void BM_PolygonFace(benchmark::State& state)
{
    const int n = int(state.range(0));
    const auto build = [n] { return TopoDS_Shape(starFace(n)); };
    double plain = 0.0, delabella = 0.0;
    for (auto _ : state) {
        const Outcome plainRun =
            inChild(build, [](const TopoDS_Shape& shape) { return rawMesh(shape, IMeshTools_MeshAlgoType_Watson, false); });
        const Outcome delabellaRun = inChild(
            build, [](const TopoDS_Shape& shape) { return rawMesh(shape, IMeshTools_MeshAlgoType_Delabella, false); });
        plain += plainRun.cpuSeconds;
        delabella += delabellaRun.cpuSeconds;
        state.SetIterationTime(plainRun.cpuSeconds);
    }
    const double iterations = double(state.iterations());
    state.counters["default ms"] = 1000 * plain / iterations;
    state.counters["Delabella ms"] = 1000 * delabella / iterations;
    state.counters["Delabella/default"] = delabella / plain;
}

void largeShapes(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(benchsmoke::iterations(3));
}

void polygonSizes(benchmark::internal::Benchmark* b)
{
    largeShapes(b);
    b->Arg(2000)->Arg(10000)->Arg(20000);
}

void faceSizes(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(benchsmoke::iterations(20));
    for (int n : {25, 50, 100, 150, 200, 300, 400, 500, 700, 1000})
        b->Arg(n);
}

BENCHMARK(BM_DisplayMeshSphere)->Apply(largeShapes)->Arg(1000)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_DisplayMeshTorus)->Apply(largeShapes)->Arg(1000000);
BENCHMARK(BM_PolygonExtrusion)->Apply(polygonSizes);
BENCHMARK(BM_PolygonExtrusionRawDefault)->Apply(polygonSizes)->Iterations(1);
BENCHMARK(BM_PolygonFace)->Apply(faceSizes);

}  // namespace

int main(int argc, char** argv)
{
    OSD::SetSignal(Standard_False);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

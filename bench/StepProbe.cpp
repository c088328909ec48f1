// Measures the STEP checks against raw Open CASCADE on one file, for the
// corpus and growth runs of scripts/step-corpus.sh and scripts/step-growth.sh
// (each run of this program reads one file, in a child the script limits):
//
//   orvex_step_probe raw FILE       raw Open CASCADE: read and transfer
//   orvex_step_probe program FILE   the program's loader
//   orvex_step_probe check FILE     parse, then the text and model checks,
//                                   the model's whole cost past the bound
//   orvex_step_probe spawn FILE     the cost of the reader process: FILE
//                                   read 20 times through the loader and
//                                   20 times in this process, the mean
//                                   difference
//   orvex_step_probe make FAMILY N  writes a file of a growing family to
//                                   standard output (see makeFamily)
//
// Each reading mode prints one line of name=value pairs.

#include "ShapeReader.h"
#include "StepModelCheck.h"
#include "StepTextCheck.h"

#include "../kernel/tests/StepParts.h"

#include <xj3d/ShapeFile.h>

#include <orvextest/ShapeCheck.h>

#include <BRep_Builder.hxx>
#include <IFSelect_WorkLibrary.hxx>
#include <Interface_InterfaceModel.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <STEPControl_Reader.hxx>
#include <StepData_StepModel.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Compound.hxx>
#include <XSControl_WorkSession.hxx>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void solidsAndVolume(const TopoDS_Shape& shape, int& solids, double& volume)
{
    solids = 0;
    volume = 0;
    for (TopExp_Explorer solid(shape, TopAbs_SOLID); solid.More(); solid.Next()) {
        ++solids;
        volume += orvextest::volumeOf(solid.Current());
    }
}

int raw(const char* path)
{
    const Clock::time_point start = Clock::now();
    STEPControl_Reader reader;
    if (reader.ReadFile(path) != IFSelect_RetDone) {
        std::printf("read=failed\n");
        return 1;
    }
    const double parse = secondsSince(start);
    reader.TransferRoots();
    TopoDS_Compound all;
    BRep_Builder().MakeCompound(all);
    for (Standard_Integer i = 1; i <= reader.NbShapes(); ++i)
        BRep_Builder().Add(all, reader.Shape(i));
    const double seconds = secondsSince(start);
    int solids = 0;
    double volume = 0;
    solidsAndVolume(all, solids, volume);
    std::printf("read=ok solids=%d volume=%.12g parse=%.4f seconds=%.4f peakKB=%ld\n", solids, volume, parse, seconds,
                peakKilobytes());
    return 0;
}

int program(const char* path)
{
    const Clock::time_point start = Clock::now();
    const std::string utf8 = path;
    const xj3d::ShapeFileResult result = xj3d::loadShapeFile(std::wstring(utf8.begin(), utf8.end()));
    const double seconds = secondsSince(start);
    if (!result.ok) {
        std::printf("read=refused seconds=%.4f peakKB=%ld\n", seconds, peakKilobytes());
        return 0;
    }
    int solids = 0;
    double volume = 0;
    solidsAndVolume(result.solids, solids, volume);
    std::printf("read=ok solids=%d volume=%.12g seconds=%.4f peakKB=%ld\n", solids, volume, seconds, peakKilobytes());
    return 0;
}

int spawn(const char* path)
{
    constexpr int kRuns = 20;
    const std::string utf8 = path;
    const std::wstring wide(utf8.begin(), utf8.end());
    // Once each way first: the translators load on the first read.
    if (!xj3d::loadShapeFile(wide).ok || !xj3d::detail::readShapeFileHere(path).ok) {
        std::printf("spawn=failed\n");
        return 1;
    }
    Clock::time_point start = Clock::now();
    for (int i = 0; i < kRuns; ++i)
        xj3d::loadShapeFile(wide);
    const double loader = secondsSince(start) / kRuns;
    start = Clock::now();
    for (int i = 0; i < kRuns; ++i)
        xj3d::detail::readShapeFileHere(path);
    const double here = secondsSince(start) / kRuns;
    std::printf("loader=%.4f here=%.4f spawn=%.4f\n", loader, here, loader - here);
    return 0;
}

const char* verdictName(xj3d::detail::GraphExpansion::Verdict verdict)
{
    using Verdict = xj3d::detail::GraphExpansion::Verdict;
    switch (verdict) {
    case Verdict::Fits:
        return "fits";
    case Verdict::Cycle:
        return "cycle";
    case Verdict::TooDeep:
        return "too-deep";
    case Verdict::TooLarge:
        return "too-large";
    }
    return "?";
}

int check(const char* path)
{
    const std::string text = xj3d::test::fileText(path);
    Clock::time_point start = Clock::now();
    const xj3d::detail::StepTextVerdict textVerdict = xj3d::detail::checkStepText(text);
    const double textSeconds = secondsSince(start);
    if (textVerdict != xj3d::detail::StepTextVerdict::Fits) {
        std::printf("text=refused textCheck=%.4f\n", textSeconds);
        return 0;
    }
    start = Clock::now();
    STEPControl_Reader reader;
    std::istringstream in(text);
    Handle(Interface_InterfaceModel) model;
    if (reader.WS()->WorkLibrary()->ReadStream("probe.step", in, model, reader.WS()->Protocol()) != 0) {
        std::printf("parse=failed\n");
        return 1;
    }
    const double parse = secondsSince(start);
    // The fastest of three runs: the first also pays for touching memory the
    // parse left to the allocator.
    const auto stepModel = Handle(StepData_StepModel)::DownCast(model);
    xj3d::detail::GraphExpansion whole;
    double check = 1e30;
    for (int run = 0; run < (std::getenv("ORVEX_PROBE_RUNS") ? std::atoi(std::getenv("ORVEX_PROBE_RUNS")) : 3); ++run) {
        start = Clock::now();
        whole = xj3d::detail::checkStepModel(stepModel, false);
        check = std::min(check, secondsSince(start));
    }
    std::printf("text=fits entities=%d textCheck=%.4f parse=%.4f check=%.4f ratio=%.4f cost=%llu bound=%llu "
                "placements=%llu depth=%zu verdict=%s\n",
                stepModel->NbEntities(), textSeconds, parse, check, parse > 0 ? check / parse : 0.0,
                static_cast<unsigned long long>(whole.cost),
                static_cast<unsigned long long>(xj3d::detail::stepCostBound(std::size_t(stepModel->NbEntities()))),
                static_cast<unsigned long long>(whole.placements), whole.depth, verdictName(whole.verdict));
    return 0;
}

// The families of valid files whose transfer grows with `n`:
//   shared-surface   n faces on one B-spline surface of 30 x 30 poles
//   face-colours     a part of n faces, each of its own colour (AP214)
//   use-colours      n coloured uses of a part of 100 faces (AP214)
//   composite        a composite curve of n line segments
//   shared-bspline   n trimmed curves on one B-spline curve of 1000 poles
//   flat-assembly    an assembly of n uses of a part of 100 faces
//   deep-assembly    n assemblies each using the one below once
//   shared-patches-S n faces, a grid of rectangles of one B-spline surface
//                    of S x S poles, in one open shell, every face and curve
//                    on it referring to the one surface entity
//   repeated-loop    a box whose first loop lists its four oriented edges
//                    again and again, to n entries
//   fresh-loop       the same loop, each repeat a new oriented edge naming
//                    the same edge the same way
//   copied-loop      the same loop, each repeat a new oriented edge naming
//                    a new copy of the edge (its vertices and curve)
//   vertex-loop      the same loop, each repeat a new oriented edge naming
//                    a new edge on the same curve between two new vertices,
//                    each at a new point with its vertex's coordinates
std::string makeFamily(const std::string& family, int n)
{
    using xj3d::test::stepFile;
    const std::string scratch = "/tmp/orvex-step-probe-" + std::to_string(getpid()) + ".step";
    if (family == "shared-surface")
        return stepFile(xj3d::test::facesOnOneSurface(n, 30));
    if (family.rfind("shared-patches-", 0) == 0)
        return stepFile(xj3d::test::facesOnOneSharedSurface(n, std::atoi(family.c_str() + 15)));
    if (family == "repeated-loop")
        return xj3d::test::prismWithRepeatedLoop(n, scratch);
    if (family == "fresh-loop")
        return xj3d::test::prismWithRepeatedLoop(n, scratch, xj3d::test::LoopRepeat::FreshEntity);
    if (family == "copied-loop")
        return xj3d::test::prismWithRepeatedLoop(n, scratch, xj3d::test::LoopRepeat::CopiedEdge);
    if (family == "vertex-loop")
        return xj3d::test::prismWithRepeatedLoop(n, scratch, xj3d::test::LoopRepeat::NewVertices);
    if (family == "face-colours" || family == "use-colours") {
        {
            xj3d::test::ColouredDocument document;
            if (family == "face-colours")
                document.colourEveryFace(n);
            else
                document.colourEveryUse(n);
            if (!document.write(scratch, "AP214IS"))
                return {};
        }
        std::string text = xj3d::test::fileText(scratch);
        std::remove(scratch.c_str());
        return text;
    }
    if (family == "composite")
        return stepFile(xj3d::test::inCurveSet(99) + xj3d::test::compositeOfLines(99, n));
    if (family == "shared-bspline")
        return stepFile(xj3d::test::curvesOnOneBSpline(n, 1000));
    if (family == "flat-assembly")
        return xj3d::test::assemblyOfPart({n}, scratch);
    if (family == "deep-assembly")
        return xj3d::test::assemblyOfPart(std::vector<int>(std::size_t(n), 1), scratch);
    return {};
}

}  // namespace

int main(int argc, char** argv)
{
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));
    if (argc == 3 && std::strcmp(argv[1], "raw") == 0)
        return raw(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "program") == 0)
        return program(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "check") == 0)
        return check(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "spawn") == 0)
        return spawn(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "make") == 0) {
        const std::string text = makeFamily(argv[2], std::atoi(argv[3]));
        if (text.empty())
            return 2;
        std::cout << text;
        return 0;
    }
    std::fprintf(stderr, "usage: %s raw|program|check|spawn FILE | make FAMILY N\n", argv[0]);
    return 2;
}

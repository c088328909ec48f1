// A stand-in for the reader program, which the tests put in its place: it
// starts as the reader does (the same limits) and then does what the first
// word of the file it is given asks, the way a reader that meets a hostile
// file might:
//   box        writes a box, as a read that went well
//   fault      dies of a segmentation fault
//   overflow   overflows its stack
//   killed     is killed by a signal
//   hog        takes memory until its address-space limit stops it (twice
//              the limit; if no limit stops it, writes a box)
//   damaged    writes half of the text of a box and exits 0
//   garbage    writes text that is no BREP and exits 0
//   single     writes a box alone, not the two compounds, and exits 0
//   failed     writes a box and exits 7
//   flood      writes without end
//   wait       waits until it is killed (a minute at most, then fails)
//   costly     ends as the reader does refusing a model whose transfer
//              would cost beyond its bound
//   shapes     ends as the reader does refusing shapes beyond the
//              shape-size bound, telling 123456789 occurrences
//   large      ends as the reader does given a file too large to hold
//   gone       ends as the reader does finding nothing at the path
//   notfile    ends as the reader does finding no regular file there
//   denied     ends as the reader does given a file it may not read
//   spin       keeps the processor busy until its processor-time limit
//              ends it (a minute at most, then writes a box)
//   closed     writes a box, closes its output, makes a file beside the
//              one it was given, named as it with ".closed" added, and
//              waits until it is killed (a minute at most, then exits 0, as
//              a read that went well)
//   limits     writes three boxes: the first as long as its address-space
//              limit in MiB; the second of length 1 plus one bit for each
//              way its start differs from the reader's (dumpable, no
//              parent-death signal, blocked signals, a signal ignored,
//              standard input or error not /dev/null, other descriptors
//              open); the third as long as its soft processor-time limit
//              in seconds, as wide as its hard one

#include "ShapeReader.h"

#include <xj3d/Encodings.h>
#include <xj3d/ShapeFile.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace xj3d::detail;

TopoDS_Shape box(double length)
{
    return BRepPrimAPI_MakeBox(length, 1, 1).Shape();
}

xj3d::ShapeFileResult resultOf(std::initializer_list<TopoDS_Shape> solids)
{
    BRep_Builder builder;
    TopoDS_Compound compound;
    TopoDS_Compound none;
    builder.MakeCompound(compound);
    builder.MakeCompound(none);
    for (const TopoDS_Shape& solid : solids)
        builder.Add(compound, solid);
    xj3d::ShapeFileResult result;
    result.ok = true;
    result.solids = compound;
    result.others = none;
    return result;
}

[[noreturn]] void finish(int status)
{
    std::cout.flush();
    _exit(status);
}

[[noreturn]] void writeAndExit(const xj3d::ShapeFileResult& result, int status)
{
    finish(writeShapeFileResult(result, std::cout) ? status : kReaderWriteFailed);
}

bool isDevNull(int descriptor)
{
    struct stat own{};
    struct stat null{};
    return fstat(descriptor, &own) == 0 && stat("/dev/null", &null) == 0 && S_ISCHR(own.st_mode) &&
           own.st_rdev == null.st_rdev;
}

// One bit for each way this process's start differs from the reader's.
int startFaults()
{
    int faults = 0;
    if (prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) != 0)
        faults |= 1;
    int deathSignal = 0;
    if (prctl(PR_GET_PDEATHSIG, &deathSignal, 0, 0, 0) != 0 || deathSignal != SIGKILL)
        faults |= 2;
    sigset_t blocked;
    sigprocmask(SIG_BLOCK, nullptr, &blocked);
    for (int s = 1; s < NSIG; ++s)
        if (sigismember(&blocked, s) == 1)
            faults |= 4;
    for (int s = 1; s < NSIG; ++s) {
        struct sigaction action{};
        if (s != SIGKILL && s != SIGSTOP && sigaction(s, nullptr, &action) == 0 && action.sa_handler != SIG_DFL)
            faults |= 8;
    }
    if (!isDevNull(STDIN_FILENO) || !isDevNull(STDERR_FILENO))
        faults |= 16;
    for (int d = STDERR_FILENO + 1; d < 1024; ++d)
        if (fcntl(d, F_GETFD) != -1)
            faults |= 32;
    return faults;
}

int overflow(int depth)
{
    volatile char frame[4096];
    frame[0] = static_cast<char>(depth);
    // Far beyond any stack: the bound only tells the compiler that the
    // recursion is meant.
    return depth > (1 << 30) ? 0 : overflow(depth + 1) + frame[0];
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
        return kReaderUsage;
    if (!enterReaderProcess(argv[1], argv[2], argv[3]))
        return kReaderSetupFailed;
    const int faults = startFaults();
    const char* path = argv[4];
    std::string mode;
    std::ifstream(path) >> mode;

    if (mode == "box")
        writeAndExit(resultOf({box(2)}), kReaderRead);
    if (mode == "fault")
        *static_cast<volatile int*>(nullptr) = 1;
    if (mode == "overflow")
        return overflow(0);
    if (mode == "killed")
        raise(SIGKILL);
    if (mode == "hog") {
        const std::size_t block = std::size_t(64) << 20;
        std::vector<char*> taken;
        const std::uint64_t want = 2 * std::stoull(argv[1]);
        for (std::uint64_t held = 0; held < want; held += block) {
            // Throws once the limit is reached: terminate.
            char* memory = new char[block];
            memory[0] = 1;
            taken.push_back(memory);
        }
        writeAndExit(resultOf({box(2)}), kReaderRead);
    }
    if (mode == "damaged" || mode == "single") {
        std::ostringstream text;
        if (mode == "single")
            xj3d::writeShapeText(box(2), text);
        else
            writeShapeFileResult(resultOf({box(2)}), text);
        const std::string whole = text.str();
        std::cout << (mode == "single" ? whole : whole.substr(0, whole.size() / 2));
        finish(kReaderRead);
    }
    if (mode == "garbage") {
        std::cout << "DBRep_DrawableShape\n\nCASCADE Topology V3, (c) Open Cascade\nLocations 1\n7 7 7\n";
        finish(kReaderRead);
    }
    if (mode == "failed")
        writeAndExit(resultOf({box(2)}), 7);
    if (mode == "flood") {
        const std::string line(4096, '1');
        for (;;)
            std::cout << line << '\n';
    }
    if (mode == "wait") {
        // A bound, so that a test whose stop fails ends after all.
        for (unsigned left = 60; left > 0;)
            left = sleep(left);
        return kReaderRefused;
    }
    if (mode == "closed") {
        writeShapeFileResult(resultOf({box(2)}), std::cout);
        std::cout.flush();
        close(STDOUT_FILENO);
        std::ofstream(std::string(path) + ".closed") << "closed\n";
        for (unsigned left = 60; left > 0;)
            left = sleep(left);
        return kReaderRead;
    }
    if (mode == "costly")
        finish(kReaderTooCostly);
    if (mode == "shapes") {
        std::cout << shapeSizeLine(123456789, 16777216);
        finish(kReaderTooManyShapes);
    }
    if (mode == "large")
        finish(kReaderTooLarge);
    if (mode == "gone")
        finish(kReaderNoSuchFile);
    if (mode == "notfile")
        finish(kReaderNotAFile);
    if (mode == "denied")
        finish(kReaderNoPermission);
    if (mode == "spin") {
        const time_t start = time(nullptr);
        volatile unsigned long long turns = 0;
        while (time(nullptr) - start < 60)
            for (int i = 0; i < 1000000; ++i)
                turns = turns + 1;
        writeAndExit(resultOf({box(2)}), kReaderRead);
    }
    if (mode == "limits") {
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        const double mebibytes = limit.rlim_cur == RLIM_INFINITY ? 0.0 : double(limit.rlim_cur >> 20);
        rlimit processor{};
        getrlimit(RLIMIT_CPU, &processor);
        const auto seconds = [](rlim_t value) { return value == RLIM_INFINITY ? 0.0 : double(value); };
        const TopoDS_Shape time =
            BRepPrimAPI_MakeBox(seconds(processor.rlim_cur), seconds(processor.rlim_max), 1).Shape();
        writeAndExit(resultOf({box(mebibytes), box(1 + faults), time}), kReaderRead);
    }
    return kReaderRefused;
}

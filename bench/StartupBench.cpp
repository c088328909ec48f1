// Start-up to the first drawn frame of the program against the floor of a
// bare Qt window drawing one empty OpenSceneGraph frame, the two taking turns
// in each iteration so that both see the same machine. Needs an X server:
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/orvex_startup_bench
//
// Each start runs from the spawn of the process to the first frame it reports
// through ORVEX_FIRST_FRAME_FILE. The program runs from a private copy, so its
// config.ini lands beside that copy; a first untimed start writes it, and the
// timed starts are ordinary ones.

#include "BenchSmoke.h"
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

int64_t wallNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

class Workspace {
public:
    Workspace()
    {
        char pattern[] = "/tmp/orvex-startup-bench-XXXXXX";
        if (!mkdtemp(pattern))
            throw std::runtime_error("no temporary folder");
        root = pattern;
        fs::copy_file(ORVEX_PROGRAM, root / "Orvex");
        fs::permissions(root / "Orvex", fs::perms::owner_all);
    }
    ~Workspace()
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    fs::path root;
};

// Seconds from the spawn of `program` to its first frame.
double timeToFirstFrame(const fs::path& program, const fs::path& frameFile)
{
    fs::remove(frameFile);
    const std::string variable = "ORVEX_FIRST_FRAME_FILE=" + frameFile.string();
    std::vector<char*> environment;
    for (char** entry = environ; *entry; ++entry) {
        if (std::string(*entry).rfind("ORVEX_FIRST_FRAME_FILE=", 0) != 0)
            environment.push_back(*entry);
    }
    environment.push_back(const_cast<char*>(variable.c_str()));
    environment.push_back(nullptr);
    const std::string path = program.string();
    char* arguments[] = {const_cast<char*>(path.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int64_t started = wallNanoseconds();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, arguments, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + path);
    int64_t frame = 0;
    for (int waited = 0; waited < 120000 && frame == 0; ++waited) {
        std::ifstream in(frameFile);
        if (!(in >> frame))
            frame = 0;
        int status = 0;
        if (frame == 0 && waitpid(pid, &status, WNOHANG) == pid)
            throw std::runtime_error(path + " ended before its first frame");
        if (frame == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    if (frame == 0)
        throw std::runtime_error(path + " drew no frame");
    return 1e-9 * static_cast<double>(frame - started);
}

void StartupToFirstFrame(benchmark::State& state)
{
    Workspace workspace;
    const fs::path frameFile = workspace.root / "first-frame";
    const fs::path program = workspace.root / "Orvex";
    timeToFirstFrame(program, frameFile);  // the first start writes config.ini
    timeToFirstFrame(BARE_WINDOW_PROGRAM, frameFile);
    double ours = 0;
    double bare = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        bare += timeToFirstFrame(BARE_WINDOW_PROGRAM, frameFile);
        const double elapsed = timeToFirstFrame(program, frameFile);
        ours += elapsed;
        ++rounds;
        state.SetIterationTime(elapsed);
    }
    const double n = static_cast<double>(rounds);
    state.counters["ours_ms"] = 1e3 * ours / n;
    state.counters["bare_ms"] = 1e3 * bare / n;
    state.counters["ratio"] = ours / bare;
}

}  // namespace

BENCHMARK(StartupToFirstFrame)->Iterations(benchsmoke::iterations(10))->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

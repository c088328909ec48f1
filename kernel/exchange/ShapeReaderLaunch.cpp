// Starting the reader program, collecting its output and reaping it.

#include "ShapeReader.h"
#include "ShapeExchangeModule.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/timerfd.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace xj3d {

namespace {


std::atomic<ShapeReadWait> installedWait{nullptr};

std::mutex seamMutex;
std::string programSeam;
std::atomic<std::uint64_t> addressSpaceSeam{0};
std::atomic<int> endTimeSeam{0};
std::atomic<unsigned> processorSeam{0};

bool pollForOutput(int descriptor)
{
    pollfd entry{descriptor, POLLIN, 0};
    while (poll(&entry, 1, -1) < 0)
        if (errno != EINTR)
            return false;
    return true;
}

std::string readerProgram()
{
    {
        const std::lock_guard<std::mutex> lock(seamMutex);
        if (!programSeam.empty())
            return programSeam;
    }
    const std::string folder = exchange::libraryFolder();
    return folder.empty() ? std::string() : folder + kShapeReaderName;
}

// Kills the reader unless it has been reaped, and reaps it: no path out of
// runShapeReader leaves a process or a zombie behind.
class Reader {
public:
    explicit Reader(pid_t pid) : pid_(pid) {}
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    ~Reader() { kill(); }

    pid_t pid() const { return pid_; }
    // The processor time the reaped reader took, in seconds.
    double processorSeconds() const
    {
        return double(usage_.ru_utime.tv_sec + usage_.ru_stime.tv_sec) +
               1e-6 * double(usage_.ru_utime.tv_usec + usage_.ru_stime.tv_usec);
    }

    // Reaps the reader when it has ended, with its status; false while it
    // runs.
    bool reapIfEnded(int& status)
    {
        for (;;) {
            const pid_t got = wait4(pid_, &status, WNOHANG, &usage_);
            if (got == pid_) {
                pid_ = -1;
                return true;
            }
            if (got == 0)
                return false;
            if (errno != EINTR) {
                // Not ours to wait for any more: nothing is left to reap.
                status = -1;
                pid_ = -1;
                return true;
            }
        }
    }

    void kill()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }

private:
    pid_t pid_;
    rusage usage_{};
};

class Descriptor {
public:
    explicit Descriptor(int descriptor = -1) : descriptor_(descriptor) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { close(); }
    int get() const { return descriptor_; }
    void close()
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
        descriptor_ = -1;
    }

private:
    int descriptor_;
};

void complain(const std::string& program, const char* what, int error)
{
    std::fprintf(stderr, "xj3d: no file can be read: the shape reader %s %s (%s)\n", program.c_str(), what,
                 std::strerror(error));
}

// A descriptor that reads as ready once the reader has ended (Linux 5.3 and
// later); -1 where there is none.
int endOf(pid_t pid)
{
#ifdef SYS_pidfd_open
    const long descriptor = syscall(SYS_pidfd_open, pid, 0);
    if (descriptor >= 0) {
        fcntl(int(descriptor), F_SETFD, FD_CLOEXEC);
        return int(descriptor);
    }
#endif
    (void)pid;
    return -1;
}

// What the status of a reader that ended by itself says.
detail::ReaderOutcome outcomeOf(int status, const Reader& reader, const std::string& path)
{
    using detail::ReaderOutcome;
    if (WIFEXITED(status) && WEXITSTATUS(status) == detail::kReaderRead)
        return ReaderOutcome::Read;
    // Ended by its bound: SIGXCPU, or SIGKILL at the hard limit should it
    // have gone on (or anything else, once the time is used up).
    const unsigned bound = detail::shapeReaderProcessorSeconds();
    if ((WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU) || reader.processorSeconds() >= double(bound)) {
        std::fprintf(stderr, "xj3d: %s is not read: the shape reader passed its bound of %u s of processor time\n",
                     path.c_str(), bound);
        return ReaderOutcome::OutOfTime;
    }
    if (!WIFEXITED(status))
        return ReaderOutcome::Failed;
    const struct {
        int status;
        ReaderOutcome outcome;
        const char* why;
    } told[] = {
        {detail::kReaderNotAFile, ReaderOutcome::NotAFile, "it is no regular file"},
        {detail::kReaderNoSuchFile, ReaderOutcome::NoSuchFile, "there is no such file"},
        {detail::kReaderNoPermission, ReaderOutcome::NoPermission, "it may not be read"},
        {detail::kReaderTooLarge, ReaderOutcome::TooLarge, "it is too large for the shape reader"},
        {detail::kReaderTooCostly, ReaderOutcome::TooCostly, "its transfer would cost beyond the bound"},
        {detail::kReaderTooManyShapes, ReaderOutcome::TooManyShapes, "its shapes expand beyond the bound"},
    };
    for (const auto& t : told)
        if (WEXITSTATUS(status) == t.status) {
            std::fprintf(stderr, "xj3d: %s is not read: %s\n", path.c_str(), t.why);
            return t.outcome;
        }
    return ReaderOutcome::Failed;
}

// Waits for the end of a reader that has closed its output, through `wait`
// as the wait for its output: on a descriptor that reads as ready when the
// reader ends or when the time it may take to end has passed (or, without
// a descriptor for its end, every few milliseconds until then). A reader
// still running after that time is killed.
detail::ReaderOutcome awaitEnd(Reader& reader, ShapeReadWait wait, const std::string& path)
{
    using Clock = std::chrono::steady_clock;
    const int endTime = endTimeSeam.load() > 0 ? endTimeSeam.load() : detail::kReaderEndMilliseconds;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(endTime);
    int status = 0;
    if (reader.reapIfEnded(status))
        return outcomeOf(status, reader, path);
    const Descriptor end(endOf(reader.pid()));
    const Descriptor timer(timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK));
    const Descriptor ready(epoll_create1(EPOLL_CLOEXEC));
    bool watching = timer.get() >= 0 && ready.get() >= 0;
    for (const Descriptor* watched : {&end, &timer}) {
        epoll_event event{};
        event.events = EPOLLIN;
        if (watching && watched->get() >= 0)
            watching = epoll_ctl(ready.get(), EPOLL_CTL_ADD, watched->get(), &event) == 0;
    }
    const auto step = std::chrono::milliseconds(end.get() >= 0 ? endTime : 10);
    for (;;) {
        if (reader.reapIfEnded(status))
            return outcomeOf(status, reader, path);
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            break;
        const auto next = std::min<std::chrono::nanoseconds>(left, step);
        if (!watching) {
            // No descriptor to hand to the wait: a short sleep, the whole
            // wait bounded all the same.
            const timespec pause{0, long(next.count() % 1000000000)};
            nanosleep(&pause, nullptr);
            continue;
        }
        const itimerspec arm{{0, 0}, {time_t(next.count() / 1000000000), long(next.count() % 1000000000)}};
        if (timerfd_settime(timer.get(), 0, &arm, nullptr) != 0)
            break;
        if (!(wait ? wait(ready.get()) : pollForOutput(ready.get())))
            return detail::ReaderOutcome::Stopped;  // the reader is killed and reaped
        std::uint64_t expired = 0;
        (void)!read(timer.get(), &expired, sizeof expired);
    }
    reader.kill();
    std::fprintf(stderr, "xj3d: %s is not read: the shape reader closed its output but did not end\n", path.c_str());
    return detail::ReaderOutcome::Failed;
}

// Starts the reader with its output on `output`, from the calling thread
// (the reader's parent-death signal follows the thread that spawns it, and
// this thread waits for it): no shell, standard input and standard error on
// /dev/null, every other descriptor closed, the default signal mask and
// dispositions. 0 when it could not be started.
pid_t spawnReader(const std::string& program, const std::string& path, int output)
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return 0;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return 0;
    }
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    const bool prepared =
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0 &&
        posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO) == 0 &&
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0) == 0 &&
        posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1) == 0 &&
        posix_spawnattr_setsigmask(&attributes, &none) == 0 && posix_spawnattr_setsigdefault(&attributes, &all) == 0 &&
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
    pid_t pid = 0;
    int error = 0;
    if (prepared) {
        const std::string addressSpace = std::to_string(detail::shapeReaderAddressSpace());
        const std::string seconds = std::to_string(detail::shapeReaderProcessorSeconds());
        const std::string parent = std::to_string(getpid());
        char* const arguments[] = {const_cast<char*>(program.c_str()), const_cast<char*>(addressSpace.c_str()),
                                   const_cast<char*>(seconds.c_str()),  const_cast<char*>(parent.c_str()),
                                   const_cast<char*>(path.c_str()),     nullptr};
        error = posix_spawn(&pid, program.c_str(), &actions, &attributes, arguments, environ);
        if (error != 0)
            pid = 0;
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (pid == 0)
        complain(program, "could not be started", prepared ? error : errno);
    return pid;
}

}  // namespace

void setShapeReadWait(ShapeReadWait wait)
{
    installedWait.store(wait);
}

namespace detail {

// The reader may map half of the machine's memory, and at least 2 GiB:
// Open CASCADE with its translators maps a few hundred megabytes as it
// starts, and the largest real models tried take well under a gigabyte more
// to read, while a read that runs away ends on the limit long before it
// drives the machine into swapping or wakes the kernel's out-of-memory
// killer, which could choose the program instead.
std::uint64_t shapeReaderAddressSpace()
{
    if (const std::uint64_t seam = addressSpaceSeam.load())
        return seam;
    constexpr std::uint64_t floor = std::uint64_t(2) << 30;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return floor;
    const std::uint64_t half = std::uint64_t(pages) * std::uint64_t(pageSize) / 2;
    return half > floor ? half : floor;
}

void setShapeReaderProgram(const std::string& program)
{
    const std::lock_guard<std::mutex> lock(seamMutex);
    programSeam = program;
}

void setShapeReaderAddressSpace(std::uint64_t bytes)
{
    addressSpaceSeam.store(bytes);
}

void setShapeReaderEndTime(int milliseconds)
{
    endTimeSeam.store(milliseconds);
}

unsigned shapeReaderProcessorSeconds()
{
    const unsigned seam = processorSeam.load();
    const unsigned seconds = seam > 0 ? seam : kReaderProcessorSeconds;
    // The reader never raises a limit it inherits from the program.
    rlimit inherited{};
    if (getrlimit(RLIMIT_CPU, &inherited) == 0 && inherited.rlim_cur != RLIM_INFINITY &&
        inherited.rlim_cur < rlim_t(seconds))
        return inherited.rlim_cur > 0 ? unsigned(inherited.rlim_cur) : 1;
    return seconds;
}

void setShapeReaderProcessorSeconds(unsigned seconds)
{
    processorSeam.store(seconds);
}

ReaderOutcome runShapeReader(const std::string& path, std::string& text)
{
    text.clear();
    const std::string program = readerProgram();
    if (program.empty() || access(program.c_str(), X_OK) != 0) {
        complain(program.empty() ? std::string(kShapeReaderName) : program, "cannot be found or run", errno);
        return ReaderOutcome::NotStarted;
    }
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        complain(program, "has no pipe to write to", errno);
        return ReaderOutcome::NotStarted;
    }
    Descriptor output(ends[0]);
    Descriptor input(ends[1]);
    const pid_t pid = spawnReader(program, path, input.get());
    if (pid == 0)
        return ReaderOutcome::NotStarted;
    Reader reader(pid);
    // Only the reader writes into the pipe: its end reads as closed once the
    // reader has closed its output.
    input.close();
    if (fcntl(output.get(), F_SETFL, fcntl(output.get(), F_GETFL) | O_NONBLOCK) != 0)
        return ReaderOutcome::Failed;
    const ShapeReadWait wait = installedWait.load();
    // What the reader writes cannot be larger than what it may hold.
    const std::uint64_t most = shapeReaderAddressSpace();
    char chunk[1 << 16];
    for (;;) {
        if (!(wait ? wait(output.get()) : pollForOutput(output.get())))
            return ReaderOutcome::Stopped;  // the reader is killed and reaped
        // The pipe is read while the reader runs: a full pipe would stop it.
        for (;;) {
            const ssize_t got = read(output.get(), chunk, sizeof chunk);
            if (got > 0) {
                if (text.size() + std::uint64_t(got) > most)
                    return ReaderOutcome::Failed;
                text.append(chunk, std::size_t(got));
                continue;
            }
            if (got == 0) {
                output.close();
                return awaitEnd(reader, wait, path);
            }
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                break;
            return ReaderOutcome::Failed;
        }
    }
}

}  // namespace detail

}  // namespace xj3d

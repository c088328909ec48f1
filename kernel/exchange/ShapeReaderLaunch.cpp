// Starting the reader program, collecting its output and reaping it.

#include "ShapeReader.h"
#include "ShapeExchangeModule.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace xj3d {

namespace {

constexpr const char* kReaderName = "xj3dshapereader";

std::atomic<ShapeReadWait> installedWait{nullptr};

std::mutex seamMutex;
std::string programSeam;
std::atomic<std::uint64_t> addressSpaceSeam{0};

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
    return folder.empty() ? std::string() : folder + kReaderName;
}

// Kills the reader unless it has been reaped, and reaps it: no path out of
// runShapeReader leaves a process or a zombie behind.
class Reader {
public:
    explicit Reader(pid_t pid) : pid_(pid) {}
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    ~Reader()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            reap();
        }
    }

    // True when the reader ended by exiting with kReaderRead.
    bool reapedWell()
    {
        const int status = reap();
        return WIFEXITED(status) && WEXITSTATUS(status) == detail::kReaderRead;
    }

private:
    int reap()
    {
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0) {
            if (errno != EINTR) {
                status = -1;
                break;
            }
        }
        pid_ = -1;
        return status;
    }

    pid_t pid_;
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
        const std::string parent = std::to_string(getpid());
        char* const arguments[] = {const_cast<char*>(program.c_str()), const_cast<char*>(addressSpace.c_str()),
                                   const_cast<char*>(parent.c_str()), const_cast<char*>(path.c_str()), nullptr};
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

bool runShapeReader(const std::string& path, std::string& text)
{
    text.clear();
    const std::string program = readerProgram();
    if (program.empty() || access(program.c_str(), X_OK) != 0) {
        complain(program.empty() ? std::string(kReaderName) : program, "cannot be found or run", errno);
        return false;
    }
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        complain(program, "has no pipe to write to", errno);
        return false;
    }
    Descriptor output(ends[0]);
    Descriptor input(ends[1]);
    const pid_t pid = spawnReader(program, path, input.get());
    if (pid == 0)
        return false;
    Reader reader(pid);
    // Only the reader writes into the pipe: its end reads as closed once the
    // reader has ended.
    input.close();
    if (fcntl(output.get(), F_SETFL, fcntl(output.get(), F_GETFL) | O_NONBLOCK) != 0)
        return false;
    const ShapeReadWait wait = installedWait.load();
    // What the reader writes cannot be larger than what it may hold.
    const std::uint64_t most = shapeReaderAddressSpace();
    char chunk[1 << 16];
    for (;;) {
        if (!(wait ? wait(output.get()) : pollForOutput(output.get())))
            return false;  // stopped: the reader is killed and reaped
        // The pipe is read while the reader runs: a full pipe would stop it.
        for (;;) {
            const ssize_t got = read(output.get(), chunk, sizeof chunk);
            if (got > 0) {
                if (text.size() + std::uint64_t(got) > most)
                    return false;
                text.append(chunk, std::size_t(got));
                continue;
            }
            if (got == 0)
                return reader.reapedWell();
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                break;
            return false;
        }
    }
}

}  // namespace detail

}  // namespace xj3d

#include "platform/CrashHandler.h"

#include <Standard_ErrorHandler.hxx>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::size_t kPathCapacity = 4096;
constexpr int kMaxFrames = 128;

char dumpPath[kPathCapacity] = {};

struct FatalSignal {
    int number;
    const char* name;
};

constexpr FatalSignal kFatalSignals[] = {
    {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"}, {SIGFPE, "SIGFPE"}, {SIGILL, "SIGILL"}, {SIGABRT, "SIGABRT"},
};
constexpr int kFatalSignalCount = sizeof(kFatalSignals) / sizeof(kFatalSignals[0]);

// The actions that were in place before ours (Open CASCADE's, when it
// installed one), indexed like kFatalSignals.
struct sigaction previousActions[kFatalSignalCount];

constexpr char kHeader[] = "Orvex crash dump\n";

volatile sig_atomic_t dumping = 0;

void writeText(int fd, const char* text)
{
    std::size_t length = 0;
    while (text[length] != '\0')
        ++length;
    while (length > 0) {
        const ssize_t written = ::write(fd, text, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text += written;
        length -= static_cast<std::size_t>(written);
    }
}

void writeNumber(int fd, int value)
{
    char digits[16];
    char* end = digits + sizeof(digits) - 1;
    *end = '\0';
    char* p = end;
    unsigned int magnitude = value < 0 ? 0u - static_cast<unsigned int>(value) : static_cast<unsigned int>(value);
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *--p = '-';
    writeText(fd, p);
}

int indexOf(int signalNumber)
{
    for (int i = 0; i < kFatalSignalCount; ++i)
        if (kFatalSignals[i].number == signalNumber)
            return i;
    return -1;
}

// Writes the whole dump; the reason is a signal number, or 0 for
// std::terminate.
void writeDump(int signalNumber)
{
    if (dumpPath[0] == '\0')
        return;
    const int fd = ::open(dumpPath, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    writeText(fd, kHeader);
    if (signalNumber == 0) {
        writeText(fd, "Reason: std::terminate\n");
    } else {
        writeText(fd, "Signal: ");
        writeNumber(fd, signalNumber);
        const int index = indexOf(signalNumber);
        writeText(fd, " (");
        writeText(fd, index >= 0 ? kFatalSignals[index].name : "unknown");
        writeText(fd, ")\n");
    }
    writeText(fd, "Backtrace:\n");
    void* frames[kMaxFrames];
    const int count = ::backtrace(frames, kMaxFrames);
    ::backtrace_symbols_fd(frames, count, fd);
    ::close(fd);
}

void dieWith(int signalNumber)
{
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    ::sigaction(signalNumber, &defaultAction, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signalNumber);
    ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    ::raise(signalNumber);
    // A signal that is ignored by default would return here.
    ::_exit(128 + signalNumber);
}

bool isHardwareFault(int signalNumber)
{
    return signalNumber == SIGSEGV || signalNumber == SIGBUS || signalNumber == SIGFPE || signalNumber == SIGILL;
}

extern "C" void writeCrashDump(int signalNumber, siginfo_t* info, void* context)
{
    // A fault inside an OCC_CATCH_SIGNALS block belongs to Open CASCADE: its
    // handler jumps back into the block, which throws a Standard_Failure.
    const int index = indexOf(signalNumber);
    if (index >= 0 && isHardwareFault(signalNumber) && Standard_ErrorHandler::IsInTryBlock()) {
        const struct sigaction& previous = previousActions[index];
        if (previous.sa_flags & SA_SIGINFO) {
            if (previous.sa_sigaction) {
                previous.sa_sigaction(signalNumber, info, context);
                return;
            }
        } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN && previous.sa_handler) {
            previous.sa_handler(signalNumber);
            return;
        }
    }
    // A second fault while dumping (or a signal on another thread) must not
    // start a second dump into the same file.
    if (!dumping) {
        dumping = 1;
        writeDump(signalNumber);
    }
    dieWith(signalNumber);
}

[[noreturn]] void onTerminate()
{
    if (!dumping) {
        dumping = 1;
        writeDump(0);
    }
    dieWith(SIGABRT);
    ::_exit(128 + SIGABRT);
}

}  // namespace

bool setCrashDumpDirectory(const std::string& directory)
{
    static const char kFileName[] = "/crash.dmp";
    if (directory.size() + sizeof(kFileName) > kPathCapacity) {
        dumpPath[0] = '\0';
        return false;
    }
    std::memcpy(dumpPath, directory.data(), directory.size());
    std::memcpy(dumpPath + directory.size(), kFileName, sizeof(kFileName));
    return true;
}

const char* getCrashDumpPath()
{
    return dumpPath;
}

void installCrashHandler()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;

    // A stack overflow leaves no stack to run the handler on.
    static char alternateStack[64 * 1024];
    stack_t stack {};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof(alternateStack);
    ::sigaltstack(&stack, nullptr);

    // backtrace loads libgcc on its first call, which may allocate: do it now,
    // not inside the handler.
    void* frames[1];
    ::backtrace(frames, 1);

    struct sigaction action {};
    action.sa_sigaction = writeCrashDump;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kFatalSignalCount; ++i)
        ::sigaction(kFatalSignals[i].number, &action, &previousActions[i]);
    std::set_terminate(onTerminate);
}

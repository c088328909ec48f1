// The first steps of a reader process, compiled into the reader program and
// into the stand-ins the tests start in its place.

#include "ShapeReader.h"

#include <cerrno>
#include <cstdlib>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

namespace xj3d::detail {

namespace {

bool parseNumber(const char* text, unsigned long long& value)
{
    if (!text || *text < '0' || *text > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoull(text, &end, 10);
    return errno == 0 && end && *end == '\0';
}

// Lowers the soft limit of `resource` to `wanted` and the hard one to
// `grace` above it, never above what the process inherited: the soft limit
// is what binds it now, and the hard one goes down with it, so the reader
// cannot raise it again.
bool lowerLimit(int resource, rlim_t wanted, rlim_t grace)
{
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0)
        return false;
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < wanted)
        wanted = limit.rlim_cur;
    rlim_t hard = wanted + grace;
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < hard)
        hard = limit.rlim_max;
    if (hard < wanted)
        hard = wanted;
    const rlimit lowered{wanted, hard};
    return setrlimit(resource, &lowered) == 0;
}

}  // namespace

bool enterReaderProcess(const char* addressSpace, const char* processorSeconds, const char* parent)
{
    unsigned long long bytes = 0;
    unsigned long long seconds = 0;
    unsigned long long parentId = 0;
    if (!parseNumber(addressSpace, bytes) || !parseNumber(processorSeconds, seconds) ||
        !parseNumber(parent, parentId) || bytes == 0 || seconds == 0 || seconds > (1ull << 31))
        return false;
    if (kReaderLimitsAddressSpace && !lowerLimit(RLIMIT_AS, rlim_t(bytes), 0))
        return false;
    // Past the soft limit the system sends SIGXCPU, whose default ends the
    // process; past the hard one SIGKILL.
    if (!lowerLimit(RLIMIT_CPU, rlim_t(seconds), kReaderProcessorGrace))
        return false;
    // The parent may have died between the spawn and this call, and then no
    // signal comes: the parent is asked for afterwards.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0) != 0)
        return false;
    if (static_cast<unsigned long long>(getppid()) != parentId)
        return false;
    return prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
}

}  // namespace xj3d::detail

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

}  // namespace

bool enterReaderProcess(const char* addressSpace, const char* parent)
{
    unsigned long long bytes = 0;
    unsigned long long parentId = 0;
    if (!parseNumber(addressSpace, bytes) || !parseNumber(parent, parentId) || bytes == 0)
        return false;
    if (kReaderLimitsAddressSpace) {
        rlimit limit{};
        if (getrlimit(RLIMIT_AS, &limit) != 0)
            return false;
        // Never above what the process inherited: the soft limit is what
        // binds it now, and the hard one goes down with it, so the reader
        // cannot raise it again.
        rlim_t wanted = static_cast<rlim_t>(bytes);
        if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < wanted)
            wanted = limit.rlim_cur;
        const rlimit lowered{wanted, wanted};
        if (setrlimit(RLIMIT_AS, &lowered) != 0)
            return false;
    }
    // The parent may have died between the spawn and this call, and then no
    // signal comes: the parent is asked for afterwards.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0) != 0)
        return false;
    if (static_cast<unsigned long long>(getppid()) != parentId)
        return false;
    return prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
}

}  // namespace xj3d::detail

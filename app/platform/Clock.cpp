/*
 * Reads the system's real-time clock, which jumps when the time is set.
 */
#include "platform/Clock.h"

#include <ctime>

std::int64_t wallClockNanoseconds()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

#pragma once

#include <cstdint>

// The wall-clock time in nanoseconds since the epoch (1970-01-01 UTC).
std::int64_t wallClockNanoseconds();

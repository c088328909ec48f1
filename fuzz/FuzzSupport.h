#pragma once

// What the fuzz targets share: failing with a message, Open CASCADE's signal
// handling as the program sets it, and numbers compared to their last digits.

#include <OSD.hxx>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

[[noreturn]] inline void fail(const char* what)
{
    std::fprintf(stderr, "fuzz target: %s\n", what);
    std::abort();
}

// Faults inside Open CASCADE become its exceptions, as in the program.
inline void setUpOpenCascade()
{
    OSD::SetSignal(Standard_False);
}

// Both words whole numbers within 1e-9 of each other, relative, or both
// within 1e-9 of zero.
inline bool closeNumbers(const std::string& a, const std::string& b)
{
    char* end = nullptr;
    const double x = std::strtod(a.c_str(), &end);
    if (a.empty() || *end)
        return false;
    const double y = std::strtod(b.c_str(), &end);
    if (b.empty() || *end)
        return false;
    if (std::fabs(x) < 1e-9 && std::fabs(y) < 1e-9)
        return true;
    return std::fabs(x - y) <= 1e-9 * std::fmax(std::fabs(x), std::fabs(y));
}

}  // namespace fuzz

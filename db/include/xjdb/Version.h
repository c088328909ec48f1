/*
 * Compares three-part version numbers; != and > are derived from == and <, so a change to those
 * two carries over.
 */
#pragma once

#include <cstdint>

namespace xjdb {

// Format version of filed data; documents of this program are 0.9.0.
struct Version {
    uint16_t major = 0;
    uint16_t minor = 9;
    uint16_t patch = 0;

    friend bool operator==(const Version& a, const Version& b)
    {
        return a.major == b.major && a.minor == b.minor && a.patch == b.patch;
    }
    friend bool operator!=(const Version& a, const Version& b) { return !(a == b); }
    friend bool operator<(const Version& a, const Version& b)
    {
        // The first differing part decides: 0.9.5 is below 0.10.0 because 9 < 10, whatever the
        // patches are.
        if (a.major != b.major) return a.major < b.major;
        if (a.minor != b.minor) return a.minor < b.minor;
        return a.patch < b.patch;
    }
    friend bool operator>(const Version& a, const Version& b) { return b < a; }
};

}  // namespace xjdb

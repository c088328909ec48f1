// Test data comes from Debian packages (occt-misc, fonts-dejavu-core, ...).
// Where a package is not installed the test that reads it is skipped with a
// message naming the package, instead of failing on the missing file.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace orvextest {

inline bool fileExists(const char* path)
{
    struct stat info;
    return path && ::stat(path, &info) == 0;
}

}  // namespace orvextest

// Skips the current test when the file is missing; use it in the test body
// or in SetUp.
#define ORVEXTEST_SKIP_WITHOUT(path, package)                                                              \
    do {                                                                                                   \
        if (!::orvextest::fileExists(path))                                                                \
            GTEST_SKIP() << (path) << " is missing: install the Debian package " << (package) << " to run this test"; \
    } while (false)

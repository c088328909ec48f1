// The platform seam without a display: the framework's entry found under the
// library's SONAME, and the wall clock.

#include "platform/Clock.h"
#include "platform/LibraryEntry.h"

#include <xjap/Framework.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

// The entries found are the very functions this program is linked with
// (which also makes the framework library one this test needs loaded).
TEST(LibraryEntryTest, FrameworkEntryIsFoundUnderTheLibrarysSoname)
{
    // Loaded under its SONAME: a name the loader does not know would only
    // succeed through the fallback to the whole process.
    EXPECT_TRUE(isLibraryLoaded(frameworkLibraryName())) << frameworkLibraryName();
    EXPECT_EQ(reinterpret_cast<void*>(&xjapInitialize), findLibraryEntry(frameworkLibraryName(), "xjapInitialize"));
    EXPECT_EQ(reinterpret_cast<void*>(&xjapTerminate), findLibraryEntry(frameworkLibraryName(), "xjapTerminate"));
    EXPECT_EQ(nullptr, findLibraryEntry(frameworkLibraryName(), "noSuchEntryAnywhere"));
}

TEST(LibraryEntryTest, UnknownLibraryFallsBackToTheProcess)
{
    EXPECT_FALSE(isLibraryLoaded("libno-such-orvex-library.so.7"));
    EXPECT_EQ(findLibraryEntry(frameworkLibraryName(), "xjapInitialize"),
              findLibraryEntry("libno-such-orvex-library.so.7", "xjapInitialize"));
}

TEST(ClockTest, WallClockCountsNanosecondsSinceTheEpoch)
{
    const auto reference = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
    const long long seconds = wallClockNanoseconds() / 1000000000;
    // The same clock read twice: far less apart than a minute even on a
    // loaded machine, yet a count of milliseconds or seconds would be far off.
    EXPECT_LT(std::llabs(seconds - reference), 60);
}

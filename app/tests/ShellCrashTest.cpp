// The crash handler sits on top of Open CASCADE's signal handler: a fault
// inside an OCC_CATCH_SIGNALS block still becomes a Standard_Failure.
// (Faults elsewhere end the process; the start-up tests kill the program.)

#include "platform/CrashHandler.h"

#include <gtest/gtest.h>

#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>

#include <csignal>
#include <string>

namespace {

bool faultBecomesFailure(int signalNumber)
{
    try {
        OCC_CATCH_SIGNALS
        std::raise(signalNumber);
    } catch (const Standard_Failure&) {
        return true;
    }
    return false;
}

TEST(CrashHandlerTest, FaultsInsideOpenCascadeBlocksStillBecomeFailures)
{
    ASSERT_NE('\0', getCrashDumpPath()[0]);
    for (int signalNumber : {SIGSEGV, SIGFPE, SIGBUS, SIGILL}) {
        SCOPED_TRACE(signalNumber);
        EXPECT_TRUE(faultBecomesFailure(signalNumber));
    }
}

TEST(CrashHandlerTest, PathIsTheDirectoryPlusCrashDmp)
{
    const std::string before = getCrashDumpPath();
    EXPECT_TRUE(setCrashDumpDirectory("/some/start dir"));
    EXPECT_STREQ("/some/start dir/crash.dmp", getCrashDumpPath());
    EXPECT_FALSE(setCrashDumpDirectory(std::string(5000, 'x')));
    EXPECT_STREQ("", getCrashDumpPath());
    const std::string directory = before.substr(0, before.size() - std::string("/crash.dmp").size());
    EXPECT_TRUE(setCrashDumpDirectory(directory));
}

}  // namespace

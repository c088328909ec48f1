// The one entry of the program's test programs. Listing the tests needs no
// display: CTest lists every program before it runs any test, also where no
// X server is. A run gets private settings and runtime folders under TMPDIR,
// Open CASCADE's signal handler (faults fail a test instead of ending the
// program, as in the program itself) and the program's QApplication with its
// resources and font fallbacks. Programs built with
// ORVEX_TEST_CRASH_HANDLER install the crash handler too, writing into the
// settings folder.

#include "shell/ProgramEntry.h"
#include "shell/xj3dQApplication.h"
#ifdef ORVEX_TEST_CRASH_HANDLER
#include "platform/CrashHandler.h"
#endif

#include <orvextest/TestFolders.h>

#include <gtest/gtest.h>

#include <OSD.hxx>

#include <QByteArray>
#include <QDir>
#include <QString>

#include <string>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    // Settings go to a private folder, never beside the test program where
    // the real program would find them.
    const std::string configDir = orvextest::makeTemporaryFolder("orvex-test-config");
    if (!configDir.empty())
        qputenv("ORVEX_CONFIG_DIR", QByteArray::fromStdString(configDir));
    // Qt wants a private runtime folder; a shared one only makes it warn.
    std::string runtimeDir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtimeDir = orvextest::makeTemporaryFolder("orvex-test-runtime");
        if (!runtimeDir.empty())
            qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtimeDir));
    }
#ifdef ORVEX_TEST_CRASH_HANDLER
    setCrashDumpDirectory(qEnvironmentVariable("ORVEX_CONFIG_DIR").toStdString());
#endif
    OSD::SetSignal(Standard_False);
#ifdef ORVEX_TEST_CRASH_HANDLER
    installCrashHandler();
#endif

    xj3dQApplication application(argc, argv);
    initShellResources();
    installFontFallbacks();
    const int result = RUN_ALL_TESTS();
    if (!configDir.empty())
        QDir(QString::fromStdString(configDir)).removeRecursively();
    if (!runtimeDir.empty())
        QDir(QString::fromStdString(runtimeDir)).removeRecursively();
    return result;
}

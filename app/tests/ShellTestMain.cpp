// Test entry of the shell tests: settings go to a private folder (never
// beside the test program, where the real program would find them), Open
// CASCADE's signal handler and the crash handler are installed as in the
// program, and the program's QApplication exists for the GUI tests.

#include "shell/Application.h"
#include "platform/CrashHandler.h"
#include "shell/ProgramEntry.h"
#include "shell/xj3dQApplication.h"

#include <gtest/gtest.h>

#include <OSD.hxx>

#include <QByteArray>
#include <QDir>

#include <cstdlib>

#include <unistd.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    char configPattern[] = "/tmp/orvex-shell-config-XXXXXX";
    if (const char* dir = mkdtemp(configPattern))
        qputenv("ORVEX_CONFIG_DIR", QByteArray(dir));
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        char runtimePattern[] = "/tmp/orvex-shell-tests-XXXXXX";
        if (const char* dir = mkdtemp(runtimePattern))
            qputenv("XDG_RUNTIME_DIR", QByteArray(dir));
    }
    // The in-process crash handler writes into its own folder too.
    setCrashDumpDirectory(qEnvironmentVariable("ORVEX_CONFIG_DIR").toStdString());
    OSD::SetSignal(Standard_False);
    installCrashHandler();

    xj3dQApplication application(argc, argv);
    initShellResources();
    installFontFallbacks();
    const int result = RUN_ALL_TESTS();
    QDir(qEnvironmentVariable("ORVEX_CONFIG_DIR")).removeRecursively();
    return result;
}

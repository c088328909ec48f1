// Test entry shared by the command test programs: private settings and runtime
// folders, Open CASCADE's signal handler and the program's QApplication.

#include "shell/xj3dQApplication.h"

#include <gtest/gtest.h>

#include <OSD.hxx>

#include <QByteArray>
#include <QDir>

#include <cstdlib>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    char configPattern[] = "/tmp/orvex-cmdtest-config-XXXXXX";
    if (const char* dir = mkdtemp(configPattern))
        qputenv("ORVEX_CONFIG_DIR", QByteArray(dir));
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        char runtimePattern[] = "/tmp/orvex-cmdtest-run-XXXXXX";
        if (const char* dir = mkdtemp(runtimePattern))
            qputenv("XDG_RUNTIME_DIR", QByteArray(dir));
    }
    OSD::SetSignal(Standard_False);
    xj3dQApplication application(argc, argv);
    const int result = RUN_ALL_TESTS();
    QDir(qEnvironmentVariable("ORVEX_CONFIG_DIR")).removeRecursively();
    return result;
}

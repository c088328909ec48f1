// Test entry of the picking tests: Open CASCADE faults become exceptions as in
// the program, and a QApplication exists for the GUI tests (it needs the X
// server the test command starts; listing the tests does not).

#include <gtest/gtest.h>

#include <OSD.hxx>

#include <QApplication>
#include <QByteArray>
#include <QDir>

#include <cstdlib>
#include <memory>

#include <unistd.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    OSD::SetSignal(Standard_False);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    // Qt wants a private runtime directory; a shared one only makes it warn.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        char pattern[] = "/tmp/orvex-picking-tests-XXXXXX";
        if (const char* dir = mkdtemp(pattern))
            qputenv("XDG_RUNTIME_DIR", QByteArray(dir));
    }
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}

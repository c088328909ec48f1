// The widgets of the message-box and dialog tests need a QApplication, and
// Open CASCADE faults must fail a test instead of ending the program, as they
// do in the program itself.

#include <OSD.hxx>

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    OSD::SetSignal(Standard_False);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#pragma once

// Shared by the shell tests: waiting on conditions and the test commands.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <functional>

namespace shelltest {

// Polls the condition while Qt runs; false after the timeout.
inline bool waitFor(const std::function<bool()>& condition, int timeoutMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(5);
    }
    return true;
}

// Registers the commands the window tests run (once per process):
// "Select" stays running like the real selection command; "FitView"
// counts its runs; "MakeBox" fails; "MakeCylinder" cancels its own start;
// "MakeSphere" fails after telling the user why.
void registerTestCommands();
int fitViewRuns();
int selectRuns();

}  // namespace shelltest

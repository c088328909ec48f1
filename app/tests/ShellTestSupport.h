#pragma once

// Shared by the shell tests: waiting on conditions and the test commands.

#include <orvextest/GuiDriver.h>

namespace shelltest {

using orvextest::waitFor;

// Registers the commands the window tests run (once per process):
// "Select" stays running like the real selection command; "FitView"
// counts its runs; "MakeBox" fails; "MakeCylinder" cancels its own start;
// "MakeSphere" fails after telling the user why.
void registerTestCommands();
int fitViewRuns();
int selectRuns();

}  // namespace shelltest

#pragma once

#include <string>

// The crash dump: on a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT) or std::terminate the program writes "crash.dmp" into the
// directory it was started in, then dies the way the signal would have
// killed it. Everything the handler needs is prepared here, so that the
// handler itself makes only async-signal-safe calls.

// Sets the file the handler writes: the directory plus "/crash.dmp".
// Returns false (and keeps no path) when the path does not fit the fixed
// buffer the handler reads.
bool setCrashDumpDirectory(const std::string& directory);

// The file the handler writes; empty before setCrashDumpDirectory.
const char* getCrashDumpPath();

// Installs the handler for the fatal signals and std::terminate. Install it
// after Open CASCADE's own signal handler (OSD::SetSignal): a fault inside
// an OCC_CATCH_SIGNALS block is passed on to that handler, which turns it
// into a Standard_Failure; a fault anywhere else ends in the dump.
void installCrashHandler();

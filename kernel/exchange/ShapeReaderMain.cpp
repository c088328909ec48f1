// The reader program (see ShapeReader.h): reads one STEP, IGES or BREP file
// and writes what it found to standard output as BREP text.
//     xj3dshapereader <address-space bytes> <parent pid> <path>

#include "ShapeReader.h"

#include <OSD.hxx>

#include <cstdio>
#include <iostream>

#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    using namespace xj3d::detail;
    if (argc != 4)
        return kReaderUsage;
    // Before anything is read.
    if (!enterReaderProcess(argv[1], argv[2]))
        return kReaderSetupFailed;
    // Faults inside Open CASCADE become exceptions, which the readers' guards
    // turn into refusals, as in the program.
    OSD::SetSignal(Standard_False);
    std::ios::sync_with_stdio(false);
    // Only the shapes go to standard output: whatever the libraries print
    // while they read goes to /dev/null.
    const int output = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (output < 0 || null < 0 || dup2(null, STDOUT_FILENO) < 0)
        _exit(kReaderSetupFailed);
    const xj3d::ShapeFileResult result = readShapeFileHere(argv[3]);
    std::cout.flush();
    std::fflush(stdout);
    if (dup2(output, STDOUT_FILENO) < 0)
        _exit(kReaderWriteFailed);
    int status = kReaderRefused;
    if (result.ok)
        status = writeShapeFileResult(result, std::cout) ? kReaderRead : kReaderWriteFailed;
    // Ends at once: releasing a large model takes long, and the parent has
    // what it needs.
    std::cout.flush();
    std::fflush(nullptr);
    _exit(status);
}

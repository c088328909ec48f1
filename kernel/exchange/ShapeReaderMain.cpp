// The reader program (see ShapeReader.h): reads one STEP, IGES or BREP file
// and writes what it found to standard output as BREP text.
//     xj3dshapereader <address-space bytes> <processor seconds> <parent pid> <path>

#include "ShapeReader.h"

#include <OSD.hxx>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    using namespace xj3d::detail;
    if (argc != 5)
        return kReaderUsage;
    // Before anything is read.
    if (!enterReaderProcess(argv[1], argv[2], argv[3]))
        return kReaderSetupFailed;
    const char* path = argv[4];
    // Faults inside Open CASCADE become exceptions, which the readers' guards
    // turn into refusals, as in the program.
    OSD::SetSignal(Standard_False);
    // The path is opened once, and only what was opened is read: a path
    // swapped meanwhile for a FIFO neither holds the open (no wait) nor the
    // read (no regular file), and a file larger than the reader may hold is
    // refused before any of it is read.
    const int file = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0)
        _exit(errno == ENOENT || errno == ENOTDIR ? kReaderNoSuchFile
              : errno == EACCES || errno == EPERM ? kReaderNoPermission
                                                  : kReaderNotAFile);
    struct stat opened{};
    if (fstat(file, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_size < 0)
        _exit(kReaderNotAFile);
    if (!readerMayHold(std::uint64_t(opened.st_size), std::strtoull(argv[1], nullptr, 10)))
        _exit(kReaderTooLarge);
    std::ios::sync_with_stdio(false);
    // Only the shapes go to standard output: whatever the libraries print
    // while they read goes to /dev/null.
    const int output = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (output < 0 || null < 0 || dup2(null, STDOUT_FILENO) < 0)
        _exit(kReaderSetupFailed);
    std::string brepText;
    const xj3d::ShapeFileResult result = readShapeFileHere(path, file, std::uint64_t(opened.st_size), brepText);
    std::cout.flush();
    std::fflush(stdout);
    if (dup2(output, STDOUT_FILENO) < 0)
        _exit(kReaderWriteFailed);
    int status = readerStatusOf(result.failure);
    if (!result.ok && status == kReaderTooManyShapes) {
        const std::string line = shapeSizeLine(result.count, result.bound);
        if (!std::cout.write(line.data(), std::streamsize(line.size())).flush())
            status = kReaderRefused;
    } else if (result.ok && !brepText.empty())
        status = std::cout.write(brepText.data(), std::streamsize(brepText.size())).flush() ? kReaderRead
                                                                                          : kReaderWriteFailed;
    else if (result.ok)
        status = writeShapeFileResult(result, std::cout) ? kReaderRead : kReaderWriteFailed;
    // Ends at once: releasing a large model takes long, and the parent has
    // what it needs.
    std::cout.flush();
    std::fflush(nullptr);
    _exit(status);
}

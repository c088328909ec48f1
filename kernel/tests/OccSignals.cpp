// Open CASCADE faults become exceptions, as they do in the program, so that a
// crash inside it fails a test instead of ending the test program.

#include <OSD.hxx>

namespace {

struct InstallSignalHandler {
    InstallSignalHandler() { OSD::SetSignal(Standard_False); }
};

const InstallSignalHandler kInstall;

}  // namespace

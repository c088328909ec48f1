#pragma once

// The entries of the STEP and IGES translator module. Open CASCADE's data
// exchange toolkits are large and seldom used, so the kernel library does not
// link them: it loads the module that does on the first STEP or IGES read or
// write. Every entry catches what Open CASCADE throws or faults and answers
// false (kModuleFailed); the shapes read come back as one compound.

#include <iosfwd>
#include <string>

class TopoDS_Shape;

namespace xj3d::exchange {

// What a read entry answers.
enum ReadAnswer : int {
    kModuleRead = 0,
    kModuleFailed = 1,
    kModuleTooCostly = 2,  // the STEP model check found the transfer would cost beyond its bound
};

struct Entries {
    int (*readStepFile)(const char* path, TopoDS_Shape* shapes);
    int (*readStepStream)(std::istream* in, TopoDS_Shape* shapes);
    int (*readIgesFile)(const char* path, TopoDS_Shape* shapes);
    bool (*writeStepFile)(const TopoDS_Shape* shape, const char* path);
    bool (*writeIgesFile)(const TopoDS_Shape* shape, const char* path);
};

// The module's one exported symbol: returns its entries.
constexpr const char* kEntriesSymbol = "xj3dExchangeEntries";
using EntriesFunction = const Entries* (*)();

// The folder that holds the kernel library, ending in a slash; empty when
// it cannot be found.
std::string libraryFolder();

// The module's entries, loading it on the first call from the folder that
// holds the kernel library; null when it cannot be loaded.
const Entries* entries();

}  // namespace xj3d::exchange

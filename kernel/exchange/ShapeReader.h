#pragma once

// The reader program: loadShapeFile reads every STEP, IGES and BREP file in
// a process of its own, so that no file can take the program down with it
// (a fault, a stack overflow, memory running out) and a long read can be
// stopped by killing it. The reader is started without a shell as
//
//     xj3dshapereader <address-space bytes> <parent pid> <path>
//
// with standard input and standard error on /dev/null and standard output a
// pipe; it reads the file with the in-process readers (every check
// included) and writes what it found to standard output as the BREP text
// documents keep of shapes: one compound holding the compound of solids and
// the compound of other faces. Its exit status says how the read went.
// Not part of the public headers.

#include <xj3d/Export.h>
#include <xj3d/ShapeFile.h>

#include <cstdint>
#include <iosfwd>
#include <string>

namespace xj3d::detail {

// The reader's exit statuses; anything but kReaderRead, or an end by a
// signal, fails the read.
constexpr int kReaderRead = 0;
constexpr int kReaderRefused = 1;       // the file was refused or could not be read
constexpr int kReaderUsage = 2;         // wrong arguments
constexpr int kReaderSetupFailed = 3;   // the limits could not be set, or the program has gone
constexpr int kReaderWriteFailed = 4;   // standard output failed

// Whether the reader limits its address space. Builds with AddressSanitizer
// (and the other sanitizers that reserve their shadow memory up front) map
// terabytes of address space at start, so there the limit is left out; the
// other limits stay.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(ORVEX_SANITIZED)
constexpr bool kReaderLimitsAddressSpace = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer) || \
    __has_feature(hwaddress_sanitizer)
constexpr bool kReaderLimitsAddressSpace = false;
#else
constexpr bool kReaderLimitsAddressSpace = true;
#endif
#else
constexpr bool kReaderLimitsAddressSpace = true;
#endif

// What every reader process does first, before it reads anything, the real
// reader and the stand-ins of the tests alike: limits its address space to
// `addressSpace` bytes (never above a limit it inherited; see
// kReaderLimitsAddressSpace), asks for SIGKILL when its parent dies and ends
// when the parent is already no longer `parent`, and makes itself
// non-dumpable, so that a crash ends at once without a core. False when the
// arguments are not numbers or a step fails: the process must then end with
// kReaderSetupFailed.
bool enterReaderProcess(const char* addressSpace, const char* parent);

// The reader program's work: reads the file at `path` (UTF-8) in the
// calling process with the reader its extension chooses; not ok for an
// extension loadShapeFile does not read.
XJ3D_API ShapeFileResult readShapeFileHere(const char* path);

// Writes what a read found as the reader sends it: the BREP text documents
// keep of shapes, of one compound holding the solids compound and the
// compound of other faces. False when the stream fails.
XJ3D_API bool writeShapeFileResult(const ShapeFileResult& result, std::ostream& out);

// What the reader sent: ok when `text` is whole BREP text, passes the checks
// of BREP text and holds a compound of exactly two compounds.
ShapeFileResult shapeFileResultOf(const std::string& text);

// Runs the reader on the file at `path` (UTF-8) and collects what it writes;
// false, with a message on standard error where the reader cannot be started,
// when it does not end with kReaderRead, when the wait for its output is
// cancelled (it is killed) or when it writes more text than its address
// space could hold. The reader is always reaped before this returns.
bool runShapeReader(const std::string& path, std::string& text);

// The address space the reader is given, sized from the machine's memory
// (see ShapeReaderLaunch.cpp).
XJ3D_API std::uint64_t shapeReaderAddressSpace();

// Test seams: the program started in the reader's place (empty: the reader
// beside the kernel library) and the address space it is given (0: sized
// from the machine's memory). Exported for the tests only.
XJ3D_API void setShapeReaderProgram(const std::string& program);
XJ3D_API void setShapeReaderAddressSpace(std::uint64_t bytes);

}  // namespace xj3d::detail

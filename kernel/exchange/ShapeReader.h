#pragma once

// The reader program: loadShapeFile reads every STEP, IGES and BREP file in
// a process of its own, so that no file can take the program down with it
// (a fault, a stack overflow, memory running out) and a long read can be
// stopped by killing it. The reader is started without a shell as
//
//     xj3dshapereader <address-space bytes> <processor seconds> <parent pid> <path>
//
// with standard input and standard error on /dev/null and standard output a
// pipe. It opens the path once, without waiting (a FIFO does not hold it),
// checks what it opened (a regular file small enough for its address space)
// and reads that descriptor only, never the path again, with the in-process
// readers (every check included). What it found it writes to standard
// output as the BREP text documents keep of shapes: one compound holding the
// compound of solids and the compound of other faces. Of a BREP file it
// read it sends the file's own text instead, which the program reads with
// the same checks: writing the shapes anew would take about as long as
// reading them. Its exit status says how the read went; a read it refused
// for the shape-size bound it tells with the count and the bound, as one
// line "<count> <bound>" on standard output.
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
constexpr int kReaderNotAFile = 5;      // the path is no regular file
constexpr int kReaderNoSuchFile = 16;      // nothing at the path
constexpr int kReaderNoPermission = 17;    // the file may not be read
constexpr int kReaderTooLarge = 18;        // a regular file too large for the reader to hold
constexpr int kReaderTooCostly = 19;       // refused: the transfer would cost beyond its bound
constexpr int kReaderTooManyShapes = 20;   // refused: the shapes expand beyond their bound

// The processor time a reader may take, in seconds. A read that passes it
// is ended by the system (SIGXCPU, and SIGKILL a few seconds later should it
// go on) and fails with its own cause. The costliest valid files known take
// raw Open CASCADE about two and a half minutes (a shell of 100 faces of 1,000
// edges each, 100-140 s), so every file that reads stays readable; the model
// check refuses what would take far longer before it starts.
constexpr unsigned kReaderProcessorSeconds = 600;
// What the reader is given past that before SIGKILL.
constexpr unsigned kReaderProcessorGrace = 5;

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
// kReaderLimitsAddressSpace) and its processor time to `processorSeconds`
// (SIGXCPU then; SIGKILL kReaderProcessorGrace seconds later; never above a
// limit it inherited), asks for SIGKILL when its parent dies and ends when
// the parent is already no longer `parent`, and makes itself non-dumpable,
// so that a crash ends at once without a core. False when the arguments are
// not numbers or a step fails: the process must then end with
// kReaderSetupFailed.
bool enterReaderProcess(const char* addressSpace, const char* processorSeconds, const char* parent);

// The reader program's work: reads the file at `path` (UTF-8) in the
// calling process with the reader its extension chooses; not ok for an
// extension loadShapeFile does not read.
XJ3D_API ShapeFileResult readShapeFileHere(const char* path);
// The same for the file open on `descriptor`, of which no more than `size`
// bytes are read; `path` chooses the reader only. STEP text is read from the
// descriptor as a stream, IGES through the descriptor's own name
// (/proc/self/fd/N), as Open CASCADE reads IGES from a named file only. BREP
// text is read whole into `brepText` and read from there.
XJ3D_API ShapeFileResult readShapeFileHere(const char* path, int descriptor, std::uint64_t size,
                                           std::string& brepText);

// Whether a file of `size` bytes is one the reader may hold, given the
// address space it runs in: the reader holds the whole text at once and
// builds its model beside it.
constexpr bool readerMayHold(std::uint64_t size, std::uint64_t addressSpace)
{
    return size <= addressSpace / 2;
}

// Writes what a read found as the reader sends it: the BREP text documents
// keep of shapes, of one compound holding the solids compound and the
// compound of other faces. False when the stream fails.
XJ3D_API bool writeShapeFileResult(const ShapeFileResult& result, std::ostream& out);

// What the reader sent: ok when `text` is whole BREP text, passes the checks
// of BREP text and holds a compound of exactly two compounds.
ShapeFileResult shapeFileResultOf(const std::string& text);
// What the reader sent of a BREP file: ok when `text` is whole BREP text and
// passes the checks of BREP text; its shapes split as readBrepStream splits
// them.
ShapeFileResult brepFileResultOf(const std::string& text);

// How a run of the reader ended.
enum class ReaderOutcome {
    Read,           // it exited with kReaderRead: the text is what it wrote
    NotStarted,     // the reader program could not be found or started
    NotAFile,       // the path is no regular file (kReaderNotAFile)
    NoSuchFile,     // nothing at the path (kReaderNoSuchFile)
    NoPermission,   // the file may not be read (kReaderNoPermission)
    TooLarge,       // a file too large for the reader to hold (kReaderTooLarge)
    TooCostly,      // the model's transfer would cost beyond its bound (kReaderTooCostly)
    TooManyShapes,  // the shapes expand beyond their bound (kReaderTooManyShapes);
                    // the text is the line of the count and the bound
    OutOfTime,      // it was ended by its processor-time bound
    Failed,         // any other end: a refusal, a fault, a kill, too much output
    Stopped,        // the wait was stopped (it is killed)
};

// Runs the reader on the file at `path` (UTF-8) and collects what it writes.
// Every wait goes through the installed ShapeReadWait: the wait for its
// output, and, once its output is closed, the wait for its end, which may
// take kReaderEndMilliseconds before it is killed (and the run Failed).
// NotStarted, a file the reader did not open or hold, a reader ended by its
// time bound and a reader killed that way are told on standard error. Failed also when it writes more text than its address space could
// hold. The reader is always reaped before this returns.
XJ3D_API ReaderOutcome runShapeReader(const std::string& path, std::string& text);

// How long a reader that has closed its output may take to end: the real
// reader closes it as it exits.
constexpr int kReaderEndMilliseconds = 1000;

// The address space the reader is given, sized from the machine's memory
// (see ShapeReaderLaunch.cpp).
XJ3D_API std::uint64_t shapeReaderAddressSpace();
// The processor time the reader is given, in seconds
// (kReaderProcessorSeconds unless a test set it, or less where the program
// itself runs under a lower limit, which the reader inherits).
XJ3D_API unsigned shapeReaderProcessorSeconds();

// Test seams: the program started in the reader's place (empty: the reader
// beside the kernel library) and the address space it is given (0: sized
// from the machine's memory). Exported for the tests only.
XJ3D_API void setShapeReaderProgram(const std::string& program);
XJ3D_API void setShapeReaderAddressSpace(std::uint64_t bytes);
// The time a reader that has closed its output may take to end (0:
// kReaderEndMilliseconds).
XJ3D_API void setShapeReaderEndTime(int milliseconds);
// The processor time the reader is given (0: kReaderProcessorSeconds).
XJ3D_API void setShapeReaderProcessorSeconds(unsigned seconds);

// The process exit status of a refusal for the cause (kReaderRefused for
// one without a status of its own), and the line the reader writes of a
// shape-size refusal.
int readerStatusOf(ShapeFileFailure failure);
XJ3D_API std::string shapeSizeLine(unsigned long long count, unsigned long long bound);
// Reads that line; false when it is not one.
bool readShapeSizeLine(const std::string& text, unsigned long long& count, unsigned long long& bound);

}  // namespace xj3d::detail

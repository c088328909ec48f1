#pragma once

#include <xj3d/Export.h>

#include <TopoDS_Shape.hxx>

#include <iosfwd>
#include <string>

class TopoDS_Builder;

namespace xj3d {

// Why a read failed, where the loader can tell.
enum class ShapeFileFailure {
    Unknown,            // read, or failed for no cause below (damaged text, a reader's error)
    ReaderMissing,      // the reader program could not be found or started
    NoSuchFile,         // nothing at the path
    NoPermission,       // the file may not be read
    NotRegularFile,     // a directory, a FIFO, a device
    TooLargeForReader,  // larger than the reader may hold (bound: the largest size, in bytes)
    ShapeSizeBound,     // the shapes read expand to `count` sub-shape occurrences, beyond `bound`
    ReadCostBound,      // the STEP model's transfer would cost beyond what the program allows
    TimeBound,          // the reader ran out of its processor time (bound: seconds)
};

// What the shape-file loader found: every solid in one compound and every
// face (loose or of a shell) in another. Both null unless ok; both present
// (perhaps empty) when ok. `readerMissing` tells a read that failed because
// the reader program could not be found or started from one that failed on
// the file; `failure` tells why a read failed, with the figures of the bound
// it passed where it has them.
struct ShapeFileResult {
    bool ok = false;
    TopoDS_Shape solids;
    TopoDS_Shape others;
    bool readerMissing = false;
    ShapeFileFailure failure = ShapeFileFailure::Unknown;
    unsigned long long count = 0;
    unsigned long long bound = 0;
};

// The name of the reader program.
inline constexpr char kShapeReaderName[] = "xj3dshapereader";

// Reads a STEP (".step", ".stp"), IGES (".iges", ".igs") or BREP (".brep")
// file chosen by its extension, any case. Never throws. The file is read by
// the reader program (xj3dshapereader, beside the kernel library) in a
// process of its own, through the readers below; whatever that process does
// (a fault, running out of its memory, a non-zero exit, text that is not
// whole BREP text) fails the read and leaves the calling process as it was.
// Where the reader cannot be found or started, the read fails with
// readerMissing and a message on standard error; the file is never read in
// the calling process. The reader opens the path once and reads what it
// opened; a path that is then missing, not readable, no regular file, or a
// file too large for the reader's memory, fails the read at once, with a
// message and its cause. The reader runs with a bound on its processor time
// (see ShapeReader.h): a read that passes it fails with TimeBound. The
// shapes the reader sends back pass the checks of BREP text (see
// readBrepShape).
XJ3D_API ShapeFileResult loadShapeFile(const std::wstring& path);

// Waits, while loadShapeFile's reader runs, until `descriptor` (the reader's
// output) can be read or is closed, and answers true; false stops the read:
// the reader is killed and loadShapeFile fails. The descriptor may also be
// one that reads as ready when the reader, its output closed, has ended or
// may run no longer: every wait of a read goes through this. The default
// polls the descriptor. A program with a window installs one that keeps the
// window drawing and lets the user stop the read. Called on the thread that
// called loadShapeFile.
using ShapeReadWait = bool (*)(int descriptor);
// Installs `wait` (null: the default) for every later read.
XJ3D_API void setShapeReadWait(ShapeReadWait wait);

// The in-process readers, taking UTF-8 paths, which the reader program
// runs. Never throw.
XJ3D_API ShapeFileResult readStepFile(const char* path);
XJ3D_API ShapeFileResult readIgesFile(const char* path);
XJ3D_API ShapeFileResult readBrepFile(const char* path);

// The STEP and BREP readers on a stream holding a whole file. Never throw;
// not ok when the reader fails, throws or faults. Before Open CASCADE sees
// a STEP text, it is refused when its lists nest deeper than any real file
// or its entity numbers cannot be resolved; before the model is transferred,
// it is refused when the transfer would follow a cycle, a chain of
// references too deep for the stack, or structure that multiplies beyond
// what the file holds (see StepModelCheck.h). BREP text is checked the same
// way before its reader sees it (see BrepTextCheck.h). A shape read from
// either is refused when it would expand beyond what the program can
// explore (see ShapeSize.h).
XJ3D_API ShapeFileResult readStepStream(std::istream& in);
XJ3D_API ShapeFileResult readBrepStream(std::istream& in);

// Writes one shape as STEP or IGES to a UTF-8 path; false when the writer
// fails, throws or faults. Never throw. The STEP and IGES translators load on
// the first read or write of either format.
XJ3D_API bool writeStepFile(const TopoDS_Shape& shape, const char* path);
XJ3D_API bool writeIgesFile(const TopoDS_Shape& shape, const char* path);

// The shape of BREP text; null when the text is not whole BREP text or the
// reader fails, throws or faults. Never throws. The whole text is taken
// first and refused when one of its counts asks for more items than the
// rest of the text holds (the reader would size its arrays by it) or its
// curves or shapes nest too deep; the reader's stream then throws at its first failed
// read: on damaged text Open CASCADE's reader would otherwise keep reading a
// failed stream without end.
XJ3D_API TopoDS_Shape readBrepShape(std::istream& in);

// Adds the solids and faces of `shape` (through shells and nested compounds,
// with their placements) to the two compounds; compsolids, wires, edges and
// vertices are dropped.
XJ3D_API void splitShape(TopoDS_Builder& builder, TopoDS_Shape& solids, TopoDS_Shape& others,
                         const TopoDS_Shape& shape);

}  // namespace xj3d

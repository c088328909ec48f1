#pragma once

#include <xj3d/Export.h>
#include <xj3d/SketchError.h>

#include <memory>
#include <vector>

namespace xjdb {
class Database;
}

namespace xj3d {

class Sketch;

// Whether the curves of a sketch bound closed regions, and those regions as
// faces: each face an outer loop and the loops directly inside it (its
// holes). A loop inside a hole is an island and bounds a face of its own.
// Extrusion, revolution, loft and sweep read their sections this way; the
// program runs the same analysis to tell the user why a sketch cannot be
// used. Points, construction curves and centre lines take no part.
//
// The result is a snapshot: later edits of the sketch are not reflected, and
// the curve pointers stay valid only while the curve elements exist.
class XJ3D_API SketchProfile {
public:
    struct Loop {
        // In traversal order; each curve's exit meets the next one's entry,
        // the last one's exit the first one's entry.
        std::vector<BiCurve> curves;
        // The loop runs clockwise (negative signed area) in plane
        // coordinates, that is about the sketch normal.
        bool clockwise = true;
    };

    struct Face {
        std::vector<std::shared_ptr<Loop>> loops;  // outer loop first, then the holes
    };

    // Nothing is analysed until check. Every caller in the system passes the
    // end-point tolerance 1e-5.
    SketchProfile(const Sketch* sketch, double tolerance);
    virtual ~SketchProfile();

    // True when the sketch gives at least one face. Analyses once; later
    // calls return the first answer.
    bool check();
    // Faces by decreasing area of their outer loops; empty unless check succeeded.
    const std::vector<std::shared_ptr<Face>>& getFaces() const { return _faces; }
    // The reason of a failed check, or null.
    std::shared_ptr<SketchError> getError() const { return _error; }

protected:
    // A condition on the whole sketch, tested before any curve is looked at.
    // A false answer may leave an error of its own.
    virtual bool preValid(const xjdb::Database* database);
    bool init();
    static std::shared_ptr<SketchError> newErrorOfUndefined();
    static std::shared_ptr<SketchError> newError(xj::ErrorStatus code);

    const Sketch* _sketch;
    double _tolerance;
    bool _success = false;
    std::vector<std::shared_ptr<Face>> _faces;
    std::shared_ptr<SketchError> _error;
};

// The profile of a revolution: the sketch must also hold exactly one centre
// line (construction ones included), the axis.
class XJ3D_API SketchProfile_Revolution : public SketchProfile {
public:
    SketchProfile_Revolution(const Sketch* sketch, double tolerance);

protected:
    // 1302 without centre line, 1303 with more than one.
    bool preValid(const xjdb::Database* database) override;
};

}  // namespace xj3d

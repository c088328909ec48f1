#pragma once

#include <xj3d/Export.h>
#include <xj3d/SketchError.h>

#include <memory>
#include <vector>

namespace xj3d {

class Sketch;

// Whether the curves of a sketch form one chain that a sweep can follow, and
// that chain in order with the direction in which it runs through each
// curve. The chain is open (from one free end to the other) or closed; a
// single closed curve is a path too. Points, construction curves and centre
// lines take no part.
class XJ3D_API SketchPath {
public:
    SketchPath(const Sketch* sketch, double tolerance);

    // True when the sketch gives a non-empty chain. Analyses once; later
    // calls return the first answer.
    bool check();
    // The exit of each element falls on the same end-point node as the
    // entry of the next. Empty unless check succeeded.
    const std::vector<BiCurve>& getPath() const { return _path; }
    std::shared_ptr<SketchError> getError() const { return _error; }

private:
    bool init();
    static std::shared_ptr<SketchError> newErrorOfUndefined();

    const Sketch* _sketch;
    double _tolerance;
    bool _success = false;
    std::vector<BiCurve> _path;
    std::shared_ptr<SketchError> _error;
};

}  // namespace xj3d

/*
 * Turns the curves of a sketch into faces, each a set of loops with a direction. check() remembers
 * success or an error and does not run init() again after either. init() asks preValid(), collects
 * the curves, has SketchCurveGraph_Profile find and nest the loops, and copies the result into
 * _faces. The first failure ends the run with its reason in _error. The revolution variant differs
 * in preValid(), which counts centre lines.
 */
#include <xj3d/SketchProfile.h>

#include <xj3d/Sketch.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchCurveGraph.h>
#include <xj3d/SketchElementIterator.h>
#include <xjdb/Database.h>

#include "../features/RebuildError.h"
#include "SketchCurveCollection.h"

namespace xj3d {

SketchProfile::SketchProfile(const Sketch* sketch, double tolerance) : _sketch(sketch), _tolerance(tolerance) {}

SketchProfile::~SketchProfile() = default;

bool SketchProfile::check()
{
    if (_success)
        return true;
    if (!_sketch || _error)
        return false;
    if (!init()) {
        _faces.clear();
        return false;
    }
    if (_faces.empty())
        return false;
    _success = true;
    return true;
}

// Hook for conditions that a kind of profile adds; it runs before the curves are collected. An
// override may set its own _error.
bool SketchProfile::preValid(const xjdb::Database*)
{
    return true;
}

std::shared_ptr<SketchError> SketchProfile::newError(xj::ErrorStatus code)
{
    auto error = std::make_shared<SketchError>();
    error->code = code;
    return error;
}

std::shared_ptr<SketchError> SketchProfile::newErrorOfUndefined()
{
    return newError(kErrorInvalidProfile);
}

bool SketchProfile::init()
{
    const xjdb::Database* database = _sketch->getDatabase();
    if (!database) {
        _error = newErrorOfUndefined();
        return false;
    }
    if (!preValid(database)) {
        // An error set by preValid() is more specific than the general one, so it is kept.
        if (!_error)
            _error = newErrorOfUndefined();
        return false;
    }
    std::vector<const SketchCurve*> curves;
    if (!detail::collectSketchCurves(*_sketch, *database, curves)) {
        _error = newErrorOfUndefined();
        return false;
    }

    SketchCurveGraph_Profile graph(std::move(curves), _tolerance);
    if (!graph.isValid() || !graph.findLoops()) {
        _error = graph.getError() ? graph.getError() : newErrorOfUndefined();
        return false;
    }
    if (graph.getLoops().empty()) {
        _error = newError(1202);
        return false;
    }
    // Nesting works on the loops from findLoops(), and getFaces() is read only after it has
    // succeeded.
    if (!graph.nestLoops()) {
        _error = graph.getError() ? graph.getError() : newErrorOfUndefined();
        return false;
    }

    // The graph is local to this function, so its loops are copied out. Element indices refer to
    // the graph's own list, which took over the collected curves.
    const std::vector<const SketchCurve*>& graphCurves = graph.getCurves();
    for (const std::shared_ptr<SketchCurveGraph_Profile::CurveFace>& curveFace : graph.getFaces()) {
        auto face = std::make_shared<Face>();
        for (const std::shared_ptr<SketchCurveGraph_Profile::CurveLoop>& curveLoop : curveFace->loops) {
            auto loop = std::make_shared<Loop>();
            loop->curves.reserve(curveLoop->elements.size());
            for (const SketchCurveGraph::Entry& element : curveLoop->elements)
                loop->curves.push_back({graphCurves[element.curve], !element.reversed});
            loop->clockwise = curveLoop->clockwise;
            face->loops.push_back(loop);
        }
        _faces.push_back(face);
    }
    return true;
}

SketchProfile_Revolution::SketchProfile_Revolution(const Sketch* sketch, double tolerance)
    : SketchProfile(sketch, tolerance)
{
}

bool SketchProfile_Revolution::preValid(const xjdb::Database* database)
{
    int centerLines = 0;
    for (auto it = _sketch->newIterator(); !it->done(); it->next()) {
        if (SketchCenterLine::cast(database->getElement(it->item())))
            ++centerLines;
    }
    if (centerLines == 1)
        return true;
    // No centre line and several centre lines get different codes.
    _error = newError(centerLines == 0 ? 1302 : 1303);
    return false;
}

}  // namespace xj3d

/*
 * Finds the chain that the curves of a sketch form and stores it as curves with directions.
 * check() is the entry: it runs init() once and remembers the verdict, while init() collects the
 * curves, lets SketchCurveGraph_Path order them and copies the chain out. A failed run leaves its
 * reason in _error and no entries in the path.
 */
#include <xj3d/SketchPath.h>

#include <xj3d/Sketch.h>
#include <xj3d/ErrorCodes.h>
#include <xj3d/SketchCurveGraph.h>
#include <xjdb/Database.h>

#include "SketchCurveCollection.h"

namespace xj3d {

SketchPath::SketchPath(const Sketch* sketch, double tolerance) : _sketch(sketch), _tolerance(tolerance) {}

bool SketchPath::check()
{
    if (_success)
        return true;
    if (!_sketch || _error)
        return false;
    if (!init()) {
        _path.clear();
        return false;
    }
    if (_path.empty())
        return false;
    _success = true;
    return true;
}

std::shared_ptr<SketchError> SketchPath::newErrorOfUndefined()
{
    auto error = std::make_shared<SketchError>();
    error->code = kErrorInvalidPath;
    return error;
}

bool SketchPath::init()
{
    const xjdb::Database* database = _sketch->getDatabase();
    if (!database) {
        _error = newErrorOfUndefined();
        return false;
    }
    std::vector<const SketchCurve*> curves;
    if (!detail::collectSketchCurves(*_sketch, *database, curves)) {
        _error = newErrorOfUndefined();
        return false;
    }
    const auto noCurves = [] {
        auto error = std::make_shared<SketchError>();
        error->code = 1162;
        return error;
    };
    if (curves.empty()) {
        _error = noCurves();
        return false;
    }
    // The graph takes over the list, so chain entries index graph.getCurves() and no longer the
    // local vector.
    SketchCurveGraph_Path graph(std::move(curves), _tolerance);
    if (!graph.isValid() || !graph.findChain()) {
        _error = graph.getError() ? graph.getError() : newErrorOfUndefined();
        return false;
    }
    if (graph.getChain().empty()) {
        _error = noCurves();
        return false;
    }
    const std::vector<const SketchCurve*>& graphCurves = graph.getCurves();
    _path.reserve(graph.getChain().size());
    // A curve that the chain runs backwards is stored with its forward flag false.
    for (const SketchCurveGraph::Entry& entry : graph.getChain())
        _path.push_back({graphCurves[entry.curve], !entry.reversed});
    return true;
}

}  // namespace xj3d

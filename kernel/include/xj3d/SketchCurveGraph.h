#pragma once

#include <xj3d/Export.h>
#include <xj3d/SketchError.h>
#include <xjge/BoundingBox2.h>
#include <xjge/Vector2.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace xj3d {

class SketchCurve;

// The curves of one sketch joined at their end points: the common ground of
// the profile and the path analyses. End points are matched by integer node
// keys (coordinates divided by the tolerance and rounded), so building the
// graph needs no pairwise distance tests. A curve is referred to everywhere
// by its index in the curve vector. The graph lives on the stack for one
// analysis and reads the curves as they are when it is built.
class XJ3D_API SketchCurveGraph {
public:
    // One use of a curve: reversed when it is traversed from its end point
    // to its start point.
    struct Entry {
        std::size_t curve = 0;
        bool reversed = false;
    };

    // The exact class of a curve; the tests below never treat a subclass as
    // its base (an arc is no circle, a centre line no line).
    enum class Kind { Line, Circle, Arc, Ellipse, EllipseArc, Spline, Other };

    // Builds the graph at once; a third curve starting (or ending) at one
    // node leaves it invalid with error 1151.
    SketchCurveGraph(std::vector<const SketchCurve*> curves, double tolerance);

    bool isValid() const { return _valid; }
    const std::shared_ptr<SketchError>& getError() const { return _error; }
    const std::vector<const SketchCurve*>& getCurves() const { return _curves; }
    double getTolerance() const { return _tolerance; }

    // The curves that can follow curve k traversed forward (at its end) or
    // backward (at its start).
    const std::vector<Entry>& successorsAtEnd(std::size_t k) const { return _successorsAtEnd[k]; }
    const std::vector<Entry>& successorsAtStart(std::size_t k) const { return _successorsAtStart[k]; }
    // The successors of an entry: where the chain leaves it.
    const std::vector<Entry>& successorsOf(const Entry& entry) const
    {
        return entry.reversed ? _successorsAtStart[entry.curve] : _successorsAtEnd[entry.curve];
    }

    Kind kindOf(std::size_t k) const { return _kinds[k]; }
    const xjge::Vector2& startPoint(std::size_t k) const { return _startPoints[k]; }
    const xjge::Vector2& endPoint(std::size_t k) const { return _endPoints[k]; }
    const xjge::Vector2& entryPoint(const Entry& e) const { return e.reversed ? _endPoints[e.curve] : _startPoints[e.curve]; }
    const xjge::Vector2& exitPoint(const Entry& e) const { return e.reversed ? _startPoints[e.curve] : _endPoints[e.curve]; }

protected:
    void setError(xj::ErrorStatus code, std::vector<xjdb::ElementId> ids);
    xjdb::ElementId idOf(std::size_t k) const;
    void appendIds(const std::vector<Entry>& entries, std::vector<xjdb::ElementId>& ids) const;

    std::vector<const SketchCurve*> _curves;
    double _tolerance;
    bool _valid = false;
    std::shared_ptr<SketchError> _error;
    std::vector<std::vector<Entry>> _successorsAtEnd;
    std::vector<std::vector<Entry>> _successorsAtStart;
    std::vector<Kind> _kinds;
    std::vector<xjge::Vector2> _startPoints;
    std::vector<xjge::Vector2> _endPoints;

private:
    bool build();
};

// The profile part of the graph: closed loops, their nesting into faces, and
// the containment test of one loop in another.
class XJ3D_API SketchCurveGraph_Profile : public SketchCurveGraph {
public:
    struct CurveLoop {
        std::vector<Entry> elements;
        xjge::BoundingBox2 box;  // empty until computed
        double signedArea = 0.0;
        double absoluteArea = 0.0;
        bool clockwise = true;
        // Filled on first use by buildLoopPolygon and kept.
        std::vector<xjge::Vector2> polygon;
    };

    struct CurveFace {
        std::vector<std::shared_ptr<CurveLoop>> loops;  // outer loop first
    };

    using SketchCurveGraph::SketchCurveGraph;

    // Finds every closed loop; false with the error set when a curve is not
    // part of exactly one loop (1151, 1203, 1204). Degenerate curves are left
    // out of the loops.
    bool findLoops();
    // Orients the loops and nests them into faces: a loop at even depth is
    // the outer loop of a face of its own, a loop at odd depth a hole of its
    // immediate container. Also used for a single loop, which becomes one face.
    bool nestLoops();

    const std::vector<std::shared_ptr<CurveLoop>>& getLoops() const { return _loops; }
    const std::vector<std::shared_ptr<CurveFace>>& getFaces() const { return _faces; }

    // Signed area of the loop: positive when it runs counter-clockwise.
    double signedArea(const CurveLoop& loop) const;
    // Whether `inner` lies inside `outer` (borders count as inside). Builds
    // and keeps the outer loop's polygon when the test needs it.
    bool isLoopInside(CurveLoop& outer, const CurveLoop& inner, double tolerance);
    void buildLoopPolygon(CurveLoop& loop) const;
    // The curve boxes; computed by nestLoops (or on the first call).
    const xjge::BoundingBox2& curveBox(std::size_t k);

private:
    bool traceLoop(std::size_t first, const std::vector<bool>& excluded, std::vector<bool>& used);
    void computeCurveBoxes();
    bool circleTest(std::size_t circle, const CurveLoop& inner, double tolerance);
    bool ellipseTest(CurveLoop& outer, const CurveLoop& inner, double tolerance);
    bool polygonTest(CurveLoop& outer, const CurveLoop& inner, double tolerance);

    std::vector<std::shared_ptr<CurveLoop>> _loops;
    std::vector<xjge::BoundingBox2> _curveBoxes;
    xjge::BoundingBox2 _loopsBox;
    std::vector<std::shared_ptr<CurveFace>> _faces;
};

// The path part of the graph: the one chain through all curves.
class XJ3D_API SketchCurveGraph_Path : public SketchCurveGraph {
public:
    using SketchCurveGraph::SketchCurveGraph;

    // False with the error set (1151, 1163) when the curves do not form one
    // chain.
    bool findChain();
    const std::vector<Entry>& getChain() const { return _chain; }

private:
    enum class Walk { Complete, Incomplete, Failed };
    Walk walk(const Entry& start, std::vector<bool>& visited, std::vector<Entry>& chain);

    std::vector<Entry> _chain;
};

}  // namespace xj3d

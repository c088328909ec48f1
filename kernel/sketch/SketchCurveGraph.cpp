/*
 * Links sketch curves whose endpoints round to the same tolerance cell, then turns the links into
 * profile faces or a single path. The constructor caches kinds and endpoints and runs build, which
 * fills the successor lists that the later searches read. For a profile, findLoops has to run
 * before nestLoops: the first chains curves into closed loops, the second measures them, finds
 * their containers and groups them into faces. For a path, findChain walks outwards from curve 0.
 * Curves are referred to by index throughout, and a failure leaves its code and the element ids
 * concerned in a shared error object.
 */
#include <xj3d/SketchCurveGraph.h>

#include <xj3d/LoopContainment.h>
#include <xj3d/RTree.h>
#include <xj3d/SketchArc.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchCurve.h>
#include <xj3d/SketchCurveImpl.h>
#include <xj3d/SketchEllipse.h>
#include <xj3d/SketchEllipseArc.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchSpline.h>
#include <xj3d/SketchSplineImpl.h>
#include <xjge/Arc2.h>

#include <Geom2d_BSplineCurve.hxx>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>

namespace xj3d {

using xjge::BoundingBox2;
using xjge::Vector2;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
// Tolerance of the nesting: box growth and containment.
constexpr double kNestingTolerance = 1e-7;

using NodeKey = std::pair<int64_t, int64_t>;

// Rounded half away from zero; values beyond the 64-bit range (only possible
// with an absurd tolerance) are pinned to it rather than left undefined.
int64_t keyPart(double value, double tolerance)
{
    const double scaled = value / tolerance;
    // This lies just below the largest 64-bit value, about 9.223e18, so the casts and llround
    // below stay in range.
    constexpr double kLimit = 9.2e18;
    // The negated comparison also catches NaN, which fails both tests and becomes 0, while a large
    // negative value is pinned to the lower limit.
    if (!(scaled > -kLimit))
        return scaled < 0.0 ? static_cast<int64_t>(-kLimit) : 0;
    if (!(scaled < kLimit))
        return static_cast<int64_t>(kLimit);
    return static_cast<int64_t>(std::llround(scaled));
}

// Two points share a node when both coordinates round to the same multiple of the tolerance. With
// tolerance 0.001, (1.0002, 2.0) and (0.9997, 2.0) both give (1000, 2000). Points in one cell can
// still be up to about 1.41 tolerances apart along its diagonal, which is why traceLoop measures
// the real distance again.
NodeKey nodeKey(const Vector2& p, double tolerance)
{
    return {keyPart(p.x(), tolerance), keyPart(p.y(), tolerance)};
}

SketchCurveGraph::Kind kindOf(const SketchCurve* curve)
{
    // The class descriptor is compared for equality and whatever matches none of the six becomes
    // Other. The switches on kind further down rely on this result before they cast a curve to its
    // concrete class.
    const xjrx::ClassInfo& info = curve->getClassInfo();
    if (info == SketchLine::desc())
        return SketchCurveGraph::Kind::Line;
    if (info == SketchCircle::desc())
        return SketchCurveGraph::Kind::Circle;
    if (info == SketchArc::desc())
        return SketchCurveGraph::Kind::Arc;
    if (info == SketchEllipse::desc())
        return SketchCurveGraph::Kind::Ellipse;
    if (info == SketchEllipseArc::desc())
        return SketchCurveGraph::Kind::EllipseArc;
    if (info == SketchSpline::desc())
        return SketchCurveGraph::Kind::Spline;
    return SketchCurveGraph::Kind::Other;
}

opencascade::handle<Geom2d_BSplineCurve> splineOf(const SketchCurve* curve)
{
    // Unchecked cast: call this just for curves whose kind is Spline. The handle can be null, and
    // signedArea and polygonTest check for that before sampling.
    return static_cast<const SketchSplineImpl*>(curve->getImpl())->getOccSpline();
}

// Shoelace contribution of a polyline: twice the area it sweeps about the origin, halved.
double polylineArea(const std::vector<Vector2>& points)
{
    double sum = 0.0;
    // Writing k + 1 < size() keeps empty input from wrapping the unsigned count. The edge from the
    // last point back to the first is left out, because the other elements of a loop supply the
    // rest of its outline.
    for (std::size_t k = 0; k + 1 < points.size(); ++k)
        sum += points[k].cross(points[k + 1]);
    return sum * 0.5;
}

// The points of an arc or an elliptical arc, or of a spline, appended in
// traversal order with the last two left out: the element's exit is the
// next element's entry, which the polygon takes from there.
void appendTraversed(const std::vector<Vector2>& samples, int expected, bool reversed, std::vector<Vector2>& polygon)
{
    // A sample count other than the expected one adds nothing to the polygon, so the indexing
    // below stays within the samples.
    if (static_cast<int>(samples.size()) != expected)
        return;
    const int n = expected;
    if (!reversed) {
        for (int i = 0; i <= n - 3; ++i)
            polygon.push_back(samples[static_cast<std::size_t>(i)]);
    } else {
        // A reversed element is entered at its last sample, so the samples are read backwards from
        // there to keep the polygon in loop order.
        for (int i = n - 1; i >= 2; --i)
            polygon.push_back(samples[static_cast<std::size_t>(i)]);
    }
}

// Stops at the first corner that is refused. For a convex region such as a disc, four accepted
// corners mean the whole box, and therefore the curve in it, lies inside.
bool corners(const BoundingBox2& box, const std::function<bool(const Vector2&)>& accept)
{
    const Vector2 pts[4] = {box.min(), box.max(), Vector2(box.min().x(), box.max().y()),
                            Vector2(box.max().x(), box.min().y())};
    for (const Vector2& p : pts) {
        if (!accept(p))
            return false;
    }
    return true;
}

// Twenty points along a circle, arc, ellipse or elliptical arc: enough to
// tell on which side of another loop a conic lies once its box was not
// decisive.
void sampleConic(SketchCurveGraph::Kind kind, const SketchCurve* curve, std::vector<Vector2>& samples)
{
    using Kind = SketchCurveGraph::Kind;
    // Kinds other than these four leave the samples untouched, so callers clear the vector first
    // and treat an empty result as nothing further to test.
    if (kind == Kind::Circle) {
        const SketchCircle* circle = SketchCircle::cast(curve);
        sampleCircle(circle->getCenter(), circle->getRadius(), 20, samples);
    } else if (kind == Kind::Arc) {
        const SketchArc* arc = SketchArc::cast(curve);
        double start = arc->getStartAngle();
        double end = arc->getEndAngle();
        reduceArcAngles(start, end);
        sampleArc(arc->getCenter(), arc->getRadius(), start, end, 20, samples);
    } else if (kind == Kind::Ellipse) {
        const SketchEllipse* ellipse = SketchEllipse::cast(curve);
        sampleEllipse(ellipse->getCenter(), ellipse->getMajorAxis(), ellipse->getRadiusRatio(), 20, samples);
    } else if (kind == Kind::EllipseArc) {
        const SketchEllipseArc* arc = SketchEllipseArc::cast(curve);
        sampleEllipseArc(arc->getCenter(), arc->getMajorAxis(), arc->getRadiusRatio(), arc->getStartAngle(),
                         arc->getEndAngle(), 20, samples);
    }
}

}  // namespace

// --- the graph ---

SketchCurveGraph::SketchCurveGraph(std::vector<const SketchCurve*> curves, double tolerance)
    : _curves(std::move(curves)), _tolerance(tolerance)
{
    // Kinds and endpoints are parallel to the curve list and must be complete before build, which
    // reads the endpoints by index. The graph keeps plain pointers and reads geometry through them
    // later, so the curves have to outlive it.
    const std::size_t n = _curves.size();
    _kinds.reserve(n);
    _startPoints.reserve(n);
    _endPoints.reserve(n);
    for (const SketchCurve* curve : _curves) {
        _kinds.push_back(xj3d::kindOf(curve));
        _startPoints.push_back(curve->getStartPoint());
        _endPoints.push_back(curve->getEndPoint());
    }
    _valid = build();
}

// Registers the start and end of every curve in two maps keyed by node, then derives from them
// which curves can follow at either end. The successor tables are sized only after both maps have
// been filled, so when build returns false they hold nothing to search.
bool SketchCurveGraph::build()
{
    const std::size_t n = _curves.size();
    std::vector<NodeKey> startKeys(n);
    std::vector<NodeKey> endKeys(n);
    std::map<NodeKey, std::vector<std::size_t>> startMap;
    std::map<NodeKey, std::vector<std::size_t>> endMap;

    const auto enter = [&](std::map<NodeKey, std::vector<std::size_t>>& map, const std::vector<Vector2>& points,
                           std::vector<NodeKey>& keys) {
        for (std::size_t k = 0; k < n; ++k) {
            keys[k] = nodeKey(points[k], _tolerance);
            std::vector<std::size_t>& atNode = map[keys[k]];
            // At most two curves may start at a node, and separately at most two may end there. A
            // third stops the build with code 1151 and reports its own id first, followed by the
            // two already present.
            if (atNode.size() >= 2) {
                std::vector<xjdb::ElementId> ids{idOf(k)};
                for (std::size_t other : atNode)
                    ids.push_back(idOf(other));
                setError(1151, std::move(ids));
                return false;
            }
            atNode.push_back(k);
        }
        return true;
    };
    if (!enter(startMap, _startPoints, startKeys) || !enter(endMap, _endPoints, endKeys))
        return false;

    const auto successors = [&](std::size_t k, const NodeKey& node) {
        std::vector<Entry> result;
        const auto starting = startMap.find(node);
        if (starting != startMap.end()) {
            for (std::size_t j : starting->second) {
                if (j != k)
                    result.push_back({j, false});
            }
        }
        const auto ending = endMap.find(node);
        if (ending != endMap.end()) {
            for (std::size_t j : ending->second) {
                if (j != k)
                    result.push_back({j, true});
            }
        }
        return result;
    };
    _successorsAtEnd.resize(n);
    _successorsAtStart.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        _successorsAtEnd[k] = successors(k, endKeys[k]);
        _successorsAtStart[k] = successors(k, startKeys[k]);
    }
    return true;
}

void SketchCurveGraph::setError(xj::ErrorStatus code, std::vector<xjdb::ElementId> ids)
{
    // A fresh object replaces the earlier error, so the last failure is the one that remains, and
    // a holder of the previous pointer keeps its contents.
    _error = std::make_shared<SketchError>();
    _error->code = code;
    _error->ids = std::move(ids);
}

xjdb::ElementId SketchCurveGraph::idOf(std::size_t k) const
{
    return _curves[k]->getId();
}

void SketchCurveGraph::appendIds(const std::vector<Entry>& entries, std::vector<xjdb::ElementId>& ids) const
{
    for (const Entry& entry : entries)
        ids.push_back(idOf(entry.curve));
}

// --- loops ---

bool SketchCurveGraph_Profile::findLoops()
{
    // Works in three passes: check the neighbours of each curve, make one loop per closed curve,
    // then trace loops through the open ones. It reads the successor tables by index, so build
    // must have succeeded.
    _loops.clear();
    const std::size_t n = _curves.size();
    std::vector<bool> excluded(n, false);
    std::vector<bool> closed(n, false);
    for (std::size_t k = 0; k < n; ++k) {
        // Degenerate curves are neither checked for neighbours nor placed in a loop, so a tiny
        // leftover does not fail the profile by having loose ends of its own.
        excluded[k] = static_cast<const SketchCurveImpl*>(_curves[k]->getImpl())->isDegenerate(_tolerance);
        closed[k] = _curves[k]->isClosed();
    }

    for (std::size_t k = 0; k < n; ++k) {
        if (excluded[k])
            continue;
        const std::vector<Entry>& atEnd = _successorsAtEnd[k];
        const std::vector<Entry>& atStart = _successorsAtStart[k];
        std::vector<xjdb::ElementId> ids{idOf(k)};
        // A closed curve must stand alone. Another curve touching its start or end node gives code
        // 1203 with the closed curve's id first and the touching ones after it.
        if (closed[k]) {
            if (!atEnd.empty()) {
                appendIds(atEnd, ids);
                setError(1203, std::move(ids));
                return false;
            }
            if (!atStart.empty()) {
                appendIds(atStart, ids);
                setError(1203, std::move(ids));
                return false;
            }
            continue;
        }
        // An open curve needs exactly one successor at each end. None gives code 1204, several
        // give 1151 together with their ids. The end is looked at first, so a curve that is wrong
        // at both ends is reported for its end.
        if (atEnd.size() == 1) {
            if (atStart.size() == 1)
                continue;
            if (atStart.size() > 1) {
                appendIds(atStart, ids);
                setError(1151, std::move(ids));
            } else {
                setError(1204, std::move(ids));
            }
            return false;
        }
        if (atEnd.size() > 1) {
            appendIds(atEnd, ids);
            setError(1151, std::move(ids));
        } else {
            setError(1204, std::move(ids));
        }
        return false;
    }

    std::vector<bool> used(n, false);
    for (std::size_t k = 0; k < n; ++k) {
        if (excluded[k] || !closed[k])
            continue;
        auto loop = std::make_shared<CurveLoop>();
        // A closed curve forms a one-element loop taken forwards. It has to be marked as used
        // here, or the tracing pass below would start from it again.
        loop->elements.push_back({k, false});
        _loops.push_back(loop);
        used[k] = true;
    }
    for (std::size_t k = 0; k < n; ++k) {
        if (excluded[k] || used[k])
            continue;
        // Loops found before the failing curve are dropped too, so the caller gets either the
        // complete set or none.
        if (!traceLoop(k, excluded, used)) {
            setError(1204, {idOf(k)});
            _loops.clear();
            return false;
        }
    }
    return true;
}

bool SketchCurveGraph_Profile::traceLoop(std::size_t first, const std::vector<bool>& excluded, std::vector<bool>& used)
{
    auto loop = std::make_shared<CurveLoop>();
    loop->elements.push_back({first, false});
    used[first] = true;
    // (curve index, next successor position) of each element of the loop.
    std::vector<std::pair<std::size_t, std::size_t>> stack{{first, 0}};
    for (;;) {
        // Copied, not referenced, because the element may be popped or the vector may grow before
        // the last use of this value.
        const Entry last = loop->elements.back();
        // Requiring two elements keeps an open curve shorter than the tolerance from closing on
        // itself at once.
        if (loop->elements.size() >= 2 &&
            (entryPoint(loop->elements.front()) - exitPoint(last)).length() < _tolerance) {
            _loops.push_back(loop);
            return true;
        }
        const std::vector<Entry>& next = successorsOf(last);
        std::size_t& position = stack.back().second;
        if (position >= next.size()) {
            // With no successor left for the first curve there is nothing to go back to, so the
            // search ends. Otherwise the last element is dropped and its predecessor resumes with
            // its next candidate.
            if (stack.size() == 1) {
                used[first] = false;
                return false;
            }
            stack.pop_back();
            used[last.curve] = false;
            loop->elements.pop_back();
            continue;
        }
        const Entry candidate = next[position];
        // Advanced before the push below for two reasons: backtracking must not retry the same
        // candidate, and growing the stack may invalidate this reference.
        ++position;
        // The distance is tested as well as the shared node, since two points in one cell may be
        // farther apart than the tolerance.
        if (!excluded[candidate.curve] && !used[candidate.curve] &&
            (entryPoint(candidate) - exitPoint(last)).length() < _tolerance) {
            used[candidate.curve] = true;
            loop->elements.push_back(candidate);
            stack.push_back({candidate.curve, 0});
        }
    }
}

// --- areas and nesting ---

double SketchCurveGraph_Profile::signedArea(const CurveLoop& loop) const
{
    double area = 0.0;
    std::vector<Vector2> points;
    for (const Entry& element : loop.elements) {
        const SketchCurve* curve = _curves[element.curve];
        double contribution = 0.0;
        points.clear();
        switch (_kinds[element.curve]) {
        case Kind::Circle: {
            const double r = SketchCircle::cast(curve)->getRadius();
            contribution = kPi * r * r;
            break;
        }
        case Kind::Arc: {
            const SketchArc* arc = SketchArc::cast(curve);
            double start = arc->getStartAngle();
            double end = arc->getEndAngle();
            reduceArcAngles(start, end);
            // Sampling density follows the angle, at 40 points per full turn with a floor of 10. A
            // half circle gets 20, while a quarter circle and anything smaller get 10.
            const int n = std::max(10, static_cast<int>((end - start) * 40.0 / kTwoPi));
            sampleArc(arc->getCenter(), arc->getRadius(), start, end, n, points);
            contribution = polylineArea(points);
            break;
        }
        case Kind::Ellipse: {
            const SketchEllipse* ellipse = SketchEllipse::cast(curve);
            contribution = kPi * ellipse->getMajorRadius() * ellipse->getMinorRadius();
            break;
        }
        case Kind::EllipseArc: {
            const SketchEllipseArc* arc = SketchEllipseArc::cast(curve);
            sampleEllipseArc(arc->getCenter(), arc->getMajorAxis(), arc->getRadiusRatio(), arc->getStartAngle(),
                             arc->getEndAngle(), 40, points);
            contribution = polylineArea(points);
            break;
        }
        case Kind::Spline: {
            const opencascade::handle<Geom2d_BSplineCurve> spline = splineOf(curve);
            if (!spline.IsNull()) {
                const int knots = spline->NbKnots();
                // Twenty steps for each knot span, and one point more than steps: 5 knots give 80
                // steps and 81 points. A null spline adds nothing to the area.
                const int m = knots < 2 ? 100 : 20 * (knots - 1);
                sampleCurve(spline, m + 1, points);
                contribution = polylineArea(points);
            }
            break;
        }
        case Kind::Line:
        case Kind::Other:
            contribution = _startPoints[element.curve].cross(_endPoints[element.curve]) * 0.5;
            break;
        }
        // Contributions are computed in the curve's own direction, so an element walked backwards
        // has its sign flipped.
        area += element.reversed ? -contribution : contribution;
    }
    return area;
}

void SketchCurveGraph_Profile::computeCurveBoxes()
{
    // Boxes are computed once and the matching count marks them as present. Later changes to a
    // curve's geometry do not refresh them.
    if (_curveBoxes.size() == _curves.size())
        return;
    _curveBoxes.clear();
    _curveBoxes.reserve(_curves.size());
    for (const SketchCurve* curve : _curves)
        _curveBoxes.push_back(curve->getBoundingBox());
}

const BoundingBox2& SketchCurveGraph_Profile::curveBox(std::size_t k)
{
    computeCurveBoxes();
    return _curveBoxes[k];
}

bool SketchCurveGraph_Profile::nestLoops()
{
    // Measures the loops, sorts them by size, finds each one's immediate container and builds
    // faces from the nesting depth. With nested loops of area 100, 25 and 4 the depths are 0, 1
    // and 2, giving one face of 100 with 25 as its hole and a second face of 4 alone.
    _faces.clear();
    computeCurveBoxes();
    _loopsBox = BoundingBox2();
    for (const std::shared_ptr<CurveLoop>& loop : _loops) {
        loop->box = BoundingBox2();
        for (const Entry& element : loop->elements)
            loop->box.merge(_curveBoxes[element.curve]);
        _loopsBox.merge(loop->box);
        // Sections handed to lofts and sweeps follow this flag too, so a
        // single loop is oriented like any other.
        loop->signedArea = signedArea(*loop);
        loop->absoluteArea = std::fabs(loop->signedArea);
        loop->clockwise = loop->signedArea < 0.0;
    }
    // A single loop needs no containment tests and becomes one face. With no loops at all, the
    // code below runs over empty lists and leaves no faces.
    if (_loops.size() == 1) {
        auto face = std::make_shared<CurveFace>();
        face->loops.push_back(_loops.front());
        _faces.push_back(face);
        return true;
    }

    std::vector<std::shared_ptr<CurveLoop>> sorted = _loops;
    // Stability matters for equal areas: such loops keep the order in which they were found, so
    // the choice of which one contains the other is repeatable.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const std::shared_ptr<CurveLoop>& a, const std::shared_ptr<CurveLoop>& b) {
                         return a->absoluteArea > b->absoluteArea;
                     });
    const std::size_t n = sorted.size();

    RTree<uint64_t, double, 2, double, 8, 4> tree;
    for (std::size_t p = 0; p < n; ++p) {
        const double min[2] = {sorted[p]->box.min().x(), sorted[p]->box.min().y()};
        const double max[2] = {sorted[p]->box.max().x(), sorted[p]->box.max().y()};
        // The tree stores positions in the sorted order, not indices into _loops, so search
        // results can be compared by size and used directly in parent and depth.
        tree.insert(min, max, static_cast<uint64_t>(p));
    }
    const auto searchGrown = [&](const BoundingBox2& box) {
        BoundingBox2 grown = box;
        grown.expand(kNestingTolerance);
        const double min[2] = {grown.min().x(), grown.min().y()};
        const double max[2] = {grown.max().x(), grown.max().y()};
        std::vector<std::size_t> found;
        tree.search(min, max, [&found](const uint64_t& p) {
            found.push_back(static_cast<std::size_t>(p));
            return true;
        });
        return found;
    };

    // A loop's immediate container is the smallest loop that contains it.
    // Containers are never smaller than what they contain, so they come
    // earlier in the sorted order; among loops of equal area the earlier one
    // contains the later, which keeps coincident loops from containing each
    // other.
    std::vector<long long> parent(n, -1);
    std::vector<int> depth(n, 0);
    for (std::size_t p = 0; p < n; ++p) {
        std::vector<std::size_t> candidates = searchGrown(sorted[p]->box);
        // A higher position means a smaller area, so going downwards meets the smallest possible
        // container first and the break below can stop at the first hit.
        std::sort(candidates.begin(), candidates.end(), std::greater<std::size_t>());
        for (std::size_t q : candidates) {
            if (q >= p)
                continue;
            BoundingBox2 grown = sorted[q]->box;
            grown.expand(kNestingTolerance);
            // The box check is the cheap filter and runs before the exact containment test. The
            // box is grown so that a loop touching its container's edge is not lost to rounding.
            if (grown.contains(sorted[p]->box) && isLoopInside(*sorted[q], *sorted[p], kNestingTolerance)) {
                parent[p] = static_cast<long long>(q);
                // The container's depth is already final here because q is smaller than p and
                // positions are handled in ascending order.
                depth[p] = depth[q] + 1;
                break;
            }
        }
    }

    // Loops at even depth bound faces; each face takes as holes the loops
    // directly inside it. A loop inside a hole is an island: a face of its own.
    for (std::size_t p = 0; p < n; ++p) {
        if (depth[p] % 2 != 0)
            continue;
        auto face = std::make_shared<CurveFace>();
        face->loops.push_back(sorted[p]);
        // Holes are found by searching the tree again and comparing parents. The outer loop was
        // pushed first, so it stays at the front of the face's list and the holes follow.
        for (std::size_t q : searchGrown(sorted[p]->box)) {
            if (parent[q] == static_cast<long long>(p))
                face->loops.push_back(sorted[q]);
        }
        _faces.push_back(face);
    }
    return true;
}

// --- containment ---

void SketchCurveGraph_Profile::buildLoopPolygon(CurveLoop& loop) const
{
    // The polygon is kept on the loop and reused by later containment tests, so one outer loop is
    // sampled once however many loops are tested against it.
    if (!loop.polygon.empty())
        return;
    std::vector<Vector2> samples;
    for (const Entry& element : loop.elements) {
        const SketchCurve* curve = _curves[element.curve];
        samples.clear();
        switch (_kinds[element.curve]) {
        case Kind::Line:
            // A line adds just its entry point, as its other end is the next element's entry.
            loop.polygon.push_back(entryPoint(element));
            break;
        case Kind::Arc: {
            const SketchArc* arc = SketchArc::cast(curve);
            double start = arc->getStartAngle();
            double end = arc->getEndAngle();
            reduceArcAngles(start, end);
            sampleArc(arc->getCenter(), arc->getRadius(), start, end, 100, samples);
            appendTraversed(samples, 100, element.reversed, loop.polygon);
            break;
        }
        case Kind::Ellipse: {
            const SketchEllipse* ellipse = SketchEllipse::cast(curve);
            // A full ellipse is a loop by itself, so its 200 samples are the complete polygon and
            // are not trimmed like those of an arc.
            loop.polygon.clear();
            sampleEllipse(ellipse->getCenter(), ellipse->getMajorAxis(), ellipse->getRadiusRatio(), 200,
                          loop.polygon);
            break;
        }
        case Kind::EllipseArc: {
            const SketchEllipseArc* arc = SketchEllipseArc::cast(curve);
            sampleEllipseArc(arc->getCenter(), arc->getMajorAxis(), arc->getRadiusRatio(), arc->getStartAngle(),
                             arc->getEndAngle(), 100, samples);
            appendTraversed(samples, 100, element.reversed, loop.polygon);
            break;
        }
        case Kind::Spline:
            sampleCurve(splineOf(curve), 100, samples);
            appendTraversed(samples, 100, element.reversed, loop.polygon);
            break;
        // These add no points. A lone circle as outer loop is handled by circleTest, and an
        // outline that stays empty makes polygonTest answer false.
        case Kind::Circle:
        case Kind::Other:
            break;
        }
    }
}

bool SketchCurveGraph_Profile::isLoopInside(CurveLoop& outer, const CurveLoop& inner, double tolerance)
{
    if (outer.elements.empty())
        return false;
    // A lone circle or ellipse has an exact centre and radius to test against, which is cheaper
    // and sharper than a polygon. Every other outer loop, including one closed spline, goes to
    // polygonTest. The outer loop is not const because its polygon may be built on the way.
    if (outer.elements.size() == 1) {
        const std::size_t k = outer.elements.front().curve;
        if (_kinds[k] == Kind::Circle)
            return circleTest(k, inner, tolerance);
        if (_kinds[k] == Kind::Ellipse)
            return ellipseTest(outer, inner, tolerance);
    }
    return polygonTest(outer, inner, tolerance);
}

bool SketchCurveGraph_Profile::polygonTest(CurveLoop& outer, const CurveLoop& inner, double tolerance)
{
    std::vector<Vector2> samples;
    for (const Entry& element : inner.elements) {
        buildLoopPolygon(outer);
        const std::vector<Vector2>& polygon = outer.polygon;
        // A winding result of -1 counts as outside and rejects the loop; other results pass, so
        // the entry point may lie on the outline.
        if (polygon.empty() || windingTest(polygon, entryPoint(element), tolerance) == -1)
            return false;
        const auto notOutside = [&](const Vector2& p) { return windingTest(polygon, p, tolerance) != -1; };
        // When the four corners of the element's box pass, sampling is skipped. Otherwise points
        // along the curve decide: 20 for a conic, 80 for a spline.
        if (corners(curveBox(element.curve), notOutside))
            continue;
        const SketchCurve* curve = _curves[element.curve];
        samples.clear();
        switch (_kinds[element.curve]) {
        case Kind::Line:
            break;
        case Kind::Circle:
        case Kind::Arc:
        case Kind::Ellipse:
        case Kind::EllipseArc:
            sampleConic(_kinds[element.curve], curve, samples);
            break;
        case Kind::Spline: {
            const opencascade::handle<Geom2d_BSplineCurve> spline = splineOf(curve);
            if (spline.IsNull())
                return false;
            sampleCurve(spline, 80, samples);
            break;
        }
        case Kind::Other:
            return false;
        }
        for (const Vector2& p : samples) {
            if (!notOutside(p))
                return false;
        }
    }
    return true;
}

bool SketchCurveGraph_Profile::circleTest(std::size_t circleIndex, const CurveLoop& inner, double tolerance)
{
    const SketchCircle* outer = SketchCircle::cast(_curves[circleIndex]);
    const Vector2 c = outer->getCenter();
    // The tolerance widens the circle, so an inner loop that touches it from inside still passes.
    // With radius 10, a circle of radius 3 whose centre is 7 away reaches exactly 10 and is
    // accepted.
    const double limit = outer->getRadius() + tolerance;
    const auto within = [&](const Vector2& p) { return (p - c).length() <= limit; };
    std::vector<Vector2> samples;
    for (const Entry& element : inner.elements) {
        const SketchCurve* curve = _curves[element.curve];
        switch (_kinds[element.curve]) {
        case Kind::Line:
            // Testing one end is enough: a disc is convex, and the line's other end is checked as
            // the entry of the element that follows.
            if (!within(entryPoint(element)))
                return false;
            break;
        case Kind::Circle: {
            const SketchCircle* circle = SketchCircle::cast(curve);
            if (!(circle->getRadius() + (circle->getCenter() - c).length() <= limit))
                return false;
            break;
        }
        case Kind::Arc: {
            const SketchArc* arc = SketchArc::cast(curve);
            const Vector2 c2 = arc->getCenter();
            // If the arc's full circle fits, so does the arc. Only when it does not are the
            // endpoints and the bulge examined.
            if (arc->getRadius() + (c2 - c).length() <= limit)
                break;
            if (!within(arc->getStartPoint()) || !within(arc->getEndPoint()))
                return false;
            // The arc's point farthest from c lies in the direction from c to
            // the arc's centre: the arc bulges out when it passes there.
            const double direction = Vector2::rotationAngle(Vector2::kXAxis, c2 - c);
            if (xjge::isAngleInArc(direction, arc->getStartAngle(), arc->getEndAngle(), tolerance))
                return false;
            break;
        }
        case Kind::Ellipse:
        case Kind::EllipseArc: {
            // The box corners settle most of the easy cases without sampling; an element whose box
            // sticks out is judged by 100 points along the curve itself.
            if (corners(curveBox(element.curve), within))
                break;
            samples.clear();
            if (_kinds[element.curve] == Kind::Ellipse) {
                const SketchEllipse* ellipse = SketchEllipse::cast(curve);
                sampleEllipse(ellipse->getCenter(), ellipse->getMajorAxis(), ellipse->getRadiusRatio(), 100,
                              samples);
            } else {
                const SketchEllipseArc* arc = SketchEllipseArc::cast(curve);
                sampleEllipseArc(arc->getCenter(), arc->getMajorAxis(), arc->getRadiusRatio(), arc->getStartAngle(),
                                 arc->getEndAngle(), 100, samples);
            }
            for (const Vector2& p : samples) {
                if (!within(p))
                    return false;
            }
            break;
        }
        case Kind::Spline:
        case Kind::Other:
            return false;
        }
    }
    return true;
}

bool SketchCurveGraph_Profile::ellipseTest(CurveLoop& outer, const CurveLoop& inner, double tolerance)
{
    if (inner.elements.empty())
        return false;
    const SketchEllipse* ellipse = SketchEllipse::cast(_curves[outer.elements.front().curve]);
    const Vector2 c = ellipse->getCenter();
    const double a = ellipse->getMajorRadius();
    // This is the radius of the largest circle about the centre that fits in the ellipse, plus the
    // tolerance. With a major radius of 5 and a ratio of 0.4 it is 2, so an inner circle of radius
    // 0.5 at distance 1.2 reaches 1.7 and needs no further test.
    const double limit = std::min(a, ellipse->getRadiusRatio() * a) + tolerance;

    std::vector<bool> surelyInside(inner.elements.size(), false);
    for (std::size_t i = 0; i < inner.elements.size(); ++i) {
        const Entry& element = inner.elements[i];
        const SketchCurve* curve = _curves[element.curve];
        switch (_kinds[element.curve]) {
        case Kind::Line:
            surelyInside[i] = (entryPoint(element) - c).length() <= limit;
            break;
        case Kind::Circle: {
            const SketchCircle* circle = SketchCircle::cast(curve);
            surelyInside[i] = circle->getRadius() + (circle->getCenter() - c).length() <= limit;
            break;
        }
        case Kind::Arc: {
            const SketchArc* arc = SketchArc::cast(curve);
            surelyInside[i] = arc->getRadius() + (arc->getCenter() - c).length() <= limit;
            break;
        }
        case Kind::Ellipse: {
            const SketchEllipse* e = SketchEllipse::cast(curve);
            surelyInside[i] = e->getMajorRadius() + (e->getCenter() - c).length() <= limit;
            break;
        }
        case Kind::EllipseArc: {
            const SketchEllipseArc* e = SketchEllipseArc::cast(curve);
            // The full ellipse stays within its major radius of its own centre, so this bound
            // holds for the arc whatever its angles are.
            surelyInside[i] = e->getMajorRadius() + (e->getCenter() - c).length() <= limit;
            break;
        }
        case Kind::Spline:
        case Kind::Other:
            return false;
        }
    }

    buildLoopPolygon(outer);
    const std::vector<Vector2>& polygon = outer.polygon;
    // Fewer than three points enclose no area, so nothing can be shown to lie inside.
    if (polygon.size() < 3)
        return false;
    std::vector<Vector2> samples;
    for (std::size_t i = 0; i < inner.elements.size(); ++i) {
        // The second pass looks just at elements that the inscribed circle could not settle,
        // testing the entry point first and then samples of the conics.
        if (surelyInside[i])
            continue;
        const Entry& element = inner.elements[i];
        if (windingTest(polygon, entryPoint(element), tolerance) == -1)
            return false;
        const SketchCurve* curve = _curves[element.curve];
        samples.clear();
        switch (_kinds[element.curve]) {
        case Kind::Circle:
        case Kind::Arc:
        case Kind::Ellipse:
        case Kind::EllipseArc:
            sampleConic(_kinds[element.curve], curve, samples);
            break;
        // Only lines arrive here, since the first pass has already returned for Spline and Other.
        // Their entry point was tested above, and the ellipse is convex.
        default:
            break;
        }
        for (const Vector2& p : samples) {
            if (windingTest(polygon, p, tolerance) == -1)
                return false;
        }
    }
    return true;
}

// --- paths ---

SketchCurveGraph_Path::Walk SketchCurveGraph_Path::walk(const Entry& start, std::vector<bool>& visited,
                                                         std::vector<Entry>& chain)
{
    // Counted from the vector passed in, because the second walk of findChain continues with the
    // marks of the first. Visiting curve 0 again then does not raise the count.
    std::size_t visitedCount = static_cast<std::size_t>(std::count(visited.begin(), visited.end(), true));
    const auto visit = [&](std::size_t k) {
        if (!visited[k]) {
            visited[k] = true;
            ++visitedCount;
        }
    };
    visit(start.curve);
    chain.push_back(start);
    const std::size_t n = _curves.size();
    for (;;) {
        const Entry last = chain.back();
        const std::size_t c = last.curve;
        // A closed curve is a valid path by itself, but it cannot be joined to others, so with
        // more than one curve this gives code 1163.
        if (_curves[c]->isClosed()) {
            if (n == 1)
                return Walk::Complete;
            setError(1163, {idOf(c)});
            return Walk::Failed;
        }
        const std::vector<Entry>& next = successorsOf(last);
        // The chain has run into a loose end. That is a finished path if no curve is left over;
        // otherwise findChain may still reach the rest from the other side.
        if (next.empty())
            return visitedCount == n ? Walk::Complete : Walk::Incomplete;
        if (next.size() == 1) {
            // Meeting a visited curve means the chain has closed on itself. This is accepted when
            // every curve has been used; with curves left over it gives code 1163.
            if (visited[next.front().curve]) {
                if (visitedCount == n)
                    return Walk::Complete;
                setError(1163, {idOf(c), idOf(0)});
                return Walk::Failed;
            }
            visit(next.front().curve);
            chain.push_back(next.front());
            continue;
        }
        // Several successors make the continuation ambiguous, so the walk reports the branching
        // curve and its candidates instead of choosing one.
        std::vector<xjdb::ElementId> ids{idOf(c)};
        appendIds(next, ids);
        setError(1151, std::move(ids));
        return Walk::Failed;
    }
}

bool SketchCurveGraph_Path::findChain()
{
    // Walks forwards from curve 0 and, if curves remain, backwards from it, then joins both parts.
    // An empty graph succeeds with an empty chain, and a failure also leaves the chain empty.
    _chain.clear();
    if (_curves.empty())
        return true;
    std::vector<bool> visited(_curves.size(), false);
    std::vector<Entry> forward;
    const Walk first = walk({0, false}, visited, forward);
    if (first == Walk::Failed)
        return false;
    if (first == Walk::Complete) {
        _chain = std::move(forward);
        return true;
    }
    std::vector<Entry> backward;
    const Walk second = walk({0, true}, visited, backward);
    if (second == Walk::Failed)
        return false;
    // Neither direction reached the remaining curves, so they are not connected to curve 0. No
    // single curve is to blame, hence the null id.
    if (second == Walk::Incomplete) {
        setError(1163, {xjdb::ElementId::kNull});
        return false;
    }
    // The backward part is read from its far end, with each direction flipped. Index 0 is skipped
    // because it is curve 0, which forward already holds. For curves 0 from B to C, 1 from C to D
    // and 2 from A to B, backward is {0, true}, {2, true}, and the chain becomes 2, 0, 1, all
    // forwards.
    for (std::size_t i = backward.size(); i-- > 1;)
        _chain.push_back({backward[i].curve, !backward[i].reversed});
    _chain.insert(_chain.end(), forward.begin(), forward.end());
    return true;
}

}  // namespace xj3d

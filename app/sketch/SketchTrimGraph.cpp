/*
 * Finds, for each curve of a sketch, the points that divide it, and picks the piece between two of
 * them around a given point. init creates a node per curve, intersects the pairs whose boxes
 * overlap, adds the ends of open curves and has updateParameters measure and sort the points.
 * findPiece depends on that order, as it walks the points once from low to high. A point names the
 * curve that caused it, and the derived nodes let it stay valid after that curve has been split.
 */
#include "sketch/SketchTrimGraph.h"

#include "sketch/CurveParameters.h"
#include "sketch/SketchEditGraph.h"

#include <xj3d/Sketch.h>
#include <xj3d/SketchArc.h>
#include <xj3d/SketchCurve.h>
#include <xj3d/SketchCurveImpl.h>
#include <xj3d/SketchEllipseArc.h>
#include <xj3d/SketchSpline.h>
#include <xjdb/Database.h>

#include <cmath>
#include <set>
#include <utility>

namespace {

// Slack added around each box, so that rounding does not separate the boxes of curves that merely
// touch.
constexpr double kGrowth = 1e-10;
// Slack for points measured slightly past an end: 1.00000005 still counts as on the curve,
// 1.0000002 does not.
constexpr double kParamLow = -1e-7;
constexpr double kParamHigh = 1.0000001;

bool withinCurve(double param) { return param >= kParamLow && param <= kParamHigh; }

// Null when the implementation is of another kind; init leaves such a curve without intersections.
// The curve itself must not be null.
const xj3d::SketchCurveImpl* curveImpl(const xj3d::SketchCurve* curve)
{
    return dynamic_cast<const xj3d::SketchCurveImpl*>(curve->getImpl());
}

}  // namespace

// Stricter than withinCurve: a bound at -0.00000005 passes there but makes the piece unusable
// here.
bool TrimPiece::isUsable() const
{
    auto unit = [](double t) { return t >= 0.0 && t <= 1.0; };
    return unit(lower.param) && unit(upper.param);
}

TrimPiece TrimPiece::empty()
{
    const TrimPoint none{kUnsetParameter, xjge::Vector2(0.0, 0.0), xjdb::ElementId::kNull};
    return {none, none};
}

SketchTrimNode::SketchTrimNode(const xjdb::ElementId& id) : id(id) {}

void SketchTrimNode::updateParameters(const xjdb::Database* database)
{
    const xjdb::Element* element = database ? database->getElement(id) : nullptr;
    // Replaced only for arcs and elliptical arcs, whose sweep may be too small to measure a
    // parameter on; their points then all become unset.
    double sweep = 1.0;
    if (const auto* arc = xj3d::SketchArc::cast(element))
        sweep = arc->getTotalAngle();
    else if (const auto* ellipseArc = xj3d::SketchEllipseArc::cast(element))
        sweep = ellipseArc->getTotalAngle();
    std::vector<xjge::Vector2> at;
    at.reserve(points.size());
    for (const TrimPoint& p : points)
        at.push_back(p.point);
    const std::vector<double> params = sweep > kMinGraphSweep
                                           ? curveParametersAt(element, at, kParameterSnapTolerance)
                                           : std::vector<double>(points.size(), kUnsetParameter);
    // params[i] belongs to points[i], so the sort has to wait until every value has been copied.
    for (std::size_t i = 0; i < points.size(); ++i)
        points[i].param = params[i];
    sortByParameter(points, &TrimPoint::param);
}

bool SketchTrimNode::containsPoint(const xjdb::Database* database, const xjge::Vector2& point) const
{
    if (isPointWithinCurve(id, database, point))
        return true;
    // Recursive, so that a curve split several times is searched through all its pieces. The
    // recursion ends because a derived node is a new clone without children of its own.
    for (const std::shared_ptr<SketchTrimNode>& node : derived)
        if (node && node->containsPoint(database, point))
            return true;
    return false;
}

// The copied params were measured on the old curve and the derived list is left behind; the caller
// has to run updateParameters before the node is used.
std::shared_ptr<SketchTrimNode> SketchTrimNode::cloneAs(const xjdb::ElementId& newId) const
{
    auto node = std::make_shared<SketchTrimNode>(newId);
    node->points = points;
    return node;
}

TrimPiece SketchTrimNode::findPiece(const SketchTrimGraph& graph, const xjge::Vector2& pick, double tolerance) const
{
    const xjdb::Database* database = graph.getDatabase();
    const auto* curve =
        xj3d::SketchCurve::cast(database ? database->getElement(id) : static_cast<const xjdb::Element*>(nullptr));
    if (!curve || curve->isErased())
        return TrimPiece::empty();

    // A point bounds pieces while its other curve still passes through it;
    // the curve's own ends need no such test where `endsFree` allows.
    auto isValid = [&](const TrimPoint& p, bool endsFree) {
        if (!withinCurve(p.param))
            return false;
        if (endsFree && (p.param == 0.0 || p.param == 1.0))
            return true;
        const std::shared_ptr<SketchTrimNode> other = graph.getNode(p.other);
        // A point whose other curve has no node counts as valid; this covers the curve's own ends,
        // which carry a null id.
        return !other || other->containsPoint(database, p.point);
    };
    const bool closed = curve->isClosed();

    // Counts the boundaries to tell whether the curve is divided at all. The points are sorted, so
    // neighbours can be compared to drop repeats.
    int count = 0;
    const TrimPoint* first = nullptr;
    const TrimPoint* reference = nullptr;
    for (const TrimPoint& p : points) {
        if (!isValid(p, !closed))
            continue;
        if (!first) {
            first = reference = &p;
            count = 1;
        } else if (closed) {
            if (std::fabs(p.param - reference->param) <= tolerance)
                continue;
            // On a closed curve 0 and 1 are the same place. With the first point at 0.001 and this
            // one at 0.9995, the gap across the seam is 0.0015, not 0.9985.
            if (p.param > 0.99 && first->param < 0.01 && std::fabs(p.param - 1.0 - first->param) <= tolerance)
                continue;
            ++count;
            reference = &p;
        } else if (std::fabs(p.param - first->param) > tolerance) {
            // Repeats after the first point count again. Params 0, 1, 1 give 3 and go on to the
            // search, which for a pick at 0.5 still finds the bounds 0 and 1.
            ++count;
        }
    }
    // An open curve counts its two ends, so it needs a third point to be divided; a closed one
    // needs two, since a single cut leaves one piece that is the whole curve.
    if (count <= (closed ? 1 : 2))
        return {{0.0, curve->getStartPoint(), xjdb::ElementId::kNull},
                {1.0, curve->getEndPoint(), xjdb::ElementId::kNull}};

    double t = kUnsetParameter;
    if (const auto* spline = xj3d::SketchSpline::cast(curve))
        t = splineParameterClamped(*spline, pick, kParameterSnapTolerance);
    else
        t = curveParameterAt(curve, pick, kParameterSnapTolerance);

    TrimPiece piece = TrimPiece::empty();
    bool hasLower = false, hasUpper = false;
    const TrimPoint* firstValid = nullptr;
    const TrimPoint* lastValid = nullptr;
    // The lower bound climbs until a point at or past the pick becomes the upper one. With 0, 0.3,
    // 0.7, 1 and a pick at 0.5, lower goes from 0 to 0.3 and upper becomes 0.7.
    for (const TrimPoint& p : points) {
        if (!isValid(p, true))
            continue;
        if (!firstValid)
            firstValid = &p;
        lastValid = &p;
        // The loop runs on after both bounds are found, so that lastValid reaches the last valid
        // point.
        if (hasUpper)
            continue;
        if (!hasLower) {
            if (t >= p.param) {
                piece.lower = p;
                hasLower = true;
            }
        } else if (std::fabs(p.param - piece.lower.param) <= tolerance) {
            continue;
        } else if (p.param < t) {
            piece.lower = p;
        } else {
            piece.upper = p;
            hasUpper = true;
        }
    }
    // A missing bound is taken from the other side of the seam. With cuts at 0.2 and 0.6, a pick
    // at 0.1 or 0.8 gives lower 0.6 and upper 0.2.
    if (closed) {
        if (!hasLower && lastValid)
            piece.lower = *lastValid;
        if (!hasUpper && firstValid)
            piece.upper = *firstValid;
    }
    return piece;
}

SketchTrimGraph::SketchTrimGraph(const xj3d::Sketch* sketch, double tolerance) : SketchNodeGraph(sketch, tolerance)
{
    // A null sketch leaves the graph without nodes and init is not run.
    if (sketch)
        valid = init();
}

bool SketchTrimGraph::addNode(const std::shared_ptr<SketchTrimNode>& node)
{
    if (!node || nodes.count(node->id))
        return false;
    nodes[node->id] = node;
    return true;
}

TrimPiece SketchTrimGraph::findPiece(const xjdb::ElementId& id, const xjge::Vector2& pick) const
{
    const std::shared_ptr<SketchTrimNode> node = getNode(id);
    return node ? node->findPiece(*this, pick, tolerance) : TrimPiece::empty();
}

bool SketchTrimGraph::init()
{
    const xjdb::Database* database = sketch->getDatabase();
    if (!database)
        return false;

    const std::vector<const xj3d::SketchCurve*> curves = collectSketchCurves(*sketch, *database);
    for (const xj3d::SketchCurve* curve : curves) {
        auto node = std::make_shared<SketchTrimNode>(curve->getId());
        // The params given to the ends are provisional: updateParameters measures them again with
        // the intersections.
        if (!curve->isClosed())
            node->points.push_back({0.0, curve->getStartPoint(), xjdb::ElementId::kNull});
        nodes[curve->getId()] = node;
    }

    std::vector<xjge::BoundingBox2> boxes(curves.size());
    SketchCurveBoxTree tree;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        boxes[i] = curves[i]->getBoundingBox();
        boxes[i].expand(kGrowth);
        // The tree hands back the index, which addresses curves and boxes alike. Empty boxes stay
        // out and are passed over in the loop below as well.
        if (!boxes[i].isEmpty())
            tree.insert(boxes[i], {curves[i]->getId(), static_cast<int64_t>(i)});
    }

    std::set<std::pair<int64_t, int64_t>> pairs;
    std::vector<xjge::Vector2> found;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const xj3d::SketchCurveImpl* a = boxes[i].isEmpty() ? nullptr : curveImpl(curves[i]);
        if (!a)
            continue;
        const int64_t self = static_cast<int64_t>(i);
        for (int64_t j : tree.overlapping(boxes[i])) {
            // Overlap is found from both sides. Handling curve 0 with curve 2 stores (2, 0), which
            // is the key looked up when the outer loop reaches 2; otherwise each intersection
            // would be recorded twice.
            if (j == self || pairs.count({self, j}))
                continue;
            const xj3d::SketchCurveImpl* b = curveImpl(curves[j]);
            if (!b)
                continue;
            found.clear();
            a->intersectWith(*b, found);
            pairs.insert({j, self});
            const std::shared_ptr<SketchTrimNode>& nodeA = nodes[curves[i]->getId()];
            const std::shared_ptr<SketchTrimNode>& nodeB = nodes[curves[j]->getId()];
            for (const xjge::Vector2& point : found) {
                // Each intersection goes to both nodes, each naming the opposite curve. The param
                // stays unset until all points are collected.
                nodeA->points.push_back({kUnsetParameter, point, curves[j]->getId()});
                nodeB->points.push_back({kUnsetParameter, point, curves[i]->getId()});
            }
        }
    }

    for (const xj3d::SketchCurve* curve : curves)
        if (!curve->isClosed())
            nodes[curve->getId()]->points.push_back({1.0, curve->getEndPoint(), xjdb::ElementId::kNull});
    for (auto& entry : nodes)
        entry.second->updateParameters(database);
    return true;
}

#include "sketch/SketchExtendGraph.h"

#include "commands/CommandGeometryUtils.h"
#include "sketch/CurveParameters.h"
#include "sketch/SketchEditGraph.h"

#include <xj3d/Sketch.h>
#include <xj3d/SketchArc.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchEllipse.h>
#include <xj3d/SketchEllipseArc.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchSpline.h>
#include <xj3d/SketchSplineImpl.h>
#include <xjdb/Database.h>
#include <xjge/Intersect.h>

#include <Geom2d_BSplineCurve.hxx>

#include <cmath>
#include <limits>
#include <set>
#include <utility>

namespace {

constexpr double kTwoPi = 2.0 * M_PI;
constexpr double kBeyondEnd = 1e-10;

enum class Kind { Line, Circle, Arc, Ellipse, EllipseArc, Spline, Other };

// The prolonged shape of one curve, read once.
struct Shape {
    Kind kind = Kind::Other;
    xjdb::ElementId id;
    const xj3d::SketchCurve* curve = nullptr;
    xjge::Vector2 start, end;               // lines
    xjge::Vector2 center;                   // circles, arcs, ellipses
    double radius = 0.0;                    // circles, arcs
    xjge::Vector2 majorAxis;                // ellipses
    double ratio = 1.0;                     // ellipses
    opencascade::handle<Geom2d_BSplineCurve> spline;
    bool rays = false;                      // spline with end tangents
    xjge::Vector2 p0, t0, p1, t1;           // spline ends and unit tangents

    bool isCircular() const { return kind == Kind::Circle || kind == Kind::Arc; }
    bool isElliptic() const { return kind == Kind::Ellipse || kind == Kind::EllipseArc; }
    bool usableSpline() const { return kind == Kind::Spline && !spline.IsNull() && rays; }
    xjge::Vector2 startRayThrough() const { return p0 - t0; }
    xjge::Vector2 endRayThrough() const { return p1 + t1; }
};

opencascade::handle<Geom2d_BSplineCurve> occSplineOf(const xj3d::SketchSpline& spline)
{
    const auto* impl = dynamic_cast<const xj3d::SketchSplineImpl*>(spline.getImpl());
    return impl ? impl->getOccSpline() : opencascade::handle<Geom2d_BSplineCurve>();
}

Shape shapeOf(const xj3d::SketchCurve* curve)
{
    Shape s;
    s.curve = curve;
    s.id = curve->getId();
    auto circular = [&s](Kind kind, const auto& c) {
        s.kind = kind;
        s.center = c.getCenter();
        s.radius = c.getRadius();
    };
    auto elliptic = [&s](Kind kind, const auto& e) {
        s.kind = kind;
        s.center = e.getCenter();
        s.majorAxis = e.getMajorAxis();
        s.ratio = e.getRadiusRatio();
    };
    if (xj3d::SketchLine::cast(curve) || xj3d::SketchCenterLine::cast(curve)) {
        s.kind = Kind::Line;
        s.start = curve->getStartPoint();
        s.end = curve->getEndPoint();
    } else if (const auto* circle = xj3d::SketchCircle::cast(curve)) {
        circular(Kind::Circle, *circle);
    } else if (const auto* arc = xj3d::SketchArc::cast(curve)) {
        circular(Kind::Arc, *arc);
    } else if (const auto* ellipse = xj3d::SketchEllipse::cast(curve)) {
        elliptic(Kind::Ellipse, *ellipse);
    } else if (const auto* ellipseArc = xj3d::SketchEllipseArc::cast(curve)) {
        elliptic(Kind::EllipseArc, *ellipseArc);
    } else if (const auto* spline = xj3d::SketchSpline::cast(curve)) {
        s.kind = Kind::Spline;
        s.spline = occSplineOf(*spline);
        s.rays = !s.spline.IsNull() && getCurveEndTangents(s.spline, s.p0, s.t0, s.p1, s.t1);
    }
    return s;
}

xjge::BoundingBox2 prolongedBox(const Shape& s)
{
    xjge::BoundingBox2 box(xjge::Vector2(std::numeric_limits<double>::max(), std::numeric_limits<double>::max()),
                           xjge::Vector2(-std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()));
    if (s.isCircular()) {
        box.set(s.center - xjge::Vector2(s.radius, s.radius), s.center + xjge::Vector2(s.radius, s.radius));
    } else if (s.isElliptic()) {
        xjge::Vector2 min, max;
        ellipseBoundingBox(s.center, s.majorAxis, s.ratio, min, max);
        box.set(min, max);
    } else if (s.kind == Kind::Spline) {
        box = s.curve->getBoundingBox();
    }
    return box;
}

// Up to four counted points appended to a list.
void appendCounted(std::vector<xjge::Vector2>& points, int count, const xjge::Vector2 (&found)[4])
{
    for (int i = 0; i < count && i < 4; ++i)
        points.push_back(found[i]);
}

// The infinite line of L with the prolonged curve C.
std::vector<xjge::Vector2> lineWith(const Shape& l, const Shape& c)
{
    std::vector<xjge::Vector2> points;
    xjge::Vector2 found[4];
    if (c.kind == Kind::Line) {
        if (xjge::intersectLineLine(l.start, l.end, c.start, c.end, found[0]))
            points.push_back(found[0]);
    } else if (c.isCircular()) {
        appendCounted(points, xjge::intersectLineCircle(l.start, l.end, c.center, c.radius, found[0], found[1]),
                      found);
    } else if (c.isElliptic()) {
        appendCounted(points,
                      xjge::intersectLineEllipse(l.start, l.end, c.center, c.majorAxis, c.ratio, found[0], found[1]),
                      found);
    } else if (c.usableSpline()) {
        xjge::intersectLineSpline(l.start, l.end, c.spline, points);
        if (xjge::intersectLineRayLine(l.start, l.end, c.p0, c.startRayThrough(), found[0]))
            points.push_back(found[0]);
        if (xjge::intersectLineRayLine(l.start, l.end, c.p1, c.endRayThrough(), found[0]))
            points.push_back(found[0]);
    }
    return points;
}

// The two curves' rays with each other's curves and with each other; the
// two spline curves themselves are not intersected.
std::vector<xjge::Vector2> intersectSplineExtensions(const Shape& a, const Shape& b)
{
    std::vector<xjge::Vector2> points;
    xjge::intersectSplineRayLine(a.spline, b.p0, b.startRayThrough(), points);
    xjge::intersectSplineRayLine(a.spline, b.p1, b.endRayThrough(), points);
    xjge::intersectSplineRayLine(b.spline, a.p0, a.startRayThrough(), points);
    xjge::intersectSplineRayLine(b.spline, a.p1, a.endRayThrough(), points);
    const std::pair<xjge::Vector2, xjge::Vector2> raysA[2] = {{a.p0, a.startRayThrough()}, {a.p1, a.endRayThrough()}};
    const std::pair<xjge::Vector2, xjge::Vector2> raysB[2] = {{b.p0, b.startRayThrough()}, {b.p1, b.endRayThrough()}};
    for (const auto& ra : raysA)
        for (const auto& rb : raysB) {
            xjge::Vector2 point;
            if (xjge::intersectRayLineRayLine(ra.first, ra.second, rb.first, rb.second, point))
                points.push_back(point);
        }
    return points;
}

// The spline's rays with the prolonged curve C (and C's spline partner);
// false when the pair computes nothing.
bool splineWith(const Shape& s, const Shape& c, std::vector<xjge::Vector2>& points)
{
    if (c.isCircular()) {
        xjge::intersectCircleRayLine(c.center, c.radius, s.p0, s.startRayThrough(), points);
        xjge::intersectCircleRayLine(c.center, c.radius, s.p1, s.endRayThrough(), points);
    } else if (c.isElliptic()) {
        xjge::intersectEllipseRayLine(c.center, c.majorAxis, c.ratio, s.p0, s.startRayThrough(), points);
        xjge::intersectEllipseRayLine(c.center, c.majorAxis, c.ratio, s.p1, s.endRayThrough(), points);
    } else if (c.usableSpline() && c.id != s.id) {
        points = intersectSplineExtensions(s, c);
    } else {
        return false;
    }
    return true;
}

// The full circle or ellipse of arc I with its neighbour J; false when the
// pair computes nothing.
bool arcWith(const Shape& i, const Shape& j, std::vector<xjge::Vector2>& points)
{
    xjge::Vector2 found[4];
    int count = 0;
    if (i.kind == Kind::Arc) {
        if (j.isCircular())
            count = xjge::intersectCircleCircle(i.center, i.radius, j.center, j.radius, found[0], found[1]);
        else if (j.isElliptic())
            count = xjge::intersectCircleEllipse(i.center, i.radius, j.center, j.majorAxis, j.ratio, found[0],
                                                 found[1], found[2], found[3]);
        else if (j.kind == Kind::Spline && !j.spline.IsNull())
            xjge::intersectCircleSpline(i.center, i.radius, j.spline, points);
        else
            return false;
    } else if (i.kind == Kind::EllipseArc) {
        if (j.isCircular())
            count = xjge::intersectCircleEllipse(j.center, j.radius, i.center, i.majorAxis, i.ratio, found[0],
                                                 found[1], found[2], found[3]);
        else if (j.isElliptic())
            count = xjge::intersectEllipseEllipse(i.center, i.majorAxis, i.ratio, j.center, j.majorAxis, j.ratio,
                                                  found[0], found[1], found[2], found[3]);
        else if (j.kind == Kind::Spline && !j.spline.IsNull())
            xjge::intersectEllipseSpline(i.center, i.majorAxis, i.ratio, j.spline, points);
        else
            return false;
    } else {
        return false;
    }
    appendCounted(points, count, found);
    return true;
}

// The angle of a parameter on an arc that starts at s0 and sweeps `sweep`.
double angleOfParameter(double parameter, double sweep, double s0)
{
    return normalizeAngle(parameter * sweep + s0);
}

// A parameter on the prolongation (an unset one is not).
bool beyondEnds(double parameter)
{
    return parameter < -kBeyondEnd || (parameter > 1.0 + kBeyondEnd && parameter != kUnsetParameter);
}

}  // namespace

bool ExtendRange::isValid() const
{
    auto usable = [](double t) {
        return std::isfinite(t) && t != std::numeric_limits<double>::max() && t != -std::numeric_limits<double>::max();
    };
    return usable(start.parameter) && usable(end.parameter);
}

void ellipseBoundingBox(const xjge::Vector2& center, const xjge::Vector2& majorAxis, double ratio, xjge::Vector2& min,
                        xjge::Vector2& max)
{
    const double a = majorAxis.length();
    const double theta = std::atan2(majorAxis.y(), majorAxis.x());
    const double c = std::fabs(std::cos(theta));
    const double s = std::fabs(std::sin(theta));
    const xjge::Vector2 half(c * a + s * a * ratio, c * a * ratio + s * a);
    min = center - half;
    max = center + half;
}

SketchExtendNode::SketchExtendNode(const xjdb::ElementId& id) : id(id) {}

void SketchExtendNode::addCandidate(const xjge::Vector2& point, const xjdb::ElementId& otherId)
{
    candidates.push_back({kUnsetParameter, point, otherId});
}

void SketchExtendNode::updateSegmentParameters(const xjge::Vector2& start, const xjge::Vector2& end)
{
    for (ExtendCandidate& candidate : candidates)
        candidate.parameter = segmentParameterAt(start, end, candidate.point, kParameterSnapTolerance);
}

void SketchExtendNode::updateParameters(const xjdb::Database* database)
{
    const xjdb::Element* element = database ? database->getElement(id) : nullptr;
    if (const auto* line = xj3d::SketchLine::cast(element)) {
        updateSegmentParameters(line->getStartPoint(), line->getEndPoint());
    } else if (const auto* axis = xj3d::SketchCenterLine::cast(element)) {
        updateSegmentParameters(axis->getStartPoint(), axis->getEndPoint());
    } else {
        double sweep = 1.0;
        if (const auto* arc = xj3d::SketchArc::cast(element))
            sweep = arc->getTotalAngle();
        else if (const auto* ellipseArc = xj3d::SketchEllipseArc::cast(element))
            sweep = ellipseArc->getTotalAngle();
        for (ExtendCandidate& candidate : candidates)
            candidate.parameter = sweep > kMinGraphSweep
                                      ? curveParameterAt(element, candidate.point, kParameterSnapTolerance)
                                      : kUnsetParameter;
    }
    sortByParameter(candidates, &ExtendCandidate::parameter);
}

ExtendRange SketchExtendNode::computeExtension(const SketchExtendGraph& graph, const xjge::Vector2& point) const
{
    const ExtendCandidate unset{kUnsetParameter, xjge::Vector2(0.0, 0.0), xjdb::ElementId::kNull};
    ExtendRange result{unset, unset};
    const xjdb::Database* database = graph.getDatabase();
    const auto* curve =
        xj3d::SketchCurve::cast(database ? database->getElement(id) : static_cast<const xjdb::Element*>(nullptr));
    if (closed || !curve || curve->isErased() || curve->isClosed())
        return result;
    const bool anyUsable = std::any_of(candidates.begin(), candidates.end(), [&](const ExtendCandidate& c) {
        return beyondEnds(c.parameter) && isCandidateValid(database, graph, c);
    });
    if (!anyUsable)
        return result;

    const auto* arc = xj3d::SketchArc::cast(curve);
    const auto* ellipseArc = xj3d::SketchEllipseArc::cast(curve);
    double t = kUnsetParameter;
    if (xj3d::SketchLine::cast(curve) || xj3d::SketchCenterLine::cast(curve) || arc || ellipseArc)
        t = curveParameterAt(curve, point, kParameterSnapTolerance);
    else if (const auto* spline = xj3d::SketchSpline::cast(curve))
        t = splineParameterClamped(*spline, point, kParameterSnapTolerance);
    else
        return result;

    result.start = {0.0, curve->getStartPoint(), xjdb::ElementId::kNull};
    result.end = {1.0, curve->getEndPoint(), xjdb::ElementId::kNull};
    const bool atEnd = t >= 0.5;  // an unset t counts as the end

    if (!arc && !ellipseArc) {
        if (atEnd) {
            for (const ExtendCandidate& c : candidates)
                if (c.parameter > 1.0 + kBeyondEnd && beyondEnds(c.parameter) && isCandidateValid(database, graph, c)) {
                    result.end = c;
                    break;
                }
        } else {
            for (auto it = candidates.rbegin(); it != candidates.rend(); ++it)
                if (it->parameter < -kBeyondEnd && isCandidateValid(database, graph, *it)) {
                    result.start = *it;
                    break;
                }
        }
        return result;
    }

    const double s0 = normalizeAngle(arc ? arc->getStartAngle() : ellipseArc->getStartAngle());
    const double e0 = normalizeAngle(arc ? arc->getEndAngle() : ellipseArc->getEndAngle());
    const double sweep = arc ? arc->getTotalAngle() : ellipseArc->getTotalAngle();
    double best = std::numeric_limits<double>::infinity();
    for (const ExtendCandidate& c : candidates) {
        if (!beyondEnds(c.parameter))
            continue;
        const double phi = angleOfParameter(c.parameter, sweep, s0);
        const double distance = atEnd ? (phi < e0 ? phi + kTwoPi : phi) - e0 : s0 - (phi > s0 ? phi - kTwoPi : phi);
        if (distance < best && isCandidateValid(database, graph, c)) {
            best = distance;
            (atEnd ? result.end : result.start) = c;
        }
    }
    return result;
}

bool isCandidateValid(const xjdb::Database* database, const SketchExtendGraph& graph,
                      const ExtendCandidate& candidate)
{
    const std::shared_ptr<SketchExtendNode> other = graph.getNode(candidate.curveId);
    if (!other)
        return false;
    if (other->closed)
        return true;
    return isPointWithinCurve(other->id, database, candidate.point);
}

SketchExtendGraph::SketchExtendGraph(const xj3d::Sketch* sketch, double tolerance)
    : SketchNodeGraph(sketch, tolerance)
{
    if (sketch)
        valid = init();
}

bool SketchExtendGraph::init()
{
    const xjdb::Database* database = sketch->getDatabase();
    if (!database)
        return false;

    std::vector<Shape> shapes;
    std::vector<std::size_t> lines, splines;
    shapes.reserve(100);
    lines.reserve(100);
    splines.reserve(20);
    for (const xj3d::SketchCurve* curve : collectSketchCurves(*sketch, *database)) {
        shapes.push_back(shapeOf(curve));
        if (shapes.back().kind == Kind::Line)
            lines.push_back(shapes.size() - 1);
        else if (shapes.back().usableSpline())
            splines.push_back(shapes.size() - 1);
    }
    for (const Shape& s : shapes) {
        auto node = std::make_shared<SketchExtendNode>(s.id);
        node->closed = s.curve->isClosed();
        nodes[s.id] = node;
    }

    std::vector<xjge::BoundingBox2> boxes(shapes.size());
    SketchCurveBoxTree tree;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        boxes[i] = prolongedBox(shapes[i]);
        if (!boxes[i].isEmpty())
            tree.insert(boxes[i], {shapes[i].id, static_cast<int64_t>(i)});
    }

    std::set<std::pair<xjdb::ElementId, xjdb::ElementId>> idPairs;
    auto record = [this](const Shape& a, const Shape& b, const std::vector<xjge::Vector2>& points) {
        const std::shared_ptr<SketchExtendNode> nodeA = nodes[a.id];
        const std::shared_ptr<SketchExtendNode> nodeB = getNode(b.id);
        for (const xjge::Vector2& point : points) {
            nodeA->addCandidate(point, b.id);
            if (nodeB && !nodeB->closed)
                nodeB->addCandidate(point, a.id);
        }
    };

    // Lines against every curve.
    for (std::size_t li : lines) {
        const Shape& l = shapes[li];
        for (const Shape& c : shapes) {
            if (c.id == l.id || idPairs.count({l.id, c.id}))
                continue;
            if (c.kind == Kind::Other || (c.kind == Kind::Spline && !c.usableSpline()))
                continue;
            const std::vector<xjge::Vector2> points = lineWith(l, c);
            idPairs.insert({c.id, l.id});
            record(l, c, points);
        }
    }
    // Spline rays against the curves other than lines.
    for (std::size_t si : splines) {
        const Shape& s = shapes[si];
        for (const Shape& c : shapes) {
            if (idPairs.count({s.id, c.id}) || c.kind == Kind::Line)
                continue;
            std::vector<xjge::Vector2> points;
            if (!splineWith(s, c, points))
                continue;
            idPairs.insert({c.id, s.id});
            record(s, c, points);
        }
    }
    // Arcs and elliptical arcs against their neighbours in the tree.
    std::set<std::pair<int64_t, int64_t>> indexPairs;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const Shape& a = shapes[i];
        if (a.curve->isClosed() || a.kind == Kind::Line || a.kind == Kind::Spline || boxes[i].isEmpty())
            continue;
        for (int64_t j : tree.overlapping(boxes[i])) {
            const int64_t self = static_cast<int64_t>(i);
            if (j == self || indexPairs.count({self, j}))
                continue;
            std::vector<xjge::Vector2> points;
            if (!arcWith(a, shapes[j], points))
                continue;
            indexPairs.insert({j, self});
            record(a, shapes[j], points);
        }
    }

    for (auto& entry : nodes)
        entry.second->updateParameters(database);
    return true;
}

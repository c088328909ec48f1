/*
 * Finds where the curves of one sketch would meet if they were prolonged, and picks the nearest
 * such point beyond an end of a chosen curve. The graph reads the curves into plain shapes when it
 * is built, and the pairwise intersections are computed later, when a node is first asked for.
 * Gathering stores bare points; measuring then turns them into parameters on the node's own curve,
 * 0 at its start and 1 at its end, and sorts them. Choosing an extension relies on that order for
 * lines and splines, and compares angles for arcs. Whether a partner really reaches a point is
 * tested against the database at that moment.
 */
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

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr double kTwoPi = 2.0 * M_PI;
// Slack around 0 and 1, so that a meeting point at the curve's own end is not taken for growth:
// 1.00000000005 still counts as the end.
constexpr double kBeyondEnd = 1e-10;

enum class Kind { Line, Circle, Arc, Ellipse, EllipseArc, Spline, Other };

// The prolonged shape of one curve, read once.
struct Shape {
    // Decides which of the fields below hold data; the others keep their defaults and must not be
    // read.
    Kind kind = Kind::Other;
    xjdb::ElementId id;
    bool closed = false;                    // the curve's own closure when read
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
    // Lines and rays need both the curve and its end tangents. A spline with a curve but no
    // tangents can still be met by an arc's full circle, see arcWith.
    bool usableSpline() const { return kind == Kind::Spline && !spline.IsNull() && rays; }
    // A second point on the ray, not a direction. The start tangent points into the curve, so it
    // is subtracted to lead away: p0 (0,0) with t0 (1,0) gives (-1,0).
    xjge::Vector2 startRayThrough() const { return p0 - t0; }
    xjge::Vector2 endRayThrough() const { return p1 + t1; }
};

// Gives a null handle when the spline has another kind of implementation; shapeOf then leaves the
// shape without rays.
opencascade::handle<Geom2d_BSplineCurve> occSplineOf(const xj3d::SketchSpline& spline)
{
    const auto* impl = dynamic_cast<const xj3d::SketchSplineImpl*>(spline.getImpl());
    return impl ? impl->getOccSpline() : opencascade::handle<Geom2d_BSplineCurve>();
}

// The curve must not be null. A type that matches no cast stays Kind::Other but still gets its id
// and closure, so positions in the shape list keep matching the sketch's curves.
Shape shapeOf(const xj3d::SketchCurve* curve)
{
    Shape s;
    s.id = curve->getId();
    s.closed = curve->isClosed();
    // Serves circles and arcs alike. An arc's angles are not read, because its prolongation is the
    // full circle.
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

// The box used to pair arcs with their neighbours. Arcs get the box of their full circle or
// ellipse, since the meeting point may lie on the part not drawn yet.
xjge::BoundingBox2 prolongedBox(const Shape& s, const xj3d::SketchCurve& curve)
{
    // Minimum above maximum marks the box as empty. Lines and unrecognised curves keep it, which
    // leaves them out of the tree.
    xjge::BoundingBox2 box(xjge::Vector2(std::numeric_limits<double>::max(), std::numeric_limits<double>::max()),
                           xjge::Vector2(-std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()));
    if (s.isCircular()) {
        box.set(s.center - xjge::Vector2(s.radius, s.radius), s.center + xjge::Vector2(s.radius, s.radius));
    } else if (s.isElliptic()) {
        xjge::Vector2 min, max;
        ellipseBoundingBox(s.center, s.majorAxis, s.ratio, min, max);
        box.set(min, max);
    } else if (s.kind == Kind::Spline) {
        // The rays are unbounded and not covered by this box; gather pairs them with circles and
        // ellipses without using boxes.
        box = curve.getBoundingBox();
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
    // L must be of Kind::Line, as its start and end are read unchecked. The points may lie off
    // both drawn curves; isCandidateValid sorts that out later.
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
        // The spline counts as its own curve plus a straight ray at each end, so three
        // intersections add up in one list.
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
    // Each pair holds a ray's origin and a second point on it. Two rays on either side make four
    // combinations.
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
        // This branch replaces the list while the others append to it, so callers pass an empty
        // one. The id test keeps a spline from meeting itself; gather relies on it because its
        // loop does not skip the curve's own position.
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
    // Stays 0 in the spline branches, which write into points themselves, so the final append adds
    // nothing for them.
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
        // The circle goes first in the call, so here the neighbour's data precedes the arc's own.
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

// Whether arcWith computes anything for the pair (I, J).
bool arcPairs(const Shape& i, const Shape& j)
{
    // Must accept the same pairs as the branches of arcWith. If the two drift apart, gather would
    // skip a pair nobody computed or add one twice.
    if (i.kind != Kind::Arc && i.kind != Kind::EllipseArc)
        return false;
    return j.isCircular() || j.isElliptic() || (j.kind == Kind::Spline && !j.spline.IsNull());
}

// Whether a line's prolongation is intersected with the curve at all.
bool meetsLines(const Shape& c)
{
    // Must agree with the branches of lineWith: a spline without end tangents is left out there
    // too.
    return c.kind != Kind::Other && (c.kind != Kind::Spline || c.usableSpline());
}

// The angle of a parameter on an arc that starts at s0 and sweeps `sweep`.
double angleOfParameter(double parameter, double sweep, double s0)
{
    // Parameter 0 gives the start angle and 1 the end angle. In degrees, a start of 300 and a
    // sweep of 90 put parameter 1.5 at 435, which normalizes to 75.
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
    // isfinite rejects infinities and NaN but lets the largest double through, so both its signs
    // are compared separately.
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
    // The point has no parameter yet; updateParameters has to run before computeExtension can use
    // it.
    candidates.push_back({kUnsetParameter, point, otherId});
}

// Leaves the order as it was; updateParameters sorts afterwards.
void SketchExtendNode::updateSegmentParameters(const xjge::Vector2& start, const xjge::Vector2& end)
{
    for (ExtendCandidate& candidate : candidates)
        candidate.parameter = segmentParameterAt(start, end, candidate.point, kParameterSnapTolerance);
}

// Measures the stored points again on the curve as it now is; the points themselves do not change.
// Needed after gathering and after the curve is modified, since moving an end shifts what 0 and 1
// stand for.
void SketchExtendNode::updateParameters(const xjdb::Database* database)
{
    const xjdb::Element* element = database ? database->getElement(id) : nullptr;
    if (const auto* line = xj3d::SketchLine::cast(element)) {
        updateSegmentParameters(line->getStartPoint(), line->getEndPoint());
    } else if (const auto* axis = xj3d::SketchCenterLine::cast(element)) {
        updateSegmentParameters(axis->getStartPoint(), axis->getEndPoint());
    } else {
        // The default lets curves without a sweep pass the test below. An arc whose sweep is not
        // above the minimum gets unset parameters, because its parameter is a fraction of that
        // sweep.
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
    // computeExtension stops at the first match for lines and splines, which is the nearest one
    // only in sorted order.
    sortByParameter(candidates, &ExtendCandidate::parameter);
}

// Has three outcomes: an unset range when the curve is closed, gone, or has no usable candidate at
// either end; the plain range 0 to 1 when only the other end could grow; otherwise one side
// replaced by the chosen candidate. The node must have been filled through getNode first.
ExtendRange SketchExtendNode::computeExtension(const SketchExtendGraph& graph, const xjge::Vector2& point) const
{
    const ExtendCandidate unset{kUnsetParameter, xjge::Vector2(0.0, 0.0), xjdb::ElementId::kNull};
    ExtendRange result{unset, unset};
    const xjdb::Database* database = graph.getDatabase();
    const auto* curve =
        xj3d::SketchCurve::cast(database ? database->getElement(id) : static_cast<const xjdb::Element*>(nullptr));
    // The closure noted at build time and the curve's present closure are both tested, as the
    // curve may have changed in between.
    if (closed || !curve || curve->isErased() || curve->isClosed())
        return result;
    // Looks at both ends before the pick point is considered. This is what separates a curve that
    // cannot grow from one whose chosen end has nothing to reach.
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
    // On a line from 0 to 10, a pick next to 3 gives 0.3 and grows the start, one next to 7 gives
    // 0.7 and grows the end.
    const bool atEnd = t >= 0.5;  // an unset t counts as the end

    if (!arc && !ellipseArc) {
        // With sorted parameters -0.4, -0.1, 1.2 and 1.7, the forward walk stops at 1.2 and the
        // backward walk at -0.1, the nearest on either side. The extra beyondEnds test excludes
        // the unset value, which the plain comparison with 1 could let through.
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

    // Sorted parameters are not enough on an arc: its full circle leads to the same point from
    // either end. So candidates from both sides are compared by the angle to travel,
    // counter-clockwise from the end or clockwise from the start.
    const double s0 = normalizeAngle(arc ? arc->getStartAngle() : ellipseArc->getStartAngle());
    const double e0 = normalizeAngle(arc ? arc->getEndAngle() : ellipseArc->getEndAngle());
    const double sweep = arc ? arc->getTotalAngle() : ellipseArc->getTotalAngle();
    double best = std::numeric_limits<double>::infinity();
    for (const ExtendCandidate& c : candidates) {
        if (!beyondEnds(c.parameter))
            continue;
        const double phi = angleOfParameter(c.parameter, sweep, s0);
        // In degrees, an end at 350 and a candidate at 10 give 370 - 350 = 20. A start at 10 and a
        // candidate at 350 give 10 - (-10) = 20. Without the added turn the differences would be
        // negative and win wrongly.
        const double distance = atEnd ? (phi < e0 ? phi + kTwoPi : phi) - e0 : s0 - (phi > s0 ? phi - kTwoPi : phi);
        if (distance < best && isCandidateValid(database, graph, c)) {
            // The candidate keeps its own parameter, so the end side can receive a negative one;
            // whoever applies the range must go by the angle.
            best = distance;
            (atEnd ? result.end : result.start) = c;
        }
    }
    return result;
}

bool isCandidateValid(const xjdb::Database* database, const SketchExtendGraph& graph,
                      const ExtendCandidate& candidate)
{
    // Uses findNode, because getNode would compute the partner's own intersections just to read
    // its closure.
    const std::shared_ptr<SketchExtendNode> other = graph.findNode(candidate.curveId);
    if (!other)
        return false;
    if (other->closed)
        return true;
    // A point where only the two prolongations cross fails here, but stays in the list. It becomes
    // usable once the partner has grown far enough to contain it.
    return isPointWithinCurve(other->id, database, candidate.point);
}

// The prolonged curves of the sketch when the graph was built, and what
// finds a curve's partners among them. A node's candidates are the ones the
// pairwise rules give it, in the order of the pairs: lines against every
// curve, then spline rays against the curves other than lines, then arcs
// against the curves whose boxes overlap theirs; each pair once, the point
// lists shared by both curves (a closed curve takes none as partner).
struct SketchExtendGraph::Prolongations {
    std::vector<Shape> shapes;            // the sketch's curves in its order
    std::vector<std::size_t> lines;       // positions of lines and centre lines
    std::vector<std::size_t> splines;     // positions of splines with end rays
    // Parallel to shapes; an empty box means the curve takes no part in the box search.
    std::vector<xjge::BoundingBox2> boxes;
    std::vector<char> arcs;               // open curves searched by their box (arcs, elliptical arcs)
    // Parallel to shapes, 1 once the node's candidates have been added.
    std::vector<char> gathered;
    std::vector<std::pair<xjdb::ElementId, std::size_t>> positions;  // by id
    // Holds the non-empty boxes; the number stored with each is the curve's position in shapes.
    SketchCurveBoxTree tree;

    // The position of the curve, or the curve count.
    std::size_t positionOf(const xjdb::ElementId& id) const
    {
        // Position 0 sorts before or level with any entry of the same id, so the search lands on
        // that id's first entry. The list must be sorted by id, which init does.
        const auto it = std::lower_bound(positions.begin(), positions.end(), std::make_pair(id, std::size_t(0)));
        return it != positions.end() && it->first == id ? it->second : shapes.size();
    }

    void gather(std::size_t n, SketchExtendNode& node) const;
};

// Appends the candidates of the curve at position n, whose node must be the one passed. It does
// not clear old ones, so a second call would double them; getNode guards against that. Computing a
// pair from the same side for both its curves gives both the same points.
void SketchExtendGraph::Prolongations::gather(std::size_t n, SketchExtendNode& node) const
{
    const Shape& self = shapes[n];
    auto add = [&node](const std::vector<xjge::Vector2>& points, const Shape& other) {
        for (const xjge::Vector2& point : points)
            node.addCandidate(point, other.id);
    };

    // Lines against every curve: the lines before this one took it as
    // partner, then this line takes every curve after them.
    if (self.kind == Kind::Line) {
        for (std::size_t l : lines) {
            // Positions were added in rising order, so the rest of the list lies at or after this
            // curve.
            if (l >= n)
                break;
            if (!self.closed)
                add(lineWith(shapes[l], self), shapes[l]);
        }
        for (std::size_t c = 0; c < shapes.size(); ++c) {
            const Shape& other = shapes[c];
            if (c == n || (other.kind == Kind::Line && c < n) || !meetsLines(other))
                continue;
            add(lineWith(self, other), other);
        }
    } else if (meetsLines(self) && !self.closed) {
        // The line is the first argument whichever comes first in the sketch, so no position test
        // is needed.
        for (std::size_t l : lines)
            add(lineWith(shapes[l], self), shapes[l]);
    }

    // Spline rays against the curves other than lines, the same way round.
    if (self.usableSpline()) {
        for (std::size_t p : splines) {
            if (p >= n)
                break;
            if (!self.closed)
                add(intersectSplineExtensions(shapes[p], self), shapes[p]);
        }
        for (std::size_t c = 0; c < shapes.size(); ++c) {
            const Shape& other = shapes[c];
            // The curve itself and splines without rays can pass this filter; splineWith answers
            // false for them.
            if (other.kind == Kind::Line || (other.usableSpline() && c < n))
                continue;
            std::vector<xjge::Vector2> points;
            if (splineWith(self, other, points))
                add(points, other);
        }
    } else if ((self.isCircular() || self.isElliptic()) && !self.closed) {
        for (std::size_t p : splines) {
            std::vector<xjge::Vector2> points;
            if (splineWith(shapes[p], self, points))
                add(points, shapes[p]);
        }
    }

    // Arcs against the curves whose boxes overlap theirs: the arcs before
    // this curve that take it as partner, in their order, then, for an arc,
    // its own partners in the order the tree reports them.
    if (boxes[n].isEmpty() || (self.closed && !arcs[n]))
        return;
    // Overlapping boxes are just a filter: curves with separate boxes cannot meet, and the exact
    // test follows in arcWith.
    const std::vector<int64_t> found = tree.overlapping(boxes[n]);
    // An arc before this one took it as partner (and so did every arc for
    // a curve that is not searched itself).
    auto takenBefore = [&](std::size_t j) { return j != n && arcs[j] && (!arcs[n] || j < n); };
    std::vector<std::size_t> before;
    for (int64_t j : found)
        if (takenBefore(static_cast<std::size_t>(j)))
            before.push_back(static_cast<std::size_t>(j));
    // The tree reports in its own order; sorting restores the order of the sketch.
    std::sort(before.begin(), before.end());
    for (std::size_t j : before) {
        std::vector<xjge::Vector2> points;
        if (arcWith(shapes[j], self, points))
            add(points, shapes[j]);
    }
    if (!arcs[n])
        return;
    for (int64_t entry : found) {
        const std::size_t j = static_cast<std::size_t>(entry);
        // An earlier curve can be marked in arcs without being an arc, such as an ellipse that
        // reports itself open. arcWith gave nothing from its side, so arcPairs lets this arc
        // compute the pair here.
        if (j == n || (takenBefore(j) && arcPairs(shapes[j], self)))
            continue;
        std::vector<xjge::Vector2> points;
        if (arcWith(self, shapes[j], points))
            add(points, shapes[j]);
    }
}

SketchExtendGraph::SketchExtendGraph(const xj3d::Sketch* sketch, double tolerance)
    : SketchNodeGraph(sketch, tolerance)
{
    if (sketch)
        valid = init();
}

SketchExtendGraph::~SketchExtendGraph() = default;

std::shared_ptr<SketchExtendNode> SketchExtendGraph::findNode(const xjdb::ElementId& id) const
{
    return SketchNodeGraph::getNode(id);
}

// Though const, the first call for an id fills the node, so it costs one pass over the sketch's
// curves; later calls return it as kept. An unknown id gives an empty pointer.
std::shared_ptr<SketchExtendNode> SketchExtendGraph::getNode(const xjdb::ElementId& id) const
{
    std::shared_ptr<SketchExtendNode> node = findNode(id);
    if (!node || !prolongations)
        return node;
    const std::size_t n = prolongations->positionOf(id);
    if (n < prolongations->shapes.size() && !prolongations->gathered[n]) {
        prolongations->gathered[n] = 1;
        // The new candidates are unmeasured and unsorted, so updateParameters has to follow before
        // the node is handed out.
        prolongations->gather(n, *node);
        node->updateParameters(getDatabase());
    }
    return node;
}

// Fills the shapes, boxes, arc marks and positions in step, one entry per curve, so that one index
// fits them all. No intersection is computed here. Without a database it fails and leaves the
// graph with no prolongations.
bool SketchExtendGraph::init()
{
    const xjdb::Database* database = sketch->getDatabase();
    if (!database)
        return false;

    auto p = std::make_unique<Prolongations>();
    const std::vector<const xj3d::SketchCurve*> curves = collectSketchCurves(*sketch, *database);
    p->shapes.reserve(curves.size());
    p->boxes.reserve(curves.size());
    p->arcs.reserve(curves.size());
    p->positions.reserve(curves.size());
    for (const xj3d::SketchCurve* curve : curves) {
        const std::size_t at = p->shapes.size();
        p->shapes.push_back(shapeOf(curve));
        // Refers into the shapes vector, so it must not be used after the next push_back there.
        const Shape& s = p->shapes.back();
        if (s.kind == Kind::Line)
            p->lines.push_back(at);
        else if (s.usableSpline())
            p->splines.push_back(at);
        p->boxes.push_back(prolongedBox(s, *curve));
        const bool boxed = !p->boxes.back().isEmpty();
        if (boxed)
            p->tree.insert(p->boxes.back(), {s.id, static_cast<int64_t>(at)});
        // Closed circles and ellipses start no search of their own but are in the tree, so arcs
        // still find them.
        p->arcs.push_back(!s.closed && s.kind != Kind::Line && s.kind != Kind::Spline && boxed);
        p->positions.emplace_back(s.id, at);

        auto node = std::make_shared<SketchExtendNode>(s.id);
        node->closed = s.closed;
        nodes[s.id] = std::move(node);
    }
    std::sort(p->positions.begin(), p->positions.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    p->gathered.assign(p->shapes.size(), 0);
    // Handed over once complete; until then getNode returns nodes without gathering.
    prolongations = std::move(p);
    return true;
}

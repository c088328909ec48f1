// Extend on a generated plan of a few hundred curves of every kind: the
// targets each curve is offered and the extension of each of its ends agree
// with an all-pairs search of the prolonged curves made here, and do not
// depend on the order in which curves are asked for or on edits made after
// the start.

#include "sketch/SketchExtendGraph.h"

#include "commands/CommandGeometryUtils.h"
#include "sketch/CurveParameters.h"

#include <xj3d/Sketch.h>
#include <xj3d/SketchArc.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchEllipse.h>
#include <xj3d/SketchEllipseArc.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPlane.h>
#include <xj3d/SketchSpline.h>
#include <xj3d/SketchSplineImpl.h>
#include <xjdb/Database.h>
#include <xjge/Intersect.h>

#include <orvextest/ModelBuilder.h>

#include <Geom2d_BSplineCurve.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using xjge::Vector2;
// Compares the extend graph with a plain search over all pairs of curves on a generated floor
// plan. The fixture builds the plan, reads each curve into a Prolonged record, intersects the
// records pair by pair and measures the points found as candidates on each open curve. The first
// test matches targets and extensions with that reference; the others check that nodes are filled
// when first asked for and that edits made in between do not change the points. The tests pick
// some curves by their position in ids, so the order in which the plan adds them matters.
constexpr double kPi = M_PI;
// How far outside 0 to 1 a parameter must lie to count as beyond an end; closer ones are taken as
// the end itself.
constexpr double kBeyond = 1e-10;

// One curve of the plan as the all-pairs search sees it: its prolongation.
struct Prolonged {
    // The kind decides which fields are filled: a and b for lines and centre lines, the centre
    // with a radius or with axis and ratio for conics, and the curve with its ends and tangents
    // for splines.
    enum Kind { Line, Circle, Arc, Ellipse, EllipseArc, Spline } kind = Line;
    xjdb::ElementId id;
    // A closed curve gets no candidates of its own but is still a target for the others.
    bool closed = false;
    Vector2 a, b;              // lines
    Vector2 center, axis;      // conics
    double radius = 0, ratio = 1;
    opencascade::handle<Geom2d_BSplineCurve> spline;
    // The tangents both point along the curve, so the ray at the start goes from p0 to p0 - t0 and
    // the one at the end from p1 to p1 + t1.
    Vector2 p0, t0, p1, t1;    // spline ends and unit tangents
    // Stays unset for lines, which pairPoints deals with before any box is read.
    xjge::BoundingBox2 box;    // the full conic's box, the spline's own

    bool round() const { return kind == Circle || kind == Arc; }
    bool oval() const { return kind == Ellipse || kind == EllipseArc; }
    // An arc that reports itself closed has no end to prolong and is paired like a full circle or
    // ellipse.
    bool openArc() const { return (kind == Arc || kind == EllipseArc) && !closed; }
};

using Points = std::vector<Vector2>;

// Reads just the first count entries, since the intersection routines report how many they found;
// a count of 0 adds nothing.
void addCounted(Points& points, int count, const Vector2* found)
{
    for (int i = 0; i < count; ++i)
        points.push_back(found[i]);
}

// The infinite line of L with the prolongation of C.
Points lineMeets(const Prolonged& l, const Prolonged& c)
{
    Points points;
    Vector2 found[2];
    if (c.kind == Prolonged::Line) {
        if (xjge::intersectLineLine(l.a, l.b, c.a, c.b, found[0]))
            points.push_back(found[0]);
    } else if (c.round()) {
        // The intersection is an argument of addCounted, so it has filled found by the time
        // addCounted reads it.
        addCounted(points, xjge::intersectLineCircle(l.a, l.b, c.center, c.radius, found[0], found[1]), found);
    } else if (c.oval()) {
        addCounted(points, xjge::intersectLineEllipse(l.a, l.b, c.center, c.axis, c.ratio, found[0], found[1]),
                   found);
    } else {
        // A spline's prolongation has three pieces: its own curve here and the two rays below. The
        // line can meet each of them, and all the points are collected.
        xjge::intersectLineSpline(l.a, l.b, c.spline, points);
        if (xjge::intersectLineRayLine(l.a, l.b, c.p0, c.p0 - c.t0, found[0]))
            points.push_back(found[0]);
        if (xjge::intersectLineRayLine(l.a, l.b, c.p1, c.p1 + c.t1, found[0]))
            points.push_back(found[0]);
    }
    return points;
}

// A spline's two rays with the prolongation of C (a conic or another
// spline, whose own curve then meets S's rays, and whose rays meet S's).
Points raysMeet(const Prolonged& s, const Prolonged& c)
{
    Points points;
    // Each ray is held as its origin and a second point that gives its direction, the form the ray
    // routines take.
    const std::pair<Vector2, Vector2> rays[2] = {{s.p0, s.p0 - s.t0}, {s.p1, s.p1 + s.t1}};
    // The conic is taken as its full circle or ellipse, open or closed. The spline's own curve is
    // not tried here; pairPoints adds it for open arcs by way of arcMeets.
    if (c.kind != Prolonged::Spline) {
        for (const auto& ray : rays) {
            if (c.round())
                xjge::intersectCircleRayLine(c.center, c.radius, ray.first, ray.second, points);
            else
                xjge::intersectEllipseRayLine(c.center, c.axis, c.ratio, ray.first, ray.second, points);
        }
        return points;
    }
    // Two splines meet in three ways: the curve of S with the rays of C, the curve of C with the
    // rays of S, and ray with ray, at most four times. Curve with curve is left out, as the graph
    // does not offer those points.
    const std::pair<Vector2, Vector2> others[2] = {{c.p0, c.p0 - c.t0}, {c.p1, c.p1 + c.t1}};
    for (const auto& ray : others)
        xjge::intersectSplineRayLine(s.spline, ray.first, ray.second, points);
    for (const auto& ray : rays)
        xjge::intersectSplineRayLine(c.spline, ray.first, ray.second, points);
    for (const auto& mine : rays)
        for (const auto& theirs : others) {
            Vector2 point;
            if (xjge::intersectRayLineRayLine(mine.first, mine.second, theirs.first, theirs.second, point))
                points.push_back(point);
        }
    return points;
}

// The full circle or ellipse of an arc with the circle, ellipse or spline
// curve of C, for boxes that overlap.
Points arcMeets(const Prolonged& arc, const Prolonged& c)
{
    Points points;
    // The comparisons are strict, so boxes that just touch go on to the intersection: for x from 0
    // to 2 and from 2 to 4, 2 > 2 is false. Tangent circles would be lost otherwise.
    const xjge::BoundingBox2 &p = arc.box, &q = c.box;
    if (p.min().x() > q.max().x() || q.min().x() > p.max().x() || p.min().y() > q.max().y() ||
        q.min().y() > p.max().y())
        return points;
    // Four places, because an ellipse can meet a circle or another ellipse in up to four points.
    Vector2 found[4];
    int count = 0;
    // These two calls append to points themselves and leave count at 0, so addCounted adds nothing
    // after them. The rays of the spline are left to raysMeet.
    if (c.kind == Prolonged::Spline) {
        if (arc.kind == Prolonged::Arc)
            xjge::intersectCircleSpline(arc.center, arc.radius, c.spline, points);
        else
            xjge::intersectEllipseSpline(arc.center, arc.axis, arc.ratio, c.spline, points);
    } else if (arc.kind == Prolonged::Arc && c.round()) {
        count = xjge::intersectCircleCircle(arc.center, arc.radius, c.center, c.radius, found[0], found[1]);
    } else if (arc.kind == Prolonged::Arc) {
        count = xjge::intersectCircleEllipse(arc.center, arc.radius, c.center, c.axis, c.ratio, found[0], found[1],
                                             found[2], found[3]);
    } else if (c.round()) {
        // The routine takes the circle first, so the arguments change places when the arc is the
        // elliptical one. The points are the same either way.
        count = xjge::intersectCircleEllipse(c.center, c.radius, arc.center, arc.axis, arc.ratio, found[0], found[1],
                                             found[2], found[3]);
    } else {
        count = xjge::intersectEllipseEllipse(arc.center, arc.axis, arc.ratio, c.center, c.axis, c.ratio, found[0],
                                              found[1], found[2], found[3]);
    }
    addCounted(points, count, found);
    return points;
}

// Every point where the prolongations of A and B meet by the pairing rules:
// a line's infinite line with anything; a spline's rays with conics and
// other splines; an open arc's full curve with the conics and spline curves
// around it.
Points pairPoints(const Prolonged& a, const Prolonged& b)
{
    // Lines are dealt with first, so none of the cases below, nor the boxes in arcMeets, have to
    // consider them.
    if (a.kind == Prolonged::Line)
        return lineMeets(a, b);
    if (b.kind == Prolonged::Line)
        return lineMeets(b, a);
    Points points;
    if (a.kind == Prolonged::Spline && b.kind == Prolonged::Spline)
        return raysMeet(a, b);
    if (a.kind == Prolonged::Spline || b.kind == Prolonged::Spline) {
        // Sorts the pair into the spline and the conic, so the result does not depend on which of
        // them was passed first.
        const Prolonged& s = a.kind == Prolonged::Spline ? a : b;
        const Prolonged& c = a.kind == Prolonged::Spline ? b : a;
        points = raysMeet(s, c);
        if (c.openArc())
            for (const Vector2& p : arcMeets(c, s))
                points.push_back(p);
        return points;
    }
    // If both are open arcs, this one call finds all their common points, as both are taken as
    // full curves.
    if (a.openArc())
        return arcMeets(a, b);
    if (b.openArc())
        return arcMeets(b, a);
    // Reached by two closed conics, neither of which can grow, so they give each other no points.
    return points;
}

class SketchExtendPlanTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model.inLeaf([&](xjdb::Transaction& leaf) {
            xj3d::Sketch* s = nullptr;
            model.added(leaf, xj3d::Sketch::create(&db, xj3d::SketchPlane(), s), s);
            sketchId = s->getId();
        });
        buildPlan();
    }

    // Works in the caller's leaf, so the whole plan is committed in one step. Create is deduced,
    // and T alone has to be named.
    template <class T, class Create>
    void add(xjdb::Transaction& leaf, Create create)
    {
        T* made = nullptr;
        model.added(leaf, create(made), made);
        ASSERT_EQ(0, model.opened<xj3d::Sketch>(leaf, sketchId)->addEntity(made));
        // ids keeps the order of creation. In the first room 0 to 5 are the walls and partition
        // and 14 is the open spline; tests use these positions, so a curve added earlier in the
        // plan would shift them.
        ids.push_back(made->getId());
    }

    // 5 x 5 rooms 14 apart, each turned a little: walls with a door gap, a
    // partition, a slanted line, a centre line, a door swing, a column (a
    // circle), an oval table, an elliptical arc and two arcs crossing the
    // column, the table and the spline, an open spline, and in every third
    // room a closed spline.
    void buildPlan()
    {
        model.inLeaf([&](xjdb::Transaction& leaf) {
            // A room has 15 curves and nine rooms have one more, 25 * 15 + 9 = 384 in all.
            for (int r = 0; r < 25; ++r) {
                // Five rooms to a row: room 7 has its origin at (14 * 2, 14 * 1) = (28, 14).
                const Vector2 o(14.0 * (r % 5), 14.0 * (r / 5));
                // The turn goes through 0, 0.03, 0.06 and 0.09 radians, so walls of neighbouring
                // rooms are not parallel and their lines meet somewhere.
                const double turn = 0.03 * (r % 4);
                auto at = [&](double x, double y) {
                    return o + Vector2(x * std::cos(turn) - y * std::sin(turn), x * std::sin(turn) + y * std::cos(turn));
                };
                // Each row holds x and y of the start and then of the end. The first two leave the
                // door gap from x = 4 to 5.
                const double walls[6][4] = {{0, 0, 4, 0},   {5, 0, 10, 0}, {10, 0, 10, 8},
                                            {10, 8, 0, 8},  {0, 8, 0, 0},  {6, 8, 6, 5}};
                for (const auto& w : walls)
                    add<xj3d::SketchLine>(leaf, [&](auto*& e) {
                        return xj3d::SketchLine::create(&db, at(w[0], w[1]), at(w[2], w[3]), e);
                    });
                // The height of the end grows with the room from 2 to 4.4, so the slanted lines
                // differ from room to room.
                add<xj3d::SketchLine>(leaf, [&](auto*& e) {
                    return xj3d::SketchLine::create(&db, at(1, 1), at(3, 2 + 0.1 * r), e);
                });
                add<xj3d::SketchCenterLine>(leaf, [&](auto*& e) {
                    return xj3d::SketchCenterLine::create(&db, at(2, 6), at(4, 7.2), e);
                });
                // The swing starts at the far side of the gap, (5, 0), and turns a quarter about
                // (4, 0). Its angles are absolute, hence the added turn.
                add<xj3d::SketchArc>(leaf, [&](auto*& e) {
                    return xj3d::SketchArc::create(&db, at(4, 0), 1.0, turn, turn + kPi / 2, e);
                });
                add<xj3d::SketchCircle>(leaf, [&](auto*& e) {
                    return xj3d::SketchCircle::create(&db, at(8, 2), 0.8, e);
                });
                // The axis is the difference of two mapped points, which removes the room's origin
                // and keeps its turn.
                add<xj3d::SketchEllipse>(leaf, [&](auto*& e) {
                    return xj3d::SketchEllipse::create(&db, at(3, 4), at(4.2, 4.4) - at(3, 4), 0.5, e);
                });
                add<xj3d::SketchEllipseArc>(leaf, [&](auto*& e) {
                    return xj3d::SketchEllipseArc::create(&db, at(4.5, 4.5), at(6, 4.9) - at(4.5, 4.5), 0.6, 0.3,
                                                          2.5, e);
                });
                // Its centre is about 0.94 from the column's, between the difference 0.2 and the
                // sum 1.8 of the radii, so the circles cross twice.
                add<xj3d::SketchArc>(leaf, [&](auto*& e) {
                    return xj3d::SketchArc::create(&db, at(8.8, 2.5), 1.0, 1.5 + turn, 4.5 + turn, e);
                });
                // The end angle is past a full turn, so once normalized it is smaller than the
                // start: 7.0 becomes about 0.72 against 4.0. This exercises the wrap in
                // nearestBeyond.
                add<xj3d::SketchArc>(leaf, [&](auto*& e) {
                    return xj3d::SketchArc::create(&db, at(2.5, 5), 0.9, 4.0 + turn, 7.0 + turn, e);
                });
                add<xj3d::SketchSpline>(leaf, [&](auto*& e) {
                    return xj3d::SketchSpline::create(&db, {at(1, 3), at(2, 5), at(4, 4.5), at(5, 6 + 0.05 * r)}, e);
                });
                if (r % 3 == 0)
                    add<xj3d::SketchSpline>(leaf, [&](auto*& e) {
                        return xj3d::SketchSpline::create(
                            &db, {at(7.5, 4), at(8.5, 3.5), at(9, 4.5), at(8, 5), at(7.5, 4)}, e);
                    });
            }
        });
    }

    const xj3d::Sketch* sketch() const { return xj3d::Sketch::cast(db.getElement(sketchId)); }

    // Reads the curve as it is in the database at the time of the call, not as it was when the
    // plan was built.
    Prolonged prolonged(const xjdb::ElementId& id) const
    {
        const xjdb::Element* element = db.getElement(id);
        const auto* curve = xj3d::SketchCurve::cast(element);
        Prolonged p;
        p.id = id;
        p.closed = curve->isClosed();
        auto conic = [&p](const auto& c) {
            p.center = c.getCenter();
            // The square around the full circle, for an arc too, since arcs are prolonged to it.
            // The column at (8, 2) with radius 0.8 gets (7.2, 1.2) to (8.8, 2.8).
            p.box.set(p.center - Vector2(1, 1) * c.getRadius(), p.center + Vector2(1, 1) * c.getRadius());
            p.radius = c.getRadius();
        };
        auto oval = [&p](const auto& e) {
            p.center = e.getCenter();
            p.axis = e.getMajorAxis();
            p.ratio = e.getRadiusRatio();
            Vector2 min, max;
            ellipseBoundingBox(p.center, p.axis, p.ratio, min, max);
            p.box.set(min, max);
        };
        if (xj3d::SketchLine::cast(element) || xj3d::SketchCenterLine::cast(element)) {
            p.kind = Prolonged::Line;
            p.a = curve->getStartPoint();
            p.b = curve->getEndPoint();
        } else if (const auto* circle = xj3d::SketchCircle::cast(element)) {
            p.kind = Prolonged::Circle;
            conic(*circle);
        } else if (const auto* arc = xj3d::SketchArc::cast(element)) {
            p.kind = Prolonged::Arc;
            conic(*arc);
        } else if (const auto* ellipse = xj3d::SketchEllipse::cast(element)) {
            p.kind = Prolonged::Ellipse;
            oval(*ellipse);
        } else if (const auto* ellipseArc = xj3d::SketchEllipseArc::cast(element)) {
            p.kind = Prolonged::EllipseArc;
            oval(*ellipseArc);
        } else {
            // The plan adds no other kinds, so what is left is a spline.
            const auto* spline = xj3d::SketchSpline::cast(element);
            p.kind = Prolonged::Spline;
            p.spline = dynamic_cast<const xj3d::SketchSplineImpl&>(*spline->getImpl()).getOccSpline();
            EXPECT_TRUE(getCurveEndTangents(p.spline, p.p0, p.t0, p.p1, p.t1));
            // The box covers the spline's own curve without its rays, which is the part arcMeets
            // intersects.
            p.box = spline->getBoundingBox();
        }
        return p;
    }

    // Every open curve's candidates by the all-pairs search, measured on it.
    std::map<xjdb::ElementId, SketchExtendNode> allPairs() const
    {
        std::vector<Prolonged> curves;
        for (const xjdb::ElementId& id : ids)
            curves.push_back(prolonged(id));
        std::map<xjdb::ElementId, SketchExtendNode> result;
        // Every pair comes up in both orders. The points are the same, but each curve measures
        // them by its own parameter and names the other as the source.
        for (const Prolonged& a : curves) {
            if (a.closed)
                continue;
            SketchExtendNode node(a.id);
            for (const Prolonged& b : curves)
                if (b.id != a.id)
                    for (const Vector2& p : pairPoints(a, b))
                        node.addCandidate(p, b.id);
            // Measures the points once all of them are in the node.
            node.updateParameters(&db);
            result.emplace(a.id, node);
        }
        return result;
    }

    // A candidate is a possible extension if it lies beyond either end of the curve and on the
    // other curve as drawn, not just on its prolongation. A closed curve is accepted as a target
    // without that second test. A parameter of 0.5, inside the curve, is refused.
    bool usable(const ExtendCandidate& c) const
    {
        if (!(c.parameter < -kBeyond || (c.parameter > 1 + kBeyond && c.parameter != kUnsetParameter)))
            return false;
        const auto* other = xj3d::SketchCurve::cast(db.getElement(c.curveId));
        return other->isClosed() || isPointWithinCurve(c.curveId, &db, c.point);
    }

    // The nearest usable candidate beyond the end (or before the start) of
    // the curve; for arcs nearest by angle around the full curve.
    const ExtendCandidate* nearestBeyond(const SketchExtendNode& node, bool atEnd) const
    {
        const xjdb::Element* element = db.getElement(node.id);
        // The sweep stays 0 for lines and splines, which selects the comparison by parameter
        // below.
        double sweep = 0, s0 = 0, e0 = 0;
        if (const auto* arc = xj3d::SketchArc::cast(element)) {
            sweep = arc->getTotalAngle(), s0 = normalizeAngle(arc->getStartAngle());
            e0 = normalizeAngle(arc->getEndAngle());
        } else if (const auto* ellipseArc = xj3d::SketchEllipseArc::cast(element)) {
            sweep = ellipseArc->getTotalAngle(), s0 = normalizeAngle(ellipseArc->getStartAngle());
            e0 = normalizeAngle(ellipseArc->getEndAngle());
        }
        const ExtendCandidate* best = nullptr;
        double bestDistance = std::numeric_limits<double>::infinity();
        for (const ExtendCandidate& c : node.candidates) {
            if (!usable(c))
                continue;
            double distance;
            if (sweep > 0) {
                // Turns the parameter back into an angle. With start 1.5, end 4.5 and parameter
                // 1.5, phi is 1.5 * 3 + 1.5 = 6.0, which is 1.5 past the end and, going the other
                // way, about 1.78 before the start. A point in the gap therefore counts for both
                // ends.
                const double phi = normalizeAngle(c.parameter * sweep + s0);
                // fmod keeps the sign of its first argument, so two full turns are added to keep
                // the difference positive.
                distance = atEnd ? std::fmod(phi - e0 + 4 * kPi, 2 * kPi) : std::fmod(s0 - phi + 4 * kPi, 2 * kPi);
            } else if (atEnd ? c.parameter > 1 : c.parameter < 0) {
                // The distance is the parameter itself and not its excess over 1; the constant
                // shift does not change which is nearest.
                distance = atEnd ? c.parameter : -c.parameter;
            } else {
                // The point lies off the other end of a line or spline and cannot be reached from
                // this one.
                continue;
            }
            // The comparison is strict, so the first of two equally near candidates is kept. The
            // pointer leads into the node's own list and holds while that list is unchanged.
            if (distance < bestDistance)
                best = &c, bestDistance = distance;
        }
        return best;
    }

    xjdb::Database db;
    orvextest::ModelBuilder model{db};
    xjdb::ElementId sketchId;
    std::vector<xjdb::ElementId> ids;
};

// Candidates as a sortable list, to compare two graphs exactly.
std::vector<std::tuple<double, int64_t, double, double>> listed(const SketchExtendNode& node)
{
    // Sorting by all four values makes the lists independent of the order in which a graph found
    // its points. The doubles are compared exactly.
    std::vector<std::tuple<double, int64_t, double, double>> out;
    for (const ExtendCandidate& c : node.candidates)
        out.emplace_back(c.parameter, static_cast<int64_t>(c.curveId.value()), c.point.x(), c.point.y());
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(SketchExtendPlanTest, EveryEndIsOfferedWhatTheAllPairsSearchFinds)
{
    ASSERT_GT(ids.size(), 300u);
    SketchExtendGraph graph(sketch(), 1e-6);
    ASSERT_TRUE(graph.isValid());
    // The graph has a node for every curve, closed ones included, while the reference below holds
    // the open ones only.
    ASSERT_EQ(ids.size(), graph.nodes.size());
    const std::map<xjdb::ElementId, SketchExtendNode> expected = allPairs();

    std::size_t targets = 0, grown = 0, still = 0;
    for (const auto& [id, reference] : expected) {
        SCOPED_TRACE("curve " + std::to_string(id.value()));
        const std::shared_ptr<SketchExtendNode> node = graph.getNode(id);
        ASSERT_TRUE(node);

        // The targets: the same points from the same curves, with the same
        // parameters, in parameter order.
        ASSERT_EQ(reference.candidates.size(), node->candidates.size());
        // A candidate of the graph can answer for one expected point only, so a point that occurs
        // twice must be offered twice.
        std::vector<bool> matched(node->candidates.size(), false);
        for (const ExtendCandidate& want : reference.candidates) {
            bool found = false;
            for (std::size_t i = 0; i < node->candidates.size() && !found; ++i) {
                const ExtendCandidate& got = node->candidates[i];
                if (!matched[i] && got.curveId == want.curveId && (got.point - want.point).length() <= 1e-9) {
                    matched[i] = found = true;
                    // The unset value is a mark and not a measure, so it is compared exactly and
                    // without a tolerance.
                    if (want.parameter == kUnsetParameter)
                        EXPECT_EQ(kUnsetParameter, got.parameter);
                    else
                        EXPECT_NEAR(want.parameter, got.parameter, 1e-9);
                }
            }
            EXPECT_TRUE(found) << "(" << want.point.x() << ", " << want.point.y() << ") from "
                               << want.curveId.value();
            targets += usable(want);
        }
        EXPECT_TRUE(std::is_sorted(node->candidates.begin(), node->candidates.end(),
                                   [](const auto& a, const auto& b) { return a.parameter < b.parameter; }));

        // The result at either end, hovered at the end point itself.
        const auto* curve = xj3d::SketchCurve::cast(db.getElement(id));
        // Looks at both ends together: without a usable candidate at either, the extension is
        // invalid. With one at the other end only, the range is valid and this end stays where it
        // was.
        const bool anyUsable = std::any_of(reference.candidates.begin(), reference.candidates.end(),
                                           [&](const ExtendCandidate& c) { return usable(c); });
        for (const bool atEnd : {false, true}) {
            SCOPED_TRACE(atEnd ? "end" : "start");
            // The hovered point tells computeExtension which end is meant.
            const ExtendRange range = node->computeExtension(graph, atEnd ? curve->getEndPoint() : curve->getStartPoint());
            if (!anyUsable) {
                EXPECT_FALSE(range.isValid());
                continue;
            }
            ASSERT_TRUE(range.isValid());
            const ExtendCandidate& moved = atEnd ? range.end : range.start;
            const ExtendCandidate& kept = atEnd ? range.start : range.end;
            // The end that was not hovered must stay at its own parameter, 0 for the start or 1
            // for the end.
            EXPECT_EQ(atEnd ? 0.0 : 1.0, kept.parameter);
            const ExtendCandidate* want = nearestBeyond(reference, atEnd);
            // Happens for lines and splines only: for an arc every usable candidate has a distance
            // from both ends.
            if (!want) {
                EXPECT_EQ(atEnd ? 1.0 : 0.0, moved.parameter) << "nothing to reach: unchanged";
                ++still;
                continue;
            }
            EXPECT_NEAR(want->parameter, moved.parameter, 1e-9);
            EXPECT_LE((want->point - moved.point).length(), 1e-9);
            ++grown;
        }
    }
    // The plan exercises what it claims to.
    EXPECT_GT(targets, 1000u);
    // Ends are counted and not curves, so a curve can add two.
    EXPECT_GT(grown, 200u);
    EXPECT_GT(still, 0u);
}

TEST_F(SketchExtendPlanTest, CandidatesDoNotDependOnWhenACurveIsFirstAskedFor)
{
    SketchExtendGraph early(sketch(), 1e-6);
    SketchExtendGraph late(sketch(), 1e-6);
    // Fills every node of the early graph before the edit, while the late graph gathers nothing
    // until the last loop.
    for (const xjdb::ElementId& id : ids)
        ASSERT_TRUE(early.getNode(id));

    // Two curves change after both graphs were built, as an extension
    // changes them: a wall grows along its line, a spline is reshaped.
    const xjdb::ElementId wall = ids[1], spline = ids[14];
    // Makes sure that the positions taken from ids still name a wall and a spline.
    ASSERT_TRUE(xj3d::SketchLine::cast(db.getElement(wall)));
    ASSERT_TRUE(xj3d::SketchSpline::cast(db.getElement(spline)));
    model.inLeaf([&](xjdb::Transaction& leaf) {
        auto* line = model.opened<xj3d::SketchLine>(leaf, wall);
        const Vector2 a = line->getStartPoint(), b = line->getEndPoint();
        // The wall from (5, 0) to (10, 0) grows to 5 + 5 * 1.8 = 14, past several of its
        // candidates.
        EXPECT_EQ(0, line->setEndPoint(a + (b - a) * 1.8));
        auto* curve = model.opened<xj3d::SketchSpline>(leaf, spline);
        std::vector<Vector2> points = curve->getPoints();
        // Moving the last point from (5, 6) to (6.5, 6.5) reshapes the curve and its end, so
        // points gathered from the new shape would differ.
        points.back() = points.back() + Vector2(1.5, 0.5);
        EXPECT_EQ(0, curve->setPoints(points));
        dynamic_cast<xj3d::SketchSplineImpl&>(*curve->getImpl()).updateGeometry();
    });
    // The early nodes were measured on the old curves and must be measured again to compare. A
    // crossing at x = 14 on the wall had the parameter 9 / 5 = 1.8 and now has 9 / 9 = 1.
    for (const xjdb::ElementId& id : {wall, spline})
        early.findNode(id)->updateParameters(&db);

    // Asked for in reverse order after the edit, the late graph's curves
    // hold what the early one's did: the prolongations of the start.
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        SCOPED_TRACE("curve " + std::to_string(it->value()));
        EXPECT_EQ(listed(*early.getNode(*it)), listed(*late.getNode(*it)));
    }
    // Two empty lists would be equal as well, so the wall must have some candidates.
    EXPECT_FALSE(listed(*early.getNode(wall)).empty());
}

TEST_F(SketchExtendPlanTest, StartingGathersNothingAndNodesFillWhenAskedFor)
{
    SketchExtendGraph graph(sketch(), 1e-6);
    // Walks the nodes directly, because getNode would fill them.
    for (const auto& entry : graph.nodes)
        EXPECT_TRUE(entry.second->candidates.empty());
    const xjdb::ElementId wall = ids[0];
    // findNode hands out the node as it is; getNode on the next line gathers its candidates.
    EXPECT_TRUE(graph.findNode(wall)->candidates.empty());
    const std::size_t count = graph.getNode(wall)->candidates.size();
    EXPECT_GT(count, 50u) << "a wall's line meets the walls across the plan";
    // A second request must not append the same candidates again.
    EXPECT_EQ(count, graph.getNode(wall)->candidates.size()) << "gathered once";
    // Filling the node of one wall leaves the node of another curve empty until it is asked for
    // itself.
    EXPECT_TRUE(graph.findNode(ids[2])->candidates.empty()) << "other curves wait";
}

}  // namespace

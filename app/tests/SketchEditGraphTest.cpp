// The extend and trim graphs on real sketch geometry, without the GUI.

#include "sketch/SketchExtendGraph.h"
#include "sketch/SketchTrimGraph.h"

#include "sketch/CurveParameters.h"
#include "sketch/SketchEditGraph.h"

#include <xj3d/Sketch.h>
#include <xj3d/SketchArc.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchEllipse.h>
#include <xj3d/SketchEllipseArc.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPlane.h>
#include <xj3d/SketchSpline.h>
#include <xj3d/SketchCurveImpl.h>
#include <xjdb/Database.h>

#include <orvextest/ModelBuilder.h>
#include <orvextest/SketchCurveGeometry.h>

#include <Geom2dAPI_InterCurveCurve.hxx>
#include <IntRes2d_IntersectionSegment.hxx>
#include <Standard_Failure.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using xjge::Vector2;
// Builds small sketches in a database and checks what the extend and trim graphs report for each
// curve. The base fixture makes the sketch, adds curves and returns their ids, and the params
// helpers reduce a graph's node to its list of parameters. Each graph is built after the curves it
// has to know of, so tests that add more curves build a new graph. One test compares the graphs'
// points with Open CASCADE's intersections for pairs of curve kinds; the others compare with
// parameters worked out by hand.
constexpr double kPi = M_PI;

// A sketch on the XY plane in a database of its own; each curve is added
// in a committed leaf.
class SketchEditGraphTest : public ::testing::Test {
protected:
    // Keeps the id and not the pointer, which is used inside the leaf alone. The pair test calls
    // this again for every pair: sketchId then names the new sketch, and the curves of earlier
    // pairs stay in the database without belonging to it.
    void SetUp() override
    {
        model.inLeaf([&](xjdb::Transaction& leaf) {
            xj3d::Sketch* s = nullptr;
            model.added(leaf, xj3d::Sketch::create(&db, xj3d::SketchPlane(), s), s);
            sketchId = s->getId();
        });
    }

    // The create function fills a T*& and returns its status. T cannot be deduced from a lambda
    // through std::function, so every caller names it. The element goes through model.added before
    // the sketch takes it as an entity.
    template <class T>
    xjdb::ElementId add(const std::function<xj::ErrorStatus(T*&)>& create)
    {
        xjdb::ElementId id;
        model.inLeaf([&](xjdb::Transaction& leaf) {
            T* made = nullptr;
            model.added(leaf, create(made), made);
            EXPECT_EQ(0, model.opened<xj3d::Sketch>(leaf, sketchId)->addEntity(made));
            id = made->getId();
        });
        return id;
    }
    xjdb::ElementId line(Vector2 a, Vector2 b)
    {
        return add<xj3d::SketchLine>([&](auto*& l) { return xj3d::SketchLine::create(&db, a, b, l); });
    }
    xjdb::ElementId circle(Vector2 c, double r)
    {
        return add<xj3d::SketchCircle>([&](auto*& e) { return xj3d::SketchCircle::create(&db, c, r, e); });
    }
    // The angles s and e are absolute and in radians; r is the radius.
    xjdb::ElementId arc(Vector2 c, double r, double s, double e)
    {
        return add<xj3d::SketchArc>([&](auto*& a) { return xj3d::SketchArc::create(&db, c, r, s, e, a); });
    }

    // Looked up by id on every call, so it follows sketchId when SetUp replaces it.
    const xj3d::Sketch* sketch() const { return xj3d::Sketch::cast(db.getElement(sketchId)); }
    // Keeps the order of the node's candidates, which the tests rely on when they compare by
    // position. A missing node gives an empty list, just as a node without candidates does.
    std::vector<double> params(const SketchExtendGraph& graph, const xjdb::ElementId& id) const
    {
        std::vector<double> out;
        if (auto node = graph.getNode(id))
            for (const ExtendCandidate& c : node->candidates)
                out.push_back(c.parameter);
        return out;
    }
    // The trim points include the curve's own ends: a line crossed once at its middle gives 0, 0.5
    // and 1.
    std::vector<double> params(const SketchTrimGraph& graph, const xjdb::ElementId& id) const
    {
        std::vector<double> out;
        if (auto node = graph.getNode(id))
            for (const TrimPoint& p : node->points)
                out.push_back(p.param);
        return out;
    }
    static void expectParams(const std::vector<double>& expected, const std::vector<double>& actual)
    {
        // Stops here on a different length, since the loop indexes both lists. The assertion
        // leaves this helper and not the calling test.
        ASSERT_EQ(expected.size(), actual.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(expected[i], actual[i], 1e-9) << "parameter " << i;
    }

    // Must stay declared before model, which is initialised from it; members are built in the
    // order of declaration and destroyed in reverse.
    xjdb::Database db;
    orvextest::ModelBuilder model{db};
    xjdb::ElementId sketchId;
};

// Every kind of sketch curve, once at the origin and once turned by 0.6 and
// moved by (1, 0.7), so that any two of them cross.
enum class Kind { Line, CenterLine, Circle, Arc, Ellipse, EllipseArc, OpenSpline, ClosedSpline };
// The pair test indexes this array and kKindNames with the same number and runs to a literal 8. A
// new kind needs an entry at the same place in both, a case in make() and a larger bound in the
// loops.
const Kind kKinds[] = {Kind::Line,    Kind::CenterLine, Kind::Circle,     Kind::Arc,
                       Kind::Ellipse, Kind::EllipseArc, Kind::OpenSpline, Kind::ClosedSpline};
const char* const kKindNames[] = {"line",    "centre line",    "circle",      "arc",
                                  "ellipse", "elliptical arc", "open spline", "closed spline"};

class KindPairTest : public SketchEditGraphTest {
protected:
    xjdb::ElementId make(Kind kind, bool moved)
    {
        const double turn = moved ? 0.6 : 0.0;
        // Turns about the origin first and moves afterwards. Moved, at(4, 0) is about (3.30 + 1,
        // 2.26 + 0.7) = (4.30, 2.96).
        auto at = [&](double x, double y) {
            const Vector2 p(x * std::cos(turn) - y * std::sin(turn), x * std::sin(turn) + y * std::cos(turn));
            return moved ? p + Vector2(1.0, 0.7) : p;
        };
        // The difference of two mapped points cancels the move and leaves the turned direction, of
        // length 4. With the ratio 0.5 the ellipses have radii 4 and 2.
        const Vector2 axis = at(4, 0) - at(0, 0);
        switch (kind) {
        case Kind::Line:
            return line(at(-4, -1), at(4, 1.5));
        case Kind::CenterLine:
            return add<xj3d::SketchCenterLine>(
                [&](auto*& c) { return xj3d::SketchCenterLine::create(&db, at(-4, 1), at(4, -1.5), c); });
        case Kind::Circle:
            return circle(at(0, 0), 3);
        case Kind::Arc:
            // An arc's angles are absolute, so the turn is added to both; at() places only the
            // centre.
            return arc(at(0, 0), 3, -0.5 + turn, 3.5 + turn);
        case Kind::Ellipse:
            return add<xj3d::SketchEllipse>(
                [&](auto*& e) { return xj3d::SketchEllipse::create(&db, at(0, 0), axis, 0.5, e); });
        case Kind::EllipseArc:
            // The angles take no turn here, because the major axis they go with is already turned.
            return add<xj3d::SketchEllipseArc>([&](auto*& e) {
                return xj3d::SketchEllipseArc::create(&db, at(0, 0), axis, 0.5, -0.3, 3.8, e);
            });
        case Kind::OpenSpline:
            return add<xj3d::SketchSpline>([&](auto*& s) {
                return xj3d::SketchSpline::create(&db, {at(-4, -1), at(-1, 2), at(1, -2), at(4, 1)}, s);
            });
        case Kind::ClosedSpline:
            return add<xj3d::SketchSpline>([&](auto*& s) {
                // The first point is repeated as the last to close the curve.
                return xj3d::SketchSpline::create(&db, {at(3, 0), at(0, 2.5), at(-3, 0), at(0, -2.5), at(3, 0)}, s);
            });
        }
        return {};
    }

    // Open CASCADE's points of two curves. Two circles that cross come
    // back as segments of no length: their first points count.
    static std::vector<Vector2> occPoints(const opencascade::handle<Geom2d_Curve>& a,
                                          const opencascade::handle<Geom2d_Curve>& b)
    {
        std::vector<Vector2> points;
        Geom2dAPI_InterCurveCurve inter(a, b, 1e-7);
        // Open CASCADE numbers its points and segments from 1, so both loops include the upper
        // bound.
        for (int i = 1; i <= inter.NbPoints(); ++i)
            points.emplace_back(inter.Point(i).X(), inter.Point(i).Y());
        for (int i = 1; i <= inter.NbSegments(); ++i) {
            const IntRes2d_IntersectionSegment& segment = inter.Intersector().Segment(i);
            EXPECT_TRUE(segment.HasFirstPoint() && segment.HasLastPoint());
            const gp_Pnt2d first = segment.FirstPoint().Value(), last = segment.LastPoint().Value();
            // Without this limit on the length, two curves that run along each other would pass as
            // a single crossing.
            EXPECT_LE(first.Distance(last), 1e-6) << "a crossing, not an overlap";
            points.emplace_back(first.X(), first.Y());
        }
        return points;
    }

    // The pieces of a curve's prolongation: the infinite line (long enough
    // here), the full circle or ellipse, or a spline with its two rays.
    std::vector<opencascade::handle<Geom2d_Curve>> prolongation(const xjdb::ElementId& id)
    {
        const xjdb::Element* element = db.getElement(id);
        opencascade::handle<Geom2d_Curve> full = orvextest::occCurveOf(element, true);
        // The parameter of a Geom2d_Line is a length, so the piece reaches 100 units to either
        // side of the line's origin, far past the few units these curves span.
        if (auto straight = opencascade::handle<Geom2d_Line>::DownCast(full))
            return {new Geom2d_TrimmedCurve(straight, -100.0, 100.0)};
        if (!xj3d::SketchSpline::cast(element))
            return {full};
        Vector2 p0, t0, p1, t1;
        EXPECT_TRUE(getCurveEndTangents(full, p0, t0, p1, t1));
        auto ray = [](const Vector2& origin, const Vector2& direction) -> opencascade::handle<Geom2d_Curve> {
            // gp_Dir2d scales the direction to unit length, so each ray is 100 units long whatever
            // the length of the tangent.
            return new Geom2d_TrimmedCurve(
                new Geom2d_Line(gp_Pnt2d(origin.x(), origin.y()), gp_Dir2d(direction.x(), direction.y())), 0.0,
                100.0);
        };
        // The order matters: the pair test takes index 0 as the spline's own curve and the others
        // as rays. The first ray runs against the start tangent and the second along the end
        // tangent, so both lead away from the curve.
        return {full, ray(p0, t0 * -1.0), ray(p1, t1)};
    }

    // Compares without regard to order. The expected points come by value because each match is
    // erased, so one point cannot serve for two actual ones and doubled points must be doubled on
    // both sides. The equal sizes also keep min_element from running on an empty list.
    static void expectSamePoints(std::vector<Vector2> expected, const std::vector<Vector2>& actual)
    {
        ASSERT_EQ(expected.size(), actual.size());
        for (const Vector2& p : actual) {
            auto nearest = std::min_element(expected.begin(), expected.end(), [&](const Vector2& a, const Vector2& b) {
                return (a - p).length() < (b - p).length();
            });
            ASSERT_LE((*nearest - p).length(), 1e-6) << "(" << p.x() << ", " << p.y() << ")";
            expected.erase(nearest);
        }
    }
};

TEST_F(KindPairTest, TrimPointsAndExtendCandidatesAgreeWithOpenCascade)
{
    std::size_t crossings = 0;
    for (std::size_t i = 0; i < 8; ++i)
        for (std::size_t j = 0; j < 8; ++j) {
            SCOPED_TRACE(std::string(kKindNames[i]) + " with " + kKindNames[j]);
            SetUp();  // a fresh sketch for the pair
            const Kind ka = kKinds[i], kb = kKinds[j];
            const xjdb::ElementId a = make(ka, false);
            const xjdb::ElementId b = make(kb, true);

            // Trim: the curves as drawn.
            SketchTrimGraph trim(sketch(), 1e-6);
            // Points with another partner are left out, such as those the node holds for the ends
            // of a itself.
            std::vector<Vector2> onA;
            for (const TrimPoint& p : trim.getNode(a)->points)
                if (p.other == b)
                    onA.push_back(p.point);
            const std::vector<Vector2> drawn =
                occPoints(orvextest::occCurveOf(db.getElement(a)), orvextest::occCurveOf(db.getElement(b)));
            crossings += drawn.size();
            expectSamePoints(drawn, onA);

            // Extend: the prolongations the graph pairs, for curves that can grow.
            const bool aSpline = ka == Kind::OpenSpline || ka == Kind::ClosedSpline;
            const bool bSpline = kb == Kind::OpenSpline || kb == Kind::ClosedSpline;
            const bool bClosedConic = kb == Kind::Circle || kb == Kind::Ellipse;
            // These kinds have no end to extend, so they stop after the trim check. They still
            // take part as the second curve b.
            if (ka == Kind::Circle || ka == Kind::Ellipse || ka == Kind::ClosedSpline)
                continue;
            SketchExtendGraph extend(sketch(), 1e-6);
            std::vector<Vector2> candidates;
            for (const ExtendCandidate& c : extend.getNode(a)->candidates)
                if (c.curveId == b)
                    candidates.push_back(c.point);
            // A spline's own curve meets neither a circle or ellipse nor
            // another spline's curve: only the rays do.
            std::vector<Vector2> expected;
            const auto piecesA = prolongation(a);
            const auto piecesB = prolongation(b);
            for (std::size_t pa = 0; pa < piecesA.size(); ++pa)
                for (std::size_t pb = 0; pb < piecesB.size(); ++pb) {
                    // An open spline with a circle leaves the two rays against the circle. Two
                    // splines leave eight of the nine combinations, all but curve with curve.
                    // Against an open arc nothing is skipped, since the arc's full circle may meet
                    // the spline's own curve.
                    if (aSpline && pa == 0 && (bClosedConic || (bSpline && pb == 0)))
                        continue;
                    for (const Vector2& p : occPoints(piecesA[pa], piecesB[pb]))
                        expected.push_back(p);
                }
            expectSamePoints(expected, candidates);
        }
    // Comparing two empty lists would pass as well, so the total has to exceed one crossing for
    // each of the 64 pairs.
    EXPECT_GT(crossings, 64u) << "most pairs cross more than once";
}

TEST(ExtendNodeTest, SegmentParametersSnapToTheEndsAndNeedALength)
{
    SketchExtendNode node(xjdb::ElementId::kNull);
    // The last two points lie 1e-7 past the end and 5e-7 past the start of the segment tested
    // first.
    for (const Vector2& p : {Vector2(5, 0), Vector2(-5, 0), Vector2(20, 0), Vector2(10.0000001, 0),
                             Vector2(0.0000005, 0)})
        node.addCandidate(p, xjdb::ElementId::kNull);
    node.updateSegmentParameters(Vector2(0, 0), Vector2(10, 0));
    // On a segment of length 10 the parameter is x / 10, so 20 gives 2.0. The two near misses must
    // come out as 1.0 and 0.0 to the last bit, hence EXPECT_EQ.
    const std::vector<double> expected = {0.5, -0.5, 2.0, 1.0, 0.0};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(expected[i], node.candidates[i].parameter) << "candidate " << i;

    // A segment of 1e-7 is too short to measure along. The parameters set by the call before must
    // be reset and not kept.
    node.updateSegmentParameters(Vector2(0, 0), Vector2(1e-7, 0));
    for (const ExtendCandidate& c : node.candidates)
        EXPECT_EQ(kUnsetParameter, c.parameter);

    ExtendRange range{{0.0, {}, {}}, {1.5, {}, {}}};
    EXPECT_TRUE(range.isValid());
    // The start stays at 0, so a single bad end is enough to make the range invalid.
    for (double bad : {kUnsetParameter, -kUnsetParameter, double(NAN), double(INFINITY)}) {
        range.end.parameter = bad;
        EXPECT_FALSE(range.isValid()) << bad;
    }
}

TEST_F(SketchEditGraphTest, ExtendCandidatesOfLinesCirclesAndArcs)
{
    const auto a = line({-5, 0}, {5, 0});
    const auto b = line({0, -5}, {0, 5});
    const auto parallel = line({-5, 8}, {5, 8});
    SketchExtendGraph crossing(sketch(), 1e-6);
    ASSERT_TRUE(crossing.isValid());
    EXPECT_EQ(3u, crossing.nodes.size());
    // a and b cross at their middles; the parallel line meets b's prolongation only.
    expectParams({0.5}, params(crossing, a));
    // b runs from y = -5 to 5, so it meets a at 5 / 10 = 0.5 and the parallel line at (8 + 5) / 10
    // = 1.3, beyond its end.
    expectParams({0.5, 1.3}, params(crossing, b));
    expectParams({0.5}, params(crossing, parallel));
    EXPECT_EQ(b, crossing.getNode(parallel)->candidates[0].curveId);

    // Along a the parameter is (x + 5) / 10: the circle adds 0 and 1 at the ends of a, and the
    // arc's circle adds 2 and 3.
    const auto c = circle({0, 0}, 5);
    const auto gapArc = arc({20, 0}, 5, kPi / 4, 3 * kPi / 4);
    SketchExtendGraph withCurves(sketch(), 1e-6);
    // The line a meets the circle at (+-5, 0) and the arc's circle at (15, 0)
    // and (25, 0), both in the arc's gap.
    expectParams({0.0, 0.5, 1.0, 2.0, 3.0}, params(withCurves, a));
    EXPECT_TRUE(params(withCurves, c).empty()) << "a closed curve takes no candidates";
    const std::vector<double> onArc = params(withCurves, gapArc);
    ASSERT_EQ(2u, onArc.size());
    for (double t : onArc)
        EXPECT_GT(t, 1.0);
    // The arc starts at 45 degrees and sweeps 90. The point (15, 0) is at 180 degrees, so (180 -
    // 45) / 90 = 1.5; (25, 0) is at 360 and gives 3.5.
    EXPECT_NEAR(1.5, onArc[0], 1e-9) << "(15, 0) lies half a sweep past the end";
    EXPECT_NEAR(3.5, onArc[1], 1e-9);
}

TEST_F(SketchEditGraphTest, ArcsMeetOnlyWhereTheirCircleBoxesOverlapOrTouch)
{
    const auto left = arc({0, 0}, 1, 0, kPi / 2);
    const auto far = arc({5, 0}, 1, 0, kPi / 2);
    SketchExtendGraph apart(sketch(), 1e-6);
    EXPECT_TRUE(params(apart, left).empty());
    EXPECT_TRUE(params(apart, far).empty());

    // This circle's box starts at x = 1, where the left one's ends. The boxes share an edge and no
    // area, so a test that asked for a real overlap would lose the point.
    const auto touching = arc({2, 0}, 1, kPi / 2, kPi);
    SketchExtendGraph touched(sketch(), 1e-6);
    ASSERT_EQ(1u, params(touched, left).size()) << "the full circles touch at (1, 0)";
    EXPECT_EQ(touching, touched.getNode(left)->candidates[0].curveId);
    EXPECT_EQ(1u, params(touched, touching).size());
}

TEST_F(SketchEditGraphTest, EmptySketchesAndMissingSketches)
{
    SketchExtendGraph extend(sketch(), 1e-6);
    EXPECT_TRUE(extend.isValid());
    EXPECT_TRUE(extend.nodes.empty());
    SketchTrimGraph trim(sketch(), 1e-6);
    EXPECT_TRUE(trim.isValid());
    EXPECT_TRUE(trim.nodes.empty());

    // A null sketch gives an invalid graph, while an empty one gives a valid graph without nodes.
    // The invalid graph can still be asked for a piece and answers with one that is not usable.
    EXPECT_FALSE(SketchExtendGraph(nullptr, 1e-6).isValid());
    EXPECT_FALSE(SketchTrimGraph(nullptr, 1e-6).isValid());
    EXPECT_FALSE(SketchTrimGraph(nullptr, 1e-6).findPiece(xjdb::ElementId::kNull, {0, 0}).isUsable());
}

TEST_F(SketchEditGraphTest, TrimPiecesOfLinesAndCircles)
{
    const auto a = line({-5, 0}, {5, 0});
    const auto b = line({0, -5}, {0, 5});
    SketchTrimGraph crossing(sketch(), 1e-6);
    expectParams({0.0, 0.5, 1.0}, params(crossing, a));
    // (2, 0) lies at 0.7 on a, between the crossing at 0.5 and the end at 1. The bound at the
    // crossing names b as the curve that cuts there.
    TrimPiece piece = crossing.findPiece(a, {2, 0});
    EXPECT_EQ(0.5, piece.lower.param);
    EXPECT_EQ(1.0, piece.upper.param);
    EXPECT_EQ(b, piece.lower.other);

    // A line cut only at its own ends offers the whole line.
    const auto bottom = line({10, 0}, {20, 0});
    // These two uprights start exactly at the ends of bottom and so add no cut between 0 and 1.
    line({10, 0}, {10, 5});
    line({20, 0}, {20, 5});
    const auto ring = circle({40, 0}, 5);
    const auto cut = line({40, -10}, {40, 10});
    const auto touched = circle({60, 0}, 5);
    line({65, -10}, {65, 10});
    SketchTrimGraph graph(sketch(), 1e-6);
    piece = graph.findPiece(bottom, {15, 0});
    EXPECT_EQ(0.0, piece.lower.param);
    EXPECT_EQ(1.0, piece.upper.param);

    // The circle cut at (40, +-5): the right half runs across the seam.
    piece = graph.findPiece(ring, {45, 0});
    // A circle's parameter is the fraction of a full turn, so the cuts are at 0.25 and 0.75. (45,
    // 0) is at the seam itself, and its piece runs from 0.75 through 1 to 0.25: lower is greater
    // than upper here.
    EXPECT_NEAR(0.75, piece.lower.param, 1e-9);
    EXPECT_NEAR(0.25, piece.upper.param, 1e-9);
    EXPECT_EQ(cut, piece.lower.other);
    // (35, 0) is at 0.5, so this half does not cross the seam and its bounds are in the usual
    // order.
    piece = graph.findPiece(ring, {35, 0});
    EXPECT_NEAR(0.25, piece.lower.param, 1e-9);
    EXPECT_NEAR(0.75, piece.upper.param, 1e-9);

    // Touched once: the whole circle.
    piece = graph.findPiece(touched, {55, 0});
    // One point cannot divide a closed curve in two, so the bounds are the full range and not the
    // touching point on both sides.
    EXPECT_EQ(0.0, piece.lower.param);
    EXPECT_EQ(1.0, piece.upper.param);
}

}  // namespace

// Sample counts, angle reduction and the B-spline ranges of sketch curve
// polylines, and indices that do not wrap past 65,535 points.

#include "scene/SketchElementNode.h"
#include "scene/SketchEntityLinearization.h"
#include "scene/Scene.h"

#include "ViewTestSupport.h"

#include <xj3d/SketchSpline.h>
#include <xj3d/SketchSplineImpl.h>
#include <xjdb/Database.h>

#include <Geom2d_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>

#include <cmath>
#include <vector>

namespace {

// Checks how sketch curves become polylines, that is, points plus pairs of indices with one pair
// per segment. The helpers build B-splines of a chosen size from simple formulas, so that end
// points and tangents can be worked out by hand, and check that the index pairs stay within the
// points. The tests go from point counts per curve kind to arc directions, spline ranges and
// extensions, and then to splines large enough to reach the point limit. The last one draws many
// curves through a sketch's scene node to get past 16-bit indices.
constexpr double kPi = 3.141592653589793;

double degrees(double d)
{
    return d * kPi / 180.0;
}

// Every pair indexes a point; open polylines pair (i, i + 1).
void expectConsistent(const SketchEntityLinearization& l)
{
    // An odd count would leave a segment without its second end. A failed assertion here leaves
    // only the helper, so the calling test continues.
    ASSERT_EQ(0u, l.indices.size() % 2);
    for (uint32_t index : l.indices)
        ASSERT_LT(index, l.points.size());
}

// A degree-1 B-spline through `poles` points on a zigzag, with as many knots.
opencascade::handle<Geom2d_BSplineCurve> polylineSpline(int poles)
{
    // Open CASCADE arrays carry their own bounds, here 1 to the pole count, so the loops start at
    // 1. Odd poles get y = 0.5 and even ones 0: (1, 0.5), (2, 0), (3, 0.5).
    TColgp_Array1OfPnt2d points(1, poles);
    for (int i = 1; i <= poles; ++i)
        points(i) = gp_Pnt2d(i, (i % 2) * 0.5);
    TColStd_Array1OfReal knots(1, poles);
    TColStd_Array1OfInteger multiplicities(1, poles);
    for (int i = 1; i <= poles; ++i) {
        knots(i) = i - 1;
        // End knots of multiplicity degree + 1 make the curve start and end on its outer poles.
        // The multiplicities must add up to poles + degree + 1: for three poles, 2 + 1 + 2 = 5.
        multiplicities(i) = (i == 1 || i == poles) ? 2 : 1;
    }
    return new Geom2d_BSplineCurve(points, knots, multiplicities, 1);
}

// A cubic B-spline with the given number of distinct knots.
opencascade::handle<Geom2d_BSplineCurve> cubicSpline(int knotCount)
{
    // With end multiplicities of 4 and inner ones of 1 the sum is knots + 6, which must equal
    // poles + 4. Five knots therefore need seven poles.
    const int poles = knotCount + 2;
    TColgp_Array1OfPnt2d points(1, poles);
    for (int i = 1; i <= poles; ++i)
        points(i) = gp_Pnt2d(i, std::sin(i));
    TColStd_Array1OfReal knots(1, knotCount);
    TColStd_Array1OfInteger multiplicities(1, knotCount);
    for (int i = 1; i <= knotCount; ++i) {
        knots(i) = i - 1;
        multiplicities(i) = (i == 1 || i == knotCount) ? 4 : 1;
    }
    return new Geom2d_BSplineCurve(points, knots, multiplicities, 3);
}

}  // namespace

TEST(LinearizationTest, SampleCountsPerCurveKind)
{
    const xjge::Vector2 c(1, 2);
    const xjge::Vector2 axis(4, 0);
    struct Case {
        const char* name;
        SketchEntityLinearization polyline;
        size_t points;
        bool closed;
    };
    // The expected counts follow the range covered but have a floor. A full circle has 100 points
    // and half of it 50, while 20 degrees still gets 20. A full ellipse has 200 and three quarters
    // 150, but a quarter still gets 100. Cubic splines get 40 a knot scaled by the range: five
    // knots over half the range give 100, and a tiny range still gets 40. An arc whose angles
    // differ by a whole turn counts as no sweep, not as a circle.
    const Case cases[] = {
        {"segment", SketchEntityLinearization(c, xjge::Vector2(5, 5)), 2, false},
        {"circle", SketchEntityLinearization(c, 3.0), 100, true},
        {"ellipse", SketchEntityLinearization(c, axis, 0.5), 200, true},
        {"half arc", SketchEntityLinearization(c, 3.0, 0.0, kPi), 50, false},
        {"arc through zero", SketchEntityLinearization(c, 3.0, degrees(350), degrees(10)), 20, false},
        {"arc of no sweep", SketchEntityLinearization(c, 3.0, 1.0, 1.0 + 2 * kPi), 20, false},
        {"negative angles", SketchEntityLinearization(c, 3.0, -kPi, 0.0), 50, false},
        {"quarter elliptical arc", SketchEntityLinearization(c, axis, 0.5, 0.0, kPi / 2), 100, false},
        {"three-quarter elliptical arc", SketchEntityLinearization(c, axis, 0.5, 0.0, 3 * kPi / 2), 150, false},
        {"two-knot spline", SketchEntityLinearization(cubicSpline(2), 0.0, 1.0), 80, false},
        {"two-pole spline", SketchEntityLinearization(polylineSpline(2), 0.0, 1.0), 2, false},
        {"half of a five-knot spline", SketchEntityLinearization(cubicSpline(5), 0.25, 0.75), 100, false},
        {"tiny range", SketchEntityLinearization(cubicSpline(5), 0.5, 0.5001), 40, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const SketchEntityLinearization& l = test.polyline;
        expectConsistent(l);
        ASSERT_EQ(test.points, l.points.size());
        // A closed polyline has one more segment, from its last point back to point 0. The
        // circle's 100 points give 200 indices ending in (99, 0); an open arc of 50 points gives
        // 98.
        const size_t segments = test.closed ? test.points : test.points - 1;
        ASSERT_EQ(2 * segments, l.indices.size());
        if (test.closed) {
            EXPECT_EQ(test.points - 1, l.indices[2 * segments - 2]);
            EXPECT_EQ(0u, l.indices.back());
        }
    }
}

TEST(LinearizationTest, ArcsRunCounterClockwiseFromTheReducedStart)
{
    const SketchEntityLinearization arc(xjge::Vector2(0, 0), 2.0, degrees(350), degrees(10));
    // Within 10 degrees of the x axis, x on this circle is at least 1.97, so the bound of 1.9
    // below separates the short way from the long one, which passes x = -2.
    EXPECT_NEAR(2 * std::cos(degrees(350)), arc.points.front().x(), 1e-12);
    EXPECT_NEAR(2 * std::sin(degrees(10)), arc.points.back().y(), 1e-12);
    // Through angle 0, not the long way round.
    for (const xjge::Vector2& p : arc.points)
        EXPECT_GT(p.x(), 1.9);

    // The end points of an elliptical arc lie in the given directions.
    const SketchEntityLinearization ellipseArc(xjge::Vector2(0, 0), xjge::Vector2(4, 0), 0.5, degrees(30),
                                               degrees(120));
    // The angles are directions seen from the centre, not ellipse parameters. With half axes 4 and
    // 2, parameter 30 degrees would lie in direction 16.1 degrees and fail here.
    EXPECT_NEAR(degrees(30), std::atan2(ellipseArc.points.front().y(), ellipseArc.points.front().x()), 1e-9);
    EXPECT_NEAR(degrees(120), std::atan2(ellipseArc.points.back().y(), ellipseArc.points.back().x()), 1e-9);
}

TEST(LinearizationTest, SplineRangesAndExtensions)
{
    // An empty range, a reversed one and a null curve must each give an empty polyline.
    EXPECT_TRUE(SketchEntityLinearization(cubicSpline(5), 0.6, 0.6).points.empty());
    EXPECT_TRUE(SketchEntityLinearization(cubicSpline(5), 0.7, 0.2).indices.empty());
    EXPECT_TRUE(SketchEntityLinearization(opencascade::handle<Geom2d_BSplineCurve>(), 0.0, 1.0).points.empty());

    // A start fraction of -5 adds the start point and the point 5 units back
    // along the start tangent, joined by one separate segment.
    const auto line = polylineSpline(3);
    const SketchEntityLinearization extended(line, -5.0, 1.0);
    expectConsistent(extended);
    const size_t n = extended.points.size();
    // At least two points for the curve itself and two for the extension.
    ASSERT_GE(n, 4u);
    const xjge::Vector2 start(1, 0.5);
    // The first span runs from (1, 0.5) to (2, 0), so the unit tangent is about (0.894, -0.447)
    // and the far point lies near (-3.472, 2.736).
    const xjge::Vector2 tangent = (xjge::Vector2(2, 0) - start).normalized();
    EXPECT_NEAR(0.0, (extended.points[n - 2] - start).length(), 1e-12);
    EXPECT_NEAR(0.0, (extended.points[n - 1] - (start - tangent * 5.0)).length(), 1e-12);
    // The extension is appended after the curve's points although it belongs before the start, so
    // its segment is the last index pair.
    EXPECT_EQ(n - 2, extended.indices[extended.indices.size() - 2]);
    EXPECT_EQ(n - 1, extended.indices.back());

    // Past the end, the part of the fraction above 1 is a length: 3.0 goes 2 units beyond (3,
    // 0.5), to about (4.789, 1.394).
    const SketchEntityLinearization beyondEnd(line, 0.0, 3.0);
    const xjge::Vector2 end(3, 0.5);
    const xjge::Vector2 endTangent = (end - xjge::Vector2(2, 0)).normalized();
    EXPECT_NEAR(0.0, (beyondEnd.points.back() - (end + endTangent * 2.0)).length(), 1e-12);
}

// A spline of a million knots (40 million points at 40 a knot) is drawn
// with at most 4,000 points, from its exact start to its exact end, and the
// curve itself keeps every knot; so is a sketch spline of 2^20 poles, the
// document's own limit.
TEST(LinearizationTest, HugeSplinesAreDrawnWithAFewThousandPoints)
{
    const opencascade::handle<Geom2d_BSplineCurve> curve = cubicSpline(1000000);
    const SketchEntityLinearization whole(curve, 0.0, 1.0);
    expectConsistent(whole);
    EXPECT_EQ(4000u, whole.points.size());
    EXPECT_EQ(2u * 3999u, whole.indices.size());
    // The polyline is built from the same curve object, so a changed knot count would mean that
    // thinning the points had altered the curve.
    EXPECT_EQ(1000000, curve->NbKnots());
    const gp_Pnt2d first = curve->Value(curve->FirstParameter());
    const gp_Pnt2d last = curve->Value(curve->LastParameter());
    // Compared without a tolerance: however coarsely the curve is sampled, its first and last
    // samples must fall exactly on its ends.
    EXPECT_EQ(xjge::Vector2(first.X(), first.Y()), whole.points.front());
    EXPECT_EQ(xjge::Vector2(last.X(), last.Y()), whole.points.back());

    const SketchEntityLinearization half(curve, 0.25, 0.75);
    expectConsistent(half);
    EXPECT_EQ(4000u, half.points.size());
    // The two points of the extension come on top of the limit: 4,000 + 2.
    const SketchEntityLinearization extended(curve, -2.0, 1.0);
    expectConsistent(extended);
    EXPECT_EQ(4002u, extended.points.size());

    xjdb::Database database;
    std::vector<xjge::Vector2> poles;
    for (int i = 0; i < (1 << 20); ++i)
        poles.emplace_back(i, (i % 2) * 0.5);
    xj3d::SketchSpline* spline = nullptr;
    ASSERT_EQ(0, xj3d::SketchSpline::create(&database, 1, poles, spline));
    auto* impl = dynamic_cast<xj3d::SketchSplineImpl*>(spline->getImpl());
    ASSERT_NE(nullptr, impl);
    // The Open CASCADE curve is computed by this direct call before it is read below.
    impl->updateGeometry();
    ASSERT_FALSE(impl->getOccSpline().IsNull());
    EXPECT_EQ(1 << 20, impl->getOccSpline()->NbPoles());
    const SketchEntityLinearization drawn(spline);
    expectConsistent(drawn);
    EXPECT_EQ(4000u, drawn.points.size());
    // The last pole has the odd index 1,048,575, hence y = 0.5.
    EXPECT_EQ(xjge::Vector2((1 << 20) - 1, 0.5), drawn.points.back());
}

// Indices past 65,535 must reach the right points, in the polyline and in
// the sketch node drawing it.
TEST(LinearizationTest, LongPolylinesKeepThirtyTwoBitIndices)
{
    // At 40 points a knot this would be 68,000 points, but the limit cuts it to 4,000. One curve
    // therefore cannot get past 65,535, which is why the sketch below holds many.
    const SketchEntityLinearization l(polylineSpline(1700), 0.0, 1.0);
    ASSERT_EQ(4000u, l.points.size());
    expectConsistent(l);
    EXPECT_EQ(3999u, l.indices.back());
    EXPECT_EQ(1700.0, l.points.back().x());

    viewtest::TestDocument document;
    viewtest::ModelBuilder model(document.database);
    xjdb::ElementId sketchId;
    model.inLeaf([&](xjdb::Transaction& leaf) {
        xj3d::Sketch* sketch = nullptr;
        model.added(leaf, xj3d::Sketch::create(&document.database, xj3d::SketchPlane(), sketch), sketch);
        std::vector<xjge::Vector2> points;
        for (int i = 0; i < 100; ++i)
            points.emplace_back(i, (i % 2) * 0.5);
        xj3d::SketchPoint* point = nullptr;
        model.added(leaf, xj3d::SketchPoint::create(&document.database, xjge::Vector2(-1, -1), point), point);
        sketch->addEntity(point);
        // Each spline has 100 knots and so yields 4,000 points; twenty of them give about 80,000
        // vertices. With 16 or fewer the node would stay below the 65,536 vertices this test
        // needs.
        for (int copy = 0; copy < 20; ++copy) {
            xj3d::SketchSpline* spline = nullptr;
            model.added(leaf, xj3d::SketchSpline::create(&document.database, points, spline), spline);
            sketch->addEntity(spline);
        }
        sketchId = sketch->getId();
    });
    Scene scene(&document);
    ASSERT_TRUE(scene.addElementNode(sketchId, false));
    auto* node = dynamic_cast<SketchElementNode*>(scene.getElementNode(sketchId));
    ASSERT_NE(nullptr, node);
    osg::Geometry* lines = node->getLineGeometry();
    ASSERT_NE(nullptr, lines);
    const osg::Vec3Array* vertices = node->getVertices();
    ASSERT_GT(vertices->size(), 65536u);
    auto* elements = dynamic_cast<osg::DrawElementsUInt*>(lines->getPrimitiveSet(0));
    ASSERT_NE(nullptr, elements) << "drawn with 32-bit indices";
    // An index wrapped to 16 bits would show here: 79,999, for example, would come out as 14,463.
    EXPECT_EQ(vertices->size() - 1, elements->back());
    // The last curve's last segment ends on the last vertex; its records cover
    // every segment.
    uint32_t segments = 0;
    for (const SketchSubEntityRecord& record : node->getSubEntityRecords())
        segments += record.segmentCount;
    // Each segment takes two indices, so the records together must account for the whole index
    // list.
    EXPECT_EQ(elements->size(), 2u * segments);
    EXPECT_EQ(node->getSubEntityRecords().back().entityId, node->subEntityOfPrimitive(segments - 1));
}

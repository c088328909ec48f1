// The snap points elements offer: solids through their shapes, sketch
// entities picked one by one and whole sketches, and the snap point objects
// themselves (types, markers, polytope tests).

#include "commands/SnapContexts.h"
#include "snap/SnapObjectCreators.h"
#include "snap/SnapObjectFactory.h"
#include "snap/SnapCenterPoint.h"
#include "snap/SnapCoordinatePoint.h"
#include "snap/SnapEndPoint.h"
#include "snap/SnapMiddlePoint.h"
#include "snap/SnapPoint.h"

#include "ViewTestSupport.h"

#include <xj3d/Box.h>
#include <xj3d/Helix.h>
#include <xj3d/SketchArc.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchEllipse.h>
#include <xj3d/SketchSpline.h>
#include <xj3d/Sphere.h>
#include <xj3d/Union.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Point>
#include <osg/Polytope>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Builds small models in a database, asks the factory for their snap objects and compares type,
// position and owning element with values worked out by hand. In the fixture tests the elements
// are made inside a leaf transaction, their ids are kept, and the elements are looked up again by
// id before the factory sees them. The returned objects are flattened into plain records, mostly
// compared in list order, so a change in the order of points counts as a change in behaviour. The
// remaining tests construct snap contexts and snap points directly, without a database.
constexpr double kPi = 3.141592653589793;

// Holds values copied out of a snap object, so a record stays usable after the object list is
// gone. The type numbers are those PointTypesAndOwners pins down: 1 end, 2 middle, 3 centre, 4
// coordinate. Quadrants of circles and ellipses also carry type 1.
struct Snap {
    int type;
    osg::Vec3d point;
    xjdb::ElementId id;
};

// Keeps the order of the list. An object that is not a SnapPoint records a failure and is left
// out, so the result is then shorter than the input. The check is an EXPECT because a fatal ASSERT
// can't be used in a function that returns a value.
std::vector<Snap> describe(const SnapObjectList& objects)
{
    std::vector<Snap> out;
    for (const auto& object : objects) {
        auto* point = dynamic_cast<SnapPoint*>(object.get());
        EXPECT_NE(nullptr, point);
        if (point)
            out.push_back({point->getPointType(), point->getPoint(), point->getElementId()});
    }
    return out;
}

// Reduces the records to their type sequence, so one vector comparison checks the number, kinds
// and order of the points together.
std::vector<int> typesOf(const std::vector<Snap>& snaps)
{
    std::vector<int> types;
    for (const Snap& s : snaps)
        types.push_back(s.type);
    return types;
}

::testing::AssertionResult near(const osg::Vec3d& expected, const osg::Vec3d& actual, double tolerance = 1e-9)
{
    // The tolerance bounds the straight-line distance, not the error per axis. A NaN coordinate
    // makes the comparison false and so counts as a mismatch.
    if ((expected - actual).length() <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected (" << expected.x() << ", " << expected.y() << ", "
                                         << expected.z() << "), got (" << actual.x() << ", " << actual.y() << ", "
                                         << actual.z() << ")";
}

class SnapFactoryTest : public ::testing::Test {
protected:
    // Called after the leaf that built the element has ended, with the id that was carried out of
    // it.
    SnapObjectList snapsOf(const xjdb::ElementId& id) { return factory.createSnapObjects(db.getElement(id)); }

    // Callers write the create call as the status argument and pass the pointer it fills as the
    // last one. Argument evaluation order is not fixed, so the pointer must be taken by reference:
    // it is then read in the body, after create has run. Taken by value it could be copied while
    // still null.
    template <class T>
    xjdb::ElementId addToSketch(xjdb::Transaction& leaf, xj3d::Sketch* sketch, xj::ErrorStatus status, T*& entity)
    {
        // The entity goes into the database first and into the sketch second; the returned id is
        // read after both.
        model.added(leaf, status, entity);
        EXPECT_EQ(0, sketch->addEntity(entity));
        return entity->getId();
    }

    // Members are initialised in declaration order, and the builder is constructed from the
    // database, so db has to stay above model.
    xjdb::Database db;
    viewtest::ModelBuilder model{db};
    SnapObjectFactory factory;
};

TEST_F(SnapFactoryTest, ExtrudedRectangleOffersItsEightCorners)
{
    // Corner (-20, -10), size 40 by 20, depth 15: x runs from -20 to 20, y from -10 to 10 and z
    // from 0 to 15.
    const xjdb::ElementId block = model.extrudedRectangle(-20, -10, 40, 20, 15);
    const std::vector<Snap> snaps = describe(snapsOf(block));
    ASSERT_EQ(8u, snaps.size()) << "a block's edges are lines: vertices only";
    // The order of the corners is left open here. A matched corner is erased, so with eight snaps
    // and eight corners a repeated point finds no partner and stops the test.
    std::vector<osg::Vec3d> corners;
    for (double x : {-20.0, 20.0})
        for (double y : {-10.0, 10.0})
            for (double z : {0.0, 15.0})
                corners.emplace_back(x, y, z);
    for (const Snap& snap : snaps) {
        EXPECT_EQ(1, snap.type);
        EXPECT_EQ(block, snap.id);
        auto found = std::find_if(corners.begin(), corners.end(),
                                  [&](const osg::Vec3d& c) { return (c - snap.point).length() < 1e-9; });
        ASSERT_NE(corners.end(), found) << snap.point.x() << ", " << snap.point.y() << ", " << snap.point.z();
        corners.erase(found);  // each corner once
    }
}

TEST_F(SnapFactoryTest, ExtrudedCircleOffersSeamVerticesCentresAndQuadrants)
{
    const osg::Vec3d centre(3, 4, 0);
    const double r = 5, depth = 10;
    xjdb::ElementId cylinder;
    // The raw pointers are used inside the lambda; what leaves it is the id of the extrusion.
    model.inLeaf([&](xjdb::Transaction& leaf) {
        xj3d::Sketch* sketch = nullptr;
        model.added(leaf, xj3d::Sketch::create(&db, xj3d::SketchPlane(), sketch), sketch);
        xj3d::SketchCircle* circle = nullptr;
        addToSketch(leaf, sketch, xj3d::SketchCircle::create(&db, xjge::Vector2(3, 4), r, circle), circle);
        xj3d::Extrusion* extrusion = nullptr;
        // The circle is already in the sketch at this point, so the extrusion is created from a
        // sketch that has its profile.
        model.added(leaf, xj3d::Extrusion::create(&db, sketch, depth, extrusion), extrusion);
        cylinder = extrusion->getId();
    });
    const std::vector<Snap> snaps = describe(snapsOf(cylinder));
    // Two seam vertices, then per circular edge its centre and four quadrants.
    ASSERT_EQ(std::vector<int>({1, 1, 3, 1, 1, 1, 1, 3, 1, 1, 1, 1}), typesOf(snaps));
    for (const Snap& snap : snaps)
        EXPECT_EQ(cylinder, snap.id);
    for (int i : {0, 1}) {
        // Taking the z of the vertex itself leaves the radial distance as the thing measured,
        // whichever end of the seam comes first.
        const osg::Vec3d axisPoint(centre.x(), centre.y(), snaps[i].point.z());
        EXPECT_NEAR(r, (snaps[i].point - axisPoint).length(), 1e-9) << "seam vertex on the rim";
    }
    std::vector<double> levels;
    // Indices follow the type sequence asserted above: 0 and 1 are the vertices, 2 is the first
    // centre with quadrants 3 to 6, and 7 is the second centre with quadrants 8 to 11.
    for (size_t c : {2u, 7u}) {
        const osg::Vec3d o = snaps[c].point;
        levels.push_back(o.z());
        EXPECT_TRUE(near(osg::Vec3d(centre.x(), centre.y(), o.z()), o));
        // Quadrants relative to their centre, so the checks below work on pure directions of
        // length r. On these vectors osg's * is the dot product and ^ the cross product.
        const osg::Vec3d q[4] = {snaps[c + 1].point - o, snaps[c + 2].point - o, snaps[c + 3].point - o,
                                 snaps[c + 4].point - o};
        for (const osg::Vec3d& v : q) {
            EXPECT_NEAR(r, v.length(), 1e-9);
            EXPECT_NEAR(0.0, v.z(), 1e-9) << "quadrants lie in the circle's plane";
        }
        // +X, +Y, -X, -Y of the circle's own frame: a quarter turn apart.
        EXPECT_NEAR(0.0, q[0] * q[1], 1e-9);
        EXPECT_TRUE(near(-q[0], q[2]));
        EXPECT_TRUE(near(-q[1], q[3]));
        // Two perpendicular vectors of length 5 have a cross product of length 25. The absolute
        // value accepts a circle whose frame faces down as well as one that faces up.
        EXPECT_NEAR(r * r, std::fabs((q[0] ^ q[1]).z()), 1e-9);
    }
    // Which of the two circles is listed first is not fixed by this test, hence the sort. The
    // levels are then compared exactly, without a tolerance.
    std::sort(levels.begin(), levels.end());
    EXPECT_EQ(std::vector<double>({0.0, depth}), levels);
}

TEST_F(SnapFactoryTest, ShapePointsByEdgeKindAndSpan)
{
    // An arbitrary id with no element behind it: shapeSnapPoints is called directly and has to
    // stamp this id on its points.
    const xjdb::ElementId id(7, 1);
    // Centre (1, 2, 3), radius 2, lying in the plane z = 3.
    const gp_Circ circle(gp_Ax2(gp_Pnt(1, 2, 3), gp_Dir(0, 0, 1)), 2.0);
    struct Case {
        const char* name;
        TopoDS_Shape shape;
        std::vector<int> types;
    };
    // Vertices come first, then the points of the edges. Straight edges add nothing, so a box
    // gives its 8 corners and the seam line of a cylinder stays silent. For circular edges the
    // span decides: a quarter adds nothing to its two ends, a half adds the centre, and a full
    // circle adds the centre and four quadrants. A null shape gives an empty list.
    const std::vector<Case> cases = {
        {"null shape", TopoDS_Shape(), {}},
        {"box", BRepPrimAPI_MakeBox(1, 2, 3).Shape(), {1, 1, 1, 1, 1, 1, 1, 1}},
        {"cylinder", BRepPrimAPI_MakeCylinder(2, 5).Shape(), {1, 1, 3, 1, 1, 1, 1, 3, 1, 1, 1, 1}},
        {"half circle", BRepBuilderAPI_MakeEdge(circle, 0, kPi).Shape(), {1, 1, 3}},
        {"quarter circle", BRepBuilderAPI_MakeEdge(circle, 0, kPi / 2).Shape(), {1, 1}},
        {"full circle", BRepBuilderAPI_MakeEdge(circle).Shape(), {1, 3, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        const std::vector<Snap> snaps = describe(shapeSnapPoints(id, c.shape));
        EXPECT_EQ(c.types, typesOf(snaps)) << c.name;
        for (const Snap& snap : snaps)
            EXPECT_EQ(id, snap.id) << c.name;
    }
    const std::vector<Snap> half = describe(shapeSnapPoints(id, BRepBuilderAPI_MakeEdge(circle, 0, kPi).Shape()));
    // The two end vertices take indices 0 and 1, so the centre is at 2; the size is asserted first
    // because the next check indexes it.
    ASSERT_EQ(3u, half.size());
    EXPECT_TRUE(near(osg::Vec3d(1, 2, 3), half[2].point)) << "the centre of a half circle";
    const std::vector<Snap> full = describe(shapeSnapPoints(id, BRepBuilderAPI_MakeEdge(circle).Shape()));
    ASSERT_EQ(6u, full.size());
    // The centre plus or minus the radius 2 along x and y, in the order +X, +Y, -X, -Y: 1 + 2
    // gives (3, 2, 3) first. They start at index 2, after the one vertex and the centre. That
    // vertex sits where the circle starts, on the first quadrant, and both are listed: coinciding
    // points are not merged.
    const osg::Vec3d quadrants[4] = {{3, 2, 3}, {1, 4, 3}, {-1, 2, 3}, {1, 0, 3}};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(near(quadrants[i], full[2 + i].point)) << i;
}

TEST_F(SnapFactoryTest, SketchEntitiesOnTheirPlaneAndThroughTheWholeSketch)
{
    // The plane y = 2 facing -Y: (u, v) lands on (u, 2, v).
    const xj3d::SketchPlane plane(xjge::Vector3(0, 2, 0), xjge::Vector3(0, -1, 0), xjge::Vector3(1, 0, 0));
    xjdb::ElementId sketchId, pointId, lineId, centreLineId, circleId, arcId, splineId, ellipseId, freeLineId;
    // The order in which entities are added matters: the whole-sketch case below expects their
    // points in this same order.
    model.inLeaf([&](xjdb::Transaction& leaf) {
        xj3d::Sketch* sketch = nullptr;
        model.added(leaf, xj3d::Sketch::create(&db, plane, sketch), sketch);
        sketchId = sketch->getId();
        xj3d::SketchPoint* point = nullptr;
        pointId = addToSketch(leaf, sketch, xj3d::SketchPoint::create(&db, {5, 5}, point), point);
        xj3d::SketchLine* line = nullptr;
        lineId = addToSketch(leaf, sketch, xj3d::SketchLine::create(&db, {0, 0}, {4, 2}, line), line);
        xj3d::SketchCenterLine* centreLine = nullptr;
        centreLineId =
            addToSketch(leaf, sketch, xj3d::SketchCenterLine::create(&db, {-1, 0}, {-1, 6}, centreLine), centreLine);
        xj3d::SketchCircle* circle = nullptr;
        circleId = addToSketch(leaf, sketch, xj3d::SketchCircle::create(&db, {1, 1}, 2, circle), circle);
        xj3d::SketchArc* arc = nullptr;
        // Centre (10, 0), radius 3, from angle 0 to pi: the ends are (13, 0) and (7, 0), and the
        // middle at pi / 2 is (10, 3).
        arcId = addToSketch(leaf, sketch, xj3d::SketchArc::create(&db, {10, 0}, 3, 0, kPi, arc), arc);
        xj3d::SketchSpline* spline = nullptr;
        splineId = addToSketch(leaf, sketch,
                               xj3d::SketchSpline::create(&db, std::vector<xjge::Vector2>{{0, 8}, {2, 9}, {4, 8}},
                                                          spline),
                               spline);
        // Major axis along +v: a = 4, b = 2.
        xj3d::SketchEllipse* ellipse = nullptr;
        // The axis vector (0, 4) gives the first quadrant (20, 4). A quarter turn to the left at
        // ratio 0.5 gives (-2, 0), so the next is (18, 0), then the two opposite points.
        ellipseId = addToSketch(leaf, sketch, xj3d::SketchEllipse::create(&db, {20, 0}, {0, 4}, 0.5, ellipse), ellipse);
        xj3d::SketchLine* free = nullptr;
        // Added to the database but not to the sketch, so no sketch plane places it; the factory
        // is expected to return nothing for it.
        model.added(leaf, xj3d::SketchLine::create(&db, {0, 0}, {1, 1}, free), free);
        freeLineId = free->getId();
    });
    // The v direction is the plane's normal crossed with its u direction: (0, -1, 0) x (1, 0, 0) =
    // (0, 0, 1). For example at(4, 2) is the model point (4, 2, 2).
    auto at = [](double u, double v) { return osg::Vec3d(u, 2, v); };
    struct Case {
        const char* name;
        xjdb::ElementId id;
        std::vector<Snap> expected;
    };
    // A picked entity and a whole sketch follow different rules. The whole sketch leaves out the
    // sketch point and the middles of the line and the arc, but lists all three points of the
    // spline, where the picked spline gives its two ends. Its records carry the ids of the
    // entities, not of the sketch: 2 + 2 + 5 + 3 + 3 + 5 = 20 points.
    const std::vector<Case> cases = {
        {"point", pointId, {{1, at(5, 5), pointId}}},
        {"line", lineId, {{1, at(0, 0), lineId}, {1, at(4, 2), lineId}, {2, at(2, 1), lineId}}},
        {"centre line", centreLineId, {{1, at(-1, 0), centreLineId}, {1, at(-1, 6), centreLineId}}},
        {"circle",
         circleId,
         {{3, at(1, 1), circleId},
          {1, at(3, 1), circleId},
          {1, at(1, 3), circleId},
          {1, at(-1, 1), circleId},
          {1, at(1, -1), circleId}}},
        {"arc", arcId, {{3, at(10, 0), arcId}, {1, at(13, 0), arcId}, {1, at(7, 0), arcId}, {2, at(10, 3), arcId}}},
        {"spline", splineId, {{1, at(0, 8), splineId}, {1, at(4, 8), splineId}}},
        {"ellipse",
         ellipseId,
         {{3, at(20, 0), ellipseId},
          {1, at(20, 4), ellipseId},
          {1, at(18, 0), ellipseId},
          {1, at(20, -4), ellipseId},
          {1, at(22, 0), ellipseId}}},
        {"entity outside any sketch", freeLineId, {}},
        {"whole sketch",
         sketchId,
         {{1, at(0, 0), lineId},
          {1, at(4, 2), lineId},
          {1, at(-1, 0), centreLineId},
          {1, at(-1, 6), centreLineId},
          {3, at(1, 1), circleId},
          {1, at(3, 1), circleId},
          {1, at(1, 3), circleId},
          {1, at(-1, 1), circleId},
          {1, at(1, -1), circleId},
          {3, at(10, 0), arcId},
          {1, at(13, 0), arcId},
          {1, at(7, 0), arcId},
          {1, at(0, 8), splineId},
          {1, at(2, 9), splineId},
          {1, at(4, 8), splineId},
          {3, at(20, 0), ellipseId},
          {1, at(20, 4), ellipseId},
          {1, at(18, 0), ellipseId},
          {1, at(20, -4), ellipseId},
          {1, at(22, 0), ellipseId}}},
    };
    for (const Case& c : cases) {
        const std::vector<Snap> snaps = describe(snapsOf(c.id));
        // Fatal, because the loop below indexes both lists in step; a wrong count therefore also
        // ends the cases that follow.
        ASSERT_EQ(c.expected.size(), snaps.size()) << c.name;
        for (size_t i = 0; i < snaps.size(); ++i) {
            EXPECT_EQ(c.expected[i].type, snaps[i].type) << c.name << " #" << i;
            EXPECT_EQ(c.expected[i].id, snaps[i].id) << c.name << " #" << i;
            EXPECT_TRUE(near(c.expected[i].point, snaps[i].point)) << c.name << " #" << i;
        }
    }
}

TEST_F(SnapFactoryTest, SphereOffersItsShapePointsThenItsCentre)
{
    xjdb::ElementId sphereId;
    xjdb::ElementId unionId;
    model.inLeaf([&](xjdb::Transaction& leaf) {
        xj3d::Sphere* sphere = nullptr;
        model.added(leaf, xj3d::Sphere::create(&db, 2, sphere), sphere);
        EXPECT_EQ(0, sphere->setPosition(xjge::Vector3(10, 20, 30)));
        // Turning the sphere leaves its centre at (10, 20, 30) but tilts its poles, which is why
        // the pole check below measures a distance and not a position.
        EXPECT_EQ(0, sphere->setRotation(xjge::Vector3(0.3, 0.2, 0.1)));
        sphereId = sphere->getId();
        xj3d::Box* a = nullptr;
        model.added(leaf, xj3d::Box::create(&db, 1, 1, 1, a), a);
        xj3d::Box* b = nullptr;
        model.added(leaf, xj3d::Box::create(&db, 1, 1, 1, b), b);
        // Shifted by exactly one edge length, so the cubes share a face and the union is a 2 x 1 x
        // 1 box. If the joint were kept as edges, its four corners would add to the count of eight
        // expected below.
        EXPECT_EQ(0, b->setPosition(xjge::Vector3(1, 0, 0)));
        xj3d::Union* joined = nullptr;
        model.added(leaf, xj3d::Union::create(&db, a, b, joined), joined);
        unionId = joined->getId();
    });
    const std::vector<Snap> snaps = describe(snapsOf(sphereId));
    // Must be fatal: back() and front() on an empty vector are undefined.
    ASSERT_FALSE(snaps.empty());
    EXPECT_EQ(3, snaps.back().type);
    EXPECT_TRUE(near(osg::Vec3d(10, 20, 30), snaps.back().point));
    EXPECT_EQ(sphereId, snaps.back().id);
    // The sphere's own points come first: its two pole vertices lie 2 from
    // the centre.
    EXPECT_EQ(1, snaps.front().type);
    EXPECT_NEAR(2.0, (snaps.front().point - osg::Vec3d(10, 20, 30)).length(), 1e-9);
    // A union of two unit cubes side by side: the eight corners of its box.
    EXPECT_EQ(8u, describe(snapsOf(unionId)).size());
}

TEST_F(SnapFactoryTest, HelixOffersItsTwoEndsWhileItHasAnEdge)
{
    // Two turns of pitch 10 about the circle of radius 5 at the origin; the
    // second helix's sketch holds two circles, so it has no edge.
    std::vector<xjdb::ElementId> helices;
    // Index 0 of helices is the one with a single circle, index 1 the one with two.
    for (int circles : {1, 2}) {
        model.inLeaf([&](xjdb::Transaction& leaf) {
            xj3d::Sketch* sketch = nullptr;
            model.added(leaf, xj3d::Sketch::create(&db, xj3d::SketchPlane(), sketch), sketch);
            for (int i = 0; i < circles; ++i) {
                xj3d::SketchCircle* circle = nullptr;
                // Centres at x = 0 and x = 20 with radius 5, so the two circles stay apart.
                addToSketch(leaf, sketch, xj3d::SketchCircle::create(&db, xjge::Vector2(20 * i, 0), 5, circle),
                            circle);
            }
            xj3d::Helix* helix = nullptr;
            model.added(leaf, xj3d::Helix::create(&db, sketch, 10, 2, 0, helix), helix);
            helices.push_back(helix->getId());
        });
    }
    const std::vector<Snap> snaps = describe(snapsOf(helices[0]));
    ASSERT_EQ(std::vector<int>({1, 1}), typesOf(snaps));
    std::vector<double> heights;
    for (const Snap& snap : snaps) {
        EXPECT_EQ(helices[0], snap.id);
        // Compares x and y alone, since the expected point borrows the snap's own z. After a whole
        // number of turns the end lies straight above the start, so both ends share (5, 0).
        EXPECT_NEAR(0.0, (snap.point - osg::Vec3d(5, 0, snap.point.z())).length(), 1e-7);
        heights.push_back(snap.point.z());
    }
    // Either end may be listed first. Two turns of pitch 10 put the upper one at 20.
    std::sort(heights.begin(), heights.end());
    EXPECT_NEAR(0.0, heights[0], 1e-7);
    EXPECT_NEAR(20.0, heights[1], 1e-7);
    // The element exists and has an id; having no edge leads to an empty list, not to an error.
    EXPECT_TRUE(snapsOf(helices[1]).empty());
}

TEST_F(SnapFactoryTest, ElementsWithoutCreatorsOfferNothing)
{
    const std::vector<xjdb::ElementId> datums = model.principalDatumPlanes();
    EXPECT_TRUE(snapsOf(datums.front()).empty()) << "datum plane";
    // A null element is valid input and gives an empty list, so a failed lookup can be passed
    // straight on.
    EXPECT_TRUE(factory.createSnapObjects(nullptr).empty());
}

TEST(SnapContextTest, TheEditedEntityIsExcludedFromSketchSnapping)
{
    EXPECT_TRUE(SketchSnapContext().excludedIds.empty());
    // A null id means nothing is being edited and must not be inserted: the set stays empty
    // instead of holding one null id.
    EXPECT_TRUE(SketchLocateContext(xjdb::ElementId::kNull).excludedIds.empty());
    const xjdb::ElementId edited(12, 0);
    // The edited id lands both in editedId and in the excluded set, which keeps an entity from
    // snapping to its own points while it is being changed. Without a tangent argument
    // startTangent is null.
    const SketchDrawLineContext line(edited, xjge::Vector2(1, 2));
    EXPECT_EQ(edited, line.editedId);
    EXPECT_EQ(std::set<xjdb::ElementId>{edited}, line.excludedIds);
    EXPECT_EQ(nullptr, line.startTangent);
    EXPECT_EQ(std::set<xjdb::ElementId>{edited}, SketchDrawArcContext(edited).excludedIds);
}

TEST(SnapPointTest, PointTypesAndOwners)
{
    const xjdb::ElementId id(3, 0);
    const osg::Vec3d p(1, 2, 3);
    struct Case {
        std::shared_ptr<SnapPoint> point;
        int type;
    };
    for (const Case& c : {Case{std::make_shared<SnapEndPoint>(id, p), 1}, Case{std::make_shared<SnapMiddlePoint>(id, p), 2},
                          Case{std::make_shared<SnapCenterPoint>(id, p), 3},
                          Case{std::make_shared<SnapCoordinatePoint>(xjdb::ElementId::kNull, p), 4}}) {
        EXPECT_EQ(c.type, c.point->getPointType());
        EXPECT_EQ(p, c.point->getPoint());
    }
    // A coordinate point is a bare position with no owning element, so its id stays null.
    EXPECT_TRUE(SnapCoordinatePoint(xjdb::ElementId::kNull, {}).getElementId().isNull());
}

TEST(SnapPointTest, MarkerIsOneDarkRedPointSharedByItsResults)
{
    // Held by a shared pointer because the snap results below take shared ownership of their snap
    // object.
    auto point = std::make_shared<SnapEndPoint>(xjdb::ElementId(4, 0), osg::Vec3d(1, -2, 3));
    osg::ref_ptr<osg::Node> marker = point->getMarkerNode();
    ASSERT_TRUE(marker.valid());
    // Asking again returns the same node, not an equal copy. The results pass on that node too, so
    // a marker put into a scene through one result can be found through another.
    EXPECT_EQ(marker, point->getMarkerNode());
    SnapResultPoint first(point->getPoint(), point), second(point->getPoint(), point);
    EXPECT_EQ(marker, first.getMarkerNode());
    EXPECT_EQ(marker, second.getMarkerNode());
    // A result without a snap object has no marker, and asking for it gives null.
    EXPECT_EQ(nullptr, SnapResultPoint(osg::Vec3d(), nullptr).getMarkerNode());

    auto* geode = marker->asGeode();
    ASSERT_NE(nullptr, geode);
    ASSERT_EQ(1u, geode->getNumDrawables());
    auto* geometry = geode->getDrawable(0)->asGeometry();
    ASSERT_NE(nullptr, geometry);
    auto* vertices = dynamic_cast<osg::Vec3Array*>(geometry->getVertexArray());
    ASSERT_TRUE(vertices && vertices->size() == 1);
    // Vertices are stored in single precision; 1, -2 and 3 are exact in it, so plain equality
    // works.
    EXPECT_EQ(osg::Vec3f(1, -2, 3), (*vertices)[0]);
    auto* colours = dynamic_cast<osg::Vec4Array*>(geometry->getColorArray());
    ASSERT_TRUE(colours && colours->size() == 1);
    EXPECT_EQ(osg::Vec4f(0.7f, 0, 0, 1), (*colours)[0]);
    // One colour entry serves the whole geometry, which matches the array size of 1 asserted
    // above.
    EXPECT_EQ(osg::Array::BIND_OVERALL, geometry->getColorArray()->getBinding());
    ASSERT_EQ(1u, geometry->getNumPrimitiveSets());
    EXPECT_EQ(GLenum(GL_POINTS), geometry->getPrimitiveSet(0)->getMode());
    const osg::StateSet* state = geometry->getStateSet();
    ASSERT_NE(nullptr, state);
    auto* size = dynamic_cast<const osg::Point*>(state->getAttribute(osg::StateAttribute::POINT));
    ASSERT_NE(nullptr, size);
    EXPECT_EQ(10.0f, size->getSize());
    EXPECT_EQ(osg::StateAttribute::OFF, state->getMode(GL_LIGHTING) & osg::StateAttribute::OFF);
    EXPECT_FALSE(geometry->getUseDisplayList());
}

TEST(SnapPointTest, PolytopeTestAtSinglePrecisionReportsTheDoublePoint)
{
    // The slab 0 <= x <= 1.
    osg::Polytope slab;
    // A plane (a, b, c, d) keeps the side where ax + by + cz + d >= 0. This one keeps x >= 0, and
    // the next keeps 1 - x >= 0.
    slab.add(osg::Plane(1, 0, 0, 0));
    slab.add(osg::Plane(-1, 0, 0, 1));
    struct Case {
        osg::Vec3d point;
        bool inside;
    };
    // Points exactly on a plane count as inside. 1 + 1e-12 is outside in double precision, but
    // floats near 1 are about 1e-7 apart, so it rounds to 1 and is accepted. -1e-3 survives the
    // rounding and is rejected.
    for (const Case& c : {Case{{0.5, 7, -3}, true}, Case{{0, 0, 0}, true}, Case{{1, 5, 5}, true},
                          Case{{1.1, 0, 0}, false}, Case{{1 + 1e-12, 0, 0}, true}, Case{{-1e-3, 0, 0}, false}}) {
        SnapCoordinatePoint point(xjdb::ElementId::kNull, c.point);
        // A value that none of the cases uses, so a write to the output by a rejected test would
        // show.
        osg::Vec3d out(42, 42, 42);
        EXPECT_EQ(c.inside, point.acceptPolytope(slab, out)) << c.point.x();
        // Exact comparison: for 1 + 1e-12 the output must be the original double and not the
        // rounded 1 used for the test.
        EXPECT_EQ(c.inside ? c.point : osg::Vec3d(42, 42, 42), out) << "the double point, or untouched";
    }
}

}  // namespace

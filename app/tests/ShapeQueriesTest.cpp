// Faces and edges of real Open CASCADE solids by their map index.

#include "commands/ShapeQueries.h"
#include "scene/Conversions.h"

#include <xj3d/SketchPlane.h>

#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Geom2d_Line.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TopExp.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Ax1.hxx>
#include <gp_Pln.hxx>
#include <gp_Trsf.hxx>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Bound for coordinates that come straight out of double arithmetic. Checks against vertices or
// against a built curve pass 1e-7 instead, the distance at which Open CASCADE takes two points as
// one.
constexpr double kTolerance = 1e-9;

::testing::AssertionResult near(const xjge::Vector3& a, const xjge::Vector3& b, double tolerance = kTolerance)
{
    // The length of the difference is compared, so the tolerance is a distance and not a bound for
    // each coordinate. A NaN coordinate makes the comparison false and is reported as a failure.
    if ((a - b).length() <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x() << ", " << a.y() << ", " << a.z() << ") is not (" << b.x()
                                         << ", " << b.y() << ", " << b.z() << ")";
}

// The map holds each distinct sub-shape once, so an edge shared by two faces of a box counts once.
// Its indices start at 1 while the queries under test count from 0, which is why the tests pair
// query index i with map entry i + 1.
TopTools_IndexedMapOfShape subShapes(const TopoDS_Shape& shape, TopAbs_ShapeEnum kind)
{
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(shape, kind, map);
    return map;
}

// A box placed through its location, as moved solids are.
TopoDS_Shape movedBox()
{
    // A turn of 0.7 rad about a skew axis leaves no face parallel to a coordinate plane, so a
    // query that ignores the location gives visibly wrong normals.
    gp_Trsf rotation;
    rotation.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 1, 1)), 0.7);
    gp_Trsf translation;
    translation.SetTranslation(gp_Vec(100, -50, 7));
    // The product applies its right-hand factor first: the box is turned about the origin and then
    // shifted, so its corner at (0, 0, 0) ends at (100, -50, 7). In the other order the shift
    // would be turned as well.
    return BRepPrimAPI_MakeBox(10, 20, 30).Shape().Moved(TopLoc_Location(translation * rotation));
}

TEST(ShapeQueriesTest, PlanesOfABoxsFacesPointOutOfTheSolid)
{
    const std::pair<const char*, TopoDS_Shape> shapes[] = {
        {"box", BRepPrimAPI_MakeBox(10, 20, 30).Shape()},
        {"moved box", movedBox()},
    };
    for (const auto& [name, box] : shapes) {
        SCOPED_TRACE(name);
        GProp_GProps volume;
        BRepGProp::VolumeProperties(box, volume);
        // The centre of mass of a box lies inside it, so the way from there to the centre of a
        // face leads outwards for any placement.
        const xjge::Vector3 centre = toVector3(volume.CentreOfMass());
        const TopTools_IndexedMapOfShape faces = subShapes(box, TopAbs_FACE);
        ASSERT_EQ(faces.Extent(), 6);
        int reversed = 0;
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            xj3d::SketchPlane plane;
            ASSERT_TRUE(getFacePlane(box, i, plane));
            GProp_GProps surface;
            BRepGProp::SurfaceProperties(faces(i + 1), surface);
            const xjge::Vector3 faceCentre = toVector3(surface.CentreOfMass());
            EXPECT_NEAR(plane.getNormal().length(), 1.0, kTolerance);
            // The faces lie 5, 10 and 15 from the centre, half of 10, 20 and 30. A correct normal
            // gives one of these values and an inward one gives -5 or less, so 1.0 separates the
            // two clearly.
            EXPECT_GT((faceCentre - centre).dot(plane.getNormal()), 1.0) << "the normal points out";
            EXPECT_NEAR((faceCentre - plane.getOrigin()).dot(plane.getNormal()), 0.0, kTolerance)
                << "the origin lies in the face";
            EXPECT_NEAR(plane.getXDir().dot(plane.getNormal()), 0.0, kTolerance);
            // On a reversed face the surface's own normal points into the solid and the query has
            // to turn it round. The count shows that the loop met such faces as well as unreversed
            // ones.
            reversed += faces(i + 1).Orientation() == TopAbs_REVERSED ? 1 : 0;
        }
        EXPECT_GT(reversed, 0) << "both orientations must be covered";
        EXPECT_LT(reversed, 6) << "both orientations must be covered";

        // A recognisable plane that a failed query must leave alone. Index 6 is the first past the
        // end, and -1 would become map index 0, which is below the map's first entry.
        xj3d::SketchPlane untouched({1, 2, 3}, {0, 0, 1}, {1, 0, 0});
        for (int index : {6, -1, 1000}) {
            EXPECT_FALSE(getFacePlane(box, index, untouched)) << index;
            EXPECT_EQ(untouched.getOrigin(), xjge::Vector3(1, 2, 3));
        }
    }
    xj3d::SketchPlane plane;
    EXPECT_FALSE(getFacePlane(TopoDS_Shape(), 0, plane));
}

TEST(ShapeQueriesTest, OnlyPlanarFacesHaveAPlane)
{
    const TopoDS_Shape cylinder = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 5), gp_Dir(0, 0, 1)), 2, 10).Shape();
    const TopTools_IndexedMapOfShape faces = subShapes(cylinder, TopAbs_FACE);
    ASSERT_EQ(faces.Extent(), 3);
    int planar = 0;
    for (int i = 0; i < faces.Extent(); ++i) {
        SCOPED_TRACE(i);
        // The expected answer is read from the surface type of the same map entry, so the test
        // doesn't depend on the order in which the side and the two caps are numbered.
        const bool isPlane = BRepAdaptor_Surface(TopoDS::Face(faces(i + 1))).GetType() == GeomAbs_Plane;
        xj3d::SketchPlane plane({7, 7, 7}, {1, 0, 0}, {0, 1, 0});
        EXPECT_EQ(getFacePlane(cylinder, i, plane), isPlane);
        if (!isPlane) {
            EXPECT_EQ(plane.getOrigin(), xjge::Vector3(7, 7, 7)) << "left as it was";
            continue;
        }
        ++planar;
        // Top cap at z = 15 faces up, bottom cap at z = 5 faces down.
        const double z = plane.getOrigin().z();
        // The value 10 is halfway between the caps: an origin at z = 15 expects +1 and one at z =
        // 5 expects -1.
        EXPECT_TRUE(near(plane.getNormal(), xjge::Vector3(0, 0, z > 10 ? 1 : -1)));
    }
    EXPECT_EQ(planar, 2);
}

TEST(ShapeQueriesTest, AReversedFaceTurnsNormalAndXDirectionButNotY)
{
    // The third argument is the x direction. With normal (0, 0, 1) and x (0, 1, 0), a right-handed
    // frame has y = normal × x = (-1, 0, 0).
    const gp_Pln surface(gp_Ax3(gp_Pnt(1, 2, 3), gp_Dir(0, 0, 1), gp_Dir(0, 1, 0)));
    const TopoDS_Face forward = BRepBuilderAPI_MakeFace(surface, -1, 1, -1, 1).Face();
    const TopoDS_Face reversed = TopoDS::Face(forward.Reversed());

    xj3d::SketchPlane up;
    xj3d::SketchPlane down;
    ASSERT_TRUE(sketchPlaneOfFace(forward, up));
    ASSERT_TRUE(sketchPlaneOfFace(reversed, down));
    EXPECT_EQ(up.getOrigin(), xjge::Vector3(1, 2, 3));
    EXPECT_TRUE(near(up.getNormal(), {0, 0, 1}));
    EXPECT_TRUE(near(up.getXDir(), {0, 1, 0}));
    EXPECT_EQ(down.getOrigin(), xjge::Vector3(1, 2, 3));
    EXPECT_TRUE(near(down.getNormal(), {0, 0, -1}));
    EXPECT_TRUE(near(down.getXDir(), {0, -1, 0}));
    // Turning both normal and x keeps the frame right-handed with the same y: (0, 0, -1) × (0, -1,
    // 0) is again (-1, 0, 0). Turning the normal alone would have flipped y.
    EXPECT_TRUE(near(down.getYDir(), up.getYDir()));

    xj3d::SketchPlane plane;
    EXPECT_FALSE(sketchPlaneOfFace(TopoDS_Face(), plane));
}

TEST(ShapeQueriesTest, EdgeCurvesRunThroughTheEdgesEnds)
{
    const std::pair<const char*, TopoDS_Shape> shapes[] = {
        {"box", BRepPrimAPI_MakeBox(10, 20, 30).Shape()},
        {"moved box", movedBox()},
        {"cylinder", BRepPrimAPI_MakeCylinder(2, 10).Shape()},
    };
    for (const auto& [name, shape] : shapes) {
        SCOPED_TRACE(name);
        const TopTools_IndexedMapOfShape edges = subShapes(shape, TopAbs_EDGE);
        ASSERT_GT(edges.Extent(), 0);
        for (int i = 0; i < edges.Extent(); ++i) {
            SCOPED_TRACE(i);
            const TopoDS_Edge edge = TopoDS::Edge(edges(i + 1));
            xjge::Vector3 start;
            xjge::Vector3 end;
            ASSERT_TRUE(getEdgeEndPoints(shape, i, start, end));
            const Handle(Geom_Curve) curve = getEdgeCurve(shape, i);
            ASSERT_FALSE(curve.IsNull());
            // The underlying line or circle is expected, without bounds of its own, so the part
            // that belongs to the edge has to be taken from the edge's parameter range.
            EXPECT_TRUE(curve->DynamicType() != STANDARD_TYPE(Geom_TrimmedCurve)) << "the curve is not trimmed";

            double first = 0.0;
            double last = 0.0;
            // A location doesn't change the range of an edge. For the moved box the returned curve
            // must therefore already be placed, or its points at these parameters would miss the
            // end points.
            BRep_Tool::Range(edge, first, last);
            EXPECT_TRUE(near(toVector3(curve->Value(first)), start));
            EXPECT_TRUE(near(toVector3(curve->Value(last)), end));
            TopoDS_Vertex v1;
            TopoDS_Vertex v2;
            TopExp::Vertices(edge, v1, v2);
            const xjge::Vector3 p1 = toVector3(BRep_Tool::Pnt(v1));
            const xjge::Vector3 p2 = toVector3(BRep_Tool::Pnt(v2));
            // Either order of the vertices will do here, because the two checks at the range's
            // ends have already fixed which end is the start. On the cylinder's circles both
            // vertices are the same one.
            EXPECT_TRUE((near(start, p1, 1e-7) && near(end, p2, 1e-7)) ||
                        (near(start, p2, 1e-7) && near(end, p1, 1e-7)));
        }
        xjge::Vector3 start(1, 1, 1);
        xjge::Vector3 end(2, 2, 2);
        for (int index : {edges.Extent(), -1}) {
            EXPECT_TRUE(getEdgeCurve(shape, index).IsNull()) << index;
            EXPECT_FALSE(getEdgeEndPoints(shape, index, start, end)) << index;
        }
        EXPECT_EQ(start, xjge::Vector3(1, 1, 1));
        EXPECT_EQ(end, xjge::Vector3(2, 2, 2));
    }
    xjge::Vector3 start;
    xjge::Vector3 end;
    EXPECT_TRUE(getEdgeCurve(TopoDS_Shape(), 0).IsNull());
    EXPECT_FALSE(getEdgeEndPoints(TopoDS_Shape(), 0, start, end));
}

TEST(ShapeQueriesTest, EndPointsFollowTheCurveNotTheEdgesOrientation)
{
    const TopoDS_Edge edge = BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(1, 2, 3)).Edge();
    // A lone edge is its own only edge, so it has index 0. Followed by its orientation, the
    // reversed one would run from (1, 2, 3) to the origin, yet both must report the ends in the
    // curve's direction.
    for (const TopoDS_Shape& shape : {TopoDS_Shape(edge), edge.Reversed()}) {
        xjge::Vector3 start;
        xjge::Vector3 end;
        ASSERT_TRUE(getEdgeEndPoints(shape, 0, start, end));
        EXPECT_TRUE(near(start, {0, 0, 0}));
        EXPECT_TRUE(near(end, {1, 2, 3}));
    }
}

TEST(ShapeQueriesTest, AMissingCurveIsBuiltOnlyByTheCurveQuery)
{
    // An edge known only by its curve on a plane.
    const Handle(Geom_Plane) surface = new Geom_Plane(gp_Pln(gp_Pnt(0, 0, 4), gp_Dir(0, 0, 1)));
    // In the plane's coordinates the line is (1 + t, 1), so the range 0 to 5 runs from (1, 1) to
    // (6, 1), which at height 4 gives the points expected below.
    const Handle(Geom2d_Line) line = new Geom2d_Line(gp_Pnt2d(1, 1), gp_Dir2d(1, 0));
    const TopoDS_Edge edge = BRepBuilderAPI_MakeEdge(line, surface, 0.0, 5.0).Edge();
    double first = 0.0;
    double last = 0.0;
    ASSERT_TRUE(BRep_Tool::Curve(edge, first, last).IsNull());

    xjge::Vector3 start(9, 9, 9);
    xjge::Vector3 end(9, 9, 9);
    // This call has to come before the curve query: the end point query builds nothing, so without
    // a 3-D curve it returns false and leaves its outputs alone.
    EXPECT_FALSE(getEdgeEndPoints(edge, 0, start, end));
    EXPECT_EQ(start, xjge::Vector3(9, 9, 9));

    const Handle(Geom_Curve) curve = getEdgeCurve(edge, 0);
    ASSERT_FALSE(curve.IsNull());
    BRep_Tool::Range(edge, first, last);
    EXPECT_TRUE(near(toVector3(curve->Value(first)), {1, 1, 4}, 1e-7));
    EXPECT_TRUE(near(toVector3(curve->Value(last)), {6, 1, 4}, 1e-7));

    // The same call now succeeds because the curve query stored the curve it built in the edge.
    // That query thus changes the shape it is given, even through a const edge.
    ASSERT_TRUE(getEdgeEndPoints(edge, 0, start, end));
    EXPECT_TRUE(near(start, {1, 1, 4}, 1e-7));
    EXPECT_TRUE(near(end, {6, 1, 4}, 1e-7));
}

}  // namespace

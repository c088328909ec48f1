// The mesh of a shape as the 3-D view draws it, made without any graphics
// context: triangles wound outwards with agreeing normals, one edge record
// per edge-map index, and a placed shape meshed where it is placed.

#include "scene/ShapeMesh.h"

#include "MeshTestSupport.h"

#include <gtest/gtest.h>

#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <GProp_GProps.hxx>
#include <Poly_Triangulation.hxx>
#include <gp_Trsf.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <set>
#include <utility>

using meshtest::expectOutwardTriangles;
using meshtest::sameEnds;
using meshtest::toOsg;

namespace {

// A 10 x 20 rectangle in the xy plane at (x, y) extruded 5 along z.
TopoDS_Shape extrudedBox(double x, double y)
{
    BRepBuilderAPI_MakePolygon outline(gp_Pnt(x, y, 0), gp_Pnt(x + 10, y, 0), gp_Pnt(x + 10, y + 20, 0),
                                       gp_Pnt(x, y + 20, 0), true);
    const TopoDS_Face base = BRepBuilderAPI_MakeFace(outline.Wire(), true);
    return BRepPrimAPI_MakePrism(base, gp_Vec(0, 0, 5)).Shape();
}

struct PlacedBox {
    const char* name;
    double x, y;     // corner of the profile
    gp_Vec moveBy;   // placement given to the shape as its location
};

void PrintTo(const PlacedBox& box, std::ostream* out)
{
    *out << box.name;
}

class ShapeMeshTest : public ::testing::TestWithParam<PlacedBox> {};

}  // namespace

TEST_P(ShapeMeshTest, ExtrudedBoxGivesTrianglesNormalsAndEdgeRecords)
{
    const PlacedBox& box = GetParam();
    TopoDS_Shape shape = extrudedBox(box.x, box.y);
    ASSERT_TRUE(BRepCheck_Analyzer(shape).IsValid());
    if (box.moveBy.Magnitude() > 0.0) {
        gp_Trsf move;
        move.SetTranslation(box.moveBy);
        shape.Move(TopLoc_Location(move));
    }
    TopTools_IndexedMapOfShape faces, edges, vertices;
    TopExp::MapShapes(shape, TopAbs_FACE, faces);
    TopExp::MapShapes(shape, TopAbs_EDGE, edges);
    TopExp::MapShapes(shape, TopAbs_VERTEX, vertices);
    ASSERT_EQ(6, faces.Extent());
    ASSERT_EQ(12, edges.Extent());
    ASSERT_EQ(8, vertices.Extent());

    ShapeMesh mesh;
    ASSERT_EQ(0, meshShape(shape, mesh));
    ASSERT_TRUE(mesh.vertices && mesh.normals && mesh.faceIndices && mesh.edgeIndices) << "arrays made";

    // Two triangles and four nodes per face, then the eight shape vertices.
    ASSERT_EQ(6u, mesh.faceRecords.size());
    for (const SolidFaceRecord& record : mesh.faceRecords) {
        EXPECT_EQ(2u, record.triangleCount);
        EXPECT_EQ(4u, record.edgeIndices.size());
        EXPECT_EQ(0u, record.flags);
    }
    ASSERT_EQ(36u, mesh.faceIndices->size());
    ASSERT_EQ(24u, mesh.normals->size());
    ASSERT_EQ(24u + 8u, mesh.vertices->size());

    // Every point lies on the placed box; triangles wind outwards, and the
    // normals at their corners agree with the winding.
    const osg::Vec3f offset = toOsg(gp_Pnt(box.moveBy.XYZ()));
    const osg::Vec3f low = osg::Vec3f(box.x, box.y, 0) + offset;
    const osg::Vec3f high = osg::Vec3f(box.x + 10, box.y + 20, 5) + offset;
    for (const osg::Vec3f& p : *mesh.vertices) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(p[k], low[k] - 1e-4f);
            EXPECT_LE(p[k], high[k] + 1e-4f);
        }
    }
    const osg::Vec3Array& v = *mesh.vertices;
    for (uint32_t index : *mesh.faceIndices)
        ASSERT_LT(index, 24u) << "triangles use face nodes only";
    const float area = expectOutwardTriangles(v, *mesh.normals, *mesh.faceIndices, (low + high) * 0.5f);
    EXPECT_NEAR(2 * (10 * 20 + 10 * 5 + 20 * 5), area, 1e-2f) << "the triangles cover the box's surface";

    // One record per edge-map index, each one segment between the edge's
    // vertices, listed in edge order; each face names the edges bounding it.
    ASSERT_EQ(12u, mesh.edgeRecords.size());
    ASSERT_EQ(24u, mesh.edgeIndices->size());
    const osg::UIntArray& seg = *mesh.edgeIndices;
    for (int e = 0; e < 12; ++e) {
        EXPECT_EQ(1u, mesh.edgeRecords[e].segmentCount);
        EXPECT_TRUE(sameEnds(v, seg[2 * e], seg[2 * e + 1], TopoDS::Edge(edges(e + 1)))) << box.name << ": edge " << e;
    }
    for (int f = 0; f < 6; ++f) {
        for (uint32_t e : mesh.faceRecords[f].edgeIndices) {
            bool bounds = false;
            for (TopExp_Explorer ex(faces(f + 1), TopAbs_EDGE); ex.More(); ex.Next())
                bounds |= ex.Current().IsSame(edges(e + 1));
            EXPECT_TRUE(bounds) << "face " << f << " edge " << e;
        }
    }
    // The shape's vertices close the vertex array, in vertex-map order.
    for (int i = 0; i < 8; ++i)
        EXPECT_LT((v[24 + i] - toOsg(BRep_Tool::Pnt(TopoDS::Vertex(vertices(i + 1))))).length(), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Placements, ShapeMeshTest,
                         ::testing::Values(PlacedBox{"at origin", 0, 0, gp_Vec()},
                                           PlacedBox{"off origin", -30, 12.5, gp_Vec()},
                                           PlacedBox{"placed", 0, 0, gp_Vec(100, -50, 7)}),
                         [](const ::testing::TestParamInfo<PlacedBox>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });

// A mesh keeps the arrays it is given, so that a display node's geometries
// stay bound to them; a shape without faces leaves the mesh as it was.
TEST(ShapeMeshReuseTest, ArraysAreReusedAndFacelessShapesLeaveTheMeshAlone)
{
    ShapeMesh mesh;
    mesh.vertices = new osg::Vec3Array(100);
    mesh.normals = new osg::Vec3Array;
    mesh.faceIndices = new osg::UIntArray(7);
    mesh.edgeIndices = new osg::UIntArray;
    const osg::ref_ptr<osg::Vec3Array> vertices = mesh.vertices;
    const osg::ref_ptr<osg::UIntArray> faceIndices = mesh.faceIndices;
    ASSERT_EQ(0, meshShape(extrudedBox(0, 0), mesh));
    EXPECT_EQ(vertices.get(), mesh.vertices.get());
    EXPECT_EQ(faceIndices.get(), mesh.faceIndices.get());
    EXPECT_EQ(32u, mesh.vertices->size());
    EXPECT_EQ(36u, mesh.faceIndices->size());

    BRep_Builder builder;
    TopoDS_Compound wires;
    builder.MakeCompound(wires);
    builder.Add(wires, BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0)).Edge());
    EXPECT_EQ(1, meshShape(wires, mesh));
    EXPECT_EQ(1, meshShape(TopoDS_Shape(), mesh));
    EXPECT_EQ(32u, mesh.vertices->size());
    EXPECT_EQ(6u, mesh.faceRecords.size());
    EXPECT_EQ(12u, mesh.edgeRecords.size());
}

TEST(ShapeMeshReuseTest, DeflectionFollowsTheBoxWithinItsBounds)
{
    EXPECT_DOUBLE_EQ(35.0 / 2400.0, meshDeflection(0, 0, 0, 10, 20, 5));
    EXPECT_DOUBLE_EQ(20.0, meshDeflection(0, 0, 0, 1e6, 0, 0));
    EXPECT_DOUBLE_EQ(1e-7, meshDeflection(0, 0, 0, 0, 0, 0));
    EXPECT_DOUBLE_EQ(1e-7, meshDeflection(5, 0, 0, 0, 0, 0)) << "an empty box";
}

namespace {

// The corners of every triangle of the shape's face triangulations, in
// model coordinates, each triangle's corners sorted.
using Corners = std::array<std::array<double, 3>, 3>;

std::set<Corners> triangleCorners(const TopoDS_Shape& shape)
{
    std::set<Corners> corners;
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
        TopLoc_Location location;
        const Handle(Poly_Triangulation)& mesh = BRep_Tool::Triangulation(TopoDS::Face(ex.Current()), location);
        if (mesh.IsNull())
            continue;
        for (int t = 1; t <= mesh->NbTriangles(); ++t) {
            int n[3];
            mesh->Triangle(t).Get(n[0], n[1], n[2]);
            Corners triangle;
            for (int k = 0; k < 3; ++k) {
                const gp_Pnt p = mesh->Node(n[k]).Transformed(location.Transformation());
                triangle[k] = {p.X(), p.Y(), p.Z()};
            }
            std::sort(triangle.begin(), triangle.end());
            corners.insert(triangle);
        }
    }
    return corners;
}

size_t triangleTotal(const TopoDS_Shape& shape)
{
    size_t total = 0;
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
        TopLoc_Location location;
        const Handle(Poly_Triangulation)& mesh = BRep_Tool::Triangulation(TopoDS::Face(ex.Current()), location);
        total += mesh.IsNull() ? 0 : size_t(mesh->NbTriangles());
    }
    return total;
}

// A copy of the shape without triangulations, meshed by Open CASCADE alone.
TopoDS_Shape rawMeshed(const TopoDS_Shape& shape, double deflection, IMeshTools_MeshAlgoType algorithm)
{
    const TopoDS_Shape copy = BRepBuilderAPI_Copy(shape, Standard_False, Standard_False).Shape();
    IMeshTools_Parameters parameters;
    parameters.Deflection = deflection;
    parameters.Angle = 0.5;
    parameters.InParallel = Standard_True;
    parameters.MeshAlgo = algorithm;
    BRepMesh_IncrementalMesh(copy, parameters);
    return copy;
}

struct SizedShape {
    const char* name;
    std::function<TopoDS_Shape()> make;
    double deflection;  // the rule's: 1/2400 of the summed extents, at most 20
};

void PrintTo(const SizedShape& shape, std::ostream* out)
{
    *out << shape.name;
}

}  // namespace

// Up to summed extents of 100,000 the view's mesh is exactly what the
// incremental mesher makes with the default triangulation, 1/2400 of the
// summed extents (at most 20) and 0.5 rad.
TEST(DisplayDeflectionTest, UpToTheLargeSizeTheMeshIsTheRulesMesh)
{
    const SizedShape shapes[] = {
        {"block 10 x 20 x 5", [] { return BRepPrimAPI_MakeBox(10, 20, 5).Shape(); }, 35.0 / 2400.0},
        {"sphere of radius 1,000", [] { return BRepPrimAPI_MakeSphere(1000).Shape(); }, 2.5},
        {"block 60,000 long, past the cap", [] { return BRepPrimAPI_MakeBox(60000, 10, 10).Shape(); }, 20.0},
        {"sphere of radius 16,000, past the cap", [] { return BRepPrimAPI_MakeSphere(16000).Shape(); }, 20.0},
    };
    for (const SizedShape& sized : shapes) {
        SCOPED_TRACE(sized.name);
        const TopoDS_Shape shape = sized.make();
        EXPECT_NEAR(sized.deflection, meshForDisplay(shape), 1e-6 * sized.deflection);
        const TopoDS_Shape raw = rawMeshed(shape, sized.deflection, IMeshTools_MeshAlgoType_Watson);
        EXPECT_GT(triangleTotal(raw), 0u);
        EXPECT_EQ(triangleCorners(raw), triangleCorners(shape));
    }
}

// Beyond 100,000 a shape is triangulated by Delabella, and its mesh is
// coarser than the rule's only when the rule would give its curved faces far
// more triangles than the view's budget of about 50,000 (a sphere of radius
// 1,000,000 would get over 500,000); coarser, it still covers the shape.
TEST(DisplayDeflectionTest, LargeShapesAreCoarserOnlyAsFarAsTheBudgetNeeds)
{
    const auto sphereBesideBlock = [] {
        BRep_Builder builder;
        TopoDS_Compound compound;
        builder.MakeCompound(compound);
        builder.Add(compound, BRepPrimAPI_MakeSphere(1000).Shape());
        builder.Add(compound, BRepPrimAPI_MakeBox(gp_Pnt(200000, 0, 0), 10, 10, 10).Shape());
        return TopoDS_Shape(compound);
    };
    struct Case {
        const char* name;
        std::function<TopoDS_Shape()> make;
        bool coarser;
        double area;
        double areaTolerance;  // relative; chords fall short of curved faces by about the deflection
    };
    const double pi = M_PI;
    const Case cases[] = {
        {"sphere of radius 1,000,000", [] { return BRepPrimAPI_MakeSphere(1e6).Shape(); }, true, 4 * pi * 1e12,
         0.002},
        {"torus of radii 1,000,000 and 500,000", [] { return BRepPrimAPI_MakeTorus(1e6, 5e5).Shape(); }, true,
         4 * pi * pi * 1e6 * 5e5, 0.002},
        {"sphere of radius 1,000 beside a block 200,000 away", sphereBesideBlock, false, 4 * pi * 1e6 + 600,
         2 * 20.0 / 1000},
        {"block 1,000,000 long", [] { return BRepPrimAPI_MakeBox(1e6, 10, 10).Shape(); }, false, 4e7 + 200, 1e-6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TopoDS_Shape shape = c.make();
        const double deflection = meshForDisplay(shape);
        ShapeMesh mesh;
        ASSERT_EQ(0, meshShape(shape, mesh));
        const size_t triangles = mesh.faceIndices->size() / 3;
        if (c.coarser) {
            EXPECT_GT(deflection, 20.0);
            EXPECT_LE(triangles, 60000u) << "within the view's budget";
            EXPECT_GE(triangles, 40000u) << "no coarser than the budget needs";
        } else {
            EXPECT_EQ(20.0, deflection);
        }
        // The same triangles as Delabella makes of the shape with that deflection.
        EXPECT_EQ(triangleCorners(rawMeshed(shape, deflection, IMeshTools_MeshAlgoType_Delabella)),
                  triangleCorners(shape));
        for (const SolidFaceRecord& record : mesh.faceRecords)
            EXPECT_GT(record.triangleCount, 0u) << "every face is meshed";
        EXPECT_NEAR(c.area, meshtest::triangleArea(*mesh.vertices, *mesh.faceIndices, 0, triangles),
                    c.areaTolerance * c.area);
    }
}

// A face with a long boundary (a traced outline, a map, a text contour) is
// triangulated by Delabella; a face with a short one by the default
// triangulation. The corners of a regular polygon lie on one circle, where
// the two choose different diagonals.
TEST(FaceTriangulationTest, LongBoundariesAreTriangulatedByDelabella)
{
    struct Case {
        int edges;
        IMeshTools_MeshAlgoType expected;
    };
    for (const Case& c : {Case{100, IMeshTools_MeshAlgoType_Watson}, Case{1000, IMeshTools_MeshAlgoType_Delabella}}) {
        SCOPED_TRACE(c.edges);
        const TopoDS_Face face = meshtest::polygonFace(c.edges, false);
        const std::set<Corners> plain = triangleCorners(rawMeshed(face, 0.1, IMeshTools_MeshAlgoType_Watson));
        const std::set<Corners> delabella = triangleCorners(rawMeshed(face, 0.1, IMeshTools_MeshAlgoType_Delabella));
        ASSERT_NE(plain, delabella) << "the two triangulations tell apart";
        meshFaces(face, 0.1, false, 0.5);
        EXPECT_EQ(c.expected == IMeshTools_MeshAlgoType_Watson ? plain : delabella, triangleCorners(face));
    }
}

// The view's mesh of shapes whose faces have many edges: every face is
// meshed, and each face's triangles cover it once (their area is the face's).
TEST(FaceTriangulationTest, ManyEdgedFacesAreMeshedWhole)
{
    const std::pair<const char*, std::function<TopoDS_Shape()>> shapes[] = {
        {"polygon of 1,000 edges extruded", [] { return meshtest::polygonPrism(1000, true); }},
        {"polygon of 400 edges through a cylinder's wall", [] { return meshtest::polygonThroughCylinderWall(400); }},
    };
    for (const auto& [name, make] : shapes) {
        SCOPED_TRACE(name);
        const TopoDS_Shape shape = make();
        ASSERT_TRUE(BRepCheck_Analyzer(shape).IsValid());
        ShapeMesh mesh;
        ASSERT_EQ(0, meshShape(shape, mesh));
        TopTools_IndexedMapOfShape faces;
        TopExp::MapShapes(shape, TopAbs_FACE, faces);
        ASSERT_EQ(size_t(faces.Extent()), mesh.faceRecords.size());
        size_t first = 0;
        int longBoundaries = 0;
        for (int f = 1; f <= faces.Extent(); ++f) {
            const SolidFaceRecord& record = mesh.faceRecords[f - 1];
            longBoundaries += record.edgeIndices.size() >= 400 ? 1 : 0;
            ASSERT_GT(record.triangleCount, 0u) << "face " << f;
            GProp_GProps props;
            BRepGProp::SurfaceProperties(faces(f), props);
            EXPECT_NEAR(props.Mass(), meshtest::triangleArea(*mesh.vertices, *mesh.faceIndices, first, record.triangleCount),
                        0.002 * props.Mass())
                << "face " << f;
            first += record.triangleCount;
        }
        EXPECT_EQ(2, longBoundaries);
    }
}

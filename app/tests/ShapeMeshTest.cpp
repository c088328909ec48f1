// The mesh of a shape as the 3-D view draws it, made without any graphics
// context: triangles wound outwards with agreeing normals, one edge record
// per edge-map index, and a placed shape meshed where it is placed.

#include "scene/ShapeMesh.h"

#include "MeshTestSupport.h"

#include <gtest/gtest.h>

#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <gp_Trsf.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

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

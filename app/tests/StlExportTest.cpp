// The STL export meshes every solid to its own deflection: a thin solid
// (a spring) keeps its volume, whatever mesh the view made of it before.

#include "CommandBaseTestSupport.h"

#include "commands/Exchange.h"
#include "scene/ShapeMesh.h"

#include "MeshTestSupport.h"

#include <xj3d/CurveImpl.h>
#include <xj3d/Helix.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchPlane.h>
#include <xj3d/Sweep.h>
#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManagerImpl.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepGProp.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace {

using cmdbasetest::AppTest;

struct Facet {
    std::array<double, 3> normal;
    std::array<std::array<double, 3>, 3> corners;
};

// The triangles of a binary STL file; empty when the file is not one.
std::vector<Facet> readStl(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 84)
        return {};
    uint32_t count = 0;
    std::memcpy(&count, bytes.constData() + 80, 4);
    if (bytes.size() != qsizetype(84 + 50 * qsizetype(count)))
        return {};
    std::vector<Facet> facets(count);
    for (uint32_t i = 0; i < count; ++i) {
        float values[12];
        std::memcpy(values, bytes.constData() + 84 + 50 * qsizetype(i), sizeof(values));
        for (int k = 0; k < 3; ++k) {
            facets[i].normal[k] = values[k];
            for (int c = 0; c < 3; ++c)
                facets[i].corners[c][k] = values[3 + 3 * c + k];
        }
    }
    return facets;
}

// The volume the triangles enclose: the sum of the signed volumes of the
// tetrahedra they make with the origin.
double enclosedVolume(const std::vector<Facet>& facets)
{
    double volume = 0.0;
    for (const Facet& f : facets) {
        const auto& a = f.corners[0];
        const auto& b = f.corners[1];
        const auto& c = f.corners[2];
        volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                   a[2] * (b[0] * c[1] - b[1] * c[0])) /
                  6.0;
    }
    return volume;
}

double solidVolume(const TopoDS_Shape& shape)
{
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return props.Mass();
}

class StlExportTest : public AppTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        db = freshDocument()->getDatabase();
        ASSERT_NE(db, nullptr);
    }

    xjdb::TransactionManagerImpl& manager() const { return *xjdb::DatabaseImpl::of(db)->getTransactionManager(); }

    template <class T>
    T* add(xjdb::Transaction& leaf, xj::ErrorStatus status, T*& element)
    {
        EXPECT_EQ(status, 0);
        EXPECT_NE(element, nullptr);
        if (element)
            EXPECT_EQ(leaf.addElement(element), 0);
        return element;
    }

    xj3d::Sketch* sketchWithCircle(xjdb::Transaction& leaf, const xj3d::SketchPlane& plane, double radius)
    {
        xj3d::Sketch* sketch = nullptr;
        add(leaf, xj3d::Sketch::create(db, plane, sketch), sketch);
        xj3d::SketchCircle* circle = nullptr;
        add(leaf, xj3d::SketchCircle::create(db, xjge::Vector2(0, 0), radius, circle), circle);
        EXPECT_EQ(sketch->addEntity(circle), 0);
        return sketch;
    }

    // A circle of radius 1.5 swept along a helix of the given radius, pitch
    // and turns about +Z, its plane normal to the helix where it starts.
    xj3d::Sweep* makeSpring(double radius, double pitch, double turns)
    {
        xjdb::Transaction* leaf = manager().startTransaction();
        EXPECT_NE(leaf, nullptr);
        xj3d::Helix* helix = nullptr;
        add(*leaf, xj3d::Helix::create(db, sketchWithCircle(*leaf, xj3d::SketchPlane(), radius), pitch, turns, 0, helix),
            helix);
        EXPECT_EQ(manager().endTransaction(), 0);
        const TopoDS_Edge& edge = static_cast<const xj3d::CurveImpl*>(helix->getImpl())->getEdge();
        const BRepAdaptor_Curve curve(edge);
        gp_Pnt start;
        gp_Vec tangent;
        curve.D1(curve.FirstParameter(), start, tangent);
        const xjge::Vector3 normal(tangent.X(), tangent.Y(), tangent.Z());
        const xjge::Vector3 across = normal.cross(xjge::Vector3(0, 0, 1)).normalized();
        leaf = manager().startTransaction();
        xj3d::Sketch* profile = sketchWithCircle(
            *leaf, xj3d::SketchPlane(xjge::Vector3(start.X(), start.Y(), start.Z()), normal, across), 1.5);
        xj3d::Sweep* spring = nullptr;
        auto* path = xj3d::Helix::cast(leaf->openElement(helix->getId()));
        add(*leaf, xj3d::Sweep::create(db, path, profile, spring), spring);
        EXPECT_EQ(manager().endTransaction(), 0);
        return spring;
    }

    QString file(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    xjdb::Database* db = nullptr;
};

// The triangulation handle of every face, in explorer order.
std::vector<Handle(Poly_Triangulation)> triangulationsOf(const TopoDS_Shape& shape)
{
    std::vector<Handle(Poly_Triangulation)> meshes;
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
        TopLoc_Location location;
        meshes.push_back(BRep_Tool::Triangulation(TopoDS::Face(it.Current()), location));
    }
    return meshes;
}

TEST_F(StlExportTest, ASpringKeepsItsVolumeWhateverTheViewMeshedBefore)
{
    // Radius 10, pitch 10, 3.16 turns: a tube about 201 long and 3 across.
    const xj3d::Sweep* spring = makeSpring(10, 10, 3.16);
    const TopoDS_Shape shape = spring->getShape();
    ASSERT_FALSE(shape.IsNull());
    const double volume = solidVolume(shape);
    ASSERT_NEAR(volume, 3.14159265358979 * 1.5 * 1.5 * 3.16 * std::hypot(2 * 3.14159265358979 * 10, 10), 0.5);

    struct Case {
        const char* what;
        std::function<void()> before;
    };
    const Case cases[] = {
        {"never meshed", [&] { BRepTools::Clean(shape); }},
        // The view's mesh is fine in length and coarse in angle: 0.5 rad.
        {"meshed for the view", [&] { meshForDisplay(shape); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        const std::vector<Handle(Poly_Triangulation)> viewMeshes = triangulationsOf(shape);
        ASSERT_TRUE(StlExporter().exportElement(spring, file("spring.stl").toStdWString()));
        const std::vector<Facet> facets = readStl(file("spring.stl"));
        ASSERT_FALSE(facets.empty());
        EXPECT_NEAR(enclosedVolume(facets), volume, 0.005 * volume);
        // The document's shape keeps what the view meshed (or nothing).
        const std::vector<Handle(Poly_Triangulation)> after = triangulationsOf(shape);
        ASSERT_EQ(after.size(), viewMeshes.size());
        for (size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ(after[i].get(), viewMeshes[i].get()) << "face " << i;
    }
}

TEST_F(StlExportTest, ABoxIsTwelveTrianglesWhereverItStands)
{
    // A 10 x 20 x 30 box, also moved by a location: the facets are in model
    // coordinates, two per side, whatever mesh the box carried before.
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(10, 20, 30).Shape();
    gp_Trsf shift;
    shift.SetTranslation(gp_Vec(100, -50, 7));
    const TopoDS_Shape moved = box.Moved(TopLoc_Location(shift));
    meshForDisplay(moved);
    for (const auto& [shape, offset] : {std::pair{box, gp_Vec(0, 0, 0)}, std::pair{moved, gp_Vec(100, -50, 7)}}) {
        ASSERT_TRUE(StlExporter().exportShape(shape, file("box.stl").toStdWString()));
        const std::vector<Facet> facets = readStl(file("box.stl"));
        ASSERT_EQ(facets.size(), 12u);
        EXPECT_NEAR(enclosedVolume(facets), 6000.0, 1e-6);
        for (const Facet& f : facets) {
            for (const auto& p : f.corners) {
                EXPECT_NEAR(std::min(std::fabs(p[0] - offset.X()), std::fabs(p[0] - offset.X() - 10)), 0.0, 1e-4);
                EXPECT_NEAR(std::min(std::fabs(p[1] - offset.Y()), std::fabs(p[1] - offset.Y() - 20)), 0.0, 1e-4);
                EXPECT_NEAR(std::min(std::fabs(p[2] - offset.Z()), std::fabs(p[2] - offset.Z() - 30)), 0.0, 1e-4);
            }
        }
    }
}

// The corners of the facets that lie in one plane x = const (the caps of a
// prism along x), each facet's corners sorted.
using FloatCorners = std::array<std::array<float, 3>, 3>;

std::set<FloatCorners> capCorners(const std::vector<Facet>& facets)
{
    std::set<FloatCorners> caps;
    for (const Facet& f : facets) {
        if (f.corners[0][0] != f.corners[1][0] || f.corners[0][0] != f.corners[2][0])
            continue;
        FloatCorners corners;
        for (int c = 0; c < 3; ++c)
            corners[c] = {float(f.corners[c][0]), float(f.corners[c][1]), float(f.corners[c][2])};
        std::sort(corners.begin(), corners.end());
        caps.insert(corners);
    }
    return caps;
}

// The same, of a copy of the shape meshed by Open CASCADE alone with the
// export's deflections and the given triangulation.
std::set<FloatCorners> rawCapCorners(const TopoDS_Shape& shape, IMeshTools_MeshAlgoType algorithm)
{
    const TopoDS_Shape copy = BRepBuilderAPI_Copy(shape, Standard_False, Standard_False).Shape();
    IMeshTools_Parameters parameters;
    parameters.Deflection = 0.01;
    parameters.Relative = Standard_True;
    parameters.Angle = 0.1;
    parameters.InParallel = Standard_True;
    parameters.MeshAlgo = algorithm;
    BRepMesh_IncrementalMesh(copy, parameters);
    std::vector<Facet> facets;
    for (TopExp_Explorer it(copy, TopAbs_FACE); it.More(); it.Next()) {
        TopLoc_Location location;
        const Handle(Poly_Triangulation) mesh = BRep_Tool::Triangulation(TopoDS::Face(it.Current()), location);
        for (int t = 1; mesh && t <= mesh->NbTriangles(); ++t) {
            int n[3];
            mesh->Triangle(t).Get(n[0], n[1], n[2]);
            Facet facet{};
            for (int c = 0; c < 3; ++c) {
                const gp_Pnt p = mesh->Node(n[c]).Transformed(location.Transformation());
                facet.corners[c] = {float(p.X()), float(p.Y()), float(p.Z())};
            }
            facets.push_back(facet);
        }
    }
    return capCorners(facets);
}

double facetArea(const std::vector<Facet>& facets)
{
    double area = 0.0;
    for (const Facet& f : facets) {
        const gp_Vec ab(gp_Pnt(f.corners[0][0], f.corners[0][1], f.corners[0][2]),
                        gp_Pnt(f.corners[1][0], f.corners[1][1], f.corners[1][2]));
        const gp_Vec ac(gp_Pnt(f.corners[0][0], f.corners[0][1], f.corners[0][2]),
                        gp_Pnt(f.corners[2][0], f.corners[2][1], f.corners[2][2]));
        area += 0.5 * ab.Crossed(ac).Magnitude();
    }
    return area;
}

// Faces with many edges (a traced outline, a map, a text contour) are
// exported whole, those with long boundaries triangulated by Delabella: the
// facets enclose the solid's volume and cover its surface, none degenerate.
// The caps of a regular polygon tell the triangulations apart (their corners
// lie on one circle, where the two choose different diagonals).
TEST_F(StlExportTest, ManyEdgedFacesAreExportedWhole)
{
    struct Case {
        const char* name;
        TopoDS_Shape shape;
        bool regularCaps;
    };
    const Case cases[] = {
        {"regular polygon of 1,000 edges extruded", meshtest::polygonPrism(1000, false), true},
        {"polygon of 400 edges through a cylinder's wall", meshtest::polygonThroughCylinderWall(400), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(StlExporter().exportShape(c.shape, file("many.stl").toStdWString()));
        const std::vector<Facet> facets = readStl(file("many.stl"));
        ASSERT_FALSE(facets.empty());
        const double volume = solidVolume(c.shape);
        EXPECT_NEAR(volume, enclosedVolume(facets), 0.002 * volume);
        GProp_GProps props;
        BRepGProp::SurfaceProperties(c.shape, props);
        EXPECT_NEAR(props.Mass(), facetArea(facets), 0.002 * props.Mass());
        EXPECT_EQ(0, std::count_if(facets.begin(), facets.end(), [](const Facet& f) {
                      return f.normal == std::array<double, 3>{0, 0, 0};
                  })) << "degenerate facets";
        if (c.regularCaps) {
            const std::set<FloatCorners> delabella = rawCapCorners(c.shape, IMeshTools_MeshAlgoType_Delabella);
            ASSERT_NE(rawCapCorners(c.shape, IMeshTools_MeshAlgoType_Watson), delabella);
            EXPECT_EQ(2u * 998u, delabella.size());
            EXPECT_EQ(delabella, capCorners(facets));
        }
    }
}

// A torus of the largest radius a field takes exports in seconds with its
// volume: every face of a shape that large is triangulated by Delabella (the
// default triangulation takes minutes over the same mesh at this size).
TEST_F(StlExportTest, ALargeTorusKeepsItsVolume)
{
    const TopoDS_Shape torus = BRepPrimAPI_MakeTorus(1e6, 5e5).Shape();
    ASSERT_TRUE(StlExporter().exportShape(torus, file("torus.stl").toStdWString()));
    const std::vector<Facet> facets = readStl(file("torus.stl"));
    const double volume = 2 * M_PI * M_PI * 1e6 * 5e5 * 5e5;
    EXPECT_NEAR(volume, enclosedVolume(facets), 0.002 * volume);
}

}  // namespace

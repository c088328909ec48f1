// Faces that the features take from a solid must face out of it: a draft
// pulls along its neutral face's outward normal however the face was named
// (an extrusion's cap, a primitive's face, a mirrored, chamfered, revolved
// or cut face), and the plane of a planar face points out of the solid
// whether its surface's axis system is right- or left-handed.
//
// The expectations come from Open CASCADE alone: the outward normal from
// BRepGProp_Face, confirmed with a solid classifier, and the draft's volume
// from BRepOffsetAPI_DraftAngle run in the test on the same shape.

#include <xj3d/Box.h>
#include <xj3d/Chamfer.h>
#include <xj3d/Draft.h>
#include <xj3d/FacePlane.h>
#include <xj3d/Mirror.h>
#include <xj3d/Revolution.h>
#include <xj3d/SketchCenterLine.h>

#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepGProp_Face.hxx>
#include <BRepOffsetAPI_DraftAngle.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Plane.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Pln.hxx>

#include <functional>
#include <string>
#include <vector>

#include "SolidTestSupport.h"

namespace xj3d {
namespace {

using xjdb::ElementId;
using xjge::Vector3;

using Indices = std::vector<uint32_t>;

constexpr double kCubeDraftVolume = 1185.183;  // +5 degrees on the sides of a 10 mm cube, pulled away from it
constexpr double kDraftAngle = 5 * test::kPi / 180;

gp_Dir toDir(const Vector3& v)
{
    return gp_Dir(v.x(), v.y(), v.z());
}

// A planar face as the solid holds it: its centre of mass, a point inside
// it (the centre of an annulus is not) and the normal BRepGProp_Face gives
// (the surface's normal, turned round for a reversed face).
struct PlanarFace {
    TopoDS_Face face;
    gp_Pnt centre;
    gp_Pnt inside;
    gp_Dir normal;
};

bool isPlanar(const TopoDS_Face& face)
{
    return !opencascade::handle<Geom_Plane>::DownCast(BRep_Tool::Surface(face)).IsNull();
}

PlanarFace planarFace(const TopoDS_Face& face)
{
    GProp_GProps props;
    BRepGProp::SurfaceProperties(face, props);
    BRepGProp_Face surface(face);
    double u0, u1, v0, v1;
    surface.Bounds(u0, u1, v0, v1);
    gp_Pnt point;
    gp_Vec normal;
    surface.Normal((u0 + u1) / 2, (v0 + v1) / 2, point, normal);
    // The first point of a grid over the parameter range that lies inside.
    constexpr int kSteps = 9;
    for (int i = 0; i < kSteps * kSteps; ++i) {
        const gp_Pnt2d uv(u0 + (u1 - u0) * (i % kSteps + 0.5) / kSteps, v0 + (v1 - v0) * (i / kSteps + 0.5) / kSteps);
        if (BRepClass_FaceClassifier(face, uv, 1e-7).State() == TopAbs_IN) {
            gp_Vec unused;
            surface.Normal(uv.X(), uv.Y(), point, unused);
            return {face, props.CentreOfMass(), point, gp_Dir(normal)};
        }
    }
    ADD_FAILURE() << "no point found inside a face";
    return {face, props.CentreOfMass(), props.CentreOfMass(), gp_Dir(normal)};
}

TopAbs_State stateOf(const TopoDS_Shape& solid, const gp_Pnt& point)
{
    BRepClass3d_SolidClassifier classifier(solid, point, 1e-7);
    return classifier.State();
}

// The normal points out of the solid: a little along it lies outside, a
// little against it inside.
::testing::AssertionResult pointsOut(const TopoDS_Shape& solid, const gp_Pnt& onFace, const gp_Dir& normal)
{
    const gp_Vec step = gp_Vec(normal) * 1e-2;
    const TopAbs_State ahead = stateOf(solid, onFace.Translated(step));
    const TopAbs_State behind = stateOf(solid, onFace.Translated(-step));
    if (ahead == TopAbs_OUT && behind == TopAbs_IN)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "normal (" << normal.X() << ", " << normal.Y() << ", " << normal.Z()
                                         << ") at (" << onFace.X() << ", " << onFace.Y() << ", " << onFace.Z()
                                         << "): ahead " << ahead << ", behind " << behind;
}

std::vector<PlanarFace> planarFacesOf(const TopoDS_Shape& shape)
{
    std::vector<PlanarFace> faces;
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(shape, TopAbs_FACE, map);
    for (int i = 1; i <= map.Extent(); ++i) {
        const TopoDS_Face face = TopoDS::Face(map(i));
        if (isPlanar(face))
            faces.push_back(planarFace(face));
    }
    return faces;
}

class OutwardFaceTest : public test::SolidTest {
public:
    // A 10 mm cube: the square (0, 0)-(10, 10) extruded by 10, its lines
    // drawn counter-clockwise or clockwise about the sketch normal.
    ElementId extrudedCube(bool clockwise)
    {
        ElementId id;
        inLeaf([&](xjdb::Transaction& leaf) {
            Sketch* sketch = newSketch(leaf);
            if (clockwise) {
                addLine(leaf, sketch, 0, 0, 0, 10);
                addLine(leaf, sketch, 0, 10, 10, 10);
                addLine(leaf, sketch, 10, 10, 10, 0);
                addLine(leaf, sketch, 10, 0, 0, 0);
            } else {
                addRectangle(leaf, sketch, 0, 0, 10, 10);
            }
            id = extrude(leaf, sketch, 10)->getId();
        });
        return id;
    }

    // The 10 mm box primitive.
    ElementId box()
    {
        ElementId id;
        inLeaf([&](xjdb::Transaction& leaf) {
            Box* made = nullptr;
            id = added(leaf, Box::create(&db, 10, 10, 10, made), made)->getId();
        });
        return id;
    }

    // The box reflected in the plane x = 0.
    ElementId mirroredBox()
    {
        const ElementId id = box();
        inLeaf([&](xjdb::Transaction& leaf) {
            const SketchPlane yz(Vector3::kZero, Vector3::kXAxis, Vector3::kYAxis);
            Mirror* mirror = nullptr;
            added(leaf, Mirror::create(&db, opened(leaf, solid(id)), yz, mirror), mirror);
        });
        return id;
    }

    // A chamfer of 1 on every edge of the face whose centre is `at`.
    ElementId chamfered(const ElementId& id, const gp_Pnt& at)
    {
        const Indices faces{faceIndex(id, at)};
        inLeaf([&](xjdb::Transaction& leaf) {
            Chamfer* chamfer = nullptr;
            added(leaf, Chamfer::create(&db, opened(leaf, solid(id)), faces, {}, 1, chamfer), chamfer);
        });
        return id;
    }

    // The rectangle x 2..4, y 0..1 turned about the y axis from 0 to `end`:
    // its lines y = 0 and y = 1 are perpendicular to the axis.
    ElementId ring(double end)
    {
        ElementId id;
        inLeaf([&](xjdb::Transaction& leaf) {
            Sketch* sketch = newSketch(leaf);
            addRectangle(leaf, sketch, 2, 0, 4, 1);
            SketchCenterLine* axis = nullptr;
            added(leaf, SketchCenterLine::create(&db, xjge::Vector2(0, 0), xjge::Vector2(0, 1), axis), axis);
            EXPECT_EQ(sketch->addEntity(axis), 0);
            Revolution* revolution = nullptr;
            id = added(leaf, Revolution::create(&db, sketch, axis, 0, end, revolution), revolution)->getId();
        });
        return id;
    }

    // The 10 mm cube with a pocket over (3, 3)-(7, 7) from its top down to
    // z = 5: the floor is the bottom of the cut's tool.
    ElementId pocketedCube()
    {
        const ElementId id = extrudedCube(false);
        inLeaf([&](xjdb::Transaction& leaf) {
            Sketch* sketch = newSketch(leaf, SketchPlane(Vector3(0, 0, 5), Vector3::kZAxis, Vector3::kXAxis));
            addRectangle(leaf, sketch, 3, 3, 7, 7);
            Extrusion* cut = nullptr;
            added(leaf, Extrusion::createCut(&db, sketch, 10, opened(leaf, solid(id)), cut), cut);
        });
        return id;
    }

    const Solid* solid(const ElementId& id) const { return element<Solid>(id); }
    TopoDS_Shape shapeOf(const ElementId& id) const { return solid(id)->getShape(); }

    // 0-based index (TopExp::MapShapes order) of a face of the solid.
    uint32_t faceIndex(const ElementId& id, const TopoDS_Shape& face) const
    {
        TopTools_IndexedMapOfShape map;
        TopExp::MapShapes(shapeOf(id), TopAbs_FACE, map);
        const int index = map.FindIndex(face);
        EXPECT_GT(index, 0);
        return static_cast<uint32_t>(index - 1);
    }
    uint32_t faceIndex(const ElementId& id, const gp_Pnt& centre) const
    {
        const TopoDS_Shape face = test::subShapeAt(shapeOf(id), TopAbs_FACE, centre);
        EXPECT_FALSE(face.IsNull()) << centre.X() << " " << centre.Y() << " " << centre.Z();
        return faceIndex(id, face);
    }

    ElementId addDraft(const ElementId& id, uint32_t neutral, const Indices& faces, double angle)
    {
        ElementId draftId;
        inLeaf([&](xjdb::Transaction& leaf) {
            Draft* draft = nullptr;
            draftId = added(leaf, Draft::create(&db, opened(leaf, solid(id)), neutral, faces, angle, draft), draft)
                          ->getId();
        });
        return draftId;
    }
};

// ---- the draft's pull -----------------------------------------------------------------------------

struct DraftCase {
    const char* name;
    std::function<ElementId(OutwardFaceTest&)> make;
    gp_Pnt neutralCentre;
    // Which planar faces (centre, outward normal) are drafted.
    std::function<bool(const gp_Pnt&, const gp_Dir&)> drafted;
    double volume;  // the drafted volume where a hand calculation knows it, else 0
};

void PrintTo(const DraftCase& c, std::ostream* out)
{
    *out << c.name;
}

class DraftPull : public OutwardFaceTest, public ::testing::WithParamInterface<DraftCase> {};

TEST_P(DraftPull, FollowsTheNeutralFacesOutwardNormal)
{
    const DraftCase& c = GetParam();
    const ElementId id = c.make(*this);
    ASSERT_EQ(errorOf(id), 0u);
    const TopoDS_Shape before = shapeOf(id);

    // What the draft must give: Open CASCADE's own draft, pulled along the
    // outward normal of the neutral face as the solid holds it.
    const TopoDS_Shape neutralFace = test::subShapeAt(before, TopAbs_FACE, c.neutralCentre);
    ASSERT_FALSE(neutralFace.IsNull());
    const PlanarFace neutral = planarFace(TopoDS::Face(neutralFace));
    ASSERT_TRUE(pointsOut(before, neutral.inside, neutral.normal));
    const gp_Pln neutralPlane(neutral.centre, neutral.normal);
    BRepOffsetAPI_DraftAngle raw(before);
    Indices drafted;
    for (const PlanarFace& face : planarFacesOf(before)) {
        if (!c.drafted(face.centre, face.normal))
            continue;
        raw.Add(face.face, neutral.normal, kDraftAngle, neutralPlane, true);
        ASSERT_TRUE(raw.AddDone());
        drafted.push_back(faceIndex(id, face.face));
    }
    ASSERT_GE(drafted.size(), 2u);
    raw.Build();
    ASSERT_TRUE(raw.IsDone());
    const double expected = test::volumeOf(raw.Shape());
    if (c.volume > 0)
        EXPECT_NEAR(expected, c.volume, 1e-3);

    const ElementId draft = addDraft(id, faceIndex(id, neutralFace), drafted, kDraftAngle);
    EXPECT_EQ(errorOf(draft), 0u);
    EXPECT_EQ(errorOf(id), 0u);
    const TopoDS_Shape after = shapeOf(id);
    EXPECT_TRUE(BRepCheck_Analyzer(after).IsValid());
    EXPECT_NEAR(test::volumeOf(after), expected, 1e-3);
    EXPECT_TRUE(test::checksOut(solid(id)));
}

bool isVertical(const gp_Pnt&, const gp_Dir& normal)
{
    return std::fabs(normal.Z()) < 1e-9;
}

INSTANTIATE_TEST_SUITE_P(
    Solids, DraftPull,
    ::testing::Values(
        DraftCase{"ExtrudedCube", [](OutwardFaceTest& t) { return t.extrudedCube(false); }, gp_Pnt(5, 5, 0),
                  isVertical, kCubeDraftVolume},
        DraftCase{"ExtrudedCubeDrawnClockwise", [](OutwardFaceTest& t) { return t.extrudedCube(true); },
                  gp_Pnt(5, 5, 0), isVertical, kCubeDraftVolume},
        DraftCase{"Box", [](OutwardFaceTest& t) { return t.box(); }, gp_Pnt(5, 5, 0), isVertical, kCubeDraftVolume},
        DraftCase{"MirroredBox", [](OutwardFaceTest& t) { return t.mirroredBox(); }, gp_Pnt(-5, 5, 0), isVertical,
                  kCubeDraftVolume},
        // The chamfer on the bottom's edges makes the bottom a modified face.
        DraftCase{"ChamferedExtrusion",
                  [](OutwardFaceTest& t) { return t.chamfered(t.extrudedCube(false), gp_Pnt(5, 5, 0)); },
                  gp_Pnt(5, 5, 0), isVertical, 0},
        // The end cap in the sketch plane; the faces the lines y = 0 and
        // y = 1 swept are drafted about it.
        DraftCase{"RevolutionEndCap", [](OutwardFaceTest& t) { return t.ring(test::kPi / 2); }, gp_Pnt(3, 0.5, 0),
                  [](const gp_Pnt&, const gp_Dir& normal) { return std::fabs(std::fabs(normal.Y()) - 1) < 1e-9; },
                  0},
        DraftCase{"PocketFloor", [](OutwardFaceTest& t) { return t.pocketedCube(); }, gp_Pnt(5, 5, 5),
                  [](const gp_Pnt& centre, const gp_Dir& normal) {
                      return isVertical(centre, normal) && centre.X() > 2 && centre.X() < 8 && centre.Y() > 2 &&
                             centre.Y() < 8;
                  },
                  0}),
    [](const ::testing::TestParamInfo<DraftCase>& info) { return std::string(info.param.name); });

// ---- planes of faces ------------------------------------------------------------------------------

struct PlaneCase {
    const char* name;
    std::function<ElementId(OutwardFaceTest&)> make;
    int planarFaces;
};

void PrintTo(const PlaneCase& c, std::ostream* out)
{
    *out << c.name;
}

class FacePlaneNormal : public OutwardFaceTest, public ::testing::WithParamInterface<PlaneCase> {};

TEST_P(FacePlaneNormal, PointsOutOfTheSolidOnEveryPlanarFace)
{
    const PlaneCase& c = GetParam();
    const ElementId id = c.make(*this);
    ASSERT_EQ(errorOf(id), 0u);
    const TopoDS_Shape shape = shapeOf(id);
    const std::vector<PlanarFace> faces = planarFacesOf(shape);
    EXPECT_EQ(static_cast<int>(faces.size()), c.planarFaces);
    for (size_t i = 0; i < faces.size(); ++i) {
        const PlanarFace& face = faces[i];
        SCOPED_TRACE("planar face " + std::to_string(i));
        ASSERT_TRUE(pointsOut(shape, face.inside, face.normal));
        SketchPlane plane;
        ASSERT_TRUE(getFacePlane(face.face, plane));
        EXPECT_TRUE(test::near3(plane.getNormal(), xjge::Vector3(face.normal.X(), face.normal.Y(), face.normal.Z()),
                                1e-9));
        EXPECT_TRUE(pointsOut(shape, face.inside, toDir(plane.getNormal())));
        // The plane is the face's: its origin lies in it.
        const Vector3 offset = plane.getOrigin() - Vector3(face.inside.X(), face.inside.Y(), face.inside.Z());
        EXPECT_NEAR(offset.dot(plane.getNormal()), 0.0, 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Solids, FacePlaneNormal,
    ::testing::Values(PlaneCase{"MirroredBox", [](OutwardFaceTest& t) { return t.mirroredBox(); }, 6},
                      PlaneCase{"ChamferedBox",
                                [](OutwardFaceTest& t) { return t.chamfered(t.box(), gp_Pnt(5, 5, 10)); }, 10},
                      PlaneCase{"QuarterRing", [](OutwardFaceTest& t) { return t.ring(test::kPi / 2); }, 4},
                      PlaneCase{"FullRing", [](OutwardFaceTest& t) { return t.ring(2 * test::kPi); }, 2}),
    [](const ::testing::TestParamInfo<PlaneCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace xj3d

// Chamfer, fillet, shell and draft on real solids: the shapes they make, the
// checks of their creation and parameters, the names their picks are kept by
// and found again with at every rebuild (through edits, undo, redo and a
// document round trip), and the errors they report instead of acting on
// another face or edge.

#include <xj3d/Chamfer.h>
#include <xj3d/CircularPattern.h>
#include <xj3d/ChamferImpl.h>
#include <xj3d/Draft.h>
#include <xj3d/DraftImpl.h>
#include <xj3d/FacePlane.h>
#include <xj3d/Fillet.h>
#include <xj3d/FilletImpl.h>
#include <xj3d/Limits.h>
#include <xj3d/LinearPattern.h>
#include <xj3d/NameList.h>
#include <xj3d/ParamNames.h>
#include <xj3d/Shell.h>
#include <xj3d/ShellImpl.h>

#include <xjdb/ParameterValue.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepOffsetAPI_MakeThickSolid.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepFilletAPI_MakeChamfer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Vec2d.hxx>

#include <regex>

#include "PatternCombination.h"
#include "SolidTestSupport.h"

#include <orvextest/BoundedChild.h>
#include <orvextest/PatternFamily.h>

namespace xj3d {
namespace {

using test::Box3;
using test::kNaN;
using test::namesInOrder;
using test::namingOf;
using test::TempDocument;
using xjdb::ElementId;

using Indices = std::vector<uint32_t>;
using Words = std::vector<uint32_t>;

// Builds extruded solids in a test database, puts chamfers, fillets, shells and drafts on them,
// and checks the shape, the error code and the stored names that result. A test picks a face or
// edge by its centre of mass, which gives a 0-based index into the solid's current shape; the
// feature's create turns that index into a name, and each rebuild looks the name up again. The
// fixture keeps the current cube, sketch and lines, so a solid must exist before the pick helpers
// are used. Later tests run Open CASCADE directly on the same geometry and compare its result with
// the feature's.
constexpr double kVolumeTolerance = 1e-3;

::testing::AssertionResult isValidSolid(const TopoDS_Shape& shape, double volume, int faces, int edges = -1)
{
    // The null check comes first because the analyzer and the measurements below need a shape to
    // work on.
    if (shape.IsNull())
        return ::testing::AssertionFailure() << "null shape";
    if (!BRepCheck_Analyzer(shape).IsValid())
        return ::testing::AssertionFailure() << "invalid shape";
    const double actual = test::volumeOf(shape);
    // The tolerance is absolute. The expected volumes in the tables are rounded to three decimals,
    // so they can be off by up to 0.0005 and still fit within 0.001.
    if (std::fabs(actual - volume) > kVolumeTolerance)
        return ::testing::AssertionFailure() << "volume " << actual << " instead of " << volume;
    const int actualFaces = test::countOf(shape, TopAbs_FACE);
    const int actualEdges = test::countOf(shape, TopAbs_EDGE);
    // A negative edge count switches the edge check off, but the message still gives the number
    // found.
    if (actualFaces != faces || (edges >= 0 && actualEdges != edges))
        return ::testing::AssertionFailure() << actualFaces << " faces and " << actualEdges << " edges";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult boxIs(const Box3& b, const Box3& expected, double tolerance = 1e-4)
{
    const double actual[] = {b.xmin, b.ymin, b.zmin, b.xmax, b.ymax, b.zmax};
    const double wanted[] = {expected.xmin, expected.ymin, expected.zmin,
                             expected.xmax, expected.ymax, expected.zmax};
    // One coordinate off is enough to fail, and the message prints the whole box so that the side
    // that moved can be seen.
    for (int i = 0; i < 6; ++i) {
        if (std::fabs(actual[i] - wanted[i]) > tolerance)
            return ::testing::AssertionFailure() << "box " << b.xmin << " " << b.ymin << " " << b.zmin << " .. "
                                                 << b.xmax << " " << b.ymax << " " << b.zmax;
    }
    return ::testing::AssertionSuccess();
}

// The helpers are public: the case tables call them.
class DressUpTest : public test::SolidTest {
public:
    // A 10 mm cube: a 10 x 10 square at (x0, 0) extruded by 10.
    ElementId makeCube(double x0 = 0.0)
    {
        ElementId id;
        inLeaf([&](xjdb::Transaction& leaf) {
            Sketch* sketch = newSketch(leaf);
            // sketchId and lines are replaced by each call, while cubeId keeps the first solid.
            // After makeCube(0) and makeCube(20) the lines belong to the second cube and cubeId to
            // the first.
            sketchId = sketch->getId();
            // The lines come in order round the rectangle: 0 front, 1 right, 2 back, 3 left.
            // moveBackLineTo and the replaced-edge test count on it.
            lines = addRectangle(leaf, sketch, x0, 0, x0 + 10, 10);
            id = extrude(leaf, sketch, 10)->getId();
        });
        // A test that sets cubeId itself, or calls this again for further solids, keeps its main
        // solid.
        if (cubeId.isNull())
            cubeId = id;
        return id;
    }
    const Extrusion* cube() const { return element<Extrusion>(cubeId); }

    // 0-based index of the face or edge of the solid's current shape whose
    // centre of mass lies at (x, y, z).
    uint32_t indexAt(TopAbs_ShapeEnum type, double x, double y, double z, ElementId solid = ElementId()) const
    {
        // A null id stands for the main solid. The shape is read afresh at each call, so the index
        // fits the solid as the last rebuild left it.
        const TopoDS_Shape shape = element<Extrusion>(solid.isNull() ? cubeId : solid)->getShape();
        const TopoDS_Shape sub = test::subShapeAt(shape, type, gp_Pnt(x, y, z));
        EXPECT_FALSE(sub.IsNull()) << x << " " << y << " " << z;
        TopTools_IndexedMapOfShape map;
        TopExp::MapShapes(shape, type, map);
        // FindIndex counts from 1 and gives 0 for a shape that is not in the map. A failed pick
        // therefore becomes 0xFFFFFFFF, which no face or edge list reaches.
        return static_cast<uint32_t>(map.FindIndex(sub) - 1);
    }
    // The index holds for the current shape alone. Once a feature has changed the solid the same
    // face may have another index, so pick again after each rebuild instead of keeping the number.
    uint32_t faceAt(double x, double y, double z) const { return indexAt(TopAbs_FACE, x, y, z); }
    uint32_t edgeAt(double x, double y, double z) const { return indexAt(TopAbs_EDGE, x, y, z); }
    // Front, right, back and left of the plain 10 mm cube. The centres are fixed numbers, so this
    // has to be called before the cube is resized or its sides are cut.
    Indices sideFaces() const { return {faceAt(5, 0, 5), faceAt(10, 5, 5), faceAt(5, 10, 5), faceAt(0, 5, 5)}; }

    // Creates a feature on the solid (opened in a new leaf) and adds it.
    template <class T>
    ElementId add(const std::function<xj::ErrorStatus(Solid*, T*&)>& create, ElementId solid = ElementId())
    {
        ElementId id;
        inLeaf([&](xjdb::Transaction& leaf) {
            T* made = nullptr;
            // The host is opened for write in the same leaf, because creating a feature changes
            // the host's chain; with a solid that is not open the creates return 223.
            Solid* host = opened(leaf, element<Extrusion>(solid.isNull() ? cubeId : solid));
            // The id is taken inside the leaf and returned after it has ended, so a caller can
            // read the error code and the new shape straight away.
            id = added(leaf, create(host, made), made)->getId();
        });
        return id;
    }
    ElementId addFillet(const Indices& faces, const Indices& edges, double radius)
    {
        // The feature type is named explicitly since it cannot be deduced from a lambda passed as
        // a std::function.
        return add<Fillet>([&](Solid* s, Fillet*& f) { return Fillet::create(&db, s, faces, edges, radius, f); });
    }
    ElementId addChamfer(const Indices& faces, const Indices& edges, double distance)
    {
        return add<Chamfer>([&](Solid* s, Chamfer*& c) { return Chamfer::create(&db, s, faces, edges, distance, c); });
    }
    ElementId addShell(const Indices& faces, double thickness, ShellDirection direction)
    {
        return add<Shell>([&](Solid* s, Shell*& h) { return Shell::create(&db, s, faces, thickness, direction, h); });
    }
    ElementId addDraft(uint32_t neutral, const Indices& faces, double angle)
    {
        // The angle is in radians here, while the feature's angle parameter is read and set in
        // degrees.
        return add<Draft>([&](Solid* s, Draft*& d) { return Draft::create(&db, s, neutral, faces, angle, d); });
    }

    template <class Impl = DressUpImpl>
    Impl* implOf(const ElementId& id, const xjdb::Database& in) const
    {
        // The cast is unchecked: the id must belong to a feature of the asked class in that
        // database. Passing the database lets the same id be looked up in a reopened document.
        return static_cast<Impl*>(in.getElement(id)->getImpl());
    }
    template <class Impl = DressUpImpl>
    Impl* implOf(const ElementId& id) const
    {
        return implOf<Impl>(id, db);
    }

    // Where the faces a feature made lie in its owner's current shape.
    Box3 newFaceBounds(const ElementId& feature, const xjdb::Database& in) const
    {
        const DressUpImpl* impl = implOf(feature, in);
        // The owner is found through the feature, so this also works for solids other than the
        // main cube.
        const TopoDS_Shape shape = Solid::cast(in.getElement(impl->getOwner()))->getShape();
        TopTools_IndexedMapOfShape faces;
        TopExp::MapShapes(shape, TopAbs_FACE, faces);
        // The faces are gathered in one compound so that a single box covers them, however many
        // the feature made.
        TopoDS_Compound made;
        BRep_Builder builder;
        builder.MakeCompound(made);
        // These indices count from 0 and the map from 1, hence the + 1 where the faces are added.
        const Indices indices = impl->getNewFaceIndices();
        EXPECT_FALSE(indices.empty());
        for (uint32_t i : indices)
            builder.Add(made, faces(static_cast<int>(i) + 1));
        return test::boundsOf(made);
    }
    Box3 newFaceBounds(const ElementId& feature) const { return newFaceBounds(feature, db); }

    // Moves one of the cube's sketch lines and the ends of its neighbours.
    void moveBackLineTo(double y)
    {
        inLeaf([&](xjdb::Transaction& leaf) {
            auto line = [&](size_t i) { return SketchLine::cast(leaf.openElement(lines[i])); };
            EXPECT_EQ(line(2)->setStartPoint(xjge::Vector2(10, y)), 0);
            EXPECT_EQ(line(2)->setEndPoint(xjge::Vector2(0, y)), 0);
            EXPECT_EQ(line(1)->setEndPoint(xjge::Vector2(10, y)), 0);
            EXPECT_EQ(line(3)->setStartPoint(xjge::Vector2(0, y)), 0);
        });
    }

    // Replaces a stored field of a feature as a document could hold it, and
    // rebuilds the owner.
    void overwriteField(const ElementId& id, const char* key, const std::any& value)
    {
        inLeaf([&](xjdb::Transaction& leaf) {
            auto* impl = static_cast<DressUpImpl*>(leaf.openElement(id)->getImpl());
            // This goes past the range checks of the setters. The value must have the exact type
            // of the field, since it travels as a std::any.
            impl->setFieldValue(key, value);
            // The field was written directly, so the rebuild has to be requested by hand;
            // otherwise the shape of the last good values could stay in place.
            impl->markShapeDirty();
        });
    }

    // The solid the helpers work on when they are given none.
    ElementId cubeId;
    // The sketch of the latest makeCube, needed to add a line to the profile later.
    ElementId sketchId;
    // The four sides of that sketch, in the order front, right, back, left.
    std::vector<ElementId> lines;
};

// ---- the shapes ---------------------------------------------------------------------------------

struct ShapeCase {
    const char* name;
    // A function and not stored indices, because the picks can be looked up only once the cube
    // exists.
    std::function<ElementId(DressUpTest&)> add;
    double volume;
    int faces;
    int edges;  // -1: not checked
};

// The fixture already derives from the test base class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second test base.
class DressUpShapes : public DressUpTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(DressUpShapes, GiveValidNamedSolids)
{
    makeCube();
    const ShapeCase& c = GetParam();
    const ElementId feature = c.add(*this);
    // Feature and solid report separately, so both are asked: a feature can fail while its solid
    // is still good.
    EXPECT_EQ(errorOf(feature), 0u);
    EXPECT_EQ(errorOf(cubeId), 0u);
    EXPECT_TRUE(isValidSolid(cube()->getShape(), c.volume, c.faces, c.edges));
    EXPECT_TRUE(test::checksOut(cube()));
    // The solid's chain holds this one feature, and the feature points back to the solid.
    EXPECT_EQ(cube()->getModifications(), std::vector<ElementId>({feature}));
    EXPECT_EQ(implOf(feature)->getOwner(), cubeId);
}

// The volumes follow from the 1000 mm3 cube. One filleted edge takes (1 - pi / 4) x 10 = 2.146,
// one chamfered edge 0.5 x 10 = 5. The chamfered top is a frustum from 10 x 10 to 8 x 8, (100 + 64
// + 80) / 3 = 81.333, over 900. The inward shell leaves 1000 - 8 x 8 x 9 = 424, the outward one 12
// x 12 x 11 - 1000 = 584. Either shell has five outer faces, five inner ones and the rim.
INSTANTIATE_TEST_SUITE_P(
    Cube, DressUpShapes,
    ::testing::Values(
        ShapeCase{"FilletOneEdge", [](DressUpTest& t) { return t.addFillet({}, {t.edgeAt(5, 0, 10)}, 1); }, 997.854,
                  7, -1},
        ShapeCase{"FilletTopFace", [](DressUpTest& t) { return t.addFillet({t.faceAt(5, 5, 10)}, {}, 1); }, 991.799,
                  10, -1},
        ShapeCase{"ChamferOneEdge", [](DressUpTest& t) { return t.addChamfer({}, {t.edgeAt(5, 0, 10)}, 1); },
                  995.000, 7, 15},
        ShapeCase{"ChamferTopFace", [](DressUpTest& t) { return t.addChamfer({t.faceAt(5, 5, 10)}, {}, 1); },
                  981.333, 10, -1},
        ShapeCase{"ShellInward",
                  [](DressUpTest& t) { return t.addShell({t.faceAt(5, 5, 10)}, 1, ShellDirection::Inward); }, 424.0,
                  11, 24},
        ShapeCase{"ShellOutward",
                  [](DressUpTest& t) { return t.addShell({t.faceAt(5, 5, 10)}, 1, ShellDirection::Outward); },
                  584.0, 11, 24},
        // The pull is the neutral face's outward normal (down, for the
        // bottom): a positive angle widens the solid away from the bottom.
        ShapeCase{"DraftOut",
                  [](DressUpTest& t) { return t.addDraft(t.faceAt(5, 5, 0), t.sideFaces(), 5 * test::kPi / 180); },
                  1185.183, 6, 12},
        ShapeCase{"DraftIn",
                  [](DressUpTest& t) { return t.addDraft(t.faceAt(5, 5, 0), t.sideFaces(), -5 * test::kPi / 180); },
                  835.228, 6, 12}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

TEST_F(DressUpTest, ChamferKeepsItsOneNewFaceAndStoresNamesAsPicked)
{
    makeCube();
    const ElementId chamfer = addChamfer({}, {edgeAt(5, 0, 10)}, 1);
    std::vector<TopoName> names;
    // The new faces are stored in the same word list form as picks, so they have to be decoded
    // before they can be counted.
    ASSERT_TRUE(decodeNames(implOf(chamfer)->getNewFaces(), names));
    EXPECT_EQ(names.size(), 1u);
    // A distance of 1 on the front top edge gives a face from (y 0, z 9) to (y 1, z 10) over the
    // full width in x.
    EXPECT_TRUE(boxIs(newFaceBounds(chamfer), {0, 0, 9, 10, 1, 10}));

    // A face pick is stored as [1, length, name] and no edge list.
    const ElementId other = makeCube(20);
    // Any index below 6 would do. The face is on a second cube that has no feature yet, so its
    // name can be read before the chamfer changes the naming.
    const uint32_t face = 2;
    TopoName faceName;
    const auto* solid = element<Extrusion>(other);
    // The name is read before the chamfer is created, because that is the state the chamfer takes
    // its pick from.
    ASSERT_TRUE(namingOf(solid).getSubShapeName(solid->getShape(), TopAbs_FACE, face, faceName));
    const ElementId faceChamfer =
        add<Chamfer>([&](Solid* s, Chamfer*& c) { return Chamfer::create(&db, s, {face}, {}, 0.5, c); }, other);
    // For a name of two words a and b the list would be 1, 2, a, b: the number of names, then the
    // length of the name, then its words.
    Words expected{1, static_cast<uint32_t>(faceName.size())};
    expected.insert(expected.end(), faceName.begin(), faceName.end());
    const auto* stored = implOf<ChamferImpl>(faceChamfer);
    EXPECT_EQ(stored->getFaceNames(), expected);
    EXPECT_TRUE(stored->getEdgeNames().empty());
}

TEST_F(DressUpTest, FilletAndChamferFromTheSameIndicesStoreTheSameLists)
{
    makeCube();
    const Indices faces{faceAt(5, 5, 10)};
    const Indices edges{edgeAt(0, 0, 5), edgeAt(10, 0, 5)};
    const ChamferImpl* chamfer = nullptr;
    const FilletImpl* fillet = nullptr;
    // Both features are created in one leaf, before any rebuild, so the same indices mean the same
    // faces and edges to both. In two leaves the second would pick from a solid the first had
    // already cut.
    inLeaf([&](xjdb::Transaction& leaf) {
        Solid* solid = opened(leaf, cube());
        Chamfer* c = nullptr;
        Fillet* f = nullptr;
        added(leaf, Chamfer::create(&db, solid, faces, edges, 0.5, c), c);
        added(leaf, Fillet::create(&db, solid, faces, edges, 0.5, f), f);
        // The pointers are read after the leaf has ended; the database owns the elements and keeps
        // them alive.
        chamfer = static_cast<ChamferImpl*>(c->getImpl());
        fillet = static_cast<FilletImpl*>(f->getImpl());
    });
    EXPECT_EQ(chamfer->getFaceNames(), fillet->getFaceNames());
    EXPECT_EQ(chamfer->getEdgeNames(), fillet->getEdgeNames());
    // The list starts with the number of names, and two edges were picked.
    EXPECT_EQ(chamfer->getEdgeNames()[0], 2u);
}

TEST_F(DressUpTest, ShellDirectionDecidesWhereTheWallGrows)
{
    makeCube();
    const ElementId shell = addShell({faceAt(5, 5, 10)}, 1, ShellDirection::Inward);
    // Inward, the walls grow into the material and the outline of the cube stays as it was.
    EXPECT_TRUE(boxIs(test::boundsOf(cube()->getShape()), {0, 0, 0, 10, 10, 10}));
    inLeaf([&](xjdb::Transaction& leaf) {
        EXPECT_EQ(Shell::cast(leaf.openElement(shell))->setDirection(ShellDirection::Outward), 0);
    });
    EXPECT_TRUE(isValidSolid(cube()->getShape(), 584.0, 11, 24));
    // Outward, the four sides and the bottom move out by 1. The top stays at 10 because it is the
    // open face and gets no wall.
    EXPECT_TRUE(boxIs(test::boundsOf(cube()->getShape()), {-1, -1, -1, 11, 11, 10}));

    // Too thick for the cube: the shell fails alone and the solid is whole.
    inLeaf([&](xjdb::Transaction& leaf) {
        auto* s = Shell::cast(leaf.openElement(shell));
        EXPECT_EQ(s->setDirection(ShellDirection::Inward), 0);
        // Two walls of 6 need 12 and the cube is 10 wide, so no cavity is left. The setters accept
        // the value; it is the rebuild that finds out.
        EXPECT_EQ(s->setThickness(6), 0);
    });
    EXPECT_EQ(errorOf(shell), 1604u);
    // Six faces and twelve edges again: the shell passed on the plain cube and not the result of
    // its last good build.
    EXPECT_TRUE(isValidSolid(cube()->getShape(), 1000.0, 6, 12));
}

TEST_F(DressUpTest, DraftTiltsTheSidesAboutTheNeutralFace)
{
    makeCube();
    const ElementId draft = addDraft(faceAt(5, 5, 0), sideFaces(), 5 * test::kPi / 180);
    const TopoDS_Shape shape = cube()->getShape();
    // Each side leans out by 10 x tan(5 degrees) = 0.8749 over the height of 10, and two opposite
    // sides together widen the top to 11.7498.
    const double top = 10 + 20 * std::tan(5 * test::kPi / 180);
    const double overhang = (top - 10) / 2;
    EXPECT_NEAR(top, 11.7498, 1e-4);
    EXPECT_TRUE(boxIs(test::boundsOf(shape), {-overhang, -overhang, 0, 10 + overhang, 10 + overhang, 10}));
    EXPECT_FALSE(test::subShapeAt(shape, TopAbs_FACE, gp_Pnt(5, 5, 0)).IsNull());
    GProp_GProps bottom;
    BRepGProp::SurfaceProperties(test::subShapeAt(shape, TopAbs_FACE, gp_Pnt(5, 5, 0)), bottom);
    // The sides turn about the lines where they meet the neutral face, so the bottom keeps its 10
    // x 10 area. Mass means area for surface properties.
    EXPECT_NEAR(bottom.Mass(), 100.0, 1e-6);
    EXPECT_EQ(errorOf(draft), 0u);

    // A cylinder's side is no neutral plane: named at creation, refused at
    // the rebuild.
    ElementId cylinder;
    inLeaf([&](xjdb::Transaction& leaf) {
        Sketch* sketch = newSketch(leaf);
        addCircle(leaf, sketch, 50, 0, 5);
        cylinder = extrude(leaf, sketch, 10)->getId();
    });
    const TopoDS_Shape round = element<Extrusion>(cylinder)->getShape();
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(round, TopAbs_FACE, faces);
    // Filled by the loop below: the round wall is the one face without a plane, and the cap is
    // whichever flat face comes last.
    uint32_t side = 0;
    uint32_t cap = 0;
    for (int i = 1; i <= faces.Extent(); ++i) {
        // The plane itself is not used; whether one can be found tells the flat faces from the
        // round one.
        SketchPlane plane;
        (getFacePlane(TopoDS::Face(faces(i)), plane) ? cap : side) = static_cast<uint32_t>(i - 1);
    }
    const ElementId bad =
        add<Draft>([&](Solid* s, Draft*& d) { return Draft::create(&db, s, side, {cap}, 0.1, d); }, cylinder);
    // Creation returned success, because the index is in range and has a name. The error belongs
    // to the feature and comes from the rebuild.
    EXPECT_EQ(errorOf(bad), 1651u);
    // pi x 5 x 5 x 10 = 250 pi, the volume of the cylinder without a draft.
    EXPECT_NEAR(test::volumeOf(element<Extrusion>(cylinder)->getShape()), 250 * test::kPi, 1e-6);
}

TEST_F(DressUpTest, FacePlaneFollowsTheFaceOrientation)
{
    // A box made by Open CASCADE itself, with no document behind it, because getFacePlane needs
    // nothing but a face.
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(10, 10, 10).Shape();
    const TopoDS_Face top = TopoDS::Face(test::subShapeAt(box, TopAbs_FACE, gp_Pnt(5, 5, 10)));
    const TopoDS_Face bottom = TopoDS::Face(test::subShapeAt(box, TopAbs_FACE, gp_Pnt(5, 5, 0)));
    SketchPlane plane;
    ASSERT_TRUE(getFacePlane(top, plane));
    EXPECT_TRUE(test::near3(plane.getNormal(), xjge::Vector3(0, 0, 1)));
    // The box's bottom is reversed: its normal points out of the material.
    ASSERT_EQ(bottom.Orientation(), TopAbs_REVERSED);
    ASSERT_TRUE(getFacePlane(bottom, plane));
    EXPECT_TRUE(test::near3(plane.getNormal(), xjge::Vector3(0, 0, -1)));
    // A null face has no plane, and the answer is false, not an exception.
    EXPECT_FALSE(getFacePlane(TopoDS_Face(), plane));
}

TEST_F(DressUpTest, AFailingFilletLeavesTheSolidToTheFeaturesAfterIt)
{
    makeCube();
    // A radius of 20 is twice the cube's edge, so there is no room for the round. It is still
    // within the range that creation accepts.
    const ElementId fillet = addFillet({}, {edgeAt(5, 0, 10)}, 20);
    EXPECT_EQ(errorOf(fillet), 1555u);
    EXPECT_TRUE(isValidSolid(cube()->getShape(), 1000.0, 6, 12));
    // A feature that has never succeeded has no new faces to name.
    EXPECT_TRUE(implOf(fillet)->getNewFaces().empty());
    // The index is looked up on the solid the failed fillet passed on, which is the plain cube.
    const ElementId chamfer = addChamfer({}, {edgeAt(0, 0, 5)}, 1);
    // The whole chain runs again when the chamfer is added. The fillet fails again with its own
    // error, and that does not stop the chamfer after it.
    EXPECT_EQ(errorOf(fillet), 1555u);
    EXPECT_EQ(errorOf(chamfer), 0u);
    EXPECT_TRUE(isValidSolid(cube()->getShape(), 995.0, 7, 15));
    EXPECT_TRUE(test::checksOut(cube()));
}

// ---- creation and parameters --------------------------------------------------------------------

struct CreateCase {
    const char* name;
    // The result comes back as the common base pointer, so that creates of four different classes
    // fit in one table.
    std::function<xj::ErrorStatus(DressUpTest&, xjdb::Database*, Solid*, SolidModification*&)> create;
    xj::ErrorStatus expected;
};

class DressUpCreation : public DressUpTest, public ::testing::WithParamInterface<CreateCase> {};

TEST_P(DressUpCreation, RefusesWhatItCannotBuildAndAddsNothing)
{
    makeCube();
    const CreateCase& c = GetParam();
    // Read before the create, so that an id used up by a refused create would show.
    const uint32_t counter = idCounter();
    inLeaf([&](xjdb::Transaction& leaf) {
        SolidModification* made = nullptr;
        const xj::ErrorStatus status = c.create(*this, &db, opened(leaf, cube()), made);
        EXPECT_EQ(status, c.expected);
        // Success means here that creation took the values. Whether the geometry can be built is
        // not checked in this test.
        if (status == 0) {
            ASSERT_NE(made, nullptr);
            // A created feature still has to be added to the leaf by the caller; the refused ones
            // leave nothing to add.
            EXPECT_EQ(leaf.addElement(made), 0);
            EXPECT_EQ(cube()->getModifications(), std::vector<ElementId>({made->getId()}));
        } else {
            EXPECT_EQ(made, nullptr);
            // A refused create must leave no trace: no object, no id taken and no entry in the
            // solid's chain.
            EXPECT_EQ(idCounter(), counter);
            EXPECT_TRUE(cube()->getModifications().empty());
        }
    });
}

// Adapts a create that returns its own class to the signature of the table. A Fillet*& cannot bind
// to a SolidModification*&, so a pointer of the right type sits in between.
template <class T>
std::function<xj::ErrorStatus(DressUpTest&, xjdb::Database*, Solid*, SolidModification*&)> creating(
    std::function<xj::ErrorStatus(DressUpTest&, xjdb::Database*, Solid*, T*&)> create)
{
    // The inner function is captured by value because the returned one outlives this call.
    return [create](DressUpTest& t, xjdb::Database* db, Solid* s, SolidModification*& out) {
        T* made = nullptr;
        const xj::ErrorStatus status = create(t, db, s, made);
        // Copied on failure too, so that a create that failed but still set its result would be
        // noticed by the test.
        out = made;
        return status;
    };
}

CreateCase filletCase(const char* name, double radius, xj::ErrorStatus expected)
{
    // Face 0 and edge 1 exist on any box, so the radius is the one value that can be refused.
    return {name, creating<Fillet>([radius](DressUpTest&, xjdb::Database* db, Solid* s, Fillet*& f) {
                return Fillet::create(db, s, {0}, {1}, radius, f);
            }),
            expected};
}

CreateCase chamferCase(const char* name, double distance, xj::ErrorStatus expected)
{
    return {name, creating<Chamfer>([distance](DressUpTest&, xjdb::Database* db, Solid* s, Chamfer*& c) {
                return Chamfer::create(db, s, {}, {1}, distance, c);
            }),
            expected};
}

CreateCase shellCase(const char* name, Indices faces, double thickness, xj::ErrorStatus expected)
{
    // The face list is captured by value: the lambda runs long after this function has returned.
    return {name, creating<Shell>([faces, thickness](DressUpTest&, xjdb::Database* db, Solid* s, Shell*& h) {
                return Shell::create(db, s, faces, thickness, ShellDirection::Inward, h);
            }),
            expected};
}

CreateCase draftCase(const char* name, uint32_t neutral, Indices faces, double angle, xj::ErrorStatus expected)
{
    // The angle is in radians. With valid faces the angle decides, with a valid angle the faces
    // do.
    return {name, creating<Draft>([neutral, faces, angle](DressUpTest&, xjdb::Database* db, Solid* s, Draft*& d) {
                return Draft::create(db, s, neutral, faces, angle, d);
            }),
            expected};
}

// Status 30 stands for a value out of range, 20 for no solid and 22 for no database. The smallest
// sizes are tried from both sides: 0.001 is taken, 0.0005 and 0.0009 are not. The largest draft
// angle, 1.5690509975429023, is 89.9 degrees in radians, and a right angle is refused.
INSTANTIATE_TEST_SUITE_P(
    Cube, DressUpCreation,
    ::testing::Values(
        filletCase("FilletRadiusZero", 0, 30), filletCase("FilletRadiusTooSmall", 0.0005, 30),
        filletCase("FilletRadiusNegative", -1, 30), filletCase("FilletRadiusNaN", kNaN, 30),
        filletCase("FilletRadiusInfinite", test::kInf, 30), filletCase("FilletRadiusSmallest", 0.001, 0),
        chamferCase("ChamferDistanceZero", 0, 30), chamferCase("ChamferDistanceTooSmall", 0.0005, 30),
        chamferCase("ChamferDistanceNegative", -1, 30), chamferCase("ChamferDistanceNaN", kNaN, 30),
        chamferCase("ChamferDistanceSmallest", 0.001, 0),
        CreateCase{"BothListsEmpty", creating<Chamfer>([](DressUpTest&, xjdb::Database* db, Solid* s, Chamfer*& c) {
                       return Chamfer::create(db, s, {}, {}, 1, c);
                   }),
                   30},
        CreateCase{"FaceIndexEqualToTheCount",
                   creating<Fillet>([](DressUpTest&, xjdb::Database* db, Solid* s, Fillet*& f) {
                       // The cube has faces 0 to 5, so 6 is the first index past the end.
                       return Fillet::create(db, s, {6}, {}, 1, f);
                   }),
                   30},
        CreateCase{"EdgeIndexEqualToTheCount",
                   creating<Chamfer>([](DressUpTest&, xjdb::Database* db, Solid* s, Chamfer*& c) {
                       // The edges run from 0 to 11, which makes 12 the first one out of range.
                       return Chamfer::create(db, s, {}, {12}, 1, c);
                   }),
                   30},
        CreateCase{"NullSolid", creating<Fillet>([](DressUpTest&, xjdb::Database* db, Solid*, Fillet*& f) {
                       return Fillet::create(db, nullptr, {0}, {}, 1, f);
                   }),
                   20},
        CreateCase{"NullDatabase", creating<Shell>([](DressUpTest&, xjdb::Database*, Solid* s, Shell*& h) {
                       // Everything but the database is valid, so the status can come from that
                       // alone.
                       return Shell::create(nullptr, s, {0}, 1, ShellDirection::Inward, h);
                   }),
                   22},
        shellCase("ShellNoFaces", {}, 1, 30), shellCase("ShellThicknessTooSmall", {0}, 0.0009, 30),
        shellCase("ShellThicknessNaN", {0}, kNaN, 30), shellCase("ShellThicknessSmallest", {0}, 0.001, 0),
        draftCase("DraftNoNeutralFace", Draft::kNoFace, {0}, 0.1, 30), draftCase("DraftNoFaces", 1, {}, 0.1, 30),
        draftCase("DraftNeutralOutOfRange", 6, {0}, 0.1, 30),
        draftCase("DraftRightAngle", 1, {0}, test::kPi / 2, 30), draftCase("DraftAngleNaN", 1, {0}, kNaN, 30),
        draftCase("DraftLargestAngle", 1, {0}, 1.5690509975429023, 0),
        draftCase("DraftNegativeAngle", 1, {0}, -0.1, 0)),
    [](const ::testing::TestParamInfo<CreateCase>& info) { return std::string(info.param.name); });

TEST_F(DressUpTest, ACreateTheSolidCannotTakeLeavesNothing)
{
    makeCube();
    const Indices top{faceAt(5, 5, 10)};
    // Each create gets arguments it would accept on an open solid, so the unopened solid is the
    // one reason left to refuse.
    const std::vector<std::function<xj::ErrorStatus(Solid*, SolidModification*&)>> creates{
        [&](Solid* s, SolidModification*& out) {
            Fillet* f = nullptr;
            const xj::ErrorStatus status = Fillet::create(&db, s, top, {}, 1, f);
            out = f;
            return status;
        },
        [&](Solid* s, SolidModification*& out) {
            Chamfer* c = nullptr;
            const xj::ErrorStatus status = Chamfer::create(&db, s, top, {}, 1, c);
            out = c;
            return status;
        },
        [&](Solid* s, SolidModification*& out) {
            Shell* h = nullptr;
            const xj::ErrorStatus status = Shell::create(&db, s, top, 1, ShellDirection::Inward, h);
            out = h;
            return status;
        },
        [&](Solid* s, SolidModification*& out) {
            Draft* d = nullptr;
            const xj::ErrorStatus status = Draft::create(&db, s, faceAt(5, 5, 0), top, 0.1, d);
            out = d;
            return status;
        }};
    // A leaf is running but the solid is not opened in it. That separates this case from working
    // with no leaf at all.
    inLeaf([&](xjdb::Transaction&) {
        for (const auto& create : creates) {
            // The id a new element would be given next. After the failed create, looking it up
            // must find nothing.
            const uint32_t next = idCounter() + 1;
            SolidModification* made = nullptr;
            // The solid is not open for write in this leaf: the new element
            // cannot join its chain and must not stay behind.
            EXPECT_EQ(create(const_cast<Extrusion*>(cube()), made), 223);
            EXPECT_EQ(made, nullptr);
            EXPECT_EQ(db.getElement(ElementId(next)), nullptr);
            EXPECT_TRUE(cube()->getModifications().empty());
        }
    });
}

struct ParameterCase {
    const char* name;
    // Also selects the feature: the test tries those whose parameter list has this name.
    const char* parameter;
    // A factory, because ParameterValue is handled by pointer; the test owns what it returns.
    std::function<xjdb::ParameterValue*()> value;
    xj::ErrorStatus expected;
};

class DressUpParameters : public DressUpTest, public ::testing::WithParamInterface<ParameterCase> {};

TEST_P(DressUpParameters, FollowTheParameterProtocol)
{
    // One cube per feature, so that none changes another's faces.
    const ElementId cubes[] = {makeCube(0), makeCube(20), makeCube(40), makeCube(60)};
    // Translates a position on the first cube to the same place on cube i, as the cubes stand 20
    // apart. on(2, 5, 5, 0) looks for the face at (45, 5, 0) on the third cube.
    const auto on = [&](int i, double x, double y, double z, TopAbs_ShapeEnum type = TopAbs_FACE) {
        return indexAt(type, x + 20 * i, y, z, cubes[i]);
    };
    // In the order of the cubes: fillet, chamfer, draft, shell. Each pick is looked up while the
    // feature is being created, on a cube that has no other feature.
    const ElementId features[] = {
        add<Fillet>(
            [&](Solid* s, Fillet*& f) { return Fillet::create(&db, s, {}, {on(0, 0, 0, 5, TopAbs_EDGE)}, 1, f); },
            cubes[0]),
        add<Chamfer>(
            [&](Solid* s, Chamfer*& c) { return Chamfer::create(&db, s, {}, {on(1, 0, 0, 5, TopAbs_EDGE)}, 1, c); },
            cubes[1]),
        add<Draft>([&](Solid* s, Draft*& d) { return Draft::create(&db, s, on(2, 5, 5, 0), {on(2, 5, 0, 5)}, 0.1, d); },
                   cubes[2]),
        add<Shell>(
            [&](Solid* s, Shell*& h) {
                return Shell::create(&db, s, {on(3, 5, 5, 10)}, 1, ShellDirection::Inward, h);
            },
            cubes[3])};
    const ParameterCase& c = GetParam();
    for (const ElementId& id : features) {
        // A feature that does not have the parameter is passed over, so one row of the table can
        // be run against the four of them.
        const std::list<std::string> names = implOf(id)->listParameterNames();
        if (std::find(names.begin(), names.end(), c.parameter) == names.end())
            continue;
        inLeaf([&](xjdb::Transaction& leaf) {
            std::unique_ptr<xjdb::ParameterValue> value(c.value());
            auto* impl = static_cast<DressUpImpl*>(leaf.openElement(id)->getImpl());
            // The old value is kept to compare with after a refusal.
            const auto before = impl->getParameterValue(c.parameter);
            EXPECT_EQ(impl->setParameterValue(c.parameter, *value), c.expected);
            const auto after = impl->getParameterValue(c.parameter);
            // An accepted value must read back equal to what was set, and a refused one must leave
            // the old value in place.
            if (c.expected == 0)
                EXPECT_TRUE(after->isEqual(*value)) << after->asDouble();
            else
                EXPECT_TRUE(after->isEqual(*before));
        });
        // A refused value changes nothing, so the rebuild has nothing to
        // report; an accepted one may be more than the geometry allows.
        if (c.expected != 0)
            EXPECT_EQ(errorOf(id), 0u);
    }
}

// Angles are in degrees here, unlike in Draft::create: 89.9 is the largest accepted and 90 is
// refused. A value of the wrong type, a boolean for a distance or a double for the direction, is
// refused with the same status 30 as one out of range.
INSTANTIATE_TEST_SUITE_P(
    Features, DressUpParameters,
    ::testing::Values(
        ParameterCase{"Radius", ParamNames::FILLET_RADIUS, [] { return xjdb::ParameterValue::createDouble(0.5); }, 0},
        ParameterCase{"RadiusNaN", ParamNames::FILLET_RADIUS, [] { return xjdb::ParameterValue::createDouble(kNaN); },
                      30},
        ParameterCase{"RadiusTooLarge", ParamNames::FILLET_RADIUS,
                      [] { return xjdb::ParameterValue::createDouble(2000000); }, 30},
        ParameterCase{"DistanceBoolean", ParamNames::CHAMFER_DISTANCE1,
                      [] { return xjdb::ParameterValue::createBoolean(true); }, 30},
        ParameterCase{"DistanceNaN", ParamNames::CHAMFER_DISTANCE1,
                      [] { return xjdb::ParameterValue::createDouble(kNaN); }, 30},
        ParameterCase{"AngleLargest", ParamNames::DRAFT_ANGLE, [] { return xjdb::ParameterValue::createDouble(89.9); },
                      0},
        ParameterCase{"AngleRight", ParamNames::DRAFT_ANGLE, [] { return xjdb::ParameterValue::createDouble(90); },
                      30},
        ParameterCase{"AngleNaN", ParamNames::DRAFT_ANGLE, [] { return xjdb::ParameterValue::createDouble(kNaN); },
                      30},
        ParameterCase{"ThicknessNaN", ParamNames::SHELL_THICKNESS,
                      [] { return xjdb::ParameterValue::createDouble(kNaN); }, 30},
        ParameterCase{"DirectionOutward", ParamNames::SHELL_DIRECTION,
                      [] { return xjdb::ParameterValue::createBoolean(false); }, 0},
        ParameterCase{"DirectionDouble", ParamNames::SHELL_DIRECTION,
                      [] { return xjdb::ParameterValue::createDouble(1.0); }, 30}),
    [](const ::testing::TestParamInfo<ParameterCase>& info) { return std::string(info.param.name); });

TEST_F(DressUpTest, ParametersReadAsThePropertyEditorShowsThem)
{
    makeCube();
    const ElementId shell = addShell({faceAt(5, 5, 10)}, 1, ShellDirection::Inward);
    // The direction is shown as a yes or no value: true is inward, false outward.
    EXPECT_TRUE(implOf(shell)->getParameterValue(ParamNames::SHELL_DIRECTION)->asBoolean());
    inLeaf([&](xjdb::Transaction& leaf) {
        auto* impl = static_cast<ShellImpl*>(leaf.openElement(shell)->getImpl());
        EXPECT_EQ(impl->setParameterValue(ParamNames::SHELL_DIRECTION, *xjdb::ParameterValue::createBooleanUPtr(false)),
                  0);
        EXPECT_EQ(impl->getDirection(), ShellDirection::Outward);
        // A shell has no parameter of that name, and an unknown name gives 71, not the 30 of a bad
        // value.
        EXPECT_EQ(impl->setParameterValue("Radius", *xjdb::ParameterValue::createDoubleUPtr(1)), 71);
    });
    // The shell now grows outward, so the old cube's bottom and side have become its inner walls.
    // They kept their size, and their centres are still at (5, 5, 0) and (10, 5, 5).
    const ElementId draft = addDraft(faceAt(5, 5, 0), {faceAt(10, 5, 5)}, 0.5);
    // 0.5 radians reads as 28.648 degrees.
    EXPECT_DOUBLE_EQ(implOf(draft)->getParameterValue(ParamNames::DRAFT_ANGLE)->asDouble(), 0.5 * 180 / test::kPi);
}

TEST_F(DressUpTest, SettersRecordOnlyWhatChanges)
{
    makeCube();
    const ElementId id = addChamfer({}, {edgeAt(5, 0, 10)}, 1);
    // The const pointer comes straight from the database; the cast allows the setters to be called
    // without opening the element.
    auto* chamfer = const_cast<Chamfer*>(Chamfer::cast(db.getElement(id)));
    // Not open for write: an equal value is no change and needs no record;
    // anything else is refused by the record.
    EXPECT_EQ(chamfer->setDistance(1), 0);
    EXPECT_EQ(chamfer->setDistance(2), 223);
    // 30 and not 223: the range is checked before the change is recorded, so a bad value is
    // reported as bad even on an element that is not open.
    EXPECT_EQ(chamfer->setDistance(0), 30);
    EXPECT_EQ(chamfer->getDistance(), 1.0);
}

// ---- name resolution ----------------------------------------------------------------------------

struct ResolveCase {
    const char* name;
    // A flat list: the number of names, then for each name its length and its words. {1, 1, 5} is
    // one name of one word, 5.
    Words edgeNames;
    Words faceNames;
    // Decides whose error numbers are reported, as chamfer and fillet share the lookup.
    const DressUpCodes* codes;
    unsigned int expected;
    int edges;  // edges found on success
};

class NameResolution : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(NameResolution, FindsEdgesAndFacesByNameOrReportsWhy)
{
    const ResolveCase& c = GetParam();
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(10, 10, 10).Shape();
    const TopoDS_Shape edge = test::subShapeAt(box, TopAbs_EDGE, gp_Pnt(5, 0, 0));
    const TopoDS_Shape face = test::subShapeAt(box, TopAbs_FACE, gp_Pnt(5, 5, 10));
    TopoNaming naming;
    // One edge and one face get names and the rest of the box has none, so a name that is found
    // can only mean these two.
    naming.setName(edge, {5});
    naming.setName(face, {7, 9});
    std::vector<TopoDS_Shape> found;
    EXPECT_EQ(findEdgesByNames(naming, c.edgeNames, c.faceNames, *c.codes, found), c.expected);
    // On failure nothing is said about the contents of the result list.
    if (c.expected != 0)
        return;
    ASSERT_EQ(found.size(), static_cast<size_t>(c.edges));
    // For a face pick the expected edges are those of the face, in the order Open CASCADE maps
    // them.
    if (c.edgeNames.empty()) {
        TopTools_IndexedMapOfShape faceEdges;
        TopExp::MapShapes(face, TopAbs_EDGE, faceEdges);
        for (int i = 1; i <= faceEdges.Extent(); ++i)
            EXPECT_TRUE(found[static_cast<size_t>(i - 1)].IsSame(faceEdges(i)));
    } else {
        // When both lists are given, the edges picked by name come first and those of the faces
        // after them.
        EXPECT_TRUE(found[0].IsSame(edge));
    }
}

// {1, 2, 7, 9} is one name of two words. {2, 2, 7, 9} promises two names and holds one, and {1, 1,
// 5, 3} has a word too many; both count as bad data, 1501 or 1551, as do two empty lists. A well
// formed name that nothing carries gives a different code: 1503 or 1553 for an edge, 1504 for a
// face of a chamfer. The edge and the top face together give 1 + 4 = 5 edges.
INSTANTIATE_TEST_SUITE_P(
    HandNamedBox, NameResolution,
    ::testing::Values(ResolveCase{"OneEdge", {1, 1, 5}, {}, &kChamferCodes, 0, 1},
                      ResolveCase{"EdgesOfOneFace", {}, {1, 2, 7, 9}, &kFilletCodes, 0, 4},
                      ResolveCase{"EdgeAndFaceKeepDuplicates", {1, 1, 5}, {1, 2, 7, 9}, &kChamferCodes, 0, 5},
                      ResolveCase{"BothEmptyChamfer", {}, {}, &kChamferCodes, 1501, 0},
                      ResolveCase{"BothEmptyFillet", {}, {}, &kFilletCodes, 1551, 0},
                      ResolveCase{"CountAboveTheNames", {}, {2, 2, 7, 9}, &kChamferCodes, 1501, 0},
                      ResolveCase{"WordLeftOver", {1, 1, 5, 3}, {}, &kFilletCodes, 1551, 0},
                      ResolveCase{"EdgeGoneChamfer", {1, 1, 6}, {}, &kChamferCodes, 1503, 0},
                      ResolveCase{"EdgeGoneFillet", {1, 1, 6}, {}, &kFilletCodes, 1553, 0},
                      ResolveCase{"FaceGone", {}, {1, 2, 7, 8}, &kChamferCodes, 1504, 0}),
    [](const ::testing::TestParamInfo<ResolveCase>& info) { return std::string(info.param.name); });

TEST(NameResolution, FacesByNameUseTheCallersCodes)
{
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(10, 10, 10).Shape();
    const TopoDS_Shape face = test::subShapeAt(box, TopAbs_FACE, gp_Pnt(5, 5, 10));
    TopoNaming naming;
    naming.setName(face, {7, 9});
    std::vector<TopoDS_Shape> found;
    EXPECT_EQ(findFacesByNames(naming, box, {1, 2, 7, 9}, kShellCodes, found), 0u);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found[0].IsSame(face));
    EXPECT_EQ(findFacesByNames(naming, box, {2, 2, 7, 9}, kShellCodes, found), 1601u);
    // An empty list is bad data where faces are required, just as a wrong count is.
    EXPECT_EQ(findFacesByNames(naming, box, {}, kDraftCodes, found), 1651u);
    // {7} is the beginning of the face's name {7, 9}. Names are compared as a whole, so the face
    // counts as missing.
    EXPECT_EQ(findFacesByNames(naming, box, {1, 1, 7}, kShellCodes, found), 1603u);
    EXPECT_EQ(findFacesByNames(naming, box, {1, 1, 7}, kDraftCodes, found), 1653u);
}

TEST(NameResolution, FacesByNameTakeTheirOrientationFromTheShape)
{
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(10, 10, 10).Shape();
    const TopoDS_Shape bottom = test::subShapeAt(box, TopAbs_FACE, gp_Pnt(5, 5, 0));
    const TopoDS_Shape top = test::subShapeAt(box, TopAbs_FACE, gp_Pnt(5, 5, 10));
    // Both orientations are stated first, so that turning the faces below gives the table the
    // opposite of what the box has.
    ASSERT_EQ(bottom.Orientation(), TopAbs_REVERSED);
    ASSERT_EQ(top.Orientation(), TopAbs_FORWARD);
    // The table holds both turned the other way, as a cap or a cut's tool
    // face can be stored.
    TopoNaming naming;
    // Turning a shape keeps the underlying face, so the lookup can still match it to the one in
    // the box.
    naming.setName(bottom.Reversed(), {7});
    naming.setName(top.Reversed(), {8});
    std::vector<TopoDS_Shape> found;
    // Two names of one word each: 7 for the bottom, then 8 for the top. The result keeps this
    // order.
    ASSERT_EQ(findFacesByNames(naming, box, {2, 1, 7, 1, 8}, kDraftCodes, found), 0u);
    ASSERT_EQ(found.size(), 2u);
    // IsEqual compares the orientation as well; IsSame would also pass for the turned face from
    // the table.
    EXPECT_TRUE(found[0].IsEqual(bottom));
    EXPECT_TRUE(found[1].IsEqual(top));

    // A named face that is no face of the shape is missing from it.
    const TopoDS_Shape other = BRepPrimAPI_MakeBox(5, 5, 5).Shape();
    // The top of a separate 5 mm box. The name can be found in the table, but the face is not part
    // of the shape that is searched.
    naming.setName(test::subShapeAt(other, TopAbs_FACE, gp_Pnt(2.5, 2.5, 5)), {9});
    found.clear();
    EXPECT_EQ(findFacesByNames(naming, box, {1, 1, 9}, kShellCodes, found), 1603u);
    // A null shape has no faces, so a known name is missing from it too.
    EXPECT_EQ(findFacesByNames(naming, TopoDS_Shape(), {1, 1, 7}, kShellCodes, found), 1603u);
}

struct StoredCase {
    const char* name;
    std::function<ElementId(DressUpTest&)> add;
    // The name under which the feature's field is read and written.
    const char* key;
    // Must hold the field's own type: Words for name lists, double for sizes and angles.
    std::any value;
    unsigned int expected;
};

class DressUpStoredData : public DressUpTest, public ::testing::WithParamInterface<StoredCase> {};

// What a document can hold but no setter takes never reaches Open CASCADE:
// the feature reports it and the solid goes on without it.
TEST_P(DressUpStoredData, ReportsUnusableDataAndPassesTheShapeOn)
{
    makeCube();
    const StoredCase& c = GetParam();
    const ElementId feature = c.add(*this);
    // The names left by the good build that ran when the feature was created.
    const Words newFaces = implOf(feature)->getNewFaces();
    overwriteField(feature, c.key, c.value);
    EXPECT_EQ(errorOf(feature), c.expected);
    EXPECT_EQ(errorOf(cubeId), 0u);
    // The plain cube: the feature passes on the shape it was given, without its earlier cut.
    EXPECT_TRUE(isValidSolid(cube()->getShape(), 1000.0, 6, 12));
    EXPECT_TRUE(test::checksOut(cube()));
    // A failed rebuild keeps the face names of the last good one. They are empty only for a
    // feature that never succeeded.
    EXPECT_EQ(implOf(feature)->getNewFaces(), newFaces);
}

// Edge 0 serves as well as any other. The fillet must build at first, because the test breaks it
// afterwards.
ElementId anyFillet(DressUpTest& t)
{
    return t.addFillet({}, {0}, 1);
}
ElementId anyChamfer(DressUpTest& t)
{
    return t.addChamfer({}, {0}, 1);
}
ElementId anyShell(DressUpTest& t)
{
    return t.addShell({t.faceAt(5, 5, 10)}, 1, ShellDirection::Inward);
}
// The front side is drafted about the bottom.
ElementId anyDraft(DressUpTest& t)
{
    return t.addDraft(t.faceAt(5, 5, 0), {t.faceAt(5, 0, 5)}, 0.1);
}

// {2, 1, 5} announces two names and holds one. 999999 is a word that no entity of these small
// documents has, so the list is well formed but its name is gone. The neutral face is a single
// name and is stored as its bare words, without count or length. The remaining rows put zero or
// NaN in a size or angle, which the rebuild reports with the same code as a malformed list.
INSTANTIATE_TEST_SUITE_P(
    Cube, DressUpStoredData,
    ::testing::Values(StoredCase{"ChamferNoNames", anyChamfer, "_edgeNames", std::any(Words{}), 1501},
                      StoredCase{"FilletNoNames", anyFillet, "_edgeNames", std::any(Words{}), 1551},
                      StoredCase{"ChamferCountAboveTheNames", anyChamfer, "_edgeNames", std::any(Words{2, 1, 5}),
                                 1501},
                      StoredCase{"ShellCountAboveTheNames", anyShell, "_faceNames", std::any(Words{2, 1, 5}), 1601},
                      StoredCase{"ChamferEdgeGone", anyChamfer, "_edgeNames", std::any(Words{1, 1, 999999}), 1503},
                      StoredCase{"FilletEdgeGone", anyFillet, "_edgeNames", std::any(Words{1, 1, 999999}), 1553},
                      StoredCase{"ShellFaceGone", anyShell, "_faceNames", std::any(Words{1, 1, 999999}), 1603},
                      StoredCase{"DraftFaceGone", anyDraft, "_faceNames", std::any(Words{1, 1, 999999}), 1653},
                      StoredCase{"DraftNeutralGone", anyDraft, "_neutralFaceName", std::any(Words{999999}), 1653},
                      StoredCase{"ChamferDistanceZero", anyChamfer, "_distance", std::any(0.0), 1501},
                      StoredCase{"FilletRadiusNaN", anyFillet, "_radius", std::any(kNaN), 1551},
                      StoredCase{"ShellThicknessZero", anyShell, "_thickness", std::any(0.0), 1601},
                      StoredCase{"DraftAngleNaN", anyDraft, "_angle", std::any(kNaN), 1651}),
    [](const ::testing::TestParamInfo<StoredCase>& info) { return std::string(info.param.name); });

TEST_F(DressUpTest, OutsideALeafNothingIsRecordedAndTheInputPassesOn)
{
    makeCube();
    const ElementId fillet = addFillet({}, {0}, 1);
    // A name that cannot be found makes the direct call below fail.
    overwriteField(fillet, "_edgeNames", std::any(Words{1, 1, 999999}));
    const auto errors = manager().getElementErrors();
    // A copy, so that the call cannot change the naming kept by the solid.
    TopoNaming naming(namingOf(cube()));
    const TopoDS_Shape input = cube()->getShape();
    // The feature is run directly, with no leaf open to record an error in.
    const ShapeResult result = implOf(fillet)->modify(input, naming);
    EXPECT_FALSE(result.success);
    // The input comes back as the same shape, not as an equal copy.
    EXPECT_TRUE(result.shape.IsSame(input));
    EXPECT_EQ(manager().getElementErrors(), errors);
}

// ---- picks follow edits -------------------------------------------------------------------------

TEST_F(DressUpTest, PicksFollowEditsUndoRedoAndReopening)
{
    makeCube();
    // The back top edge, over the sketch's back line.
    const ElementId fillet = addFillet({}, {edgeAt(5, 10, 10)}, 1);
    // A radius of 1 on the edge at y = 10, z = 10 gives a round face over y 9 to 10 and z 9 to 10.
    EXPECT_TRUE(boxIs(newFaceBounds(fillet), {0, 9, 9, 10, 10, 10}));

    inLeaf([&](xjdb::Transaction& leaf) { EXPECT_EQ(opened(leaf, cube())->setDepth(15), 0); });
    // The top rose by 5 and the fillet went with it, from z 9 .. 10 to 14 .. 15.
    EXPECT_TRUE(boxIs(newFaceBounds(fillet), {0, 9, 14, 10, 10, 15}));
    // The edge is still 10 long, so the fillet takes the same 2.146 as before, now from 1500.
    EXPECT_TRUE(isValidSolid(cube()->getShape(), 1500 - (1 - test::kPi / 4) * 10, 7));

    moveBackLineTo(12);
    // The back wall moved from y = 10 to 12, and the round face follows to y 11 .. 12.
    EXPECT_TRUE(boxIs(newFaceBounds(fillet), {0, 11, 14, 10, 12, 15}));
    EXPECT_TRUE(test::checksOut(cube()));

    // One undo takes back the last leaf, the moved line. The depth of 15 was set in a leaf of its
    // own and stays.
    ASSERT_EQ(manager().undo(), 0);
    EXPECT_TRUE(boxIs(newFaceBounds(fillet), {0, 9, 14, 10, 10, 15}));
    ASSERT_EQ(manager().redo(), 0);
    EXPECT_TRUE(boxIs(newFaceBounds(fillet), {0, 11, 14, 10, 12, 15}));

    TempDocument file("dress_up_follow");
    ASSERT_EQ(db.xjOut(file.wide()), 0);
    xjdb::Database reopened;
    ASSERT_EQ(reopened.xjIn(file.wide()), 0);
    // The same id finds the fillet in the reopened document, where its faces must lie in the same
    // place.
    EXPECT_TRUE(boxIs(newFaceBounds(fillet, reopened), {0, 11, 14, 10, 12, 15}));
}

TEST_F(DressUpTest, AReplacedEdgeIsReportedNeverTakenForAnother)
{
    makeCube();
    const ElementId fillet = addFillet({}, {edgeAt(5, 10, 10)}, 1);
    const ElementId chamfer = addChamfer({}, {edgeAt(0, 0, 5)}, 1);
    // The two edges do not meet, so the losses simply add up: 1000 - 2.146 - 5 = 992.854. Each
    // feature adds one face and three edges, which gives 8 and 18.
    const double both = 1000 - (1 - test::kPi / 4) * 10 - 5;
    EXPECT_TRUE(isValidSolid(cube()->getShape(), both, 8, 18));

    // The same line again, but a new entity: the fillet's edge is gone.
    inLeaf([&](xjdb::Transaction& leaf) {
        EXPECT_EQ(leaf.openElement(lines[2])->erase(true), 0);
        // Same ends and same direction as the erased line. The solid looks the same, but names
        // come from entities, not from positions, and this one is new.
        addLine(leaf, opened(leaf, element<Sketch>(sketchId)), 10, 10, 0, 10);
    });
    EXPECT_EQ(errorOf(fillet), 1553u);
    EXPECT_EQ(errorOf(chamfer), 0u);
    // What the chamfer alone makes of the cube: the fillet has dropped out of the result.
    EXPECT_TRUE(isValidSolid(cube()->getShape(), 995.0, 7, 15));

    // Undo brings back the erased line under its old id, so the stored name finds its edge again.
    ASSERT_EQ(manager().undo(), 0);
    EXPECT_EQ(errorOf(fillet), 0u);
    EXPECT_TRUE(isValidSolid(cube()->getShape(), both, 8, 18));
    EXPECT_TRUE(boxIs(newFaceBounds(fillet), {0, 9, 9, 10, 10, 10}));
}

TEST_F(DressUpTest, AChamferStaysOnItsBodyWhenTheProfileOrderFlips)
{
    std::vector<ElementId> first;
    inLeaf([&](xjdb::Transaction& leaf) {
        Sketch* sketch = newSketch(leaf);
        // Two separate rectangles in one sketch make one solid with two bodies. cubeId is set by
        // hand because makeCube was not used.
        first = addRectangle(leaf, sketch, 0, 0, 5, 5);
        addRectangle(leaf, sketch, 20, 0, 30, 10);
        cubeId = extrude(leaf, sketch, 2)->getId();
    });
    const uint32_t cap = faceAt(25, 5, 2);
    const ElementId chamfer = addChamfer({cap}, {}, 0.5);
    // The top face's four edges are cut by 0.5, so the new faces surround the larger body between
    // z 1.5 and 2.
    EXPECT_TRUE(boxIs(newFaceBounds(chamfer), {20, 0, 1.5, 30, 10, 2}));

    inLeaf([&](xjdb::Transaction& leaf) {
        // The small rectangle becomes a 40 x 25 one behind the other, so it is now the larger of
        // the two.
        reshapeRectangle(leaf, first, 0, 15, 40, 40);
    });
    // Shows that the edit did what the test needs: the same cap has a new index. A feature that
    // kept the index would now be on another face.
    EXPECT_NE(faceAt(25, 5, 2), cap);
    EXPECT_EQ(errorOf(chamfer), 0u);
    EXPECT_TRUE(boxIs(newFaceBounds(chamfer), {20, 0, 1.5, 30, 10, 2}));
    EXPECT_TRUE(test::checksOut(cube()));
}

// ---- documents ----------------------------------------------------------------------------------

TEST_F(DressUpTest, DocumentRoundTripKeepsFieldsNamesAndShapes)
{
    makeCube();
    // The chamfer is on the left front edge and the fillet on the right one. The fillet's index is
    // looked up after the chamfer has been built.
    const ElementId chamfer = addChamfer({}, {edgeAt(0, 0, 5)}, 1);
    const ElementId fillet = addFillet({}, {edgeAt(10, 0, 5)}, 1);
    // Draft and shell get solids of their own, so that each feature's result can be compared
    // without the others in between.
    const ElementId draftCube = makeCube(20);
    const ElementId draft = add<Draft>(
        [&](Solid* s, Draft*& d) {
            return Draft::create(&db, s, indexAt(TopAbs_FACE, 25, 5, 0, draftCube),
                                 {indexAt(TopAbs_FACE, 25, 0, 5, draftCube)}, 0.1, d);
        },
        draftCube);
    const ElementId shellCube = makeCube(40);
    const ElementId shell = add<Shell>(
        [&](Solid* s, Shell*& h) {
            return Shell::create(&db, s, {indexAt(TopAbs_FACE, 45, 5, 10, shellCube)}, 1, ShellDirection::Outward,
                                 h);
        },
        shellCube);

    TempDocument file("dress_up_round_trip");
    ASSERT_EQ(db.xjOut(file.wide()), 0);
    xjdb::Database reopened;
    ASSERT_EQ(reopened.xjIn(file.wide()), 0);
    // The stored fields by name for each feature; the names must match the keys the classes use.
    const std::map<ElementId, std::vector<const char*>> fields{
        {chamfer, {"_ownerId", "_edgeNames", "_faceNames", "_distance"}},
        {fillet, {"_ownerId", "_edgeNames", "_faceNames", "_radius"}},
        {draft, {"_ownerId", "_neutralFaceName", "_faceNames", "_angle"}},
        {shell, {"_ownerId", "_faceNames", "_thickness", "_direction"}}};
    for (const auto& [id, keys] : fields) {
        for (const char* key : keys) {
            std::any original;
            std::any copy;
            implOf(id)->getFieldValue(key, original);
            implOf(id, reopened)->getFieldValue(key, copy);
            // std::any has no comparison of its own, so the type held decides how to compare. The
            // last branch takes what is left for an ElementId, which is the type of _ownerId; a
            // field of some other type would throw there.
            if (original.type() == typeid(Words))
                EXPECT_EQ(std::any_cast<Words>(original), std::any_cast<Words>(copy)) << key;
            else if (original.type() == typeid(double))
                EXPECT_EQ(std::any_cast<double>(original), std::any_cast<double>(copy)) << key;
            else if (original.type() == typeid(ShellDirection))
                EXPECT_EQ(std::any_cast<ShellDirection>(original), std::any_cast<ShellDirection>(copy)) << key;
            else
                EXPECT_EQ(std::any_cast<ElementId>(original), std::any_cast<ElementId>(copy)) << key;
        }
        // The names of the new faces are compared too, since later features may have picked those
        // faces.
        EXPECT_EQ(implOf(id)->getNewFaces(), implOf(id, reopened)->getNewFaces());
    }
    for (const ElementId& solid : {cubeId, draftCube, shellCube}) {
        const auto* original = element<Extrusion>(solid);
        const auto* copy = Extrusion::cast(reopened.getElement(solid));
        ASSERT_NE(copy, nullptr);
        EXPECT_NEAR(test::volumeOf(copy->getShape()), test::volumeOf(original->getShape()), 1e-9);
        // The rebuilt shape must carry the same names in the same order of faces and edges, or
        // picks made after reopening would mean something else.
        EXPECT_EQ(namesInOrder(namingOf(copy), copy->getShape()),
                  namesInOrder(namingOf(original), original->getShape()));
    }

    TempDocument again("dress_up_round_trip_again");
    ASSERT_EQ(reopened.xjOut(again.wide()), 0);
    // Saving the reopened document must give the same text, so nothing is lost, added or rounded
    // anew by a round trip.
    EXPECT_EQ(again.read(), file.read());
}

TEST_F(DressUpTest, DocumentValuesNoSetterTakesLoadAndReportInvalidData)
{
    makeCube();
    const ElementId fillet = addFillet({}, {edgeAt(0, 0, 5)}, 1);
    const ElementId shellCube = makeCube(20);
    const ElementId shell = add<Shell>(
        [&](Solid* s, Shell*& h) {
            return Shell::create(&db, s, {indexAt(TopAbs_FACE, 25, 5, 10, shellCube)}, 1, ShellDirection::Inward, h);
        },
        shellCube);
    TempDocument file("dress_up_bad_values");
    ASSERT_EQ(db.xjOut(file.wide()), 0);
    const std::string text = file.read();
    // Each record ends with its value: the fillet's radius, the shell's
    // thickness and direction.
    const std::regex filletRecord("(xj3d::Fillet [^#]* )1 #");
    // [^#]* cannot run past the end of a record, so the match stays inside one. Here 1 is the
    // thickness and 0 the inward direction.
    const std::regex shellRecord("(xj3d::Shell [^#]* )1 0 #");
    // Without a match the replacements below would leave the text as it is, and the test would
    // load a sound document.
    ASSERT_TRUE(std::regex_search(text, filletRecord)) << text;
    ASSERT_TRUE(std::regex_search(text, shellRecord)) << text;

    struct Edit {
        const std::regex* record;
        const char* replacement;
        ElementId id;
        unsigned int expected;
    };
    // $01 is the two digit form of group 1. Written as $1 and followed by a digit it would be read
    // as another group, so "$010 #" means the start of the record and then the value 0. The four
    // edits set radius 0, radius 2000000, thickness 0.0005 and thickness 0.
    for (const Edit& edit : {Edit{&filletRecord, "$010 #", fillet, 1551},
                             Edit{&filletRecord, "$012000000 #", fillet, 1551},
                             Edit{&shellRecord, "$010.0005 0 #", shell, 1601},
                             Edit{&shellRecord, "$010 0 #", shell, 1601}}) {
        file.write(std::regex_replace(text, *edit.record, edit.replacement));
        xjdb::Database loaded;
        // The load itself succeeds: the value is readable, and the feature reports it when it is
        // rebuilt.
        ASSERT_EQ(loaded.xjIn(file.wide()), 0) << edit.replacement;
        const auto errors = xjdb::DatabaseImpl::of(&loaded)->getTransactionManager()->getElementErrors();
        ASSERT_EQ(errors.count(edit.id), 1u) << edit.replacement;
        EXPECT_EQ(errors.at(edit.id), edit.expected) << edit.replacement;
        const auto* solid = Extrusion::cast(loaded.getElement(cubeId));
        // The solid is there in spite of the feature's error.
        EXPECT_FALSE(solid->getShape().IsNull());
    }

    // The reader takes no text for NaN: such a document is refused whole.
    // (NaN reaching a feature through undo is refused by the rebuild.)
    file.write(std::regex_replace(text, filletRecord, "$01nan #"));
    xjdb::Database refused;
    EXPECT_EQ(refused.xjIn(file.wide()), 302);

    // Any direction but 0 reads as outward.
    file.write(std::regex_replace(text, shellRecord, "$011 5 #"));
    xjdb::Database loaded;
    ASSERT_EQ(loaded.xjIn(file.wide()), 0);
    EXPECT_EQ(Shell::cast(loaded.getElement(shell))->getDirection(), ShellDirection::Outward);
    // The parameter agrees with the direction that was read: false for outward.
    EXPECT_FALSE(implOf(shell, loaded)->getParameterValue(ParamNames::SHELL_DIRECTION)->asBoolean());
}

// A plate with a big through hole and a ring of blind holes across its wall:
// Open CASCADE's fillet on the short edge where a small hole's wall meets
// the big one's reports success but leaves an invalid solid with the edge
// still sharp. The fillet fails with its own error and passes the plate on
// as it was.
TEST_F(DressUpTest, AFilletOpenCascadeLeavesBrokenFailsAndKeepsTheSolid)
{
    const double sizeX = 26.115581276086452;
    const double sizeY = 29.014515379882301;
    const double big = 8.7314726012310757;
    const gp_Pnt2d axis(sizeX / 2, sizeY / 2);
    const gp_Pnt2d first(6.6232346615221376, 7.6221267628828402);
    const int count = 14;
    // 14 copies stand 13 steps apart, and the total angle is just short of a full turn, which puts
    // the last copy almost on the first.
    const double step = 6.2831851326466612 / (count - 1);
    std::vector<gp_Pnt2d> centres;
    for (int i = 0; i < count; ++i)
        centres.push_back(first.Rotated(axis, i * step));
    // Where copy 2's wall meets the big hole's wall, the crossing nearer
    // (15.59, 6.15): the circles of radius `big` about the axis and 1 about
    // the copy's centre, halfway down the 2.5 deep hole.
    const gp_Vec2d along(axis, centres[2]);
    const double d = along.Magnitude();
    // The distance from the axis, along the line to the copy's centre, to the chord through the
    // two crossings. It follows from the two radii, big and 1, and the distance d between the
    // centres.
    const double a = (d * d + big * big - 1) / (2 * d);
    // Half the length of that chord, by Pythagoras in the big circle.
    const double h = std::sqrt(big * big - a * a);
    const gp_Vec2d unit = along / d;
    const gp_Vec2d normal(-unit.Y(), unit.X());
    gp_Pnt2d crossing = axis.Translated(unit * a + normal * h);
    // The circles cross on both sides of the line between their centres; the one nearer the known
    // position is kept.
    const gp_Pnt2d other = axis.Translated(unit * a - normal * h);
    if (other.Distance(gp_Pnt2d(15.5933, 6.1520)) < crossing.Distance(gp_Pnt2d(15.5933, 6.1520)))
        crossing = other;
    const gp_Pnt on(crossing.X(), crossing.Y(), 3.75);
    // Stops the test if the numbers above were changed and the edge is no longer where the failure
    // was seen.
    ASSERT_LT(on.Distance(gp_Pnt(15.5933, 6.1520, 3.75)), 1e-3);

    auto edgeThrough = [&](const TopoDS_Shape& shape) {
        TopTools_IndexedMapOfShape edges;
        TopExp::MapShapes(shape, TopAbs_EDGE, edges);
        // Ends as the edge's 1-based index, as 0 when none matches, or as -1 when more than one
        // does. Callers ask for a value above 0, which rules out both.
        int found = 0;
        for (int i = 1; i <= edges.Extent(); ++i) {
            GProp_GProps props;
            BRepGProp::LinearProperties(edges(i), props);
            // For linear properties the mass is the length. Centre and length together single out
            // the upright edge, 2.5 long.
            if (props.CentreOfMass().Distance(on) < 1e-6 && std::fabs(props.Mass() - 2.5) < 1e-6)
                found = found == 0 ? i : -1;
        }
        return found;
    };

    // Raw Open CASCADE: the plate, the holes cut in one general operation.
    TopoDS_Shape plate = BRepAlgoAPI_Cut(
        BRepPrimAPI_MakeBox(sizeX, sizeY, 5).Shape(),
        BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(axis.X(), axis.Y(), -1), gp::DZ()), big, 7).Shape()).Shape();
    // The drilled plate is the one argument and the 14 small cylinders are the tools, so their
    // overlaps are settled in a single operation.
    TopTools_ListOfShape arguments;
    arguments.Append(plate);
    TopTools_ListOfShape tools;
    for (const gp_Pnt2d& c : centres)
        tools.Append(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(c.X(), c.Y(), 2.5), gp::DZ()), 1, 2.5).Shape());
    BRepAlgoAPI_Cut cut;
    cut.SetArguments(arguments);
    cut.SetTools(tools);
    cut.Build();
    ASSERT_TRUE(cut.IsDone());
    // The reference for the plate before the fillet and after the failed one.
    const double volume = test::volumeOf(cut.Shape());

    // The same plate drawn, a hole cut by an extrusion and patterned over
    // 359.99999 degrees (its last copy stands 1.7e-7 radians from the
    // first), then the fillet.
    inLeaf([&](xjdb::Transaction& leaf) {
        Sketch* outline = newSketch(leaf);
        addRectangle(leaf, outline, 0, 0, sizeX, sizeY);
        addCircle(leaf, outline, axis.X(), axis.Y(), big);
        cubeId = extrude(leaf, outline, 5)->getId();
        // The sketch lies on the plate's top at z = 5, with its X axis along the world's.
        Sketch* top = newSketch(leaf, SketchPlane(xjge::Vector3(0, 0, 5), xjge::Vector3::kZAxis, xjge::Vector3::kXAxis));
        addCircle(leaf, top, first.X(), first.Y(), 1);
        Extrusion* hole = nullptr;
        // The negative depth cuts down from the sketch plane, from z = 5 to 2.5.
        added(leaf, Extrusion::createCut(&db, top, -2.5, opened(leaf, cube()), hole), hole);
        CircularPattern* ring = nullptr;
        added(leaf,
              CircularPattern::create(opened(leaf, cube()), hole, xjge::Vector3(axis.X(), axis.Y(), 0),
                                      xjge::Vector3::kZAxis, 6.2831851326466612, count, false, ring),
              ring);
    });
    const TopoDS_Shape before = cube()->getShape();
    ASSERT_TRUE(BRepCheck_Analyzer(before).IsValid());
    // The tolerance is relative to the volume. It shows that the document's plate is the same body
    // as the one cut directly.
    EXPECT_NEAR(test::volumeOf(before), volume, 1e-9 * volume);
    const int index = edgeThrough(before);
    ASSERT_GT(index, 0);

    // Open CASCADE's own fillet of that edge: done, and broken.
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(before, TopAbs_EDGE, edges);
    BRepFilletAPI_MakeFillet raw(before);
    raw.Add(0.05, TopoDS::Edge(edges(index)));
    raw.Build();
    ASSERT_TRUE(raw.IsDone());
    // Confirms the reason for this test: the operation says it is done although the shape is
    // invalid. If Open CASCADE ever got this edge right, this line would tell.
    EXPECT_FALSE(BRepCheck_Analyzer(raw.Shape()).IsValid());

    // The map index counts from 1, the pick from 0.
    const ElementId fillet = addFillet({}, {static_cast<uint32_t>(index - 1)}, 0.05);
    EXPECT_EQ(errorOf(fillet), 1555u);
    const TopoDS_Shape after = cube()->getShape();
    EXPECT_TRUE(BRepCheck_Analyzer(after).IsValid());
    EXPECT_NEAR(test::volumeOf(after), volume, 1e-9 * volume);
    // The sharp edge is still there, so the invalid result was dropped as a whole.
    EXPECT_GT(edgeThrough(after), 0);
    EXPECT_TRUE(implOf(fillet)->getNewFaces().empty());
    EXPECT_TRUE(test::checksOut(cube()));
}

// A row of three round bosses of radius 2.5 on a plate, patterned 5 apart:
// they stand tangent, and each line two bosses touch along bounds four
// faces. Given the last boss's lower top arc, Open CASCADE's chamfer and
// fillet walk round the vertex where that boss touches the middle one for
// ever. Both fail with their own error and the solid goes on as it was; a
// fillet Open CASCADE takes on the same solid is made.
TEST_F(DressUpTest, ABlendOpenCascadeWouldWalkRoundForEverFailsAndKeepsTheSolid)
{
    inLeaf([&](xjdb::Transaction& leaf) {
        Sketch* outline = newSketch(leaf);
        addRectangle(leaf, outline, 0, 0, 16, 6);
        cubeId = extrude(leaf, outline, 5)->getId();
        Sketch* top = newSketch(leaf, SketchPlane(xjge::Vector3(0, 0, 5), xjge::Vector3::kZAxis, xjge::Vector3::kXAxis));
        addCircle(leaf, top, 3, 3, 2.5);
        Extrusion* boss = extrude(leaf, top, 5);
        Solid* plate = opened(leaf, cube());
        // The boss is attached to the plate before the pattern is made, because the pattern
        // repeats an existing change of that solid.
        ASSERT_EQ(plate->addModification(boss), 0);
        LinearPattern* row = nullptr;
        // Three copies along X, 5 apart, stand at x = 3, 8 and 13. The spacing is twice the
        // radius, which makes neighbours touch. The second direction has a count of 1 and adds
        // nothing.
        added(leaf, LinearPattern::create(plate, boss, xjge::Vector3::kXAxis, 3, 5, xjge::Vector3::kYAxis, 1, 0, row),
              row);
    });
    const TopoDS_Shape before = cube()->getShape();
    ASSERT_TRUE(BRepCheck_Analyzer(before).IsValid());
    // 480 for the plate and 3 x 98.175 for the bosses. Touching along a line takes no volume away,
    // so the parts just add up.
    const double volume = 16 * 6 * 5 + 3 * test::kPi * 2.5 * 2.5 * 5;
    ASSERT_NEAR(test::volumeOf(before), volume, 1e-9 * volume);
    TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
    TopExp::MapShapesAndAncestors(before, TopAbs_EDGE, TopAbs_FACE, edgeFaces);
    // Counts the edges shared by more than two faces. An ordinary solid edge has two; the lines
    // where bosses touch have more.
    int touching = 0;
    for (int i = 1; i <= edgeFaces.Extent(); ++i)
        touching += edgeFaces(i).Extent() > 2;
    EXPECT_GT(touching, 0);

    // The last boss's lower half circle at its top.
    const TopoDS_Shape arc = test::subShapeAt(before, TopAbs_EDGE, gp_Pnt(13, 3 - 5 / test::kPi, 10));
    // The arc is found by its centre of mass. For a half circle that lies 2r / pi from the centre,
    // 5 / pi = 1.592 for r = 2.5, hence y = 3 - 1.592 = 1.408.
    ASSERT_FALSE(arc.IsNull());
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(before, TopAbs_EDGE, edges);
    const uint32_t index = static_cast<uint32_t>(edges.FindIndex(arc) - 1);

    // Open CASCADE's own chamfer and fillet do not come back from taking
    // the edge.
    for (const bool chamfer : {false, true}) {
        // The call runs in a child with limits, so that one that never returns ends the child and
        // not the whole test run.
        const orvextest::ChildOutcome raw = orvextest::runBoundedChild(
            [&]() {
                if (chamfer) {
                    BRepFilletAPI_MakeChamfer blend(before);
                    blend.Add(0.1, TopoDS::Edge(arc));
                } else {
                    BRepFilletAPI_MakeFillet blend(before);
                    blend.Add(0.1, TopoDS::Edge(arc));
                }
                // Reached only if Open CASCADE comes back from Add; the child would then exit by
                // itself and the check below would fail.
                return 0;
            },
            rlim_t(4) << 30, 3);
        EXPECT_FALSE(raw.exited) << (chamfer ? "chamfer" : "fillet");
    }

    const ElementId fillet = addFillet({}, {index}, 0.1);
    EXPECT_EQ(errorOf(fillet), 1555u);
    // The index is still valid: the failed fillet left the solid as it was, so its edges are in
    // the same order.
    const ElementId chamfer = addChamfer({}, {index}, 0.1);
    EXPECT_EQ(errorOf(chamfer), 1505u);
    const TopoDS_Shape after = cube()->getShape();
    EXPECT_TRUE(BRepCheck_Analyzer(after).IsValid());
    EXPECT_NEAR(test::volumeOf(after), volume, 1e-9 * volume);
    EXPECT_FALSE(test::subShapeAt(after, TopAbs_EDGE, gp_Pnt(13, 3 - 5 / test::kPi, 10)).IsNull());

    // The plate's top edge along y = 0, 16 long between two planes at a
    // right angle: the fillet takes (1 - pi / 4) r^2 of its section.
    const ElementId edgeFillet = addFillet({}, {edgeAt(8, 0, 5)}, 0.1);
    EXPECT_EQ(errorOf(edgeFillet), 0u);
    const TopoDS_Shape filleted = cube()->getShape();
    EXPECT_TRUE(BRepCheck_Analyzer(filleted).IsValid());
    const double taken = 16 * (1 - test::kPi / 4) * 0.1 * 0.1;
    // The fillet takes about 0.034 in all. The tolerance comes to less than a millionth, so a
    // fillet that did nothing would not pass.
    EXPECT_NEAR(test::volumeOf(filleted), volume - taken, 1e-9 * volume);
}

// The 1-based index of the largest face of `shape` lying at z = 0.
int bottomFaceOf(const TopoDS_Shape& shape)
{
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(shape, TopAbs_FACE, faces);
    // Stays 0 when no face lies at z = 0, which a 1-based index never is; callers check for it.
    int bottom = 0;
    double largest = 0;
    for (int i = 1; i <= faces.Extent(); ++i) {
        const Box3 box = test::boundsOf(faces(i));
        GProp_GProps area;
        BRepGProp::SurfaceProperties(faces(i), area);
        // Both ends of the box must be at 0, so walls that merely start there are left out. Of two
        // equal faces the first is kept.
        if (std::fabs(box.zmin) < 1e-6 && std::fabs(box.zmax) < 1e-6 && area.Mass() > largest) {
            largest = area.Mass();
            bottom = i;
        }
    }
    return bottom;
}

// A disc of radius 28.26 with a ring of 13 holes of radius 2.5 through it,
// over 359.99999 degrees (the last copy 3.6e-6 off the first, a sliver
// between them); a shell 0.3 inward, the bottom open. Open CASCADE's thick
// solid reports success with an invalid solid, and leaves the solid it was
// given invalid too: the shell fails with its own error and the disc goes
// on as it was, valid, for the fillet after it.
TEST_F(DressUpTest, AShellOpenCascadeLeavesBrokenKeepsTheSolidItWasGiven)
{
    orvextest::PatternFamily ring{"holes", true, 28.2593991, 0, true, 20.7593991, 0, 2.5, 0, true, 5, 13, 0, 0, 0};
    // Set after the list above, which leaves the angle at 0; the field is in radians.
    ring.angle = 359.99999 * test::kPi / 180;
    orvextest::PatternFamilyIds ids;
    inLeaf([&](xjdb::Transaction& leaf) { ids = orvextest::buildFamilyHostAndTool(db, leaf, ring); });
    // The pattern goes in a second leaf, since it needs the ids of the host and the tool that the
    // first one made.
    inLeaf([&](xjdb::Transaction& leaf) { ASSERT_EQ(orvextest::addFamilyPattern(db, leaf, ring, ids), 0); });
    const Solid* disc = element<Solid>(ids.hostId);
    const TopoDS_Shape patterned = disc->getShape();
    ASSERT_TRUE(BRepCheck_Analyzer(patterned).IsValid());
    const int bottomIndex = bottomFaceOf(patterned);
    ASSERT_GT(bottomIndex, 0);
    // From here on 0-based, the form Shell::create takes.
    const auto bottom = static_cast<uint32_t>(bottomIndex - 1);

    // Raw Open CASCADE on a copy of the disc: the thick solid it reports
    // done is invalid, and so is the copy after it.
    TopoDS_Shape copy = BRepBuilderAPI_Copy(patterned).Shape();
    TopTools_IndexedMapOfShape copyFaces;
    // A copy has its faces in the same order as the original, so the index found on the disc also
    // fits here.
    TopExp::MapShapes(copy, TopAbs_FACE, copyFaces);
    TopTools_ListOfShape open;
    open.Append(copyFaces(static_cast<int>(bottom) + 1));
    BRepOffsetAPI_MakeThickSolid raw;
    // The negative offset puts the walls inside the outline. The copy is handed over because this
    // operation can change the shape it is given.
    raw.MakeThickSolidByJoin(copy, open, -0.3, 1e-7, BRepOffset_Skin, false, false, GeomAbs_Intersection, false);
    raw.Build();
    ASSERT_TRUE(raw.IsDone());
    EXPECT_FALSE(BRepCheck_Analyzer(raw.Shape()).IsValid());
    // The input has become invalid too. Returning the shape given to Open CASCADE would therefore
    // not be enough after a failure; a later feature needs one that was left untouched.
    EXPECT_FALSE(BRepCheck_Analyzer(copy).IsValid());

    ElementId shellId;
    inLeaf([&](xjdb::Transaction& leaf) {
        Shell* shell = nullptr;
        shellId = added(leaf, Shell::create(&db, opened(leaf, disc), {bottom}, 0.3, ShellDirection::Inward, shell),
                        shell)
                      ->getId();
    });
    // The number is taken from the shell's own code table, the one the rebuild reports from.
    EXPECT_EQ(errorOf(shellId), kShellCodes.operationFailed);
    const TopoDS_Shape after = disc->getShape();
    EXPECT_TRUE(BRepCheck_Analyzer(after).IsValid());
    EXPECT_NEAR(test::volumeOf(after), test::volumeOf(patterned), 1e-9 * test::volumeOf(patterned));
    // The same volume and the same number of faces as the patterned disc: nothing of the shell is
    // left in it.
    EXPECT_EQ(test::countOf(after, TopAbs_FACE), test::countOf(patterned, TopAbs_FACE));
    EXPECT_TRUE(test::checksOut(disc));
}


// A plate 24 x 20 x 5 with rectangular slots 1.2 x 0.8 cut through it, the
// first with its corner at (9.9322128, 2.7211103), in a row along Y; a shell
// 0.5 inward, the bottom face open, made on 4 slots spaced 1.2 and the row
// then edited. Spaced 0.7992, 6 of them (neighbours overlap by 0.0008), Open
// CASCADE's thick solid reports done a solid whose slot walls are
// unorientable, their wires open: it widens the tolerances of the faces it
// keeps to 1e-3, in place, and those are checked too. The shell fails with
// its own error and the plate goes on as the pattern left it, either way
// the pattern combines its copies. Spaced 2 (the slots 1.2 apart, more than
// both walls), the shell stands, as raw Open CASCADE's.

struct SlotShellRow {
    const char* what;
    // The distance from one slot's corner to the next one's along Y. A slot is 0.8 wide that way,
    // so a smaller spacing makes neighbours overlap.
    double spacing;
    uint32_t count;
    // Makes the pattern combine its copies one after the other instead of in one operation.
    bool copyByCopy;
    // Whether the shell is expected to report an error.
    bool fails;
};

// Googletest finds this by the argument's type and prints the row's name with a failure; without
// it the bytes of the struct would be dumped.
void PrintTo(const SlotShellRow& row, std::ostream* os)
{
    *os << row.what;
}

class SlotRowShell : public DressUpTest, public ::testing::WithParamInterface<SlotShellRow> {};

TEST_P(SlotRowShell, IsCheckedWhole)
{
    const SlotShellRow& row = GetParam();
    constexpr double x0 = 9.9322128;
    constexpr double y0 = 2.7211103;
    // The row starts with 4 slots spaced 1.2, which leaves 0.4 between neighbours. The test sets
    // its own spacing and count later.
    orvextest::PatternFamily slots{"slots", false, 24, 20, false, x0, y0, x0 + 1.2, y0 + 0.8, true, 6, 4, 1.2, 1, 0};
    slots.direction1 = xjge::Vector3::kYAxis;
    slots.direction2 = xjge::Vector3::kXAxis;
    // The forced way is a setting outside the fixture. The destructor clears it when the test
    // ends, also when an assert returns early, so it cannot reach the next test.
    struct Forced {
        explicit Forced(bool on) { detail::forceCopyByCopy(on); }
        ~Forced() { detail::forceCopyByCopy(false); }
    } forced(row.copyByCopy);

    orvextest::PatternFamilyIds ids;
    inLeaf([&](xjdb::Transaction& leaf) { ids = orvextest::buildFamilyHostAndTool(db, leaf, slots); });
    inLeaf([&](xjdb::Transaction& leaf) { ASSERT_EQ(orvextest::addFamilyPattern(db, leaf, slots, ids), 0); });
    const Solid* plate = element<Solid>(ids.hostId);
    const int bottom = bottomFaceOf(plate->getShape());
    ASSERT_GT(bottom, 0);
    // Picked while the plate has its first 4 slots; the shell must find the bottom again by name
    // after both edits.
    const Indices open{static_cast<uint32_t>(bottom - 1)};
    const ElementId shellId = add<Shell>(
        [&](Solid* s, Shell*& h) { return Shell::create(&db, s, open, 0.5, ShellDirection::Inward, h); }, ids.hostId);
    // Spacing and count change in separate leaves, so the shell is rebuilt twice and also meets
    // the step in between, the old count at the new spacing.
    inLeaf([&](xjdb::Transaction& leaf) {
        EXPECT_EQ(LinearPattern::cast(leaf.openElement(ids.patternId))->setSpacing1st(row.spacing), 0);
    });
    inLeaf([&](xjdb::Transaction& leaf) {
        EXPECT_EQ(LinearPattern::cast(leaf.openElement(ids.patternId))->setCount1st(row.count), 0);
    });
    // Confirms that the setting took effect, since the two ways may give equal shapes.
    if (row.copyByCopy)
        EXPECT_EQ(detail::lastCombinationWay(), detail::CombinationWay::CopyByCopy);

    // Raw Open CASCADE: the plate less the slots in one operation, and its
    // thick solid on a copy of it.
    TopTools_ListOfShape plates;
    TopTools_ListOfShape cuts;
    plates.Append(BRepPrimAPI_MakeBox(24, 20, 5).Shape());
    // Each tool runs from z = -1 to 6 and so passes through both faces of the 5 thick plate. At a
    // spacing of 0.7992 neighbouring tools overlap by 0.0008.
    for (uint32_t i = 0; i < row.count; ++i)
        cuts.Append(BRepPrimAPI_MakeBox(gp_Pnt(x0, y0 + row.spacing * i, -1), 1.2, 0.8, 7).Shape());
    BRepAlgoAPI_Cut slotted;
    slotted.SetArguments(plates);
    slotted.SetTools(cuts);
    slotted.Build();
    ASSERT_TRUE(slotted.IsDone());
    const double slottedVolume = test::volumeOf(slotted.Shape());

    const TopoDS_Shape after = plate->getShape();
    EXPECT_TRUE(BRepCheck_Analyzer(after).IsValid());
    EXPECT_TRUE(test::checksOut(plate));
    if (row.fails) {
        EXPECT_EQ(errorOf(shellId), kShellCodes.operationFailed);
        // After a failure the plate must be the slotted one, with the new spacing and count and
        // without the shell.
        EXPECT_NEAR(test::volumeOf(after), slottedVolume, 1e-9 * slottedVolume);
        return;
    }
    const TopoDS_Shape copy = BRepBuilderAPI_Copy(slotted.Shape()).Shape();
    TopTools_IndexedMapOfShape copyFaces;
    TopExp::MapShapes(copy, TopAbs_FACE, copyFaces);
    TopTools_ListOfShape rawOpen;
    // The bottom is searched for again because this plate was cut separately, and its faces need
    // not be in the order of the document's.
    rawOpen.Append(copyFaces(bottomFaceOf(copy)));
    BRepOffsetAPI_MakeThickSolid raw;
    raw.MakeThickSolidByJoin(copy, rawOpen, -0.5, 1e-7, BRepOffset_Skin, false, false, GeomAbs_Intersection, false);
    raw.Build();
    ASSERT_TRUE(raw.IsDone());
    ASSERT_TRUE(BRepCheck_Analyzer(raw.Shape()).IsValid());
    EXPECT_EQ(errorOf(shellId), 0u);
    // Looser than the other volume checks, as the two shells were built from plates that came
    // about in different ways.
    EXPECT_NEAR(test::volumeOf(after), test::volumeOf(raw.Shape()), 1e-7 * test::volumeOf(raw.Shape()));
    // Guards against a shell that reports no error but leaves the plate solid.
    EXPECT_LT(test::volumeOf(after), slottedVolume);
}

// At a spacing of 2 the slots are 2 - 0.8 = 1.2 apart, which leaves room for two walls of 0.5.
// Both spacings are run with either way of combining, since the result must not depend on it.
INSTANTIATE_TEST_SUITE_P(
    DressUpTest, SlotRowShell,
    ::testing::Values(SlotShellRow{"OverlappingOneOperation", 0.7992, 6, false, true},
                      SlotShellRow{"OverlappingCopyByCopy", 0.7992, 6, true, true},
                      SlotShellRow{"ApartOneOperation", 2, 4, false, false},
                      SlotShellRow{"ApartCopyByCopy", 2, 4, true, false}),
    [](const ::testing::TestParamInfo<SlotShellRow>& info) { return info.param.what; });

// A disc of radius 9.6952861, 5 thick, with pockets 2.9613668 x 3 cut
// through it from the top, in a ring of 16 over 359.99999 degrees about its
// axis (neighbours 4e-7 apart, the last copy 1.3e-6 off the first, all of
// them in the one general operation); a chamfer of 0.1 on the bottom edge of
// copy 8's inner wall. A boss over the ring's inner half first (a cylinder
// of the ring's radius, 3.95 high) leaves the face under it with its wires
// wrongly nested: the check of the faces the boss changed refuses it, the
// boss fails with its own error and the solid goes on as it was before it,
// either way the pattern combines (copy by copy, its loop is refused and the
// one operation stands). The chamfer then stands on that solid, as raw Open
// CASCADE's, with the boss or without it.
struct RingChamferRow {
    const char* what;
    // Whether a boss is tried on the ring before the chamfer.
    bool boss;
    bool copyByCopy;
    // Also what is expected of Open CASCADE's own chamfer: its result must be valid exactly when
    // this is false.
    bool fails;
};

void PrintTo(const RingChamferRow& row, std::ostream* os)
{
    *os << row.what;
}

class PocketRingChamfer : public DressUpTest, public ::testing::WithParamInterface<RingChamferRow> {};

TEST_P(PocketRingChamfer, IsCheckedWhole)
{
    const RingChamferRow& row = GetParam();
    constexpr double rim = 9.6952860892437176;
    constexpr double inner = 5.7339192638159462;  // the pockets' inner walls, at x = inner on copy 0
    constexpr double outer = 8.6952860892437176;
    constexpr double angle = 359.99999 * test::kPi / 180;
    // Halfway between inner and outer wall. The boss is drawn with this radius, so its rim crosses
    // the pockets.
    constexpr double ring = (inner + outer) / 2;  // the ring's radius, where the copies' centres stand
    orvextest::PatternFamily pockets{"pockets", true, rim, 0, false, inner, -1.5, outer, 1.5, true,
                                     7.3701801754711118, 16, 0, 0, 0};
    // Radians, set apart from the list, where the angle is 0.
    pockets.angle = angle;
    struct Forced {
        explicit Forced(bool on) { detail::forceCopyByCopy(on); }
        ~Forced() { detail::forceCopyByCopy(false); }
    } forced(row.copyByCopy);

    orvextest::PatternFamilyIds ids;
    inLeaf([&](xjdb::Transaction& leaf) { ids = orvextest::buildFamilyHostAndTool(db, leaf, pockets); });
    inLeaf([&](xjdb::Transaction& leaf) { ASSERT_EQ(orvextest::addFamilyPattern(db, leaf, pockets, ids), 0); });
    // Volume and face count are taken before the boss, to compare with after it has failed.
    const double ringed = test::volumeOf(element<Solid>(ids.hostId)->getShape());
    const int ringedFaces = test::countOf(element<Solid>(ids.hostId)->getShape(), TopAbs_FACE);
    if (row.boss) {
        ElementId bossId;
        inLeaf([&](xjdb::Transaction& leaf) {
            Sketch* top = newSketch(leaf, SketchPlane(xjge::Vector3(0, 0, 5), xjge::Vector3::kZAxis, xjge::Vector3::kXAxis));
            addCircle(leaf, top, 0, 0, ring);
            Extrusion* boss = nullptr;
            added(leaf, Extrusion::create(&db, top, 3.95458222, boss), boss);
            // The boss joins the disc's chain as an ordinary extrusion; the rebuild at the end of
            // the leaf is what refuses it.
            ASSERT_EQ(opened(leaf, element<Solid>(ids.hostId))->addModification(boss), 0);
            bossId = boss->getId();
        });
        EXPECT_EQ(errorOf(bossId), 1100u);
        EXPECT_NEAR(test::volumeOf(element<Solid>(ids.hostId)->getShape()), ringed, 1e-9 * ringed);
        // The face count is checked as well, since a boss that left split faces behind could keep
        // the volume.
        EXPECT_EQ(test::countOf(element<Solid>(ids.hostId)->getShape(), TopAbs_FACE), ringedFaces);
    }
    const Solid* disc = element<Solid>(ids.hostId);
    const TopoDS_Shape before = disc->getShape();
    // 16 copies stand 15 steps apart, so copy 8 is turned by 8 / 15 of the angle, close to 192
    // degrees. The point is the middle of the inner wall's lower edge, at z = 0.
    const gp_Pnt on = gp_Pnt(inner, 0, 0).Rotated(gp::OZ(), 8 * angle / 15);
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(before, TopAbs_EDGE, edges);
    const int index = edges.FindIndex(test::subShapeAt(before, TopAbs_EDGE, on));
    // An edge that was not found gives 0, and index - 1 would then be no valid pick.
    ASSERT_GT(index, 0);

    // Raw Open CASCADE's chamfer of that edge, on a copy of the solid.
    const TopoDS_Shape copy = BRepBuilderAPI_Copy(before).Shape();
    TopTools_IndexedMapOfShape copyEdges;
    TopExp::MapShapes(copy, TopAbs_EDGE, copyEdges);
    BRepFilletAPI_MakeChamfer raw(copy);
    // The copy's edges are in the same order, so the index from the original names the same edge.
    raw.Add(0.1, TopoDS::Edge(copyEdges(index)));
    raw.Build();
    ASSERT_TRUE(raw.IsDone());
    // Fixes what Open CASCADE does with this edge, so the feature is compared with a known result.
    ASSERT_EQ(BRepCheck_Analyzer(raw.Shape()).IsValid(), !row.fails);

    const Indices picked{static_cast<uint32_t>(index - 1)};
    const ElementId chamfer = add<Chamfer>(
        [&](Solid* s, Chamfer*& c) { return Chamfer::create(&db, s, {}, picked, 0.1, c); }, ids.hostId);
    const TopoDS_Shape after = disc->getShape();
    EXPECT_TRUE(test::checksOut(disc));
    if (row.fails) {
        EXPECT_EQ(errorOf(chamfer), kChamferCodes.operationFailed);
        EXPECT_EQ(test::countOf(after, TopAbs_FACE), test::countOf(before, TopAbs_FACE));
        EXPECT_FALSE(test::subShapeAt(after, TopAbs_EDGE, on).IsNull());
        EXPECT_NEAR(test::volumeOf(after), test::volumeOf(copy), 1e-9 * test::volumeOf(copy));
        // A chamfer that never succeeded has no faces of its own to name.
        EXPECT_TRUE(implOf(chamfer)->getNewFaces().empty());
        return;
    }
    EXPECT_EQ(errorOf(chamfer), 0u);
    EXPECT_TRUE(BRepCheck_Analyzer(after).IsValid());
    // The feature must give the same solid as the direct call, not merely a valid one.
    EXPECT_NEAR(test::volumeOf(after), test::volumeOf(raw.Shape()), 1e-9 * test::volumeOf(raw.Shape()));
    // A chamfer on this edge takes material away, so an unchanged volume would mean it was
    // skipped.
    EXPECT_LT(test::volumeOf(after), test::volumeOf(before));
}

// The boss is tried with both ways of combining the pockets, and one row leaves it out. The
// chamfer is expected to stand in each of them.
INSTANTIATE_TEST_SUITE_P(
    DressUpTest, PocketRingChamfer,
    ::testing::Values(RingChamferRow{"BossOneOperation", true, false, false},
                      RingChamferRow{"BossCopyByCopy", true, true, false},
                      RingChamferRow{"NoBossOneOperation", false, false, false}),
    [](const ::testing::TestParamInfo<RingChamferRow>& info) { return info.param.what; });

}  // namespace
}  // namespace xj3d

// Planes, axes, lines and curves of picked faces, edges, sketch curves and
// datum planes, read from real solids of the current document.

#include "ExtrudeCommandTestSupport.h"

#include "commands/CommandGeometryUtils.h"
#include "commands/PickedGeometry.h"
#include "commands/SolidFaceSelFilterFunctor.h"
#include "scene/DatumPlaneElementNode.h"

#include <xj3d/Cylinder.h>
#include <xj3d/SketchArc.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchEllipse.h>
#include <xj3d/SketchEllipseImpl.h>
#include <xjap/Selection.h>

#include <BRep_Tool.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Curve.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

#include <cmath>
#include <optional>

namespace {

using xjap::Selection;
using xjge::Vector2;
using xjge::Vector3;

// Used for model lengths and for the components of unit vectors alike.
constexpr double kTolerance = 1e-6;
// Used as a path entry that names no face or edge; the functions under test must refuse it instead
// of looking it up.
constexpr uint32_t kNoIndex = 0xffffffffu;

::testing::AssertionResult near(const Vector3& a, const Vector3& b, double tolerance = kTolerance)
{
    // Directions are compared as points, so opposite unit vectors are 2 apart and do not pass as
    // equal.
    if ((a - b).length() <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x() << ", " << a.y() << ", " << a.z() << ") is not (" << b.x()
                                         << ", " << b.y() << ", " << b.z() << ")";
}

::testing::AssertionResult near(const Vector2& a, const Vector2& b, double tolerance = 1e-4)
{
    // The default is looser than for space vectors because the clipping table is written to four
    // decimals: 9.3964 stands for 9.396447, which puts the point about 0.00007 off.
    if ((a - b).length() <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x() << ", " << a.y() << ") is not (" << b.x() << ", " << b.y()
                                         << ")";
}

Vector3 at(const opencascade::handle<Geom_Curve>& curve, double parameter)
{
    const gp_Pnt p = curve->Value(parameter);
    return Vector3(p.X(), p.Y(), p.Z());
}

Selection face(const xjdb::ElementId& solid, uint32_t index)
{
    // Selection paths count faces from zero, while Open CASCADE's indexed maps count from one.
    // Going from a path to a map entry therefore takes a +1.
    return Selection(xjap::kSelSolidFace, solid, std::vector<uint32_t>{index});
}

// The pick position decides the end from which a straight edge's curve runs. Callers that leave it
// at the origin should not depend on the direction.
Selection edge(const xjdb::ElementId& solid, uint32_t index, const Vector3& pick = Vector3())
{
    Selection selection(xjap::kSelSolidEdge, solid, std::vector<uint32_t>{index});
    selection.setPickPosition(pick);
    return selection;
}

// Unlike a face or edge path, this one holds the entity's element id and not a position in a list.
Selection sketchPart(const xjdb::ElementId& sketch, const xjdb::ElementId& entity, const Vector3& pick = Vector3())
{
    Selection selection(xjap::kSelSketchSubEntity, sketch, std::vector<uint32_t>{entity.value()});
    selection.setPickPosition(pick);
    return selection;
}

// The fixture builds real solids and then finds their faces and edges by geometry, so the tests do
// not depend on the order in which the modeller numbers them. The makers return ids instead of
// pointers, since the elements are created inside a leaf transaction and looked up again later.
class PickedGeometryTest : public extrudetest::ExtrudeFixture {
protected:
    int faceCount(const xjdb::ElementId& id) const
    {
        TopTools_IndexedMapOfShape faces;
        TopExp::MapShapes(solid(id)->getShape(), TopAbs_FACE, faces);
        return faces.Extent();
    }
    int edgeCount(const xjdb::ElementId& id) const
    {
        // The map keeps a shared edge once, where a plain walk over the faces would meet it once
        // for each face it borders. A box therefore gives 12 edges, and valid path indices run
        // from 0 to 11.
        TopTools_IndexedMapOfShape edges;
        TopExp::MapShapes(solid(id)->getShape(), TopAbs_EDGE, edges);
        return edges.Extent();
    }

    // The index of the one face whose selection gives an axis; none when
    // no face or several do.
    std::optional<uint32_t> cylindricalFace(const xjdb::ElementId& id) const
    {
        std::optional<uint32_t> found;
        for (int i = 0; i < faceCount(id); ++i) {
            xj3d::SketchPlane axis;
            double radius = 0.0;
            if (!cylinderAxisFromSelection(face(id, i), axis, radius))
                continue;
            // A second hit makes the answer ambiguous. A tube with a bore, for instance, has an
            // outer and an inner cylindrical face, which is why the filter test counts faces
            // itself after making the cut.
            if (found)
                return std::nullopt;
            found = static_cast<uint32_t>(i);
        }
        return found;
    }

    // A circle sketched on the plane and extruded by the depth; the extrusion.
    xjdb::ElementId extrudedCircle(const xj3d::SketchPlane& plane, const Vector2& centre, double radius, double depth)
    {
        // The id is filled inside the leaf and returned after it; the depth runs along the normal
        // of the given plane.
        xjdb::ElementId id;
        model().inLeaf([&](xjdb::Transaction& leaf) {
            xj3d::Sketch* sketch = nullptr;
            model().added(leaf, xj3d::Sketch::create(db, plane, sketch), sketch);
            xj3d::SketchCircle* circle = nullptr;
            model().added(leaf, xj3d::SketchCircle::create(db, centre, radius, circle), circle);
            EXPECT_EQ(0, sketch->addEntity(circle));
            xj3d::Extrusion* extrusion = nullptr;
            id = model().added(leaf, xj3d::Extrusion::create(db, sketch, depth, extrusion), extrusion)->getId();
        });
        return id;
    }

    xjdb::ElementId cylinder(double radius, double height)
    {
        xjdb::ElementId id;
        model().inLeaf([&](xjdb::Transaction& leaf) {
            xj3d::Cylinder* made = nullptr;
            id = model().added(leaf, xj3d::Cylinder::create(db, radius, height, made), made)->getId();
        });
        return id;
    }

    // A sketch on TOP holding what `draw` makes in the same leaf; the sketch.
    xjdb::ElementId sketchWith(const std::function<xj3d::SketchEntity*(xjdb::Transaction&)>& draw,
                               xjdb::ElementId& entity)
    {
        // The sketch is added first, then `draw` makes its curve in the same leaf and the curve
        // joins the sketch. `entity` receives the curve's id, which sketchPart needs. On the
        // default plane a sketch point (x, y) lies at (x, y, 0) in space.
        xjdb::ElementId id;
        model().inLeaf([&](xjdb::Transaction& leaf) {
            xj3d::Sketch* sketch = nullptr;
            id = model().added(leaf, xj3d::Sketch::create(db, xj3d::SketchPlane(), sketch), sketch)->getId();
            xj3d::SketchEntity* made = draw(leaf);
            EXPECT_EQ(0, sketch->addEntity(made));
            entity = made->getId();
        });
        return id;
    }
};

// The count of one top face also checks orientation: the bottom face is parallel to the top, and
// if its plane did not point out of the solid, it would be counted as well.
TEST_F(PickedGeometryTest, PlanesOfPickedFacesAndDatumPlanes)
{
    const xjdb::ElementId box = extrusionOf(rectangleSketch(xj3d::SketchPlane(), 0, 0, 10, 20), 5);
    int tops = 0;
    for (int i = 0; i < faceCount(box); ++i) {
        xj3d::SketchPlane plane;
        // All six faces of the box are planar, so a single refusal is an error.
        ASSERT_TRUE(planeFromSelection(face(box, i), plane)) << i;
        if (near(plane.getNormal(), Vector3(0, 0, 1))) {
            ++tops;
            EXPECT_NEAR(5.0, plane.getOrigin().z(), kTolerance);
        }
    }
    EXPECT_EQ(1, tops);

    // The normal is passed with length sqrt(2), so the comparison below is between the two planes'
    // own getNormal values and not with the vector given here.
    const xj3d::SketchPlane tilted(Vector3(1, 2, 3), Vector3(0, 1, 1), Vector3(1, 0, 0));
    const xjdb::ElementId datum = model().datumPlane(tilted);
    xj3d::SketchPlane plane;
    ASSERT_TRUE(planeFromSelection(Selection(datum), plane));
    EXPECT_TRUE(near(tilted.getNormal(), plane.getNormal()));
    EXPECT_TRUE(near(tilted.getOrigin(), plane.getOrigin()));

    // Selections that name no single face or edge of a solid give nothing.
    const Selection refused[] = {
        Selection(xjap::kSelSolidFace, box, std::vector<uint32_t>{0, 1}),
        face(box, kNoIndex),
        face(box, 6),
        Selection(xjap::kSelSolidFace, box),
        Selection(box),
        face(datum, 0),
    };
    // In order: two faces at once, no index, an index one past the box's last face (5), a face
    // selection without a path, the whole solid, and a datum plane, which has no faces.
    for (const Selection& selection : refused) {
        SCOPED_TRACE(selection.getPath().size());
        xj3d::SketchPlane untouched;
        double radius = 0.0;
        Vector3 start;
        Vector3 end;
        EXPECT_FALSE(planeFromSelection(selection, untouched));
        EXPECT_FALSE(cylinderAxisFromSelection(selection, untouched, radius));
        Selection asEdge = selection;
        asEdge.setType(xjap::kSelSolidEdge);
        // Retyping a selection as an edge can make it valid: index 6 is past the box's faces but
        // names one of its 12 edges. That entry is skipped here, while the others must still be
        // refused.
        if (asEdge.getPath().size() != 1 || asEdge.getPath()[0] == kNoIndex || asEdge.getElementId() == datum)
            EXPECT_FALSE(edgeEndPointsFromSelection(asEdge, start, end));
        EXPECT_TRUE(edgeCurveFromSelection(edge(box, kNoIndex)).IsNull());
    }
}

// The axis is turned so that its component of largest magnitude is positive. For (0.894, -0.447,
// 0) that is x, so y may stay negative.
TEST_F(PickedGeometryTest, CylinderAxesPointAlongTheirDominantPositiveComponent)
{
    struct Case {
        const char* name;
        xj3d::SketchPlane sketchPlane;
        Vector3 normal;
        Vector3 centre;
    };
    const Vector3 slanted = Vector3(1, -0.5, 0).normalized();
    const Case cases[] = {
        {"circle extruded from TOP", xj3d::SketchPlane(), Vector3(0, 0, 1), Vector3(0, 0, 10)},
        {"circle extruded along (1, -0.5, 0)", xj3d::SketchPlane(Vector3(0, 0, 0), slanted, Vector3(0, 0, 1)),
         Vector3(0.894427, -0.447214, 0), slanted * 10.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const xjdb::ElementId id = extrudedCircle(c.sketchPlane, Vector2(0, 0), 4, 20);
        const std::optional<uint32_t> index = cylindricalFace(id);
        ASSERT_TRUE(index);
        // The surface itself runs against the axis the function gives.
        TopTools_IndexedMapOfShape faces;
        TopExp::MapShapes(solid(id)->getShape(), TopAbs_FACE, faces);
        // The surface is read directly from the shape, with the zero-based index shifted to the
        // map's count from one.
        const auto surface = opencascade::handle<Geom_CylindricalSurface>::DownCast(
            BRep_Tool::Surface(TopoDS::Face(faces(static_cast<int>(*index) + 1))));
        ASSERT_FALSE(surface.IsNull());
        const gp_Dir raw = surface->Position().Direction();
        // This is the precondition that gives the case its point: the stored axis runs opposite to
        // the expected one, so the result below can be right only if the function reversed it.
        EXPECT_TRUE(near(Vector3(raw.X(), raw.Y(), raw.Z()), -c.normal));

        xj3d::SketchPlane axis;
        double radius = 0.0;
        ASSERT_TRUE(cylinderAxisFromSelection(face(id, *index), axis, radius));
        EXPECT_NEAR(4.0, radius, kTolerance);
        EXPECT_TRUE(near(c.normal, axis.getNormal()));
        // The returned origin is the middle of the face along the axis and not its base: with a
        // depth of 20 it lies 10 along the normal.
        EXPECT_TRUE(near(c.centre, axis.getOrigin()));
        EXPECT_NEAR(0.0, axis.getXDir().dot(axis.getNormal()), kTolerance);
    }

    // The primitive is checked too, since its face does not come from an extruded sketch. Its
    // height of 20 again puts the origin at z = 10.
    const xjdb::ElementId primitive = cylinder(10, 20);
    const std::optional<uint32_t> index = cylindricalFace(primitive);
    ASSERT_TRUE(index);
    xj3d::SketchPlane axis;
    double radius = 0.0;
    ASSERT_TRUE(cylinderAxisFromSelection(face(primitive, *index), axis, radius));
    EXPECT_NEAR(10.0, radius, kTolerance);
    EXPECT_TRUE(near(Vector3(0, 0, 1), axis.getNormal()));
    EXPECT_TRUE(near(Vector3(0, 0, 10), axis.getOrigin()));
}

// The filter answers 0 to accept and 1 to refuse, the reverse of a boolean.
TEST_F(PickedGeometryTest, CylindricalFaceFilterTakesFacesOfTopLevelSolidsOnly)
{
    const xjdb::ElementId tube = cylinder(10, 20);
    const std::optional<uint32_t> side = cylindricalFace(tube);
    ASSERT_TRUE(side);
    // The plain cylinder has a single cylindrical face, so whichever other index is taken names a
    // flat cap.
    const uint32_t cap = *side == 0 ? 1 : 0;
    SolidFaceSelFilterFunctor<Geom_CylindricalSurface> filter;
    EXPECT_EQ(0, filter(db, face(tube, *side), kPickModePoint));
    EXPECT_EQ(1, filter(db, face(tube, cap), kPickModePoint));
    EXPECT_EQ(1, filter(db, face(tube, kNoIndex), kPickModePoint));
    EXPECT_EQ(1, filter(db, face(tube, 99), kPickModePoint));
    EXPECT_EQ(1, filter(db, Selection(tube), kPickModePoint));
    // The selection is the one accepted above, so this refusal comes from the null database alone.
    EXPECT_EQ(1, filter(nullptr, face(tube, *side), kPickModePoint));
    // The ids passed to the constructor are refused even where the face itself fits, which lets a
    // command keep its own source out of the pick.
    SolidFaceSelFilterFunctor<Geom_CylindricalSurface> excluding({tube});
    EXPECT_EQ(1, excluding(db, face(tube, *side), kPickModePoint));

    // The tool of a cut belongs to the solid it cuts and is not offered.
    xjdb::ElementId tool;
    model().inLeaf([&](xjdb::Transaction& leaf) {
        xj3d::Sketch* sketch = nullptr;
        model().added(leaf, xj3d::Sketch::create(db, xj3d::SketchPlane(), sketch), sketch);
        xj3d::SketchCircle* circle = nullptr;
        model().added(leaf, xj3d::SketchCircle::create(db, Vector2(0, 0), 2, circle), circle);
        EXPECT_EQ(0, sketch->addEntity(circle));
        xj3d::Extrusion* cut = nullptr;
        model().added(leaf,
                      xj3d::Extrusion::createCut(db, sketch, 20, model().opened<xj3d::Solid>(leaf, tube), cut),
                      cut);
        tool = cut->getId();
    });
    // Together with the check that the tool does have a cylindrical face, this makes sure that the
    // refusal below is due to ownership and not to the shape.
    ASSERT_FALSE(solid(tool)->getOwner().isNull());
    const std::optional<uint32_t> toolSide = cylindricalFace(tool);
    ASSERT_TRUE(toolSide);
    EXPECT_EQ(1, filter(db, face(tool, *toolSide), kPickModePoint));
    // The cut tube offers its outer face and its bore.
    int accepted = 0;
    // The tool has radius 2 and the full height of 20, so the cut leaves a bore beside the outer
    // face of radius 10. The flat caps are refused, which gives two.
    for (int i = 0; i < faceCount(tube); ++i)
        accepted += filter(db, face(tube, i), kPickModePoint) == 0 ? 1 : 0;
    EXPECT_EQ(2, accepted);
}

TEST_F(PickedGeometryTest, SolidEdgesAreTrimmedToTheEdgeAndRunFromThePickedEnd)
{
    const xjdb::ElementId box = extrusionOf(rectangleSketch(xj3d::SketchPlane(), 0, 0, 10, 20), 5);
    std::optional<uint32_t> front;
    for (int i = 0; i < edgeCount(box); ++i) {
        Vector3 start;
        Vector3 end;
        ASSERT_TRUE(edgeEndPointsFromSelection(edge(box, i), start, end));
        // Both directions are accepted because the end points come in the edge's own order, which
        // this test does not prescribe.
        if ((near(start, Vector3(0, 0, 5)) && near(end, Vector3(10, 0, 5))) ||
            (near(end, Vector3(0, 0, 5)) && near(start, Vector3(10, 0, 5))))
            front = static_cast<uint32_t>(i);
    }
    ASSERT_TRUE(front);
    struct Case {
        Vector3 pick;
        Vector3 first;
        Vector3 last;
    };
    // Each pick lies close to one end but not on it: 9.8 is nearer to x = 10, so the curve has to
    // start there and run back to 0.
    const Case cases[] = {
        {Vector3(9.8, 0, 5), Vector3(10, 0, 5), Vector3(0, 0, 5)},
        {Vector3(0.3, 0, 5), Vector3(0, 0, 5), Vector3(10, 0, 5)},
    };
    for (const Case& c : cases) {
        const opencascade::handle<Geom_Curve> curve = edgeCurveFromSelection(edge(box, *front, c.pick));
        ASSERT_FALSE(curve.IsNull());
        // The range starts at 0 and ends at the edge's length, so a parameter is a distance from
        // the picked end.
        EXPECT_NEAR(0.0, curve->FirstParameter(), kTolerance);
        EXPECT_NEAR(10.0, curve->LastParameter(), kTolerance);
        EXPECT_TRUE(near(c.first, at(curve, curve->FirstParameter())));
        EXPECT_TRUE(near(c.last, at(curve, curve->LastParameter())));
        // Parameter 4 is four tenths of the way from first to last, written here from the far end.
        // Picked near x = 10 this is x = 6; picked near 0 it is x = 4.
        EXPECT_TRUE(near(c.last + (c.first - c.last) * 0.6, at(curve, 4.0)));
    }

    // A circular edge keeps its own range.
    const xjdb::ElementId disc = extrudedCircle(xj3d::SketchPlane(), Vector2(0, 0), 4, 3);
    for (int i = 0; i < edgeCount(disc); ++i) {
        const opencascade::handle<Geom_Curve> curve = edgeCurveFromSelection(edge(disc, i));
        ASSERT_FALSE(curve.IsNull());
        // An untrimmed Open CASCADE line reports bounds of about 2e100 either way, so this limit
        // catches an edge that was left infinite, while a full circle spans only 2 pi.
        EXPECT_LT(curve->LastParameter() - curve->FirstParameter(), 1e3) << i;
    }
}

TEST_F(PickedGeometryTest, SketchCurvesInSpace)
{
    xjdb::ElementId entity;
    const xjdb::ElementId lineSketch = sketchWith(
        [&](xjdb::Transaction& leaf) -> xj3d::SketchEntity* {
            xj3d::SketchLine* line = nullptr;
            return model().added(leaf, xj3d::SketchLine::create(db, Vector2(0, 0), Vector2(100, 0), line), line);
        },
        entity);
    // The pick is 1 off the line and 2 short of its end, so the nearer end has to be chosen
    // without an exact hit. From there parameter 10 lies at x = 90.
    const opencascade::handle<Geom_Curve> nearEnd = sketchCurveToSpaceCurve(sketchPart(lineSketch, entity, {98, 1, 0}));
    ASSERT_FALSE(nearEnd.IsNull());
    EXPECT_TRUE(near(Vector3(100, 0, 0), at(nearEnd, 0.0)));
    EXPECT_TRUE(near(Vector3(90, 0, 0), at(nearEnd, 10.0)));
    EXPECT_NEAR(100.0, nearEnd->LastParameter(), kTolerance);
    const opencascade::handle<Geom_Curve> nearStart = sketchCurveToSpaceCurve(sketchPart(lineSketch, entity, {2, 1, 0}));
    ASSERT_FALSE(nearStart.IsNull());
    EXPECT_TRUE(near(Vector3(0, 0, 0), at(nearStart, 0.0)));
    // Id 0 matches no entity of the sketch, and the selection after it has no path at all; both
    // must give a null curve.
    EXPECT_TRUE(sketchCurveToSpaceCurve(Selection(xjap::kSelSketchSubEntity, lineSketch, std::vector<uint32_t>{0}))
                    .IsNull());
    EXPECT_TRUE(sketchCurveToSpaceCurve(Selection(xjap::kSelSketchSubEntity, lineSketch)).IsNull());

    const double degree = M_PI / 180.0;
    const xjdb::ElementId arcSketch = sketchWith(
        [&](xjdb::Transaction& leaf) -> xj3d::SketchEntity* {
            xj3d::SketchArc* arc = nullptr;
            return model().added(leaf, xj3d::SketchArc::create(db, Vector2(0, 0), 5, 350 * degree, 10 * degree, arc),
                                 arc);
        },
        entity);
    const opencascade::handle<Geom_Curve> arc = sketchCurveToSpaceCurve(sketchPart(arcSketch, entity));
    ASSERT_FALSE(arc.IsNull());
    // The arc runs from 350 to 10 degrees through zero. Its end is raised by a full turn to 370 so
    // that the range stays ascending, and 2 pi, which falls inside it, gives the point at angle
    // zero.
    EXPECT_NEAR(350 * degree, arc->FirstParameter(), 1e-9);
    EXPECT_NEAR(370 * degree, arc->LastParameter(), 1e-9);
    EXPECT_TRUE(near(Vector3(5, 0, 0), at(arc, 2 * M_PI)));

    const xjdb::ElementId ellipseSketch = sketchWith(
        [&](xjdb::Transaction& leaf) -> xj3d::SketchEntity* {
            xj3d::SketchEllipse* ellipse = nullptr;
            return model().added(leaf, xj3d::SketchEllipse::create(db, Vector2(0, 0), Vector2(20, 0), 0.5, ellipse),
                                 ellipse);
        },
        entity);
    const opencascade::handle<Geom_Curve> ellipse = sketchCurveToSpaceCurve(sketchPart(ellipseSketch, entity));
    ASSERT_FALSE(ellipse.IsNull());
    // At 45 degrees with radii 20 and 10 the parameter is atan(2), about 1.1071. The point is then
    // (20 * 0.4472, 10 * 0.8944), with equal coordinates as a 45 degree direction demands. Using
    // the angle itself as the parameter would give (14.14, 7.07).
    EXPECT_TRUE(near(Vector3(8.944272, 8.944272, 0), at(ellipse, ellipseAngleToParameter(M_PI / 4, 20, 10))));
    // Wider than long: no ellipse.
    model().inLeaf([&](xjdb::Transaction& leaf) {
        auto* opened = model().opened<xj3d::SketchEllipse>(leaf, entity);
        // A failed assertion leaves just this lambda, which is enough to keep the null pointer
        // from being used.
        ASSERT_NE(nullptr, opened);
        // A ratio of 2 makes the second radius 40 against a first of 20. Open CASCADE's ellipse
        // requires the major radius to be at least the minor one, so the conversion has to return
        // a null curve.
        EXPECT_EQ(0, static_cast<xj3d::SketchEllipseImpl*>(opened->getImpl())->setRadiusRatio(2.0, true));
    });
    EXPECT_TRUE(sketchCurveToSpaceCurve(sketchPart(ellipseSketch, entity)).IsNull());
}

TEST_F(PickedGeometryTest, PlaneLineAndAngleCalculations)
{
    const xj3d::SketchPlane top;
    const xj3d::SketchPlane front(Vector3(0, 0, 0), Vector3(0, -1, 0), Vector3(1, 0, 0));
    // Starts away from the expected result, so that a point left unwritten would be noticed.
    Vector3 point(7, 7, 7);
    Vector3 direction;
    ASSERT_TRUE(intersectPlanes(top, front, point, direction, 1e-7));
    // The line may run either way, so only the size of the x component is checked.
    EXPECT_NEAR(1.0, std::abs(direction.x()), kTolerance);
    EXPECT_TRUE(near(Vector3(0, 0, 0), point));
    ASSERT_TRUE(intersectPlanes(xj3d::SketchPlane::offset(top, 5),
                                xj3d::SketchPlane(Vector3(4, 3, 0), Vector3(0, 1, 0), Vector3(1, 0, 0)), point,
                                direction, 1e-7));
    // The planes z = 5 and y = 3 meet in a line along x. The expected point has x = 0, the one
    // nearest the global origin, although the second plane's own origin is at x = 4.
    EXPECT_TRUE(near(Vector3(0, 3, 5), point));
    EXPECT_FALSE(intersectPlanes(top, xj3d::SketchPlane::offset(top, 5), point, direction, 1e-7));
    EXPECT_FALSE(intersectPlanes(top, xj3d::SketchPlane::kInvalid, point, direction, 1e-7));

    struct Clip {
        Vector2 point;
        Vector2 direction;
        Vector2 a;
        Vector2 b;
    };
    const double r = 1.0 / std::sqrt(2.0);
    // In the second case the line cuts the corner between (9.5, 10) and (10, 9.5), a piece just
    // 0.707 long. It is lengthened to 1 about its middle (9.75, 9.75), so its ends at 9.75 -/+
    // 0.3536 reach slightly outside the rectangle.
    const Clip clips[] = {
        {{0, 5}, {1, 0}, {0, 5}, {10, 5}},
        {{9.5, 10}, {r, -r}, {9.3964, 10.1036}, {10.1036, 9.3964}},
        {{5, 5}, {r, r}, {0, 0}, {10, 10}},
    };
    for (const Clip& c : clips) {
        Vector2 a;
        Vector2 b;
        ASSERT_TRUE(clipLineToRectangle({0, 0}, {10, 10}, c.point, c.direction, a, b, 1e-7));
        EXPECT_TRUE(near(c.a, a));
        EXPECT_TRUE(near(c.b, b));
    }
    Vector2 a;
    Vector2 b;
    ASSERT_TRUE(clipLineToRectangle({0, 0}, {10, 10}, {9.5, 10}, {r, -r}, a, b, 1e-7));
    // The length is tested on its own because the rounded table values above could not show it to
    // 1e-9.
    EXPECT_NEAR(1.0, (b - a).length(), 1e-9);

    xj3d::SketchPlane plane;
    ASSERT_TRUE(planeThroughThreePoints({0, 0, 0}, {10, 0, 0}, {0, 10, 0}, plane, 1e-7));
    // The order of the points matters: the x direction runs from the first to the second, and the
    // normal follows the right-hand rule towards the third. Three points on one line define no
    // plane.
    EXPECT_TRUE(near(Vector3(0, 0, 1), plane.getNormal()));
    EXPECT_TRUE(near(Vector3(1, 0, 0), plane.getXDir()));
    EXPECT_FALSE(planeThroughThreePoints({0, 0, 0}, {10, 0, 0}, {20, 0, 0}, plane, 1e-7));

    EXPECT_DOUBLE_EQ(1.1071487177940904, ellipseAngleToParameter(M_PI / 4, 20, 10));
    // A plain arctangent would give a tiny non-zero value here, so the exact zero shows that a
    // radius of 1e-11 is treated as degenerate.
    EXPECT_EQ(0.0, ellipseAngleToParameter(M_PI / 4, 1e-11, 10));
    EXPECT_NEAR(M_PI / 4, ellipseParameterToAngle(1.1071487177940904, 20, 10), 1e-12);
}

TEST_F(PickedGeometryTest, LinesAreClippedToTheDatumPlanesSquare)
{
    const xjdb::ElementId datum = model().datumPlane();
    // The scene node may appear some time after the datum plane is created, so it is waited for
    // before its extents are read.
    ASSERT_TRUE(orvextest::waitFor([&] { return dynamic_cast<DatumPlaneElementNode*>(scene->getElementNode(datum)); }));
    const auto* node = dynamic_cast<DatumPlaneElementNode*>(scene->getElementNode(datum));
    Vector2 a;
    Vector2 b;
    ASSERT_TRUE(clipLineToDatumPlane(datum, {0, 0}, {1, 0}, a, b));
    // The line runs along the plane's u axis through its origin, so it is cut exactly at the
    // node's u limits. They are read from the node, which keeps the test independent of the size
    // at which the plane is drawn.
    EXPECT_TRUE(near(Vector2(node->getUMin(), 0), a));
    EXPECT_TRUE(near(Vector2(node->getUMax(), 0), b));
    EXPECT_FALSE(clipLineToDatumPlane(xjdb::ElementId(), {0, 0}, {1, 0}, a, b));
}

}  // namespace

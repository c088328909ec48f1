// Sketch curves as Open CASCADE edges on the sketch plane, and profile faces
// and wires with their edge records: orientation about the sketch normal,
// validity, areas, and the records' entity ids and wire starts.

#include <xj3d/SketchEllipseArcImpl.h>
#include <xj3d/SketchEllipseImpl.h>
#include <xj3d/SketchProfile.h>
#include <xj3d/SketchShapeBuilder.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <GeomAbs_CurveType.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Trsf.hxx>

#include "SketchDrawing.h"

namespace xj3d {
namespace {

using test::kPi;
using test::near3;
using xjge::Vector2;
using xjge::Vector3;

// Sketches are drawn, turned into Open CASCADE curves, faces and wires, and then measured as
// geometry. Single curves go through a SketchShapeBuilder; profiles go through SketchProfile
// first, whose one face is handed to makeProfileFace or makeProfileWires together with the sketch
// it came from. Results are mapped back to plane coordinates, so the same expectations hold on
// tilted planes. Orientation is read from the sign of an area, and the edge records are compared
// with the ids of the drawn entities.
Vector3 toVector(const gp_Pnt& p)
{
    return Vector3(p.X(), p.Y(), p.Z());
}

// Twice the integral of x dy - y dx over every edge, halved, in plane
// coordinates: positive when the wire runs counter-clockwise about the
// plane's normal. Additive over edges, so the order of exploration does not
// matter, only each edge's orientation.
double signedAreaAbout(const TopoDS_Shape& wire, const SketchPlane& plane)
{
    double sum = 0.0;
    for (TopExp_Explorer explorer(wire, TopAbs_EDGE); explorer.More(); explorer.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(explorer.Current());
        const BRepAdaptor_Curve curve(edge);
        const double f = curve.FirstParameter();
        const double l = curve.LastParameter();
        // The curve adaptor ignores the edge's orientation, so a reversed edge is sampled from its
        // last parameter back to its first. Without this the contributions of reversed edges would
        // enter the sum with the wrong sign.
        const bool reversed = edge.Orientation() == TopAbs_REVERSED;
        Vector2 previous;
        // Each edge is replaced by 200 chords. Straight edges stay exact, while a full unit circle
        // becomes a 200-sided polygon of area 100 * sin(pi / 100), about 3.14108, which is some
        // 0.0005 short of pi.
        for (int i = 0; i <= 200; ++i) {
            const double s = static_cast<double>(i) / 200.0;
            const Vector2 p = plane.uv(toVector(curve.Value(reversed ? l - (l - f) * s : f + (l - f) * s)));
            // The cross product of successive samples is twice the signed area of their triangle
            // with the origin. For a 3 by 2 rectangle from the origin, run counter-clockwise, the
            // four sides add 0, 6, 6 and 0, and half of that is 6. The first sample has no
            // predecessor and only fills previous.
            if (i > 0)
                sum += previous.cross(p);
            previous = p;
        }
    }
    return sum * 0.5;
}

class SketchShapeBuilderTest : public test::SketchDrawingTest {
protected:
    // Requires that the sketch has exactly one profile face. The function returns a value, so it
    // cannot use the fatal ASSERT macros; on a wrong count it records a failure and returns an
    // empty face, which callers can still dereference. The shared pointer keeps the face alive
    // after the local profile is gone.
    std::shared_ptr<SketchProfile::Face> onlyFace(const Sketch* sketch)
    {
        SketchProfile profile(sketch, 1e-5);
        EXPECT_TRUE(profile.check());
        if (profile.getFaces().size() != 1) {
            ADD_FAILURE() << "expected one face";
            return std::make_shared<SketchProfile::Face>();
        }
        return profile.getFaces()[0];
    }
};

TEST_F(SketchShapeBuilderTest, CurvesLieOnTheSketchPlane)
{
    // The origin is away from zero and the normal is tilted, so sketch coordinates and space
    // coordinates differ and a curve left in the XY plane would not pass.
    const SketchPlane plane(Vector3(1, 2, 3), Vector3(0, 1, 1), Vector3(1, 0, 0));
    std::vector<SketchCurve*> curves;
    SketchCenterLine* axis = nullptr;
    Sketch* sketch = draw(
        [&] {
            curves.push_back(line({1, 1}, {4, 5}));
            curves.push_back(circle({1, 1}, 2));
            curves.push_back(arc({0, 0}, 2, -kPi / 2, kPi / 2));
            curves.push_back(ellipse({1, 0}, {0, 3}, 0.5));
            curves.push_back(ellipseArc({0, 0}, {2, 0}, 0.5, kPi / 4, 3 * kPi / 2));
            curves.push_back(spline(3, {{0, 0}, {1, 2}, {3, 2}, {4, 0}}));
            // The first and last fit points coincide, which adds a closed spline to the open one
            // before it.
            curves.push_back(fitSpline({{0, 0}, {2, 0}, {1, 2}, {0, 0}}));
            axis = centerLine({0, 0}, {0, 1});
        },
        plane);
    SketchShapeBuilder builder(sketch, false);
    for (SketchCurve* curve : curves) {
        SCOPED_TRACE(curve->getClassInfo().className());
        const auto c = builder.makeCurve(curve);
        // The handle is dereferenced below, so a null one has to end the test here.
        ASSERT_FALSE(c.IsNull());
        const auto* impl = static_cast<const SketchCurveImpl*>(curve->getImpl());
        EXPECT_TRUE(near3(toVector(c->Value(c->FirstParameter())), plane.value(curve->getStartPoint()), 1e-9));
        EXPECT_TRUE(near3(toVector(c->Value(c->LastParameter())), plane.value(curve->getEndPoint()), 1e-9));
        // Midway along the curve the two agree too (lines, circles and arcs
        // run at constant speed; the others are compared through the shape).
        const double mid = 0.5 * (c->FirstParameter() + c->LastParameter());
        const Vector2 onPlane = plane.uv(toVector(c->Value(mid)));
        // Two plane coordinates cannot show an offset along the normal, so the distance to the
        // plane is checked separately.
        EXPECT_LT(plane.distanceTo(toVector(c->Value(mid))), 1e-9);
        // Equal parameter steps are not equal lengths on ellipses and splines, so those kinds are
        // left out. For the others the midpoints are plain: (2.5, 3) on the line and (2, 0) on the
        // arc.
        if (curve->getClassInfo() != SketchSpline::desc() && curve->getClassInfo() != SketchEllipse::desc() &&
            curve->getClassInfo() != SketchEllipseArc::desc()) {
            EXPECT_TRUE(test::near2(onPlane, impl->getPointAt(0.5, true), 1e-9));
        }
        EXPECT_FALSE(builder.makeEdge(curve).IsNull());
    }
    // Not recording: the map stays empty.
    EXPECT_TRUE(builder.getCurveMap().empty());
    // A centre line yields no curve and no edge, but null results instead. The failure test
    // further down relies on this to make a loop that cannot become a wire.
    EXPECT_TRUE(builder.makeCurve(axis).IsNull());
    EXPECT_TRUE(builder.makeEdge(axis).IsNull());
}

TEST_F(SketchShapeBuilderTest, ArcsAreTrimmedInCurveParameters)
{
    SketchArc* a = nullptr;
    SketchEllipseArc* e = nullptr;
    SketchEllipseArc* tall = nullptr;
    SketchLine* degenerate = nullptr;
    Sketch* sketch = draw([&] {
        a = arc({0, 0}, 1, -kPi / 2, kPi / 2);
        e = ellipseArc({0, 0}, {2, 0}, 0.5, kPi / 4, kPi);
        tall = ellipseArc({1, 1}, {1, 0}, 0.5, 0.3, 2.0);
        // The major semi-axis has length 1, so the new ratio makes the minor semi-axis 2.
        EXPECT_EQ(static_cast<SketchEllipseArcImpl*>(tall->getImpl())->setRadiusRatio(2.0, true), 0);
        degenerate = line({1, 1}, {1, 1});
    });
    SketchShapeBuilder builder(sketch, false);

    // DownCast gives a null handle for another curve type too, so the assertion below checks the
    // type as well as the presence of a result.
    const auto arcCurve = opencascade::handle<Geom_TrimmedCurve>::DownCast(builder.makeCurve(a));
    ASSERT_FALSE(arcCurve.IsNull());
    EXPECT_TRUE(arcCurve->BasisCurve()->IsKind(STANDARD_TYPE(Geom_Circle)));
    // The trimmed circle keeps its start within one turn from zero and its end after the start. An
    // arc from -pi/2 to pi/2 therefore becomes 3pi/2 to 5pi/2, with the sweep still pi.
    EXPECT_NEAR(arcCurve->FirstParameter(), 3 * kPi / 2, 1e-12);
    EXPECT_NEAR(arcCurve->LastParameter(), 5 * kPi / 2, 1e-12);

    const auto ellipseCurve = opencascade::handle<Geom_TrimmedCurve>::DownCast(builder.makeCurve(e));
    ASSERT_FALSE(ellipseCurve.IsNull());
    EXPECT_TRUE(ellipseCurve->BasisCurve()->IsKind(STANDARD_TYPE(Geom_Ellipse)));
    // The entity's angle is the direction seen from the centre, while an ellipse parameter t gives
    // the point (2 cos t, sin t). That point lies in the 45 degree direction when tan t = 2, so t
    // is about 1.107 and not pi/4. At pi, on the major axis, the two agree.
    EXPECT_NEAR(ellipseCurve->FirstParameter(), std::atan2(2.0, 1.0), 1e-12);
    EXPECT_NEAR(ellipseCurve->LastParameter(), kPi, 1e-12);

    // A ratio above one makes the minor axis the longer one; the curve is
    // still the entity's ellipse arc, from its start to its end.
    const auto tallCurve = builder.makeCurve(tall);
    // Geom_Ellipse demands a major radius no smaller than its minor one, so radii 1 and 2 cannot
    // be passed in that order. Exchanging the axes shifts the parameters by a quarter turn, which
    // is why both end points are compared with the entity.
    ASSERT_FALSE(tallCurve.IsNull());
    EXPECT_TRUE(near3(toVector(tallCurve->Value(tallCurve->FirstParameter())),
                      SketchPlane().value(tall->getStartPoint()), 1e-9));
    EXPECT_TRUE(near3(toVector(tallCurve->Value(tallCurve->LastParameter())),
                      SketchPlane().value(tall->getEndPoint()), 1e-9));
    // Other curves could share the same two ends, so a third point is put into the ellipse
    // equation. The sketch is on the default plane, where X and Y serve as u and v.
    const gp_Pnt mid = tallCurve->Value(0.5 * (tallCurve->FirstParameter() + tallCurve->LastParameter()));
    // On the ellipse with semi-axes 1 along u and 2 along v about (1, 1).
    EXPECT_NEAR(std::pow(mid.X() - 1, 2) + std::pow((mid.Y() - 1) / 2, 2), 1.0, 1e-9);

    // A line whose ends coincide has no direction, so it gives null results.
    EXPECT_TRUE(builder.makeCurve(degenerate).IsNull());
    EXPECT_TRUE(builder.makeEdge(degenerate).IsNull());
}

TEST_F(SketchShapeBuilderTest, RectangleFaceRecordsEveryLine)
{
    std::vector<SketchLine*> lines;
    Sketch* sketch = draw([&] { lines = rectangle(0, 0, 3, 2, true); });
    std::vector<ProfileEdge> records;
    const ProfileFaceResult result = makeProfileFace(sketch, *onlyFace(sketch), records);
    ASSERT_EQ(result.status, 0);
    EXPECT_TRUE(test::isValidShape(result.face));
    EXPECT_NEAR(test::surfaceArea(result.face), 6.0, 1e-12);
    ASSERT_EQ(records.size(), 4u);
    std::set<uint32_t> ids;
    for (std::size_t i = 0; i < records.size(); ++i) {
        ids.insert(records[i].entityId);
        // Only the last record of a wire carries a wireStart, the index of that wire's first
        // record; the others hold -1. Four lines in one wire give -1, -1, -1, 0.
        EXPECT_EQ(records[i].wireStart, i == 3 ? 0 : -1);
    }
    std::set<uint32_t> expected;
    for (SketchLine* l : lines)
        expected.insert(l->getId().value());
    // Comparing sets leaves the order of the records open. Together with the count of four it
    // shows that each line is recorded once.
    EXPECT_EQ(ids, expected);
    // Each record's edge is an edge of the face.
    TopTools_IndexedMapOfShape faceEdges;
    // The map compares shapes without regard to orientation, so a recorded edge is found even if
    // the face uses it reversed.
    TopExp::MapShapes(result.face, TopAbs_EDGE, faceEdges);
    for (const ProfileEdge& record : records)
        EXPECT_TRUE(faceEdges.Contains(record.edge));
}

TEST_F(SketchShapeBuilderTest, FaceNormalIsTheSketchNormalOnAnyPlane)
{
    // The second plane faces down the Z axis and the third is oblique, so a normal fixed to +Z
    // would pass only on the first.
    const SketchPlane planes[] = {
        SketchPlane(),
        SketchPlane(Vector3(0, 0, 5), Vector3(0, 0, -1), Vector3(1, 0, 0)),
        SketchPlane(Vector3(1, 2, 3), Vector3(1, 1, 1), Vector3(0, 1, -1)),
    };
    for (const SketchPlane& plane : planes) {
        for (bool clockwise : {false, true}) {
            Sketch* sketch = draw(
                [&] {
                    rectangle(0, 0, 4, 4, clockwise);
                    circle({2, 2}, 1);
                },
                plane);
            std::vector<ProfileEdge> records;
            const ProfileFaceResult result = makeProfileFace(sketch, *onlyFace(sketch), records);
            ASSERT_EQ(result.status, 0);
            EXPECT_TRUE(test::isValidShape(result.face));
            EXPECT_NEAR(test::surfaceArea(result.face), 16 - kPi, 1e-9);
            const TopoDS_Face face = TopoDS::Face(result.face);
            BRepAdaptor_Surface surface(face);
            // The middle of the range can fall inside the hole. That does not matter, since the
            // surface is evaluated regardless of its boundary and a plane has the same normal
            // everywhere.
            BRepLProp_SLProps props(surface, 0.5 * (surface.FirstUParameter() + surface.LastUParameter()),
                                    0.5 * (surface.FirstVParameter() + surface.LastVParameter()), 1, 1e-9);
            ASSERT_TRUE(props.IsNormalDefined());
            // The properties describe the bare surface. A reversed face points the other way, so
            // its normal has to be flipped before the comparison.
            gp_Dir normal = props.Normal();
            if (face.Orientation() == TopAbs_REVERSED)
                normal.Reverse();
            EXPECT_TRUE(near3(Vector3(normal.X(), normal.Y(), normal.Z()), plane.getNormal(), 1e-9));
            // Outer boundary counter-clockwise, hole clockwise about the normal.
            const TopoDS_Wire outer = BRepTools::OuterWire(face);
            TopTools_IndexedMapOfShape wires;
            // Wires are collected with the face's own orientation folded in, so the signs below
            // hold for a reversed face too.
            TopExp::MapShapes(face, TopAbs_WIRE, wires);
            ASSERT_EQ(wires.Extent(), 2);
            for (int i = 1; i <= 2; ++i) {
                const double area = signedAreaAbout(wires(i), plane);
                // The tolerance leaves room for the chords that stand in for the circle, whose
                // area comes out about 0.0005 too small in size.
                EXPECT_NEAR(area, wires(i).IsSame(outer) ? 16.0 : -kPi, 1e-3);
            }
        }
    }
}

TEST_F(SketchShapeBuilderTest, ConcentricCirclesGiveOneRecordPerWire)
{
    SketchCircle* outer = nullptr;
    SketchCircle* inner = nullptr;
    Sketch* sketch = draw([&] {
        // The inner circle is drawn first, yet the outer one must come first in the records: the
        // order follows the wires, not the drawing.
        inner = circle({0, 0}, 1);
        outer = circle({0, 0}, 2);
    });
    std::vector<ProfileEdge> records;
    const ProfileFaceResult result = makeProfileFace(sketch, *onlyFace(sketch), records);
    ASSERT_EQ(result.status, 0);
    EXPECT_TRUE(test::isValidShape(result.face));
    EXPECT_NEAR(test::surfaceArea(result.face), 3 * kPi, 1e-9);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].entityId, outer->getId().value());
    EXPECT_EQ(records[0].wireStart, 0);
    EXPECT_EQ(records[1].entityId, inner->getId().value());
    // A wire of one edge is its own first and last record, so it holds its own index. Indices
    // count through the whole list, which makes this 1 and not 0.
    EXPECT_EQ(records[1].wireStart, 1);
}

TEST_F(SketchShapeBuilderTest, ProfileWiresAreOrientedWhateverTheDrawingDirection)
{
    for (bool clockwise : {false, true}) {
        std::vector<SketchLine*> lines;
        std::vector<SketchLine*> holeLines;
        Sketch* sketch = draw([&] {
            lines = rectangle(0, 0, 10, 10, clockwise);
            // The hole is drawn against the outer loop. In the first pass both directions are
            // already right; in the second both have to be turned round.
            holeLines = rectangle(2, 2, 4, 4, !clockwise);
        });
        std::vector<ProfileWire> wires;
        ASSERT_EQ(makeProfileWires(sketch, *onlyFace(sketch), wires), 0);
        ASSERT_EQ(wires.size(), 2u);
        EXPECT_NEAR(signedAreaAbout(wires[0].wire, SketchPlane()), 100, 1e-9);
        EXPECT_NEAR(signedAreaAbout(wires[1].wire, SketchPlane()), -4, 1e-9);
        for (const ProfileWire& wire : wires) {
            EXPECT_TRUE(test::isValidShape(wire.wire));
            EXPECT_TRUE(BRep_Tool::IsClosed(wire.wire));
            ASSERT_EQ(wire.edges.size(), 4u);
            // Every ProfileWire has its own list of edges, so the index starts again at 0 for the
            // hole.
            EXPECT_EQ(wire.edges.back().wireStart, 0);
        }
        // Turning a loop round keeps its starting line: the line drawn first is still the first
        // record in both passes.
        EXPECT_EQ(wires[0].edges[0].entityId, lines[0]->getId().value());
        EXPECT_EQ(wires[1].edges[0].entityId, holeLines[0]->getId().value());

        // A lone loop, as loft and sweep sections usually are.
        Sketch* lone = draw([&] { rectangle(0, 0, 3, 1, clockwise); });
        // The vector still holds the two wires from above. A size of one afterwards shows that the
        // call replaces its contents.
        ASSERT_EQ(makeProfileWires(lone, *onlyFace(lone), wires), 0);
        ASSERT_EQ(wires.size(), 1u);
        EXPECT_NEAR(signedAreaAbout(wires[0].wire, SketchPlane()), 3, 1e-9) << clockwise;
    }
}

TEST_F(SketchShapeBuilderTest, TransformedWiresKeepTheirRecords)
{
    Sketch* sketch = draw([&] {
        rectangle(0, 0, 2, 1);
        circle({1, 0.5}, 0.25);
    });
    const auto face = onlyFace(sketch);
    gp_Trsf move;
    move.SetTranslation(gp_Vec(0, 0, 7));
    gp_Trsf scale;
    scale.SetScale(gp_Pnt(0, 0, 0), 2.0);
    // The translation changes only the position and the scale also the size: the corner (2, 1, 0)
    // goes to (2, 1, 7) in one case and to (4, 2, 0) in the other.
    for (const gp_Trsf& trsf : {move, scale}) {
        std::vector<ProfileWire> plain;
        std::vector<ProfileWire> moved;
        ASSERT_EQ(makeProfileWires(sketch, *face, plain), 0);
        ASSERT_EQ(makeProfileWires(sketch, *face, trsf, moved), 0);
        ASSERT_EQ(moved.size(), plain.size());
        for (std::size_t w = 0; w < moved.size(); ++w) {
            TopTools_IndexedMapOfShape edges;
            TopExp::MapShapes(moved[w].wire, TopAbs_EDGE, edges);
            ASSERT_EQ(moved[w].edges.size(), plain[w].edges.size());
            for (std::size_t i = 0; i < moved[w].edges.size(); ++i) {
                // The records must refer to edges of the transformed wire; edges of the
                // untransformed one would not be found in this map.
                EXPECT_TRUE(edges.Contains(moved[w].edges[i].edge));
                EXPECT_EQ(moved[w].edges[i].entityId, plain[w].edges[i].entityId);
                EXPECT_EQ(moved[w].edges[i].wireStart, plain[w].edges[i].wireStart);
                // FirstVertex without its orientation flag returns the vertex at the start of the
                // edge's curve, whichever way the wire runs it, so the two points correspond.
                const gp_Pnt before = BRep_Tool::Pnt(TopExp::FirstVertex(plain[w].edges[i].edge));
                const gp_Pnt after = BRep_Tool::Pnt(TopExp::FirstVertex(moved[w].edges[i].edge));
                EXPECT_LT(after.Distance(before.Transformed(trsf)), 1e-9);
            }
        }
    }
}

TEST_F(SketchShapeBuilderTest, FailuresLeaveNothingBehind)
{
    SketchCenterLine* axis = nullptr;
    Sketch* sketch = draw([&] {
        rectangle(0, 0, 10, 10);
        axis = centerLine({1, 1}, {2, 2});
    });
    const auto good = onlyFace(sketch);

    SketchProfile::Face empty;
    // The list starts with one element so that an empty list afterwards proves the call cleared
    // it, even on failure.
    std::vector<ProfileEdge> records{ProfileEdge()};
    EXPECT_EQ(makeProfileFace(sketch, empty, records).status, 1201);
    EXPECT_TRUE(records.empty());
    SketchProfile::Face noCurves;
    // A loop without curves is refused with the same status as a face without loops.
    noCurves.loops.push_back(std::make_shared<SketchProfile::Loop>());
    EXPECT_EQ(makeProfileFace(sketch, noCurves, records).status, 1201);

    // A hole made of a curve that converts to nothing: its wire cannot be built.
    SketchProfile::Face broken = *good;
    auto hole = std::make_shared<SketchProfile::Loop>();
    hole->curves.push_back({axis, true});
    // The loop is added to a copy, so the good face keeps its single loop.
    broken.loops.push_back(hole);
    const ProfileFaceResult result = makeProfileFace(sketch, broken, records);
    // The outer rectangle would convert on its own, but one bad hole fails the whole face, and
    // none of the outer records may remain.
    EXPECT_EQ(result.status, 1100);
    EXPECT_TRUE(result.face.IsNull());
    EXPECT_TRUE(records.empty());

    std::vector<ProfileWire> wires(3);
    EXPECT_EQ(makeProfileWires(sketch, broken, wires), 1100);
    EXPECT_TRUE(wires.empty());
    // The vector is filled again because the previous call emptied it; otherwise the last check
    // would hold without any clearing.
    wires.resize(2);
    EXPECT_EQ(makeProfileWires(sketch, empty, wires), 1201);
    EXPECT_TRUE(wires.empty());
}

}  // namespace
}  // namespace xj3d

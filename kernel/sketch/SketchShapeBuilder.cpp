/*
 * Turns the curves of a sketch and the loops of a profile face into Open CASCADE curves, edges,
 * wires and a planar face in space. makeCurve maps a curve through the sketch plane, makeEdge
 * wraps the result and, when recording, notes which entity the edge's curve came from, and
 * buildLoopWire joins the edges of one loop. makeProfileFace and makeProfileWires drive these
 * steps, set the loop directions and use collectProfileEdges to find the entity behind each edge
 * in that curve map. Standard_Failure is caught here, so callers see a null object or a status.
 */
#include <xj3d/SketchShapeBuilder.h>

#include <xj3d/Sketch.h>
#include <xj3d/SketchArc.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchCurve.h>
#include <xj3d/SketchEllipse.h>
#include <xj3d/SketchEllipseArc.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPlane.h>
#include <xj3d/SketchSpline.h>
#include <xj3d/SketchSplineImpl.h>
#include <xjge/Vector3.h>

#include <algorithm>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <ElCLib.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TopExp.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Ax2.hxx>
#include <gp_Pln.hxx>

#include <cmath>
#include <utility>

#include "../features/RebuildError.h"

namespace xj3d {

using xjge::Vector2;
using xjge::Vector3;

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Radii and sweeps below this give no curve; the value itself passes.
constexpr double kMinSize = 1e-7;

gp_Pnt toPnt(const Vector3& v)
{
    return gp_Pnt(v.x(), v.y(), v.z());
}

gp_Dir toDir(const Vector3& v)
{
    return gp_Dir(v.x(), v.y(), v.z());
}

using CurveHandle = opencascade::handle<Geom_Curve>;

// An ellipse whose minor radius exceeds its major one (a ratio above 1 is
// allowed through the implementation) is built about its longer axis, which
// Open CASCADE requires; its parameters then run a quarter turn behind.
struct EllipseFrame {
    gp_Ax2 axes;
    double major = 0.0;
    double minor = 0.0;
    // Added to a parameter counted from the sketch's major axis to get one in this frame; 0 unless
    // the axes were swapped.
    double parameterShift = 0.0;
};

bool ellipseFrame(const SketchPlane& plane, const Vector2& center, const Vector2& majorAxis, double majorRadius,
                  double minorRadius, EllipseFrame& frame)
{
    const Vector3 normal = plane.getNormal();
    // Subtracting the image of (0, 0) removes the plane's origin and leaves a pure direction.
    Vector3 majorDir = plane.value(majorAxis) - plane.value(0.0, 0.0);
    majorDir.normalize();
    // These tests come before any toDir call because gp_Dir throws on a zero vector. The frame is
    // left as it was when they fail.
    if (majorRadius < kMinSize || minorRadius < kMinSize || normal.length() < 0.5 || majorDir.length() < 0.5)
        return false;
    if (minorRadius <= majorRadius) {
        frame.axes = gp_Ax2(toPnt(plane.value(center)), toDir(normal), toDir(majorDir));
        frame.major = majorRadius;
        frame.minor = minorRadius;
    } else {
        // The longer axis lies a quarter turn counter-clockwise about the normal. A point at
        // parameter 90 degrees from the sketch's major axis is at 0 here, hence the shift of -90
        // degrees.
        frame.axes = gp_Ax2(toPnt(plane.value(center)), toDir(normal), toDir(normal.cross(majorDir)));
        frame.major = minorRadius;
        frame.minor = majorRadius;
        frame.parameterShift = -0.5 * 3.141592653589793;
    }
    return true;
}

CurveHandle lineCurve(const SketchPlane& plane, const SketchLine& line)
{
    const Vector3 start = plane.value(line.getStartPoint());
    Vector3 direction = plane.value(line.getEndPoint()) - start;
    direction.normalize();
    // Coinciding ends leave no direction, on which gp_Dir would throw; such a line gives a null
    // curve.
    if (direction.length() < 0.5)
        return CurveHandle();
    const opencascade::handle<Geom_Line> carrier = new Geom_Line(toPnt(start), toDir(direction));
    // The carrier has a unit direction, so its parameter is the distance from the start. The
    // length measured in the sketch fits because the plane's frame is orthonormal.
    return new Geom_TrimmedCurve(carrier, 0.0, line.getLength(), true, true);
}

// Parameter 0 lies on the plane's x direction, so circle parameters equal sketch angles; arcCurve
// relies on this when it trims.
CurveHandle circleCurve(const SketchPlane& plane, const Vector2& center, double radius)
{
    const Vector3 normal = plane.getNormal();
    const Vector3 xDir = plane.getXDir();
    if (radius < kMinSize || normal.length() < 0.5 || xDir.length() < 0.5)
        return CurveHandle();
    return new Geom_Circle(gp_Ax2(toPnt(plane.value(center)), toDir(normal), toDir(xDir)), radius);
}

CurveHandle arcCurve(const SketchPlane& plane, const SketchArc& arc)
{
    const double total = arc.getTotalAngle();
    // Written this way round so that a NaN sweep is refused too.
    if (!(total >= kMinSize))
        return CurveHandle();
    const CurveHandle circle = circleCurve(plane, arc.getCenter(), arc.getRadius());
    if (circle.IsNull())
        return circle;
    // Only the start is brought into one turn and the end follows from the sweep, so an arc across
    // 0 stays whole: start 270 and sweep 180 degrees trim from 270 to 450.
    const double start = ElCLib::InPeriod(arc.getStartAngle(), 0.0, kTwoPi);
    return new Geom_TrimmedCurve(circle, start, start + total, true, true);
}

CurveHandle ellipseCurve(const SketchPlane& plane, const SketchEllipse& ellipse)
{
    EllipseFrame frame;
    if (!ellipseFrame(plane, ellipse.getCenter(), ellipse.getMajorAxis(), ellipse.getMajorRadius(),
                      ellipse.getMinorRadius(), frame))
        return CurveHandle();
    return new Geom_Ellipse(frame.axes, frame.major, frame.minor);
}

CurveHandle ellipseArcCurve(const SketchPlane& plane, const SketchEllipseArc& arc)
{
    const double total = arc.getTotalAngle();
    if (!(total >= kMinSize))
        return CurveHandle();
    EllipseFrame frame;
    const double a = arc.getMajorRadius();
    const double b = arc.getMinorRadius();
    if (!ellipseFrame(plane, arc.getCenter(), arc.getMajorAxis(), a, b, frame))
        return CurveHandle();
    // The stored angles are polar angles about the centre; the curve is
    // trimmed in ellipse parameters.
    double s = std::fmod(arc.getStartAngle(), kTwoPi);
    if (s < 0.0) {
        s += kTwoPi;
        if (s == kTwoPi)
            s = 0.0;
    }
    const double e = s + total;
    // Polar angle to ellipse parameter: with a = 2, b = 1 and 45 degrees, atan2(2, 1) gives about
    // 63.4 degrees, where the ellipse point is (0.894, 0.894), again at 45 degrees. The formula
    // holds for a < b as well; the shift then carries it into the swapped frame.
    const double u1 = std::atan2(a * std::sin(s), b * std::cos(s)) + frame.parameterShift;
    const double u2 = std::atan2(a * std::sin(e), b * std::cos(e)) + frame.parameterShift;
    const opencascade::handle<Geom_Ellipse> carrier = new Geom_Ellipse(frame.axes, frame.major, frame.minor);
    // atan2 stays within half a turn either way, so u2 can fall below u1: an arc from 170 to 190
    // degrees may end near -170. The trimmed curve adjusts to the period and moves the end forward
    // by a turn.
    return new Geom_TrimmedCurve(carrier, u1, u2, true, true);
}

// Placing the poles in space places the whole spline, because a B-spline follows its poles under
// such a mapping; knots, multiplicities, weights and degree carry over unchanged.
CurveHandle splineCurve(const SketchPlane& plane, const SketchSpline& spline)
{
    const opencascade::handle<Geom2d_BSplineCurve> curve2d =
        static_cast<const SketchSplineImpl*>(spline.getImpl())->getOccSpline();
    if (curve2d.IsNull())
        return CurveHandle();
    const int poleCount = curve2d->NbPoles();
    const int knotCount = curve2d->NbKnots();
    // These arrays are indexed from 1, and their length has to match the number of poles or knots
    // exactly.
    TColgp_Array1OfPnt2d poles2d(1, poleCount);
    curve2d->Poles(poles2d);
    TColgp_Array1OfPnt poles(1, poleCount);
    for (int i = 1; i <= poleCount; ++i)
        poles.SetValue(i, toPnt(plane.value(poles2d(i).X(), poles2d(i).Y())));
    TColStd_Array1OfReal knots(1, knotCount);
    curve2d->Knots(knots);
    TColStd_Array1OfInteger multiplicities(1, knotCount);
    curve2d->Multiplicities(multiplicities);
    if (curve2d->IsRational()) {
        TColStd_Array1OfReal weights(1, poleCount);
        curve2d->Weights(weights);
        return new Geom_BSplineCurve(poles, weights, knots, multiplicities, curve2d->Degree(),
                                     curve2d->IsPeriodic(), true);
    }
    return new Geom_BSplineCurve(poles, knots, multiplicities, curve2d->Degree(), curve2d->IsPeriodic());
}

// The point where the loop enters (or leaves) an edge made forward from its curve.
gp_Pnt loopEnd(const TopoDS_Edge& edge, bool forward, bool exit)
{
    double first = 0.0;
    double last = 0.0;
    const CurveHandle curve = BRep_Tool::Curve(edge, first, last);
    // The exit of a forward curve and the entry of a reversed one lie at the last parameter, the
    // other two cases at the first.
    return curve->Value(forward == exit ? last : first);
}

// The analysis joins end points that lie within its tolerance; Open CASCADE
// joins edges only at one vertex. Each joint of the loop therefore gets one
// vertex, midway between the two ends and tolerant enough to cover both, so
// that the wire closes and the face stays valid. The edges keep their curve
// objects, so the recorded curve-to-entity links still hold. False when an
// edge could not be remade on its joints.
bool shareJoints(const SketchProfile::Loop& loop, std::vector<TopoDS_Edge>& edges)
{
    const std::size_t n = edges.size();
    BRep_Builder builder;
    std::vector<TopoDS_Vertex> joints(n);
    bool shared = true;
    for (std::size_t k = 0; k < n; ++k) {
        // The last curve meets the first, so the index wraps: with three edges, joint 2 lies
        // between edges 2 and 0.
        const std::size_t next = (k + 1) % n;
        const gp_Pnt exit = loopEnd(edges[k], loop.curves[k].forward, true);
        const gp_Pnt entry = loopEnd(edges[next], loop.curves[next].forward, false);
        const gp_Pnt middle((exit.XYZ() + entry.XYZ()) * 0.5);
        // Half the gap reaches both ends from the middle; a gap of 0.002 gives 0.001 plus the
        // small margin of Precision::Confusion().
        const double tolerance = 0.5 * exit.Distance(entry) + Precision::Confusion();
        builder.MakeVertex(joints[k], middle, tolerance);
    }
    for (std::size_t i = 0; i < n; ++i) {
        // Edge i is entered at joint i - 1; adding n first keeps the unsigned index from wrapping
        // below zero when i is 0.
        const TopoDS_Vertex& entry = joints[(i + n - 1) % n];
        const TopoDS_Vertex& exit = joints[i];
        const bool forward = loop.curves[i].forward;
        double first = 0.0;
        double last = 0.0;
        const CurveHandle curve = BRep_Tool::Curve(edges[i], first, last);
        // The edge is made forward along its curve, so the vertices go in curve order: a curve run
        // backwards has its exit at the first parameter. The parameter range stays as it was.
        BRepBuilderAPI_MakeEdge edgeBuilder(curve, forward ? entry : exit, forward ? exit : entry, first, last);
        if (edgeBuilder.IsDone())
            edges[i] = edgeBuilder.Edge();
        else
            shared = false;
    }
    return shared;
}

// The wire of one loop in traversal order. A curve that converts to nothing
// leaves a gap, and the failure shows as a wire that cannot be built.
xj::ErrorStatus buildLoopWire(SketchShapeBuilder& builder, const SketchProfile::Loop& loop, TopoDS_Wire& wire)
{
    std::vector<TopoDS_Edge> edges;
    edges.reserve(loop.curves.size());
    bool complete = true;
    for (const BiCurve& biCurve : loop.curves) {
        edges.push_back(builder.makeEdge(biCurve.curve));
        complete = complete && !edges.back().IsNull();
    }
    // A loop of one closed curve has no second edge to join and takes the wire builder below, as
    // do loops with a missing edge or one that could not be remade.
    if (complete && edges.size() >= 2 && shareJoints(loop, edges)) {
        // The edges now meet in shared vertices, in order: put them together
        // directly. The wire builder would look each one's vertices up in
        // the wire built so far, which grows quadratically with the loop.
        BRep_Builder shapes;
        shapes.MakeWire(wire);
        for (std::size_t i = 0; i < edges.size(); ++i)
            shapes.Add(wire, loop.curves[i].forward ? edges[i] : TopoDS::Edge(edges[i].Reversed()));
        // Adding edges by hand does not set the closed flag, so it is worked out from the vertices
        // here.
        wire.Closed(BRep_Tool::IsClosed(wire));
        return 0;
    }
    BRepBuilderAPI_MakeWire wireBuilder;
    // Edges go in by traversal order because the builder connects each one to the wire built so
    // far.
    for (std::size_t i = 0; i < edges.size(); ++i) {
        TopoDS_Edge& edge = edges[i];
        if (edge.IsNull())
            continue;
        if (!loop.curves[i].forward)
            edge.Reverse();
        wireBuilder.Add(edge);
    }
    if (!wireBuilder.IsDone())
        return kErrorShapeFailed;
    wire = wireBuilder.Wire();
    return wire.IsNull() ? kErrorNullShape : 0;
}

bool hasOuterLoop(const SketchProfile::Face& face)
{
    return !face.loops.empty() && face.loops.front() && !face.loops.front()->curves.empty();
}

}  // namespace

SketchShapeBuilder::SketchShapeBuilder(const Sketch* sketch, bool record) : _sketch(sketch), _record(record) {}

// Chooses the conversion by the curve's class. A missing sketch or curve, an invalid plane, a
// class not listed here and geometry that Open CASCADE refuses all give a null handle.
opencascade::handle<Geom_Curve> SketchShapeBuilder::makeCurve(const SketchCurve* curve) const
{
    if (!_sketch || !curve)
        return CurveHandle();
    const SketchPlane& plane = _sketch->getPlane();
    if (!plane.isValid())
        return CurveHandle();
    try {
        OCC_CATCH_SIGNALS
        const xjrx::ClassInfo& info = curve->getClassInfo();
        if (info == SketchLine::desc())
            return lineCurve(plane, *SketchLine::cast(curve));
        if (info == SketchCircle::desc()) {
            const SketchCircle* circle = SketchCircle::cast(curve);
            return circleCurve(plane, circle->getCenter(), circle->getRadius());
        }
        if (info == SketchArc::desc())
            return arcCurve(plane, *SketchArc::cast(curve));
        if (info == SketchEllipse::desc())
            return ellipseCurve(plane, *SketchEllipse::cast(curve));
        if (info == SketchEllipseArc::desc())
            return ellipseArcCurve(plane, *SketchEllipseArc::cast(curve));
        if (info == SketchSpline::desc())
            return splineCurve(plane, *SketchSpline::cast(curve));
    } catch (const Standard_Failure&) {
        // Geometry Open CASCADE refuses (for example a spline whose knots do
        // not fit its poles) converts to nothing.
    }
    return CurveHandle();
}

// Gives a null edge when no curve or edge can be made, so callers have to test IsNull().
TopoDS_Edge SketchShapeBuilder::makeEdge(const SketchCurve* curve)
{
    const CurveHandle c = makeCurve(curve);
    if (c.IsNull())
        return TopoDS_Edge();
    try {
        OCC_CATCH_SIGNALS
        BRepBuilderAPI_MakeEdge edgeBuilder(c);
        if (!edgeBuilder.IsDone())
            return TopoDS_Edge();
        const TopoDS_Edge edge = edgeBuilder.Edge();
        if (_record) {
            double first = 0.0;
            double last = 0.0;
            // The edge may carry another object than the one passed in, such as the basis of a
            // trimmed curve, so the key is read back from the edge. collectProfileEdges later
            // looks up that same object.
            const CurveHandle carried = BRep_Tool::Curve(edge, first, last);
            if (!carried.IsNull())
                _curveMap[carried] = curve->getId().value();
        }
        return edge;
    } catch (const Standard_Failure&) {
        return TopoDS_Edge();
    }
}

// Appends to the records and keeps those already there. Edges whose curve is not in the map are
// skipped.
void collectProfileEdges(const TopoDS_Shape& shape, const CurveEntityMap& curveMap, std::vector<ProfileEdge>& records)
{
    try {
        OCC_CATCH_SIGNALS
        TopTools_IndexedMapOfShape edges;
        // The map holds an edge once even if the shape uses it twice, in opposite directions for
        // example.
        TopExp::MapShapes(shape, TopAbs_EDGE, edges);
        const int n = edges.Extent();
        const int64_t start = static_cast<int64_t>(records.size());
        for (int i = 1; i <= n; ++i) {
            const TopoDS_Edge& edge = TopoDS::Edge(edges(i));
            // The curve object itself, not a copy moved by the edge's location.
            TopLoc_Location location;
            double first = 0.0;
            double last = 0.0;
            const CurveHandle curve = BRep_Tool::Curve(edge, location, first, last);
            const auto found = curveMap.find(curve);
            if (found == curveMap.end())
                continue;
            // The record of the last edge carries the index where this shape's records begin, the
            // others -1. With 3 records present and 4 edges found, records 3 to 6 are added and
            // record 6 holds 3.
            records.push_back({edge, found->second, i == n ? start : -1});
        }
    } catch (const Standard_Failure&) {
        // A shape that cannot be explored has no records to give.
    }
}

namespace {

bool isPolygon(const SketchProfile::Loop& loop)
{
    return std::all_of(loop.curves.begin(), loop.curves.end(),
                       [](const BiCurve& biCurve) { return SketchLine::cast(biCurve.curve) != nullptr; });
}

}  // namespace

// On failure the face is null and the records are empty; on success the status is 0.
ProfileFaceResult makeProfileFace(const Sketch* sketch, const SketchProfile::Face& face,
                                  std::vector<ProfileEdge>& records)
{
    records.clear();
    if (!sketch || !hasOuterLoop(face))
        return {kErrorInvalidProfile, TopoDS_Shape()};
    SketchShapeBuilder builder(sketch, true);
    try {
        OCC_CATCH_SIGNALS
        const SketchPlane& sketchPlane = sketch->getPlane();
        const gp_Pln plane(toPnt(sketchPlane.getOrigin()), toDir(sketchPlane.getNormal()));

        TopoDS_Wire outer;
        xj::ErrorStatus status = buildLoopWire(builder, *face.loops.front(), outer);
        if (status != 0)
            return {status, TopoDS_Shape()};
        const SketchProfile::Loop& outerLoop = *face.loops.front();
        if (outerLoop.clockwise)
            outer.Reverse();
        // The outer boundary now runs about the normal, so the face is the
        // bounded region. The direction is known exactly only for a polygon,
        // whose signed area is exact; round loops' areas are sampled, so for
        // them Open CASCADE classifies the wire (the inside option), which
        // costs as much as building the face itself.
        BRepBuilderAPI_MakeFace faceBuilder(plane, outer, !isPolygon(outerLoop));
        if (!faceBuilder.IsDone())
            return {kErrorShapeFailed, TopoDS_Shape()};
        for (std::size_t i = 1; i < face.loops.size(); ++i) {
            const SketchProfile::Loop* loop = face.loops[i].get();
            if (!loop || loop->curves.empty())
                continue;
            TopoDS_Wire hole;
            status = buildLoopWire(builder, *loop, hole);
            if (status != 0)
                return {status, TopoDS_Shape()};
            // A hole has to run opposite to the outer boundary, so that the material lies outside
            // it.
            if (!loop->clockwise)
                hole.Reverse();
            faceBuilder.Add(hole);
        }
        if (!faceBuilder.IsDone())
            return {kErrorShapeFailed, TopoDS_Shape()};
        const TopoDS_Face result = faceBuilder.Face();
        if (result.IsNull())
            return {kErrorNullShape, TopoDS_Shape()};

        records.reserve(50);
        // Collects from the finished face, wire by wire, so that each wire's records form one run
        // with its own start index.
        TopTools_IndexedMapOfShape wires;
        TopExp::MapShapes(result, TopAbs_WIRE, wires);
        for (int i = 1; i <= wires.Extent(); ++i)
            collectProfileEdges(wires(i), builder.getCurveMap(), records);
        return {0, result};
    } catch (const Standard_Failure&) {
        records.clear();
        return {kErrorShapeFailed, TopoDS_Shape()};
    }
}

xj::ErrorStatus makeProfileWires(const Sketch* sketch, const SketchProfile::Face& face, std::vector<ProfileWire>& wires)
{
    return makeProfileWires(sketch, face, gp_Trsf(), wires);
}

// Gives one wire per loop that has curves, outer boundary first; empty loops are passed over, so
// positions need not match those in the face. The output is cleared at once and filled only at the
// end, so a failure leaves it empty.
xj::ErrorStatus makeProfileWires(const Sketch* sketch, const SketchProfile::Face& face,
                                 const gp_Trsf& transformation, std::vector<ProfileWire>& wires)
{
    wires.clear();
    if (!sketch || !hasOuterLoop(face))
        return kErrorInvalidProfile;
    SketchShapeBuilder builder(sketch, true);
    std::vector<ProfileWire> built;
    try {
        OCC_CATCH_SIGNALS
        for (std::size_t i = 0; i < face.loops.size(); ++i) {
            const SketchProfile::Loop* loop = face.loops[i].get();
            if (!loop || loop->curves.empty())
                continue;
            ProfileWire profileWire;
            const xj::ErrorStatus status = buildLoopWire(builder, *loop, profileWire.wire);
            if (status != 0)
                return status;
            // Outer boundary counter-clockwise, holes clockwise.
            if (i == 0 ? loop->clockwise : !loop->clockwise)
                profileWire.wire.Reverse();
            // Has to come before the move: a transformation may rebuild the geometry, and the
            // curve map knows only the original curve objects.
            collectProfileEdges(profileWire.wire, builder.getCurveMap(), profileWire.edges);
            if (transformation.Form() != gp_Identity) {
                BRepBuilderAPI_Transform mover(profileWire.wire, transformation, false);
                if (!mover.IsDone())
                    return kErrorShapeFailed;
                const TopoDS_Shape moved = mover.Shape();
                if (moved.IsNull())
                    return kErrorNullShape;
                // The records switch to the moved edges and keep their entity ids.
                for (ProfileEdge& record : profileWire.edges)
                    record.edge = TopoDS::Edge(mover.ModifiedShape(record.edge));
                profileWire.wire = TopoDS::Wire(moved);
            }
            built.push_back(std::move(profileWire));
        }
    } catch (const Standard_Failure&) {
        return kErrorShapeFailed;
    }
    wires = std::move(built);
    return 0;
}

}  // namespace xj3d

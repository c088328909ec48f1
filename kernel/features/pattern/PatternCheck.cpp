#include "PatternCheck.h"

#include <BRepBndLib.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepCheck_Edge.hxx>
#include <BRepCheck_Face.hxx>
#include <BRepCheck_ListOfStatus.hxx>
#include <BRepCheck_Shell.hxx>
#include <BRepCheck_Solid.hxx>
#include <BRepCheck_Vertex.hxx>
#include <BRepCheck_Wire.hxx>
#include <BRepGProp.hxx>
#include <BRepGProp_Domain.hxx>
#include <BRepGProp_Face.hxx>
#include <BRepGProp_Vinert.hxx>
#include <BRepTools.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <BndLib_Add2dCurve.hxx>
#include <Bnd_Box.hxx>
#include <Bnd_Box2d.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2d_Curve.hxx>
#include <GProp_GProps.hxx>
#include <Geom_Plane.hxx>
#include <gp_Dir2d.hxx>
#include <gp_Vec2d.hxx>
#include <gp_Pnt2d.hxx>
#include <Geom_Line.hxx>
#include <Geom2d_Line.hxx>
#include <NCollection_DataMap.hxx>
#include <Precision.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopTools_IndexedMapOfOrientedShape.hxx>
#include <TopTools_OrientedShapeMapHasher.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pln.hxx>
#include <gp_Pnt.hxx>
#include <gp_XYZ.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <memory>
#include <cmath>
#include <limits>
#include <numeric>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

namespace xj3d::detail {

namespace {

bool clean(const BRepCheck_ListOfStatus& statuses)
{
    for (const BRepCheck_Status status : statuses) {
        if (status != BRepCheck_NoError)
            return false;
    }
    return true;
}

// Every status a check recorded, for its shape alone and in each context it
// was checked in.
bool clean(const Handle(BRepCheck_Result)& result)
{
    if (!clean(result->Status()))
        return false;
    for (result->InitContextIterator(); result->MoreShapeInContext(); result->NextShapeInContext()) {
        if (!clean(result->StatusOnShape()))
            return false;
    }
    return true;
}

// Each vertex of `shape` checked once against its curves in `shape`.
bool verticesClean(const TopoDS_Shape& shape)
{
    TopTools_MapOfShape vertices;
    for (TopExp_Explorer v(shape, TopAbs_VERTEX); v.More(); v.Next()) {
        if (!vertices.Add(v.Current()))
            continue;
        Handle(BRepCheck_Vertex) vertexCheck = new BRepCheck_Vertex(TopoDS::Vertex(v.Current()));
        vertexCheck->InContext(shape);
        if (!clean(vertexCheck))
            return false;
    }
    return true;
}

// A face with more wires than this, on a plane, has its wires checked
// against each other only where their boxes meet.
constexpr size_t kFewWires = 8;
// A face with more edges than this has its vertices measured each on a
// face of its own edges.
constexpr int kFewEdges = 32;
// Each part of such a face holds the outer wire again: its holes are
// gathered until they hold at least this share of the outer wire's edges,
// so that the outer wire is not checked again for every hole of a long one.
// (Fewer holes in a part are cheaper: each wire's check goes over every
// edge of its face.) A part holds at least kPartHoles holes all the same:
// each part checks the outer wire and its edges again.
constexpr size_t kOuterShare = 8;
constexpr size_t kPartHoles = 8;
// Holes whose boxes meet in a group larger than this are checked each with
// its neighbours instead of all together.
constexpr size_t kLargeGroup = 24;

// The checks BRepCheck_Analyzer runs for a face: its vertices against its
// edges and against the face, its edges alone and on the face, its wires on
// the face, and the face's wires against each other.
class FaceChecker {
    // A box on a face's surface.
    struct Box {
        double u0, v0, u1, v1;
    };

public:
    bool check(const TopoDS_Face& face)
    {
        std::vector<TopoDS_Wire> wires;
        for (TopoDS_Iterator it(face); it.More(); it.Next()) {
            if (it.Value().ShapeType() == TopAbs_WIRE)
                wires.push_back(TopoDS::Wire(it.Value()));
        }
        if (wires.size() <= kFewWires)
            return checkWhole(face);
        return checkInParts(face, wires);
    }

private:
    bool checkWhole(const TopoDS_Face& face) { return wiresSound(face) && wiresTogetherSound(face); }

    // The checks of each wire of `face` on its own: its edges alone and on
    // the face, its vertices against its edges and the face, and the wire's
    // own checks on the face. Any subset of a face's wires, on a face of
    // their own, is checked as the whole face checks them.
    bool wiresSound(const TopoDS_Face& face)
    {
        // An edge is checked on the face against its curve on the face's
        // surface alone, but the check looks for it among all the face's
        // edges first: on a face of many edges each edge is checked on a
        // face of its own holding only it, on the same surface, in the same
        // place.
        int edgeCount = 0;
        for (TopExp_Explorer e(face, TopAbs_EDGE); e.More() && edgeCount <= kFewEdges; e.Next())
            ++edgeCount;
        const bool many = edgeCount > kFewEdges;
        BRep_Builder builder;
        TopTools_MapOfShape edges;
        for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
            const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
            if (!edges.Add(edge))
                continue;
            Handle(BRepCheck_Edge) edgeCheck = new BRepCheck_Edge(edge);
            if (edgeCheck->CheckPolygonOnTriangulation(edge) != BRepCheck_NoError)
                return false;
            if (many) {
                TopoDS_Wire wire;
                builder.MakeWire(wire);
                builder.Add(wire, edge);
                TopoDS_Face own = TopoDS::Face(face.EmptyCopied());
                builder.Add(own, wire);
                edgeCheck->InContext(own);
            } else {
                edgeCheck->InContext(face);
            }
            if (!clean(edgeCheck))
                return false;
            // An edge's vertices measured against its curves give the same
            // wherever the edge is placed: an edge shared by the copies (one
            // edge, moved) is measured once, not once per copy over the
            // curves every copy added to it.
            if (_edgesMeasured.insert(edge.TShape().get()).second && !verticesClean(edge))
                return false;
        }
        if (!verticesSound(face, edges.Extent()))
            return false;
        TopTools_MapOfShape wires;
        for (TopExp_Explorer w(face, TopAbs_WIRE); w.More(); w.Next()) {
            if (!wires.Add(w.Current()))
                continue;
            if (!wireSound(face, TopoDS::Wire(w.Current())))
                return false;
        }
        return true;
    }

    // The face's own checks of its wires together: crossing one another,
    // lying in one another, turned as the face's outer wire and holes.
    static bool wiresTogetherSound(const TopoDS_Face& face)
    {
        Handle(BRepCheck_Face) faceCheck = new BRepCheck_Face(face);
        if (!clean(faceCheck) || faceCheck->IntersectWires() != BRepCheck_NoError ||
            faceCheck->ClassifyWires() != BRepCheck_NoError || faceCheck->OrientationOfWires() != BRepCheck_NoError)
            return false;
        return clean(faceCheck);
    }

    // A wire's checks on `face`, as BRepCheck_Wire::InContext runs them: its
    // edges crossing themselves or one another, its closure, its orientation
    // and its closure on the face's surface. The crossings are looked for
    // between pairs of edges whose boxes on the surface meet, each pair on
    // its own: on a wire of many edges they are looked for on wires of a few
    // edges each, every edge with those after it whose boxes meet its own,
    // instead of the whole check going over every pair of the wire's edges.
    bool wireSound(const TopoDS_Face& face, const TopoDS_Wire& wire)
    {
        Handle(BRepCheck_Wire) wireCheck = new BRepCheck_Wire(wire);
        TopTools_IndexedMapOfOrientedShape edges;
        for (TopoDS_Iterator it(wire); it.More(); it.Next()) {
            if (it.Value().ShapeType() == TopAbs_EDGE)
                edges.Add(it.Value());
        }
        if (edges.Extent() <= kFewEdges || !crossingsSound(face, edges)) {
            wireCheck->InContext(face);
            return clean(wireCheck);
        }
        return clean(wireCheck) && wireCheck->Closed() == BRepCheck_NoError &&
               wireCheck->Orientation(face) == BRepCheck_NoError && wireCheck->Closed2d(face) == BRepCheck_NoError;
    }

    // Whether the edges of a wire (as BRepCheck_Wire::SelfIntersect goes over
    // them) cross neither themselves nor one another on `face`. False where
    // an edge has no curve on the face or no range on it (the whole check
    // tells those), or where a crossing is found.
    static bool crossingsSound(const TopoDS_Face& face, const TopTools_IndexedMapOfOrientedShape& edges)
    {
        const int count = edges.Extent();
        // Each edge's box on the surface, as the whole check bounds it, and
        // widened: every pair whose boxes the whole check finds meeting is
        // found meeting here.
        std::vector<Box> boxes(count);
        for (int i = 1; i <= count; ++i) {
            double first = 0;
            double last = 0;
            const Handle(Geom2d_Curve) curve = BRep_Tool::CurveOnSurface(TopoDS::Edge(edges(i)), face, first, last);
            if (curve.IsNull() || !(last > first))
                return false;
            Geom2dAdaptor_Curve adaptor(curve);
            if (!adaptor.IsPeriodic()) {
                first = std::max(first, adaptor.FirstParameter());
                last = std::min(last, adaptor.LastParameter());
            }
            Bnd_Box2d box;
            BndLib_Add2dCurve::Add(adaptor, first, last, Precision::PConfusion(), box);
            if (box.IsVoid() || box.IsOpenXmin() || box.IsOpenXmax() || box.IsOpenYmin() || box.IsOpenYmax())
                return false;
            box.Enlarge(Precision::Confusion());
            Box& b = boxes[i - 1];
            box.Get(b.u0, b.v0, b.u1, b.v1);
        }
        std::vector<int> order(count);
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](int a, int b) { return boxes[a].u0 < boxes[b].u0; });
        BRep_Builder builder;
        for (size_t k = 0; k < order.size(); ++k) {
            const Box& box = boxes[order[k]];
            std::vector<int> star{order[k]};
            for (size_t l = k + 1; l < order.size() && boxes[order[l]].u0 <= box.u1; ++l) {
                const Box& other = boxes[order[l]];
                if (other.v1 >= box.v0 && box.v1 >= other.v0)
                    star.push_back(order[l]);
            }
            std::sort(star.begin(), star.end());
            TopoDS_Wire part;
            builder.MakeWire(part);
            for (const int index : star)
                builder.Add(part, edges(index + 1));
            Handle(BRepCheck_Wire) partCheck = new BRepCheck_Wire(part);
            TopoDS_Edge first;
            TopoDS_Edge second;
            if (partCheck->SelfIntersect(face, first, second) != BRepCheck_NoError)
                return false;
        }
        return true;
    }

    // Each vertex of `face` against the face's edges through it. A vertex is
    // measured against those edges alone (their curves on the face's
    // surface), but the check looks for them among all the face's edges: on
    // a face of many edges each vertex is measured on a face of its own
    // holding only its edges, on the same surface, in the same place.
    bool verticesSound(const TopoDS_Face& face, int edgeCount)
    {
        if (edgeCount <= kFewEdges)
            return verticesClean(face);
        TopTools_IndexedDataMapOfShapeListOfShape edgesOf;
        for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
            for (TopoDS_Iterator v(e.Current()); v.More(); v.Next()) {
                if (v.Value().ShapeType() != TopAbs_VERTEX)
                    continue;
                Standard_Integer index = edgesOf.FindIndex(v.Value());
                if (index == 0)
                    index = edgesOf.Add(v.Value(), TopTools_ListOfShape());
                edgesOf.ChangeFromIndex(index).Append(e.Current());
            }
        }
        BRep_Builder builder;
        for (Standard_Integer i = 1; i <= edgesOf.Extent(); ++i) {
            TopoDS_Wire wire;
            builder.MakeWire(wire);
            for (const TopoDS_Shape& edge : edgesOf(i))
                builder.Add(wire, edge);
            TopoDS_Face own = TopoDS::Face(face.EmptyCopied());
            builder.Add(own, wire);
            Handle(BRepCheck_Vertex) vertexCheck = new BRepCheck_Vertex(TopoDS::Vertex(edgesOf.FindKey(i)));
            vertexCheck->InContext(own);
            if (!clean(vertexCheck))
                return false;
        }
        return true;
    }

    // A plane face of many wires checked in parts. Each wire's own checks
    // are run once: the outer wire on a face of its own, the holes all
    // together on another. Then the wires' checks together (crossing, lying
    // in one another, turned as outer wire and holes) on faces of a few
    // holes each: a hole goes with the holes whose boxes meet its own, and
    // with the outer wire where its box meets the box of one of the outer
    // wire's edges. Holes whose boxes are apart can neither cross nor hold
    // one another: the face's whole check finds nothing between them. A hole
    // whose box meets no box of the outer wire's edges cannot cross it
    // either: of the outer wire it needs only that it stands inside, which
    // the outer wire's classifier, built once, tells for all the holes whose
    // boxes chain together at once (the outer wire passes through none of
    // their boxes). Where the outer wire is long, such holes go on faces
    // whose outer wire is a rectangle round their boxes, instead of the
    // outer wire's every edge being gone through again for each part.
    bool checkInParts(const TopoDS_Face& face, const std::vector<TopoDS_Wire>& wires)
    {
        TopLoc_Location location;
        const Handle(Geom_Surface)& surface = BRep_Tool::Surface(face, location);
        if (surface.IsNull() || surface->DynamicType() != STANDARD_TYPE(Geom_Plane) ||
            (face.Orientation() != TopAbs_FORWARD && face.Orientation() != TopAbs_REVERSED))
            return checkWhole(face);
        // A plane's parameters are lengths: the boxes widened by the largest
        // tolerance (twice, one per wire) hold everything the pairwise
        // checks can find between two wires.
        double tolerance = BRep_Tool::Tolerance(face);
        for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next())
            tolerance = std::max(tolerance, BRep_Tool::Tolerance(TopoDS::Edge(e.Current())));
        for (TopExp_Explorer v(face, TopAbs_VERTEX); v.More(); v.Next())
            tolerance = std::max(tolerance, BRep_Tool::Tolerance(TopoDS::Vertex(v.Current())));
        const double margin = 2 * tolerance + Precision::Confusion();
        const auto boxOf = [&](const Bnd_Box2d& box, Box& into) {
            if (box.IsVoid() || box.IsOpenXmin() || box.IsOpenXmax() || box.IsOpenYmin() || box.IsOpenYmax())
                return false;
            Bnd_Box2d wide = box;
            wide.Enlarge(margin);
            wide.Get(into.u0, into.v0, into.u1, into.v1);
            return true;
        };
        std::vector<Box> boxes(wires.size());
        for (size_t i = 0; i < wires.size(); ++i) {
            Bnd_Box2d box;
            BRepTools::AddUVBounds(face, wires[i], box);
            if (!boxOf(box, boxes[i]))
                return checkWhole(face);
        }
        // The outer wire: the one whose box holds every other wire's box,
        // bounding the face from outside (its region, on the face turned
        // forward, does not reach infinity). A face without one is checked
        // whole. Any other wire bounding a region from outside (an island)
        // is checked with the outer wire in its part, where the pair is
        // found as the whole check finds it.
        size_t outer = 0;
        for (size_t i = 1; i < wires.size(); ++i) {
            if ((boxes[i].u1 - boxes[i].u0) * (boxes[i].v1 - boxes[i].v0) >
                (boxes[outer].u1 - boxes[outer].u0) * (boxes[outer].v1 - boxes[outer].v0))
                outer = i;
        }
        for (const Box& box : boxes) {
            if (box.u0 < boxes[outer].u0 || box.v0 < boxes[outer].v0 || box.u1 > boxes[outer].u1 ||
                box.v1 > boxes[outer].v1)
                return checkWhole(face);
        }
        BRep_Builder builder;
        std::unique_ptr<BRepTopAdaptor_FClass2d> inside;
        {
            const TopoDS_Face forward = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
            size_t index = 0;
            TopoDS_Wire held;
            for (TopoDS_Iterator it(forward); it.More(); it.Next()) {
                if (it.Value().ShapeType() == TopAbs_WIRE && index++ == outer)
                    held = TopoDS::Wire(it.Value());
            }
            TopoDS_Face alone = TopoDS::Face(forward.EmptyCopied());
            builder.Add(alone, held);
            inside = std::make_unique<BRepTopAdaptor_FClass2d>(alone, Precision::PConfusion());
            if (inside->PerformInfinitePoint() != TopAbs_OUT)
                return checkWhole(face);
        }
        const auto faceOf = [&](const std::vector<size_t>& held) {
            TopoDS_Face local = TopoDS::Face(face.EmptyCopied());
            for (const size_t wire : held)
                builder.Add(local, wires[wire]);
            return local;
        };
        std::vector<size_t> holes;
        for (size_t i = 0; i < wires.size(); ++i) {
            if (i != outer)
                holes.push_back(i);
        }
        const auto edgesOf = [](const TopoDS_Wire& wire) {
            size_t count = 0;
            for (TopoDS_Iterator it(wire); it.More(); it.Next())
                ++count;
            return count;
        };
        // Each wire's own checks, once: the outer wire on a face of its own,
        // the holes on faces of a few holes each (a wire's checks on its face
        // go through the face's every edge: on one face of all the holes
        // they would cost the square of their number).
        if (!checkWhole(faceOf({outer})))
            return false;
        {
            std::vector<size_t> part;
            size_t partEdges = 0;
            for (size_t k = 0; k <= holes.size(); ++k) {
                const size_t edges = k < holes.size() ? edgesOf(wires[holes[k]]) : 0;
                if (!part.empty() && (k == holes.size() || partEdges + edges > static_cast<size_t>(kFewEdges))) {
                    if (!wiresSound(faceOf(part)))
                        return false;
                    part.clear();
                    partEdges = 0;
                }
                if (k < holes.size()) {
                    part.push_back(holes[k]);
                    partEdges += edges;
                }
            }
        }
        const size_t outerEdges = edgesOf(wires[outer]);
        // The holes whose boxes meet the box of one of the outer wire's
        // edges; where the outer wire is short, every hole goes with it.
        std::vector<char> byOuter(wires.size(), 1);
        if (outerEdges > static_cast<size_t>(kFewEdges)) {
            std::vector<Box> edgeBoxes;
            for (TopoDS_Iterator it(wires[outer]); it.More(); it.Next()) {
                if (it.Value().ShapeType() != TopAbs_EDGE)
                    continue;
                Bnd_Box2d box;
                BRepTools::AddUVBounds(face, TopoDS::Edge(it.Value()), box);
                edgeBoxes.emplace_back();
                if (!boxOf(box, edgeBoxes.back()))
                    return checkWhole(face);
            }
            std::sort(edgeBoxes.begin(), edgeBoxes.end(), [](const Box& a, const Box& b) { return a.u0 < b.u0; });
            for (const size_t hole : holes) {
                const Box& box = boxes[hole];
                bool meets = false;
                for (size_t k = 0; k < edgeBoxes.size() && edgeBoxes[k].u0 <= box.u1 && !meets; ++k) {
                    const Box& edge = edgeBoxes[k];
                    meets = edge.u1 >= box.u0 && edge.v1 >= box.v0 && box.v1 >= edge.v0;
                }
                byOuter[hole] = meets ? 1 : 0;
            }
        }
        // The holes whose boxes meet, directly or through others, in one
        // group, and each hole's later neighbours: a sweep along the longer
        // side of the holes' spread.
        double uLow = 1e300, uHigh = -1e300, vLow = 1e300, vHigh = -1e300;
        for (const size_t i : holes) {
            uLow = std::min(uLow, boxes[i].u0);
            uHigh = std::max(uHigh, boxes[i].u1);
            vLow = std::min(vLow, boxes[i].v0);
            vHigh = std::max(vHigh, boxes[i].v1);
        }
        std::vector<Box> swept = boxes;
        if (vHigh - vLow > uHigh - uLow) {
            for (Box& box : swept) {
                std::swap(box.u0, box.v0);
                std::swap(box.u1, box.v1);
            }
        }
        std::sort(holes.begin(), holes.end(), [&](size_t a, size_t b) { return swept[a].u0 < swept[b].u0; });
        // Two partitions: every hole (`parent`), and the holes apart from the
        // outer wire joined only through one another (`apart`).
        std::vector<size_t> parent(wires.size());
        std::iota(parent.begin(), parent.end(), size_t{0});
        std::vector<size_t> apart = parent;
        const auto root = [](std::vector<size_t>& of, size_t i) {
            while (of[i] != i)
                i = of[i] = of[of[i]];
            return i;
        };
        std::vector<std::vector<size_t>> near(wires.size());
        std::vector<size_t> open;
        for (const size_t hole : holes) {
            const Box& box = swept[hole];
            open.erase(std::remove_if(open.begin(), open.end(), [&](size_t other) { return swept[other].u1 < box.u0; }),
                       open.end());
            for (const size_t other : open) {
                if (swept[other].v1 >= box.v0 && box.v1 >= swept[other].v0) {
                    parent[root(parent, other)] = root(parent, hole);
                    if (!byOuter[other] && !byOuter[hole])
                        apart[root(apart, other)] = root(apart, hole);
                    near[other].push_back(hole);
                }
            }
            open.push_back(hole);
        }
        // One hole of each chain apart from the outer wire stands inside it.
        std::vector<char> classified(wires.size(), 0);
        for (const size_t hole : holes) {
            if (byOuter[hole] || classified[root(apart, hole)]++)
                continue;
            TopoDS_Iterator it(wires[hole]);
            if (!it.More() || it.Value().ShapeType() != TopAbs_EDGE)
                return checkWhole(face);
            double first = 0;
            double last = 0;
            const Handle(Geom2d_Curve) curve = BRep_Tool::CurveOnSurface(TopoDS::Edge(it.Value()), face, first, last);
            if (curve.IsNull())
                return checkWhole(face);
            const TopAbs_State state = inside->Perform(curve->Value(0.5 * (first + last)));
            if (state == TopAbs_OUT)
                return false;
            if (state != TopAbs_IN)
                return checkWhole(face);
        }
        std::vector<std::vector<size_t>> groups(wires.size());
        for (const size_t hole : holes)
            groups[root(parent, hole)].push_back(hole);
        // Parts with the outer wire (its edges gone through again for each:
        // a part is filled until its holes hold a share of the outer wire's
        // edges), and parts on their own.
        std::vector<size_t> withOuter{outer};
        std::vector<char> inWithOuter(wires.size(), 0);
        size_t withOuterEdges = 0;
        std::vector<size_t> alone;
        const auto flushWithOuter = [&](bool last) {
            if (withOuter.size() == 1 ||
                (!last && (withOuterEdges * kOuterShare < outerEdges || withOuter.size() <= kPartHoles)))
                return true;
            const bool sound = wiresTogetherSound(faceOf(withOuter));
            for (const size_t hole : withOuter)
                inWithOuter[hole] = 0;
            withOuter.assign(1, outer);
            withOuterEdges = 0;
            return sound;
        };
        const auto addWithOuter = [&](const std::vector<size_t>& held) {
            for (const size_t hole : held) {
                if (!inWithOuter[hole]) {
                    inWithOuter[hole] = 1;
                    withOuter.push_back(hole);
                    withOuterEdges += edgesOf(wires[hole]);
                }
            }
            return flushWithOuter(false);
        };
        const auto checkAlone = [&](const std::vector<size_t>& held) {
            Box round = boxes[held.front()];
            for (const size_t hole : held) {
                round.u0 = std::min(round.u0, boxes[hole].u0);
                round.v0 = std::min(round.v0, boxes[hole].v0);
                round.u1 = std::max(round.u1, boxes[hole].u1);
                round.v1 = std::max(round.v1, boxes[hole].v1);
            }
            const TopoDS_Wire rectangle = rectangleRound(face, round);
            if (rectangle.IsNull())
                return false;
            TopoDS_Face local = faceOf(held);
            builder.Add(local, face.Orientation() == TopAbs_REVERSED ? rectangle.Reversed() : TopoDS_Shape(rectangle));
            return wiresTogetherSound(local);
        };
        const auto flushAlone = [&](bool last) {
            if (alone.empty() || (!last && alone.size() < kPartHoles))
                return true;
            const bool sound = checkAlone(alone);
            alone.clear();
            return sound;
        };
        for (const size_t hole : holes) {
            std::vector<size_t>& group = groups[hole];
            if (group.empty())
                continue;
            // A large group (holes touching in a chain or a grid) goes hole by
            // hole, each with its later neighbours: every pair that may meet
            // is checked together once.
            if (group.size() > kLargeGroup) {
                for (const size_t member : group) {
                    std::vector<size_t> star{member};
                    star.insert(star.end(), near[member].begin(), near[member].end());
                    const bool byItself =
                        std::none_of(star.begin(), star.end(), [&](size_t held) { return byOuter[held] != 0; });
                    if (!(byItself ? checkAlone(star) : addWithOuter(star)))
                        return false;
                }
            } else if (std::any_of(group.begin(), group.end(), [&](size_t held) { return byOuter[held] != 0; })) {
                if (!addWithOuter(group))
                    return false;
            } else {
                alone.insert(alone.end(), group.begin(), group.end());
                if (!flushAlone(false))
                    return false;
            }
            group.clear();
        }
        return flushWithOuter(true) && flushAlone(true);
    }

    // A wire bounding the rectangle round `box` on the plane of `face`, a
    // little wider than it, turned as an outer wire of `face` turned
    // forward: edges on lines, their curves on the plane as `face` places
    // it. Null where it cannot be made.
    static TopoDS_Wire rectangleRound(const TopoDS_Face& face, const Box& box)
    {
        TopLoc_Location location;
        const Handle(Geom_Surface)& surface = BRep_Tool::Surface(face, location);
        const double wider = 1 + 0.1 * std::max(box.u1 - box.u0, box.v1 - box.v0);
        const gp_Pnt2d corners[4] = {{box.u0 - wider, box.v0 - wider},
                                     {box.u1 + wider, box.v0 - wider},
                                     {box.u1 + wider, box.v1 + wider},
                                     {box.u0 - wider, box.v1 + wider}};
        const gp_Trsf place = location.Transformation();
        const double tolerance = Precision::Confusion();
        BRep_Builder builder;
        TopoDS_Vertex vertices[4];
        gp_Pnt points[4];
        for (int i = 0; i < 4; ++i) {
            points[i] = surface->Value(corners[i].X(), corners[i].Y()).Transformed(place);
            builder.MakeVertex(vertices[i], points[i], tolerance);
        }
        // The face as it holds its wires: edges added to it keep no placement
        // of their own.
        TopoDS_Face holder = TopoDS::Face(face.EmptyCopied());
        holder.Orientation(TopAbs_FORWARD);
        TopoDS_Wire wire;
        builder.MakeWire(wire);
        for (int i = 0; i < 4; ++i) {
            const int j = (i + 1) % 4;
            const double length = corners[i].Distance(corners[j]);
            if (!(length > tolerance) || points[i].Distance(points[j]) < tolerance)
                return TopoDS_Wire();
            TopoDS_Edge edge;
            builder.MakeEdge(edge, new Geom_Line(points[i], gp_Dir(gp_Vec(points[i], points[j]))), tolerance);
            builder.Add(edge, vertices[i].Oriented(TopAbs_FORWARD));
            builder.Add(edge, vertices[j].Oriented(TopAbs_REVERSED));
            builder.UpdateEdge(edge, new Geom2d_Line(corners[i], gp_Dir2d(gp_Vec2d(corners[i], corners[j]))), holder,
                               tolerance);
            builder.Range(edge, 0, length);
            builder.Add(wire, edge);
        }
        wire.Closed(true);
        return wire;
    }

    std::unordered_set<const void*> _edgesMeasured;
};

// Whether a placement moves without turning inside out or scaling: a face
// placed so is checked as it is anywhere else.
bool isRigid(const TopLoc_Location& location)
{
    const gp_Trsf trsf = location.Transformation();
    return !trsf.IsNegative() && std::fabs(trsf.ScaleFactor() - 1) < 1e-12;
}

// A shell's faces around its edges, as BRepCheck_Shell gathers them: each
// edge (turned forward or reversed) of each face turned forward or reversed
// in the shell, with the faces using it, once per use; the edges that some
// such face holds neither forward nor reversed are left out.
struct ShellEdges {
    explicit ShellEdges(const TopoDS_Shell& shell)
    {
        const auto oriented = [](const TopoDS_Shape& shape) {
            return shape.Orientation() == TopAbs_FORWARD || shape.Orientation() == TopAbs_REVERSED;
        };
        TopTools_MapOfShape left;
        for (TopExp_Explorer f(shell, TopAbs_FACE); f.More(); f.Next()) {
            if (!oriented(f.Current()))
                continue;
            for (TopExp_Explorer e(f.Current(), TopAbs_EDGE); e.More(); e.Next()) {
                if (!oriented(e.Current()))
                    left.Add(e.Current());
            }
        }
        for (TopExp_Explorer f(shell, TopAbs_FACE); f.More(); f.Next()) {
            const TopoDS_Shape& face = f.Current();
            if (!oriented(face))
                continue;
            if (!faces.Add(face))
                redundant = true;
            const int faceIndex = faces.FindIndex(face);
            for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
                if (left.Contains(e.Current()))
                    continue;
                int index = edges.FindIndex(e.Current());
                if (index == 0) {
                    index = edges.Add(e.Current());
                    uses.emplace_back();
                }
                uses[index - 1].push_back({faceIndex, e.Current().Orientation()});
            }
        }
        for (const std::vector<Use>& used : uses)
            sharedByMany = sharedByMany || used.size() >= 3;
    }

    struct Use {
        int face;
        TopAbs_Orientation orientation;
    };
    TopTools_IndexedMapOfShape faces;
    TopTools_IndexedMapOfShape edges;
    // Each edge's uses, in the order the shell's faces hold them.
    std::vector<std::vector<Use>> uses;
    bool redundant = false;
    bool sharedByMany = false;
};

// BRepCheck_Shell's closure and orientation of a shell whose edges some are
// shared by three faces or more (copies tangent along a line), worked out as
// it works them out, but its faces' connected sets counted once instead of
// once for each such edge: no face twice; every face reached from the first
// through the edges; where an edge is shared by three faces or more, one
// connected set only; an edge used once is degenerate (an edge that has
// two curves on its face but is used once by it is refused, as a face's
// seam used forward and reversed counts as two uses); an edge of two uses,
// used the two ways round; an edge of more, used as often forward as
// reversed.
bool closedAndOriented(const TopoDS_Shell& shell, const ShellEdges& around)
{
    if (around.redundant)
        return false;
    const int faceCount = around.faces.Extent();
    if (faceCount >= 2) {
        // The faces reached from the first through the edges.
        std::vector<std::vector<int>> edgesOf(faceCount);
        for (size_t edge = 0; edge < around.uses.size(); ++edge) {
            for (const ShellEdges::Use& use : around.uses[edge])
                edgesOf[use.face - 1].push_back(static_cast<int>(edge));
        }
        std::vector<char> reached(faceCount, 0);
        std::vector<int> front{0};
        reached[0] = 1;
        int count = 1;
        while (!front.empty()) {
            const int face = front.back();
            front.pop_back();
            for (const int edge : edgesOf[face]) {
                for (const ShellEdges::Use& use : around.uses[edge]) {
                    if (!reached[use.face - 1]) {
                        reached[use.face - 1] = 1;
                        ++count;
                        front.push_back(use.face - 1);
                    }
                }
            }
        }
        if (count != faceCount)
            return false;
    }
    // Every face once more, whatever its orientation.
    TopTools_MapOfShape all;
    for (TopExp_Explorer f(shell, TopAbs_FACE); f.More(); f.Next()) {
        if (!all.Add(f.Current()))
            return false;
    }
    int connectedSets = -1;
    for (size_t edge = 0; edge < around.uses.size(); ++edge) {
        const std::vector<ShellEdges::Use>& uses = around.uses[edge];
        const TopoDS_Edge& shape = TopoDS::Edge(around.edges(static_cast<int>(edge) + 1));
        if (uses.size() >= 3 && connectedSets < 0) {
            TopTools_ListOfShape sets;
            Handle(BRepCheck_Shell) check = new BRepCheck_Shell(shell);
            connectedSets = check->NbConnectedSet(sets);
        }
        if (uses.size() >= 3 && connectedSets > 1)
            return false;
        if (BRep_Tool::Degenerated(shape))
            continue;
        if (uses.size() == 1)
            return false;
        if (uses.size() == 2) {
            // The second use against the first: on two faces, each face's
            // one use; on one face (the edge closed on it), its two uses.
            if (uses[1].orientation == uses[0].orientation)
                return false;
            continue;
        }
        // Each face's first use of the edge, then its second for each
        // later one.
        int forward = 0;
        int reversed = 0;
        for (size_t k = 0; k < uses.size(); ++k) {
            const ShellEdges::Use* taken = &uses[k];
            bool again = false;
            for (size_t l = 0; l < k && !again; ++l)
                again = uses[l].face == uses[k].face;
            for (size_t l = 0; l < uses.size(); ++l) {
                if (uses[l].face != uses[k].face)
                    continue;
                taken = &uses[l];
                if (!again)
                    break;
                again = false;
            }
            (taken->orientation == TopAbs_FORWARD ? forward : reversed) += 1;
        }
        if (forward != reversed)
            return false;
    }
    return true;
}

// The shells' and solids' own checks, as BRepCheck_Analyzer runs them: each
// shell closed and oriented, and in its solid; each solid alone.
bool soundShells(const TopoDS_Shape& result)
{
    const auto shellSound = [](const TopoDS_Shell& shell, const TopoDS_Shape& solid) {
        Handle(BRepCheck_Shell) check = new BRepCheck_Shell(shell);
        if (!clean(check))
            return false;
        // In its solid, a shell is checked closed again.
        const ShellEdges around(shell);
        if (around.sharedByMany)
            return closedAndOriented(shell, around);
        if (check->Closed() != BRepCheck_NoError || check->Orientation() != BRepCheck_NoError)
            return false;
        if (!solid.IsNull())
            check->InContext(solid);
        return clean(check);
    };
    for (TopExp_Explorer s(result, TopAbs_SOLID); s.More(); s.Next()) {
        const TopoDS_Solid& solid = TopoDS::Solid(s.Current());
        Handle(BRepCheck_Solid) check = new BRepCheck_Solid(solid);
        if (!clean(check))
            return false;
        for (TopExp_Explorer shell(solid, TopAbs_SHELL); shell.More(); shell.Next()) {
            if (!shellSound(TopoDS::Shell(shell.Current()), solid))
                return false;
        }
    }
    for (TopExp_Explorer shell(result, TopAbs_SHELL, TopAbs_SOLID); shell.More(); shell.Next()) {
        if (!shellSound(TopoDS::Shell(shell.Current()), TopoDS_Shape()))
            return false;
    }
    return true;
}

double volumeOf(const TopoDS_Shape& shape)
{
    GProp_GProps properties;
    BRepGProp::VolumeProperties(shape, properties);
    return properties.Mass();
}

// A face's share of a volume measured from `from`, taken as
// BRepGProp::VolumeProperties takes each face of a shape: a third of the
// integral of (x - from) . n over the face, n its normal turned out of the
// face's side. The shares of a closed shape's faces add up to its volume
// wherever `from` stands.
double volumeShare(const TopoDS_Face& face, const gp_Pnt& from)
{
    BRepGProp_Face surface(face);
    BRepGProp_Vinert inertia;
    inertia.SetLocation(from);
    if (TopoDS_Iterator(face).More()) {
        BRepGProp_Domain domain(face);
        inertia.Perform(surface, domain);
    } else {
        inertia.Perform(surface);
    }
    return inertia.Mass();
}

// A face `result` holds and `input` does not, with its share of the volume.
struct AddedFace {
    TopoDS_Face face;
    double share = 0;
};

// The faces only one of `input` (null for none) and `result` holds, each
// time a shape's faces are gone through, measured from `from`, the point
// BRepGProp measures `result` from (the mean of its vertices, each counted
// as often as the shape's vertices are gone through): the faces `result`
// holds with their shares of its volume in `added`; the rest of its volume
// in `rest`. A face both hold as it is (same face, same place, same side)
// adds the same share to both, so the rest is the shares of all the faces
// `input` holds less those of the faces gone; or, with `input`'s volume
// known (`inputVolume`, not NaN), that volume less the faces gone, or the
// shares of the faces kept where they are fewer. `result`'s volume, as
// BRepGProp measures it, is the rest plus the added shares. False where a
// face stands on neither side (internal or external) or holds no surface to
// measure. The faces only `input` holds go to `goneFaces` where it is given,
// each as often as it is gone.
bool changedFaces(const TopoDS_Shape& input, const TopoDS_Shape& result, std::vector<AddedFace>& added,
                  double& rest, gp_Pnt& from, double inputVolume = std::numeric_limits<double>::quiet_NaN(),
                  std::vector<TopoDS_Face>* goneFaces = nullptr)
{
    const auto measurable = [](const TopoDS_Shape& face) {
        TopLoc_Location location;
        return (face.Orientation() == TopAbs_FORWARD || face.Orientation() == TopAbs_REVERSED) &&
               !BRep_Tool::Surface(TopoDS::Face(face), location).IsNull();
    };
    NCollection_DataMap<TopoDS_Shape, int, TopTools_OrientedShapeMapHasher> held;
    if (!input.IsNull()) {
        for (TopExp_Explorer f(input, TopAbs_FACE); f.More(); f.Next()) {
            if (int* count = held.ChangeSeek(f.Current()))
                ++*count;
            else
                held.Bind(f.Current(), 1);
        }
    }
    std::vector<TopoDS_Face> fresh;
    std::vector<TopoDS_Face> kept;
    for (TopExp_Explorer f(result, TopAbs_FACE); f.More(); f.Next()) {
        int* count = held.ChangeSeek(f.Current());
        if (count && *count > 0) {
            --*count;
            kept.push_back(TopoDS::Face(f.Current()));
        } else {
            fresh.push_back(TopoDS::Face(f.Current()));
        }
    }
    std::vector<std::pair<TopoDS_Face, int>> gone;
    for (NCollection_DataMap<TopoDS_Shape, int, TopTools_OrientedShapeMapHasher>::Iterator it(held); it.More();
         it.Next()) {
        if (it.Value() > 0)
            gone.emplace_back(TopoDS::Face(it.Key()), it.Value());
    }
    for (const TopoDS_Face& face : fresh) {
        if (!measurable(face))
            return false;
    }
    for (const auto& [face, count] : gone) {
        if (!measurable(face))
            return false;
    }
    gp_XYZ sum(0, 0, 0);
    int vertices = 0;
    for (TopExp_Explorer v(result, TopAbs_VERTEX); v.More(); v.Next(), ++vertices)
        sum += BRep_Tool::Pnt(TopoDS::Vertex(v.Current())).XYZ();
    if (vertices > 0)
        sum /= vertices;
    from = gp_Pnt(sum);
    rest = 0;
    size_t goneCount = 0;
    for (const auto& entry : gone)
        goneCount += static_cast<size_t>(entry.second);
    if (!std::isnan(inputVolume) && kept.size() < goneCount) {
        // The input's volume known, but fewer faces kept than gone: the kept
        // ones measured.
        for (const TopoDS_Face& face : kept)
            rest += volumeShare(face, from);
    } else {
        if (!std::isnan(inputVolume)) {
            rest = inputVolume;
        } else if (!input.IsNull()) {
            for (TopExp_Explorer f(input, TopAbs_FACE); f.More(); f.Next()) {
                if (!measurable(f.Current()))
                    return false;
                rest += volumeShare(TopoDS::Face(f.Current()), from);
            }
        }
        for (const auto& [face, count] : gone)
            rest -= count * volumeShare(face, from);
    }
    added.clear();
    added.reserve(fresh.size());
    for (const TopoDS_Face& face : fresh)
        added.push_back({face, volumeShare(face, from)});
    if (goneFaces) {
        goneFaces->clear();
        for (const auto& [face, count] : gone)
            goneFaces->insert(goneFaces->end(), static_cast<size_t>(count), face);
    }
    return true;
}

// Whether `face` holds a seam: an edge that bounds it on both sides, with
// two curves in its surface's parameters.
bool hasSeam(const TopoDS_Face& face)
{
    for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
        if (BRep_Tool::IsClosed(TopoDS::Edge(e.Current()), face))
            return true;
    }
    return false;
}

// How far BRepGProp's shares of a volume, measured from `from`, can be off
// on `faces` beyond rounding: 1e-8 of the sum, over the faces that hold a
// seam, of each face's area times its farthest reach from `from`, over 3
// (the most a face's share can be, the share being a third of the integral
// of (x - from) . n over the face). BRepGProp integrates a face over its
// domain in the surface's parameters, bounded by the edges' curves there;
// on a closed surface (torus, cylinder, sphere, surface of revolution) a
// hole across the seam is cut by it into pieces that meet the seam's edges
// only up to the edges' tolerances. There the measure misses by much more
// than the hole's own size: a pocket 0.1 square across both seams of a
// torus 100 / 30 measures the face's area 8.8e-5 too large, spread around
// the whole face (its share off by that area times the torus's outer
// radius, over 3), whether by the fixed Gauss rule or the adaptive one
// asked for 1e-12, and the same pocket turned 0.001 rad off the seam
// measures right. So the bound goes with the whole face's area and reach,
// not the hole's. Measured on square pockets into a torus across both its
// seams (radii 1 / 0.3 to 1000 / 300, pockets 0.002 to 1 wide), the error
// was at most 1.0e-9 of that sum; the bound takes ten times it. A face
// without a seam is left to the check's slack for rounding, as before;
// measuring its area could cost more than the boolean (a B-spline face).
// NaN where a face reaches without end.
double shareReach(const std::vector<TopoDS_Face>& faces, const gp_Pnt& from)
{
    constexpr double kSeamPrecision = 1e-8;
    double reach = 0;
    for (const TopoDS_Face& face : faces) {
        if (!hasSeam(face))
            continue;
        Bnd_Box box;
        BRepBndLib::Add(face, box, false);
        if (box.IsVoid() || box.IsOpen())
            return std::numeric_limits<double>::quiet_NaN();
        double x[2], y[2], z[2];
        box.Get(x[0], y[0], z[0], x[1], y[1], z[1]);
        double farthest = 0;
        for (const double cx : x) {
            for (const double cy : y) {
                for (const double cz : z)
                    farthest = std::max(farthest, from.Distance(gp_Pnt(cx, cy, cz)));
            }
        }
        GProp_GProps properties;
        BRepGProp::SurfaceProperties(face, properties);
        reach += std::fabs(properties.Mass()) * farthest / 3;
    }
    return kSeamPrecision * reach;
}

// Whether the plane face `face`, whose share of the volume measured from
// `from` is `share`, has an area well above 1e-12 by its share alone: the
// share is a third of the area times the distance from `from` along the
// face's outward normal, so its sign also tells an area turned inside out
// (a wire bounding the face the wrong way round). The bound is asked to
// clear 1e-12 a thousandfold, far beyond what the measures' rounding and
// integration can move. Other faces are measured: their share cannot tell
// the area's sign.
bool hasAreaByShare(const TopoDS_Face& face, double share, const gp_Pnt& from)
{
    constexpr double kClear = 1e-9;
    TopLoc_Location location;
    const Handle(Geom_Surface)& surface = BRep_Tool::Surface(face, location);
    if (surface.IsNull() || surface->DynamicType() != STANDARD_TYPE(Geom_Plane))
        return false;
    const gp_Pln plane = Handle(Geom_Plane)::DownCast(surface)->Pln().Transformed(location.Transformation());
    // The surface's own normal, D1U x D1V, as the share's integral takes it:
    // on a left-handed plane (one mirrored) it points against the plane's
    // axis.
    gp_Dir normal = plane.Position().XDirection().Crossed(plane.Position().YDirection());
    if (face.Orientation() == TopAbs_REVERSED)
        normal.Reverse();
    const double along = gp_Vec(from, plane.Location()).Dot(gp_Vec(normal));
    return std::fabs(along) > 0 && 3 * share / along > kClear;
}

}  // namespace

bool isValidResult(const TopoDS_Shape& input, const TopoDS_Shape& result)
{
    if (result.IsNull())
        return false;
    try {
        OCC_CATCH_SIGNALS
        // Edges and vertices outside faces are left to the whole check.
        if (TopExp_Explorer(result, TopAbs_EDGE, TopAbs_FACE).More() ||
            TopExp_Explorer(result, TopAbs_VERTEX, TopAbs_EDGE).More())
            return BRepCheck_Analyzer(result).IsValid();
        TopTools_IndexedMapOfShape kept;
        if (!input.IsNull())
            TopExp::MapShapes(input, TopAbs_FACE, kept);
        FaceChecker faces;
        std::set<std::pair<const void*, TopAbs_Orientation>> placedFaces;
        TopTools_MapOfShape seen;
        for (TopExp_Explorer f(result, TopAbs_FACE); f.More(); f.Next()) {
            const TopoDS_Face& face = TopoDS::Face(f.Current());
            if (!seen.Add(face) || kept.Contains(face))
                continue;
            if (isRigid(face.Location()) &&
                !placedFaces.emplace(face.TShape().get(), face.Orientation()).second)
                continue;
            if (!faces.check(face))
                return false;
        }
        return soundShells(result);
    } catch (const Standard_Failure&) {
        return false;
    }
}

double volumeAfter(const TopoDS_Shape& input, const TopoDS_Shape& result)
{
    std::vector<AddedFace> added;
    double after = 0;
    gp_Pnt from;
    if (!changedFaces(input, result, added, after, from))
        return volumeOf(result);
    for (const AddedFace& face : added)
        after += face.share;
    return after;
}

bool hasSoundMeasures(const TopoDS_Shape& input, const TopoDS_Shape& result, bool cut)
{
    double after = 0;
    return hasSoundMeasures(input, std::numeric_limits<double>::quiet_NaN(), result, cut, after);
}

bool hasSoundMeasures(const TopoDS_Shape& input, double inputVolume, const TopoDS_Shape& result, bool cut,
                      double& after)
{
    if (result.IsNull())
        return false;
    try {
        OCC_CATCH_SIGNALS
        if (!TopExp_Explorer(result, TopAbs_SOLID).More())
            return false;
        // The input's volume given: the shares of its faces add up to it
        // wherever they are measured from, so only the faces the result
        // does not share with it are measured (changedFaces).
        const bool known = !std::isnan(inputVolume);
        const double before = known ? inputVolume : input.IsNull() ? 0.0 : volumeOf(input);
        std::vector<AddedFace> added;
        std::vector<TopoDS_Face> gone;
        gp_Pnt from;
        bool measuredByFaces = false;
        if (changedFaces(input, result, added, after, from, inputVolume, &gone)) {
            measuredByFaces = true;
            for (const AddedFace& face : added)
                after += face.share;
        } else {
            after = volumeOf(result);
        }
        const double slack = 1e-9 * std::max(std::fabs(before), std::fabs(after)) + 1e-12;
        if (!(after > slack))
            return false;
        if (cut ? after > before + slack : after < before - slack) {
            // A volume moved the wrong way by no more than BRepGProp can
            // tell on the faces that changed (shareReach) is no fault of
            // the result: a small pocket across a torus's seams measures as
            // raising its volume. Measured only here: a volume that moves
            // the right way needs no more.
            if (!measuredByFaces)
                return false;
            std::vector<TopoDS_Face> changed = std::move(gone);
            for (const AddedFace& face : added)
                changed.push_back(face.face);
            const double wrongWay = cut ? after - before : before - after;
            if (!(wrongWay <= slack + shareReach(changed, from)))
                return false;
        }
        // The faces the host had before are not measured again; a face whose
        // share of the volume already shows it has area is not measured.
        // A face found twice (both sides of it in the result) is measured.
        NCollection_DataMap<TopoDS_Shape, double, TopTools_ShapeMapHasher> shares;
        TopTools_MapOfShape twice;
        for (const AddedFace& face : added) {
            if (!shares.Bind(face.face, face.share))
                twice.Add(face.face);
        }
        TopTools_IndexedMapOfShape kept;
        if (!input.IsNull())
            TopExp::MapShapes(input, TopAbs_FACE, kept);
        TopTools_IndexedMapOfShape faces;
        TopExp::MapShapes(result, TopAbs_FACE, faces);
        for (int i = 1; i <= faces.Extent(); ++i) {
            if (kept.Contains(faces(i)))
                continue;
            const double* share = twice.Contains(faces(i)) ? nullptr : shares.Seek(faces(i));
            if (share && hasAreaByShare(TopoDS::Face(faces(i)), *share, from))
                continue;
            // A face bounded the wrong way round measures below zero: the
            // solid can pass every other check and still hold it.
            GProp_GProps properties;
            BRepGProp::SurfaceProperties(faces(i), properties);
            if (!(properties.Mass() > 1e-12))
                return false;
        }
        return true;
    } catch (const Standard_Failure&) {
        return false;
    }
}

}  // namespace xj3d::detail

// A face of a result checked as BRepCheck_Analyzer checks it: its wires on
// their own, then together, a face of many wires in parts.
#include "FaceChecker.h"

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
#include <TopTools_MapOfOrientedShape.hxx>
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
// A changed face that gained or lost more edges than this is checked whole.
constexpr size_t kManyChanges = 64;

}  // namespace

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

bool FaceChecker::check(const TopoDS_Face& face)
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

bool FaceChecker::checkWhole(const TopoDS_Face& face)
{
    return wiresSound(face) && wiresTogetherSound(face);
}

bool FaceChecker::wiresSound(const TopoDS_Face& face)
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

bool FaceChecker::wiresTogetherSound(const TopoDS_Face& face)
{
    Handle(BRepCheck_Face) faceCheck = new BRepCheck_Face(face);
    if (!clean(faceCheck) || faceCheck->IntersectWires() != BRepCheck_NoError ||
        faceCheck->ClassifyWires() != BRepCheck_NoError || faceCheck->OrientationOfWires() != BRepCheck_NoError)
        return false;
    return clean(faceCheck);
}

bool FaceChecker::wireSound(const TopoDS_Face& face, const TopoDS_Wire& wire)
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

bool FaceChecker::crossingsSound(const TopoDS_Face& face, const TopTools_IndexedMapOfOrientedShape& edges)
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

bool FaceChecker::verticesSound(const TopoDS_Face& face, int edgeCount)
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

double FaceChecker::largestTolerance(const TopoDS_Face& face)
{
    double tolerance = BRep_Tool::Tolerance(face);
    for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next())
        tolerance = std::max(tolerance, BRep_Tool::Tolerance(TopoDS::Edge(e.Current())));
    for (TopExp_Explorer v(face, TopAbs_VERTEX); v.More(); v.Next())
        tolerance = std::max(tolerance, BRep_Tool::Tolerance(TopoDS::Vertex(v.Current())));
    return tolerance;
}

bool FaceChecker::widened(const Bnd_Box2d& box, double margin, Box& into)
{
    if (box.IsVoid() || box.IsOpenXmin() || box.IsOpenXmax() || box.IsOpenYmin() || box.IsOpenYmax())
        return false;
    Bnd_Box2d wide = box;
    wide.Enlarge(margin);
    wide.Get(into.u0, into.v0, into.u1, into.v1);
    return true;
}

bool FaceChecker::wireBoxes(const TopoDS_Face& face, const std::vector<TopoDS_Wire>& wires, double margin,
                            std::vector<Box>& boxes, size_t& outer)
{
    boxes.assign(wires.size(), Box{});
    for (size_t i = 0; i < wires.size(); ++i) {
        Bnd_Box2d box;
        BRepTools::AddUVBounds(face, wires[i], box);
        if (!widened(box, margin, boxes[i]))
            return false;
    }
    outer = 0;
    for (size_t i = 1; i < wires.size(); ++i) {
        if ((boxes[i].u1 - boxes[i].u0) * (boxes[i].v1 - boxes[i].v0) >
            (boxes[outer].u1 - boxes[outer].u0) * (boxes[outer].v1 - boxes[outer].v0))
            outer = i;
    }
    for (const Box& box : boxes) {
        if (box.u0 < boxes[outer].u0 || box.v0 < boxes[outer].v0 || box.u1 > boxes[outer].u1 ||
            box.v1 > boxes[outer].v1)
            return false;
    }
    return true;
}

bool FaceChecker::checkInParts(const TopoDS_Face& face, const std::vector<TopoDS_Wire>& wires, bool ownChecks)
{
    TopLoc_Location location;
    const Handle(Geom_Surface)& surface = BRep_Tool::Surface(face, location);
    if (surface.IsNull() || surface->DynamicType() != STANDARD_TYPE(Geom_Plane) ||
        (face.Orientation() != TopAbs_FORWARD && face.Orientation() != TopAbs_REVERSED))
        return checkWhole(face);
    // A plane's parameters are lengths: the boxes widened by the largest
    // tolerance (twice, one per wire) hold everything the pairwise
    // checks can find between two wires.
    const double margin = 2 * largestTolerance(face) + Precision::Confusion();
    // The outer wire: the one whose box holds every other wire's box,
    // bounding the face from outside (its region, on the face turned
    // forward, does not reach infinity). A face without one is checked
    // whole. Any other wire bounding a region from outside (an island)
    // is checked with the outer wire in its part, where the pair is
    // found as the whole check finds it.
    std::vector<Box> boxes;
    size_t outer = 0;
    if (!wireBoxes(face, wires, margin, boxes, outer))
        return checkWhole(face);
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
    if (!ownChecks) {
        if (!wiresTogetherSound(faceOf({outer})))
            return false;
    } else if (!checkWhole(faceOf({outer}))) {
        return false;
    }
    if (ownChecks) {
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
            if (!widened(box, margin, edgeBoxes.back()))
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

bool FaceChecker::ownChecksInParts(const TopoDS_Face& face, const std::vector<TopoDS_Wire>& wires)
{
    BRep_Builder builder;
    TopoDS_Face part;
    size_t partEdges = 0;
    bool empty = true;
    for (size_t k = 0; k <= wires.size(); ++k) {
        size_t edges = 0;
        if (k < wires.size()) {
            for (TopoDS_Iterator it(wires[k]); it.More(); it.Next())
                ++edges;
        }
        if (!empty && (k == wires.size() || partEdges + edges > static_cast<size_t>(kFewEdges))) {
            if (!wiresSound(part))
                return false;
            empty = true;
        }
        if (k == wires.size())
            break;
        if (empty) {
            part = TopoDS::Face(face.EmptyCopied());
            partEdges = 0;
            empty = false;
        }
        builder.Add(part, wires[k]);
        partEdges += edges;
    }
    return true;
}

bool FaceChecker::turnsWithTolerance(const TopoDS_Face& face, const TopoDS_Wire& wire)
{
    // A vertex three edge uses or more meet at: BRepCheck_Wire::Orientation
    // chooses among the edges there those within the vertex's tolerance.
    NCollection_DataMap<TopoDS_Shape, int, TopTools_ShapeMapHasher> uses;
    std::vector<std::pair<Geom2dAdaptor_Curve, Box>> lines;
    for (TopoDS_Iterator it(wire); it.More(); it.Next()) {
        if (it.Value().ShapeType() != TopAbs_EDGE)
            return true;
        const TopoDS_Edge& edge = TopoDS::Edge(it.Value());
        for (TopoDS_Iterator v(edge); v.More(); v.Next()) {
            if (int* count = uses.ChangeSeek(v.Value())) {
                if (++*count > 2)
                    return true;
            } else {
                uses.Bind(v.Value(), 1);
            }
        }
        double first = 0;
        double last = 0;
        const Handle(Geom2d_Curve) curve = BRep_Tool::CurveOnSurface(edge, face, first, last);
        if (curve.IsNull())
            return true;
        Geom2dAdaptor_Curve adaptor(curve);
        if (adaptor.GetType() != GeomAbs_Line)
            continue;
        // Two lines of the wire overlapping: BRepCheck_Wire::SelfIntersect
        // refuses them where they lie within the edges' tolerances of one
        // another and are parallel.
        if (lines.size() >= static_cast<size_t>(kFewEdges))
            return true;
        Bnd_Box2d box;
        BndLib_Add2dCurve::Add(adaptor, first, last, Precision::PConfusion(), box);
        if (box.IsVoid())
            return true;
        box.Enlarge(BRep_Tool::Tolerance(edge) + Precision::Confusion());
        Box b;
        box.Get(b.u0, b.v0, b.u1, b.v1);
        for (const auto& [other, otherBox] : lines) {
            if (otherBox.u0 <= b.u1 && b.u0 <= otherBox.u1 && otherBox.v0 <= b.v1 && b.v0 <= otherBox.v1 &&
                other.Line().Direction().IsParallel(adaptor.Line().Direction(), Precision::Angular()))
                return true;
        }
        lines.emplace_back(adaptor, b);
    }
    return false;
}

bool FaceChecker::reachedByChange(const Box& box, const std::vector<Box>& changes)
{
    bool up = false, down = false, right = false, left = false;
    for (const Box& change : changes) {
        const bool acrossU = change.v0 <= box.v1 && box.v0 <= change.v1;
        const bool acrossV = change.u0 <= box.u1 && box.u0 <= change.u1;
        if (acrossU && acrossV)
            return true;
        right = right || (acrossU && change.u1 >= box.u0);
        left = left || (acrossU && change.u0 <= box.u1);
        up = up || (acrossV && change.v1 >= box.v0);
        down = down || (acrossV && change.v0 <= box.v1);
    }
    return up && down && right && left;
}

bool FaceChecker::checkChanged(const TopoDS_Face& face, const TopoDS_Face& before,
                               const std::function<const TopTools_MapOfShape&()>& touched)
{
    std::vector<TopoDS_Wire> wires;
    for (TopoDS_Iterator it(face); it.More(); it.Next()) {
        if (it.Value().ShapeType() != TopAbs_WIRE)
            return check(face);
        wires.push_back(TopoDS::Wire(it.Value()));
    }
    if (wires.size() <= kFewWires)
        return check(face);
    TopLoc_Location location;
    const Handle(Geom_Surface)& surface = BRep_Tool::Surface(face, location);
    TopLoc_Location beforeLocation;
    const Handle(Geom_Surface)& beforeSurface = BRep_Tool::Surface(before, beforeLocation);
    if (surface.IsNull() || surface != beforeSurface || !location.IsEqual(beforeLocation) ||
        surface->DynamicType() != STANDARD_TYPE(Geom_Plane) || face.Orientation() != before.Orientation() ||
        (face.Orientation() != TopAbs_FORWARD && face.Orientation() != TopAbs_REVERSED))
        return check(face);
    std::vector<TopoDS_Wire> beforeWires;
    for (TopoDS_Iterator it(before); it.More(); it.Next()) {
        if (it.Value().ShapeType() != TopAbs_WIRE)
            return check(face);
        beforeWires.push_back(TopoDS::Wire(it.Value()));
    }
    // A wire held twice (either way round) is for the whole check to tell.
    TopTools_MapOfShape distinct;
    for (const TopoDS_Wire& wire : wires) {
        if (!distinct.Add(wire))
            return check(face);
    }
    TopTools_MapOfOrientedShape held;
    for (const TopoDS_Wire& wire : beforeWires)
        held.Add(wire);
    TopTools_MapOfOrientedShape kept;
    for (const TopoDS_Wire& wire : wires) {
        if (held.Contains(wire))
            kept.Add(wire);
    }
    if (wires.size() - static_cast<size_t>(kept.Extent()) > kManyChanges)
        return check(face);
    // The edges (each way round) of the wires `before` lost, and the wire
    // of each; each of those wires goes into one changed wire at most.
    NCollection_DataMap<TopoDS_Shape, size_t, TopTools_ShapeMapHasher> lostWireOf;
    TopTools_MapOfOrientedShape lostEdges;
    for (size_t i = 0; i < beforeWires.size(); ++i) {
        if (kept.Contains(beforeWires[i]))
            continue;
        for (TopoDS_Iterator e(beforeWires[i]); e.More(); e.Next()) {
            lostEdges.Add(e.Value());
            // An edge of two of its wires: which wire a changed wire is
            // made from is for the whole check to tell.
            if (const size_t* in = lostWireOf.Seek(e.Value())) {
                if (*in != i)
                    return check(face);
            } else {
                lostWireOf.Bind(e.Value(), i);
            }
        }
    }
    std::vector<size_t> madeInto(beforeWires.size(), wires.size());
    TopTools_MapOfOrientedShape changedEdges;
    std::vector<TopoDS_Shape> gained;
    for (size_t i = 0; i < wires.size(); ++i) {
        if (kept.Contains(wires[i]))
            continue;
        for (TopoDS_Iterator e(wires[i]); e.More(); e.Next()) {
            changedEdges.Add(e.Value());
            if (const size_t* from = lostWireOf.Seek(e.Value())) {
                if (madeInto[*from] != wires.size() && madeInto[*from] != i)
                    return check(face);
                madeInto[*from] = i;
            }
            if (!lostEdges.Contains(e.Value()))
                gained.push_back(e.Value());
        }
    }
    // Where the face changed in many places (a pattern's copies cut into
    // it), the changed wires' boxes meet most others: the face is checked
    // whole, in parts.
    size_t lostCount = 0;
    for (TopTools_MapOfOrientedShape::Iterator it(lostEdges); it.More(); it.Next())
        lostCount += changedEdges.Contains(it.Key()) ? 0 : 1;
    if (gained.size() + lostCount > kManyChanges)
        return check(face);
    // The vertices of two wires or more, among both faces' wires.
    NCollection_DataMap<TopoDS_Shape, const void*, TopTools_ShapeMapHasher> wireOf;
    TopTools_MapOfShape shared;
    const auto markVertices = [&](const TopoDS_Wire& wire) {
        for (TopExp_Explorer v(wire, TopAbs_VERTEX); v.More(); v.Next()) {
            if (const void* const* owner = wireOf.Seek(v.Current())) {
                if (*owner != wire.TShape().get())
                    shared.Add(v.Current());
            } else {
                wireOf.Bind(v.Current(), wire.TShape().get());
            }
        }
    };
    for (const TopoDS_Wire& wire : wires)
        markVertices(wire);
    for (const TopoDS_Wire& wire : beforeWires) {
        if (!kept.Contains(wire))
            markVertices(wire);
    }
    // The wires whose own checks are taken as `before` passed them.
    const TopTools_MapOfShape& built = touched();
    std::vector<char> unchanged(wires.size(), 0);
    for (size_t i = 0; i < wires.size(); ++i) {
        if (!kept.Contains(wires[i]))
            continue;
        bool alone = true;
        for (TopExp_Explorer v(wires[i], TopAbs_VERTEX); v.More() && alone; v.Next())
            alone = !shared.Contains(v.Current()) && !built.Contains(v.Current());
        unchanged[i] = alone && !turnsWithTolerance(face, wires[i]) ? 1 : 0;
    }
    // The box of the edges gained and lost, and each wire's box, widened as
    // checkInParts widens them: on a plane the parameters are lengths.
    double tolerance = largestTolerance(face);
    for (TopExp_Explorer v(before, TopAbs_VERTEX); v.More(); v.Next())
        tolerance = std::max(tolerance, BRep_Tool::Tolerance(TopoDS::Vertex(v.Current())));
    const double margin = 2 * tolerance + Precision::Confusion();
    // The boxes of the edges gained and lost.
    std::vector<Box> changes;
    const auto addChange = [&](const TopoDS_Face& on, const TopoDS_Shape& edge) {
        Bnd_Box2d box;
        BRepTools::AddUVBounds(on, TopoDS::Edge(edge), box);
        changes.emplace_back();
        return widened(box, margin, changes.back());
    };
    for (const TopoDS_Shape& edge : gained) {
        if (!addChange(face, edge))
            return check(face);
    }
    for (TopTools_MapOfOrientedShape::Iterator it(lostEdges); it.More(); it.Next()) {
        if (!changedEdges.Contains(it.Key()) && !addChange(before, it.Key()))
            return check(face);
    }
    // The outer wire, as checkInParts finds it.
    std::vector<Box> boxes;
    size_t outer = 0;
    if (!wireBoxes(face, wires, margin, boxes, outer))
        return check(face);
    std::vector<TopoDS_Wire> own;
    std::vector<TopoDS_Wire> together;
    for (size_t i = 0; i < wires.size(); ++i) {
        const Box& box = boxes[i];
        const bool nearChange = !changes.empty() && reachedByChange(box, changes);
        if (!unchanged[i])
            own.push_back(wires[i]);
        if (!unchanged[i] || i == outer || nearChange)
            together.push_back(wires[i]);
    }
    if (!ownChecksInParts(face, own))
        return false;
    BRep_Builder builder;
    TopoDS_Face local = TopoDS::Face(face.EmptyCopied());
    for (const TopoDS_Wire& wire : together)
        builder.Add(local, wire);
    if (together.size() <= kFewWires)
        return wiresTogetherSound(local);
    return checkInParts(local, together, false);
}

TopoDS_Wire FaceChecker::rectangleRound(const TopoDS_Face& face, const Box& box)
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

}  // namespace xj3d::detail

#include "PatternCheck.h"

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
#include <Bnd_Box2d.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2d_Curve.hxx>
#include <GProp_GProps.hxx>
#include <Geom_Plane.hxx>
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
#include <cmath>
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
    bool checkWhole(const TopoDS_Face& face)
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
        struct Box {
            double u0, v0, u1, v1;
        };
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

    // A plane face of many wires checked in parts, each the outer wire and
    // some holes on a face of their own: a hole is intersected with and
    // classified against the holes whose boxes meet its own and the outer
    // wire. Holes whose boxes are apart can neither cross nor hold one
    // another: the face's whole check finds nothing between them.
    bool checkInParts(const TopoDS_Face& face, const std::vector<TopoDS_Wire>& wires)
    {
        TopLoc_Location location;
        const Handle(Geom_Surface)& surface = BRep_Tool::Surface(face, location);
        if (surface.IsNull() || surface->DynamicType() != STANDARD_TYPE(Geom_Plane))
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
        struct Box {
            double u0, v0, u1, v1;
        };
        std::vector<Box> boxes(wires.size());
        for (size_t i = 0; i < wires.size(); ++i) {
            Bnd_Box2d box;
            BRepTools::AddUVBounds(face, wires[i], box);
            if (box.IsVoid() || box.IsOpenXmin() || box.IsOpenXmax() || box.IsOpenYmin() || box.IsOpenYmax())
                return checkWhole(face);
            box.Enlarge(margin);
            box.Get(boxes[i].u0, boxes[i].v0, boxes[i].u1, boxes[i].v1);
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
            BRepTopAdaptor_FClass2d classifier(alone, Precision::PConfusion());
            if (classifier.PerformInfinitePoint() != TopAbs_OUT)
                return checkWhole(face);
        }
        // The holes whose boxes meet, directly or through others, in one
        // group, and each hole's later neighbours: a sweep along the longer
        // side of the holes' spread.
        std::vector<size_t> holes;
        double uLow = 1e300, uHigh = -1e300, vLow = 1e300, vHigh = -1e300;
        for (size_t i = 0; i < wires.size(); ++i) {
            if (i == outer)
                continue;
            holes.push_back(i);
            uLow = std::min(uLow, boxes[i].u0);
            uHigh = std::max(uHigh, boxes[i].u1);
            vLow = std::min(vLow, boxes[i].v0);
            vHigh = std::max(vHigh, boxes[i].v1);
        }
        if (vHigh - vLow > uHigh - uLow) {
            for (Box& box : boxes) {
                std::swap(box.u0, box.v0);
                std::swap(box.u1, box.v1);
            }
        }
        std::sort(holes.begin(), holes.end(), [&](size_t a, size_t b) { return boxes[a].u0 < boxes[b].u0; });
        std::vector<size_t> parent(wires.size());
        std::iota(parent.begin(), parent.end(), size_t{0});
        const auto root = [&](size_t i) {
            while (parent[i] != i)
                i = parent[i] = parent[parent[i]];
            return i;
        };
        std::vector<std::vector<size_t>> near(wires.size());
        std::vector<size_t> open;
        for (const size_t hole : holes) {
            const Box& box = boxes[hole];
            open.erase(std::remove_if(open.begin(), open.end(), [&](size_t other) { return boxes[other].u1 < box.u0; }),
                       open.end());
            for (const size_t other : open) {
                if (boxes[other].v1 >= box.v0 && box.v1 >= boxes[other].v0) {
                    parent[root(other)] = root(hole);
                    near[other].push_back(hole);
                }
            }
            open.push_back(hole);
        }
        std::vector<std::vector<size_t>> groups(wires.size());
        for (const size_t hole : holes)
            groups[root(hole)].push_back(hole);
        const auto edgesOf = [](const TopoDS_Wire& wire) {
            size_t count = 0;
            for (TopoDS_Iterator it(wire); it.More(); it.Next())
                ++count;
            return count;
        };
        const size_t outerEdges = edgesOf(wires[outer]);
        std::vector<size_t> part;
        size_t partEdges = 0;
        const auto checkLocal = [&](const std::vector<size_t>& holesHeld) {
            TopoDS_Face local = TopoDS::Face(face.EmptyCopied());
            builder.Add(local, wires[outer]);
            for (const size_t hole : holesHeld)
                builder.Add(local, wires[hole]);
            return checkWhole(local);
        };
        const auto checkPart = [&]() {
            const bool sound = checkLocal(part);
            part.clear();
            return sound;
        };
        for (const size_t hole : holes) {
            std::vector<size_t>& group = groups[hole];
            if (group.empty())
                continue;
            // A large group (holes touching in a chain or a grid) goes hole by
            // hole, each with the outer wire and its later neighbours: every
            // pair that may meet is checked together once.
            if (group.size() > kLargeGroup) {
                for (const size_t member : group) {
                    std::vector<size_t> star{member};
                    star.insert(star.end(), near[member].begin(), near[member].end());
                    if (!checkLocal(star))
                        return false;
                }
                group.clear();
                continue;
            }
            for (const size_t member : group)
                partEdges += edgesOf(wires[member]);
            part.insert(part.end(), group.begin(), group.end());
            group.clear();
            if (partEdges * kOuterShare >= outerEdges && part.size() >= kPartHoles) {
                partEdges = 0;
                if (!checkPart())
                    return false;
            }
        }
        return part.empty() || checkPart();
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

// The shells' and solids' own checks, as BRepCheck_Analyzer runs them: each
// shell closed and oriented, and in its solid; each solid alone.
bool soundShells(const TopoDS_Shape& result)
{
    const auto shellSound = [](const TopoDS_Shell& shell, const TopoDS_Shape& solid) {
        Handle(BRepCheck_Shell) check = new BRepCheck_Shell(shell);
        if (!clean(check) || check->Closed() != BRepCheck_NoError || check->Orientation() != BRepCheck_NoError)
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
// holds with their shares of its volume in `added`; the shares of all the
// faces `input` holds in `held`, and of those `result` does not hold in
// `removed`. A face both hold as it is (same face, same place, same side)
// adds the same share to both, so `result`'s volume, as BRepGProp measures
// it, is `held` - `removed` + the added shares. False where a face stands
// on neither side (internal or external) or holds no surface to measure.
bool changedFaces(const TopoDS_Shape& input, const TopoDS_Shape& result, std::vector<AddedFace>& added,
                  double& removed, double& inputShares, gp_Pnt& from)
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
    for (TopExp_Explorer f(result, TopAbs_FACE); f.More(); f.Next()) {
        int* count = held.ChangeSeek(f.Current());
        if (count && *count > 0)
            --*count;
        else
            fresh.push_back(TopoDS::Face(f.Current()));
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
    inputShares = 0;
    if (!input.IsNull()) {
        for (TopExp_Explorer f(input, TopAbs_FACE); f.More(); f.Next()) {
            if (!measurable(f.Current()))
                return false;
            inputShares += volumeShare(TopoDS::Face(f.Current()), from);
        }
    }
    added.clear();
    added.reserve(fresh.size());
    for (const TopoDS_Face& face : fresh)
        added.push_back({face, volumeShare(face, from)});
    removed = 0;
    for (const auto& [face, count] : gone)
        removed += count * volumeShare(face, from);
    return true;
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
    gp_Dir normal = plane.Axis().Direction();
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
    double removed = 0;
    double inputShares = 0;
    gp_Pnt from;
    if (!changedFaces(input, result, added, removed, inputShares, from))
        return volumeOf(result);
    double after = inputShares - removed;
    for (const AddedFace& face : added)
        after += face.share;
    return after;
}

bool hasSoundMeasures(const TopoDS_Shape& input, const TopoDS_Shape& result, bool cut)
{
    if (result.IsNull())
        return false;
    try {
        OCC_CATCH_SIGNALS
        if (!TopExp_Explorer(result, TopAbs_SOLID).More())
            return false;
        const double before = input.IsNull() ? 0.0 : volumeOf(input);
        std::vector<AddedFace> added;
        double removed = 0;
        double inputShares = 0;
        gp_Pnt from;
        double after = 0;
        if (changedFaces(input, result, added, removed, inputShares, from)) {
            after = inputShares - removed;
            for (const AddedFace& face : added)
                after += face.share;
        } else {
            after = volumeOf(result);
        }
        const double slack = 1e-9 * std::max(std::fabs(before), std::fabs(after)) + 1e-12;
        if (!(after > slack))
            return false;
        if (cut ? after > before + slack : after < before - slack)
            return false;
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

// All copies of a pattern in one general fuse or cut. Open CASCADE's general
// operation takes the copies as a list of tools and intersects them with the
// host shape in one pass, where fusing or cutting them one by one makes each
// copy meet everything the copies before it left: a cost that grows with the
// square of their number.
//
// The names must still be those of the copy-by-copy combination, which a
// stored document finds its faces and edges by. They are read from the
// arrangement the one operation builds (PatternArrangement.h): each copy's
// turn is replayed over its pieces, and where the replay cannot tell what a
// turn would give, the copies go one by one.

#include "PatternCombination.h"

#include <xj3d/TopoNaming.h>

#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBndLib.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepTools.hxx>
#include <BRepTools_History.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeShape.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <Bnd_Box.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <unordered_set>
#include <utility>

#include "PatternArrangement.h"
#include "../ToolBoolean.h"

namespace xj3d::detail {

namespace {

bool copyByCopyForced = false;
CombinationWay lastWay = CombinationWay::None;
bool lastLoopInvalid = false;
// The chain being rebuilt.
ChainWatch::State chain;

TopTools_IndexedMapOfShape mapOf(const TopoDS_Shape& shape, TopAbs_ShapeEnum type)
{
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(shape, type, map);
    return map;
}

struct TopoNameHash {
    size_t operator()(const TopoName& name) const
    {
        size_t h = name.size();
        for (uint32_t value : name)
            h ^= value + 0x9E3779B9u + (h << 6) + (h >> 2);
        return h;
    }
};

// True when the table names nothing but faces and edges of `faces` and
// `edges`, each once, and no two of a kind alike. Which of two shapes of one
// name a lookup finds depends on the order of the table's entries, which
// the one operation does not reproduce; without such pairs the order is
// never seen.
bool namesOneToOne(const TopoNaming& naming, const TopTools_IndexedMapOfShape& faces,
                   const TopTools_IndexedMapOfShape& edges)
{
    size_t named = 0;
    for (const TopTools_IndexedMapOfShape* map : {&faces, &edges}) {
        std::unordered_set<TopoName, TopoNameHash> seen;
        for (int i = 1; i <= map->Extent(); ++i) {
            const TopoName name = naming.getName((*map)(i));
            if (name.empty())
                continue;
            ++named;
            if (!seen.insert(name).second)
                return false;
        }
    }
    return named == naming.size();
}

// True when a copy's cylindrical face lies flush along a plane face of the
// host (tangent to it along a line within the face) and the copy meets
// another copy. Where such walls touch, the one operation splits them at the
// lines of contact where each copy's own combination keeps them whole: the
// arrangement then has pieces the loop never makes, and the copies go one by
// one.
bool flushCopiesMeet(const TopoDS_Shape& host, const std::vector<TopoDS_Shape>& tools)
{
    constexpr double kTangent = 1e-7;
    struct HostPlane {
        gp_Pln plane;
        Bnd_Box box;
    };
    std::vector<HostPlane> planes;
    for (TopExp_Explorer it(host, TopAbs_FACE); it.More(); it.Next()) {
        const TopoDS_Face& face = TopoDS::Face(it.Current());
        BRepAdaptor_Surface surface(face, false);
        if (surface.GetType() != GeomAbs_Plane)
            continue;
        HostPlane p{surface.Plane(), Bnd_Box()};
        BRepBndLib::Add(face, p.box);
        p.box.Enlarge(kTangent);
        planes.push_back(p);
    }
    if (planes.empty())
        return false;
    // The copies' boxes, made only once a copy is found flush.
    std::vector<Bnd_Box> boxes;
    for (size_t k = 0; k < tools.size(); ++k) {
        bool flush = false;
        for (TopExp_Explorer it(tools[k], TopAbs_FACE); it.More() && !flush; it.Next()) {
            const TopoDS_Face& face = TopoDS::Face(it.Current());
            BRepAdaptor_Surface surface(face, false);
            if (surface.GetType() != GeomAbs_Cylinder)
                continue;
            const gp_Cylinder cylinder = surface.Cylinder();
            Bnd_Box box;
            for (const HostPlane& p : planes) {
                const gp_Dir normal = p.plane.Axis().Direction();
                if (std::fabs(normal.Dot(cylinder.Axis().Direction())) > 1e-9)
                    continue;
                if (std::fabs(p.plane.Distance(cylinder.Location()) - cylinder.Radius()) > kTangent)
                    continue;
                if (box.IsVoid())
                    BRepBndLib::Add(face, box);
                if (!p.box.IsOut(box)) {
                    flush = true;
                    break;
                }
            }
        }
        if (!flush)
            continue;
        if (boxes.empty()) {
            boxes.resize(tools.size());
            for (size_t j = 0; j < tools.size(); ++j) {
                BRepBndLib::Add(tools[j], boxes[j]);
                boxes[j].Enlarge(kTangent);
            }
        }
        for (size_t j = 0; j < tools.size(); ++j) {
            if (j == k || boxes[j].IsOut(boxes[k]))
                continue;
            BRepExtrema_DistShapeShape distance(tools[k], tools[j]);
            if (!distance.IsDone() || distance.Value() < kTangent)
                return true;
        }
    }
    return false;
}

// True when an edge of a copy lies along an edge of the host that the
// operation keeps whole: the host's edge is then also an image of the copy's.
// The copy's own combination names that edge twice, its name as the host's
// and a name as a piece of the copy's edge, the second found by a lookup of
// the name only; the arrangement names each edge once, so the copies go one
// by one.
bool copyEdgeOnWholeHostEdge(BRepAlgoAPI_BooleanOperation& operation, const TopoDS_Shape& host,
                             const std::vector<TopoDS_Shape>& tools)
{
    const TopTools_IndexedMapOfShape hostEdges = mapOf(host, TopAbs_EDGE);
    for (const TopoDS_Shape& tool : tools) {
        const TopTools_IndexedMapOfShape edges = mapOf(tool, TopAbs_EDGE);
        for (int i = 1; i <= edges.Extent(); ++i) {
            for (TopTools_ListOfShape::Iterator it(operation.Modified(edges(i))); it.More(); it.Next()) {
                if (hostEdges.Contains(it.Value()))
                    return true;
            }
        }
    }
    return false;
}

// True when plane faces of two copies face the same way on planes a few
// times Open CASCADE's precision apart or less, though not on one plane, and
// reach one another: the operation takes them as one surface, and which
// copy's edge stands for the edges they share then follows the order in
// which it meets them, all at once or copy by copy. Copies that stand
// exactly in line (a row, a grid spaced by the copies' size) share planes
// exactly and are not concerned.
bool copiesOnPlanesAllButOne(const std::vector<TopoDS_Shape>& tools)
{
    static constexpr double kSame = 1e-10;
    static constexpr double kNear = 1e-7;
    struct PlaneFace {
        gp_Dir normal;
        double offset;
        size_t copy;
        TopoDS_Face face;
        Bnd_Box box;  // made when first needed

        const Bnd_Box& bounds()
        {
            if (box.IsVoid()) {
                BRepBndLib::Add(face, box);
                box.Enlarge(kNear);
            }
            return box;
        }
    };
    std::vector<PlaneFace> faces;
    for (size_t k = 0; k < tools.size(); ++k) {
        for (TopExp_Explorer it(tools[k], TopAbs_FACE); it.More(); it.Next()) {
            const TopoDS_Face& face = TopoDS::Face(it.Current());
            BRepAdaptor_Surface surface(face, false);
            if (surface.GetType() != GeomAbs_Plane)
                continue;
            const gp_Pln plane = surface.Plane();
            gp_Dir normal = plane.Axis().Direction();
            if (face.Orientation() == TopAbs_REVERSED)
                normal.Reverse();
            const gp_XYZ origin = plane.Location().XYZ();
            faces.push_back({normal, normal.XYZ().Dot(origin), k, face, Bnd_Box()});
        }
    }
    std::sort(faces.begin(), faces.end(), [](const PlaneFace& a, const PlaneFace& b) { return a.offset < b.offset; });
    for (size_t i = 0; i < faces.size(); ++i) {
        for (size_t j = i + 1; j < faces.size() && faces[j].offset - faces[i].offset <= kNear; ++j) {
            if (faces[j].offset - faces[i].offset <= kSame || faces[i].copy == faces[j].copy)
                continue;
            if (faces[i].normal.Angle(faces[j].normal) > 1e-12)
                continue;
            if (!faces[i].bounds().IsOut(faces[j].bounds()))
                return true;
        }
    }
    return false;
}

// True when the operation left an edge of no length to speak of (its
// vertices, and its curve, within a thousand times Open CASCADE's confusion)
// that the host did not have: the piece along which two round walls all but
// tangent (1e-9 apart) lie within the tolerance of each other, where they
// also meet a face of the host (bosses tangent over the plate's edge). Each
// copy's own combination does not make it, and the walls beside it are split
// there where the copies one by one keep them whole.
bool leavesEdgeOfNoLength(const TopoDS_Shape& host, const TopoDS_Shape& result)
{
    constexpr double kNoLength = 1e-4;
    const TopTools_IndexedMapOfShape hostEdges = mapOf(host, TopAbs_EDGE);
    const TopTools_IndexedMapOfShape edges = mapOf(result, TopAbs_EDGE);
    for (int i = 1; i <= edges.Extent(); ++i) {
        const TopoDS_Edge& edge = TopoDS::Edge(edges(i));
        if (hostEdges.Contains(edge) || BRep_Tool::Degenerated(edge))
            continue;
        TopoDS_Vertex first;
        TopoDS_Vertex last;
        TopExp::Vertices(edge, first, last);
        if (first.IsNull() || last.IsNull())
            continue;
        if (BRep_Tool::Pnt(first).Distance(BRep_Tool::Pnt(last)) > kNoLength)
            continue;
        GProp_GProps props;
        BRepGProp::LinearProperties(edge, props);
        if (props.Mass() <= kNoLength)
            return true;
    }
    return false;
}

// A copy of a placed copy with its placement built into its geometry and
// its names taken into `into`: the general operation meets hundreds of
// copies much faster when it need not place each surface and curve on every
// look at it.
TopoDS_Shape placedCopy(const TopoDS_Shape& shape, const TopoNaming& names, TopoNaming& into)
{
    if (shape.Location().IsIdentity())
        return ownCopy(shape, names, into);
    try {
        OCC_CATCH_SIGNALS
        const TopoDS_Shape unplaced = shape.Located(TopLoc_Location());
        BRepBuilderAPI_Transform transform(unplaced, shape.Location().Transformation(), true);
        if (!transform.IsDone() || transform.Shape().IsNull())
            return TopoDS_Shape();
        const TopoDS_Shape copy = transform.Shape();
        return into.copyNamesFrom(names, copy, shape) ? copy : TopoDS_Shape();
    } catch (const Standard_Failure&) {
        return TopoDS_Shape();
    }
}

// A piece of a cylindrical wall, less than a whole turn: its surface, the
// bounds of its parameters on it, and what it belongs to.
struct Wall {
    gp_Cylinder cylinder;
    double u0, u1, v0, v1;
    size_t owner = 0;
    double offset = 0;  // how far its axis passes from the origin
};

// The pieces of cylindrical walls of `shape`, less than a whole turn each:
// whole walls seamed apart are joined.
std::vector<Wall> partialWalls(const TopoDS_Shape& shape)
{
    std::vector<Wall> walls;
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
        BRepAdaptor_Surface surface(TopoDS::Face(it.Current()), false);
        if (surface.GetType() != GeomAbs_Cylinder)
            continue;
        Wall wall{surface.Cylinder(), 0, 0, 0, 0};
        BRepTools::UVBounds(TopoDS::Face(it.Current()), wall.u0, wall.u1, wall.v0, wall.v1);
        if (wall.u1 - wall.u0 >= 2 * M_PI - 1e-9)
            continue;
        walls.push_back(wall);
    }
    return walls;
}

// Whether the walls `a` and `b`, on one cylinder, share some of it: their
// turns about the axis and their spans along it overlap by more than
// `tolerance`, not only meet.
bool wallsOverlap(const Wall& a, const Wall& b, double tolerance)
{
    const gp_Ax3& pa = a.cylinder.Position();
    const gp_Ax3& pb = b.cylinder.Position();
    // Along the axis, in a's parameter.
    const double sense = pa.Direction().Dot(pb.Direction()) > 0 ? 1 : -1;
    const double shift = gp_Vec(pa.Location(), pb.Location()).Dot(gp_Vec(pa.Direction()));
    const double w0 = shift + sense * (sense > 0 ? b.v0 : b.v1);
    const double w1 = shift + sense * (sense > 0 ? b.v1 : b.v0);
    if (std::min(a.v1, w1) - std::max(a.v0, w0) <= tolerance)
        return false;
    // About the axis: b's turn in a's angle, its sense as b's frame turns.
    const auto angleOf = [&](const gp_Dir& d) {
        return std::atan2(d.Dot(pa.YDirection()), d.Dot(pa.XDirection()));
    };
    const double x = angleOf(pb.XDirection());
    const double turn = std::remainder(angleOf(pb.YDirection()) - x, 2 * M_PI) > 0 ? 1 : -1;
    double t0 = x + turn * (turn > 0 ? b.u0 : b.u1);
    const double length = b.u1 - b.u0;
    const double angular = tolerance / a.cylinder.Radius();
    // Every place of b's turn a whole turn from another, against a's.
    t0 = a.u0 + std::fmod(std::fmod(t0 - a.u0, 2 * M_PI) + 2 * M_PI, 2 * M_PI);
    for (const double start : {t0 - 2 * M_PI, t0}) {
        if (std::min(a.u1, start + length) - std::max(a.u0, start) > angular)
            return true;
    }
    return false;
}

// True when two of `walls` lie on one cylinder within `tolerance` with their
// seams in different places; with `ofCopiesApart`, only two of different
// owners that share some of the cylinder.
bool seamedApart(std::vector<Wall>& walls, double tolerance, bool ofCopiesApart)
{
    for (Wall& wall : walls)
        wall.offset = gp_Lin(wall.cylinder.Axis()).Distance(gp::Origin());
    std::sort(walls.begin(), walls.end(), [](const Wall& a, const Wall& b) { return a.offset < b.offset; });
    for (size_t i = 0; i < walls.size(); ++i) {
        const gp_Ax3& a = walls[i].cylinder.Position();
        for (size_t j = i + 1; j < walls.size() && walls[j].offset - walls[i].offset <= 2 * tolerance; ++j) {
            if (ofCopiesApart && walls[i].owner == walls[j].owner)
                continue;
            const gp_Ax3& b = walls[j].cylinder.Position();
            if (std::fabs(walls[i].cylinder.Radius() - walls[j].cylinder.Radius()) > tolerance ||
                !a.Direction().IsParallel(b.Direction(), 1e-12) ||
                gp_Lin(a.Axis()).Distance(b.Location()) > tolerance)
                continue;
            if (a.XDirection().Angle(b.XDirection()) > 1e-9 &&
                (!ofCopiesApart || wallsOverlap(walls[i], walls[j], tolerance)))
                return true;
        }
    }
    return false;
}

}  // namespace

// True when two cylindrical faces of `shapes`, each less than a whole turn,
// lie on one cylinder within `tolerance` though on surfaces whose seams
// stand elsewhere: the walls of overlapping holes that stand exactly on one
// another in two copies, each hole a turned copy of another (a ring of
// holes in a patterned flange). Open CASCADE's simplification after a
// fuse, asked to join such pieces into one face within the tolerance, can
// run on without end building the joined face's wires.
bool cylindersSeamedApart(const std::vector<const TopoDS_Shape*>& shapes, double tolerance)
{
    std::vector<Wall> walls;
    for (const TopoDS_Shape* shape : shapes) {
        const std::vector<Wall> own = partialWalls(*shape);
        walls.insert(walls.end(), own.begin(), own.end());
    }
    return seamedApart(walls, tolerance, false);
}

bool copyWallsSeamedApart(const TopoDS_Shape& host, const TopoDS_Shape& copy, const std::vector<gp_Trsf>& moves,
                          double tolerance)
{
    // Every copy's walls are the first's, moved: its faces are looked at
    // once.
    const std::vector<Wall> own = partialWalls(copy);
    if (own.empty())
        return false;
    std::vector<Wall> walls = partialWalls(host);
    walls.reserve(walls.size() + own.size() * moves.size());
    for (size_t k = 0; k < moves.size(); ++k) {
        for (Wall wall : own) {
            // A move keeps the parameters of a surface moved with it.
            wall.cylinder.Transform(moves[k]);
            wall.owner = k + 1;
            walls.push_back(wall);
        }
    }
    return seamedApart(walls, tolerance, true);
}

bool combineInOneOperation(const xjdb::ElementImpl& element, const TopoDS_Shape& input, const TopoNaming& naming,
                           const std::vector<CopyToCombine>& copies, bool cut, CombinedCopies& combined,
                           bool refuseEdgesOfNoLength, bool placedByFeature)
{
    // The operation runs on copies of its own, as each copy's combination
    // does, with the names carried over onto them.
    TopoNaming work;
    const TopoDS_Shape argument = ownCopy(input, naming, work);
    if (argument.IsNull())
        return false;
    std::vector<TopoDS_Shape> tools;
    tools.reserve(copies.size());
    std::vector<gp_Trsf> placements;
    placements.reserve(copies.size());
    TopTools_ListOfShape toolList;
    for (const CopyToCombine& copy : copies) {
        placements.push_back(*copy.frame);
        tools.push_back(placedCopy(*copy.shape, *copy.naming, work));
        if (tools.back().IsNull())
            return false;
        toolList.Append(tools.back());
    }
    try {
        OCC_CATCH_SIGNALS
        if (flushCopiesMeet(argument, tools) || copiesOnPlanesAllButOne(tools))
            return false;
        std::unique_ptr<BRepAlgoAPI_BooleanOperation> operation;
        if (cut)
            operation = std::make_unique<BRepAlgoAPI_Cut>();
        else
            operation = std::make_unique<BRepAlgoAPI_Fuse>();
        TopTools_ListOfShape arguments;
        arguments.Append(argument);
        operation->SetArguments(arguments);
        operation->SetTools(toolList);
        operation->SetNonDestructive(false);
        operation->Build();
        if (!operation->IsDone() || operation->Shape().IsNull())
            return false;
        TopoDS_Shape result = operation->Shape();
        if (copyEdgeOnWholeHostEdge(*operation, argument, tools))
            return false;
        // A fuse is simplified as each copy's own fuse is, by the steps of
        // Open CASCADE's SimplifyResult, keeping the step's history.
        std::optional<ShapeUpgrade_UnifySameDomain> unifier;
        Handle(BRepTools_History) unified;
        if (!cut) {
            // Walls on one cylinder seamed apart are joined after all else
            // that lies exactly on one surface: a first pass within no
            // tolerance, then the step's own, their histories merged.
            std::optional<ShapeUpgrade_UnifySameDomain> exact;
            if (cylindersSeamedApart({&result}, operation->FuzzyValue())) {
                exact.emplace(result, true, true, true);
                exact->SetLinearTolerance(0);
                exact->SetAngularTolerance(1e-12);
                exact->SetSafeInputMode(false);
                exact->AllowInternalEdges(false);
                exact->Build();
                result = exact->Shape();
                if (result.IsNull())
                    return false;
            }
            unifier.emplace(result, true, true, true);
            unifier->SetLinearTolerance(operation->FuzzyValue());
            unifier->SetAngularTolerance(1e-12);
            unifier->SetSafeInputMode(false);
            unifier->AllowInternalEdges(false);
            unifier->Build();
            result = unifier->Shape();
            if (result.IsNull())
                return false;
            unified = unifier->History();
            if (exact) {
                unified = exact->History();
                unified->Merge(unifier->History());
            }
        }
        if (refuseEdgesOfNoLength && leavesEdgeOfNoLength(argument, result))
            return false;
        TopoNaming arranged;
        std::vector<std::vector<uint32_t>> copyFaces;
        const ArrangedCopies arrangement{operation.get(), argument, &tools, &work, element.getId().value(), !cut,
                                         result, unified.get(), &placements, placedByFeature};
        if (!nameArrangedCopies(arrangement, arranged, copyFaces) ||
            !namesOneToOne(arranged, mapOf(result, TopAbs_FACE), mapOf(result, TopAbs_EDGE)))
            return false;
        combined.naming = std::move(arranged);
        combined.shape = result;
        combined.copyFaces = std::move(copyFaces);
        return true;
    } catch (const Standard_Failure&) {
        return false;
    }
}

void forceCopyByCopy(bool forced)
{
    copyByCopyForced = forced;
}

bool isCopyByCopyForced()
{
    return copyByCopyForced;
}


CombinationWay lastCombinationWay()
{
    return lastWay;
}

void noteCombinationWay(CombinationWay way)
{
    lastWay = way;
}

bool lastLoopWasInvalid()
{
    return lastLoopInvalid;
}

void noteLoopInvalid(bool invalid)
{
    lastLoopInvalid = invalid;
}

ChainWatch::ChainWatch(bool refuseOneOperation) : _outer(chain)
{
    chain = State();
    chain.refused = refuseOneOperation;
}

ChainWatch::~ChainWatch()
{
    chain = _outer;
}

bool ChainWatch::oneOperationTaken() const
{
    return chain.oneOperation;
}

bool isOneOperationRefused()
{
    return chain.refused;
}

void noteOneOperationTaken()
{
    chain.oneOperation = true;
}

}  // namespace xj3d::detail

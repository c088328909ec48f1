#include "PieceNumbers.h"

#include <xj3d/TopoNaming.h>

#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Curve.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_Surface.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Geom_SweptSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Vertex.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace xj3d::detail {

namespace {

void appendNames(BoundKey& key, std::vector<std::vector<uint32_t>> names)
{
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    key.push_back(static_cast<uint32_t>(names.size()));
    for (const std::vector<uint32_t>& name : names) {
        key.push_back(static_cast<uint32_t>(name.size()));
        key.insert(key.end(), name.begin(), name.end());
    }
}

}  // namespace

std::vector<uint32_t> edgeIdentity(const std::vector<uint32_t>& oldEdgeName)
{
    std::vector<uint32_t> identity{1};
    identity.insert(identity.end(), oldEdgeName.begin(), oldEdgeName.end());
    return identity;
}

std::vector<uint32_t> sectionIdentity(const std::vector<uint32_t>& argumentFace, const std::vector<uint32_t>& toolFace)
{
    std::vector<uint32_t> identity{2, static_cast<uint32_t>(argumentFace.size())};
    identity.insert(identity.end(), argumentFace.begin(), argumentFace.end());
    identity.insert(identity.end(), toolFace.begin(), toolFace.end());
    return identity;
}

BoundKey FaceBounds::key() const
{
    BoundKey key;
    appendNames(key, otherLumps);
    appendNames(key, ownEdges);
    appendNames(key, otherEdges);
    return key;
}

BoundKey edgeKey(std::vector<std::vector<std::vector<uint32_t>>> ends)
{
    std::vector<BoundKey> written;
    for (std::vector<std::vector<uint32_t>>& end : ends) {
        written.emplace_back();
        appendNames(written.back(), std::move(end));
    }
    // Whichever way the edge runs.
    std::sort(written.begin(), written.end());
    BoundKey key{static_cast<uint32_t>(written.size())};
    for (const BoundKey& end : written)
        key.insert(key.end(), end.begin(), end.end());
    return key;
}

BoundKey endIdentity(const std::vector<std::vector<uint32_t>>& neighbourNames)
{
    std::vector<std::vector<uint32_t>> identities;
    identities.reserve(neighbourNames.size());
    for (const std::vector<uint32_t>& name : neighbourNames)
        identities.push_back(edgeIdentity(name));
    BoundKey identity;
    appendNames(identity, std::move(identities));
    return identity;
}

const std::vector<uint32_t>& wholeShapeLump()
{
    static const std::vector<uint32_t> lump{0};
    return lump;
}

std::vector<std::vector<uint32_t>> lumpsOf(const TopoDS_Shape& shape, const TopoNaming& names, ShapeMap<int>& lumpOf)
{
    std::vector<TopoDS_Shape> solids;
    for (TopExp_Explorer solid(shape, TopAbs_SOLID); solid.More(); solid.Next())
        solids.push_back(solid.Current());
    if (solids.empty())
        solids.push_back(shape);
    std::vector<std::vector<uint32_t>> lumps;
    for (const TopoDS_Shape& solid : solids) {
        // The least name among its faces; an unnamed lump is taken whole.
        std::vector<uint32_t> least;
        for (TopExp_Explorer face(solid, TopAbs_FACE); face.More(); face.Next()) {
            std::vector<uint32_t> name = names.getName(face.Current());
            if (!name.empty() && (least.empty() || name < least))
                least = std::move(name);
        }
        const int lump = static_cast<int>(lumps.size());
        lumps.push_back(least.empty() ? wholeShapeLump() : least);
        for (TopAbs_ShapeEnum type : {TopAbs_FACE, TopAbs_EDGE}) {
            for (TopExp_Explorer sub(solid, type); sub.More(); sub.Next()) {
                if (!lumpOf.find(sub.Current()))
                    lumpOf.set(sub.Current(), lump);
            }
        }
    }
    return lumps;
}

namespace {

// Written with its length first, so that a key of several parts compares
// part by part.
void appendPart(BoundKey& key, const BoundKey& part)
{
    key.push_back(static_cast<uint32_t>(part.size()));
    key.insert(key.end(), part.begin(), part.end());
}

}  // namespace

std::vector<BoundKey> edgePieceKeys(const SplitEdge& edge, const std::vector<EdgePiece>& pieces,
                                    std::vector<size_t>& alike)
{
    const size_t n = pieces.size();
    const bool periodic = edge.period > 0;
    // Where a parameter lies from `from`, forward, within one period.
    const auto ahead = [&](double u, double from) {
        const double d = u - from;
        return periodic ? d - edge.period * std::floor(d / edge.period) : d;
    };
    // Each piece's ends in the sense it is read in: [0] where it starts.
    std::vector<std::array<const PieceEnd*, 2>> sensed(n);
    for (size_t i = 0; i < n; ++i) {
        const PieceEnd& a = pieces[i].ends[0];
        const PieceEnd& b = pieces[i].ends[1];
        // Along the parameter the piece runs from the end whose way forward
        // reaches its inner point before the other end.
        bool aFirst = periodic ? ahead(pieces[i].inside, a.parameter) < ahead(b.parameter, a.parameter)
                               : a.parameter <= b.parameter;
        if (!edge.forward)
            aFirst = !aFirst;
        sensed[i] = aFirst ? std::array<const PieceEnd*, 2>{&a, &b} : std::array<const PieceEnd*, 2>{&b, &a};
    }
    // The two pieces beside a closed edge's vertex: the one that ends there
    // and the one that starts there.
    std::vector<size_t> endsAtVertex;
    std::vector<size_t> startsAtVertex;
    for (size_t i = 0; i < n; ++i) {
        if (sensed[i][1]->kind == PieceEnd::Kind::Closing)
            endsAtVertex.push_back(i);
        if (sensed[i][0]->kind == PieceEnd::Kind::Closing)
            startsAtVertex.push_back(i);
    }
    const bool arcThroughVertex =
        endsAtVertex.size() == 1 && startsAtVertex.size() == 1 && endsAtVertex[0] != startsAtVertex[0];
    const auto told = [&](const PieceEnd& end) {
        BoundKey identity;
        if (end.kind == PieceEnd::Kind::Own) {
            identity.push_back(1);
            if (end.own < edge.ends.size())
                identity.insert(identity.end(), edge.ends[end.own].begin(), edge.ends[end.own].end());
        } else if (end.kind == PieceEnd::Kind::Cut) {
            identity.push_back(2);
            appendNames(identity, end.lumps);
        } else {
            identity.push_back(3);
        }
        return identity;
    };
    std::vector<BoundKey> keys(n);
    for (size_t i = 0; i < n; ++i) {
        for (int side = 0; side < 2; ++side) {
            const PieceEnd* end = sensed[i][side];
            // A closed edge's vertex is no end: the far end of the arc's
            // other piece is.
            if (end->kind == PieceEnd::Kind::Closing && arcThroughVertex) {
                const size_t other = side == 0 ? endsAtVertex[0] : startsAtVertex[0];
                end = sensed[other][side];
            }
            appendPart(keys[i], told(*end));
        }
        // The arc's piece after the vertex; the one before it answers to the
        // arc's own key.
        if (arcThroughVertex && i == startsAtVertex[0])
            keys[i].push_back(1);
    }
    alike.clear();
    std::vector<size_t> byKey(n);
    std::iota(byKey.begin(), byKey.end(), 0);
    std::sort(byKey.begin(), byKey.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    for (size_t k = 0; k < n; ++k) {
        const bool same = (k > 0 && keys[byKey[k]] == keys[byKey[k - 1]]) ||
                          (k + 1 < n && keys[byKey[k]] == keys[byKey[k + 1]]);
        if (same)
            alike.push_back(byKey[k]);
    }
    std::sort(alike.begin(), alike.end());
    return keys;
}

namespace {

// The parameter of a point on `curve` (in its own frame, `location` taken
// out of the point).
double projected(gp_Pnt point, const Handle(Geom_Curve)& curve, const TopLoc_Location& location, double otherwise)
{
    if (!location.IsIdentity())
        point.Transform(location.Transformation().Inverted());
    GeomAPI_ProjectPointOnCurve projection(point, curve);
    return projection.NbPoints() > 0 ? projection.LowerDistanceParameter() : otherwise;
}

}  // namespace

double parameterOn(const TopoDS_Shape& reference, const TopoDS_Shape& vertex)
{
    TopLoc_Location location;
    double first = 0;
    double last = 0;
    const Handle(Geom_Curve) curve = BRep_Tool::Curve(TopoDS::Edge(reference), location, first, last);
    if (curve.IsNull())
        return 0;
    return projected(BRep_Tool::Pnt(TopoDS::Vertex(vertex)), curve, location, first);
}

PieceParameters parametersOn(const TopoDS_Shape& reference, const TopoDS_Shape& piece)
{
    TopLoc_Location referenceLocation;
    double first = 0;
    double last = 0;
    const Handle(Geom_Curve) curve = BRep_Tool::Curve(TopoDS::Edge(reference), referenceLocation, first, last);
    PieceParameters out;
    if (curve.IsNull())
        return out;
    const TopoDS_Edge& edge = TopoDS::Edge(piece);
    TopoDS_Vertex start;
    TopoDS_Vertex end;
    TopExp::Vertices(edge, start, end);
    TopLoc_Location location;
    double from = 0;
    double to = 0;
    const Handle(Geom_Curve) own = BRep_Tool::Curve(edge, location, from, to);
    if (own.IsNull())
        return out;
    // Cut from the same curve: its own parameters are on it.
    if (own == curve && location.IsEqual(referenceLocation)) {
        out.inside = 0.5 * (from + to);
        out.first = start.IsNull() ? from : BRep_Tool::Parameter(start, edge);
        out.last = end.IsNull() ? to : BRep_Tool::Parameter(end, edge);
        return out;
    }
    out.inside = projected(own->Value(0.5 * (from + to)).Transformed(location.Transformation()), curve,
                           referenceLocation, first);
    out.first = start.IsNull() ? out.inside : projected(BRep_Tool::Pnt(start), curve, referenceLocation, first);
    out.last = end.IsNull() ? out.inside : projected(BRep_Tool::Pnt(end), curve, referenceLocation, first);
    return out;
}

double periodOf(const TopoDS_Shape& edge)
{
    double first = 0;
    double last = 0;
    const Handle(Geom_Curve) curve = BRep_Tool::Curve(TopoDS::Edge(edge), first, last);
    return !curve.IsNull() && curve->IsPeriodic() ? curve->Period() : 0.0;
}

namespace {

// FNV-1a over the key's values.
uint64_t hashOf(const BoundKey& key)
{
    uint64_t hash = 14695981039346656037ull;
    const auto mix = [&](uint32_t value) {
        for (int byte = 0; byte < 4; ++byte) {
            hash ^= (value >> (8 * byte)) & 0xffu;
            hash *= 1099511628211ull;
        }
    };
    mix(static_cast<uint32_t>(key.size()));
    for (uint32_t value : key)
        mix(value);
    return hash;
}

// Joined to a key, before what tells pieces of that key apart: a rank by
// place in the frame, the walls met, the knot spans on the shared wall, a
// rank on it.
constexpr uint32_t kRankMark = 0xffffffffu;
constexpr uint32_t kWallsMark = 0xfffffffeu;
constexpr uint32_t kSpanMark = 0xfffffffdu;
constexpr uint32_t kWallRankMark = 0xfffffffcu;
// A rank by place in a frame a feature's placement turns: such pieces were
// once ranked in the world, and a name a document stored then must find no
// piece rather than the one now holding its rank.
constexpr uint32_t kFeatureRankMark = 0xfffffffbu;

// Parameters on a wall closer than this cannot be told apart.
constexpr double kParameterTolerance = 1e-9;

// The groups of `members` whose keys in `full` are equal, in key order.
std::vector<std::vector<size_t>> groupsOf(const std::vector<size_t>& members, const std::vector<BoundKey>& full)
{
    std::vector<size_t> order = members;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return full[a] < full[b]; });
    std::vector<std::vector<size_t>> groups;
    for (size_t k = 0; k < order.size(); ++k) {
        if (k == 0 || full[order[k]] != full[order[k - 1]])
            groups.emplace_back();
        groups.back().push_back(order[k]);
    }
    return groups;
}

std::vector<std::vector<uint32_t>> wallNames(const TiePlace& place)
{
    std::vector<std::vector<uint32_t>> names;
    for (const WallPlace& wall : place.walls)
        names.push_back(wall.wall);
    return names;
}

const WallPlace* wallNamed(const TiePlace& place, const std::vector<uint32_t>& name)
{
    for (const WallPlace& wall : place.walls) {
        if (wall.wall == name)
            return &wall;
    }
    return nullptr;
}

// Ranks tied pieces by place in their frame, the count and rank joined to
// their keys.
bool rankByMass(const std::vector<size_t>& group, const std::vector<TiePlace>& places, std::vector<BoundKey>& full)
{
    std::vector<SplitMass> tied;
    bool byFeature = false;
    for (size_t i : group) {
        tied.push_back(i < places.size() ? places[i].mass : SplitMass());
        byFeature = byFeature || (i < places.size() && places[i].byFeature);
    }
    std::vector<uint32_t> ranks;
    const bool told = rankPiecesTieBroken(tied, ranks);
    const uint32_t mark = byFeature ? kFeatureRankMark : kRankMark;
    for (size_t k = 0; k < group.size(); ++k)
        full[group[k]].insert(full[group[k]].end(), {mark, static_cast<uint32_t>(group.size()), ranks[k]});
    return told;
}

// Tells apart pieces of one key: by the walls they meet, then on the least
// wall they all meet by its knot spans and by where they lie on it; by
// place in their frame where they share no wall or lie alike on it.
bool tellTied(const std::vector<size_t>& group, const std::vector<TiePlace>& places, std::vector<BoundKey>& full)
{
    if (group.size() < 2)
        return true;
    const auto placeOf = [&](size_t i) -> const TiePlace& {
        static const TiePlace none;
        return i < places.size() ? places[i] : none;
    };
    // Different walls: their names join the key.
    const std::vector<std::vector<uint32_t>> firstWalls = wallNames(placeOf(group[0]));
    const bool sameWalls = std::all_of(group.begin(), group.end(),
                                       [&](size_t i) { return wallNames(placeOf(i)) == firstWalls; });
    if (!sameWalls) {
        for (size_t i : group) {
            full[i].push_back(kWallsMark);
            appendNames(full[i], wallNames(placeOf(i)));
        }
        bool told = true;
        for (const std::vector<size_t>& sub : groupsOf(group, full))
            told = tellTied(sub, places, full) && told;
        return told;
    }
    if (firstWalls.empty())
        return rankByMass(group, places, full);
    const std::vector<uint32_t>& wall = firstWalls.front();
    // The knot spans their ends lie in, on a B-spline wall.
    const bool spanned = std::any_of(group.begin(), group.end(),
                                     [&](size_t i) { return !wallNamed(placeOf(i), wall)->spans.empty(); });
    std::vector<std::vector<size_t>> groups{group};
    if (spanned) {
        for (size_t i : group) {
            const std::vector<uint32_t>& spans = wallNamed(placeOf(i), wall)->spans;
            full[i].push_back(kSpanMark);
            full[i].push_back(static_cast<uint32_t>(spans.size()));
            full[i].insert(full[i].end(), spans.begin(), spans.end());
        }
        groups = groupsOf(group, full);
    }
    bool told = true;
    for (std::vector<size_t>& sub : groups) {
        if (sub.size() < 2)
            continue;
        std::stable_sort(sub.begin(), sub.end(), [&](size_t a, size_t b) {
            const WallPlace* pa = wallNamed(placeOf(a), wall);
            const WallPlace* pb = wallNamed(placeOf(b), wall);
            return std::make_pair(pa->u, pa->v) < std::make_pair(pb->u, pb->v);
        });
        bool apart = true;
        for (size_t k = 1; k < sub.size() && apart; ++k) {
            const WallPlace* pa = wallNamed(placeOf(sub[k - 1]), wall);
            const WallPlace* pb = wallNamed(placeOf(sub[k]), wall);
            apart = std::fabs(pa->u - pb->u) > kParameterTolerance || std::fabs(pa->v - pb->v) > kParameterTolerance;
        }
        if (!apart) {
            told = rankByMass(sub, places, full) && told;
            continue;
        }
        for (size_t k = 0; k < sub.size(); ++k)
            full[sub[k]].insert(full[sub[k]].end(),
                                {kWallRankMark, static_cast<uint32_t>(sub.size()), static_cast<uint32_t>(k + 1)});
    }
    return told;
}

}  // namespace

bool numberByBounds(const std::vector<BoundKey>& keys, const std::vector<TiePlace>& places,
                    std::vector<uint32_t>& numbers)
{
    const size_t n = keys.size();
    std::vector<size_t> all(n);
    std::iota(all.begin(), all.end(), 0);
    std::vector<BoundKey> full(keys);
    bool told = true;
    for (const std::vector<size_t>& group : groupsOf(all, keys))
        told = tellTied(group, places, full) && told;
    std::vector<size_t> order = all;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return full[a] < full[b]; });
    numbers.assign(n, 0);
    std::vector<uint32_t> taken;
    for (size_t i : order) {
        uint32_t offset = static_cast<uint32_t>(hashOf(full[i]) % kBoundNumberSpan);
        while (std::find(taken.begin(), taken.end(), offset) != taken.end())
            offset = (offset + 1) % kBoundNumberSpan;
        taken.push_back(offset);
        numbers[i] = kBoundNumberBase + offset;
    }
    return told;
}

bool numberByBounds(const std::vector<BoundKey>& keys, const std::vector<SplitMass>& pieces,
                    std::vector<uint32_t>& numbers)
{
    std::vector<TiePlace> places(keys.size());
    for (size_t i = 0; i < places.size() && i < pieces.size(); ++i)
        places[i].mass = pieces[i];
    return numberByBounds(keys, places, numbers);
}

std::vector<size_t> tiedPieces(const std::vector<BoundKey>& keys)
{
    const size_t n = keys.size();
    std::vector<size_t> byKey(n);
    std::iota(byKey.begin(), byKey.end(), 0);
    std::sort(byKey.begin(), byKey.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    std::vector<size_t> tied;
    for (size_t k = 0; k < n; ++k) {
        if ((k > 0 && keys[byKey[k]] == keys[byKey[k - 1]]) || (k + 1 < n && keys[byKey[k]] == keys[byKey[k + 1]]))
            tied.push_back(byKey[k]);
    }
    std::sort(tied.begin(), tied.end());
    return tied;
}

std::vector<std::vector<uint32_t>> copyLumps(const std::vector<std::vector<uint32_t>>& lumps)
{
    std::vector<size_t> order(lumps.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return lumps[a] < lumps[b]; });
    std::vector<std::vector<uint32_t>> told(lumps.size());
    for (size_t k = 0; k < order.size(); ++k)
        told[order[k]] = {0, 1, static_cast<uint32_t>(k)};
    return told;
}

const std::vector<uint32_t>& madeByCopy()
{
    static const std::vector<uint32_t> made{0, 2};
    return made;
}

void TiePlace::placeIn(const SplitFrame& frame)
{
    mass = inFrame(mass, frame);
    byFeature = frame.byFeature;
}

const std::vector<uint32_t>& ownWall()
{
    static const std::vector<uint32_t> own{0, 3};
    return own;
}

namespace {

// A place on a periodic curve or surface closer to its seam than this share
// of the period is on the seam: a piece that the seam halves (a ring's copy
// turns its seam onto its axis of symmetry) has its centre found a hair to
// either side of it, as the two ends of the period.
constexpr double kSeamShare = 1e-5;

// `value` brought into [from, from + period) on a periodic parameter, a
// value on the seam to `from`.
double inPeriod(double value, bool periodic, double from, double period)
{
    if (!periodic || period <= 0)
        return value;
    const double in = value - period * std::floor((value - from) / period);
    return in > from + period * (1 - kSeamShare) ? from : in;
}

// The index of the knot span of `knots` holding `u`.
uint32_t spanOf(const TColStd_Array1OfReal& knots, double u)
{
    uint32_t span = 0;
    for (int i = knots.Lower() + 1; i < knots.Upper(); ++i) {
        if (u > knots(i) + kParameterTolerance)
            ++span;
    }
    return span;
}

}  // namespace

WallPlace placeOnWall(const TopoDS_Shape& wall, const std::vector<uint32_t>& name, const gp_XYZ& centre,
                      const std::vector<gp_XYZ>& ends)
{
    WallPlace place;
    place.wall = name;
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(TopoDS::Face(wall));
    if (surface.IsNull())
        return place;
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    surface->Bounds(u0, u1, v0, v1);
    const auto onSurface = [&](const gp_XYZ& point, double& u, double& v) {
        GeomAPI_ProjectPointOnSurf projection(gp_Pnt(point), surface);
        if (projection.NbPoints() == 0)
            return false;
        projection.LowerDistanceParameters(u, v);
        u = inPeriod(u, surface->IsUPeriodic(), u0, surface->IsUPeriodic() ? surface->UPeriod() : 0);
        v = inPeriod(v, surface->IsVPeriodic(), v0, surface->IsVPeriodic() ? surface->VPeriod() : 0);
        return true;
    };
    onSurface(centre, place.u, place.v);
    // A B-spline wall (or one swept from a B-spline curve): the spans its
    // ends lie in, which stay with the curve's poles whatever moves them.
    Handle(Geom_Surface) basis = surface;
    while (const auto trimmed = Handle(Geom_RectangularTrimmedSurface)::DownCast(basis))
        basis = trimmed->BasisSurface();
    Handle(Geom_BSplineSurface) spline = Handle(Geom_BSplineSurface)::DownCast(basis);
    Handle(Geom_BSplineCurve) swept;
    if (const auto extrusion = Handle(Geom_SweptSurface)::DownCast(basis)) {
        Handle(Geom_Curve) curve = extrusion->BasisCurve();
        while (const auto trimmed = Handle(Geom_TrimmedCurve)::DownCast(curve))
            curve = trimmed->BasisCurve();
        if (Handle(Geom_SurfaceOfLinearExtrusion)::DownCast(basis))
            swept = Handle(Geom_BSplineCurve)::DownCast(curve);
    }
    if (spline.IsNull() && swept.IsNull())
        return place;
    std::vector<uint32_t> spans;
    for (const gp_XYZ& end : ends) {
        double u = 0, v = 0;
        if (!onSurface(end, u, v))
            continue;
        if (!spline.IsNull()) {
            spans.push_back(spanOf(spline->UKnots(), u));
            spans.push_back(spanOf(spline->VKnots(), v));
        } else {
            spans.push_back(spanOf(swept->Knots(), u));
        }
    }
    std::sort(spans.begin(), spans.end());
    place.spans = std::move(spans);
    return place;
}

WallPlace wallNamed(const std::vector<uint32_t>& name)
{
    WallPlace place;
    place.wall = name;
    return place;
}

WallPlace placeOnCurve(const TopoDS_Shape& edge, const gp_XYZ& centre)
{
    WallPlace place;
    place.wall = ownWall();
    double first = 0, last = 0;
    const Handle(Geom_Curve) curve = BRep_Tool::Curve(TopoDS::Edge(edge), first, last);
    if (curve.IsNull())
        return place;
    GeomAPI_ProjectPointOnCurve projection(gp_Pnt(centre), curve);
    if (projection.NbPoints() > 0)
        place.u = inPeriod(projection.LowerDistanceParameter(), curve->IsPeriodic(), curve->FirstParameter(),
                           curve->IsPeriodic() ? curve->Period() : 0);
    return place;
}

void addWall(std::vector<WallPlace>& walls, WallPlace place)
{
    for (const WallPlace& wall : walls) {
        if (wall.wall == place.wall)
            return;
    }
    walls.push_back(std::move(place));
    std::sort(walls.begin(), walls.end(), [](const WallPlace& a, const WallPlace& b) { return a.wall < b.wall; });
}

}  // namespace xj3d::detail

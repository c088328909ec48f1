#include "SplitOrder.h"

#include <xj3d/TopoNaming.h>

#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_Conic.hxx>
#include <Geom_Curve.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Mat.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <tuple>

namespace xj3d::detail {

namespace {

// Centres closer than this along the direction, and sizes closer than this
// part of the larger, cannot be told apart: the same piece computed as one
// face or as the sum of its parts differs by far less.
constexpr double kPlaceTolerance = 1e-6;
constexpr double kSizeTolerance = 1e-7;

}  // namespace

const gp_XYZ& splitOrderDirection()
{
    static const gp_XYZ direction = gp_XYZ(1.0, 0.6180339887498949, 0.4142135623730951).Normalized();
    return direction;
}

SplitMass splitMassOf(const TopoDS_Shape& shape)
{
    GProp_GProps props;
    if (shape.ShapeType() == TopAbs_FACE)
        BRepGProp::SurfaceProperties(shape, props);
    else
        BRepGProp::LinearProperties(shape, props);
    SplitMass mass;
    mass.mass = props.Mass();
    mass.moment = props.CentreOfMass().XYZ() * mass.mass;
    return mass;
}

SplitFrame splitFrameOf(const gp_Trsf& placement)
{
    SplitFrame frame;
    const gp_Mat linear = placement.HVectorialPart();
    for (int i = 1; i <= 3 && !frame.turned; ++i) {
        for (int j = 1; j <= 3; ++j) {
            if (std::fabs(linear.Value(i, j) - (i == j ? 1.0 : 0.0)) > 1e-12) {
                frame.turned = true;
                break;
            }
        }
    }
    frame.turned = frame.turned || std::fabs(placement.ScaleFactor() - 1.0) > 1e-12;
    if (frame.turned)
        frame.toCopy = placement.Inverted();
    return frame;
}

SplitMass inFrame(const SplitMass& mass, const SplitFrame& frame)
{
    if (!frame.turned || mass.mass <= 0)
        return mass;
    gp_XYZ centre = mass.moment / mass.mass;
    frame.toCopy.Transforms(centre);
    SplitMass placed;
    placed.mass = mass.mass;
    placed.moment = centre * mass.mass;
    return placed;
}

namespace {

// A group of pieces close in place along the direction, and the first of
// the ranks it holds (0-based).
struct PlaceGroup {
    std::vector<size_t> pieces;
    size_t start = 0;
};

// Ranks the pieces by place along the direction, then size; the groups it
// cannot tell apart are left to `untold` (their ranks unset).
void rankByPlace(const std::vector<SplitMass>& pieces, std::vector<uint32_t>& ranks, std::vector<PlaceGroup>& untold)
{
    const size_t n = pieces.size();
    std::vector<double> place(n);
    for (size_t i = 0; i < n; ++i)
        place[i] = pieces[i].mass > 0 ? (pieces[i].moment / pieces[i].mass).Dot(splitOrderDirection()) : 0;
    const auto samePlace = [&](size_t a, size_t b) { return std::fabs(place[a] - place[b]) <= kPlaceTolerance; };
    const auto sameSize = [&](size_t a, size_t b) {
        return std::fabs(pieces[a].mass - pieces[b].mass) <=
               kSizeTolerance * std::max({pieces[a].mass, pieces[b].mass, 1e-12});
    };
    // Whether a comes before b where the two can be told apart: by size at
    // the same place, else by place.
    const auto before = [&](size_t a, size_t b) {
        return samePlace(a, b) ? pieces[a].mass < pieces[b].mass : place[a] < place[b];
    };

    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return std::tie(place[a], pieces[a].mass, a) < std::tie(place[b], pieces[b].mass, b);
    });
    ranks.assign(n, 0);
    untold.clear();
    for (size_t start = 0; start < n;) {
        size_t end = start + 1;
        while (end < n && samePlace(order[end - 1], order[end]))
            ++end;
        const std::vector<size_t> group(order.begin() + static_cast<std::ptrdiff_t>(start),
                                        order.begin() + static_cast<std::ptrdiff_t>(end));
        // Where comparing pairs orders the group (each piece has its own
        // number of pieces before it), that is the order: a group whose
        // centres all lie within the tolerance of each other is ranked by
        // size. Where it does not (pairs close in place linked to pairs
        // apart, in a cycle), the group is ranked by size alone.
        bool told = true;
        std::vector<size_t> ahead(group.size(), 0);
        for (size_t a = 0; a < group.size() && told; ++a) {
            for (size_t b = a + 1; b < group.size(); ++b) {
                if (samePlace(group[a], group[b]) && sameSize(group[a], group[b])) {
                    told = false;
                    break;
                }
                ++ahead[before(group[a], group[b]) ? b : a];
            }
        }
        if (told) {
            std::vector<size_t> sorted = ahead;
            std::sort(sorted.begin(), sorted.end());
            bool ordered = true;
            for (size_t k = 0; k < sorted.size(); ++k)
                ordered = ordered && sorted[k] == k;
            if (ordered) {
                for (size_t k = 0; k < group.size(); ++k)
                    ranks[group[k]] = static_cast<uint32_t>(start + ahead[k] + 1);
            } else {
                std::vector<size_t> bySize = group;
                std::sort(bySize.begin(), bySize.end(), [&](size_t a, size_t b) {
                    return std::tie(pieces[a].mass, place[a], a) < std::tie(pieces[b].mass, place[b], b);
                });
                for (size_t k = 0; k < bySize.size() && told; ++k)
                    told = k == 0 || !sameSize(bySize[k - 1], bySize[k]);
                if (told) {
                    for (size_t k = 0; k < bySize.size(); ++k)
                        ranks[bySize[k]] = static_cast<uint32_t>(start + k + 1);
                }
            }
        }
        if (!told)
            untold.push_back({group, start});
        start = end;
    }
}

// Ranks a group of pieces place along the direction could not tell apart,
// in the ranks from `start` on: by x, y, z, then size where these order
// them within the tolerances, else by their exact values (false then).
bool rankGroupByCentres(const std::vector<SplitMass>& pieces, const PlaceGroup& group, std::vector<uint32_t>& ranks)
{
    const auto centreOf = [&](size_t i) {
        return pieces[i].mass > 0 ? gp_XYZ(pieces[i].moment / pieces[i].mass) : gp_XYZ();
    };
    // -1 when a comes first, 1 when b does, 0 when they cannot be told apart.
    const auto compare = [&](size_t a, size_t b) {
        const gp_XYZ ca = centreOf(a);
        const gp_XYZ cb = centreOf(b);
        for (int axis = 1; axis <= 3; ++axis) {
            const double d = ca.Coord(axis) - cb.Coord(axis);
            if (std::fabs(d) > kPlaceTolerance)
                return d < 0 ? -1 : 1;
        }
        const double d = pieces[a].mass - pieces[b].mass;
        if (std::fabs(d) > kSizeTolerance * std::max({pieces[a].mass, pieces[b].mass, 1e-12}))
            return d < 0 ? -1 : 1;
        return 0;
    };
    const std::vector<size_t>& members = group.pieces;
    const size_t n = members.size();
    std::vector<size_t> ahead(n, 0);
    bool told = true;
    for (size_t a = 0; a < n && told; ++a) {
        for (size_t b = a + 1; b < n; ++b) {
            const int order = compare(members[a], members[b]);
            if (order == 0) {
                told = false;
                break;
            }
            ++ahead[order < 0 ? b : a];
        }
    }
    if (told) {
        // Comparing pairs must order them all (no cycle through the tolerances).
        std::vector<size_t> sorted = ahead;
        std::sort(sorted.begin(), sorted.end());
        for (size_t k = 0; k < n && told; ++k)
            told = sorted[k] == k;
    }
    if (told) {
        for (size_t k = 0; k < n; ++k)
            ranks[members[k]] = static_cast<uint32_t>(group.start + ahead[k] + 1);
        return true;
    }
    // The exact values: the same order whatever order the pieces come in,
    // but for pieces of exactly one centre and size.
    std::vector<size_t> exact = members;
    std::stable_sort(exact.begin(), exact.end(), [&](size_t a, size_t b) {
        const gp_XYZ ca = centreOf(a);
        const gp_XYZ cb = centreOf(b);
        return std::make_tuple(ca.X(), ca.Y(), ca.Z(), pieces[a].mass) <
               std::make_tuple(cb.X(), cb.Y(), cb.Z(), pieces[b].mass);
    });
    for (size_t k = 0; k < n; ++k)
        ranks[exact[k]] = static_cast<uint32_t>(group.start + k + 1);
    return false;
}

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

bool rankPieces(const std::vector<SplitMass>& pieces, std::vector<uint32_t>& ranks)
{
    std::vector<PlaceGroup> untold;
    rankByPlace(pieces, ranks, untold);
    if (untold.empty())
        return true;
    for (size_t i = 0; i < pieces.size(); ++i)
        ranks[i] = static_cast<uint32_t>(i + 1);
    return false;
}

bool rankPiecesTieBroken(const std::vector<SplitMass>& pieces, std::vector<uint32_t>& ranks)
{
    std::vector<PlaceGroup> untold;
    rankByPlace(pieces, ranks, untold);
    bool told = true;
    for (const PlaceGroup& group : untold)
        told = rankGroupByCentres(pieces, group, ranks) && told;
    return told;
}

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

bool edgeSenseOf(const TopoDS_Shape& shape, const SplitFrame& frame)
{
    const TopoDS_Edge& edge = TopoDS::Edge(shape);
    TopLoc_Location location;
    double first = 0;
    double last = 0;
    const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, location, first, last);
    if (curve.IsNull())
        return true;
    gp_Trsf toFrame = location.Transformation();
    if (frame.turned)
        toFrame.PreMultiply(frame.toCopy);
    const gp_XYZ& along = splitOrderDirection();
    Handle(Geom_Curve) basis = curve;
    while (const auto trimmed = Handle(Geom_TrimmedCurve)::DownCast(basis))
        basis = trimmed->BasisCurve();
    if (const auto conic = Handle(Geom_Conic)::DownCast(basis)) {
        // Counter-clockwise about the axis pointed along the direction: the
        // turn from the centre to a point followed by its tangent.
        gp_Pnt point;
        gp_Vec tangent;
        curve->D1(0.5 * (first + last), point, tangent);
        gp_Pnt centre = conic->Location();
        point.Transform(toFrame);
        centre.Transform(toFrame);
        tangent.Transform(toFrame);
        return (point.XYZ() - centre.XYZ()).Crossed(tangent.XYZ()).Dot(along) >= 0;
    }
    const gp_XYZ from = curve->Value(first).Transformed(toFrame).XYZ();
    const gp_XYZ chord = curve->Value(last).Transformed(toFrame).XYZ() - from;
    if (chord.Modulus() > 1e-7)
        return chord.Dot(along) >= 0;
    // A closed curve: the sense its loop turns, from the area its polygon
    // sweeps about its first point.
    constexpr int kSamples = 32;
    gp_XYZ area;
    gp_XYZ previous = from;
    for (int i = 1; i <= kSamples; ++i) {
        const gp_XYZ next = curve->Value(first + (last - first) * i / kSamples).Transformed(toFrame).XYZ();
        area += (previous - from).Crossed(next - from);
        previous = next;
    }
    return area.Dot(along) >= 0;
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

// Joined to a key, before a rank, to tell pieces of that key apart.
constexpr uint32_t kRankMark = 0xffffffffu;

}  // namespace

bool numberByBounds(const std::vector<BoundKey>& keys, const std::vector<SplitMass>& pieces,
                    std::vector<uint32_t>& numbers)
{
    const size_t n = keys.size();
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    std::vector<BoundKey> full(keys);
    bool told = true;
    for (size_t start = 0; start < n;) {
        size_t end = start + 1;
        while (end < n && keys[order[end]] == keys[order[start]])
            ++end;
        if (end - start > 1) {
            // Alike in all their bounds: by place among themselves.
            std::vector<SplitMass> tied;
            for (size_t k = start; k < end; ++k)
                tied.push_back(order[k] < pieces.size() ? pieces[order[k]] : SplitMass());
            std::vector<uint32_t> ranks;
            told = rankPiecesTieBroken(tied, ranks) && told;
            for (size_t k = start; k < end; ++k)
                full[order[k]].insert(full[order[k]].end(), {kRankMark, ranks[k - start]});
        }
        start = end;
    }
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

}  // namespace xj3d::detail

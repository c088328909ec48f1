#include "SplitOrder.h"

#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_Curve.hxx>
#include <TopExp.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Mat.hxx>

#include <algorithm>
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
    appendNames(key, otherFaces);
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

std::vector<BoundKey> edgePieceKeys(const std::vector<EdgeEnd>& ends, double first, double period,
                                    const std::vector<EdgePiece>& pieces, std::vector<size_t>& alike)
{
    const size_t n = pieces.size();
    // The ends in the order they tell, the lesser first; ends that tell
    // alike in the order of the curve's parameter.
    std::vector<size_t> endOrder(ends.size());
    std::iota(endOrder.begin(), endOrder.end(), 0);
    std::sort(endOrder.begin(), endOrder.end(), [&](size_t a, size_t b) {
        return std::tie(ends[a].identity, ends[a].parameter, a) < std::tie(ends[b].identity, ends[b].parameter, b);
    });
    const bool fromAnEnd = ends.size() == 2 && ends[0].identity != ends[1].identity;
    const bool periodic = period > 0;
    // Where a parameter lies from `from`, forward, within one period.
    const auto ahead = [&](double u, double from) {
        const double d = u - from;
        return periodic ? d - period * std::floor(d / period) : d;
    };
    const double origin = fromAnEnd ? ends[endOrder[0]].parameter : first;
    double sense = 1.0;
    if (fromAnEnd && n > 0) {
        const double other = ends[endOrder[1]].parameter;
        // On a periodic curve the way to the other end is the one that
        // passes the pieces.
        sense = periodic ? (ahead(pieces[0].span.middle, origin) < ahead(other, origin) ? 1.0 : -1.0)
                         : (other < origin ? -1.0 : 1.0);
    }
    // From an end, pieces lie between the two ends: their middles tell their
    // order. From a closed edge's vertex, a piece can run across it, its
    // middle there: the pieces are ordered by where they start, one that
    // starts at the vertex (up to the measure's precision) first.
    std::vector<double> along(n);
    for (size_t i = 0; i < n; ++i) {
        if (fromAnEnd) {
            const double middle = pieces[i].span.middle;
            along[i] = sense > 0 ? ahead(middle, origin) : ahead(origin, middle);
            continue;
        }
        along[i] = ahead(pieces[i].span.start, origin);
        if (periodic && period - along[i] <= 1e-9 * period)
            along[i] = 0;
    }
    // Pieces do not overlap along the edge: their order is what both ways
    // of making them share, not the exact values.
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return std::tie(along[a], a) < std::tie(along[b], b); });
    std::vector<uint32_t> place(n, 0);
    for (size_t k = 1; k < n; ++k)
        place[order[k]] = along[order[k]] == along[order[k - 1]] ? place[order[k - 1]] : static_cast<uint32_t>(k);
    std::vector<BoundKey> keys(n);
    for (size_t i = 0; i < n; ++i) {
        BoundKey& key = keys[i];
        key.reserve(endOrder.size() + 1);
        // A piece keeping an end comes before one that does not; pieces
        // keeping neither follow in their order along the edge. Pieces that
        // keep the same end (the two beside a closed edge's vertex) are told
        // by what meets their own ends, then by place: their order along the
        // curve turns round where the copies about them are mirrored (a
        // ring's sense turned), where they lie does not.
        bool keepsAny = false;
        for (size_t end : endOrder) {
            const bool keeps = end < pieces[i].keeps.size() && pieces[i].keeps[end];
            keepsAny = keepsAny || keeps;
            key.push_back(keeps ? 0u : 1u);
        }
        key.push_back(keepsAny ? 0u : place[i] + 1);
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

PieceSpan spanAlong(double a, double b, double inside, double period)
{
    if (!(period > 0))
        return {std::min(a, b), 0.5 * (a + b)};
    const auto ahead = [period](double u, double from) {
        const double d = u - from;
        return d - period * std::floor(d / period);
    };
    // The piece runs forward from the end that reaches the inner point
    // before the other end.
    if (ahead(inside, a) < ahead(b, a))
        return {a, a + 0.5 * ahead(b, a)};
    return {b, b + 0.5 * ahead(a, b)};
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

PieceSpan spanOn(const TopoDS_Shape& reference, const TopoDS_Shape& piece)
{
    TopLoc_Location referenceLocation;
    double first = 0;
    double last = 0;
    const Handle(Geom_Curve) curve = BRep_Tool::Curve(TopoDS::Edge(reference), referenceLocation, first, last);
    if (curve.IsNull())
        return {};
    const TopoDS_Edge& edge = TopoDS::Edge(piece);
    TopLoc_Location location;
    double from = 0;
    double to = 0;
    const Handle(Geom_Curve) own = BRep_Tool::Curve(edge, location, from, to);
    if (own.IsNull())
        return {first, first};
    // Cut from the same curve: its own range is on it, in the curve's sense.
    if (own == curve && location.IsEqual(referenceLocation))
        return {from, 0.5 * (from + to)};
    const double inside = projected(own->Value(0.5 * (from + to)).Transformed(location.Transformation()), curve,
                                    referenceLocation, first);
    TopoDS_Vertex start;
    TopoDS_Vertex end;
    TopExp::Vertices(edge, start, end);
    if (start.IsNull() || end.IsNull() || start.IsSame(end))
        return {inside, inside};
    const double period = curve->IsPeriodic() ? curve->Period() : 0.0;
    return spanAlong(projected(BRep_Tool::Pnt(start), curve, referenceLocation, first),
                     projected(BRep_Tool::Pnt(end), curve, referenceLocation, first), inside, period);
}

double periodOf(const TopoDS_Shape& edge)
{
    double first = 0;
    double last = 0;
    const Handle(Geom_Curve) curve = BRep_Tool::Curve(TopoDS::Edge(edge), first, last);
    return !curve.IsNull() && curve->IsPeriodic() ? curve->Period() : 0.0;
}

bool rankByBounds(const std::vector<BoundKey>& keys, const std::vector<SplitMass>& pieces,
                  std::vector<uint32_t>& ranks)
{
    const size_t n = pieces.size();
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    ranks.assign(n, 0);
    bool told = true;
    for (size_t start = 0; start < n;) {
        size_t end = start + 1;
        while (end < n && keys[order[end]] == keys[order[start]])
            ++end;
        if (end - start == 1) {
            ranks[order[start]] = static_cast<uint32_t>(start + 1);
        } else {
            // Alike in all their bounds: by place among themselves.
            std::vector<SplitMass> tied;
            for (size_t k = start; k < end; ++k)
                tied.push_back(pieces[order[k]]);
            std::vector<uint32_t> tiedRanks;
            told = rankPiecesTieBroken(tied, tiedRanks) && told;
            for (size_t k = start; k < end; ++k)
                ranks[order[k]] = static_cast<uint32_t>(start + tiedRanks[k - start]);
        }
        start = end;
    }
    return told;
}

}  // namespace xj3d::detail

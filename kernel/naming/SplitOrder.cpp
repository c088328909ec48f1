#include "SplitOrder.h"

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

SplitFrame splitFrameOf(const gp_Trsf& placement, bool byFeature)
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
    frame.byFeature = frame.turned && byFeature;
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

}  // namespace xj3d::detail

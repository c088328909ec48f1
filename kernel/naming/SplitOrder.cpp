#include "SplitOrder.h"

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <gp_Mat.hxx>
#include <TopoDS_Shape.hxx>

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

bool rankPieces(const std::vector<SplitMass>& pieces, std::vector<uint32_t>& ranks)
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

    // By place; pieces equal in place and size come in the given order, but
    // they are a tie, whose ranks follow the given order anyway.
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return std::tie(place[a], pieces[a].mass, a) < std::tie(place[b], pieces[b].mass, b);
    });
    ranks.assign(n, 0);
    bool told = true;
    for (size_t start = 0; start < n && told;) {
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
        if (!told)
            break;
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
            for (size_t k = 0; k < bySize.size(); ++k) {
                if (k > 0 && sameSize(bySize[k - 1], bySize[k]))
                    told = false;
                ranks[bySize[k]] = static_cast<uint32_t>(start + k + 1);
            }
        }
        start = end;
    }
    if (!told) {
        for (size_t i = 0; i < n; ++i)
            ranks[i] = static_cast<uint32_t>(i + 1);
    }
    return told;
}

bool rankPiecesTieBroken(const std::vector<SplitMass>& pieces, std::vector<uint32_t>& ranks)
{
    if (rankPieces(pieces, ranks))
        return true;
    const size_t n = pieces.size();
    std::vector<gp_XYZ> centre(n);
    for (size_t i = 0; i < n; ++i)
        centre[i] = pieces[i].mass > 0 ? pieces[i].moment / pieces[i].mass : gp_XYZ();
    // -1 when a comes first, 1 when b does, 0 when they cannot be told apart.
    const auto compare = [&](size_t a, size_t b) {
        for (int axis = 1; axis <= 3; ++axis) {
            const double d = centre[a].Coord(axis) - centre[b].Coord(axis);
            if (std::fabs(d) > kPlaceTolerance)
                return d < 0 ? -1 : 1;
        }
        const double d = pieces[a].mass - pieces[b].mass;
        if (std::fabs(d) > kSizeTolerance * std::max({pieces[a].mass, pieces[b].mass, 1e-12}))
            return d < 0 ? -1 : 1;
        return 0;
    };
    std::vector<size_t> ahead(n, 0);
    for (size_t a = 0; a < n; ++a) {
        for (size_t b = a + 1; b < n; ++b) {
            const int order = compare(a, b);
            if (order == 0)
                return false;
            ++ahead[order < 0 ? b : a];
        }
    }
    // Comparing pairs must order them all (no cycle through the tolerances).
    std::vector<size_t> sorted = ahead;
    std::sort(sorted.begin(), sorted.end());
    for (size_t k = 0; k < n; ++k) {
        if (sorted[k] != k)
            return false;
    }
    for (size_t i = 0; i < n; ++i)
        ranks[i] = static_cast<uint32_t>(ahead[i] + 1);
    return true;
}

}  // namespace xj3d::detail

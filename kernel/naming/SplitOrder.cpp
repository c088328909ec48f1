#include "SplitOrder.h"

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopoDS_Shape.hxx>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace xj3d::detail {

namespace {

// Irrational ratios: centres that differ only across a plane normal to it
// are not met in patterned models.
const gp_XYZ kOrderDirection = gp_XYZ(1.0, 0.6180339887498949, 0.4142135623730951).Normalized();

// Centres closer than this along the direction, and sizes closer than this
// part of the larger, cannot be told apart: the same piece computed as one
// face or as the sum of its parts differs by far less.
constexpr double kPlaceTolerance = 1e-6;
constexpr double kSizeTolerance = 1e-7;

}  // namespace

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

bool rankPieces(const std::vector<SplitMass>& pieces, std::vector<uint32_t>& ranks)
{
    const size_t n = pieces.size();
    std::vector<double> place(n);
    for (size_t i = 0; i < n; ++i)
        place[i] = pieces[i].mass > 0 ? (pieces[i].moment / pieces[i].mass).Dot(kOrderDirection) : 0;
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    const auto samePlace = [&](size_t a, size_t b) { return std::fabs(place[a] - place[b]) <= kPlaceTolerance; };
    const auto sameSize = [&](size_t a, size_t b) {
        return std::fabs(pieces[a].mass - pieces[b].mass) <=
               kSizeTolerance * std::max({pieces[a].mass, pieces[b].mass, 1e-12});
    };
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (!samePlace(a, b))
            return place[a] < place[b];
        return !sameSize(a, b) && pieces[a].mass < pieces[b].mass;
    });
    bool told = true;
    for (size_t i = 1; i < n; ++i) {
        if (samePlace(order[i - 1], order[i]) && sameSize(order[i - 1], order[i]))
            told = false;
    }
    ranks.assign(n, 0);
    for (size_t i = 0; i < n; ++i)
        ranks[told ? order[i] : i] = static_cast<uint32_t>(i + 1);
    return told;
}

}  // namespace xj3d::detail

// The order in which a pattern numbers the pieces of a face or edge that one
// of its copies splits: by where the pieces lie, not by the order of an
// operation's history, which Open CASCADE does not keep from one rebuild to
// the next where copies are exactly tangent. Both ways of combining a
// pattern's copies number their pieces with it.
#pragma once

#include <gp_XYZ.hxx>

#include <cstdint>
#include <vector>

class TopoDS_Shape;

namespace xj3d::detail {

// The area (faces) or length (edges) of a piece and its first moment; the
// sums of its parts for a piece made of several.
struct SplitMass {
    double mass = 0;
    gp_XYZ moment;

    void add(const SplitMass& other)
    {
        mass += other.mass;
        moment += other.moment;
    }
};

SplitMass splitMassOf(const TopoDS_Shape& faceOrEdge);

// The 1-based rank of each piece: by the centre of mass along a direction no
// model's symmetry lines up with, then by size. False when two pieces cannot
// be told apart that way; the ranks then follow the given order.
bool rankPieces(const std::vector<SplitMass>& pieces, std::vector<uint32_t>& ranks);

}  // namespace xj3d::detail

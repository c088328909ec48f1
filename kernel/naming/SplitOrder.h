// Where the pieces of a split lie, for the few places that still tell pieces
// apart by place alone: the frame a pattern's copy is read in, a piece's
// size and centre, the sense in which an edge's pieces are read, and a rank
// by place. Split pieces that a boolean or a pattern makes are numbered by
// what bounds them (PieceNumbers.h); place tells only tied pieces that no
// wall holds, and the pieces of operations without names.
#pragma once

#include <xj3d/Export.h>

#include <gp_Trsf.hxx>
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

// Where the pieces of a split are placed for their ranking. A pattern's copy
// turned or mirrored by its placement places its pieces where they lie about
// the copy itself (its placement undone), so that a count or angle edit that
// turns the copy keeps every piece's rank; the host, and a copy only moved,
// places them in the world, where a move changes no rank. A copy's pieces
// are those of its own faces and edges and the section edges it makes, also
// where a later copy splits them again; the pieces of the host's faces and
// edges are placed in the world.
//
// Pieces of a turned copy were once numbered after kTurnedCopyRankBase by
// their rank; numbers now come from what bounds a piece (numberByBounds),
// kept apart from those.
//
// A tool a Move, Rotate or Mirror feature placed is read about that
// placement in the same way, and a pattern's copy of such a source about
// the two placements composed. Ranks read in such a frame are marked apart
// (`byFeature`) from those that were once read in the world there.
struct SplitFrame {
    bool turned = false;
    bool byFeature = false;  // turned, at least in part, by a feature's placement
    gp_Trsf toCopy;          // from the world into the copy's frame, when turned
};

constexpr uint32_t kTurnedCopyRankBase = 1000000;

// The frame of a copy placed by `placement` (the pattern's own
// transformation of the source, composed with the source's own placement by
// its features): turned when its linear part differs from the identity.
// `byFeature`: the source's own placement turns it.
XJ3D_API SplitFrame splitFrameOf(const gp_Trsf& placement, bool byFeature = false);

// `mass` placed in `frame`.
XJ3D_API SplitMass inFrame(const SplitMass& mass, const SplitFrame& frame);

// The direction along which pieces are placed: irrational ratios, so that
// centres that differ only across a plane normal to it are not met in
// patterned models.
XJ3D_API const gp_XYZ& splitOrderDirection();

// The 1-based rank of each piece, the same whatever order the pieces come
// in: by the centre of mass along splitOrderDirection(), then by size.
// Centres within 1e-6 of each other along it cannot be told apart by place,
// nor sizes within 1e-7 of the larger by size; pieces linked by a chain of
// centres that close form a group ranked among the others by place. In a
// group, pieces are compared by size where their centres are that close and
// by place where they are not, when that orders the group; otherwise the
// group is ranked by size alone. False when two pieces cannot be told apart
// (two of a group with the same place and size, or, ranked by size, a chain
// of sizes that close); the ranks then follow the given order.
XJ3D_API bool rankPieces(const std::vector<SplitMass>& pieces, std::vector<uint32_t>& ranks);

// rankPieces, and where it cannot tell pieces apart, those pieces alone
// (a group linked by close centres along the direction) ranked among
// themselves, in the ranks the group holds among the others, by their
// centres' x, then y, then z, each told apart beyond 1e-6, then by size:
// pieces alike in place along the direction and in size (a piece and its
// mirror image across a plane along the direction) still rank the same
// whatever order they come in, and the other pieces keep their ranks. Where
// the tolerances leave no order (close centres chained round), the group
// ranks by the exact values of x, y, z and size. False when that last rank
// was needed; two pieces of the same centre and size then follow the given
// order.
XJ3D_API bool rankPiecesTieBroken(const std::vector<SplitMass>& pieces, std::vector<uint32_t>& ranks);

// Whether `edge`'s curve's parameter runs in the sense no edit turns round,
// in `frame`: a conic's counter-clockwise about its axis pointed along
// splitOrderDirection(); another curve's the one in which its chord points
// along it (a closed one's: the sense its loop turns about it).
XJ3D_API bool edgeSenseOf(const TopoDS_Shape& edge, const SplitFrame& frame);

}  // namespace xj3d::detail

// The order in which a pattern numbers the pieces of a face or edge that one
// of its copies splits: by where the pieces lie, not by the order of an
// operation's history, which Open CASCADE does not keep from one rebuild to
// the next where copies are exactly tangent, nor from one process to the
// next where its order follows the addresses of what it allocated. Both ways
// of combining a pattern's copies number their pieces with it, and so does
// the boolean of every tool.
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
// Pieces of a turned copy are numbered after kTurnedCopyRankBase, apart from
// the numbers ranking in the world gave them: a name a document stored for
// such a piece, ranked in the world, then finds no piece rather than the one
// that took its rank in the copy's frame.
struct SplitFrame {
    bool turned = false;
    gp_Trsf toCopy;  // from the world into the copy's frame, when turned
};

constexpr uint32_t kTurnedCopyRankBase = 1000000;

// The frame of a copy placed by `placement` (the pattern's own
// transformation of the source): turned when its linear part differs from
// the identity.
XJ3D_API SplitFrame splitFrameOf(const gp_Trsf& placement);

// `mass` placed in `frame`.
XJ3D_API SplitMass inFrame(const SplitMass& mass, const SplitFrame& frame);

// The number of the piece of rank `rank` (1-based) in `frame`.
inline uint32_t rankNumber(uint32_t rank, const SplitFrame& frame)
{
    return frame.turned ? kTurnedCopyRankBase + rank : rank;
}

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

// What tells a piece of a split face or edge from the others of its
// source: the names of what bounds it, written out as one vector of
// values so that two pieces compare as their bounds do.
//
// A face piece: the faces of the other shape whose section edges bound it,
// then the names of its own shape's edges whose pieces it keeps, then the
// other shape's edges lying on it. An edge piece: its ends, each told by
// what meets it there (the other edges, each by the names it stems from),
// never by the edge's orientation. Pieces alike in all of these are told
// apart by place alone.
using BoundKey = std::vector<uint32_t>;

// An edge that meets an end, by the name of an old edge it stems from, or
// by the two faces a section edge runs between.
XJ3D_API std::vector<uint32_t> edgeIdentity(const std::vector<uint32_t>& oldEdgeName);
XJ3D_API std::vector<uint32_t> sectionIdentity(const std::vector<uint32_t>& argumentFace,
                                               const std::vector<uint32_t>& toolFace);

struct FaceBounds {
    std::vector<std::vector<uint32_t>> otherFaces;
    std::vector<std::vector<uint32_t>> ownEdges;
    std::vector<std::vector<uint32_t>> otherEdges;

    XJ3D_API BoundKey key() const;
};

// The key of an edge piece from the identities met at each of its ends
// (one end for a closed edge).
XJ3D_API BoundKey edgeKey(std::vector<std::vector<std::vector<uint32_t>>> ends);

// The pieces of one split edge E are told first by which of E's own ends
// each keeps, each end told by what meets it there (endIdentity of the names
// of E's neighbours at it); the pieces that keep neither by their order
// along E, from the end that tells the lesser (a closed edge, or one whose
// two ends tell alike, from its vertex, along its curve's parameter); then,
// among pieces alike in all of that, by what meets their own ends
// (edgeKey), then by place. Never by E's orientation, nor first by which of
// the other shape's faces meets a piece's end: a tool turned or moved hands
// its crossing of E from one wall to another, and the pieces keep their
// numbers.
struct EdgeEnd {
    BoundKey identity;
    double parameter = 0;  // on E's curve
};

// Where a piece lies on E's curve: the parameters of the end it starts from
// along the curve and of its middle.
struct PieceSpan {
    double start = 0;
    double middle = 0;
};

struct EdgePiece {
    std::vector<bool> keeps;  // per end of E, whether the piece keeps it
    PieceSpan span;
};

XJ3D_API BoundKey endIdentity(const std::vector<std::vector<uint32_t>>& neighbourNames);

// The keys of E's pieces; `first` is where E's range starts (its vertex,
// for a closed edge) and `period` its curve's period (0 when it has none).
// The pieces found alike (the same ends kept, and for those keeping none,
// the same place along E) are listed in `alike`, their keys to be completed
// with what meets their own ends.
XJ3D_API std::vector<BoundKey> edgePieceKeys(const std::vector<EdgeEnd>& ends, double first, double period,
                                             const std::vector<EdgePiece>& pieces, std::vector<size_t>& alike);

// The parameter on `reference`'s curve of a vertex's point; on a periodic
// curve it is known up to the period.
XJ3D_API double parameterOn(const TopoDS_Shape& reference, const TopoDS_Shape& vertex);

// Where a piece whose ends lie at parameters a and b of a curve of `period`
// (0 when it has none), `inside` the parameter of a point inside it, lies:
// on a periodic curve the piece runs forward from the end from which
// `inside` comes before the other end, also across the curve's own seam.
XJ3D_API PieceSpan spanAlong(double a, double b, double inside, double period);

// Where `piece`, an edge cut from `reference`'s curve or lying on it, lies
// on that curve.
XJ3D_API PieceSpan spanOn(const TopoDS_Shape& reference, const TopoDS_Shape& piece);

// The period of an edge's curve, 0 where it has none.
XJ3D_API double periodOf(const TopoDS_Shape& edge);

// The 1-based rank of each piece: by its key, and pieces of equal keys among
// themselves by place (rankPiecesTieBroken), in the ranks their key holds.
// False where place had to fall back on exact values (rankPiecesTieBroken).
XJ3D_API bool rankByBounds(const std::vector<BoundKey>& keys, const std::vector<SplitMass>& pieces,
                           std::vector<uint32_t>& ranks);

}  // namespace xj3d::detail

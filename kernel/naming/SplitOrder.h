// The order in which a pattern numbers the pieces of a face or edge that one
// of its copies splits: by where the pieces lie, not by the order of an
// operation's history, which Open CASCADE does not keep from one rebuild to
// the next where copies are exactly tangent, nor from one process to the
// next where its order follows the addresses of what it allocated. Both ways
// of combining a pattern's copies number their pieces with it, and so does
// the boolean of every tool.
#pragma once

#include <xj3d/Export.h>
#include <xj3d/ShapeMap.h>

#include <gp_Trsf.hxx>
#include <gp_XYZ.hxx>

#include <cstdint>
#include <vector>

class TopoDS_Shape;

namespace xj3d {
class TopoNaming;
}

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
// source: what bounds it, written out as one vector of values so that two
// pieces compare as their bounds do.
//
// A face piece: the other shape's lumps its section edges run along, then
// the names of its own shape's edges whose pieces it keeps, then the other
// shape's edges lying on it. An edge piece: what tells its two ends
// (edgePieceKeys). Pieces alike in all of these are told apart by the walls
// met at their ends (edges) and then by place.
using BoundKey = std::vector<uint32_t>;

// An edge that meets an end, by the name of an old edge it stems from, or
// by the two faces a section edge runs between.
XJ3D_API std::vector<uint32_t> edgeIdentity(const std::vector<uint32_t>& oldEdgeName);
XJ3D_API std::vector<uint32_t> sectionIdentity(const std::vector<uint32_t>& argumentFace,
                                               const std::vector<uint32_t>& toolFace);

struct FaceBounds {
    std::vector<std::vector<uint32_t>> otherLumps;
    std::vector<std::vector<uint32_t>> ownEdges;
    std::vector<std::vector<uint32_t>> otherEdges;

    XJ3D_API BoundKey key() const;
};

// The key of an edge piece from the identities met at each of its ends
// (one end for a closed edge).
XJ3D_API BoundKey edgeKey(std::vector<std::vector<std::vector<uint32_t>>> ends);

// The pieces of one split edge E are each told by what bounds that piece
// alone, never by which other pieces there are, by E's orientation, or by
// where a closed E's curve starts: by the ordered pair of what tells its two
// ends, taken in a sense of E that no edit turns round (edgeSenseOf). An end
// is one of E's own ends, told by what meets E there (endIdentity of the
// names of E's neighbours at it), or a place where E meets the other shape,
// told by the other shape's lumps met there (a lump, one solid, by the least
// name among its faces; the running shape of a pattern is one lump). A
// closed E's vertex is no end: the two pieces beside it make one arc, and
// each takes the far end of the other; the arc's piece after the vertex is
// marked as such, the one before it answers to the arc's key, as the whole
// arc does when it no longer holds the vertex. Pieces alike in all that
// (`alike`) are told by the walls met at their own ends, and then by place.
struct PieceEnd {
    enum class Kind : uint8_t { Own, Closing, Cut };
    Kind kind = Kind::Cut;
    size_t own = 0;                                 // Own: which of E's ends
    std::vector<std::vector<uint32_t>> lumps;       // Cut: the other shape's lumps met there
    double parameter = 0;                           // on E's curve
};

struct EdgePiece {
    PieceEnd ends[2];
    double inside = 0;  // the parameter of a point inside it, on E's curve
};

struct SplitEdge {
    std::vector<BoundKey> ends;  // what tells each of E's own ends (none for a closed E)
    double period = 0;           // of E's curve, 0 where it has none
    bool forward = true;         // whether E's curve's parameter runs in the sense pieces are read in
};

XJ3D_API BoundKey endIdentity(const std::vector<std::vector<uint32_t>>& neighbourNames);

// The lump the running shape of a pattern (or any shape taken whole) is.
XJ3D_API const std::vector<uint32_t>& wholeShapeLump();

// The lumps of `shape`: each of its solids (the whole shape where it has
// none), told by the least of its faces' names in `names`. `lumpOf` gets
// the index of each face's and edge's lump.
XJ3D_API std::vector<std::vector<uint32_t>> lumpsOf(const TopoDS_Shape& shape, const TopoNaming& names,
                                                    ShapeMap<int>& lumpOf);

// The keys of E's pieces; `alike` lists those whose keys others share,
// their keys to be completed with what meets their own ends.
XJ3D_API std::vector<BoundKey> edgePieceKeys(const SplitEdge& edge, const std::vector<EdgePiece>& pieces,
                                             std::vector<size_t>& alike);

// Whether `edge`'s curve's parameter runs in the sense no edit turns round,
// in `frame`: a conic's counter-clockwise about its axis pointed along
// splitOrderDirection(); another curve's the one in which its chord points
// along it (a closed one's: the sense its loop turns about it).
XJ3D_API bool edgeSenseOf(const TopoDS_Shape& edge, const SplitFrame& frame);

// The parameter on `reference`'s curve of a vertex's point; on a periodic
// curve it is known up to the period.
XJ3D_API double parameterOn(const TopoDS_Shape& reference, const TopoDS_Shape& vertex);

// Where `piece`, an edge cut from `reference`'s curve or lying on it, lies
// on that curve: the parameters of its vertices (first and last, as
// TopExp::Vertices gives them) and of a point inside it. On a periodic curve
// each is known up to the period.
struct PieceParameters {
    double first = 0;
    double last = 0;
    double inside = 0;
};

XJ3D_API PieceParameters parametersOn(const TopoDS_Shape& reference, const TopoDS_Shape& piece);

// The period of an edge's curve, 0 where it has none.
XJ3D_API double periodOf(const TopoDS_Shape& edge);

// The number of each piece, a function of its key alone: a hash of the key
// in [kBoundNumberBase, kBoundNumberBase + kBoundNumberSpan), below the
// numbers a pattern adds its own base to and apart from the small numbers
// (and those after kTurnedCopyRankBase) that ranking pieces once gave, so
// that a number a document stored under that ranking finds no piece rather
// than another. Pieces of equal keys are told by place among themselves
// (rankPiecesTieBroken), their rank joined to the key; two keys whose hashes
// clash are settled in the order of the keys, the greater taking the next
// free number. False where place had to fall back on exact values.
constexpr uint32_t kBoundNumberBase = 2000000;
constexpr uint32_t kBoundNumberSpan = 7000000;

XJ3D_API bool numberByBounds(const std::vector<BoundKey>& keys, const std::vector<SplitMass>& pieces,
                             std::vector<uint32_t>& numbers);

}  // namespace xj3d::detail

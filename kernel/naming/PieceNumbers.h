// The numbers of the pieces a boolean or a pattern splits a face or edge
// into, and of several section edges between one pair of faces. A piece's
// number is a hash of its key, what bounds it: for a face, the other shape's
// lumps its section edges run along and the edges it keeps; for an edge, what
// tells its two ends. Nothing in a key depends on the other pieces there are,
// on the order of the operation's history, or on a direction fixed in the
// world.
//
// Pieces whose keys tie are told apart by what stays with the walls that
// bound them under a turn or move of the tool: the walls' names where they
// differ, then, for edge pieces on the one wall they share, the knot spans
// of a B-spline wall their ends lie in, then where they lie on that wall's
// own surface (a tool's own edge: on its own curve). Where that rank is still
// needed, the number records how many pieces tie, so that a tied sibling
// that comes or goes makes a name find nothing rather than a neighbour. Tied
// pieces on no common wall, and tied face pieces on one wall, are ranked by
// place in the frame of the copy that made them, or of the Move, Rotate or
// Mirror feature that placed the tool (SplitOrder.h), with the same count.
//
// A pattern's copy is no named thing of its own: its lumps are told by which
// of the copy's lumps they are, and an end of an edge that an earlier copy
// made is told only as made by a copy, so that count edits and turns of the
// source keep the names of the pieces between copies.
#pragma once

#include "SplitOrder.h"

#include <xj3d/Export.h>
#include <xj3d/ShapeMap.h>

#include <cstdint>
#include <vector>

class TopoDS_Shape;

namespace xj3d {
class TopoNaming;
}

namespace xj3d::detail {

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

// The lumps of a pattern's copy, `lumps` as lumpsOf gives them: each told
// by its rank among the copy's lumps by their least names, which share the
// copy's own part, not by that name, which holds the copy's index.
XJ3D_API std::vector<std::vector<uint32_t>> copyLumps(const std::vector<std::vector<uint32_t>>& lumps);

// What tells an end of an edge whose neighbours there an earlier copy of a
// pattern made: only that a copy made it, not which of the copy's faces
// meet it, which a turn of the source changes.
XJ3D_API const std::vector<uint32_t>& madeByCopy();

// Where a tied piece lies, to tell it from the pieces whose keys it shares:
// the walls (faces of the other shape) it meets, by name, and where it lies
// on each; a tool's own face or edge has the one wall ownWall(), its own
// surface or curve. Without walls, its size and centre in its frame.
struct WallPlace {
    std::vector<uint32_t> wall;   // the wall's name
    std::vector<uint32_t> spans;  // the knot spans of a B-spline wall its ends lie in
    double u = 0;
    double v = 0;
};

struct TiePlace {
    std::vector<WallPlace> walls;  // by wall name, each wall once
    SplitMass mass;
    bool byFeature = false;  // `mass` read in a frame a feature's placement turns

    // `mass` taken from the world into `frame`.
    XJ3D_API void placeIn(const SplitFrame& frame);
};

XJ3D_API const std::vector<uint32_t>& ownWall();

// `place` set on `wall`, the face named `name`: the parameters on its
// surface of `centre` and the knot spans of `ends` (B-spline walls only). A
// periodic parameter is read from the seam on, a centre a hair before the
// seam taken as on it.
XJ3D_API WallPlace placeOnWall(const TopoDS_Shape& wall, const std::vector<uint32_t>& name, const gp_XYZ& centre,
                               const std::vector<gp_XYZ>& ends);

// A face piece's wall, `name`, without a place on it: tied face pieces on
// one wall are ranked by place in their frame, as the surfaces of faces a
// fuse or a general operation rebuilds need not keep their parameters.
XJ3D_API WallPlace wallNamed(const std::vector<uint32_t>& name);

// The same on `edge`'s own curve (a tool's edge): its parameter at `centre`.
XJ3D_API WallPlace placeOnCurve(const TopoDS_Shape& edge, const gp_XYZ& centre);

// Adds `place` to `walls`, keeping them by name, each once.
XJ3D_API void addWall(std::vector<WallPlace>& walls, WallPlace place);

// The pieces whose keys another piece shares: only these need a TiePlace.
XJ3D_API std::vector<size_t> tiedPieces(const std::vector<BoundKey>& keys);

// The number of each piece, a function of its key alone: a hash of the key
// in [kBoundNumberBase, kBoundNumberBase + kBoundNumberSpan), below the
// numbers a pattern adds its own base to and apart from the small numbers
// (and those after kTurnedCopyRankBase) that ranking pieces once gave, so
// that a number a document stored under that ranking finds no piece rather
// than another. Pieces of equal keys are told apart as the opening comment
// says, what tells them and how many tie joined to the key; two keys whose
// hashes clash are settled in the order of the keys, the greater taking the
// next free number. False where place had to fall back on exact values.
constexpr uint32_t kBoundNumberBase = 2000000;
constexpr uint32_t kBoundNumberSpan = 7000000;

XJ3D_API bool numberByBounds(const std::vector<BoundKey>& keys, const std::vector<TiePlace>& places,
                             std::vector<uint32_t>& numbers);

// Tied pieces told by place alone.
XJ3D_API bool numberByBounds(const std::vector<BoundKey>& keys, const std::vector<SplitMass>& pieces,
                             std::vector<uint32_t>& numbers);

}  // namespace xj3d::detail

// The cells of a pattern's copies combined in one general operation: the
// faces and edges of the host and of each copy, the pieces the operation
// splits them into, and which pieces bound which.
#pragma once

#include "PatternArrangement.h"

#include <xj3d/ShapeMap.h>
#include <xj3d/TopoNaming.h>

#include <TopoDS_Shape.hxx>

#include <limits>
#include <vector>

namespace xj3d::detail::arrangement {

// A stage is the running shape after that many copies (0: the host).
constexpr int kNever = std::numeric_limits<int>::max();

// A face or edge of the host or of a copy, or a section curve between the
// faces of two of them: the pieces of the arrangement that make it up.
struct Origin {
    int entry = 0;  // 0 for the host's, k for copy k's; a section's: its later face's
    TopoName name;  // the name it enters with (sections: named per piece)
    int argumentFace = -1;
    int toolFace = -1;
    int lump = -1;  // a copy's face or edge: the lump of the copy it belongs to
    std::vector<int> cells;
};

// A piece of the arrangement, as a piece of one origin.
struct Cell {
    TopoDS_Shape shape;
    int origin = -1;
    bool owner = true;  // the first of the cells of its piece, the only one that can stand
};

// The origins and cells of an operation, and the adjacency between the
// cells, by index.
struct CellTable {
    int copies = 0;
    std::vector<Origin> faceOrigins;
    std::vector<Origin> edgeOrigins;
    std::vector<TopoDS_Shape> faceOriginShapes;
    std::vector<TopoDS_Shape> edgeOriginShapes;  // none for the section curves, which come last
    std::vector<TopoName> lumps;                 // the copies' lumps, as Origin::lump gives them
    std::vector<Cell> faceCells;
    std::vector<Cell> edgeCells;
    ShapeMap<std::vector<int>> faceCellOf;  // a piece -> its cells, one per face it lies on
    ShapeMap<std::vector<int>> edgeCellOf;
    ShapeMap<std::vector<int>> facesOfEdge;    // an edge piece -> the face cells it bounds
    ShapeMap<std::vector<int>> facesAtVertex;  // a vertex -> the face origins meeting there
    // The edge cells bounding each face cell, the face cells around each
    // edge piece (at its owner), the vertices of each edge piece and the
    // edge pieces at each vertex.
    std::vector<std::vector<int>> faceEdges;
    std::vector<std::vector<int>> edgeFaces;
    std::vector<std::vector<int>> edgeVertices;
    std::vector<std::vector<int>> vertexEdges;
    std::vector<std::vector<int>> edgeEntries;  // per edge piece: the host (0) and copies it is a piece of
    std::vector<TopoDS_Shape> vertexShapes;
    std::vector<char> seam;  // per edge piece: the seam of a face piece it bounds

    // The lump a face or edge origin of a copy belongs to.
    const TopoName& lumpOf(const Origin& origin) const;
    // The face origins of `cells`, face cells, in their order.
    std::vector<int> originsAround(const std::vector<int>& cells) const;
    // The owner of edge cell c's piece.
    int ownerOf(int c) const;
};

// Reads the origins and cells of the done operation of `input` into `table`.
// False where a piece of a face or edge lies twice on it, or on faces or
// edges the same copy brings, or where an edge no face or edge of the input
// has does not part faces of exactly two solids.
bool tabulateCells(const ArrangedCopies& input, CellTable& table);

}  // namespace xj3d::detail::arrangement

// The keys of the pieces a copy's turn splits a face or edge of the running
// shape or of the copy into: what bounds each piece, as the copy's boolean reads it.
#pragma once

#include "RunningShapes.h"

#include <xj3d/Export.h>
#include <xj3d/TopoNaming.h>

#include <map>
#include <vector>

#include "../../naming/PieceNumbers.h"

namespace xj3d::detail::arrangement {

// The ends of the edge made of the edge pieces `cells`, each piece's
// vertices given by `edgeVertices` (a closed piece's one vertex counting
// twice): the vertices that one piece alone holds, in increasing order.
XJ3D_API std::vector<int> pieceEnds(const std::vector<std::vector<int>>& edgeVertices, const std::vector<int>& cells);

// The name of a face or edge of the running shape (an element, by index).
struct NamedElement {
    TopoName name;
    int toolSource = -1;  // the copy's face or edge it is named after, when so
    int stage = 0;        // the copy it comes from (0: the host), about which its pieces are ranked
    bool massKnown = false;
    SplitMass mass;
};

// Reads the keys after copy k's turn, from the running shapes as the turn
// left them and the names of the elements before it.
class PieceKeys {
public:
    PieceKeys(const CellTable& table, const RunningShapes& shapes, const std::vector<NamedElement>& faceNames,
              const std::vector<NamedElement>& edgeNames);

    // The key of face element m after copy k's turn, a piece of a face of
    // the running shape (`ofRunning`) or of the copy: as the copy's boolean
    // keys the pieces of its argument's and its tool's faces.
    bool faceKeyOf(int m, int k, bool ofRunning, BoundKey& key) const;
    // The key of edge element m after copy k's turn: what meets it at each
    // end, each other edge by all it stems from.
    bool edgeKeyOf(int m, int k, BoundKey& key) const;
    // The keys of `images`, the pieces copy k's turn split edge `source` into
    // (an element of the running shape before the turn, `ofRunning`, or an
    // edge origin of the copy), read in `frame`: as the copy's boolean keys
    // the pieces of an edge, by what tells each piece's two ends. False
    // where the edge cannot be read so.
    bool edgePieceKeysOf(int source, bool ofRunning, const std::vector<int>& images, int k, const SplitFrame& frame,
                         std::vector<BoundKey>& keys) const;

    // Where image m, tied with other pieces of `source` after copy k's
    // turn, lies (PieceNumbers.h), `place.mass` given: as the copy's
    // boolean places a tied piece, on the copy's faces its ends (an edge's)
    // or its section edges (a face's) meet, or on the copy's own face or
    // edge `source` itself. False where it cannot be read so.
    bool tiePlaceOf(int source, bool ofRunning, int m, bool faces, int k, TiePlace& place) const;
    // Where a tied section edge m lies: on copy face `toolFace`'s surface.
    void sectionPlaceOf(int toolFace, TiePlace& place) const;

private:
    struct EdgeSources;
    bool sourcesOfEdgeCell(int e, int k, EdgeSources& out) const;
    bool hasPartOf(int e, int k) const;
    bool stoodBefore(int e, int k) const;
    bool lumpsAt(int v, int k, std::vector<TopoName>& lumps) const;
    std::vector<int> endsOf(const std::vector<int>& cells) const;

    const CellTable& _table;
    const RunningShapes& _shapes;
    const Layer& _faces;
    const Layer& _edges;
    const std::vector<NamedElement>& _faceNames;
    const std::vector<NamedElement>& _edgeNames;
    // Per piece of an arc through a closed edge's vertex, the arc's other
    // piece, as the last reading of its edge found them.
    mutable std::map<int, int> _arcPartners;
};

}  // namespace xj3d::detail::arrangement

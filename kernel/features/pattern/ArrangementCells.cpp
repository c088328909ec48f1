// The cell table of an arrangement: the origins, the pieces the operation
// splits them into, the section curves between the solids, the adjacency.
#include "ArrangementCells.h"

#include <BOPAlgo_Builder.hxx>
#include <BRepAlgoAPI_BooleanOperation.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <map>
#include <utility>

#include "../../naming/PieceNumbers.h"

namespace xj3d::detail::arrangement {

// An origin whose lump is -1, such as a host's face or a section curve, gets the name for the
// whole shape. Otherwise the reference points into `lumps` and lasts only while that vector does
// not grow.
const TopoName& CellTable::lumpOf(const Origin& origin) const
{
    return origin.lump >= 0 ? lumps[origin.lump] : wholeShapeLump();
}

// Each origin is given once, where it is first met: cells of origins 4, 2, 4 give {4, 2}.
std::vector<int> CellTable::originsAround(const std::vector<int>& cells) const
{
    std::vector<int> origins;
    for (int f : cells) {
        const int origin = faceCells[f].origin;
        if (std::find(origins.begin(), origins.end(), origin) == origins.end())
            origins.push_back(origin);
    }
    return origins;
}

// The first cell listed for a piece is its owner, because collectCells sets the flag when the list
// is still empty. The piece must already be in edgeCellOf, as the lookup is dereferenced directly.
int CellTable::ownerOf(int c) const { return edgeCells[c].owner ? c : (*edgeCellOf.find(edgeCells[c].shape))[0]; }

namespace {

// Fills the table in a fixed order, as each step reads what the one before it wrote: origins,
// their pieces, section curves, then adjacency by index. A step that fails leaves the table partly
// filled.
class CellReader {
public:
    CellReader(const ArrangedCopies& input, CellTable& table)
        : _input(input), _builder(*input.operation->Builder()), _table(table)
    {
    }

    bool read()
    {
        _table.copies = static_cast<int>(_input.tools->size());
        // The host goes in as entry 0 and before the copies, so origin indices rise with the
        // entry. The choice of a piece's owner relies on this.
        addOrigins(_input.argument, 0);
        for (int k = 1; k <= _table.copies; ++k)
            addOrigins((*_input.tools)[k - 1], k);
        if (!collectCells() || !readEdges())
            return false;
        indexAdjacency();
        return true;
    }

private:
    void addOrigins(const TopoDS_Shape& solid, int entry)
    {
        // A copy's lumps, each one of its solids told by which of the
        // copy's solids it is, as the copy's own boolean tells them.
        ShapeMap<int> lumpOf;
        // Lump numbers from lumpsOf start at 0 for each copy, so they are shifted by the lumps
        // already stored: if copy 1 has two, lump 0 of copy 2 is stored as 2. For the host the map
        // stays empty and each origin gets -1.
        const int first = static_cast<int>(_table.lumps.size());
        if (entry > 0) {
            for (TopoName& lump : copyLumps(lumpsOf(solid, *_input.names, lumpOf)))
                _table.lumps.push_back(std::move(lump));
        }
        for (TopAbs_ShapeEnum type : {TopAbs_FACE, TopAbs_EDGE}) {
            TopTools_IndexedMapOfShape map;
            TopExp::MapShapes(solid, type, map);
            std::vector<Origin>& origins = type == TopAbs_FACE ? _table.faceOrigins : _table.edgeOrigins;
            for (int i = 1; i <= map.Extent(); ++i) {
                Origin origin;
                origin.entry = entry;
                origin.name = _input.names->getName(map(i));
                const int* lump = lumpOf.find(map(i));
                origin.lump = lump ? first + *lump : -1;
                origins.push_back(std::move(origin));
                (type == TopAbs_FACE ? _table.faceOriginShapes : _table.edgeOriginShapes).push_back(map(i));
            }
        }
    }

    // The pieces each face and edge is split into. A piece that several
    // share (faces lying on each other, edges on each other) is a cell of
    // each; only the cell of the one that came first can stand, as an image
    // shared by the running shape and a copy takes the running shape's name.
    bool collectCells()
    {
        const TopTools_DataMapOfShapeListOfShape& images = _builder.Images();
        for (int pass = 0; pass < 2; ++pass) {
            const bool faces = pass == 0;
            const std::vector<TopoDS_Shape>& shapes = faces ? _table.faceOriginShapes : _table.edgeOriginShapes;
            std::vector<Cell>& cells = faces ? _table.faceCells : _table.edgeCells;
            std::vector<Origin>& origins = faces ? _table.faceOrigins : _table.edgeOrigins;
            ShapeMap<std::vector<int>>& cellOf = faces ? _table.faceCellOf : _table.edgeCellOf;
            const TopAbs_ShapeEnum type = faces ? TopAbs_FACE : TopAbs_EDGE;
            for (size_t o = 0; o < shapes.size(); ++o) {
                std::vector<TopoDS_Shape> pieces;
                // A shape with no entry among the images was not split, so it stands as its own
                // single piece.
                if (const TopTools_ListOfShape* list = images.Seek(shapes[o])) {
                    for (const TopoDS_Shape& piece : *list) {
                        if (piece.ShapeType() == type)
                            pieces.push_back(piece);
                    }
                } else {
                    pieces.push_back(shapes[o]);
                }
                for (const TopoDS_Shape& piece : pieces) {
                    std::vector<int>& sharing = cellOf[piece];
                    // A piece may have at most one cell per solid: a host face and a face of copy
                    // 2 may share it, two faces of copy 2 may not.
                    for (int other : sharing) {
                        if (cells[other].origin == static_cast<int>(o))
                            return false;
                        if (origins[cells[other].origin].entry == origins[o].entry)
                            return false;
                    }
                    Cell cell;
                    cell.shape = piece;
                    cell.origin = static_cast<int>(o);
                    // Origins are walked host first, then copy by copy, so an empty list means no
                    // earlier solid has this piece. If host face 3 and face 9 of copy 1 share one,
                    // the cell of 3 owns it; the cell of 9 is still listed under its origin.
                    cell.owner = sharing.empty();
                    sharing.push_back(static_cast<int>(cells.size()));
                    origins[o].cells.push_back(static_cast<int>(cells.size()));
                    cells.push_back(std::move(cell));
                }
            }
        }
        return true;
    }

    // The faces around each edge piece and at each vertex, and the section
    // curves: edges no face or edge of the input has, between the faces of
    // two solids, one origin per pair of faces.
    bool readEdges()
    {
        std::vector<Origin>& faceOrigins = _table.faceOrigins;
        std::vector<Origin>& edgeOrigins = _table.edgeOrigins;
        std::vector<Cell>& faceCells = _table.faceCells;
        // Cells that are not owners are entered too, so around one edge a shared face piece
        // appears once for each face it lies on.
        for (int f = 0; f < static_cast<int>(faceCells.size()); ++f) {
            const int origin = faceCells[f].origin;
            TopTools_IndexedMapOfShape edges;
            TopExp::MapShapes(faceCells[f].shape, TopAbs_EDGE, edges);
            for (int i = 1; i <= edges.Extent(); ++i) {
                std::vector<int>& around = _table.facesOfEdge[edges(i)];
                if (std::find(around.begin(), around.end(), f) == around.end())
                    around.push_back(f);
            }
            TopTools_IndexedMapOfShape vertices;
            TopExp::MapShapes(faceCells[f].shape, TopAbs_VERTEX, vertices);
            for (int i = 1; i <= vertices.Extent(); ++i) {
                // Origins are stored here, not cells, so several pieces of one face meeting at a
                // vertex count once.
                std::vector<int>& at = _table.facesAtVertex[vertices(i)];
                if (std::find(at.begin(), at.end(), origin) == at.end())
                    at.push_back(origin);
            }
        }
        std::map<std::pair<int, int>, int> sectionOf;
        for (const auto& entry : _table.facesOfEdge) {
            if (_table.edgeCellOf.contains(entry.key))
                continue;
            std::vector<int> owners;
            // Counting owners alone keeps coincident faces from looking like a third one. Where
            // host face 2 and face 7 of copy 1 share the pieces along a curve cut by face 11 of
            // copy 2, this gives {2, 11}.
            for (int f : entry.value) {
                if (faceCells[f].owner)
                    owners.push_back(f);
            }
            std::vector<int> origins = _table.originsAround(owners);
            if (origins.size() != 2)
                return false;
            int a = origins[0];
            int b = origins[1];
            if (faceOrigins[a].entry == faceOrigins[b].entry)
                return false;
            // The face of the earlier solid goes first, so a pair met as (11, 2) and as (2, 11)
            // finds the same section.
            if (faceOrigins[a].entry > faceOrigins[b].entry)
                std::swap(a, b);
            // The number offered is the place the new origin takes when pushed just below. A pair
            // already known keeps its origin, so two separate curves between the same faces become
            // two cells of one section.
            auto [found, added] = sectionOf.emplace(std::make_pair(a, b), static_cast<int>(edgeOrigins.size()));
            if (added) {
                Origin origin;
                origin.entry = faceOrigins[b].entry;
                origin.argumentFace = a;
                origin.toolFace = b;
                // No shape is added to edgeOriginShapes, so that vector may be indexed only for
                // origins whose argumentFace is negative.
                edgeOrigins.push_back(std::move(origin));
            }
            Cell cell;
            cell.shape = entry.key;
            cell.origin = found->second;
            // The index is taken before the cell is pushed. The cell keeps its default owner flag,
            // as no other cell has this piece.
            _table.edgeCellOf[entry.key].push_back(static_cast<int>(_table.edgeCells.size()));
            edgeOrigins[found->second].cells.push_back(static_cast<int>(_table.edgeCells.size()));
            _table.edgeCells.push_back(std::move(cell));
        }
        return true;
    }

    // Integer adjacency between the pieces: the edges of each face piece,
    // the face pieces around each edge piece, the vertices of each edge piece.
    void indexAdjacency()
    {
        CellTable& t = _table;
        t.faceEdges.assign(t.faceCells.size(), {});
        t.edgeFaces.assign(t.edgeCells.size(), {});
        t.edgeVertices.assign(t.edgeCells.size(), {});
        t.seam.assign(t.edgeCells.size(), false);
        for (const auto& entry : t.facesOfEdge) {
            // The lookup cannot miss: readEdges has given a cell to each edge in facesOfEdge that
            // had none. Rows are filled at the owner only, so other cells of the piece must go
            // through ownerOf.
            const int e = (*t.edgeCellOf.find(entry.key))[0];
            t.edgeFaces[e] = entry.value;
            for (int f : entry.value) {
                t.faceEdges[f].push_back(e);
                // True when the edge has two curves in the parameter space of the face, as the
                // straight seam of a full cylinder does.
                if (BRep_Tool::IsClosed(TopoDS::Edge(entry.key), TopoDS::Face(t.faceCells[f].shape)))
                    t.seam[e] = true;
            }
        }
        ShapeMap<int> vertexIndex;
        for (int e = 0; e < static_cast<int>(t.edgeCells.size()); ++e) {
            if (!t.edgeCells[e].owner)
                continue;
            TopTools_IndexedMapOfShape vertices;
            TopExp::MapShapes(t.edgeCells[e].shape, TopAbs_VERTEX, vertices);
            for (int i = 1; i <= vertices.Extent(); ++i) {
                // A new vertex gets the current size as its number, which is how the next test
                // knows it. With three rows it gets 3 and a fourth row is added; met again, it
                // still gives 3 while the size is 4.
                const int v = *vertexIndex.insert(vertices(i), static_cast<int>(t.vertexEdges.size())).first;
                if (v == static_cast<int>(t.vertexEdges.size())) {
                    t.vertexEdges.emplace_back();
                    t.vertexShapes.push_back(vertices(i));
                }
                t.vertexEdges[v].push_back(e);
                t.edgeVertices[e].push_back(v);
            }
        }
        t.edgeEntries.assign(t.edgeCells.size(), {});
        for (const auto& entry : t.edgeCellOf) {
            // Gathered from all cells of the piece but kept at its owner: an edge shared by the
            // host and copy 2 gives {0, 2}, a section between them only {2}.
            std::vector<int>& entries = t.edgeEntries[entry.value[0]];
            for (int r : entry.value) {
                const int k = t.edgeOrigins[t.edgeCells[r].origin].entry;
                if (std::find(entries.begin(), entries.end(), k) == entries.end())
                    entries.push_back(k);
            }
        }
    }

    const ArrangedCopies& _input;
    const BOPAlgo_Builder& _builder;
    CellTable& _table;
};

}  // namespace

bool tabulateCells(const ArrangedCopies& input, CellTable& table)
{
    return CellReader(input, table).read();
}

}  // namespace xj3d::detail::arrangement

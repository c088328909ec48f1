#include "PatternArrangement.h"

#include <xj3d/ShapeMap.h>
#include <xj3d/TopoNaming.h>
#include <xj3d/TopoShapeComparer.h>

#include <BOPAlgo_Builder.hxx>
#include <BOPTools_AlgoTools3D.hxx>
#include <BRepAlgoAPI_BooleanOperation.hxx>
#include <BRepBndLib.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <Bnd_Box.hxx>
#include <IntTools_Context.hxx>
#include <Precision.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Pnt2d.hxx>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <utility>

#include "../naming/SplitOrder.h"

namespace xj3d::detail {

namespace {

bool refuse(int line)
{
    if (std::getenv("ORVEX_ARRANGEMENT_DEBUG"))
        std::fprintf(stderr, "arrangement refused at line %d\n", line);
    return false;
}

// A stage is the running shape after that many copies (0: the host).
constexpr int kNever = std::numeric_limits<int>::max();

struct Link {
    int a;
    int b;
    int time;              // the stage from which the boundary between a and b is there
    bool closing = false;  // across the seam of a closed face or the vertex of a closed edge
};

// A face or edge of the host or of a copy, or a section curve between the
// faces of two of them: the pieces of the arrangement that make it up.
struct Origin {
    int entry = 0;  // 0 for the host's, k for copy k's; a section's: its later face's
    TopoName name;  // the name it enters with (sections: named per piece)
    int argumentFace = -1;
    int toolFace = -1;
    std::vector<int> cells;
    std::vector<Link> links;
    std::vector<int> roots;  // forest nodes it starts from
};

// A piece of the arrangement and the stages it stands in: [start, end).
struct Cell {
    TopoDS_Shape shape;
    int origin = -1;
    int start = 0;
    int end = kNever;
    bool real = false;  // stands in some running shape (not only as the whole it enters as)
    int realStart = 0;
    int node = -1;  // the forest node it first belongs to, counted from the last stage
    bool owner = true;  // the first of the cells of its piece, the only one that can stand
};

// One face or edge of a running shape: made of the cells it holds at its
// stages [low, high], named as the copy-by-copy way names it.
struct Node {
    int parent = -1;
    std::vector<int> children;
    std::vector<int> cells;
    int low = 0;
    int high = 0;
    TopoName name;
    bool massKnown = false;
    SplitMass mass;
};

class Arrangement {
public:
    explicit Arrangement(const ArrangedCut& cut)
        : _cut(cut),
          _builder(*cut.operation->Builder()),
          _copies(static_cast<int>(cut.tools->size())),
          _context(_builder.Context())
    {
    }

    bool read(TopoNaming& result, std::vector<std::vector<uint32_t>>& copyFaces)
    {
        if (_context.IsNull())
            _context = new IntTools_Context();
        collectOrigins();
        if (!collectCells() || !placeFaceCells() || !readEdges() || !placeEdgeCells() || !linkEdgeCells())
            return refuse(__LINE__);
        closeLinks(_faceOrigins, _faceCells);
        for (Origin& origin : _faceOrigins) {
            if (!buildForest(origin, _faceCells, false))
                return refuse(__LINE__);
        }
        for (Origin& origin : _edgeOrigins) {
            if (origin.argumentFace < 0 && !buildForest(origin, _edgeCells, false))
                return refuse(__LINE__);
        }
        if (!nameFaces() || !nameOriginalEdges())
            return refuse(__LINE__);
        for (Origin& origin : _edgeOrigins) {
            if (origin.argumentFace >= 0 && !buildForest(origin, _edgeCells, true))
                return refuse(__LINE__);
        }
        if (!nameSections())
            return refuse(__LINE__);
        return giveNames(result) && recordCopyFaces(copyFaces);
    }

private:
    // ---- origins and cells

    void collectOrigins()
    {
        addOrigins(_cut.argument, 0);
        for (int k = 1; k <= _copies; ++k)
            addOrigins((*_cut.tools)[k - 1], k);
        _copyBoxes.resize(_copies + 1);
        for (int k = 1; k <= _copies; ++k) {
            BRepBndLib::Add((*_cut.tools)[k - 1], _copyBoxes[k]);
            _copyBoxes[k].Enlarge(1e-6);
        }
        _classifiers.resize(_copies + 1);
    }

    void addOrigins(const TopoDS_Shape& solid, int entry)
    {
        for (TopAbs_ShapeEnum type : {TopAbs_FACE, TopAbs_EDGE}) {
            TopTools_IndexedMapOfShape map;
            TopExp::MapShapes(solid, type, map);
            std::vector<Origin>& origins = type == TopAbs_FACE ? _faceOrigins : _edgeOrigins;
            for (int i = 1; i <= map.Extent(); ++i) {
                Origin origin;
                origin.entry = entry;
                origin.name = _cut.names->getName(map(i));
                origins.push_back(std::move(origin));
                (type == TopAbs_FACE ? _faceOriginShapes : _edgeOriginShapes).push_back(map(i));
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
            const std::vector<TopoDS_Shape>& shapes = faces ? _faceOriginShapes : _edgeOriginShapes;
            std::vector<Cell>& cells = faces ? _faceCells : _edgeCells;
            std::vector<Origin>& origins = faces ? _faceOrigins : _edgeOrigins;
            ShapeMap<std::vector<int>>& cellOf = faces ? _faceCellOf : _edgeCellOf;
            const TopAbs_ShapeEnum type = faces ? TopAbs_FACE : TopAbs_EDGE;
            for (size_t o = 0; o < shapes.size(); ++o) {
                std::vector<TopoDS_Shape> pieces;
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
                    for (int other : sharing) {
                        if (cells[other].origin == static_cast<int>(o))
                            return refuse(__LINE__);
                        if (origins[cells[other].origin].entry == origins[o].entry)
                            return refuse(__LINE__);
                    }
                    Cell cell;
                    cell.shape = piece;
                    cell.origin = static_cast<int>(o);
                    cell.owner = sharing.empty();
                    sharing.push_back(static_cast<int>(cells.size()));
                    origins[o].cells.push_back(static_cast<int>(cells.size()));
                    cells.push_back(std::move(cell));
                }
            }
        }
        return true;
    }

    // Inside (1), outside (0) or on the boundary (-1) of the host or a copy.
    int stateIn(int solid, const gp_Pnt& point)
    {
        std::unique_ptr<BRepClass3d_SolidClassifier>& classifier = _classifiers[solid];
        if (!classifier)
            classifier = std::make_unique<BRepClass3d_SolidClassifier>(solid == 0 ? _cut.argument
                                                                                  : (*_cut.tools)[solid - 1]);
        classifier->Perform(point, Precision::Confusion());
        switch (classifier->State()) {
        case TopAbs_IN: return 1;
        case TopAbs_OUT: return 0;
        default: return -1;
        }
    }

    // Whether copy k holds the point inside (1), not (0), or on its boundary (-1).
    int copyState(int k, const gp_Pnt& point)
    {
        if (_copyBoxes[k].IsOut(point))
            return 0;
        return stateIn(k, point);
    }

    // The stages each face piece stands in. A host's piece stands from the
    // start; a copy's where the running shape holds it inside (cut) or
    // leaves it outside (fuse) when the copy comes. Either stands until the
    // first later copy that holds it inside, or that lies on it facing the
    // same way (cut) or the other way (fuse).
    bool placeFaceCells()
    {
        for (size_t c = 0; c < _faceCells.size(); ++c) {
            Cell& cell = _faceCells[c];
            const int entry = _faceOrigins[cell.origin].entry;
            cell.start = entry > 0 ? entry - 1 : 0;
            cell.realStart = entry;
            cell.real = false;
            cell.end = entry;
            if (!cell.owner)
                continue;
            // Copies lying on this piece, and whether they face the same way.
            std::map<int, bool> lying;
            for (int other : *_faceCellOf.find(cell.shape)) {
                if (other != static_cast<int>(c))
                    lying[_faceOrigins[_faceCells[other].origin].entry] =
                        _faceCells[other].shape.Orientation() == cell.shape.Orientation();
            }
            gp_Pnt point;
            gp_Pnt2d uv;
            if (BOPTools_AlgoTools3D::PointInFace(TopoDS::Face(cell.shape), point, uv, _context) != 0)
                return refuse(__LINE__);
            bool stands = true;
            if (entry > 0) {
                const int host = stateIn(0, point);
                if (host < 0)
                    return refuse(__LINE__);
                stands = host == (_fuse ? 0 : 1);
                for (int i = 1; stands && i < entry; ++i) {
                    const int state = copyState(i, point);
                    if (state < 0)
                        return refuse(__LINE__);
                    stands = state == 0;
                }
            }
            if (!stands)
                continue;
            cell.real = true;
            cell.end = kNever;
            for (int j = entry + 1; j <= _copies; ++j) {
                bool ends = false;
                if (auto found = lying.find(j); found != lying.end()) {
                    ends = found->second != _fuse;
                } else {
                    const int state = copyState(j, point);
                    if (state < 0)
                        return refuse(__LINE__);
                    ends = state == 1;
                }
                if (ends) {
                    cell.end = j;
                    break;
                }
            }
        }
        return true;
    }

    // ---- edges: the faces around them, the section curves, the links

    bool readEdges()
    {
        // Which face pieces each edge bounds, and which faces meet at each vertex.
        for (int f = 0; f < static_cast<int>(_faceCells.size()); ++f) {
            const int origin = _faceCells[f].origin;
            TopTools_IndexedMapOfShape edges;
            TopExp::MapShapes(_faceCells[f].shape, TopAbs_EDGE, edges);
            for (int i = 1; i <= edges.Extent(); ++i) {
                std::vector<int>& around = _facesOfEdge[edges(i)];
                if (std::find(around.begin(), around.end(), f) == around.end())
                    around.push_back(f);
            }
            TopTools_IndexedMapOfShape vertices;
            TopExp::MapShapes(_faceCells[f].shape, TopAbs_VERTEX, vertices);
            for (int i = 1; i <= vertices.Extent(); ++i) {
                std::vector<int>& at = _facesAtVertex[vertices(i)];
                if (std::find(at.begin(), at.end(), origin) == at.end())
                    at.push_back(origin);
            }
        }
        // Edges no face or edge of the input has: section curves between the
        // faces of two solids, one origin per pair of faces.
        std::map<std::pair<int, int>, int> sectionOf;
        for (const auto& entry : _facesOfEdge) {
            if (_edgeCellOf.contains(entry.key))
                continue;
            std::vector<int> owners;
            for (int f : entry.value) {
                if (_faceCells[f].owner)
                    owners.push_back(f);
            }
            std::vector<int> origins = originsAround(owners);
            if (origins.size() != 2)
                return refuse(__LINE__);
            int a = origins[0];
            int b = origins[1];
            if (_faceOrigins[a].entry == _faceOrigins[b].entry)
                return refuse(__LINE__);
            if (_faceOrigins[a].entry > _faceOrigins[b].entry)
                std::swap(a, b);
            auto [found, added] = sectionOf.emplace(std::make_pair(a, b), static_cast<int>(_edgeOrigins.size()));
            if (added) {
                Origin origin;
                origin.entry = _faceOrigins[b].entry;
                origin.argumentFace = a;
                origin.toolFace = b;
                _edgeOrigins.push_back(std::move(origin));
            }
            Cell cell;
            cell.shape = entry.key;
            cell.origin = found->second;
            _edgeCellOf[entry.key].push_back(static_cast<int>(_edgeCells.size()));
            _edgeOrigins[found->second].cells.push_back(static_cast<int>(_edgeCells.size()));
            _edgeCells.push_back(std::move(cell));
        }
        return linkFaceCells();
    }

    std::vector<int> originsAround(const std::vector<int>& faceCells) const
    {
        std::vector<int> origins;
        for (int f : faceCells) {
            const int origin = _faceCells[f].origin;
            if (std::find(origins.begin(), origins.end(), origin) == origins.end())
                origins.push_back(origin);
        }
        return origins;
    }

    // Whether an edge piece is a piece of the seam of face origin `face`: an
    // edge of its own solid that it lies on from both sides.
    bool isSeamOf(const TopoDS_Shape& edge, int face) const
    {
        const std::vector<int>* records = _edgeCellOf.find(edge);
        if (!records)
            return false;
        for (int r : *records) {
            const Origin& origin = _edgeOrigins[_edgeCells[r].origin];
            if (origin.argumentFace < 0 && origin.entry == _faceOrigins[face].entry)
                return true;
        }
        return false;
    }

    // Whether a vertex is the one a closed edge origin starts and ends at.
    bool isClosingVertexOf(const TopoDS_Shape& vertex, int edge) const
    {
        if (_edgeOrigins[edge].argumentFace >= 0)
            return false;
        TopoDS_Vertex first;
        TopoDS_Vertex last;
        TopExp::Vertices(TopoDS::Edge(_edgeOriginShapes[edge]), first, last);
        return first.IsSame(last) && first.IsSame(vertex);
    }

    // The earliest copy (or the host) among `origins` other than `except`.
    int earliestOther(const std::vector<int>& origins, const std::vector<int>& except) const
    {
        int earliest = kNever;
        for (int origin : origins) {
            if (std::find(except.begin(), except.end(), origin) == except.end())
                earliest = std::min(earliest, _faceOrigins[origin].entry);
        }
        return earliest;
    }

    // Two pieces of one face are one face of the running shape until the
    // edge between them is there: from the copy whose face makes it.
    bool linkFaceCells()
    {
        for (const auto& entry : _facesOfEdge) {
            const std::vector<int>& around = entry.value;
            const std::vector<int> origins = originsAround(around);
            for (int origin : origins) {
                int previous = -1;
                for (int f : around) {
                    if (_faceCells[f].origin != origin)
                        continue;
                    if (previous >= 0) {
                        const int made = earliestOther(origins, {origin});
                        const int time = made == kNever ? kNever : std::max(_faceOrigins[origin].entry, made);
                        _faceOrigins[origin].links.push_back({previous, f, time, isSeamOf(entry.key, origin)});
                    }
                    previous = f;
                }
            }
        }
        return true;
    }

    // Two pieces of one edge are one edge until the vertex between them is
    // there: from the first copy (or the host) whose face passes through it
    // other than the faces the edge lies on.
    bool linkEdgeCells()
    {
        ShapeMap<std::vector<int>> cellsAtVertex;
        for (int e = 0; e < static_cast<int>(_edgeCells.size()); ++e) {
            TopTools_IndexedMapOfShape vertices;
            TopExp::MapShapes(_edgeCells[e].shape, TopAbs_VERTEX, vertices);
            for (int i = 1; i <= vertices.Extent(); ++i)
                cellsAtVertex[vertices(i)].push_back(e);
        }
        for (const auto& entry : cellsAtVertex) {
            const std::vector<int>* facesAt = _facesAtVertex.find(entry.key);
            if (!facesAt)
                return refuse(__LINE__);
            const std::vector<int>& cells = entry.value;
            for (size_t i = 0; i < cells.size(); ++i) {
                for (size_t j = i + 1; j < cells.size(); ++j) {
                    const int a = cells[i];
                    const int b = cells[j];
                    const int origin = _edgeCells[a].origin;
                    if (_edgeCells[b].origin != origin)
                        continue;
                    const int made = earliestOther(*facesAt, definingFaces(origin));
                    const int time = made == kNever ? kNever : std::max(_edgeOrigins[origin].entry, made);
                    // A closed section curve starts where the intersection
                    // put it: a vertex on no third face.
                    const bool closing = isClosingVertexOf(entry.key, origin) ||
                                         (_edgeOrigins[origin].argumentFace >= 0 && made == kNever);
                    _edgeOrigins[origin].links.push_back({a, b, time, closing});
                }
            }
        }
        closeLinks(_edgeOrigins, _edgeCells);
        return true;
    }

    // The vertex a closed edge starts and ends at, and the seam of a closed
    // face: it stays one across them while it is whole, and is split there
    // as soon as anything else changes it.
    static void closeLinks(std::vector<Origin>& origins, const std::vector<Cell>& cells)
    {
        for (Origin& origin : origins) {
            int first = kNever;
            for (const Link& link : origin.links) {
                if (!link.closing)
                    first = std::min(first, link.time);
            }
            for (int c : origin.cells) {
                if (cells[c].end != kNever && cells[c].end > origin.entry - 1)
                    first = std::min(first, cells[c].end);
            }
            for (Link& link : origin.links) {
                if (link.closing)
                    link.time = std::min(link.time, first);
            }
        }
    }

    // The faces an edge origin lies on.
    std::vector<int> definingFaces(int edgeOrigin)
    {
        Origin& origin = _edgeOrigins[edgeOrigin];
        if (origin.argumentFace >= 0)
            return {origin.argumentFace, origin.toolFace};
        auto found = _definingFaces.find(edgeOrigin);
        if (found != _definingFaces.end())
            return found->second;
        std::vector<int> faces;
        for (int e : origin.cells) {
            if (const std::vector<int>* around = _facesOfEdge.find(_edgeCells[e].shape)) {
                for (int origin : originsAround(*around)) {
                    if (std::find(faces.begin(), faces.end(), origin) == faces.end())
                        faces.push_back(origin);
                }
            }
        }
        _definingFaces.emplace(edgeOrigin, faces);
        return faces;
    }

    // An edge piece stands while a face piece it bounds does, from the
    // copy that brings it (a section curve: its later face's copy).
    bool placeEdgeCells()
    {
        for (Cell& cell : _edgeCells) {
            const Origin& origin = _edgeOrigins[cell.origin];
            const bool section = origin.argumentFace >= 0;
            int start = kNever;
            int end = 0;
            const std::vector<int>* around = _facesOfEdge.find(cell.shape);
            if (cell.owner && around) {
                for (int f : *around) {
                    const Cell& face = _faceCells[f];
                    if (!face.real || face.end <= origin.entry)
                        continue;
                    start = std::min(start, std::max(face.realStart, origin.entry));
                    end = std::max(end, face.end);
                }
            }
            cell.real = start != kNever && start < end;
            cell.realStart = cell.real ? start : origin.entry;
            if (cell.real && start != origin.entry)
                return refuse(__LINE__);
            cell.start = section || origin.entry == 0 ? origin.entry : origin.entry - 1;
            cell.end = cell.real ? end : origin.entry;
            if (!section && origin.entry == 0 && !cell.real && cell.owner)
                return refuse(__LINE__);
        }
        return true;
    }

    // ---- the forests

    struct Component {
        int node = -1;
        int stamp = -1;
        std::vector<int> children;
        std::vector<int> cells;
    };

    int find(std::vector<int>& parent, int x)
    {
        while (parent[x] != x) {
            parent[x] = parent[parent[x]];
            x = parent[x];
        }
        return x;
    }

    // Builds the pieces' history backwards from the last stage: at each
    // stage the cells standing in it, joined where no boundary is there yet.
    // Its roots are the origin as it enters (or, for a section curve, its
    // pieces at the stage it is made).
    bool buildForest(Origin& origin, std::vector<Cell>& cells, bool section)
    {
        const int stop = section ? origin.entry : std::max(origin.entry, 1) - 1;
        std::map<int, int> local;  // cell index -> local index
        for (int c : origin.cells) {
            if (section && !cells[c].real)
                continue;
            local.emplace(c, static_cast<int>(local.size()));
        }
        const int count = static_cast<int>(local.size());
        std::vector<int> parent(count);
        std::vector<Component> components(count);
        std::vector<bool> standing(count, false);
        for (int i = 0; i < count; ++i)
            parent[i] = i;
        std::map<int, std::vector<int>, std::greater<>> cellsEnding;
        std::map<int, std::vector<const Link*>, std::greater<>> linksMade;
        for (const auto& [c, i] : local) {
            if (cells[c].end == kNever) {
                standing[i] = true;
                const int node = newNode(_copies, {c});
                cells[c].node = node;
                components[i].node = node;
            } else if (cells[c].end > stop) {
                cellsEnding[cells[c].end].push_back(c);
            }
        }
        std::vector<std::vector<int>> always(count);
        for (const Link& link : origin.links) {
            if (!local.count(link.a) || !local.count(link.b))
                continue;
            if (link.time == kNever) {
                const int a = local[link.a];
                const int b = local[link.b];
                // Joined even at the end, where the operation left two pieces.
                if (standing[a] && standing[b]) {
                    if (std::getenv("ORVEX_ARRANGEMENT_DEBUG"))
                        std::fprintf(stderr, "always-joined %s origin entry %d section %d cells %d\n",
                                     &cells == &_faceCells ? "face" : "edge", origin.entry, origin.argumentFace,
                                     static_cast<int>(origin.cells.size()));
                    return refuse(__LINE__);
                }
                always[a].push_back(b);
                always[b].push_back(a);
                continue;
            }
            linksMade[std::max(link.time, stop + 1)].push_back(&link);
        }
        std::vector<int> times;
        for (const auto& entry : cellsEnding)
            times.push_back(entry.first);
        for (const auto& entry : linksMade)
            times.push_back(entry.first);
        std::sort(times.begin(), times.end(), std::greater<>());
        times.erase(std::unique(times.begin(), times.end()), times.end());
        for (int t : times) {
            if (t <= stop)
                break;
            std::vector<int> touched;
            const auto touch = [&](int root) -> Component& {
                Component& component = components[root];
                if (component.stamp != t) {
                    component.stamp = t;
                    component.children.clear();
                    if (component.node >= 0)
                        component.children.push_back(component.node);
                    component.cells.clear();
                    touched.push_back(root);
                }
                return component;
            };
            const auto join = [&](int a, int b) {
                if (!standing[a] || !standing[b])
                    return;
                const int ra = find(parent, a);
                const int rb = find(parent, b);
                if (ra == rb)
                    return;
                Component& ca = touch(ra);
                Component& cb = touch(rb);
                ca.children.insert(ca.children.end(), cb.children.begin(), cb.children.end());
                ca.cells.insert(ca.cells.end(), cb.cells.begin(), cb.cells.end());
                cb.stamp = -1;
                parent[rb] = ra;
            };
            if (auto found = cellsEnding.find(t); found != cellsEnding.end()) {
                for (int c : found->second) {
                    const int i = local[c];
                    standing[i] = true;
                    components[i].node = -1;
                    touch(i).cells.push_back(c);
                }
                for (int c : found->second) {
                    for (int other : always[local[c]])
                        join(local[c], other);
                }
            }
            if (auto found = linksMade.find(t); found != linksMade.end()) {
                for (const Link* link : found->second)
                    join(local[link->a], local[link->b]);
            }
            for (int root : touched) {
                if (find(parent, root) != root)
                    continue;
                Component& component = components[root];
                if (component.children.size() == 1 && component.cells.empty())
                    continue;
                const int node = newNode(t - 1, component.cells);
                for (int c : component.cells)
                    cells[c].node = node;
                for (int child : component.children) {
                    _nodes[child].parent = node;
                    _nodes[child].low = t;
                    _nodes[node].children.push_back(child);
                }
                component.node = node;
            }
        }
        std::vector<int> roots;
        for (int i = 0; i < count; ++i) {
            if (standing[i] && find(parent, i) == i && components[i].node >= 0) {
                _nodes[components[i].node].low = stop;
                roots.push_back(components[i].node);
            }
        }
        if (!section && roots.size() == 1 && origin.entry > 0 && _nodes[roots[0]].high != stop) {
            // A copy's face or edge that its own cut leaves whole: the whole
            // as it enters, above what stands in the running shape.
            const int whole = newNode(stop, {});
            _nodes[roots[0]].parent = whole;
            _nodes[roots[0]].low = stop + 1;
            _nodes[whole].children.push_back(roots[0]);
            roots[0] = whole;
        }
        origin.roots = roots;
        return section || roots.size() == 1;
    }

    int newNode(int high, std::vector<int> cells)
    {
        Node node;
        node.high = high;
        node.low = high;
        node.cells = std::move(cells);
        _nodes.push_back(std::move(node));
        return static_cast<int>(_nodes.size()) - 1;
    }

    const SplitMass& massOf(int n, bool faces)
    {
        Node& node = _nodes[n];
        if (!node.massKnown) {
            SplitMass mass;
            for (int c : node.cells)
                mass.add(cellMass(c, faces));
            for (int child : node.children)
                mass.add(massOf(child, faces));
            node.mass = mass;
            node.massKnown = true;
        }
        return node.mass;
    }

    SplitMass cellMass(int c, bool faces)
    {
        std::map<int, SplitMass>& cache = faces ? _faceMass : _edgeMass;
        auto found = cache.find(c);
        if (found == cache.end())
            found = cache.emplace(c, splitMassOf(faces ? _faceCells[c].shape : _edgeCells[c].shape)).first;
        return found->second;
    }

    // Names the nodes below `root`, as each copy's cut names the pieces of
    // what it splits: one piece keeps the name, several are numbered by place
    // after the pattern.
    bool nameBelow(int root, bool faces)
    {
        std::vector<int> pending{root};
        while (!pending.empty()) {
            const int n = pending.back();
            pending.pop_back();
            const std::vector<int> children = _nodes[n].children;
            if (children.size() == 1) {
                _nodes[children[0]].name = _nodes[n].name;
            } else if (children.size() > 1) {
                std::vector<SplitMass> masses;
                for (int child : children)
                    masses.push_back(massOf(child, faces));
                std::vector<uint32_t> ranks;
                if (!rankPieces(masses, ranks))
                    return refuse(__LINE__);
                for (size_t i = 0; i < children.size(); ++i) {
                    TopoName name = _nodes[n].name;
                    name.insert(name.end(), {0, _cut.featureId, ranks[i]});
                    _nodes[children[i]].name = std::move(name);
                }
            }
            pending.insert(pending.end(), children.begin(), children.end());
        }
        return true;
    }

    bool nameFaces()
    {
        for (Origin& origin : _faceOrigins) {
            if (origin.name.empty())
                return refuse(__LINE__);
            _nodes[origin.roots[0]].name = origin.name;
            if (!nameBelow(origin.roots[0], true))
                return refuse(__LINE__);
        }
        return true;
    }

    bool nameOriginalEdges()
    {
        for (Origin& origin : _edgeOrigins) {
            if (origin.argumentFace >= 0)
                continue;
            if (origin.name.empty())
                return refuse(__LINE__);
            _nodes[origin.roots[0]].name = origin.name;
            if (!nameBelow(origin.roots[0], false))
                return refuse(__LINE__);
        }
        return true;
    }

    // The node of a cell at a stage it stands in.
    int nodeAt(int node, int stage) const
    {
        while (node >= 0 && _nodes[node].low > stage)
            node = _nodes[node].parent;
        return node >= 0 && _nodes[node].high >= stage ? node : -1;
    }

    // A section edge is made by the copy of its later face, between the face
    // of the running shape it crosses and the copy's face: named after the
    // two, numbered by place where that pair has several and the copy's
    // face several section edges in all.
    bool nameSections()
    {
        struct Made {
            int root;
            int argument;  // node of the running shape's face
        };
        std::map<int, std::vector<Made>> byToolFace;
        for (const Origin& origin : _edgeOrigins) {
            if (origin.argumentFace < 0)
                continue;
            for (int root : origin.roots) {
                const int argument = argumentNode(root, origin);
                if (argument < 0)
                    return refuse(__LINE__);
                byToolFace[origin.toolFace].push_back({root, argument});
            }
        }
        for (auto& [toolFace, made] : byToolFace) {
            const TopoName& toolName = _faceOrigins[toolFace].name;
            std::map<int, std::vector<int>> byArgument;
            for (const Made& m : made)
                byArgument[m.argument].push_back(m.root);
            for (auto& [argument, roots] : byArgument) {
                std::vector<uint32_t> numbers(roots.size(), 0);
                if (roots.size() > 1 && made.size() > 1) {
                    std::vector<SplitMass> masses;
                    for (int root : roots)
                        masses.push_back(massOf(root, false));
                    if (!rankPieces(masses, numbers))
                        return refuse(__LINE__);
                    for (uint32_t& number : numbers)
                        number += kGeneratedIndexBase;
                }
                for (size_t i = 0; i < roots.size(); ++i) {
                    TopoName name = _nodes[argument].name;
                    name.push_back(0);
                    name.insert(name.end(), toolName.begin(), toolName.end());
                    name.push_back(0);
                    name.push_back(_cut.featureId);
                    if (numbers[i] != 0)
                        name.push_back(numbers[i]);
                    _nodes[roots[i]].name = std::move(name);
                    if (!nameBelow(roots[i], false))
                        return refuse(__LINE__);
                }
            }
        }
        return true;
    }

    // The running shape's face that a section piece is made on: the node,
    // at the stage before the piece is made, of a piece of its earlier face
    // along it.
    int argumentNode(int root, const Origin& origin)
    {
        const int before = origin.entry - 1;
        for (int c : collectCells(root)) {
            const std::vector<int>* around = _facesOfEdge.find(_edgeCells[c].shape);
            if (!around)
                continue;
            for (int f : *around) {
                const Cell& face = _faceCells[f];
                if (face.origin != origin.argumentFace || !face.real || face.realStart > before || face.end <= before)
                    continue;
                const int node = nodeAt(face.node, before);
                if (node >= 0)
                    return node;
            }
        }
        return -1;
    }

    std::vector<int> collectCells(int root) const
    {
        std::vector<int> cells;
        std::vector<int> pending{root};
        while (!pending.empty()) {
            const int n = pending.back();
            pending.pop_back();
            cells.insert(cells.end(), _nodes[n].cells.begin(), _nodes[n].cells.end());
            pending.insert(pending.end(), _nodes[n].children.begin(), _nodes[n].children.end());
        }
        return cells;
    }

    // ---- the result

    // Every face and edge of the result is a piece standing at the end, and
    // every such piece is one of them.
    bool giveNames(TopoNaming& result) const
    {
        const TopoDS_Shape& shape = _cut.operation->Shape();
        for (int pass = 0; pass < 2; ++pass) {
            const bool faces = pass == 0;
            const std::vector<Cell>& cells = faces ? _faceCells : _edgeCells;
            const ShapeMap<std::vector<int>>& cellOf = faces ? _faceCellOf : _edgeCellOf;
            TopTools_IndexedMapOfShape map;
            TopExp::MapShapes(shape, faces ? TopAbs_FACE : TopAbs_EDGE, map);
            size_t standing = 0;
            for (const Cell& cell : cells)
                standing += cell.real && cell.end == kNever ? 1 : 0;
            if (standing != static_cast<size_t>(map.Extent()))
                return refuse(__LINE__);
            for (int i = 1; i <= map.Extent(); ++i) {
                const std::vector<int>* records = cellOf.find(map(i));
                if (!records)
                    return refuse(__LINE__);
                int c = -1;
                for (int r : *records) {
                    if (_nodes.empty() || cells[r].real && cells[r].end == kNever)
                        c = r;
                }
                if (c < 0 || cells[c].node < 0)
                    return refuse(__LINE__);
                const TopoName& name = _nodes[cells[c].node].name;
                if (name.empty())
                    return refuse(__LINE__);
                result.setName(map(i), name);
            }
        }
        return true;
    }

    // Per copy, its faces in the shape its own cut leaves: those that stay
    // one face in the copy's order, then the pieces of those it splits.
    bool recordCopyFaces(std::vector<std::vector<uint32_t>>& copyFaces) const
    {
        copyFaces.assign(_copies, {});
        std::vector<std::vector<int>> originsOf(_copies + 1);
        for (int o = 0; o < static_cast<int>(_faceOrigins.size()); ++o)
            originsOf[_faceOrigins[o].entry].push_back(o);
        for (int k = 1; k <= _copies; ++k) {
            std::vector<uint32_t> out{0};
            const auto add = [&out](const TopoName& name) {
                out.push_back(static_cast<uint32_t>(name.size()));
                out.insert(out.end(), name.begin(), name.end());
                ++out[0];
            };
            for (int o : originsOf[k]) {
                const Node& root = _nodes[_faceOrigins[o].roots[0]];
                if (root.children.size() == 1)
                    add(_nodes[root.children[0]].name);
            }
            for (int o : originsOf[k]) {
                const Node& root = _nodes[_faceOrigins[o].roots[0]];
                if (root.children.size() < 2)
                    continue;
                std::vector<const Node*> pieces;
                for (int child : root.children)
                    pieces.push_back(&_nodes[child]);
                // Ranked by place: the number ends each piece's name.
                std::sort(pieces.begin(), pieces.end(),
                          [](const Node* a, const Node* b) { return a->name.back() < b->name.back(); });
                for (const Node* piece : pieces)
                    add(piece->name);
            }
            copyFaces[k - 1] = out[0] == 0 ? std::vector<uint32_t>{} : out;
        }
        return true;
    }

    const ArrangedCut& _cut;
    const BOPAlgo_Builder& _builder;
    const int _copies;
    const bool _fuse = false;
    Handle(IntTools_Context) _context;
    std::vector<Origin> _faceOrigins;
    std::vector<Origin> _edgeOrigins;
    std::vector<TopoDS_Shape> _faceOriginShapes;
    std::vector<TopoDS_Shape> _edgeOriginShapes;
    std::vector<Cell> _faceCells;
    std::vector<Cell> _edgeCells;
    ShapeMap<std::vector<int>> _faceCellOf;  // a piece -> its cells, one per face it lies on
    ShapeMap<std::vector<int>> _edgeCellOf;
    ShapeMap<std::vector<int>> _facesOfEdge;
    ShapeMap<std::vector<int>> _facesAtVertex;
    std::map<int, std::vector<int>> _definingFaces;
    std::vector<Bnd_Box> _copyBoxes;
    std::vector<std::unique_ptr<BRepClass3d_SolidClassifier>> _classifiers;
    std::vector<Node> _nodes;
    std::map<int, SplitMass> _faceMass;
    std::map<int, SplitMass> _edgeMass;
};

}  // namespace

bool nameArrangedCut(const ArrangedCut& cut, TopoNaming& result, std::vector<std::vector<uint32_t>>& copyFaces)
{
    if (!cut.operation || !cut.tools || !cut.names || !cut.operation->Builder())
        return refuse(__LINE__);
    Arrangement arrangement(cut);
    return arrangement.read(result, copyFaces);
}

}  // namespace xj3d::detail

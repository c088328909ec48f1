// What bounds each piece a copy's turn splits a face or edge into, read from
// the running shapes and the names before the turn.
#include "PieceKeys.h"

#include <BRep_Tool.hxx>
#include <Geom_Curve.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Vertex.hxx>

#include <algorithm>
#include <map>

namespace xj3d::detail::arrangement {

PieceKeys::PieceKeys(const CellTable& table, const RunningShapes& shapes, const std::vector<NamedElement>& faceNames,
                     const std::vector<NamedElement>& edgeNames)
    : _table(table),
      _shapes(shapes),
      _faces(shapes.faces()),
      _edges(shapes.edges()),
      _faceNames(faceNames),
      _edgeNames(edgeNames)
{
}

// What an edge piece standing after copy k's turn stems from, as copy
// k's own boolean tells it: the edges of the running shape before the
// turn, the copy's own edges, and the section curves of this turn
// (between a face of the running shape and one of the copy). False
// where it is none of these.
struct PieceKeys::EdgeSources {
    std::vector<TopoName> running;
    std::vector<TopoName> copy;
    std::vector<std::pair<TopoName, TopoName>> sections;  // (the running shape's face, the copy's)
    std::vector<int> copyOrigins;                         // the copy's edges, as origins
    std::vector<int> sectionToolFaces;                    // the copy's faces of `sections`, as origins
};

bool PieceKeys::sourcesOfEdgeCell(int e, int k, EdgeSources& out) const
{
    // A piece of the copy's own is in no edge of the running shape
    // before its turn, though the seam of its closed face, lying on a
    // face of the running shape, is grouped with its edges from the
    // start.
    const int before = _table.edgeOrigins[_table.edgeCells[e].origin].entry == k ? -1 : _edges.before(e);
    if (before >= 0)
        out.running.push_back(_edgeNames[before].name);
    for (int c : *_table.edgeCellOf.find(_table.edgeCells[e].shape)) {
        const Origin& origin = _table.edgeOrigins[_table.edgeCells[c].origin];
        if (origin.entry != k)
            continue;
        if (origin.argumentFace < 0) {
            out.copy.push_back(origin.name);
            out.copyOrigins.push_back(_table.edgeCells[c].origin);
            continue;
        }
        if (before >= 0)
            continue;
        int running = -1;
        for (int f : _table.edgeFaces[e]) {
            if (_table.faceCells[f].origin == origin.argumentFace && _shapes.faceStands(f, k - 1)) {
                running = _faces.before(f);
                break;
            }
        }
        if (running < 0)
            return false;
        out.sections.emplace_back(_faceNames[running].name, _table.faceOrigins[origin.toolFace].name);
        out.sectionToolFaces.push_back(origin.toolFace);
    }
    return before >= 0 || !out.copy.empty() || !out.sections.empty();
}

// Whether edge piece e is a piece of an edge of copy k or of a section
// curve copy k makes.
bool PieceKeys::hasPartOf(int e, int k) const
{
    const std::vector<int>& entries = _table.edgeEntries[e];
    return std::find(entries.begin(), entries.end(), k) != entries.end();
}

// Whether edge piece e was an edge of the running shape before copy
// k's turn (so no section curve of the turn), as sourcesOfEdgeCell
// tells it.
bool PieceKeys::stoodBefore(int e, int k) const
{
    return _table.edgeOrigins[_table.edgeCells[e].origin].entry != k && _edges.before(e) >= 0;
}

bool PieceKeys::faceKeyOf(int m, int k, bool ofRunning, BoundKey& key) const
{
    FaceBounds bounds;
    // The edges of the face: those that part one of its pieces from
    // what is not the face, and the seams of its pieces; not those
    // between two of its pieces (as where a copy only touches the face),
    // though they stand for a face beside.
    const std::vector<int>& cells = _faces.elements[m].cells;
    std::vector<std::pair<int, int>> sides;  // (edge, face piece)
    for (int f : cells) {
        for (int e : _table.faceEdges[f]) {
            if (_shapes.edgeStanding(e))
                sides.emplace_back(e, f);
        }
    }
    std::sort(sides.begin(), sides.end());
    // The pieces of one edge of the running shape that copy k has no part
    // in all stem from that edge alone: it is read once.
    std::vector<int> readBefore;
    for (size_t i = 0; i < sides.size();) {
        const int e = sides[i].first;
        size_t end = i;
        bool seam = false;
        for (; end < sides.size() && sides[end].first == e; ++end) {
            seam = seam || (_table.seam[e] && BRep_Tool::IsClosed(TopoDS::Edge(_table.edgeCells[e].shape),
                                                            TopoDS::Face(_table.faceCells[sides[end].second].shape)));
        }
        const size_t count = end - i;
        i = end;
        if (count > 1 && !seam)
            continue;
        if (!hasPartOf(e, k) && stoodBefore(e, k)) {
            const int before = _edges.before(e);
            if (std::find(readBefore.begin(), readBefore.end(), before) != readBefore.end())
                continue;
            readBefore.push_back(before);
        }
        EdgeSources sources;
        if (!sourcesOfEdgeCell(e, k, sources))
            return false;
        if (!sources.sections.empty()) {
            for (int toolFace : sources.sectionToolFaces)
                bounds.otherLumps.push_back(ofRunning ? _table.lumpOf(_table.faceOrigins[toolFace]) : wholeShapeLump());
            continue;
        }
        for (const TopoName& name : sources.running)
            (ofRunning ? bounds.ownEdges : bounds.otherEdges).push_back(name);
        for (const TopoName& name : sources.copy)
            (ofRunning ? bounds.otherEdges : bounds.ownEdges).push_back(name);
    }
    key = bounds.key();
    return true;
}

bool PieceKeys::edgeKeyOf(int m, int k, BoundKey& key) const
{
    // A piece of an arc through a closed edge's vertex is read through it:
    // with its partner's cells, the vertex between them is no end.
    std::vector<int> cells = _edges.elements[m].cells;
    if (auto partner = _arcPartners.find(m); partner != _arcPartners.end()) {
        const std::vector<int>& more = _edges.elements[partner->second].cells;
        cells.insert(cells.end(), more.begin(), more.end());
    }
    std::map<int, int> atVertex;
    for (int c : cells) {
        for (int v : _table.edgeVertices[c])
            ++atVertex[v];
    }
    std::vector<std::vector<TopoName>> ends;
    for (const auto& [v, count] : atVertex) {
        if (count != 1)
            continue;
        ends.emplace_back();
        std::vector<int> others;
        for (int g : _table.vertexEdges[v]) {
            if (!_shapes.edgeStanding(g) || std::find(cells.begin(), cells.end(), g) != cells.end())
                continue;
            const int element = _edges.elementOf[g];
            if (element < 0)
                return false;
            if (std::find(others.begin(), others.end(), element) == others.end())
                others.push_back(element);
        }
        for (int element : others) {
            for (int h : _edges.elements[element].cells) {
                EdgeSources sources;
                if (!sourcesOfEdgeCell(h, k, sources))
                    return false;
                for (const auto& [runningFace, copyFace] : sources.sections)
                    ends.back().push_back(sectionIdentity(runningFace, copyFace));
                if (!sources.sections.empty())
                    continue;
                for (const TopoName& name : sources.running)
                    ends.back().push_back(edgeIdentity(name));
                for (const TopoName& name : sources.copy)
                    ends.back().push_back(edgeIdentity(name));
            }
        }
    }
    if (ends.empty() || ends.size() > 2)
        return false;
    key = edgeKey(std::move(ends));
    return true;
}

bool PieceKeys::edgePieceKeysOf(int source, bool ofRunning, const std::vector<int>& images, int k,
                                const SplitFrame& frame, std::vector<BoundKey>& keys) const
{
    std::vector<int> cells;
    if (ofRunning) {
        cells = _edges.elements[source].cells;
    } else {
        for (int c : _table.edgeOrigins[source].cells)
            cells.push_back(_table.ownerOf(c));
    }
    if (cells.empty())
        return false;
    std::vector<int> endVertices = endsOf(cells);
    if (endVertices.size() != 0 && endVertices.size() != 2)
        return false;
    // The curve the pieces are cut from, and where the edge starts. The
    // pieces of an edge a fuse joined from several lie on one curve:
    // along it, from one end, they lie as they do along the joined edge.
    // A copy's own edge is its own reference, whatever pieces of it lie
    // on edges that came before.
    const int origin = ofRunning ? _table.edgeCells[cells[0]].origin : source;
    const bool real = origin < static_cast<int>(_table.edgeOriginShapes.size());
    const TopoDS_Shape& reference = real ? _table.edgeOriginShapes[origin] : _table.edgeCells[cells[0]].shape;
    const bool joined = ofRunning && std::any_of(cells.begin(), cells.end(), [&](int c) {
                            return _table.edgeCells[c].origin != origin;
                        });
    if (joined && endVertices.empty())
        return false;
    SplitEdge split;
    split.period = periodOf(reference);
    split.forward = edgeSenseOf(reference, frame);
    if (endVertices.empty()) {
        // A closed edge: its one vertex, where its curve's range starts.
        double first = 0;
        double last = 0;
        TopLoc_Location location;
        const Handle(Geom_Curve) curve = BRep_Tool::Curve(TopoDS::Edge(reference), location, first, last);
        if (curve.IsNull())
            return false;
        if (!real)
            first = curve->FirstParameter();
        const gp_Pnt start = curve->Value(first).Transformed(location.Transformation());
        std::vector<int> vertices;
        for (int c : cells)
            vertices.insert(vertices.end(), _table.edgeVertices[c].begin(), _table.edgeVertices[c].end());
        std::sort(vertices.begin(), vertices.end());
        vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());
        for (int v : vertices) {
            const TopoDS_Vertex& vertex = TopoDS::Vertex(_table.vertexShapes[v]);
            if (start.Distance(BRep_Tool::Pnt(vertex)) <= std::max(BRep_Tool::Tolerance(vertex), kLength))
                endVertices.push_back(v);
        }
        if (endVertices.size() != 1)
            return false;
    }
    const bool open = endVertices.size() == 2;
    for (size_t e = 0; open && e < endVertices.size(); ++e) {
        const int v = endVertices[e];
        std::vector<TopoName> neighbours;
        std::vector<int> seen;
        for (int g : _table.vertexEdges[v]) {
            if (std::find(cells.begin(), cells.end(), g) != cells.end())
                continue;
            if (ofRunning) {
                const int element = _edges.before(g);
                if (element < 0 || element == source ||
                    std::find(seen.begin(), seen.end(), element) != seen.end())
                    continue;
                seen.push_back(element);
                // What an earlier copy made, or lies on edges of earlier
                // copies from end to end, is told only as made by a copy. An
                // edge of the host that a fuse's simplification joined to a
                // copy's stays the host's, as the copy's boolean names it;
                // so does an edge of the host that copies' edges lie on
                // while it stands whole, which their booleans keep as it
                // was. A piece of a host's edge the copies parted is theirs.
                bool madeByACopy = true;
                for (int c : _edges.elements[element].cells) {
                    bool onACopy = false;
                    bool hostWhole = false;
                    for (int r : *_table.edgeCellOf.find(_table.edgeCells[c].shape)) {
                        const Origin& origin = _table.edgeOrigins[_table.edgeCells[r].origin];
                        onACopy = onACopy || (origin.entry > 0 && origin.entry < k);
                        if (origin.entry == 0 && !hostWhole)
                            hostWhole = std::all_of(origin.cells.begin(), origin.cells.end(),
                                                    [&](int other) { return _edges.before(other) == element; });
                    }
                    madeByACopy = madeByACopy && onACopy && !hostWhole;
                }
                neighbours.push_back(madeByACopy ? madeByCopy() : _edgeNames[element].name);
                continue;
            }
            for (int r : *_table.edgeCellOf.find(_table.edgeCells[g].shape)) {
                const int o = _table.edgeCells[r].origin;
                const Origin& other = _table.edgeOrigins[o];
                if (o == source || other.entry != k || other.argumentFace >= 0 ||
                    std::find(seen.begin(), seen.end(), o) != seen.end())
                    continue;
                seen.push_back(o);
                neighbours.push_back(other.name);
            }
        }
        split.ends.push_back(endIdentity(neighbours));
    }
    std::vector<EdgePiece> pieces(images.size());
    std::vector<size_t> atVertex;  // the pieces ending at a closed edge's vertex
    for (int image : images)
        _arcPartners.erase(image);
    for (size_t i = 0; i < images.size(); ++i) {
        const std::vector<int>& own = _edges.elements[images[i]].cells;
        // A piece's ends are its own: a fuse that joins the pieces on
        // either side of a closed edge's vertex makes one edge through it.
        const std::vector<int> pieceEnds = endsOf(own);
        if (pieceEnds.size() != 2)
            return false;
        pieces[i].inside = parametersOn(reference, _table.edgeCells[own[0]].shape).inside;
        for (int side = 0; side < 2; ++side) {
            const int v = pieceEnds[side];
            PieceEnd& end = pieces[i].ends[side];
            end.parameter = parameterOn(reference, _table.vertexShapes[v]);
            const auto at = std::find(endVertices.begin(), endVertices.end(), v);
            if (at != endVertices.end()) {
                end.kind = open ? PieceEnd::Kind::Own : PieceEnd::Kind::Closing;
                end.own = static_cast<size_t>(at - endVertices.begin());
                if (!open && (atVertex.empty() || atVertex.back() != i))
                    atVertex.push_back(i);
                continue;
            }
            end.kind = PieceEnd::Kind::Cut;
            if (!ofRunning) {
                end.lumps.push_back(wholeShapeLump());
                continue;
            }
            if (!lumpsAt(v, k, end.lumps))
                return false;
        }
    }
    // The two pieces of an arc through a closed edge's vertex are each read
    // through the vertex to the other's far end, for the walls met there
    // and for where they lie, as the copy's boolean reads them.
    if (atVertex.size() == 2) {
        _arcPartners[images[atVertex[0]]] = images[atVertex[1]];
        _arcPartners[images[atVertex[1]]] = images[atVertex[0]];
    }
    std::vector<size_t> alike;
    keys = edgePieceKeys(split, pieces, alike);
    for (size_t i : alike) {
        BoundKey walls;
        if (!edgeKeyOf(images[i], k, walls))
            return false;
        keys[i].insert(keys[i].end(), walls.begin(), walls.end());
    }
    return true;
}

bool PieceKeys::tiePlaceOf(int source, bool ofRunning, int m, bool faces, int k, TiePlace& place) const
{
    if (place.mass.mass <= 0)
        return true;
    if (!ofRunning) {
        if (auto partner = _arcPartners.find(m); !faces && partner != _arcPartners.end()) {
            for (int c : _edges.elements[partner->second].cells)
                place.mass.add(splitMassOf(_table.edgeCells[c].shape));
        }
        const gp_XYZ centre = place.mass.moment / place.mass.mass;
        const std::vector<TopoDS_Shape>& shapes = faces ? _table.faceOriginShapes : _table.edgeOriginShapes;
        if (source < 0 || source >= static_cast<int>(shapes.size()))
            return false;
        addWall(place.walls, faces ? wallNamed(ownWall()) : placeOnCurve(shapes[source], centre));
        return true;
    }
    std::vector<int> cells = (faces ? _faces : _edges).elements[m].cells;
    if (auto partner = _arcPartners.find(m); !faces && partner != _arcPartners.end()) {
        for (int c : _edges.elements[partner->second].cells) {
            cells.push_back(c);
            place.mass.add(splitMassOf(_table.edgeCells[c].shape));
        }
    }
    std::vector<int> walls;
    std::vector<gp_XYZ> ends;
    const auto addWallsOf = [&](int g) {
        if (!_shapes.edgeStanding(g) || !_table.edgeCells[g].owner)
            return true;
        EdgeSources sources;
        if (!sourcesOfEdgeCell(g, k, sources))
            return false;
        for (int toolFace : sources.sectionToolFaces) {
            if (std::find(walls.begin(), walls.end(), toolFace) == walls.end())
                walls.push_back(toolFace);
        }
        return true;
    };
    if (faces) {
        for (int f : cells) {
            for (int e : _table.faceEdges[f]) {
                if (!addWallsOf(e))
                    return false;
            }
        }
    } else {
        for (int v : endsOf(cells)) {
            ends.push_back(BRep_Tool::Pnt(TopoDS::Vertex(_table.vertexShapes[v])).XYZ());
            for (int g : _table.vertexEdges[v]) {
                if (!addWallsOf(g))
                    return false;
            }
        }
    }
    const gp_XYZ centre = place.mass.moment / place.mass.mass;
    for (int toolFace : walls)
        addWall(place.walls, faces ? wallNamed(_table.faceOrigins[toolFace].name)
                                   : placeOnWall(_table.faceOriginShapes[toolFace], _table.faceOrigins[toolFace].name,
                                                 centre, ends));
    return true;
}

void PieceKeys::sectionPlaceOf(int toolFace, TiePlace& place) const
{
    if (place.mass.mass > 0)
        addWall(place.walls, placeOnWall(_table.faceOriginShapes[toolFace], ownWall(),
                                         place.mass.moment / place.mass.mass, {}));
}

// The lumps of copy k met at vertex v after its turn, as its boolean
// finds them: those of the copy's faces the section edges there run
// along, and of the copy's edges there.
bool PieceKeys::lumpsAt(int v, int k, std::vector<TopoName>& lumps) const
{
    for (int g : _table.vertexEdges[v]) {
        if (!_shapes.edgeStanding(g) || !_table.edgeCells[g].owner)
            continue;
        EdgeSources sources;
        if (!sourcesOfEdgeCell(g, k, sources))
            return false;
        for (int toolFace : sources.sectionToolFaces)
            lumps.push_back(_table.lumpOf(_table.faceOrigins[toolFace]));
        if (!sources.sections.empty())
            continue;
        for (int o : sources.copyOrigins)
            lumps.push_back(_table.lumpOf(_table.edgeOrigins[o]));
    }
    return true;
}

// The ends of the edge made of edge pieces `cells`: the vertices of one
// of them alone (a closed piece's vertex counts twice), in their order.
std::vector<int> pieceEnds(const std::vector<std::vector<int>>& edgeVertices, const std::vector<int>& cells)
{
    // Each vertex as often as the pieces hold it, sorted: a vertex held
    // once stands alone in its run. A long running edge is read again on
    // every turn that splits it; a sorted list costs far less than a map.
    std::vector<int> held;
    for (int c : cells) {
        const std::vector<int>& vertices = edgeVertices[c];
        for (int v : vertices) {
            held.push_back(v);
            if (vertices.size() == 1)
                held.push_back(v);
        }
    }
    std::sort(held.begin(), held.end());
    std::vector<int> ends;
    for (size_t i = 0; i < held.size();) {
        size_t j = i + 1;
        while (j < held.size() && held[j] == held[i])
            ++j;
        if (j - i == 1)
            ends.push_back(held[i]);
        i = j;
    }
    return ends;
}

std::vector<int> PieceKeys::endsOf(const std::vector<int>& cells) const
{
    return pieceEnds(_table.edgeVertices, cells);
}

}  // namespace xj3d::detail::arrangement

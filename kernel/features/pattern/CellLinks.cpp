// The boundaries between the pieces of one face or edge of an arrangement,
// and the stage from which each is there.
#include "CellLinks.h"

#include <BRep_Tool.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Ellipse.hxx>
#include <Precision.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Vertex.hxx>

#include <algorithm>
#include <map>

namespace xj3d::detail::arrangement {

namespace {

struct Link {
    int a;
    int b;
    int time;              // the stage from which the boundary between a and b is there
    bool closing = false;  // across the seam of a closed face or the vertex of a closed edge
};

class CellLinker {
public:
    CellLinker(const CellTable& table, const CellStages& stages, CellLinks& links)
        : _table(table), _stages(stages), _links(links)
    {
    }

    bool link()
    {
        _faceLinks.assign(_table.faceOrigins.size(), {});
        _edgeLinks.assign(_table.edgeOrigins.size(), {});
        linkFaceCells();
        if (!linkEdgeCells())
            return false;
        closeLinks(_table.faceOrigins, _stages.faces, _faceLinks);
        indexLinks();
        return true;
    }

private:
    // Whether an edge piece is a piece of the seam of face origin `face`: an
    // edge of its own solid that it lies on from both sides.
    bool isSeamOf(const TopoDS_Shape& edge, int face) const
    {
        const std::vector<int>* records = _table.edgeCellOf.find(edge);
        if (!records)
            return false;
        for (int r : *records) {
            const Origin& origin = _table.edgeOrigins[_table.edgeCells[r].origin];
            if (origin.argumentFace < 0 && origin.entry == _table.faceOrigins[face].entry)
                return true;
        }
        return false;
    }

    // Whether a vertex is the one a closed edge origin starts and ends at.
    bool isClosingVertexOf(const TopoDS_Shape& vertex, int edge) const
    {
        if (_table.edgeOrigins[edge].argumentFace >= 0)
            return false;
        TopoDS_Vertex first;
        TopoDS_Vertex last;
        TopExp::Vertices(TopoDS::Edge(_table.edgeOriginShapes[edge]), first, last);
        return first.IsSame(last) && first.IsSame(vertex);
    }

    // Whether two edge pieces are cut from one curve.
    bool onOneCurve(int a, int b) const
    {
        double first = 0;
        double last = 0;
        const Handle(Geom_Curve) ca = BRep_Tool::Curve(TopoDS::Edge(_table.edgeCells[a].shape), first, last);
        const Handle(Geom_Curve) cb = BRep_Tool::Curve(TopoDS::Edge(_table.edgeCells[b].shape), first, last);
        return ca == cb;
    }

    // Whether a vertex lies where the closed curve an edge piece is cut from
    // starts and ends: a circle or an ellipse, or a curve the intersection
    // closes on itself (a hole's wall across a round face).
    bool startsClosedCurve(const TopoDS_Shape& vertex, int e) const
    {
        double first = 0;
        double last = 0;
        const Handle(Geom_Curve) curve = BRep_Tool::Curve(TopoDS::Edge(_table.edgeCells[e].shape), first, last);
        if (curve.IsNull())
            return false;
        const gp_Pnt start = curve->Value(curve->FirstParameter());
        if (!(curve->IsKind(STANDARD_TYPE(Geom_Circle)) || curve->IsKind(STANDARD_TYPE(Geom_Ellipse)))) {
            if (Precision::IsInfinite(curve->FirstParameter()) || Precision::IsInfinite(curve->LastParameter()) ||
                start.Distance(curve->Value(curve->LastParameter())) > Precision::Confusion())
                return false;
        }
        const TopoDS_Vertex& v = TopoDS::Vertex(vertex);
        return start.Distance(BRep_Tool::Pnt(v)) <= BRep_Tool::Tolerance(v);
    }

    // The earliest copy (or the host) among `origins` other than `except`.
    int earliestOther(const std::vector<int>& origins, const std::vector<int>& except) const
    {
        int earliest = kNever;
        for (int origin : origins) {
            if (std::find(except.begin(), except.end(), origin) == except.end())
                earliest = std::min(earliest, _table.faceOrigins[origin].entry);
        }
        return earliest;
    }

    // Two pieces of one face are one face of the running shape until the
    // edge between them is there: from the copy whose face makes it.
    void linkFaceCells()
    {
        for (const auto& entry : _table.facesOfEdge) {
            const std::vector<int>& around = entry.value;
            const std::vector<int> origins = _table.originsAround(around);
            for (int origin : origins) {
                int previous = -1;
                for (int f : around) {
                    if (_table.faceCells[f].origin != origin)
                        continue;
                    if (previous >= 0) {
                        const int made = earliestOther(origins, {origin});
                        const int time =
                            made == kNever ? kNever : std::max(_table.faceOrigins[origin].entry, made);
                        _faceLinks[origin].push_back({previous, f, time, isSeamOf(entry.key, origin)});
                    }
                    previous = f;
                }
            }
        }
    }

    // Two pieces of one edge are one edge until the vertex between them is
    // there: from the first copy (or the host) whose face passes through it
    // other than the faces the edge lies on.
    bool linkEdgeCells()
    {
        const std::vector<Origin>& edgeOrigins = _table.edgeOrigins;
        ShapeMap<std::vector<int>> cellsAtVertex;
        for (int e = 0; e < static_cast<int>(_table.edgeCells.size()); ++e) {
            TopTools_IndexedMapOfShape vertices;
            TopExp::MapShapes(_table.edgeCells[e].shape, TopAbs_VERTEX, vertices);
            for (int i = 1; i <= vertices.Extent(); ++i)
                cellsAtVertex[vertices(i)].push_back(e);
        }
        for (const auto& entry : cellsAtVertex) {
            const std::vector<int>* facesAt = _table.facesAtVertex.find(entry.key);
            if (!facesAt)
                return false;
            const std::vector<int>& cells = entry.value;
            for (size_t i = 0; i < cells.size(); ++i) {
                for (size_t j = i + 1; j < cells.size(); ++j) {
                    const int a = cells[i];
                    const int b = cells[j];
                    const int origin = _table.edgeCells[a].origin;
                    if (_table.edgeCells[b].origin != origin)
                        continue;
                    const int made = earliestOther(*facesAt, definingFaces(origin));
                    int time = made == kNever ? kNever : std::max(edgeOrigins[origin].entry, made);
                    // Where the intersection itself ends one curve and
                    // starts another, the copy's own cut, meeting the same
                    // two surfaces, breaks the section there as it comes.
                    if (edgeOrigins[origin].argumentFace >= 0 && !onOneCurve(a, b))
                        time = edgeOrigins[origin].entry;
                    // A closed section curve starts where the intersection
                    // put it: a vertex on no third face, or the start of its
                    // curve, where a later copy's face may pass as well. Its
                    // own cut meets the same two surfaces and starts the
                    // curve at the same point.
                    const bool closing =
                        isClosingVertexOf(entry.key, origin) ||
                        (edgeOrigins[origin].argumentFace >= 0 &&
                         (made == kNever || startsClosedCurve(entry.key, a) || startsClosedCurve(entry.key, b)));
                    _edgeLinks[origin].push_back({a, b, time, closing});
                }
            }
        }
        closeLinks(edgeOrigins, _stages.edges, _edgeLinks);
        return true;
    }

    // The vertex a closed edge starts and ends at, and the seam of a closed
    // face: it stays one across them while it is whole, and is split there
    // as soon as anything else changes it.
    static void closeLinks(const std::vector<Origin>& origins, const std::vector<Standing>& cells,
                           std::vector<std::vector<Link>>& linksOf)
    {
        for (size_t o = 0; o < origins.size(); ++o) {
            const Origin& origin = origins[o];
            std::vector<Link>& links = linksOf[o];
            int first = kNever;
            for (const Link& link : links) {
                if (!link.closing)
                    first = std::min(first, link.time);
            }
            for (int c : origin.cells) {
                if (cells[c].end != kNever && cells[c].end > origin.entry - 1)
                    first = std::min(first, cells[c].end);
            }
            // A closed section curve that the faces it lies on trim when it
            // comes (an arc, fewer links than pieces) is cut at its start
            // from that turn on.
            if (origin.argumentFace >= 0 && links.size() < origin.cells.size())
                first = std::min(first, origin.entry);
            for (Link& link : links) {
                if (link.closing)
                    link.time = std::min(link.time, first);
            }
        }
    }

    // The faces an edge origin lies on.
    std::vector<int> definingFaces(int edgeOrigin)
    {
        const Origin& origin = _table.edgeOrigins[edgeOrigin];
        if (origin.argumentFace >= 0)
            return {origin.argumentFace, origin.toolFace};
        auto found = _definingFaces.find(edgeOrigin);
        if (found != _definingFaces.end())
            return found->second;
        std::vector<int> faces;
        for (int e : origin.cells) {
            if (const std::vector<int>* around = _table.facesOfEdge.find(_table.edgeCells[e].shape)) {
                for (int origin : _table.originsAround(*around)) {
                    if (std::find(faces.begin(), faces.end(), origin) == faces.end())
                        faces.push_back(origin);
                }
            }
        }
        _definingFaces.emplace(edgeOrigin, faces);
        return faces;
    }

    // The links of each origin as links of each of its cells, both ways.
    void indexLinks()
    {
        _links.faces.assign(_table.faceCells.size(), {});
        _links.edges.assign(_table.edgeCells.size(), {});
        for (int pass = 0; pass < 2; ++pass) {
            const std::vector<std::vector<Link>>& linksOf = pass == 0 ? _faceLinks : _edgeLinks;
            std::vector<std::vector<std::pair<int, int>>>& links = pass == 0 ? _links.faces : _links.edges;
            for (const std::vector<Link>& ofOrigin : linksOf) {
                for (const Link& link : ofOrigin) {
                    links[link.a].emplace_back(link.b, link.time);
                    links[link.b].emplace_back(link.a, link.time);
                }
            }
        }
    }

    const CellTable& _table;
    const CellStages& _stages;
    CellLinks& _links;
    std::vector<std::vector<Link>> _faceLinks;  // per face origin
    std::vector<std::vector<Link>> _edgeLinks;  // per edge origin
    std::map<int, std::vector<int>> _definingFaces;
};

}  // namespace

bool linkCells(const CellTable& table, const CellStages& stages, CellLinks& links)
{
    return CellLinker(table, stages, links).link();
}

}  // namespace xj3d::detail::arrangement

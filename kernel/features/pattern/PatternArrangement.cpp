#include "PatternArrangement.h"

#include <xj3d/ShapeMap.h>
#include <xj3d/TopoNaming.h>
#include <xj3d/TopoShapeComparer.h>

#include <BOPAlgo_Builder.hxx>
#include <BOPTools_AlgoTools3D.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepTools_History.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Surface.hxx>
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
#include <gp_Circ.hxx>
#include <gp_Elips.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>
#include <gp_Pnt2d.hxx>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <memory>
#include <utility>

#include "../../naming/SplitOrder.h"

namespace xj3d::detail {

namespace {

// A stage is the running shape after that many copies (0: the host).
constexpr int kNever = std::numeric_limits<int>::max();

// Surfaces and curves closer than these are one for the simplification that
// follows a fuse (its angular tolerance, Open CASCADE's confusion).
constexpr double kAngle = 1e-12;
constexpr double kLength = 1e-7;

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
    int lump = -1;  // a copy's face or edge: the lump of the copy it belongs to
    std::vector<int> cells;
    std::vector<Link> links;
};

// A piece of the arrangement and the stages it stands in: [realStart, end)
// when it stands at all.
struct Cell {
    TopoDS_Shape shape;
    int origin = -1;
    int end = kNever;
    bool real = false;
    int realStart = 0;
    bool owner = true;  // the first of the cells of its piece, the only one that can stand
};

class Arrangement {
public:
    explicit Arrangement(const ArrangedCopies& cut)
        : _input(cut),
          _builder(*cut.operation->Builder()),
          _copies(static_cast<int>(cut.tools->size())),
          _context(_builder.Context())
    {
    }

    bool read(TopoNaming& result, std::vector<std::vector<uint32_t>>& copyFaces)
    {
        if (_context.IsNull())
            _context = new IntTools_Context();
        _frames.assign(_copies + 1, SplitFrame());
        if (_input.placements && _input.placements->size() == static_cast<size_t>(_copies)) {
            for (int k = 1; k <= _copies; ++k)
                _frames[k] = splitFrameOf((*_input.placements)[k - 1]);
        }
        collectOrigins();
        if (!collectCells() || !placeFaceCells() || !readEdges() || !placeEdgeCells() || !linkEdgeCells())
            return false;
        closeLinks(_faceOrigins, _faceCells);
        return simulate(copyFaces) && giveNames(result);
    }

private:
    // ---- origins and cells

    void collectOrigins()
    {
        addOrigins(_input.argument, 0);
        for (int k = 1; k <= _copies; ++k)
            addOrigins((*_input.tools)[k - 1], k);
        _copyBoxes.resize(_copies + 1);
        for (int k = 1; k <= _copies; ++k) {
            BRepBndLib::Add((*_input.tools)[k - 1], _copyBoxes[k]);
            _copyBoxes[k].Enlarge(1e-6);
        }
        _classifiers.resize(_copies + 1);
        // The copies whose boxes meet each copy's: a point of a copy's face
        // lies in its own box, so only these can hold it.
        _nearCopies.assign(_copies + 1, {});
        std::vector<int> order(_copies);
        for (int k = 1; k <= _copies; ++k)
            order[k - 1] = k;
        const auto low = [&](int k) { return _copyBoxes[k].IsVoid() ? 0.0 : _copyBoxes[k].CornerMin().X(); };
        std::sort(order.begin(), order.end(), [&](int a, int b) { return low(a) < low(b); });
        for (size_t i = 0; i < order.size(); ++i) {
            const Bnd_Box& box = _copyBoxes[order[i]];
            if (box.IsVoid())
                continue;
            const double high = box.CornerMax().X();
            for (size_t j = i + 1; j < order.size() && low(order[j]) <= high; ++j) {
                if (box.IsOut(_copyBoxes[order[j]]))
                    continue;
                _nearCopies[order[i]].push_back(order[j]);
                _nearCopies[order[j]].push_back(order[i]);
            }
        }
        for (std::vector<int>& near : _nearCopies)
            std::sort(near.begin(), near.end());
        TopExp::MapShapes(_builder.Shape(), TopAbs_FACE, _resultFaces);
    }

    void addOrigins(const TopoDS_Shape& solid, int entry)
    {
        // A copy's lumps, each one of its solids told by the least name
        // among its faces, as the copy's own boolean tells them.
        ShapeMap<int> lumpOf;
        if (entry > 0) {
            std::vector<TopoDS_Shape> solids;
            for (TopExp_Explorer each(solid, TopAbs_SOLID); each.More(); each.Next())
                solids.push_back(each.Current());
            if (solids.empty())
                solids.push_back(solid);
            for (const TopoDS_Shape& lump : solids) {
                std::vector<TopoName> names;
                for (TopExp_Explorer face(lump, TopAbs_FACE); face.More(); face.Next())
                    names.push_back(_input.names->getName(face.Current()));
                const int index = static_cast<int>(_lumps.size());
                _lumps.push_back(lumpIdentity(std::move(names)));
                for (TopAbs_ShapeEnum type : {TopAbs_FACE, TopAbs_EDGE}) {
                    for (TopExp_Explorer sub(lump, type); sub.More(); sub.Next()) {
                        if (!lumpOf.find(sub.Current()))
                            lumpOf.set(sub.Current(), index);
                    }
                }
            }
        }
        for (TopAbs_ShapeEnum type : {TopAbs_FACE, TopAbs_EDGE}) {
            TopTools_IndexedMapOfShape map;
            TopExp::MapShapes(solid, type, map);
            std::vector<Origin>& origins = type == TopAbs_FACE ? _faceOrigins : _edgeOrigins;
            for (int i = 1; i <= map.Extent(); ++i) {
                Origin origin;
                origin.entry = entry;
                origin.name = _input.names->getName(map(i));
                const int* lump = lumpOf.find(map(i));
                origin.lump = lump ? *lump : -1;
                origins.push_back(std::move(origin));
                (type == TopAbs_FACE ? _faceOriginShapes : _edgeOriginShapes).push_back(map(i));
            }
        }
    }

    // The lump a face or edge origin of a copy belongs to.
    const TopoName& lumpOf(const Origin& origin) const
    {
        return origin.lump >= 0 ? _lumps[origin.lump] : wholeShapeLump();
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
                            return false;
                        if (origins[cells[other].origin].entry == origins[o].entry)
                            return false;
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
            classifier = std::make_unique<BRepClass3d_SolidClassifier>(solid == 0 ? _input.argument
                                                                                  : (*_input.tools)[solid - 1]);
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

    // The copies from `first` to before `last` that can hold a point of a
    // face of `entry` (the host's, 0, or copy entry's), in their order: all
    // of them, or, for a copy's point in its own box, those whose boxes meet
    // that box. The others hold it nowhere.
    std::vector<int> copiesThatCanHold(int entry, const gp_Pnt& point, int first, int last) const
    {
        std::vector<int> copies;
        if (entry == 0 || _copyBoxes[entry].IsOut(point)) {
            for (int k = first; k < last; ++k)
                copies.push_back(k);
            return copies;
        }
        for (int k : _nearCopies[entry]) {
            if (k >= first && k < last)
                copies.push_back(k);
        }
        return copies;
    }

    // Whether the host holds a piece of copy `entry`'s face inside (1), not
    // (0), or on its boundary (-1), at `point` on it. Told from the
    // operation's own result where it can: a piece the result keeps lies
    // inside the host (cut) or outside it (fuse); a piece it drops that no
    // other copy holds or touches was dropped for the host. Elsewhere (a
    // piece another copy holds) the point is classified against the host.
    int hostState(const TopoDS_Shape& piece, int entry, const gp_Pnt& point)
    {
        const int kept = _input.fuse ? 0 : 1;
        if (_resultFaces.Contains(piece))
            return kept;
        if (_copyBoxes[entry].IsOut(point))
            return stateIn(0, point);
        for (int k : _nearCopies[entry]) {
            if (copyState(k, point) != 0)
                return stateIn(0, point);
        }
        return 1 - kept;
    }

    // The stages each face piece stands in. A host's piece stands from the
    // start; a copy's where the running shape holds it inside (cut) or
    // leaves it outside (fuse) when the copy comes. Either stands until the
    // first later copy that holds it inside, or that lies on it facing the
    // same way (cut) or the other way (fuse).
    bool placeFaceCells()
    {
        // Per face of the host, in a cut: the copies lying against every
        // piece of it from the side the cut left empty.
        std::map<int, std::vector<int>> hostFacesUnder;
        for (size_t c = 0; c < _faceCells.size(); ++c) {
            Cell& cell = _faceCells[c];
            const int entry = _faceOrigins[cell.origin].entry;
            cell.realStart = entry;
            cell.real = false;
            cell.end = entry;
            if (!cell.owner)
                continue;
            gp_Pnt point;
            gp_Pnt2d uv;
            if (BOPTools_AlgoTools3D::PointInFace(TopoDS::Face(cell.shape), point, uv, _context) != 0)
                return false;
            // Copies lying on this piece, and whether their faces there point
            // out of their solids the same way as this one's.
            std::map<int, bool> lying;
            for (int other : *_faceCellOf.find(cell.shape)) {
                if (other == static_cast<int>(c))
                    continue;
                gp_Dir mine;
                gp_Dir theirs;
                if (!outwardNormal(cell.origin, point, mine) || !outwardNormal(_faceCells[other].origin, point, theirs))
                    return false;
                lying[_faceOrigins[_faceCells[other].origin].entry] = mine.Dot(theirs) > 0;
            }
            if (!_input.fuse && entry == 0) {
                std::vector<int> against;
                for (const auto& [j, same] : lying) {
                    if (!same)
                        against.push_back(j);
                }
                auto [found, first] = hostFacesUnder.emplace(cell.origin, against);
                if (!first) {
                    std::vector<int> both;
                    std::set_intersection(found->second.begin(), found->second.end(), against.begin(), against.end(),
                                          std::back_inserter(both));
                    found->second.swap(both);
                }
            }
            bool stands = true;
            if (entry > 0) {
                const int host = hostState(cell.shape, entry, point);
                if (host < 0)
                    return false;
                stands = host == (_input.fuse ? 0 : 1);
                for (int i : copiesThatCanHold(entry, point, 1, entry)) {
                    if (!stands)
                        break;
                    const int state = copyState(i, point);
                    if (state < 0)
                        return false;
                    stands = state == 0;
                }
            }
            if (!stands)
                continue;
            // A later copy's face lying on a copy's face that a cut left
            // standing (pockets sharing a wall or a floor): the edges the two
            // copies then share are named after either copy, depending on
            // whether the later one's boolean rebuilds them, which the
            // arrangement does not tell.
            if (!_input.fuse && entry > 0) {
                for (const auto& [j, same] : lying) {
                    if (j > entry)
                        return false;
                }
            }
            cell.real = true;
            cell.end = kNever;
            std::vector<int> later = copiesThatCanHold(entry, point, entry + 1, _copies + 1);
            for (const auto& [j, same] : lying) {
                if (j > entry)
                    later.push_back(j);
            }
            std::sort(later.begin(), later.end());
            later.erase(std::unique(later.begin(), later.end()), later.end());
            for (int j : later) {
                bool ends = false;
                if (auto found = lying.find(j); found != lying.end()) {
                    ends = found->second != _input.fuse;
                } else {
                    const int state = copyState(j, point);
                    if (state < 0)
                        return false;
                    ends = state == 1;
                }
                if (ends) {
                    cell.end = j;
                    break;
                }
            }
        }
        // A copy lying against the whole of a face of the host from the side
        // the cut left empty (a second pattern's pockets in the first one's):
        // the copy's cut leaves the host's face untouched, and its boolean
        // names that face after the copy's face, not after the host's.
        for (const auto& entry : hostFacesUnder) {
            if (!entry.second.empty())
                return false;
        }
        return true;
    }

    // The normal of a face of the input or of a copy at a point on it,
    // pointing out of its solid.
    bool outwardNormal(int origin, const gp_Pnt& point, gp_Dir& normal)
    {
        const TopoDS_Face& face = TopoDS::Face(_faceOriginShapes[origin]);
        const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
        GeomAPI_ProjectPointOnSurf projection(point, surface);
        if (!projection.IsDone() || projection.NbPoints() == 0)
            return false;
        double u = 0;
        double v = 0;
        projection.LowerDistanceParameters(u, v);
        GeomLProp_SLProps props(surface, u, v, 1, Precision::Confusion());
        if (!props.IsNormalDefined())
            return false;
        normal = props.Normal();
        if (face.Orientation() == TopAbs_REVERSED)
            normal.Reverse();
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
                return false;
            int a = origins[0];
            int b = origins[1];
            if (_faceOrigins[a].entry == _faceOrigins[b].entry)
                return false;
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

    // Whether two edge pieces are cut from one curve.
    bool onOneCurve(int a, int b) const
    {
        double first = 0;
        double last = 0;
        const Handle(Geom_Curve) ca = BRep_Tool::Curve(TopoDS::Edge(_edgeCells[a].shape), first, last);
        const Handle(Geom_Curve) cb = BRep_Tool::Curve(TopoDS::Edge(_edgeCells[b].shape), first, last);
        return ca == cb;
    }

    // Whether a vertex lies where the closed curve an edge piece is cut from
    // starts and ends: a circle or an ellipse, or a curve the intersection
    // closes on itself (a hole's wall across a round face).
    bool startsClosedCurve(const TopoDS_Shape& vertex, int e) const
    {
        double first = 0;
        double last = 0;
        const Handle(Geom_Curve) curve = BRep_Tool::Curve(TopoDS::Edge(_edgeCells[e].shape), first, last);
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
                return false;
            const std::vector<int>& cells = entry.value;
            for (size_t i = 0; i < cells.size(); ++i) {
                for (size_t j = i + 1; j < cells.size(); ++j) {
                    const int a = cells[i];
                    const int b = cells[j];
                    const int origin = _edgeCells[a].origin;
                    if (_edgeCells[b].origin != origin)
                        continue;
                    const int made = earliestOther(*facesAt, definingFaces(origin));
                    int time = made == kNever ? kNever : std::max(_edgeOrigins[origin].entry, made);
                    // Where the intersection itself ends one curve and
                    // starts another, the copy's own cut, meeting the same
                    // two surfaces, breaks the section there as it comes.
                    if (_edgeOrigins[origin].argumentFace >= 0 && !onOneCurve(a, b))
                        time = _edgeOrigins[origin].entry;
                    // A closed section curve starts where the intersection
                    // put it: a vertex on no third face, or the start of its
                    // curve, where a later copy's face may pass as well. Its
                    // own cut meets the same two surfaces and starts the
                    // curve at the same point.
                    const bool closing =
                        isClosingVertexOf(entry.key, origin) ||
                        (_edgeOrigins[origin].argumentFace >= 0 &&
                         (made == kNever || startsClosedCurve(entry.key, a) || startsClosedCurve(entry.key, b)));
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
            // A closed section curve that the faces it lies on trim when it
            // comes (an arc, fewer links than pieces) is cut at its start
            // from that turn on.
            if (origin.argumentFace >= 0 && origin.links.size() < origin.cells.size())
                first = std::min(first, origin.entry);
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
                return false;
            cell.end = cell.real ? end : origin.entry;
            if (!section && origin.entry == 0 && !cell.real && cell.owner)
                return false;
        }
        return true;
    }

    // ---- the running shapes, copy by copy

    // A face or edge of a running shape: the cells it is made of, its name.
    struct Element {
        std::vector<int> cells;
        TopoName name;
        int toolSource = -1;  // the copy's face or edge it is named after, when so
        int stage = 0;        // the copy it comes from (0: the host), about which its pieces are ranked
        bool massKnown = false;
        SplitMass mass;
    };

    // What one kind (faces or edges) of the running shape is at a stage.
    struct Layer {
        std::vector<Element> elements;
        std::vector<int> elementOf;  // cell -> its element at the current stage, -1 when it stands in none
        // The cells the current turn reached, and their elements before it.
        int turn = 0;
        std::vector<int> reached;
        std::vector<int> beforeOf;
        std::vector<int> beforeStamp;
        std::vector<int> elementStamp;
        std::vector<int> kept;

        void reset(size_t cells)
        {
            elementOf.assign(cells, -1);
            beforeOf.assign(cells, -1);
            beforeStamp.assign(cells, 0);
        }
        // A cell's element before the current turn.
        int before(int c) const { return beforeStamp[c] == turn ? beforeOf[c] : elementOf[c]; }
    };

    // Integer adjacency between the pieces: the edges of each face piece,
    // the face pieces around each edge piece, the vertices of each edge piece.
    void indexAdjacency()
    {
        _faceEdges.assign(_faceCells.size(), {});
        _edgeFaces.assign(_edgeCells.size(), {});
        _edgeVertices.assign(_edgeCells.size(), {});
        _seam.assign(_edgeCells.size(), false);
        for (const auto& entry : _facesOfEdge) {
            const int e = (*_edgeCellOf.find(entry.key))[0];
            _edgeFaces[e] = entry.value;
            for (int f : entry.value) {
                _faceEdges[f].push_back(e);
                if (BRep_Tool::IsClosed(TopoDS::Edge(entry.key), TopoDS::Face(_faceCells[f].shape)))
                    _seam[e] = true;
            }
        }
        ShapeMap<int> vertexIndex;
        for (int e = 0; e < static_cast<int>(_edgeCells.size()); ++e) {
            if (!_edgeCells[e].owner)
                continue;
            TopTools_IndexedMapOfShape vertices;
            TopExp::MapShapes(_edgeCells[e].shape, TopAbs_VERTEX, vertices);
            for (int i = 1; i <= vertices.Extent(); ++i) {
                const int v = *vertexIndex.insert(vertices(i), static_cast<int>(_vertexEdges.size())).first;
                if (v == static_cast<int>(_vertexEdges.size())) {
                    _vertexEdges.emplace_back();
                    _vertexShapes.push_back(vertices(i));
                }
                _vertexEdges[v].push_back(e);
                _edgeVertices[e].push_back(v);
            }
        }
        _edgeEntries.assign(_edgeCells.size(), {});
        for (const auto& entry : _edgeCellOf) {
            std::vector<int>& entries = _edgeEntries[entry.value[0]];
            for (int r : entry.value) {
                const int k = _edgeOrigins[_edgeCells[r].origin].entry;
                if (std::find(entries.begin(), entries.end(), k) == entries.end())
                    entries.push_back(k);
            }
        }
        _faceLinks.assign(_faceCells.size(), {});
        _edgeLinks.assign(_edgeCells.size(), {});
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<Origin>& origins = pass == 0 ? _faceOrigins : _edgeOrigins;
            std::vector<std::vector<std::pair<int, int>>>& links = pass == 0 ? _faceLinks : _edgeLinks;
            for (const Origin& origin : origins) {
                for (const Link& link : origin.links) {
                    links[link.a].emplace_back(link.b, link.time);
                    links[link.b].emplace_back(link.a, link.time);
                }
            }
        }
    }

    bool faceStands(int f, int stage) const
    {
        const Cell& cell = _faceCells[f];
        return cell.owner && cell.real && cell.realStart <= stage && stage < cell.end;
    }

    // An edge piece is an edge of the running shape where it parts two of
    // its faces, or is the seam of one.
    bool edgeStands(int e, int stage) const
    {
        if (!_edgeCells[e].owner)
            return false;
        int first = -1;
        for (int f : _edgeFaces[e]) {
            if (!faceStands(f, stage))
                continue;
            const int element = _faces.elementOf[f];
            // A fuse's simplification drops the seam of a closed face that
            // lost a part, making one face across it.
            if (_seam[e] && (!_input.fuse || isWhole(element, _faceCells[f].origin, stage)))
                return true;
            if (first < 0)
                first = element;
            else if (element != first)
                return true;
        }
        return false;
    }

    // Whether a face of the running shape is all of a face of the input or
    // of a copy, as it came.
    bool isWhole(int element, int origin, int stage) const
    {
        if (element < 0)
            return false;
        for (int f : _faceOrigins[origin].cells) {
            if (!faceStands(f, stage) || _faces.elementOf[f] != element)
                return false;
        }
        return true;
    }

    // The one other face piece standing at an edge piece beside `f`, or -1
    // when not exactly two stand there.
    int onlyOtherFaceAt(int e, int f, int stage) const
    {
        int other = -1;
        int standing = 0;
        for (int g : _edgeFaces[e]) {
            if (!faceStands(g, stage))
                continue;
            ++standing;
            if (g != f)
                other = g;
        }
        return standing == 2 ? other : -1;
    }

    // Whether every piece of a closed face of the input or of a copy stands
    // and the simplification could join them all: each across an edge that
    // only two of them bound.
    bool wouldCloseOnItself(int origin, int stage)
    {
        const auto key = std::make_pair(origin, stage);
        if (auto found = _closesOnItself.find(key); found != _closesOnItself.end())
            return found->second;
        const std::vector<int>& cells = _faceOrigins[origin].cells;
        bool closes = !cells.empty();
        for (int f : cells)
            closes = closes && faceStands(f, stage);
        if (closes) {
            std::vector<int> reached{cells[0]};
            for (size_t next = 0; next < reached.size(); ++next) {
                for (int e : _faceEdges[reached[next]]) {
                    const int other = onlyOtherFaceAt(e, reached[next], stage);
                    if (other >= 0 && _faceCells[other].origin == origin &&
                        std::find(reached.begin(), reached.end(), other) == reached.end())
                        reached.push_back(other);
                }
            }
            closes = reached.size() == cells.size();
        }
        _closesOnItself.emplace(key, closes);
        return closes;
    }

    // Faces of two origins on one surface: a fuse's simplification makes one
    // face of them where they meet.
    bool sameSurface(int a, int b)
    {
        if (a == b)
            return true;
        const auto key = std::make_pair(std::min(a, b), std::max(a, b));
        if (auto found = _sameSurface.find(key); found != _sameSurface.end())
            return found->second;
        const BRepAdaptor_Surface sa(TopoDS::Face(_faceOriginShapes[a]));
        const BRepAdaptor_Surface sb(TopoDS::Face(_faceOriginShapes[b]));
        bool same = false;
        if (sa.GetType() == GeomAbs_Plane && sb.GetType() == GeomAbs_Plane) {
            const gp_Pln pa = sa.Plane();
            const gp_Pln pb = sb.Plane();
            same = pa.Axis().IsParallel(pb.Axis(), kAngle) && pa.Distance(pb.Location()) <= kLength;
        } else if (sa.GetType() == GeomAbs_Cylinder && sb.GetType() == GeomAbs_Cylinder) {
            const gp_Cylinder ca = sa.Cylinder();
            const gp_Cylinder cb = sb.Cylinder();
            same = ca.Axis().IsParallel(cb.Axis(), kAngle) && std::fabs(ca.Radius() - cb.Radius()) <= kLength &&
                   gp_Lin(ca.Axis()).Distance(cb.Location()) <= kLength;
        }
        _sameSurface.emplace(key, same);
        return same;
    }

    bool sameCurve(int a, int b) const
    {
        const BRepAdaptor_Curve ca(TopoDS::Edge(_edgeCells[a].shape));
        const BRepAdaptor_Curve cb(TopoDS::Edge(_edgeCells[b].shape));
        if (ca.GetType() == GeomAbs_Line && cb.GetType() == GeomAbs_Line) {
            const gp_Lin la = ca.Line();
            const gp_Lin lb = cb.Line();
            return la.Direction().IsParallel(lb.Direction(), kAngle) && la.Distance(lb.Location()) <= kLength;
        }
        if (ca.GetType() == GeomAbs_Circle && cb.GetType() == GeomAbs_Circle) {
            const gp_Circ a2 = ca.Circle();
            const gp_Circ b2 = cb.Circle();
            return a2.Axis().IsParallel(b2.Axis(), kAngle) && a2.Location().Distance(b2.Location()) <= kLength &&
                   std::fabs(a2.Radius() - b2.Radius()) <= kLength;
        }
        if (ca.GetType() == GeomAbs_Ellipse && cb.GetType() == GeomAbs_Ellipse) {
            // A tilted round face across a plane.
            const gp_Elips a2 = ca.Ellipse();
            const gp_Elips b2 = cb.Ellipse();
            return a2.Axis().IsParallel(b2.Axis(), kAngle) && a2.XAxis().IsParallel(b2.XAxis(), kAngle) &&
                   a2.Location().Distance(b2.Location()) <= kLength &&
                   std::fabs(a2.MajorRadius() - b2.MajorRadius()) <= kLength &&
                   std::fabs(a2.MinorRadius() - b2.MinorRadius()) <= kLength;
        }
        return false;
    }

    // The faces of the running shape an edge piece lies between.
    std::vector<int> facesBeside(int e, int stage) const
    {
        std::vector<int> elements;
        for (int f : _edgeFaces[e]) {
            if (faceStands(f, stage) &&
                std::find(elements.begin(), elements.end(), _faces.elementOf[f]) == elements.end())
                elements.push_back(_faces.elementOf[f]);
        }
        std::sort(elements.begin(), elements.end());
        return elements;
    }

    // The pieces one face piece makes one face with at a stage: of its own
    // origin where no boundary is there yet; in a fuse, any piece on the
    // same surface across an edge only the two of them bound, as the
    // simplification after each fuse joins them.
    void faceNeighbours(int f, int stage, std::vector<int>& out)
    {
        out.clear();
        if (!_input.fuse) {
            for (const auto& [g, time] : _faceLinks[f]) {
                if (time > stage && faceStands(g, stage))
                    out.push_back(g);
            }
            return;
        }
        for (int e : _faceEdges[f]) {
            const int other = onlyOtherFaceAt(e, f, stage);
            // Across its seam a closed face is joined again unless that
            // would make it whole: pieces cut from it along lines alone
            // (where copies touch it), all joined, would close on
            // themselves, and keep the seam between them.
            if (other >= 0 && sameSurface(_faceCells[f].origin, _faceCells[other].origin) &&
                !(_seam[e] && wouldCloseOnItself(_faceCells[f].origin, stage)))
                out.push_back(other);
        }
    }

    // Whether every face the turn made lies on one side only of each edge
    // that stands at its pieces but for its seams. Pieces of one closed
    // face joined across the seam can meet again across an edge that other
    // faces bound too: the simplification after the copy's own fuse does
    // not make such a face, and the running shape is then not known.
    bool partedOnce(const std::vector<int>& made, int stage) const
    {
        for (int m : made) {
            const std::vector<int>& cells = _faces.elements[m].cells;
            if (cells.size() < 2)
                continue;
            for (int f : cells) {
                for (int e : _faceEdges[f]) {
                    if (_seam[e] || !edgeStands(e, stage))
                        continue;
                    int sides = 0;
                    for (int g : _edgeFaces[e])
                        sides += faceStands(g, stage) && _faces.elementOf[g] == m;
                    if (sides > 1)
                        return false;
                }
            }
        }
        return true;
    }

    // The same for edges: of one origin until the vertex between them is
    // there; in a fuse, pieces of one curve meeting at a vertex no other
    // edge of the running shape reaches, between the same faces.
    void edgeNeighbours(int e, int stage, const std::vector<char>& stands, std::vector<int>& out)
    {
        out.clear();
        if (!_input.fuse) {
            for (const auto& [g, time] : _edgeLinks[e]) {
                if (time > stage && stands[g])
                    out.push_back(g);
            }
            return;
        }
        for (int v : _edgeVertices[e]) {
            int other = -1;
            int standing = 0;
            for (int g : _vertexEdges[v]) {
                if (!stands[g])
                    continue;
                ++standing;
                if (g != e)
                    other = g;
            }
            if (standing == 2 && other >= 0 && sameCurve(e, other) &&
                facesBeside(e, stage) == facesBeside(other, stage))
                out.push_back(other);
        }
    }

    const SplitMass& massOf(Layer& layer, int element, bool faces)
    {
        Element& e = layer.elements[element];
        if (!e.massKnown) {
            for (int c : e.cells)
                e.mass.add(cellMass(c, faces));
            e.massKnown = true;
        }
        return e.mass;
    }

    SplitMass cellMass(int c, bool faces)
    {
        std::map<int, SplitMass>& cache = faces ? _faceMass : _edgeMass;
        auto found = cache.find(c);
        if (found == cache.end())
            found = cache.emplace(c, splitMassOf(faces ? _faceCells[c].shape : _edgeCells[c].shape)).first;
        return found->second;
    }

    // One copy's turn for one kind: the elements standing before that it
    // changes (and, in a fuse, those its pieces join) are made again from
    // the cells standing after it; an element the turn leaves as it was is
    // kept. Gives the elements made; the layer keeps each reached cell's
    // element before the turn.
    template <class Stands, class Neighbours>
    void regroup(Layer& layer, const std::vector<int>& seeds, Stands&& stands, Neighbours&& neighbours,
                 std::vector<int>& made)
    {
        made.clear();
        ++layer.turn;
        layer.reached.clear();
        const auto reach = [&](int c) {
            if (layer.beforeStamp[c] == layer.turn)
                return;
            layer.beforeStamp[c] = layer.turn;
            layer.beforeOf[c] = layer.elementOf[c];
            layer.reached.push_back(c);
            const int element = layer.elementOf[c];
            if (element >= 0 && layer.elementStamp[element] != layer.turn) {
                // The whole element is made again.
                layer.elementStamp[element] = layer.turn;
                for (int h : layer.elements[element].cells)
                    reachCell(layer, h);
            }
        };
        for (int c : seeds)
            reach(c);
        ++_stamp;
        std::vector<int> around;
        std::vector<int> stack;
        for (size_t next = 0; next < layer.reached.size(); ++next) {
            const int start = layer.reached[next];
            if (_cellStamp[start] == _stamp || !stands(start))
                continue;
            Element element;
            stack.assign(1, start);
            _cellStamp[start] = _stamp;
            bool same = true;
            const int first = layer.beforeOf[start];
            while (!stack.empty()) {
                const int c = stack.back();
                stack.pop_back();
                element.cells.push_back(c);
                neighbours(c, around);
                for (int g : around) {
                    if (_cellStamp[g] == _stamp)
                        continue;
                    _cellStamp[g] = _stamp;
                    reach(g);
                    stack.push_back(g);
                }
                same = same && layer.beforeOf[c] == first;
            }
            if (same && first >= 0 && layer.elements[first].cells.size() == element.cells.size()) {
                layer.kept.push_back(first);
                continue;
            }
            made.push_back(static_cast<int>(layer.elements.size()));
            layer.elements.push_back(std::move(element));
            layer.elementStamp.push_back(0);
        }
        for (int c : layer.reached)
            layer.elementOf[c] = -1;
        for (int k : layer.kept) {
            for (int c : layer.elements[k].cells)
                layer.elementOf[c] = k;
        }
        layer.kept.clear();
        for (int m : made) {
            for (int c : layer.elements[m].cells)
                layer.elementOf[c] = m;
        }
    }

    static void reachCell(Layer& layer, int c)
    {
        if (layer.beforeStamp[c] == layer.turn)
            return;
        layer.beforeStamp[c] = layer.turn;
        layer.beforeOf[c] = layer.elementOf[c];
        layer.reached.push_back(c);
    }

    // What an edge piece standing after copy k's turn stems from, as copy
    // k's own boolean tells it: the edges of the running shape before the
    // turn, the copy's own edges, and the section curves of this turn
    // (between a face of the running shape and one of the copy). False
    // where it is none of these.
    struct EdgeSources {
        std::vector<TopoName> running;
        std::vector<TopoName> copy;
        std::vector<std::pair<TopoName, TopoName>> sections;  // (the running shape's face, the copy's)
        std::vector<int> copyOrigins;                         // the copy's edges, as origins
        std::vector<int> sectionToolFaces;                    // the copy's faces of `sections`, as origins
    };

    bool sourcesOfEdgeCell(int e, int k, EdgeSources& out) const
    {
        // A piece of the copy's own is in no edge of the running shape
        // before its turn, though the seam of its closed face, lying on a
        // face of the running shape, is grouped with its edges from the
        // start.
        const int before = _edgeOrigins[_edgeCells[e].origin].entry == k ? -1 : _edges.before(e);
        if (before >= 0)
            out.running.push_back(_edges.elements[before].name);
        for (int c : *_edgeCellOf.find(_edgeCells[e].shape)) {
            const Origin& origin = _edgeOrigins[_edgeCells[c].origin];
            if (origin.entry != k)
                continue;
            if (origin.argumentFace < 0) {
                out.copy.push_back(origin.name);
                out.copyOrigins.push_back(_edgeCells[c].origin);
                continue;
            }
            if (before >= 0)
                continue;
            int running = -1;
            for (int f : _edgeFaces[e]) {
                if (_faceCells[f].origin == origin.argumentFace && faceStands(f, k - 1)) {
                    running = _faces.before(f);
                    break;
                }
            }
            if (running < 0)
                return false;
            out.sections.emplace_back(_faces.elements[running].name, _faceOrigins[origin.toolFace].name);
            out.sectionToolFaces.push_back(origin.toolFace);
        }
        return before >= 0 || !out.copy.empty() || !out.sections.empty();
    }

    // Whether edge piece e is a piece of an edge of copy k or of a section
    // curve copy k makes.
    bool hasPartOf(int e, int k) const
    {
        const std::vector<int>& entries = _edgeEntries[e];
        return std::find(entries.begin(), entries.end(), k) != entries.end();
    }

    // Whether edge piece e was an edge of the running shape before copy
    // k's turn (so no section curve of the turn), as sourcesOfEdgeCell
    // tells it.
    bool stoodBefore(int e, int k) const
    {
        return _edgeOrigins[_edgeCells[e].origin].entry != k && _edges.before(e) >= 0;
    }

    // The key of face element m after copy k's turn, a piece of a face of
    // the running shape (`ofRunning`) or of the copy: as the copy's boolean
    // keys the pieces of its argument's and its tool's faces.
    bool faceKeyOf(int m, int k, bool ofRunning, BoundKey& key)
    {
        FaceBounds bounds;
        // The edges of the face: those that part one of its pieces from
        // what is not the face, and the seams of its pieces; not those
        // between two of its pieces (as where a copy only touches the face),
        // though they stand for a face beside.
        const std::vector<int>& cells = _faces.elements[m].cells;
        std::vector<std::pair<int, int>> sides;  // (edge, face piece)
        for (int f : cells) {
            for (int e : _faceEdges[f]) {
                if (_edgeStanding[e])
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
                seam = seam || (_seam[e] && BRep_Tool::IsClosed(TopoDS::Edge(_edgeCells[e].shape),
                                                                TopoDS::Face(_faceCells[sides[end].second].shape)));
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
                    bounds.otherLumps.push_back(ofRunning ? lumpOf(_faceOrigins[toolFace]) : wholeShapeLump());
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

    // The key of edge element m after copy k's turn: what meets it at each
    // end, each other edge by all it stems from.
    bool edgeKeyOf(int m, int k, BoundKey& key)
    {
        const std::vector<int>& cells = _edges.elements[m].cells;
        std::map<int, int> atVertex;
        for (int c : cells) {
            for (int v : _edgeVertices[c])
                ++atVertex[v];
        }
        std::vector<std::vector<TopoName>> ends;
        for (const auto& [v, count] : atVertex) {
            if (count != 1)
                continue;
            ends.emplace_back();
            std::vector<int> others;
            for (int g : _vertexEdges[v]) {
                if (!_edgeStanding[g] || std::find(cells.begin(), cells.end(), g) != cells.end())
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

    // The keys of `images`, the pieces copy k's turn split edge `source` into
    // (an element of the running shape before the turn, `ofRunning`, or an
    // edge origin of the copy), read in `frame`: as the copy's boolean keys
    // the pieces of an edge, by what tells each piece's two ends. False
    // where the edge cannot be read so.
    bool edgePieceKeysOf(int source, bool ofRunning, const std::vector<int>& images, int k, const SplitFrame& frame,
                         std::vector<BoundKey>& keys)
    {
        std::vector<int> cells;
        if (ofRunning) {
            cells = _edges.elements[source].cells;
        } else {
            for (int c : _edgeOrigins[source].cells)
                cells.push_back(ownerOf(c));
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
        const int origin = ofRunning ? _edgeCells[cells[0]].origin : source;
        const bool real = origin < static_cast<int>(_edgeOriginShapes.size());
        const TopoDS_Shape& reference = real ? _edgeOriginShapes[origin] : _edgeCells[cells[0]].shape;
        const bool joined = ofRunning && std::any_of(cells.begin(), cells.end(), [&](int c) {
                                return _edgeCells[c].origin != origin;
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
                vertices.insert(vertices.end(), _edgeVertices[c].begin(), _edgeVertices[c].end());
            std::sort(vertices.begin(), vertices.end());
            vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());
            for (int v : vertices) {
                const TopoDS_Vertex& vertex = TopoDS::Vertex(_vertexShapes[v]);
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
            for (int g : _vertexEdges[v]) {
                if (std::find(cells.begin(), cells.end(), g) != cells.end())
                    continue;
                if (ofRunning) {
                    const int element = _edges.before(g);
                    if (element < 0 || element == source ||
                        std::find(seen.begin(), seen.end(), element) != seen.end())
                        continue;
                    seen.push_back(element);
                    neighbours.push_back(_edges.elements[element].name);
                    continue;
                }
                for (int r : *_edgeCellOf.find(_edgeCells[g].shape)) {
                    const int o = _edgeCells[r].origin;
                    const Origin& other = _edgeOrigins[o];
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
        for (size_t i = 0; i < images.size(); ++i) {
            const std::vector<int>& own = _edges.elements[images[i]].cells;
            // A piece's ends are its own: a fuse that joins the pieces on
            // either side of a closed edge's vertex makes one edge through it.
            const std::vector<int> pieceEnds = endsOf(own);
            if (pieceEnds.size() != 2)
                return false;
            pieces[i].inside = parametersOn(reference, _edgeCells[own[0]].shape).inside;
            for (int side = 0; side < 2; ++side) {
                const int v = pieceEnds[side];
                PieceEnd& end = pieces[i].ends[side];
                end.parameter = parameterOn(reference, _vertexShapes[v]);
                const auto at = std::find(endVertices.begin(), endVertices.end(), v);
                if (at != endVertices.end()) {
                    end.kind = open ? PieceEnd::Kind::Own : PieceEnd::Kind::Closing;
                    end.own = static_cast<size_t>(at - endVertices.begin());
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

    // The lumps of copy k met at vertex v after its turn, as its boolean
    // finds them: those of the copy's faces the section edges there run
    // along, and of the copy's edges there.
    bool lumpsAt(int v, int k, std::vector<TopoName>& lumps) const
    {
        for (int g : _vertexEdges[v]) {
            if (!_edgeStanding[g] || !_edgeCells[g].owner)
                continue;
            EdgeSources sources;
            if (!sourcesOfEdgeCell(g, k, sources))
                return false;
            for (int toolFace : sources.sectionToolFaces)
                lumps.push_back(lumpOf(_faceOrigins[toolFace]));
            if (!sources.sections.empty())
                continue;
            for (int o : sources.copyOrigins)
                lumps.push_back(lumpOf(_edgeOrigins[o]));
        }
        return true;
    }

    // The ends of the edge made of edge pieces `cells`: the vertices of one
    // of them alone (a closed piece's vertex counts twice), in their order.
    std::vector<int> endsOf(const std::vector<int>& cells) const
    {
        std::map<int, int> atVertex;
        for (int c : cells) {
            for (int v : _edgeVertices[c])
                atVertex[v] += _edgeVertices[c].size() == 1 ? 2 : 1;
        }
        std::vector<int> ends;
        for (const auto& [v, count] : atVertex) {
            if (count == 1)
                ends.push_back(v);
        }
        return ends;
    }

    int ownerOf(int c) const { return _edgeCells[c].owner ? c : (*_edgeCellOf.find(_edgeCells[c].shape))[0]; }

    // The names of the elements copy k's turn made, as the boolean comparer
    // and the renaming give them: an element stemming from one element
    // before the turn takes its name, numbered by what bounds it when that
    // element has several images (read in the world for the host's, about
    // the copy it comes from for a copy's); one stemming from the copy alone
    // takes the name of the last of the copy's faces or edges it stems from,
    // numbered by what bounds it, read about the copy, where that one has
    // several images.
    // `sourceOf` lists, per made element, its element before and the
    // copy's origins it stems from.
    bool nameImages(Layer& layer, const std::vector<int>& made, const std::vector<std::vector<int>>& olds,
                    const std::vector<std::vector<int>>& tools, bool faces, const std::vector<Origin>& origins,
                    std::map<int, std::vector<int>>& imagesOfTool, int k)
    {
        std::map<int, std::vector<int>> imagesOfOld;
        for (size_t i = 0; i < made.size(); ++i) {
            for (int old : olds[i])
                imagesOfOld[old].push_back(made[i]);
        }
        // The numbers of one source's images, by what bounds each, those
        // alike in that by place: once per source and side.
        std::map<std::pair<int, bool>, std::vector<uint32_t>> numbersOf;
        const auto numberOf = [&](int source, bool ofRunning, const std::vector<int>& images, int image,
                                  const SplitFrame& frame, uint32_t& number) {
            number = 0;
            if (images.size() < 2)
                return true;
            auto found = numbersOf.find({source, ofRunning});
            if (found == numbersOf.end()) {
                std::vector<BoundKey> keys(images.size());
                if (!faces && !edgePieceKeysOf(source, ofRunning, images, k, frame, keys))
                    return false;
                for (size_t i = 0; i < images.size(); ++i) {
                    if (faces && !faceKeyOf(images[i], k, ofRunning, keys[i]))
                        return false;
                }
                // Where they lie tells only pieces alike in their keys.
                std::vector<BoundKey> sorted = keys;
                std::sort(sorted.begin(), sorted.end());
                const bool alike = std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
                std::vector<SplitMass> masses(images.size());
                for (size_t i = 0; i < images.size() && alike; ++i)
                    masses[i] = inFrame(massOf(layer, images[i], faces), frame);
                std::vector<uint32_t> numbers;
                if (!numberByBounds(keys, masses, numbers))
                    return false;
                found = numbersOf.emplace(std::make_pair(source, ofRunning), std::move(numbers)).first;
            }
            number = found->second[std::find(images.begin(), images.end(), image) - images.begin()];
            return true;
        };
        for (size_t i = 0; i < made.size(); ++i) {
            Element& element = layer.elements[made[i]];
            uint32_t number = 0;
            if (!olds[i].empty()) {
                if (olds[i].size() > 1)
                    return false;
                const Element& old = layer.elements[olds[i][0]];
                if (!numberOf(olds[i][0], true, imagesOfOld[olds[i][0]], made[i], _frames[old.stage], number))
                    return false;
                element.name = old.name;
                element.stage = old.stage;
            } else if (!tools[i].empty()) {
                const int tool = *std::max_element(tools[i].begin(), tools[i].end());
                if (!numberOf(tool, false, imagesOfTool[tool], made[i], _frames[k], number))
                    return false;
                element.name = origins[tool].name;
                element.toolSource = tool;
                element.stage = k;
            } else {
                return false;
            }
            if (number != 0)
                element.name.insert(element.name.end(), {0, _input.featureId, number});
        }
        return true;
    }


    // Every face or edge of the running shape after copy k's turn that holds
    // a piece of one of the copy's faces or edges: its images, as the
    // copy's own boolean reports them, pieces it shares with the running
    // shape included (they take the running shape's names, but count in the
    // numbering of the copy's pieces).
    void imagesOfCopy(const Layer& layer, const std::vector<int>& copyOrigins, const std::vector<Origin>& origins,
                      const std::vector<Cell>& cells, const ShapeMap<std::vector<int>>& cellOf, bool faces, int k,
                      std::map<int, std::vector<int>>& images) const
    {
        images.clear();
        for (int o : copyOrigins) {
            std::vector<int> found;
            for (int c : origins[o].cells) {
                const int owner = cells[c].owner ? c : (*cellOf.find(cells[c].shape))[0];
                const bool stands = faces ? faceStands(owner, k) : _edgeStanding[owner] != 0;
                if (!stands)
                    continue;
                const int element = layer.elementOf[owner];
                if (element >= 0 && std::find(found.begin(), found.end(), element) == found.end())
                    found.push_back(element);
            }
            if (!found.empty())
                images.emplace(o, std::move(found));
        }
    }

    // Runs the copies one by one over the pieces: what stands after each,
    // which faces and edges it makes, and their names.
    bool simulate(std::vector<std::vector<uint32_t>>& copyFaces)
    {
        indexAdjacency();
        const size_t cells = std::max(_faceCells.size(), _edgeCells.size());
        _cellStamp.assign(cells, 0);
        _faces.reset(_faceCells.size());
        _edges.reset(_edgeCells.size());
        _edgeStanding.assign(_edgeCells.size(), 0);
        std::vector<std::vector<int>> leaving(_copies + 2);
        std::vector<std::vector<int>> entering(_copies + 2);
        for (int f = 0; f < static_cast<int>(_faceCells.size()); ++f) {
            const Cell& cell = _faceCells[f];
            if (!cell.owner || !cell.real)
                continue;
            if (cell.end <= _copies)
                leaving[cell.end].push_back(f);
            if (cell.realStart > 0)
                entering[cell.realStart].push_back(f);
        }
        std::vector<std::vector<int>> faceLinksAt(_copies + 2);
        std::vector<std::vector<int>> edgeLinksAt(_copies + 2);
        for (int pass = 0; pass < 2; ++pass) {
            const auto& links = pass == 0 ? _faceLinks : _edgeLinks;
            auto& at = pass == 0 ? faceLinksAt : edgeLinksAt;
            for (size_t c = 0; c < links.size(); ++c) {
                for (const auto& [other, time] : links[c]) {
                    if (time >= 1 && time <= _copies)
                        at[time].push_back(static_cast<int>(c));
                }
            }
        }
        std::vector<std::vector<int>> originsOfCopy(_copies + 1);
        for (int o = 0; o < static_cast<int>(_faceOrigins.size()); ++o)
            originsOfCopy[_faceOrigins[o].entry].push_back(o);
        std::vector<std::vector<int>> edgeOriginsOfCopy(_copies + 1);
        for (int o = 0; o < static_cast<int>(_edgeOrigins.size()); ++o) {
            if (_edgeOrigins[o].argumentFace < 0)
                edgeOriginsOfCopy[_edgeOrigins[o].entry].push_back(o);
        }
        copyFaces.assign(_copies, {});

        std::vector<int> seeds;
        std::vector<int> made;
        // The host as it stands: one face per face of it, one edge per edge.
        for (int f = 0; f < static_cast<int>(_faceCells.size()); ++f) {
            if (faceStands(f, 0))
                seeds.push_back(f);
        }
        regroup(
            _faces, seeds, [&](int f) { return faceStands(f, 0); },
            [&](int f, std::vector<int>& out) { faceNeighbours(f, 0, out); }, made);
        if (!nameHostElements(_faces, made, _faceCells, _faceOrigins))
            return false;
        seeds.clear();
        for (int e = 0; e < static_cast<int>(_edgeCells.size()); ++e) {
            _edgeStanding[e] = edgeStands(e, 0);
            if (_edgeStanding[e])
                seeds.push_back(e);
        }
        regroup(
            _edges, seeds, [&](int e) { return _edgeStanding[e] != 0; },
            [&](int e, std::vector<int>& out) { edgeNeighbours(e, 0, _edgeStanding, out); }, made);
        if (!nameHostElements(_edges, made, _edgeCells, _edgeOrigins))
            return false;

        for (int k = 1; k <= _copies; ++k) {
            // Faces.
            seeds = leaving[k];
            seeds.insert(seeds.end(), entering[k].begin(), entering[k].end());
            if (_input.fuse) {
                // Whether the simplification joins two pieces across an edge
                // depends on every face at that edge: a piece coming or
                // going there can part or join the pieces beside it.
                const size_t changed = seeds.size();
                for (size_t i = 0; i < changed; ++i) {
                    for (int e : _faceEdges[seeds[i]])
                        seeds.insert(seeds.end(), _edgeFaces[e].begin(), _edgeFaces[e].end());
                }
            }
            seeds.insert(seeds.end(), faceLinksAt[k].begin(), faceLinksAt[k].end());
            regroup(
                _faces, seeds, [&](int f) { return faceStands(f, k); },
                [&](int f, std::vector<int>& out) { faceNeighbours(f, k, out); }, made);
            if (_input.fuse && !partedOnce(made, k))
                return false;
            std::vector<std::vector<int>> olds(made.size());
            std::vector<std::vector<int>> tools(made.size());
            for (size_t i = 0; i < made.size(); ++i) {
                if (!sourcesOf(_faces, made[i], _faceCells, _faceOrigins, k, olds[i], tools[i]))
                    return false;
            }
            std::map<int, std::vector<int>> imagesOfTool;
            imagesOfCopy(_faces, originsOfCopy[k], _faceOrigins, _faceCells, _faceCellOf, true, k, imagesOfTool);
            const std::vector<int> madeFaces = made;

            // Edges: those of every face piece the turn changed.
            seeds.clear();
            ++_stamp;
            const auto addEdge = [&](int e) {
                if (_cellStamp[e] == _stamp)
                    return;
                _cellStamp[e] = _stamp;
                _edgeStanding[e] = edgeStands(e, k);
                seeds.push_back(e);
            };
            for (int f : _faces.reached) {
                if (_faces.beforeOf[f] == _faces.elementOf[f])
                    continue;
                for (int e : _faceEdges[f]) {
                    addEdge(e);
                    if (_input.fuse) {
                        for (int v : _edgeVertices[e]) {
                            for (int g : _vertexEdges[v])
                                addEdge(g);
                        }
                    }
                }
            }
            for (int e : edgeLinksAt[k])
                addEdge(e);
            regroup(
                _edges, seeds, [&](int e) { return _edgeStanding[e] != 0; },
                [&](int e, std::vector<int>& out) { edgeNeighbours(e, k, _edgeStanding, out); }, made);
            // The faces are named once the edges after the turn are known:
            // their pieces are told apart by the edges that bound them.
            if (!nameImages(_faces, madeFaces, olds, tools, true, _faceOrigins, imagesOfTool, k))
                return false;
            copyFaces[k - 1] = recordOf(originsOfCopy[k], imagesOfTool);
            std::vector<int> images;
            std::vector<int> sections;
            std::vector<std::vector<int>> edgeOlds;
            std::vector<std::vector<int>> edgeTools;
            for (int m : made) {
                std::vector<int> o;
                std::vector<int> t;
                if (!sourcesOf(_edges, m, _edgeCells, _edgeOrigins, k, o, t))
                    return false;
                const bool section = !t.empty() && _edgeOrigins[t[0]].argumentFace >= 0;
                for (int origin : t) {
                    if ((_edgeOrigins[origin].argumentFace >= 0) != section)
                        return false;
                }
                if (section) {
                    if (!o.empty() || t.size() != 1)
                        return false;
                    sections.push_back(m);
                } else {
                    images.push_back(m);
                    edgeOlds.push_back(o);
                    edgeTools.push_back(t);
                }
            }
            imagesOfCopy(_edges, edgeOriginsOfCopy[k], _edgeOrigins, _edgeCells, _edgeCellOf, false, k,
                         imagesOfTool);
            if (!nameImages(_edges, images, edgeOlds, edgeTools, false, _edgeOrigins, imagesOfTool, k) ||
                !nameSections(sections, k))
                return false;
        }
        return true;
    }

    // The host's faces or edges as elements: each of one face or edge.
    bool nameHostElements(Layer& layer, const std::vector<int>& made, const std::vector<Cell>& cells,
                          const std::vector<Origin>& origins)
    {
        std::vector<int> seen(origins.size(), 0);
        for (int m : made) {
            Element& element = layer.elements[m];
            const int origin = cells[element.cells[0]].origin;
            for (int c : element.cells) {
                if (cells[c].origin != origin)
                    return false;
            }
            if (seen[origin]++ || origins[origin].name.empty())
                return false;
            element.name = origins[origin].name;
        }
        return true;
    }

    // What a made element stems from: the elements its pieces belonged to
    // before the turn, and the origins of the copy's pieces that stand from
    // this turn on.
    bool sourcesOf(const Layer& layer, int m, const std::vector<Cell>& cells, const std::vector<Origin>& origins, int k,
                   std::vector<int>& olds, std::vector<int>& tools) const
    {
        olds.clear();
        tools.clear();
        for (int c : layer.elements[m].cells) {
            const int old = layer.before(c);
            if (old >= 0) {
                if (std::find(olds.begin(), olds.end(), old) == olds.end())
                    olds.push_back(old);
                continue;
            }
            const int origin = cells[c].origin;
            if (origins[origin].entry != k)
                return false;
            if (std::find(tools.begin(), tools.end(), origin) == tools.end())
                tools.push_back(origin);
        }
        std::sort(tools.begin(), tools.end());
        return true;
    }

    // Whether `image`, a face of the running shape that takes the running
    // shape's name, is the copy's face `origin` itself, kept whole: a face of
    // the copy lying on a face of the running shape that the operation keeps
    // for both. The copy's own boolean then reports the copy's face as kept,
    // and its record holds that face under the running shape's name.
    bool keptWhole(const Element& image, int origin) const
    {
        return image.cells.size() == 1 && _faceCells[image.cells[0]].shape.IsSame(_faceOriginShapes[origin]);
    }

    // A copy's faces in the shape its own cut or fuse leaves: those that stay
    // one face named after themselves, or kept whole under the running shape's
    // name, in the copy's order, then the numbered pieces of those it splits.
    std::vector<uint32_t> recordOf(const std::vector<int>& copyOrigins,
                                   const std::map<int, std::vector<int>>& imagesOfTool) const
    {
        std::vector<uint32_t> out{0};
        const auto add = [&out](const TopoName& name) {
            out.push_back(static_cast<uint32_t>(name.size()));
            out.insert(out.end(), name.begin(), name.end());
            ++out[0];
        };
        std::vector<const Element*> split;
        for (int o : copyOrigins) {
            auto found = imagesOfTool.find(o);
            if (found == imagesOfTool.end())
                continue;
            std::vector<const Element*> named;
            for (int m : found->second) {
                if (_faces.elements[m].toolSource == o)
                    named.push_back(&_faces.elements[m]);
            }
            if (found->second.size() == 1) {
                const Element& image = _faces.elements[found->second[0]];
                if (!named.empty())
                    add(named[0]->name);
                else if (keptWhole(image, o))
                    add(image.name);
            } else {
                split.insert(split.end(), named.begin(), named.end());
            }
        }
        // The pieces in the order of their names, as the copy's own boolean
        // records them.
        std::stable_sort(split.begin(), split.end(),
                         [](const Element* a, const Element* b) { return a->name < b->name; });
        for (const Element* element : split)
            add(element->name);
        return out[0] == 0 ? std::vector<uint32_t>{} : out;
    }

    // A section edge is made by the copy of its later face, between the face
    // of the running shape it crosses and the copy's face: named after the
    // two, numbered by what meets their ends (those alike in that by place
    // about the copy) where that pair has several and the copy's face
    // several section edges in all.
    bool nameSections(const std::vector<int>& sections, int k)
    {
        std::map<int, std::map<int, std::vector<int>>> byToolFace;  // tool face -> argument element -> edges
        for (int m : sections) {
            const Element& element = _edges.elements[m];
            const Origin& origin = _edgeOrigins[_edgeCells[element.cells[0]].origin];
            int argument = -1;
            for (int c : element.cells) {
                for (int f : _edgeFaces[c]) {
                    if (_faceCells[f].origin == origin.argumentFace && faceStands(f, k - 1)) {
                        argument = _faces.before(f);
                        break;
                    }
                }
                if (argument >= 0)
                    break;
            }
            if (argument < 0)
                return false;
            byToolFace[origin.toolFace][argument].push_back(m);
        }
        for (const auto& [toolFace, byArgument] : byToolFace) {
            size_t several = 0;
            for (const auto& entry : byArgument)
                several += entry.second.size();
            const TopoName& toolName = _faceOrigins[toolFace].name;
            for (const auto& [argument, edges] : byArgument) {
                std::vector<uint32_t> numbers(edges.size(), 0);
                if (edges.size() > 1 && several > 1) {
                    std::vector<BoundKey> keys(edges.size());
                    std::vector<SplitMass> masses;
                    for (size_t i = 0; i < edges.size(); ++i) {
                        if (!edgeKeyOf(edges[i], k, keys[i]))
                            return false;
                        masses.push_back(inFrame(massOf(_edges, edges[i], false), _frames[k]));
                    }
                    if (!numberByBounds(keys, masses, numbers))
                        return false;
                    for (uint32_t& number : numbers)
                        number += kGeneratedIndexBase;
                }
                for (size_t i = 0; i < edges.size(); ++i) {
                    TopoName name = _faces.elements[argument].name;
                    name.push_back(0);
                    name.insert(name.end(), toolName.begin(), toolName.end());
                    name.push_back(0);
                    name.push_back(_input.featureId);
                    if (numbers[i] != 0)
                        name.push_back(numbers[i]);
                    _edges.elements[edges[i]].name = std::move(name);
                    _edges.elements[edges[i]].stage = k;
                }
            }
        }
        return true;
    }

    // ---- the result

    // Every face and edge of the result is one element standing at the end
    // (the pieces of a fuse simplified into it), and every such element one
    // of them.
    bool giveNames(TopoNaming& result)
    {
        for (int pass = 0; pass < 2; ++pass) {
            const bool faces = pass == 0;
            const Layer& layer = faces ? _faces : _edges;
            const std::vector<Cell>& cells = faces ? _faceCells : _edgeCells;
            TopTools_IndexedMapOfShape map;
            TopExp::MapShapes(_input.result, faces ? TopAbs_FACE : TopAbs_EDGE, map);
            std::vector<int> elementOfResult(map.Extent() + 1, -1);
            std::vector<char> used(layer.elements.size(), 0);
            size_t standing = 0;
            for (size_t c = 0; c < cells.size(); ++c) {
                const int element = layer.elementOf[c];
                const bool stands = faces ? faceStands(static_cast<int>(c), _copies) : _edgeStanding[c] != 0;
                if (!stands)
                    continue;
                if (element < 0)
                    return false;
                TopoDS_Shape final = cells[c].shape;
                if (_input.unified) {
                    if (_input.unified->IsRemoved(final))
                        return false;
                    const TopTools_ListOfShape& images = _input.unified->Modified(final);
                    if (images.Extent() > 1)
                        return false;
                    if (images.Extent() == 1)
                        final = images.First();
                }
                const int index = map.FindIndex(final);
                if (index == 0)
                    return false;
                if (elementOfResult[index] < 0) {
                    if (used[element]++)
                        return false;
                    elementOfResult[index] = element;
                    ++standing;
                } else if (elementOfResult[index] != element)
                    return false;
            }
            if (standing != static_cast<size_t>(map.Extent()))
                return false;
            for (int i = 1; i <= map.Extent(); ++i) {
                const TopoName& name = layer.elements[elementOfResult[i]].name;
                if (name.empty())
                    return false;
                result.setName(map(i), name);
            }
        }
        return true;
    }

    const ArrangedCopies& _input;
    const BOPAlgo_Builder& _builder;
    const int _copies;
    Handle(IntTools_Context) _context;
    std::vector<Origin> _faceOrigins;
    std::vector<Origin> _edgeOrigins;
    std::vector<TopoDS_Shape> _faceOriginShapes;
    std::vector<TopoDS_Shape> _edgeOriginShapes;
    std::vector<TopoName> _lumps;  // the copies' lumps, as Origin::lump gives them
    std::vector<Cell> _faceCells;
    std::vector<Cell> _edgeCells;
    ShapeMap<std::vector<int>> _faceCellOf;  // a piece -> its cells, one per face it lies on
    ShapeMap<std::vector<int>> _edgeCellOf;
    ShapeMap<std::vector<int>> _facesOfEdge;
    ShapeMap<std::vector<int>> _facesAtVertex;
    std::map<int, std::vector<int>> _definingFaces;
    std::vector<Bnd_Box> _copyBoxes;
    std::vector<std::unique_ptr<BRepClass3d_SolidClassifier>> _classifiers;
    std::vector<std::vector<int>> _nearCopies;  // per copy: the copies whose boxes meet its box
    TopTools_IndexedMapOfShape _resultFaces;    // the faces of the operation's result
    std::map<int, SplitMass> _faceMass;
    std::map<int, SplitMass> _edgeMass;
    std::vector<SplitFrame> _frames;  // per stage: the host's (the world), then each copy's
    std::vector<std::vector<int>> _faceEdges;
    std::vector<std::vector<int>> _edgeFaces;
    std::vector<std::vector<int>> _edgeVertices;
    std::vector<std::vector<int>> _vertexEdges;
    std::vector<std::vector<int>> _edgeEntries;  // per edge piece: the host (0) and copies it is a piece of
    std::vector<TopoDS_Shape> _vertexShapes;
    std::vector<char> _seam;
    std::vector<std::vector<std::pair<int, int>>> _faceLinks;  // cell -> (cell, time)
    std::vector<std::vector<std::pair<int, int>>> _edgeLinks;
    std::map<std::pair<int, int>, bool> _sameSurface;
    std::map<std::pair<int, int>, bool> _closesOnItself;
    Layer _faces;
    Layer _edges;
    std::vector<char> _edgeStanding;
    std::vector<int> _cellStamp;
    int _stamp = 0;
};

}  // namespace

bool nameArrangedCopies(const ArrangedCopies& cut, TopoNaming& result, std::vector<std::vector<uint32_t>>& copyFaces)
{
    if (!cut.operation || !cut.tools || !cut.names || !cut.operation->Builder())
        return false;
    Arrangement arrangement(cut);
    return arrangement.read(result, copyFaces);
}

}  // namespace xj3d::detail

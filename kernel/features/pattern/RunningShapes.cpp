// The copies of an arrangement replayed one by one over its pieces: which
// pieces make one face or edge of the running shape after each turn.
#include "RunningShapes.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Curve.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>

#include <algorithm>
#include <cmath>
#include <limits>

namespace xj3d::detail::arrangement {

RunningShapes::RunningShapes(const ArrangedCopies& input, const CellTable& table, const CellStages& stages,
                             const CellLinks& links)
    : _input(input),
      _table(table),
      _stages(stages),
      _links(links),
      _copies(table.copies),
      _joins(table)
{
    const size_t cells = std::max(_table.faceCells.size(), _table.edgeCells.size());
    _cellStamp.assign(cells, 0);
    _faces.reset(_table.faceCells.size());
    _edges.reset(_table.edgeCells.size());
    _edgeStanding.assign(_table.edgeCells.size(), 0);
    // Each face piece's stages side by side: a turn asks them of every
    // piece of every face it makes again.
    _faceSpans.assign(_table.faceCells.size(), {std::numeric_limits<int>::max(), std::numeric_limits<int>::min()});
    for (size_t f = 0; f < _table.faceCells.size(); ++f) {
        const Standing& cell = _stages.faces[f];
        if (_table.faceCells[f].owner && cell.real)
            _faceSpans[f] = {cell.realStart, cell.end};
    }
    _leaving.assign(_copies + 2, {});
    _entering.assign(_copies + 2, {});
    for (int f = 0; f < static_cast<int>(_table.faceCells.size()); ++f) {
        const Standing& cell = _stages.faces[f];
        if (!_table.faceCells[f].owner || !cell.real)
            continue;
        if (cell.end <= _copies)
            _leaving[cell.end].push_back(f);
        if (cell.realStart > 0)
            _entering[cell.realStart].push_back(f);
    }
    _faceLinksAt.assign(_copies + 2, {});
    _edgeLinksAt.assign(_copies + 2, {});
    for (int pass = 0; pass < 2; ++pass) {
        const auto& linksOf = pass == 0 ? _links.faces : _links.edges;
        auto& at = pass == 0 ? _faceLinksAt : _edgeLinksAt;
        for (size_t c = 0; c < linksOf.size(); ++c) {
            for (const auto& [other, time] : linksOf[c]) {
                if (time >= 1 && time <= _copies)
                    at[time].push_back(static_cast<int>(c));
            }
        }
    }
}

void RunningShapes::standHost(std::vector<int>& madeFaces, std::vector<int>& madeEdges)
{
    std::vector<int> seeds;
    for (int f = 0; f < static_cast<int>(_table.faceCells.size()); ++f) {
        if (faceStands(f, 0))
            seeds.push_back(f);
    }
    regroup(
        _faces, seeds, [&](int f) { return faceStands(f, 0); },
        [&](int f, std::vector<int>& out) { faceNeighbours(f, 0, out); }, madeFaces);
    seeds.clear();
    for (int e = 0; e < static_cast<int>(_table.edgeCells.size()); ++e) {
        _edgeStanding[e] = edgeStands(e, 0);
        if (_edgeStanding[e])
            seeds.push_back(e);
    }
    regroup(
        _edges, seeds, [&](int e) { return _edgeStanding[e] != 0; },
        [&](int e, std::vector<int>& out) { edgeNeighbours(e, 0, _edgeStanding, out); }, madeEdges);
}

bool RunningShapes::turn(int k, std::vector<int>& madeFaces, std::vector<int>& madeEdges)
{
    // Faces.
    std::vector<int> seeds = _leaving[k];
    seeds.insert(seeds.end(), _entering[k].begin(), _entering[k].end());
    if (_input.fuse) {
        // Whether the simplification joins two pieces across an edge
        // depends on every face at that edge: a piece coming or
        // going there can part or join the pieces beside it.
        const size_t changed = seeds.size();
        for (size_t i = 0; i < changed; ++i) {
            for (int e : _table.faceEdges[seeds[i]])
                seeds.insert(seeds.end(), _table.edgeFaces[e].begin(), _table.edgeFaces[e].end());
        }
    }
    seeds.insert(seeds.end(), _faceLinksAt[k].begin(), _faceLinksAt[k].end());
    regroup(
        _faces, seeds, [&](int f) { return faceStands(f, k); },
        [&](int f, std::vector<int>& out) { faceNeighbours(f, k, out); }, madeFaces);
    if (_input.fuse && !partedOnce(madeFaces, k))
        return false;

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
        for (int e : _table.faceEdges[f]) {
            addEdge(e);
            if (_input.fuse) {
                for (int v : _table.edgeVertices[e]) {
                    for (int g : _table.vertexEdges[v])
                        addEdge(g);
                }
            }
        }
    }
    for (int e : _edgeLinksAt[k])
        addEdge(e);
    regroup(
        _edges, seeds, [&](int e) { return _edgeStanding[e] != 0; },
        [&](int e, std::vector<int>& out) { edgeNeighbours(e, k, _edgeStanding, out); }, madeEdges);
    return true;
}

bool RunningShapes::faceStands(int f, int stage) const
{
    const std::pair<int, int>& span = _faceSpans[f];
    return span.first <= stage && stage < span.second;
}

// An edge piece is an edge of the running shape where it parts two of
// its faces, or is the seam of one.
bool RunningShapes::edgeStands(int e, int stage) const
{
    if (!_table.edgeCells[e].owner)
        return false;
    int first = -1;
    for (int f : _table.edgeFaces[e]) {
        if (!faceStands(f, stage))
            continue;
        const int element = _faces.elementOf[f];
        // A fuse's simplification drops the seam of a closed face that
        // lost a part from end to end, making one face across it; one
        // that still goes round (a part lost at one end only) keeps it.
        if (_table.seam[e] && (!_input.fuse || isWhole(element, _table.faceCells[f].origin, stage) ||
                               wrapsAround(element, _table.faceCells[f].origin, stage)))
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
bool RunningShapes::isWhole(int element, int origin, int stage) const
{
    if (element < 0)
        return false;
    for (int f : _table.faceOrigins[origin].cells) {
        if (!faceStands(f, stage) || _faces.elementOf[f] != element)
            return false;
    }
    return true;
}

// Whether the pieces of face `origin` standing in `element` at a stage
// still go all round its surface's closed first parameter: the arcs of
// that parameter's period their edges run over (arcsOf) leave no gap.
// False where an arc is not known.
bool RunningShapes::wrapsAround(int element, int origin, int stage) const
{
    if (element < 0)
        return false;
    std::vector<int> cells;
    for (int f : _table.faceOrigins[origin].cells) {
        if (faceStands(f, stage) && _faces.elementOf[f] == element)
            cells.push_back(f);
    }
    return goRound(cells, origin);
}

// Whether face pieces `cells` of face `origin` go all round its surface's
// closed first parameter: the arcs of that parameter's period their edges
// run over (arcsOf) leave no gap. False where an arc is not known.
bool RunningShapes::goRound(const std::vector<int>& cells, int origin) const
{
    double period = 0;
    {
        BRepAdaptor_Surface surface(TopoDS::Face(_table.faceOriginShapes[origin]), false);
        if (!surface.IsUPeriodic())
            return false;
        period = surface.UPeriod();
    }
    // Each arc, and its images a period before and after, swept from 0:
    // the arcs leave no gap where they reach on to a period. Edges meeting
    // at a vertex give it parameters a hair apart.
    constexpr double kGap = 1e-6;
    std::vector<std::pair<double, double>> spans;
    for (int f : cells) {
        const Arcs& arcs = arcsOf(f);
        if (!arcs.known)
            return false;
        for (const auto& [from, length] : arcs.arcs) {
            if (length >= period - kGap)
                return true;
            for (int shift = -1; shift <= 1; ++shift)
                spans.emplace_back(from + shift * period, from + shift * period + length);
        }
    }
    std::sort(spans.begin(), spans.end());
    double reach = 0;
    bool started = false;
    for (const auto& [from, to] : spans) {
        if (to < 0)
            continue;
        if (from > (started ? reach : 0) + kGap)
            return false;
        started = true;
        reach = std::max(reach, to);
        if (reach >= period - kGap)
            return true;
    }
    return false;
}

// The arcs of its surface's closed first parameter the edges of a face
// piece run over, each followed along its curve on the surface from its
// start: from where it starts in the period, and how far.
const RunningShapes::Arcs& RunningShapes::arcsOf(int f) const
{
    if (_arcs.empty())
        _arcs.resize(_table.faceCells.size());
    Arcs& out = _arcs[f];
    if (out.asked)
        return out;
    out.asked = true;
    const TopoDS_Face& face = TopoDS::Face(_table.faceCells[f].shape);
    BRepAdaptor_Surface surface(face, false);
    if (!surface.IsUPeriodic())
        return out;
    const double period = surface.UPeriod();
    const double start = surface.FirstUParameter();
    constexpr int kSamples = 16;
    for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next()) {
        for (TopAbs_Orientation sense : {TopAbs_FORWARD, TopAbs_REVERSED}) {
            const TopoDS_Edge edge = TopoDS::Edge(edges.Current().Oriented(sense));
            double first = 0;
            double last = 0;
            const Handle(Geom2d_Curve) curve = BRep_Tool::CurveOnSurface(edge, face, first, last);
            if (curve.IsNull()) {
                out.arcs.clear();
                return out;
            }
            const double u0 = curve->Value(first).X();
            double low = u0;
            double high = u0;
            for (int i = 1; i <= kSamples; ++i) {
                const double u = curve->Value(first + (last - first) * i / kSamples).X();
                low = std::min(low, u);
                high = std::max(high, u);
            }
            out.arcs.emplace_back(std::fmod(std::fmod(low - start, period) + period, period), high - low);
        }
    }
    out.known = true;
    return out;
}

// The one other face piece standing at an edge piece beside `f`, or -1
// when not exactly two stand there.
int RunningShapes::onlyOtherFaceAt(int e, int f, int stage) const
{
    int other = -1;
    int standing = 0;
    for (int g : _table.edgeFaces[e]) {
        if (!faceStands(g, stage))
            continue;
        ++standing;
        if (g != f)
            other = g;
    }
    return standing == 2 ? other : -1;
}

// Whether the standing pieces of a closed face of the input or of a copy
// go all round it and the simplification could join them all: each across
// an edge that only two of them bound. Joined, they would close on
// themselves, across a line where a copy touches the face, whether every
// piece stands or some were taken at an end (a band at its foot inside
// another solid).
bool RunningShapes::wouldCloseOnItself(int origin, int stage)
{
    const auto key = std::make_pair(origin, stage);
    if (auto found = _closesOnItself.find(key); found != _closesOnItself.end())
        return found->second;
    const std::vector<int>& cells = _table.faceOrigins[origin].cells;
    std::vector<int> standing;
    for (int f : cells) {
        if (faceStands(f, stage))
            standing.push_back(f);
    }
    bool closes = !standing.empty();
    if (closes) {
        std::vector<int> reached{standing[0]};
        for (size_t next = 0; next < reached.size(); ++next) {
            for (int e : _table.faceEdges[reached[next]]) {
                const int other = onlyOtherFaceAt(e, reached[next], stage);
                if (other >= 0 && _table.faceCells[other].origin == origin &&
                    std::find(reached.begin(), reached.end(), other) == reached.end())
                    reached.push_back(other);
            }
        }
        closes = reached.size() == standing.size() && (standing.size() == cells.size() || goRound(standing, origin));
    }
    _closesOnItself.emplace(key, closes);
    return closes;
}

// The faces of the running shape an edge piece lies between.
std::vector<int> RunningShapes::facesBeside(int e, int stage) const
{
    std::vector<int> elements;
    for (int f : _table.edgeFaces[e]) {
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
void RunningShapes::faceNeighbours(int f, int stage, std::vector<int>& out)
{
    out.clear();
    if (!_input.fuse) {
        for (const auto& [g, time] : _links.faces[f]) {
            if (time > stage && faceStands(g, stage))
                out.push_back(g);
        }
        return;
    }
    for (int e : _table.faceEdges[f]) {
        const int other = onlyOtherFaceAt(e, f, stage);
        // Across its seam a closed face is joined again unless that
        // would make it whole: pieces cut from it along lines alone
        // (where copies touch it), all joined, would close on
        // themselves, and keep the seam between them.
        if (other >= 0 && _joins.sameSurface(_table.faceCells[f].origin, _table.faceCells[other].origin) &&
            !(_table.seam[e] && wouldCloseOnItself(_table.faceCells[f].origin, stage)))
            out.push_back(other);
    }
}

// Whether every face the turn made lies on one side only of each edge
// that stands at its pieces but for its seams. Pieces of one closed
// face joined across the seam can meet again across an edge that other
// faces bound too: the simplification after the copy's own fuse does
// not make such a face, and the running shape is then not known.
bool RunningShapes::partedOnce(const std::vector<int>& made, int stage) const
{
    for (int m : made) {
        const std::vector<int>& cells = _faces.elements[m].cells;
        if (cells.size() < 2)
            continue;
        for (int f : cells) {
            for (int e : _table.faceEdges[f]) {
                if (_table.seam[e] || !edgeStands(e, stage))
                    continue;
                int sides = 0;
                for (int g : _table.edgeFaces[e])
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
void RunningShapes::edgeNeighbours(int e, int stage, const std::vector<char>& stands, std::vector<int>& out)
{
    out.clear();
    if (!_input.fuse) {
        for (const auto& [g, time] : _links.edges[e]) {
            if (time > stage && stands[g])
                out.push_back(g);
        }
        return;
    }
    for (int v : _table.edgeVertices[e]) {
        int other = -1;
        int standing = 0;
        for (int g : _table.vertexEdges[v]) {
            if (!stands[g])
                continue;
            ++standing;
            if (g != e)
                other = g;
        }
        if (standing == 2 && other >= 0 && _joins.sameCurve(e, other) &&
            facesBeside(e, stage) == facesBeside(other, stage))
            out.push_back(other);
    }
}

// One copy's turn for one kind: the elements standing before that it
// changes (and, in a fuse, those its pieces join) are made again from
// the cells standing after it; an element the turn leaves as it was is
// kept. Gives the elements made; the layer keeps each reached cell's
// element before the turn.
template <class Stands, class Neighbours>
void RunningShapes::regroup(Layer& layer, const std::vector<int>& seeds, Stands&& stands, Neighbours&& neighbours,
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

void RunningShapes::reachCell(Layer& layer, int c)
{
    if (layer.beforeStamp[c] == layer.turn)
        return;
    layer.beforeStamp[c] = layer.turn;
    layer.beforeOf[c] = layer.elementOf[c];
    layer.reached.push_back(c);
}

}  // namespace xj3d::detail::arrangement

// The stages each face and edge piece of an arrangement stands in, told by
// where the host and the copies hold a point of each face piece.
#include "CellStages.h"

#include <BOPAlgo_Builder.hxx>
#include <BOPTools_AlgoTools3D.hxx>
#include <BRepAlgoAPI_BooleanOperation.hxx>
#include <BRepBndLib.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_Surface.hxx>
#include <IntTools_Context.hxx>
#include <Precision.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Pnt2d.hxx>

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>

namespace xj3d::detail::arrangement {

namespace {

class CellPlacer {
public:
    CellPlacer(const ArrangedCopies& input, const CellTable& table, CellStages& stages)
        : _input(input),
          _table(table),
          _copies(table.copies),
          _context(input.operation->Builder()->Context()),
          _stages(stages)
    {
    }

    bool place()
    {
        if (_context.IsNull())
            _context = new IntTools_Context();
        boxCopies();
        _stages.faces.assign(_table.faceCells.size(), Standing());
        _stages.edges.assign(_table.edgeCells.size(), Standing());
        return placeFaceCells() && placeEdgeCells();
    }

private:
    void boxCopies()
    {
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
        TopExp::MapShapes(_input.operation->Builder()->Shape(), TopAbs_FACE, _resultFaces);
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
        const std::vector<Origin>& faceOrigins = _table.faceOrigins;
        // Per face of the host, in a cut: the copies lying against every
        // piece of it from the side the cut left empty.
        std::map<int, std::vector<int>> hostFacesUnder;
        for (size_t c = 0; c < _table.faceCells.size(); ++c) {
            const Cell& cell = _table.faceCells[c];
            Standing& standing = _stages.faces[c];
            const int entry = faceOrigins[cell.origin].entry;
            standing.realStart = entry;
            standing.real = false;
            standing.end = entry;
            if (!cell.owner)
                continue;
            gp_Pnt point;
            gp_Pnt2d uv;
            if (BOPTools_AlgoTools3D::PointInFace(TopoDS::Face(cell.shape), point, uv, _context) != 0)
                return false;
            // Copies lying on this piece, and whether their faces there point
            // out of their solids the same way as this one's.
            std::map<int, bool> lying;
            for (int other : *_table.faceCellOf.find(cell.shape)) {
                if (other == static_cast<int>(c))
                    continue;
                gp_Dir mine;
                gp_Dir theirs;
                if (!outwardNormal(cell.origin, point, mine) ||
                    !outwardNormal(_table.faceCells[other].origin, point, theirs))
                    return false;
                lying[faceOrigins[_table.faceCells[other].origin].entry] = mine.Dot(theirs) > 0;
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
            standing.real = true;
            standing.end = kNever;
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
                    standing.end = j;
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
        const TopoDS_Face& face = TopoDS::Face(_table.faceOriginShapes[origin]);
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

    // An edge piece stands while a face piece it bounds does, from the
    // copy that brings it (a section curve: its later face's copy).
    bool placeEdgeCells()
    {
        for (size_t c = 0; c < _table.edgeCells.size(); ++c) {
            const Cell& cell = _table.edgeCells[c];
            Standing& standing = _stages.edges[c];
            const Origin& origin = _table.edgeOrigins[cell.origin];
            const bool section = origin.argumentFace >= 0;
            int start = kNever;
            int end = 0;
            const std::vector<int>* around = _table.facesOfEdge.find(cell.shape);
            if (cell.owner && around) {
                for (int f : *around) {
                    const Standing& face = _stages.faces[f];
                    if (!face.real || face.end <= origin.entry)
                        continue;
                    start = std::min(start, std::max(face.realStart, origin.entry));
                    end = std::max(end, face.end);
                }
            }
            standing.real = start != kNever && start < end;
            standing.realStart = standing.real ? start : origin.entry;
            if (standing.real && start != origin.entry)
                return false;
            standing.end = standing.real ? end : origin.entry;
            if (!section && origin.entry == 0 && !standing.real && cell.owner)
                return false;
        }
        return true;
    }

    const ArrangedCopies& _input;
    const CellTable& _table;
    const int _copies;
    Handle(IntTools_Context) _context;
    CellStages& _stages;
    std::vector<Bnd_Box> _copyBoxes;
    std::vector<std::unique_ptr<BRepClass3d_SolidClassifier>> _classifiers;
    std::vector<std::vector<int>> _nearCopies;  // per copy: the copies whose boxes meet its box
    TopTools_IndexedMapOfShape _resultFaces;    // the faces of the operation's result
};

}  // namespace

bool placeCells(const ArrangedCopies& input, const CellTable& table, CellStages& stages)
{
    return CellPlacer(input, table, stages).place();
}

}  // namespace xj3d::detail::arrangement

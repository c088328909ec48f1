// The running shapes of an arrangement, copy by copy: which pieces make
// each face and edge of the shape the copies before leave, without building it.
#pragma once

#include "CellLinks.h"
#include "FuseJoins.h"

#include <map>
#include <utility>
#include <vector>

namespace xj3d::detail::arrangement {

// A face or edge of a running shape: the cells it is made of.
struct Element {
    std::vector<int> cells;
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

// The faces and edges of the running shape, stage by stage: the host's,
// then after each copy's turn. Each turn makes again the elements it
// changes and keeps the others.
class RunningShapes {
public:
    RunningShapes(const ArrangedCopies& input, const CellTable& table, const CellStages& stages,
                  const CellLinks& links);

    // The host as it stands: one face per face of it, one edge per edge.
    void standHost(std::vector<int>& madeFaces, std::vector<int>& madeEdges);
    // Copy k's turn, after the turns before it: the faces and edges it makes.
    // False where a fuse's simplification would make a face the replay does
    // not know.
    bool turn(int k, std::vector<int>& madeFaces, std::vector<int>& madeEdges);

    const Layer& faces() const { return _faces; }
    const Layer& edges() const { return _edges; }
    bool faceStands(int f, int stage) const;
    // Whether an edge piece stands at the last stage run.
    bool edgeStanding(int e) const { return _edgeStanding[e] != 0; }

private:
    bool edgeStands(int e, int stage) const;
    bool isWhole(int element, int origin, int stage) const;
    // The arcs (start, length) of the closed first parameter of its
    // surface that a face piece's edges run over, once asked.
    struct Arcs {
        bool asked = false;
        bool known = false;
        std::vector<std::pair<double, double>> arcs;
    };
    bool wrapsAround(int element, int origin, int stage) const;
    bool goRound(const std::vector<int>& cells, int origin) const;
    const Arcs& arcsOf(int f) const;
    int onlyOtherFaceAt(int e, int f, int stage) const;
    bool wouldCloseOnItself(int origin, int stage);
    std::vector<int> facesBeside(int e, int stage) const;
    void faceNeighbours(int f, int stage, std::vector<int>& out);
    bool partedOnce(const std::vector<int>& made, int stage) const;
    void edgeNeighbours(int e, int stage, const std::vector<char>& stands, std::vector<int>& out);
    template <class Stands, class Neighbours>
    void regroup(Layer& layer, const std::vector<int>& seeds, Stands&& stands, Neighbours&& neighbours,
                 std::vector<int>& made);
    static void reachCell(Layer& layer, int c);

    const ArrangedCopies& _input;
    const CellTable& _table;
    const CellStages& _stages;
    const CellLinks& _links;
    const int _copies;
    FuseJoins _joins;
    // Per stage: the face cells leaving and entering, the cells linked to
    // one whose boundary comes.
    std::vector<std::vector<int>> _leaving;
    std::vector<std::vector<int>> _entering;
    std::vector<std::vector<int>> _faceLinksAt;
    std::vector<std::vector<int>> _edgeLinksAt;
    std::map<std::pair<int, int>, bool> _closesOnItself;
    mutable std::vector<Arcs> _arcs;
    Layer _faces;
    Layer _edges;
    std::vector<char> _edgeStanding;
    // Per face piece: the stages it stands in, from the first to before
    // the second (none for a piece that never stands).
    std::vector<std::pair<int, int>> _faceSpans;
    std::vector<int> _cellStamp;
    int _stamp = 0;
};

}  // namespace xj3d::detail::arrangement

// The names of the faces and edges of an arrangement's running shapes, turn
// by turn, as each copy's own boolean and the renaming give them, and the
// names of the result.
#pragma once

#include "PieceKeys.h"

#include <cstdint>
#include <map>
#include <vector>

namespace xj3d::detail::arrangement {

class CopyNames {
public:
    // `frames`: per stage, the frame its pieces are ranked in: the host's
    // (the world), then each copy's.
    CopyNames(const ArrangedCopies& input, const CellTable& table, const RunningShapes& shapes,
              std::vector<SplitFrame> frames);

    // Names the host's faces and edges, each after its face or edge.
    bool nameHost(const std::vector<int>& madeFaces, const std::vector<int>& madeEdges);
    // Names the faces and edges copy k's turn made, and gives the encoded
    // names of the copy's faces in the shape its own combination leaves.
    bool nameTurn(int k, const std::vector<int>& madeFaces, const std::vector<int>& madeEdges,
                  std::vector<uint32_t>& copyFaces);

    const std::vector<NamedElement>& faceNames() const { return _faceNames; }
    const std::vector<NamedElement>& edgeNames() const { return _edgeNames; }

private:
    bool nameHostElements(std::vector<NamedElement>& names, const Layer& layer, const std::vector<int>& made,
                          const std::vector<Cell>& cells, const std::vector<Origin>& origins);
    bool sourcesOf(const Layer& layer, int m, const std::vector<Cell>& cells, const std::vector<Origin>& origins, int k,
                   std::vector<int>& olds, std::vector<int>& tools) const;
    void imagesOfCopy(const Layer& layer, const std::vector<int>& copyOrigins, const std::vector<Origin>& origins,
                      const std::vector<Cell>& cells, const ShapeMap<std::vector<int>>& cellOf, bool faces, int k,
                      std::map<int, std::vector<int>>& images) const;
    bool nameImages(std::vector<NamedElement>& names, const Layer& layer, const std::vector<int>& made,
                    const std::vector<std::vector<int>>& olds, const std::vector<std::vector<int>>& tools, bool faces,
                    const std::vector<Origin>& origins, std::map<int, std::vector<int>>& imagesOfTool, int k);
    bool keptWhole(const Element& image, int origin) const;
    std::vector<uint32_t> recordOf(const std::vector<int>& copyOrigins,
                                   const std::map<int, std::vector<int>>& imagesOfTool) const;
    bool nameSections(const std::vector<int>& sections, int k);
    const SplitMass& massOf(std::vector<NamedElement>& names, const Layer& layer, int element, bool faces);
    SplitMass cellMass(int c, bool faces);

    const ArrangedCopies& _input;
    const CellTable& _table;
    const RunningShapes& _shapes;
    const Layer& _faces;
    const Layer& _edges;
    const std::vector<SplitFrame> _frames;
    std::vector<std::vector<int>> _originsOfCopy;      // per stage: the face origins it brings
    std::vector<std::vector<int>> _edgeOriginsOfCopy;  // per stage: the edge origins it brings, but sections
    std::vector<NamedElement> _faceNames;              // per element of the running shapes' faces
    std::vector<NamedElement> _edgeNames;
    const PieceKeys _keys;
    std::map<int, SplitMass> _faceMass;
    std::map<int, SplitMass> _edgeMass;
};

// Names `result` after the elements standing at the end: every face and edge
// of the operation's result (simplified, after a fuse) is one of them, and
// each of them one face or edge of it. False where they do not match.
bool giveResultNames(const ArrangedCopies& input, const CellTable& table, const RunningShapes& shapes,
                     const CopyNames& names, TopoNaming& result);

}  // namespace xj3d::detail::arrangement

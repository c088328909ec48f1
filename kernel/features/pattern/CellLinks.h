// The links of an arrangement: which pieces of one face or edge make one face
// or edge of the running shape, up to the stage the boundary between them is there.
#pragma once

#include "CellStages.h"

#include <utility>
#include <vector>

namespace xj3d::detail::arrangement {

struct CellLinks {
    // Per cell: the cells of its origin it is one with before a stage, as
    // (cell, the stage from which the boundary between the two is there).
    std::vector<std::vector<std::pair<int, int>>> faces;
    std::vector<std::vector<std::pair<int, int>>> edges;
};

// The links between the face pieces and between the edge pieces of `table`,
// standing as `stages` places them. False where a vertex of an edge piece
// bounds no face piece.
bool linkCells(const CellTable& table, const CellStages& stages, CellLinks& links);

}  // namespace xj3d::detail::arrangement

// Where each cell of an arrangement stands: the stages, from the host to the
// last copy, in which a face or edge piece is part of the running shape.
#pragma once

#include "ArrangementCells.h"

#include <vector>

namespace xj3d::detail::arrangement {

// The stages a cell stands in: [realStart, end) when it stands at all.
struct Standing {
    bool real = false;
    int realStart = 0;
    int end = kNever;
};

struct CellStages {
    std::vector<Standing> faces;  // per face cell
    std::vector<Standing> edges;  // per edge cell
};

// The stages each face and edge cell of `table` stands in. False where a
// point of a face piece is on the boundary of a solid that decides it, or
// where the replay cannot tell which copy's boolean names a face.
bool placeCells(const ArrangedCopies& input, const CellTable& table, CellStages& stages);

}  // namespace xj3d::detail::arrangement

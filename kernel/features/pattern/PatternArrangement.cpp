// The names of a pattern's copies combined in one general operation, read
// stage by stage from the arrangement the operation builds.
#include "PatternArrangement.h"

#include <BRepAlgoAPI_BooleanOperation.hxx>
#include <gp_Trsf.hxx>

#include "CellLinks.h"
#include "CellStages.h"
#include "CopyNames.h"
#include "RunningShapes.h"

namespace xj3d::detail {

// The arrangement is read in order: its cells (the pieces of the one
// operation's result and where each comes from), the stages each cell
// stands in, the links between the cells of one face or edge, then the
// running shapes copy by copy, each turn named as it is run, and last the
// names of the result.
bool nameArrangedCopies(const ArrangedCopies& cut, TopoNaming& result, std::vector<std::vector<uint32_t>>& copyFaces)
{
    using namespace arrangement;
    if (!cut.operation || !cut.tools || !cut.names || !cut.operation->Builder())
        return false;
    const int copies = static_cast<int>(cut.tools->size());
    std::vector<SplitFrame> frames(copies + 1, SplitFrame());
    if (cut.placements && cut.placements->size() == static_cast<size_t>(copies)) {
        for (int k = 1; k <= copies; ++k)
            frames[k] = splitFrameOf((*cut.placements)[k - 1], cut.placedByFeature);
    }
    CellTable table;
    CellStages stages;
    CellLinks links;
    if (!tabulateCells(cut, table) || !placeCells(cut, table, stages) || !linkCells(table, stages, links))
        return false;
    copyFaces.assign(copies, {});
    RunningShapes shapes(cut, table, stages, links);
    CopyNames names(cut, table, shapes, std::move(frames));
    std::vector<int> madeFaces;
    std::vector<int> madeEdges;
    shapes.standHost(madeFaces, madeEdges);
    if (!names.nameHost(madeFaces, madeEdges))
        return false;
    for (int k = 1; k <= copies; ++k) {
        if (!shapes.turn(k, madeFaces, madeEdges) || !names.nameTurn(k, madeFaces, madeEdges, copyFaces[k - 1]))
            return false;
    }
    return giveResultNames(cut, table, shapes, names, result);
}

}  // namespace xj3d::detail

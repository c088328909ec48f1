#pragma once

#include <xjdb/ElemDataPiece.h>
#include <xjdb/Export.h>

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace xjdb {

// Orders the reached pieces of one chain-update pass so that every piece
// comes after the pieces it is computed from (depth-first search, nodes and
// successors in ascending piece order, result by decreasing finish number).
class XJDB_API ChainUpdateSorter {
public:
    using Graph = std::map<ElemDataPiece, std::set<ElemDataPiece>>;  // piece -> pieces computed from it

    ChainUpdateSorter(const Graph& graph, const std::set<ElemDataPiece>& nodes) : _graph(graph), _nodes(nodes) {}

    // The order of every node, or false and an empty order when the nodes
    // hold a cycle.
    bool sort(std::vector<ElemDataPiece>& order);

    // The pieces that lie on a cycle among the nodes (in a strongly connected
    // component of more than one piece, or computed from themselves).
    std::set<ElemDataPiece> findCyclePieces() const;

    // The given pieces and every node computed from them, directly or not.
    std::set<ElemDataPiece> downstreamOf(const std::set<ElemDataPiece>& pieces) const;

private:
    const Graph& _graph;
    std::set<ElemDataPiece> _nodes;
    uint32_t _counter = 0;
};

}  // namespace xjdb

#pragma once

// What a structure read from outside the program will cost once it is
// expanded. Shapes and STEP models are graphs, not trees: a part may be
// placed many times and a curve may be the basis of many others. Code that
// follows such a graph recursively, path by path, meets a shared node once
// per path that leads to it, so a few lines of text can ask for 2^60 visits
// (each node using the one below twice), a cycle recurses until the stack
// overflows, and a long chain does the same. This walk answers, before any
// of that code runs, whether the graph has a cycle, how long its longest
// chain is and how much its expansion costs; it never recurses, visits each
// node and edge once, and computes each node's cost from its children's.
//
// Shared by the shape size check of the kernel library and the STEP model
// check of the exchange module; it needs nothing but the standard library.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

namespace xj3d::detail {

// Counts saturate: a count that would pass the largest value stays there.
inline uint64_t saturatingAdd(uint64_t a, uint64_t b)
{
    return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max() : a + b;
}

inline uint64_t saturatingMultiply(uint64_t a, uint64_t b)
{
    if (a == 0 || b == 0)
        return 0;
    return a > std::numeric_limits<uint64_t>::max() / b ? std::numeric_limits<uint64_t>::max() : a * b;
}

struct GraphExpansion {
    enum class Verdict { Fits, Cycle, TooDeep, TooLarge };
    Verdict verdict = Verdict::Fits;
    // Nodes on the longest chain of references below the roots, the roots
    // included.
    std::size_t depth = 0;
    // Nodes reached from the roots, each counted once.
    std::size_t nodes = 0;
    // The expanded cost: every node that is not reused costs its weight once
    // for each path that leads to it; a reused node (one whose result the
    // reader makes once and places again) costs its own expansion once.
    uint64_t cost = 0;
    // The placements of reused nodes, one for each path that leads to one.
    uint64_t placements = 0;
    // TooLarge because a node the reader starts from reaches a fatal node,
    // not because of the cost or the placements.
    bool fatal = false;
};

struct GraphLimits {
    std::size_t maxDepth = 0;
    uint64_t maxCost = 0;
    uint64_t maxPlacements = 0;
};

// Walks the graph below `roots`. `graph` tells about the nodes, numbered
// from 0 (more may be discovered while walking):
//   graph.children(node, add)  calls add(child, multiplicity) for each edge,
//                              or add(child, multiplicity, divisor): a
//                              child that is neither scoped nor reused then
//                              costs multiplicity / divisor of its
//                              expansion there (a part of it made again);
//   graph.weight(node)         the node's own cost, at least 1;
//   graph.reused(node)         whether the node's result is made once and
//                              placed again wherever it is used;
//   graph.scoped(node)         whether the node's result is kept while the
//                              nearest node above it that is not scoped is
//                              expanded, and made again for the next such
//                              node (a reader's table of what it has made of
//                              one solid's faces, edges and vertices); a
//                              scoped node is never reused;
//   graph.scopesApart(node)    whether each scoped child of the node (which
//                              is not scoped) is a scope of its own rather
//                              than one of a single scope for them all, made
//                              once however many nodes lead to it and placed
//                              again, as a reused node is (a reader that
//                              makes each face a representation lists with a
//                              table of its own, and keeps the face);
//   graph.fatal(node)          whether reaching the node is enough to refuse
//                              the graph (what the reader cannot survive);
//   graph.pairwise(node)       0, or the divisor d of a node whose making
//                              compares its parts pairwise: its cost is its
//                              expansion plus n^2 / d. For a node that is
//                              not scoped (a composite curve) n is its
//                              expansion; for a scoped one (a face) n is
//                              the number of scoped nodes below it, itself
//                              included, each once (its loops, edges and
//                              vertices), not their cost: the geometry they
//                              stand on (a surface's or a curve's control
//                              points) counts in the expansion only.
// A fatal node refuses the graph only when one of the roots the reader
// starts from reaches it: `entries` tells those roots (every root when
// empty). The walk stops at the first cycle, at a chain longer than
// maxDepth, and as soon as the cost or the placements are known to pass
// their bounds.
template <class Graph>
GraphExpansion expandGraph(Graph& graph, const std::vector<std::size_t>& roots, const GraphLimits& limits,
                           const std::vector<std::size_t>& entries = {})
{
    using Verdict = GraphExpansion::Verdict;
    GraphExpansion result;

    enum : uint8_t { kNew = 0, kOpen = 1, kDone = 2 };
    struct Node {
        uint8_t state = kNew;
        bool fatal = false;   // reaches a fatal node
        uint32_t height = 0;  // nodes on the longest chain from this one down
        uint32_t stamp = 0;   // the last scope walk that met it
        uint64_t own = 0;     // cost of expanding it once, reused children placed
                              // (a scoped node: without its scoped children)
        uint64_t placed = 0;  // placements of reused nodes, over all paths below
    };
    std::vector<Node> nodes;
    nodes.reserve(roots.size());
    const auto node = [&nodes](std::size_t n) -> Node& {
        if (n >= nodes.size())
            nodes.resize(n + 1 + n / 2);
        return nodes[n];
    };

    // The children of the nodes on the path, one range per open node.
    struct Edge {
        std::size_t child;
        uint64_t multiplicity;
        uint64_t divisor;
    };
    std::vector<Edge> edges;
    struct Frame {
        std::size_t node;
        std::size_t first;  // its edges in `edges`
        std::size_t next;   // the next edge to follow
    };
    std::vector<Frame> path;
    uint64_t reusedCost = 0;  // the reused nodes' own expansions, each once

    // The scoped nodes below a node that is not scoped, each once: what the
    // reader makes of them for that node, their own costs and placements
    // summed. Every node met adds to a cost, so the walks together visit no
    // more nodes than the bound on the cost.
    uint32_t walks = 0;
    uint64_t walked = 0;
    std::vector<std::size_t> scope;
    struct Scoped {
        uint64_t own = 0;
        uint64_t placed = 0;
        uint64_t nodes = 0;  // the scoped nodes met, each once
    };
    // The placements below each scope of its own, once it is walked.
    std::unordered_map<std::size_t, uint64_t> apart;
    const auto walkScope = [&](std::size_t first, std::size_t last, bool fromEdges) {
        Scoped sum;
        ++walks;
        scope.clear();
        const auto meet = [&](std::size_t n) {
            Node& met = nodes[n];
            if (met.stamp != walks) {
                met.stamp = walks;
                scope.push_back(n);
            }
        };
        if (fromEdges) {
            for (std::size_t e = first; e < last; ++e)
                if (graph.scoped(edges[e].child))
                    meet(edges[e].child);
        } else {
            meet(first);
        }
        while (!scope.empty()) {
            const std::size_t n = scope.back();
            scope.pop_back();
            sum.own = saturatingAdd(sum.own, nodes[n].own);
            sum.placed = saturatingAdd(sum.placed, nodes[n].placed);
            ++sum.nodes;
            if (++walked > limits.maxCost)
                break;
            graph.children(n, [&](std::size_t child, uint64_t, uint64_t = 1) {
                if (graph.scoped(child))
                    meet(child);
            });
        }
        return sum;
    };

    const auto open = [&](std::size_t n) {
        node(n).state = kOpen;
        ++result.nodes;
        const std::size_t first = edges.size();
        graph.children(n, [&edges](std::size_t child, uint64_t multiplicity, uint64_t divisor = 1) {
            edges.push_back({child, multiplicity, divisor > 0 ? divisor : 1});
        });
        path.push_back({n, first, first});
    };

    for (const std::size_t root : roots) {
        if (node(root).state == kDone)
            continue;
        open(root);
        while (!path.empty()) {
            Frame& frame = path.back();
            // The last frame's edges run to the end of the list.
            const std::size_t last = edges.size();
            if (frame.next < last) {
                const std::size_t child = edges[frame.next++].child;
                const uint8_t state = node(child).state;
                if (state == kOpen) {
                    result.verdict = Verdict::Cycle;
                    return result;
                }
                if (state == kNew) {
                    if (path.size() >= limits.maxDepth) {
                        result.depth = path.size() + 1;
                        result.verdict = Verdict::TooDeep;
                        return result;
                    }
                    open(child);
                }
                continue;
            }
            // Every child done: the node's height and costs follow from theirs.
            const std::size_t n = frame.node;
            const bool scoped = graph.scoped(n);
            uint32_t height = 0;
            uint64_t own = graph.weight(n);
            uint64_t placed = 0;
            bool fatal = graph.fatal(n);
            bool scopes = false;
            for (std::size_t e = frame.first; e < last; ++e) {
                const std::size_t c = edges[e].child;
                const Node& child = nodes[c];
                const uint64_t m = edges[e].multiplicity;
                if (child.height > height)
                    height = child.height;
                fatal = fatal || child.fatal;
                if (graph.scoped(c)) {
                    // Counted once for the scope, below.
                    scopes = true;
                } else if (graph.reused(c)) {
                    placed = saturatingAdd(placed, saturatingMultiply(m, saturatingAdd(child.placed, 1)));
                } else {
                    own = saturatingAdd(own, saturatingMultiply(m, child.own) / edges[e].divisor);
                    placed = saturatingAdd(placed, saturatingMultiply(m, child.placed));
                }
            }
            Node& done = nodes[n];
            done.height = height + 1;
            done.own = own;
            done.placed = placed;
            done.fatal = fatal;
            done.state = kDone;
            if (scopes && !scoped && graph.scopesApart(n)) {
                for (std::size_t e = frame.first; e < last && walked <= limits.maxCost; ++e) {
                    const std::size_t c = edges[e].child;
                    if (!graph.scoped(c))
                        continue;
                    const auto [at, added] = apart.try_emplace(c, 0);
                    if (added) {
                        const Scoped below = walkScope(c, 0, false);
                        reusedCost = saturatingAdd(reusedCost, below.own);
                        at->second = below.placed;
                    }
                    done.placed = saturatingAdd(
                        done.placed, saturatingMultiply(edges[e].multiplicity, saturatingAdd(at->second, 1)));
                }
            } else if (scopes && !scoped) {
                const Scoped below = walkScope(frame.first, last, true);
                done.own = saturatingAdd(done.own, below.own);
                done.placed = saturatingAdd(done.placed, below.placed);
            }
            if (const uint64_t divisor = graph.pairwise(n)) {
                const uint64_t parts = scoped ? walkScope(n, 0, false).nodes : done.own;
                done.own = saturatingAdd(done.own, saturatingMultiply(parts, parts) / divisor);
            }
            if (done.height > result.depth)
                result.depth = done.height;
            if (graph.reused(n))
                reusedCost = saturatingAdd(reusedCost, done.own);
            edges.resize(frame.first);
            path.pop_back();
            if (done.own > limits.maxCost || reusedCost > limits.maxCost || done.placed > limits.maxPlacements ||
                walked > limits.maxCost) {
                result.verdict = Verdict::TooLarge;
                return result;
            }
        }
        // A root that is not reused is expanded once as a whole; a scoped
        // one as a scope of its own.
        Node& top = nodes[root];
        if (graph.scoped(root)) {
            const Scoped below = walkScope(root, 0, false);
            result.cost = saturatingAdd(result.cost, below.own);
            result.placements = saturatingAdd(result.placements, below.placed);
        } else {
            if (!graph.reused(root))
                result.cost = saturatingAdd(result.cost, top.own);
            result.placements = saturatingAdd(result.placements, top.placed);
        }
        if (walked > limits.maxCost) {
            result.verdict = Verdict::TooLarge;
            return result;
        }
    }
    result.cost = saturatingAdd(result.cost, reusedCost);
    bool fatal = false;
    if (entries.empty()) {
        for (const std::size_t root : roots)
            fatal = fatal || nodes[root].fatal;
    } else {
        for (const std::size_t entry : entries)
            fatal = fatal || (entry < nodes.size() && nodes[entry].fatal);
    }
    if (result.depth > limits.maxDepth) {
        result.verdict = Verdict::TooDeep;
    } else if (result.cost > limits.maxCost || result.placements > limits.maxPlacements) {
        result.verdict = Verdict::TooLarge;
    } else if (fatal) {
        result.verdict = Verdict::TooLarge;
        result.fatal = true;
    }
    return result;
}

}  // namespace xj3d::detail

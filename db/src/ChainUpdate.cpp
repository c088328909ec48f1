// The element reports, the callbacks collector and the sorter of the chain
// update. The pass itself is TransactionLeaf::runChainUpdate.

#include <xjdb/ChainUpdateSorter.h>
#include <xjdb/ChainUpdaterCallbacksManagerImpl.h>
#include <xjdb/ElemChainUpdaterDataPiecesImpl.h>

#include <algorithm>
#include <utility>

namespace xjdb {

// Gathers, under each piece of element data, the set of pieces reported as its inputs, and walks a
// graph of pieces to order them. Each addDataPiece overload ends in own(), which creates an empty
// set for a new key, so repeated reports for one piece add up. The sorter's walks share _graph,
// which holds the successors of a piece, and _nodes, the pieces taking part. sort() gives an order
// or reports a cycle, findCyclePieces() returns the pieces on cycles, and downstreamOf() collects
// what can be reached from given pieces.
std::set<ElemDataPiece>& ElemChainUpdaterDataPiecesImpl::own(ElemDataPieceType type, const XValue& value)
{
    return _pieces[ElemDataPiece(_id, type, value)];
}

void ElemChainUpdaterDataPiecesImpl::addDataPiece(ElemDataPieceType type, const XValue& value, const Piece& in1,
                                                  const Piece& in2, const Piece& in3, const Piece& in4,
                                                  const Piece& in5)
{
    own(type, value).insert({in1, in2, in3, in4, in5});
}

void ElemChainUpdaterDataPiecesImpl::addDataPiece(ElemDataPieceType type, const XValue& value, const Piece& in1,
                                                  const Piece& in2, const Piece& in3, const Piece& in4)
{
    own(type, value).insert({in1, in2, in3, in4});
}

void ElemChainUpdaterDataPiecesImpl::addDataPiece(ElemDataPieceType type, const XValue& value, const Piece& in1,
                                                  const Piece& in2, const Piece& in3)
{
    own(type, value).insert({in1, in2, in3});
}

void ElemChainUpdaterDataPiecesImpl::addDataPiece(ElemDataPieceType type, const XValue& value, const Piece& in1,
                                                  const Piece& in2)
{
    own(type, value).insert({in1, in2});
}

void ElemChainUpdaterDataPiecesImpl::addDataPiece(ElemDataPieceType type, const XValue& value, const Piece& in1)
{
    own(type, value).insert(in1);
}

void ElemChainUpdaterDataPiecesImpl::addDataPiece(ElemDataPieceType type, const XValue& value,
                                                  const std::set<Piece>& inputs)
{
    own(type, value).insert(inputs.begin(), inputs.end());
}

// Even without inputs the piece gets an entry; inputs reported for it earlier stay.
void ElemChainUpdaterDataPiecesImpl::addDataPiece(ElemDataPieceType type, const XValue& value) { own(type, value); }

// The overloads without a value use a default-constructed XValue as part of the key, so they share
// an entry with a report that passes XValue() itself.
void ElemChainUpdaterDataPiecesImpl::addDataPiece(ElemDataPieceType type, const Piece& in1, const Piece& in2,
                                                  const Piece& in3, const Piece& in4, const Piece& in5)
{
    addDataPiece(type, XValue(), in1, in2, in3, in4, in5);
}

void ElemChainUpdaterDataPiecesImpl::addDataPiece(ElemDataPieceType type, const Piece& in1, const Piece& in2,
                                                  const Piece& in3, const Piece& in4)
{
    addDataPiece(type, XValue(), in1, in2, in3, in4);
}

void ElemChainUpdaterDataPiecesImpl::addDataPiece(ElemDataPieceType type, const Piece& in1, const Piece& in2,
                                                  const Piece& in3)
{
    addDataPiece(type, XValue(), in1, in2, in3);
}

void ElemChainUpdaterDataPiecesImpl::addDataPiece(ElemDataPieceType type, const Piece& in1, const Piece& in2)
{
    addDataPiece(type, XValue(), in1, in2);
}

void ElemChainUpdaterDataPiecesImpl::addDataPiece(ElemDataPieceType type, const Piece& in1)
{
    addDataPiece(type, XValue(), in1);
}

void ElemChainUpdaterDataPiecesImpl::addDataPiece(ElemDataPieceType type, const std::set<Piece>& inputs)
{
    addDataPiece(type, XValue(), inputs);
}

void ElemChainUpdaterDataPiecesImpl::addDataPiece(ElemDataPieceType type) { own(type, XValue()); }

// Takes ownership and keeps the order of the calls; a null callback is dropped.
void ChainUpdaterCallbacksManagerImpl::addCallback(std::unique_ptr<ChainUpdaterCallback>&& callback)
{
    if (callback) _callbacks.push_back(std::move(callback));
}

namespace {

// White has to stay the first enumerator: colour[piece] creates a missing entry as 0, and that is
// how an unvisited piece reads as White.
enum class Colour : uint8_t { White, Grey, Black };

}  // namespace

// Puts each piece before its successors by sorting on descending finish numbers. With edges A to
// B, A to C and B to C, the search discovers A, B, C at 1, 2, 3 and finishes C, B, A at 4, 5, 6,
// so the order is A, B, C. On a cycle it returns false with `order` empty.
bool ChainUpdateSorter::sort(std::vector<ElemDataPiece>& order)
{
    order.clear();
    _counter = 0;
    std::map<ElemDataPiece, Colour> colour;
    std::vector<std::pair<uint32_t, const ElemDataPiece*>> finished;  // finish number, node
    static const std::set<ElemDataPiece> kNone;
    // Returns a reference, not a copy, because the frames keep iterators into the set; kNone is
    // static for the same reason.
    auto successors = [this](const ElemDataPiece& node) -> const std::set<ElemDataPiece>& {
        auto it = _graph.find(node);
        return it == _graph.end() ? kNone : it->second;
    };

    // Depth-first search with an explicit stack (chains of pieces can be long).
    struct Frame {
        const ElemDataPiece* node;
        std::set<ElemDataPiece>::const_iterator next;
        std::set<ElemDataPiece>::const_iterator end;
    };
    for (const ElemDataPiece& root : _nodes) {
        if (colour[root] != Colour::White) continue;
        std::vector<Frame> stack;
        ++_counter;  // discovery
        colour[root] = Colour::Grey;
        const auto& rootSuccessors = successors(root);
        stack.push_back({&root, rootSuccessors.begin(), rootSuccessors.end()});
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.next == frame.end) {
                ++_counter;
                colour[*frame.node] = Colour::Black;
                finished.emplace_back(_counter, frame.node);
                stack.pop_back();
                continue;
            }
            // The iterator moves on before a push, since push_back below may relocate the frames
            // and leave `frame` dangling. `successor` lies in the graph's own set and stays valid.
            const ElemDataPiece& successor = *frame.next++;
            auto nodeIt = _nodes.find(successor);
            if (nodeIt == _nodes.end()) continue;  // not among the pieces to order
            Colour& c = colour[successor];
            // A grey piece is still on the search path, so this edge closes a cycle; an edge from
            // a piece to itself ends here too. A black successor needs nothing, as it already has
            // its lower finish number.
            if (c == Colour::Grey) {
                order.clear();
                return false;
            }
            if (c == Colour::White) {
                ++_counter;
                c = Colour::Grey;
                const auto& next = successors(*nodeIt);
                stack.push_back({&*nodeIt, next.begin(), next.end()});
            }
        }
    }
    std::sort(finished.begin(), finished.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    order.reserve(finished.size());
    for (const auto& entry : finished) order.push_back(*entry.second);
    return true;
}

// Returns the members of every component with more than one piece, plus single pieces that are
// their own successor. For A to B, B to A and B to C, A and B share a component and are returned,
// while C stands alone and is left out.
std::set<ElemDataPiece> ChainUpdateSorter::findCyclePieces() const
{
    // Tarjan's strongly connected components, iteratively, over the nodes.
    static const std::set<ElemDataPiece> kNone;
    auto successors = [this](const ElemDataPiece& node) -> const std::set<ElemDataPiece>& {
        auto it = _graph.find(node);
        return it == _graph.end() ? kNone : it->second;
    };
    std::map<ElemDataPiece, uint32_t> index;
    std::map<ElemDataPiece, uint32_t> low;
    std::set<ElemDataPiece> onStack;
    std::vector<const ElemDataPiece*> componentStack;
    std::set<ElemDataPiece> result;
    uint32_t nextIndex = 0;

    struct Frame {
        const ElemDataPiece* node;
        std::set<ElemDataPiece>::const_iterator next;
        std::set<ElemDataPiece>::const_iterator end;
    };
    for (const ElemDataPiece& root : _nodes) {
        if (index.count(root)) continue;
        std::vector<Frame> stack;
        auto enter = [&](const ElemDataPiece* node) {
            // `index` is the order of discovery; `low` starts equal to it and drops when the piece
            // reaches an earlier one that is still on the component stack.
            index[*node] = low[*node] = nextIndex++;
            componentStack.push_back(node);
            onStack.insert(*node);
            const auto& next = successors(*node);
            stack.push_back({node, next.begin(), next.end()});
        };
        enter(&root);
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.next != frame.end) {
                const ElemDataPiece& successor = *frame.next++;
                auto nodeIt = _nodes.find(successor);
                if (nodeIt == _nodes.end()) continue;
                // After enter() the `frame` reference may dangle, so the loop goes straight on to
                // the next round.
                if (!index.count(successor)) {
                    enter(&*nodeIt);
                } else if (onStack.count(successor)) {
                    // Only pieces still on the component stack count; one that has left it belongs
                    // to a finished component and must not lower this value.
                    low[*frame.node] = std::min(low[*frame.node], index[successor]);
                }
                continue;
            }
            const ElemDataPiece* node = frame.node;
            stack.pop_back();
            // The parent takes over the low value before the root test below, because that test
            // skips the rest of the round for a piece that is not a root.
            if (!stack.empty()) low[*stack.back().node] = std::min(low[*stack.back().node], low[*node]);
            // Equal values mark the piece as the root of its component; the members are then
            // exactly the entries from the top of componentStack down to it.
            if (low[*node] != index[*node]) continue;
            std::vector<const ElemDataPiece*> component;
            const ElemDataPiece* member = nullptr;
            do {
                member = componentStack.back();
                componentStack.pop_back();
                onStack.erase(*member);
                component.push_back(member);
            } while (member != node);
            bool selfLoop = successors(*node).count(*node) != 0;
            if (component.size() > 1 || selfLoop) {
                for (const ElemDataPiece* piece : component) result.insert(*piece);
            }
        }
    }
    return result;
}

// The given pieces are part of the result even when they are not in _nodes; anything found beyond
// them has to be in _nodes.
std::set<ElemDataPiece> ChainUpdateSorter::downstreamOf(const std::set<ElemDataPiece>& pieces) const
{
    std::set<ElemDataPiece> reached = pieces;
    std::vector<ElemDataPiece> frontier(pieces.begin(), pieces.end());
    while (!frontier.empty()) {
        // Copied, because pop_back destroys the entry.
        ElemDataPiece piece = frontier.back();
        frontier.pop_back();
        auto it = _graph.find(piece);
        if (it == _graph.end()) continue;
        for (const ElemDataPiece& successor : it->second) {
            // Only a first insertion extends the frontier, so the walk also ends on cyclic graphs.
            if (_nodes.count(successor) && reached.insert(successor).second) frontier.push_back(successor);
        }
    }
    return reached;
}

}  // namespace xjdb

#include "ShapeSize.h"

#include <TopLoc_Location.hxx>
#include <TopoDS_Builder.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_TShape.hxx>

#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace xj3d::detail {

namespace {

// The distinct sub-shapes (one node per TShape, whatever its placements and
// orientations), numbered as they are met.
class SubShapes {
public:
    explicit SubShapes(const TopoDS_Shape& shape) { numberOf(shape); }

    template <class Add>
    void children(std::size_t node, Add add)
    {
        // A copy: numbering a new child may move the list.
        const TopoDS_Shape shape = _shapes[node];
        for (TopoDS_Iterator it(shape, false, false); it.More(); it.Next())
            add(numberOf(it.Value()), 1);
    }
    uint64_t weight(std::size_t) const { return 1; }
    bool reused(std::size_t) const { return false; }
    bool scoped(std::size_t) const { return false; }
    bool scopesApart(std::size_t) const { return false; }
    bool fatal(std::size_t) const { return false; }
    uint64_t pairwise(std::size_t) const { return 0; }

private:
    std::size_t numberOf(const TopoDS_Shape& shape)
    {
        const auto [at, added] = _numbers.try_emplace(shape.TShape().get(), _shapes.size());
        if (added)
            _shapes.push_back(shape);
        return at->second;
    }

    std::unordered_map<const TopoDS_TShape*, std::size_t> _numbers;
    std::vector<TopoDS_Shape> _shapes;
};

// Empties every distinct sub-shape of `shape` while it is held, so that no
// release goes deeper than one level.
void dismantle(TopoDS_Shape& shape)
{
    std::unordered_set<const TopoDS_TShape*> seen;
    std::vector<TopoDS_Shape> held;
    std::vector<TopoDS_Shape> pending{shape};
    while (!pending.empty()) {
        TopoDS_Shape next = pending.back();
        pending.pop_back();
        if (next.IsNull() || !seen.insert(next.TShape().get()).second)
            continue;
        for (TopoDS_Iterator it(next, false, false); it.More(); it.Next())
            pending.push_back(it.Value());
        held.push_back(next);
    }
    TopoDS_Builder builder;
    for (TopoDS_Shape& one : held) {
        // As placed and oriented by itself, its list holds its components as
        // they are.
        one.Location(TopLoc_Location());
        one.Orientation(TopAbs_FORWARD);
        one.Free(true);
        int components = one.NbChildren();
        for (TopoDS_Iterator it(one); it.More() && components-- > 0; it.Initialize(one))
            builder.Remove(one, it.Value());
    }
    shape.Nullify();
}

}  // namespace

GraphExpansion expandShape(const TopoDS_Shape& shape)
{
    if (shape.IsNull())
        return {};
    SubShapes graph(shape);
    GraphExpansion whole = expandGraph(graph, {0}, GraphLimits{kMaxShapeDepth, UINT64_MAX, UINT64_MAX});
    if (whole.verdict == GraphExpansion::Verdict::Fits && whole.cost > kMaxShapeOccurrences)
        whole.verdict = GraphExpansion::Verdict::TooLarge;
    return whole;
}

bool admitShape(TopoDS_Shape& shape, GraphExpansion* expansion)
{
    const GraphExpansion expanded = expandShape(shape);
    if (expansion)
        *expansion = expanded;
    if (expanded.verdict == GraphExpansion::Verdict::Fits)
        return true;
    dismantle(shape);
    return false;
}

}  // namespace xj3d::detail

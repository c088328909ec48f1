#include "ShapeSize.h"

#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_TShape.hxx>

#include <unordered_map>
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

}  // namespace

GraphExpansion expandShape(const TopoDS_Shape& shape)
{
    if (shape.IsNull())
        return {};
    SubShapes graph(shape);
    return expandGraph(graph, {0}, GraphLimits{kMaxShapeDepth, kMaxShapeOccurrences, 0});
}

}  // namespace xj3d::detail

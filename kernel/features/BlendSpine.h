// Open CASCADE's chamfer and fillet follow the edge they are given on to the
// edges tangent to it. At each vertex it passes, the walk goes round the
// vertex from face to face until it meets one of the next edge's two faces.
// Where the faces round a vertex do not join into one fan (an edge bounding
// more than two faces: round bosses standing tangent in a row), that walk
// can go round for ever, and the blend never returns.
#pragma once

#include <functional>
#include <memory>

class TopoDS_Shape;

namespace xj3d::detail {

// Whether each edge of `shape` bounds at most two faces, and the faces round
// each of its vertices join, through the edges at the vertex, into one fan.
bool facesJoinInFans(const TopoDS_Shape& shape);

// Whether `addEdges` (Open CASCADE's blend made on `input`, its edges added)
// returns. Where `input`'s faces join in fans it cannot loop, and nothing is
// run. Otherwise it is run first in a child process: false where the child
// has not ended within `seconds` (it is killed). Where no child can be
// made, true: the blend is run as it is.
bool blendTakesItsEdges(const TopoDS_Shape& input, const std::function<void()>& addEdges, double seconds = 10);

// The blend `made` returns (made on `input`, its edges added), built; null,
// and nothing built, where taking its edges would not return.
template <class Made>
auto builtBlend(const TopoDS_Shape& input, const Made& made) -> decltype(made())
{
    if (!blendTakesItsEdges(input, [&]() { made(); }))
        return nullptr;
    auto blend = made();
    blend->Build();
    return blend;
}

}  // namespace xj3d::detail

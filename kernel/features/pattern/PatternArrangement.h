// The names of a pattern's copies combined in one general operation, read
// from the arrangement the operation builds, in which every face and edge of
// the host and of every copy is split by all the others.
#pragma once

#include <TopoDS_Shape.hxx>

#include <cstdint>
#include <vector>

class BRepAlgoAPI_BooleanOperation;
class BRepTools_History;
class gp_Trsf;

namespace xj3d {

class TopoNaming;

namespace detail {

// The done general cut or fuse of `tools` (copy k is the (k + 1)-th, in the
// order the copies are combined one by one) with `argument`, the names of
// the argument's and the tools' faces and edges, and the pattern's id.
struct ArrangedCopies {
    BRepAlgoAPI_BooleanOperation* operation = nullptr;
    TopoDS_Shape argument;
    const std::vector<TopoDS_Shape>* tools = nullptr;
    const TopoNaming* names = nullptr;
    uint32_t featureId = 0;
    bool fuse = false;
    // The result: the operation's own, or, for a fuse, its simplification,
    // with the history from the operation's result to it.
    TopoDS_Shape result;
    const BRepTools_History* unified = nullptr;
    // Each copy's frame (the pattern's move after the source's own
    // placement by its features), in the order of `tools`: the pieces a
    // copy splits are ranked about it, as its own boolean ranks them.
    // `placedByFeature`: the source's own placement turns it.
    const std::vector<gp_Trsf>* placements = nullptr;
    bool placedByFeature = false;
};

// Names `result` in `names` as combining the copies one by one, each with
// the shape the copies before it left, names it, and gives per copy the
// encoded names of its faces in the shape its own combination leaves (as the
// record of new faces takes them).
//
// A piece of the arrangement stands in the running shape from the copy that
// brings it (the host's from the start; a copy's where the running shape
// holds it inside for a cut, leaves it outside for a fuse) until the first
// later copy that holds it inside or lies on it. Pieces make one face or edge
// of the running shape while no boundary between them is there yet (a
// boundary is there from the copy whose face makes it; the seam of a closed
// face or the vertex of a closed edge as soon as anything else changes it),
// or, after a fuse, where the simplification joins them: pieces of one
// surface across an edge only the two bound, pieces of one curve at a vertex
// no third edge reaches. So each running shape is known without building it:
// each copy's turn is replayed over the pieces it changes and named as its
// own boolean and the renaming name it, with the pieces of a split numbered
// by place. Where the replay meets what it does not cover (faces of the
// running shape merging two of its faces into one, a piece appearing from no
// face or edge before it, pieces that cannot be told apart by place) or
// disagrees with the operation's result, it gives false: the caller then
// combines the copies one by one.
bool nameArrangedCopies(const ArrangedCopies& cut, TopoNaming& result, std::vector<std::vector<uint32_t>>& copyFaces);

}  // namespace detail
}  // namespace xj3d

// The names of a pattern's copies cut in one general operation where copies
// meet each other or split the host's faces and edges: read from the
// arrangement the operation builds, in which every face and edge of the host
// and of every copy is split by all the others.
#pragma once

#include <TopoDS_Shape.hxx>

#include <cstdint>
#include <vector>

class BRepAlgoAPI_BooleanOperation;
class BRepTools_History;

namespace xj3d {

class TopoNaming;

namespace detail {

// The done general cut of `tools` (copy k is the (k + 1)-th, in the order the
// copies are combined one by one) from `argument`, the names of the
// argument's and the tools' faces and edges, and the pattern's id.
struct ArrangedCut {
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
};

// Names the result of the cut in `result` as cutting the copies one by one,
// each from the shape the copies before it left, names it, and gives per
// copy the encoded names of its faces in the shape its own cut leaves (as
// the record of new faces takes them).
//
// A piece of the arrangement stands in the running shape from the copy that
// brings it (the host's from the start; a copy's where it lies inside the
// running shape) until the first later copy that holds it inside. Pieces of
// one face or edge belong to one face or edge of the running shape while the
// edges or vertices between them are not there yet: such a boundary is
// there from the copy whose face makes it. So the running shape after each
// copy is known without building it, and each split is numbered by place, as
// the copy-by-copy way numbers it. Faces that lie on each other, edges
// shared by two faces or edges of the input, and any other configuration
// this reading does not cover give false, as does a piece of the reading
// that disagrees with the operation's result: the caller then combines the
// copies one by one.
bool nameArrangedCut(const ArrangedCut& cut, TopoNaming& result, std::vector<std::vector<uint32_t>>& copyFaces);

}  // namespace detail
}  // namespace xj3d

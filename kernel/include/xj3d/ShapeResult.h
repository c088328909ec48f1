#pragma once

#include <TopoDS_Shape.hxx>

namespace xj3d {

// Outcome of one step of a solid's rebuild: whether it succeeded, and the
// shape the rebuild goes on with in either case.
struct ShapeResult {
    bool success = false;
    TopoDS_Shape shape;
};

}  // namespace xj3d

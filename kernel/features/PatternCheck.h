// The validity check of a pattern's result at the cost of what the pattern
// changed, instead of Open CASCADE's whole-solid check.
#pragma once

#include <xj3d/Export.h>

class TopoDS_Shape;

namespace xj3d::detail {

// Whether `result`, made from `input` by combining copies with it, passes
// the checks BRepCheck_Analyzer runs on it, run only where the combination
// may have broken something:
// - faces of `result` that `input` holds as they are (same face, same place)
//   are taken as they were; their shells are still checked whole (closed,
//   oriented);
// - a face shared by several copies (the same face moved) is checked once:
//   the checks measure the face against its own edges, not against the world;
// - the checks of an edge's vertices against its curves are run once per
//   edge shared by several copies (they would otherwise run once per copy
//   over the curves every copy added to it);
// - on a plane face with many wires, each wire is checked against the outer
//   wire and against the wires whose boxes meet its own, never against wires
//   it cannot touch.
// A null result, an exception, or any status other than no error gives false.
XJ3D_API bool isValidResult(const TopoDS_Shape& input, const TopoDS_Shape& result);

}  // namespace xj3d::detail

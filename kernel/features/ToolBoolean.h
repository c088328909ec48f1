// The boolean that joins a tool shape to a host's running shape: what a tool
// solid does in its host's chain and what a pattern does with each copy.
#pragma once

#include <xj3d/ShapeResult.h>

#include <xjdb/ElementImpl.h>

#include <TopoDS_Shape.hxx>

#include <cstdint>
#include <functional>

namespace xj3d {

class TopoNaming;
class TopoShapeComparer;

enum class ToolOperation { Fuse, Cut, Common };

// Merges the tool's names into `naming`, then fuses the tool into `running`
// and simplifies the result, cuts it from `running` or keeps their common
// part; the result is renamed in `naming` under `element`'s id and `onDone`
// sees the comparer, for the caller's record of the faces the tool brought.
// An operation that is not done or raises Standard_Failure records 1100 for
// `element` and gives {false, running}.
ShapeResult combineToolShape(const xjdb::ElementImpl& element, const TopoDS_Shape& running, TopoNaming& naming,
                             const TopoDS_Shape& tool, const TopoNaming& toolNaming, ToolOperation operation,
                             const std::function<void(const TopoShapeComparer&)>& onDone);

// The same with a cut (`cut`) or a fuse.
ShapeResult combineToolShape(const xjdb::ElementImpl& element, const TopoDS_Shape& running, TopoNaming& naming,
                             const TopoDS_Shape& tool, const TopoNaming& toolNaming, bool cut,
                             const std::function<void(const TopoShapeComparer&)>& onDone);

}  // namespace xj3d

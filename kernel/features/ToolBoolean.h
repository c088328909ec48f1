// The boolean that joins a tool shape to a host's running shape: what a tool
// solid does in its host's chain and what a pattern does with each copy.
#pragma once

#include <xj3d/BooleanTopoShapeComparer.h>
#include <xj3d/ShapeResult.h>

#include <xjdb/ElementImpl.h>

#include <TopoDS_Shape.hxx>
#include <gp_Trsf.hxx>

#include <cstdint>
#include <functional>
#include <limits>

namespace xj3d {

class TopoNaming;
class TopoShapeComparer;

enum class ToolOperation { Fuse, Cut, Common };

// A combination's result checked by the measures of a sound solid besides
// Open CASCADE's own report (a solid there, no face of no area or of an
// area below zero, the volume up for a fuse and down for a cut:
// detail::hasSoundMeasures), then by the validity of the faces the boolean
// changed or made (detail::isValidResult against its argument); a cut that
// leaves nothing where the tool holds the whole running shape passes. `volume` carries the running shape's
// volume from one combination to the next: NaN where it is not known (it is
// then measured); the result's after a combination that passed.
struct ResultCheck {
    double volume = std::numeric_limits<double>::quiet_NaN();
};

// Sees the comparer, the tool shape the boolean took (a copy of the one
// given) and the result's names before they reach the caller's table, for
// the caller's record of the faces the tool brought.
using ToolDone = std::function<void(const TopoShapeComparer&, const TopoDS_Shape& tool, const TopoNaming& names)>;

// Whether `running` is a shape the caller's rebuild made and nothing else
// holds: the result of an earlier combine of the same rebuild. Any other
// (a stored shape, one sharing sub-shapes with a stored one) is copied first.
// `OwnKept`: the rebuild's own, but to go on with as it is should this
// combination fail: the boolean leaves it alone (Open CASCADE's
// non-destructive mode, which copies only what it would change), instead
// of working on it in place.
enum class RunningShape { Shared, Own, OwnKept };

// A copy of `shape` with vertices, edges and faces of its own (the geometry
// shared), its face and edge names taken from `names` into `into`; null when
// it cannot be made.
TopoDS_Shape ownCopy(const TopoDS_Shape& shape, const TopoNaming& names, TopoNaming& into);

// Merges the tool's names into `naming`, then fuses the tool into `running`
// and simplifies the result, cuts it from `running` or keeps their common
// part; the result is renamed in `naming` under `element`'s id and `onDone`
// sees the comparer. An operation that is not done or raises
// Standard_Failure, or whose result fails `check` (where given), records
// 1100 for `element` and gives {false, running}, `naming` left as it was:
// the host goes on with its shape and its names. But an `Own` running shape
// is worked on in place, and a failed boolean can leave it changed (a face
// bounded the wrong way round): after a failure the caller goes on with it
// only once it has built it again. An `OwnKept` one is left as it was.
//
// The boolean runs on shapes of its own: Open CASCADE's boolean is much
// faster when it may widen tolerances and add curves on its arguments'
// edges in place, which stored shapes (a tool's, a target's, a result undo
// brings back) must never see. So the tool is always copied and `running`
// unless it is `Own`, the names carried over onto the copies.
//
// `order` numbers the pieces of what the boolean splits (a pattern's copies
// number them by place, those of the tool, a copy the pattern placed by
// `toolPlacement`, about the copy, and those of the faces and edges of
// `running` that `runningPlacements` holds, an earlier copy's, about that
// copy: BooleanTopoShapeComparer). `runningPlacements` is keyed by the
// sub-shapes of `running`, which must then be `Own`. A tool a Move, Rotate
// or Mirror feature placed is read about `toolPlacement` in the same way,
// `placedByFeature` saying that such a placement is part of it and of each
// of `runningPlacements`.
ShapeResult combineToolShape(const xjdb::ElementImpl& element, const TopoDS_Shape& running, TopoNaming& naming,
                             const TopoDS_Shape& tool, const TopoNaming& toolNaming, ToolOperation operation,
                             RunningShape runningShape, const ToolDone& onDone,
                             BooleanTopoShapeComparer::SplitOrder order = BooleanTopoShapeComparer::SplitOrder::History,
                             const gp_Trsf& toolPlacement = gp_Trsf(),
                             const ShapeMap<gp_Trsf>* runningPlacements = nullptr, ResultCheck* check = nullptr,
                             bool placedByFeature = false);

// The same with a cut (`cut`) or a fuse.
ShapeResult combineToolShape(const xjdb::ElementImpl& element, const TopoDS_Shape& running, TopoNaming& naming,
                             const TopoDS_Shape& tool, const TopoNaming& toolNaming, bool cut,
                             RunningShape runningShape, const ToolDone& onDone,
                             BooleanTopoShapeComparer::SplitOrder order = BooleanTopoShapeComparer::SplitOrder::History,
                             const gp_Trsf& toolPlacement = gp_Trsf(),
                             const ShapeMap<gp_Trsf>* runningPlacements = nullptr, ResultCheck* check = nullptr,
                             bool placedByFeature = false);

}  // namespace xj3d

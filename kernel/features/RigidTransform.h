// The one rebuild of the move, rotate and mirror modifications.
#pragma once

#include <xj3d/ShapeResult.h>

#include <xjdb/ElementImpl.h>

#include <TopoDS_Shape.hxx>

#include <functional>

class gp_Trsf;

namespace xj3d {

class TopoNaming;

// `input` under the transformation `makeTransform` gives, each face and edge
// keeping its name (the transform's history read under `element`'s id).
// Values that are not `usable` (only a document holds them) record 1001;
// whatever is raised on the way (a direction Open CASCADE refuses included)
// records 1100. Either gives {false, input}: nothing leaves.
ShapeResult transformShape(const xjdb::ElementImpl& element, const TopoDS_Shape& input, TopoNaming& naming,
                           bool usable, const std::function<gp_Trsf()>& makeTransform);

// The motion `makeTransform` gives into `motion`, where the values are
// `usable` and Open CASCADE takes them; false otherwise.
bool rigidMotionOf(bool usable, const std::function<gp_Trsf()>& makeTransform, gp_Trsf& motion);

}  // namespace xj3d

/*
 * Applies a gp_Trsf to a shape, or hands out the bare motion, and turns unusable values and Open
 * CASCADE exceptions into plain results. transformShape also carries the face and edge names over
 * to the moved shape. Both functions call makeTransform only after the usable check and inside the
 * try.
 */
#include <xj3d/MoveRotateTopoShapeComparer.h>
#include <xj3d/TopoNaming.h>

#include <BRepBuilderAPI_Transform.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <gp_Trsf.hxx>

#include <exception>

#include "RebuildError.h"
#include "RigidTransform.h"

namespace xj3d {

ShapeResult transformShape(const xjdb::ElementImpl& element, const TopoDS_Shape& input, TopoNaming& naming,
                           bool usable, const std::function<gp_Trsf()>& makeTransform)
{
    if (!usable) {
        recordRebuildError(element, kErrorInvalidData);
        return {false, input};
    }
    try {
        OCC_CATCH_SIGNALS
        const gp_Trsf transformation = makeTransform();
        // Neither geometry nor mesh is copied: a rigid motion only places the
        // same shapes elsewhere.
        BRepBuilderAPI_Transform transform(input, transformation, false);
        const TopoDS_Shape result = transform.Shape();
        // The comparer reads the finished transform, so it must run after it and before the names
        // are updated. An exception here still gives back the input, not the moved shape.
        MoveRotateTopoShapeComparer comparer(transform, input);
        comparer.compare();
        naming.updateNames(&comparer, element.getId().value());
        return {true, result};
    } catch (const Standard_Failure&) {
        recordRebuildError(element, kErrorShapeFailed);
    } catch (const std::exception&) {
        recordRebuildError(element, kErrorShapeFailed);
    }
    return {false, input};
}

bool rigidMotionOf(bool usable, const std::function<gp_Trsf()>& makeTransform, gp_Trsf& motion)
{
    if (!usable)
        return false;
    try {
        OCC_CATCH_SIGNALS
        motion = makeTransform();
        return true;
    } catch (const Standard_Failure&) {
        return false;
    }
}

}  // namespace xj3d

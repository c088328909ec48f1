#pragma once

#include "snap/ElemSnapObjectCreator.h"

#include <xjdb/ElementId.h>

class TopoDS_Shape;

// The snap points of a shape owned by the element `id`: every vertex (end
// points), then for each circular edge spanning at least half a turn its
// centre, and for a full circle also its four quadrant points. Empty for a
// null shape or when Open CASCADE fails while walking it.
SnapObjectList shapeSnapPoints(const xjdb::ElementId& id, const TopoDS_Shape& shape);

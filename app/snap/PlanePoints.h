#pragma once

#include "snap/ElemSnapObjectCreator.h"

#include <xj3d/SketchPlane.h>
#include <xjdb/ElementId.h>
#include <xjge/Vector2.h>

namespace snapPoints {

// Model points of plane coordinates on one sketch plane, tagged with the
// entity that owns them.
class PlanePoints {
public:
    PlanePoints(const xj3d::SketchPlane& plane, SnapObjectList& out) : plane(plane), out(out) {}

    void end(const xjdb::ElementId& id, const xjge::Vector2& uv);
    void middle(const xjdb::ElementId& id, const xjge::Vector2& uv);
    void centre(const xjdb::ElementId& id, const xjge::Vector2& uv);
    void quadrants(const xjdb::ElementId& id, const xjge::Vector2& c, double r);

private:
    const xj3d::SketchPlane& plane;
    SnapObjectList& out;
};

}  // namespace snapPoints

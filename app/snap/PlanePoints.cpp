/*
 * Lifts sketch plane coordinates to model space and appends them to the caller's list as end,
 * middle or centre snaps. The plane and the list are held by reference, so both must outlive the
 * PlanePoints.
 */
#include "snap/PlanePoints.h"

#include "snap/SnapMiddlePoint.h"
#include "snap/SnapPoint.h"

namespace snapPoints {

namespace {

osg::Vec3d at(const xj3d::SketchPlane& plane, const xjge::Vector2& uv)
{
    const xjge::Vector3 v = plane.value(uv);
    return osg::Vec3d(v.x(), v.y(), v.z());
}

}  // namespace

void PlanePoints::end(const xjdb::ElementId& id, const xjge::Vector2& uv)
{
    out.push_back(makeSnapEndPoint(id, at(plane, uv)));
}

void PlanePoints::middle(const xjdb::ElementId& id, const xjge::Vector2& uv)
{
    out.push_back(std::make_shared<SnapMiddlePoint>(id, at(plane, uv)));
}

void PlanePoints::centre(const xjdb::ElementId& id, const xjge::Vector2& uv)
{
    out.push_back(makeSnapCenterPoint(id, at(plane, uv)));
}

// Centre (2, 3) with radius 1 gives (3, 3), (2, 4), (1, 3) and (2, 2).
void PlanePoints::quadrants(const xjdb::ElementId& id, const xjge::Vector2& c, double r)
{
    end(id, {c.x() + r, c.y()});
    end(id, {c.x(), c.y() + r});
    end(id, {c.x() - r, c.y()});
    end(id, {c.x(), c.y() - r});
}

}  // namespace snapPoints

#pragma once

#include <osg/Vec3d>

// One drag of one gizmo, from the press that begins it to the release that
// finishes it or the Escape that cancels it. The gizmo that runs it owns it.
class GizmoOperation {
public:
    virtual ~GizmoOperation() = default;
    virtual bool begin(const osg::Vec3d& point) = 0;
    virtual bool drag(const osg::Vec3d& point) = 0;
    virtual void finish(const osg::Vec3d& point) = 0;
    // Rolls every change of the drag back.
    virtual void cancel() = 0;
};

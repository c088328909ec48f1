#pragma once

#include "commands/previews/GuiCmdTransient.h"

#include <xj3d/SketchPlane.h>
#include <xjge/Vector2.h>

namespace osg {
class PositionAttitudeTransform;
}

// A cross 16 pixels across at any zoom.
class CenterPointTransient : public GuiCmdTransient {
public:
    CenterPointTransient();
    ~CenterPointTransient() override;
    // Puts the cross at the plane point, lying in the plane.
    void setPosition(const xj3d::SketchPlane& plane, const xjge::Vector2& point);

    float halfSize = 8.0f;
    osg::ref_ptr<osg::PositionAttitudeTransform> transform;
};

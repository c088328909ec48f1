#pragma once

#include "commands/previews/GuiCmdTransient.h"

#include <xj3d/SketchPlane.h>
#include <xjge/Vector2.h>

namespace osg {
class AutoTransform;
}

// The axes of a sketch coordinate system, 200 pixels each way, the negative
// halves dashed.
class SketchCsysTransient : public GuiCmdTransient {
public:
    explicit SketchCsysTransient(const xj3d::SketchPlane& plane);
    ~SketchCsysTransient() override;
    void setPlane(const xj3d::SketchPlane& plane);
    // Origin and x-axis angle in the coordinates of the construction plane.
    void setOriginAndAngle(const xjge::Vector2& origin, double angle);

    xj3d::SketchPlane plane;
    osg::ref_ptr<osg::AutoTransform> autoTransform;
};

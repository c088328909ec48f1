#pragma once

#include "commands/previews/GuiCmdTransient.h"

#include <xj3d/SketchPlane.h>
#include <xjge/Vector2.h>

#include <osg/Array>

namespace osg {
class Geometry;
}

// The black outline of a rectangle on a working plane, from corner a to the
// opposite corner b.
class RectTransient : public GuiCmdTransient {
public:
    RectTransient();
    ~RectTransient() override;
    void setCorners(const xj3d::SketchPlane& plane, const xjge::Vector2& a, const xjge::Vector2& b);

    osg::ref_ptr<osg::Geometry> geometry;
    osg::ref_ptr<osg::Vec3Array> vertices;
};

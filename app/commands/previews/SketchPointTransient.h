/*
 * Keeps the plane with the geometry and its vertex, so that a new 2D position can be mapped and
 * shown without a rebuild.
 */
#pragma once

#include "commands/previews/GuiCmdTransient.h"

#include <xj3d/SketchPlane.h>
#include <xjge/Vector2.h>

#include <osg/Array>
#include <osg/Vec4>

namespace osg {
class Geometry;
}

// One point on a plane.
class SketchPointTransient : public GuiCmdTransient {
public:
    SketchPointTransient(const xj3d::SketchPlane& plane, const xjge::Vector2& point, float pointSize,
                         const osg::Vec4& color);
    ~SketchPointTransient() override;
    void setPosition(const xjge::Vector2& point);

    xj3d::SketchPlane plane;
    osg::ref_ptr<osg::Geometry> geometry;
    // Always one vertex, matching the DrawArrays count of 1 set in the constructor.
    osg::ref_ptr<osg::Vec3Array> vertices;
};

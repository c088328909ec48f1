/*
 * Keeps the plane, geometry and vertices of a dashed segment together, so that its ends can move
 * without building new geometry.
 */
#pragma once

#include "commands/previews/GuiCmdTransient.h"

#include <xj3d/SketchPlane.h>
#include <xjge/Vector2.h>

#include <osg/Array>

namespace osg {
class Geometry;
}

// One dashed orange segment on a plane.
class SketchDotLineTransient : public GuiCmdTransient {
public:
    SketchDotLineTransient(const xj3d::SketchPlane& plane, const xjge::Vector2& start, const xjge::Vector2& end);
    ~SketchDotLineTransient() override;
    void setPoints(const xjge::Vector2& a, const xjge::Vector2& b);

    xj3d::SketchPlane plane;
    osg::ref_ptr<osg::Geometry> geometry;
    // Holds start then end; setPoints overwrites indices 0 and 1 and never resizes.
    osg::ref_ptr<osg::Vec3Array> vertices;
};

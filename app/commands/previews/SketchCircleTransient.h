/*
 * Shows a circle in a sketch plane, of radius 1 about the sketch origin until setCircle is called.
 */
#pragma once

#include "commands/previews/GuiCmdTransient.h"
#include "commands/previews/SketchPlaneFrame.h"

#include <xj3d/SketchPlane.h>
#include <xjge/Vector2.h>

#include <osg/Array>

namespace osg {
class Geometry;
}

// A closed black polyline of 100 vertices.
class SketchCircleTransient : public GuiCmdTransient {
public:
    explicit SketchCircleTransient(const xj3d::SketchPlane& plane);
    ~SketchCircleTransient() override;
    // The centre is in plane coordinates; radius 0 puts every vertex on it.
    void setCircle(const xjge::Vector2& center, float radius);

    xj3d::SketchPlane plane;
    SketchPlaneFrame frame;
    osg::ref_ptr<osg::Geometry> geometry;
    osg::ref_ptr<osg::Vec3Array> vertices;
    // Has to match the length of `vertices`.
    int vertexCount = 100;
};

/*
 * Keeps the mapping frame and the vertex array of an ellipse preview between calls, so that
 * setEllipse only has to recompute positions.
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

// A closed black polyline of 100 vertices; minor radius = ratio * major radius.
class SketchEllipseTransient : public GuiCmdTransient {
public:
    explicit SketchEllipseTransient(const xj3d::SketchPlane& plane);
    ~SketchEllipseTransient() override;
    void setEllipse(const xjge::Vector2& center, const xjge::Vector2& majorAxis, double ratio);

    xj3d::SketchPlane plane;
    // Derived from plane at construction; assigning plane later does not move the ellipse.
    SketchPlaneFrame frame;
    osg::ref_ptr<osg::Geometry> geometry;
    osg::ref_ptr<osg::Vec3Array> vertices;
    // Must match the size of vertices, because setEllipse writes that many elements unchecked.
    int vertexCount = 100;
};

/*
 * Shows an arc in a sketch plane; colour and line width are chosen at construction, the shape is
 * set through setArc.
 */
#pragma once

#include "commands/previews/GuiCmdTransient.h"
#include "commands/previews/SketchPlaneFrame.h"

#include <xj3d/SketchPlane.h>
#include <xjge/Vector2.h>

#include <osg/Array>
#include <osg/Vec4>

namespace osg {
class Geometry;
}

// An open polyline of 100 vertices along a counter-clockwise arc.
class SketchArcTransient : public GuiCmdTransient {
public:
    SketchArcTransient(const xj3d::SketchPlane& plane, const osg::Vec4& color, float lineWidth);
    ~SketchArcTransient() override;
    // Angles are in radians and the end may be smaller than the start.
    void setArc(const xjge::Vector2& center, double radius, double startAngle, double endAngle);

    xj3d::SketchPlane plane;
    SketchPlaneFrame frame;
    osg::ref_ptr<osg::Geometry> geometry;
    osg::ref_ptr<osg::Vec3Array> vertices;
    // Has to match the length of `vertices` and the index list, both fixed at construction.
    int vertexCount = 100;
};

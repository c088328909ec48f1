/*
 * Marks a position, fixed at construction, with a point of the given colour and pixel size.
 */
#pragma once

#include "commands/previews/GuiCmdTransient.h"

#include <xjge/Vector3.h>

#include <osg/Array>
#include <osg/Vec4>

namespace osg {
class Geometry;
}

// One point in model space.
class PointTransient : public GuiCmdTransient {
public:
    PointTransient(const xjge::Vector3& position, const osg::Vec4& color, float pointSize);
    ~PointTransient() override;

    osg::ref_ptr<osg::Geometry> geometry;
    // Shared with `geometry`; holds the single position.
    osg::ref_ptr<osg::Vec3Array> vertices;
};

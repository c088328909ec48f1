/*
 * Shows a segment whose ends are given in model space or in the coordinates of a sketch plane.
 */
#pragma once

#include "commands/previews/GuiCmdTransient.h"

#include <xj3d/SketchPlane.h>
#include <xjge/Vector2.h>
#include <xjge/Vector3.h>

#include <osg/Array>

namespace osg {
class Geometry;
class StateAttribute;
}  // namespace osg

// One black segment; either attribute may be null.
class LineTransient : public GuiCmdTransient {
public:
    // `modeAttribute` is applied together with its GL mode, `attribute` alone, which suits state
    // without a mode such as a line width.
    LineTransient(osg::ref_ptr<osg::StateAttribute> modeAttribute, osg::ref_ptr<osg::StateAttribute> attribute);
    ~LineTransient() override;
    void setPoints(const xjge::Vector3& a, const xjge::Vector3& b);
    void setPoints(const xj3d::SketchPlane& plane, const xjge::Vector2& a, const xjge::Vector2& b);

    osg::ref_ptr<osg::Geometry> geometry;
    // Shared with `geometry`; setPoints writes entries 0 and 1 directly, so it has to keep both.
    osg::ref_ptr<osg::Vec3Array> vertices;
    osg::ref_ptr<osg::StateAttribute> modeAttribute;
    osg::ref_ptr<osg::StateAttribute> attribute;
};

#pragma once

#include "commands/previews/GuiCmdTransient.h"

#include <xj3d/SketchPlane.h>
#include <xjdb/ElementId.h>
#include <xjge/Vector2.h>

#include <osg/Array>

#include <cstdint>
#include <vector>

class SketchEntityLinearization;

namespace osg {
class StateAttribute;
}

namespace xj3d {
class SketchCurve;
}

// An orange highlight of a sketch curve or of a part of it. Parameters are
// fractions of the curve (0 start, 1 end).
class SketchCurveTransient : public GuiCmdTransient {
public:
    // A curve of the current document, by id.
    SketchCurveTransient(const xjdb::ElementId& curveId, double startParam, double endParam);
    // A straight segment between two plane points.
    SketchCurveTransient(const xj3d::SketchPlane& plane, const xjge::Vector2& start, const xjge::Vector2& end,
                         osg::ref_ptr<osg::StateAttribute> modeAttribute,
                         osg::ref_ptr<osg::StateAttribute> lineWidthAttribute);
    // A counter-clockwise arc.
    SketchCurveTransient(const xj3d::SketchPlane& plane, const xjge::Vector2& center, double radius,
                         double startAngle, double endAngle);
    SketchCurveTransient(const xj3d::SketchCurve* curve, double startParam, double endParam);
    ~SketchCurveTransient() override;

    xjdb::ElementId curveId;
    double startParam = 0.0;
    double endParam = 1.0;
    osg::ref_ptr<osg::StateAttribute> modeAttribute;
    osg::ref_ptr<osg::StateAttribute> lineWidthAttribute;

private:
    bool buildFromCurve(const xj3d::SketchCurve* curve, double a, double b);
    void addLinearization(const xj3d::SketchPlane& plane, const SketchEntityLinearization& linearization);
    void addGeometry(osg::Vec3Array* vertices, const std::vector<uint32_t>& indices);
};

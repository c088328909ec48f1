#pragma once

#include "scene/Gizmo.h"

#include <xjdb/ElementId.h>

#include <osg/Geometry>

namespace xjdb {
class Element;
}

// Grey helper lines of a sketch entity that its curve does not draw: shown,
// never picked (its node is outside the gizmo pick mask), never active.
class GhostGizmo : public Gizmo {
public:
    int getType() const override { return 1; }
    xjdb::ElementId getElementId() const override { return elementId; }
    // The ghost built anew from the entity as the current document holds it.
    void update() override;
    bool handleEvent(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&) override { return false; }
    void highlightPart(int32_t, bool) override {}

    // The ghost's lines in model space; null when the element gives none.
    virtual osg::ref_ptr<osg::Geometry> buildGeometry(const xjdb::Element* element) const = 0;

protected:
    GhostGizmo() = default;
    // Called by the subclass constructors, which alone can build.
    void init(const xjdb::Element* element);

private:
    xjdb::ElementId elementId;
};

// The rest of an elliptical arc's ellipse, from the arc's end round to its
// start, so that axis grips off the arc are seen on their ellipse.
class SketchEllipseArcGhostGizmo : public GhostGizmo {
public:
    explicit SketchEllipseArcGhostGizmo(const xjdb::Element* element) { init(element); }
    osg::ref_ptr<osg::Geometry> buildGeometry(const xjdb::Element* element) const override;
};

// The stippled control polygon of a control-point spline.
class SketchSplineCtrolPointsPathGizmo : public GhostGizmo {
public:
    explicit SketchSplineCtrolPointsPathGizmo(const xjdb::Element* element) { init(element); }
    osg::ref_ptr<osg::Geometry> buildGeometry(const xjdb::Element* element) const override;
};

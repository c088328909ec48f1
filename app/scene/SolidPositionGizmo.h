#pragma once

#include "scene/Gizmo.h"
#include "scene/GizmoOperation.h"

#include <xjdb/ElementId.h>

#include <osg/LineSegment>
#include <osg/ShapeDrawable>

namespace osg {
class Camera;
}
namespace xjdb {
class Element;
}

// Three arrows at a primitive's placement point along its own x, y and z
// axes (parts 0, 1, 2), 70 pixels long at any zoom. Dragging an arrow moves
// a preview of the solid along that axis; the release moves the primitive.
class SolidPositionGizmo : public Gizmo {
public:
    // A null element gives an empty gizmo.
    explicit SolidPositionGizmo(const xjdb::Element* element);
    ~SolidPositionGizmo() override;

    int getType() const override { return 3; }
    xjdb::ElementId getElementId() const override { return elementId; }
    void update() override;
    bool handleEvent(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    void highlightPart(int32_t part, bool on) override;

    // The point of the active arrow's axis nearest to the cursor ray at the
    // window position; false without a camera or an active arrow, and when
    // the ray runs along the axis.
    bool pickAxisPoint(osg::Camera* camera, double x, double y, osg::Vec3d& point) const;
    // The arrow's axis in model space; null for a part other than 0, 1, 2.
    osg::ref_ptr<osg::LineSegment> getAxisSegment(int32_t part) const;

    osg::ShapeDrawable* getShaft(int32_t part) const;
    osg::ShapeDrawable* getHead(int32_t part) const;

private:
    xjdb::ElementId elementId;
    osg::ref_ptr<osg::ShapeDrawable> drawables[6];
};

// Moves only the gizmo and a preview of the solid while dragging (the solid
// itself is hidden); the release sets the primitive's new position in one
// leaf, which rebuilds it and what depends on it.
class SolidDragOperation : public GizmoOperation {
public:
    SolidDragOperation(xjdb::Database* database, SolidPositionGizmo* gizmo);
    ~SolidDragOperation() override;

    bool begin(const osg::Vec3d& point) override;
    bool drag(const osg::Vec3d& point) override;
    void finish(const osg::Vec3d& point) override;
    void cancel() override;

    osg::PositionAttitudeTransform* getPreview() const { return preview.get(); }

private:
    osg::Vec3d startPosition;
    osg::Vec3d startPoint;
    osg::Vec3d endPoint;
    osg::ref_ptr<osg::PositionAttitudeTransform> preview;
};

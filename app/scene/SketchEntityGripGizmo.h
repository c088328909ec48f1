#pragma once

#include "scene/Gizmo.h"
#include "scene/GizmoOperation.h"

#include <xj3d/SketchPlane.h>
#include <xjdb/ElementId.h>
#include <xjge/Vector2.h>

#include <osg/AutoTransform>
#include <osg/Geometry>

#include <memory>

class SketchSnapContext;
class SketchSnapSystem;

namespace xj3d {
class SketchEntity;
}
namespace xjdb {
class Element;
}

// A square grip on one defining point of a sketch entity: 8 by 8 pixels,
// always facing the viewer. Dragging it reshapes the entity live, the cursor
// point snapped by the sketch snap system; the whole drag is one undo step.
// Each subclass knows its entity's grips: the point of a grip, what a drag
// records when it begins, how a dragged point changes the entity.
class SketchEntityGripGizmo : public Gizmo {
public:
    ~SketchEntityGripGizmo() override;

    int getType() const override { return 1; }
    xjdb::ElementId getElementId() const override { return entityId; }
    void update() override;
    bool handleEvent(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    void highlightPart(int32_t part, bool on) override;

    // The grip's point in plane coordinates; (0, 0) when the entity is
    // missing, of another class, or the grip index is out of range.
    virtual xjge::Vector2 getGripPoint() const = 0;
    // Records what the drag rule needs; false when the entity is missing or
    // of another class.
    virtual bool captureState(xjdb::Database* database) = 0;
    // Opens the entity for write in the leaf and applies the grip's rule;
    // true when every setter it called accepted.
    virtual bool applyGripDrag(xjdb::Transaction* leaf, const xjge::Vector2& point) = 0;
    // After the last move (finished true) or a cancel (false).
    virtual void finishDrag(xjdb::Database* database, bool finished) {}
    // The snap context of a drag: a free point that never snaps to the entity.
    virtual std::shared_ptr<SketchSnapContext> getSnapContext() const;

    // The entity as the current document holds it; null when gone.
    const xj3d::SketchEntity* getEntity() const;
    const xjdb::ElementId& getSketchId() const { return sketchId; }
    const xj3d::SketchPlane& getPlane() const { return plane; }
    osg::AutoTransform* getScreenTransform() const { return screenTransform.get(); }
    osg::Geometry* getGripGeometry() const { return gripGeometry.get(); }
    const std::shared_ptr<SketchSnapContext>& getCurrentSnapContext() const { return snapContext; }

protected:
    explicit SketchEntityGripGizmo(const xjdb::Element* element);

private:
    // The sketch point under the cursor, snapped; false when there is none.
    bool pickPoint(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter, xjge::Vector2& point);

    xjdb::ElementId entityId;
    xjdb::ElementId sketchId;
    xj3d::SketchPlane plane;
    std::shared_ptr<SketchSnapContext> snapContext;
    osg::ref_ptr<osg::AutoTransform> screenTransform;
    osg::ref_ptr<osg::Geometry> gripGeometry;
};

// A grip drag: every accepted move is one leaf, merged into the one before,
// so the group keeps a single leaf however long the drag.
class SketchEntityDragOperation : public GizmoOperation {
public:
    SketchEntityDragOperation(xjdb::Database* database, SketchEntityGripGizmo* grip);

    bool begin(const osg::Vec3d& point) override;
    // False when no leaf could be started in the drag's group or the grip
    // refused the point (that move is dropped).
    bool drag(const osg::Vec3d& point) override;
    void finish(const osg::Vec3d& point) override;
    void cancel() override;

private:
    SketchEntityGripGizmo* grip;
};

// The sketch snap system of the sketch being edited; null outside a sketch.
SketchSnapSystem* getActiveSketchSnapSystem();

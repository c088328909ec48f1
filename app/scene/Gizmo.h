#pragma once

#include <xjap/Gizmo.h>

#include <osg/AutoTransform>
#include <osg/Group>
#include <osg/PositionAttitudeTransform>
#include <osg/ref_ptr>

#include <cstdint>
#include <memory>

#include "scene/GizmoOperation.h"

namespace osgGA {
class GUIActionAdapter;
class GUIEventAdapter;
}  // namespace osgGA

// The scene node of a gizmo: drawn unlit, without depth test and after the
// model (render bin 60), so the model never hides it.
class OsgGizmo : public osg::PositionAttitudeTransform {
public:
    OsgGizmo();
    OsgGizmo(const OsgGizmo& other, const osg::CopyOp& copyOp = osg::CopyOp::SHALLOW_COPY);
    META_Node(xj3dApp, OsgGizmo)

protected:
    ~OsgGizmo() override = default;
};

// Base of the program's gizmos. A drawable that can be picked as a part
// carries the int user value "PART" with its part index; -1 or none means
// it is not a part.
class Gizmo : public xjap::Gizmo {
public:
    // The active part of a gizmo that is not active.
    static constexpr int32_t kNoPart = -1;

    ~Gizmo() override;
    Gizmo(const Gizmo&) = delete;
    Gizmo& operator=(const Gizmo&) = delete;

    // Highlights the new part and drops the old one's highlight; a running
    // drag is cancelled when the part changes.
    void setActivePart(uint32_t part) override;
    virtual bool handleEvent(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) = 0;
    virtual void highlightPart(int32_t part, bool on) = 0;

    int32_t getActivePartIndex() const { return static_cast<int32_t>(getActivePart()); }
    OsgGizmo* getNode() const { return node.get(); }
    osg::Group* getHelperGroup() const { return helperGroup.get(); }
    GizmoOperation* getOperation() const { return operation.get(); }

protected:
    Gizmo();
    // Takes ownership of a begun drag; a previous one is deleted first.
    void setOperation(std::unique_ptr<GizmoOperation> newOperation);
    // Deletes the running drag without finishing or cancelling it.
    std::unique_ptr<GizmoOperation> releaseOperation() { return std::move(operation); }

private:
    osg::ref_ptr<OsgGizmo> node;
    osg::ref_ptr<osg::Group> helperGroup;
    std::unique_ptr<GizmoOperation> operation;
};

// A transform that keeps its children at a fixed size on the screen, one
// local unit per pixel, placed at its position: auto-scaled to the screen,
// and turned to face the viewer or not turned at all.
osg::ref_ptr<osg::AutoTransform> makeScreenSizedTransform(osg::AutoTransform::AutoRotateMode rotation);
// Adds a child to a transform made by makeScreenSizedTransform.
void addScreenSizedChild(osg::AutoTransform* transform, osg::Node* child);

/*
 * Holds a gizmo's scene nodes and its running drag, and makes transforms whose children keep a
 * fixed pixel size. A drag belongs to the active part, so setActivePart ends it before the new
 * part is recorded.
 */
#include "scene/Gizmo.h"

#include "scene/GizmoOperation.h"

#include <osg/MatrixTransform>
#include <osg/StateSet>

OsgGizmo::OsgGizmo()
{
    osg::StateSet* state = getOrCreateStateSet();
    state->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
    state->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF);
    state->setRenderBinDetails(60, "RenderBin", osg::StateSet::USE_RENDERBIN_DETAILS);
}

OsgGizmo::OsgGizmo(const OsgGizmo& other, const osg::CopyOp& copyOp) : osg::PositionAttitudeTransform(other, copyOp)
{
}

Gizmo::Gizmo() : node(new OsgGizmo), helperGroup(new osg::Group) {}

Gizmo::~Gizmo()
{
    // A drag still running aborts its transaction group as it goes.
    operation.reset();
    // The nodes are let go after the drag, so both still exist while it aborts.
    helperGroup = nullptr;
    node = nullptr;
}

void Gizmo::setActivePart(uint32_t part)
{
    const auto current = static_cast<int32_t>(getActivePart());
    // The signed cast makes 0xFFFFFFFF compare equal to kNoPart.
    const auto next = static_cast<int32_t>(part);
    if (next == current)
        return;
    if (current != kNoPart)
        highlightPart(current, false);
    if (operation) {
        // During cancel, getActivePart still gives the old part.
        operation->cancel();
        operation.reset();
    }
    xjap::Gizmo::setActivePart(part);
    if (next != kNoPart)
        highlightPart(next, true);
}

void Gizmo::setOperation(std::unique_ptr<GizmoOperation> newOperation)
{
    // The operation replaced here is destroyed without a call to cancel.
    operation = std::move(newOperation);
}

namespace {

// OpenSceneGraph's screen scaling measures a pixel with a sphere of radius
// 0.48 instead of 0.5, which draws everything 1/0.96 times too large; the
// children hang below this correction.
constexpr double kScreenScaleCorrection = 0.96;

}  // namespace

osg::ref_ptr<osg::AutoTransform> makeScreenSizedTransform(osg::AutoTransform::AutoRotateMode rotation)
{
    osg::ref_ptr<osg::AutoTransform> transform = new osg::AutoTransform;
    transform->setAutoRotateMode(rotation);
    transform->setAutoScaleToScreen(true);
    // A child 100 units wide would be drawn about 104.2 pixels wide; times 0.96 it is 100.
    transform->addChild(new osg::MatrixTransform(osg::Matrixd::scale(
        kScreenScaleCorrection, kScreenScaleCorrection, kScreenScaleCorrection)));
    return transform;
}

void addScreenSizedChild(osg::AutoTransform* transform, osg::Node* child)
{
    // A null transform, or one without a group as first child, ignores the child silently.
    if (transform && transform->getNumChildren() > 0)
        if (osg::Group* corrected = transform->getChild(0)->asGroup())
            corrected->addChild(child);
}

#include "scene/Gizmo.h"

#include "scene/GizmoOperation.h"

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
    helperGroup = nullptr;
    node = nullptr;
}

void Gizmo::setActivePart(uint32_t part)
{
    const auto current = static_cast<int32_t>(getActivePart());
    const auto next = static_cast<int32_t>(part);
    if (next == current)
        return;
    if (current != kNoPart)
        highlightPart(current, false);
    if (operation) {
        operation->cancel();
        operation.reset();
    }
    xjap::Gizmo::setActivePart(part);
    if (next != kNoPart)
        highlightPart(next, true);
}

void Gizmo::setOperation(std::unique_ptr<GizmoOperation> newOperation)
{
    operation = std::move(newOperation);
}

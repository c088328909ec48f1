#include "scene/SketchEntityElementNode.h"

#include "scene/NodeGeometry.h"
#include "scene/Scene.h"
#include "scene/SceneColors.h"
#include "scene/SceneUtils.h"
#include "scene/SketchEntityBatch.h"
#include "scene/SketchEntityLinearization.h"

#include <xj3d/Sketch.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchCurve.h>
#include <xj3d/SketchEntity.h>
#include <xj3d/SketchPlane.h>
#include <xj3d/SketchPoint.h>
#include <xjdb/Database.h>

#include <osg/Polytope>

// Unlit, no depth test, render bin 35: one state set for every entity, and
// the mark by which the scene leaves an unhighlighted entity to its batch.
SketchEntityElementNode::SketchEntityElementNode(const xjdb::ElementId& id) : ElementNode(id)
{
    group->setStateSet(SketchEntityBatch::entityGroupState());
}

SketchEntityElementNode::~SketchEntityElementNode()
{
    leaveBatch();
}

void SketchEntityElementNode::leaveBatch()
{
    if (batchSlot.batch)
        batchSlot.batch->remove(this);
}

bool SketchEntityElementNode::isInsidePolytope(const osg::Polytope& polytope) const
{
    return allVerticesInside(vertices.get(), polytope);
}

void SketchEntityElementNode::removeChildren()
{
    leaveBatch();
    ElementNode::removeChildren();
    geometry = nullptr;
}

void SketchEntityElementNode::releaseVertices()
{
    ElementNode::releaseVertices();
    indices = nullptr;
}

void SketchEntityElementNode::resetVertices()
{
    ElementNode::resetVertices();
    indices = new osg::UIntArray;
}

int SketchEntityElementNode::prepareGeometry(Scene*, const xjdb::Element* element)
{
    indices = new osg::UIntArray;
    if (!xj3d::SketchEntity::cast(element))
        return 1;
    xjdb::Database* database = element->getDatabase();
    const xjdb::Element* owner = database ? database->getElement(element->getOwner()) : nullptr;
    const auto* sketch = xj3d::Sketch::cast(owner);
    if (!sketch)
        return 1;
    const xj3d::SketchPlane& plane = sketch->getPlane();
    if (!xj3d::SketchCurve::cast(element)) {
        if (const auto* point = xj3d::SketchPoint::cast(element))
            vertices->push_back(toModelPoint(plane, point->getPosition()));
        return 0;
    }
    const SketchEntityLinearization linearization(element);
    const uint32_t base = static_cast<uint32_t>(vertices->size());
    for (const xjge::Vector2& uv : linearization.points)
        vertices->push_back(toModelPoint(plane, uv));
    for (uint32_t index : linearization.indices)
        indices->push_back(base + index);
    return 0;
}

void SketchEntityElementNode::buildGeometry(Scene* scene, const xjdb::Element* element)
{
    if (!xj3d::SketchEntity::cast(element))
        return;
    const auto* curve = xj3d::SketchCurve::cast(element);
    isConstruction = curve && curve->isConstruction();
    const bool centerLine = xj3d::SketchCenterLine::cast(element) != nullptr;
    const osg::Vec4 colour = isConstruction ? sceneColors::kConstructionNormal : sceneColors::kSketchEntityNormal;
    bound = computeVertexBox(*vertices);
    SketchEntityBatch::Look look = SketchEntityBatch::kPoint;
    if (indices->empty()) {
        if (vertices->empty())
            return;
        geometry = newNodeGeometry(vertices.get(), colour);
        geometry->setNodeMask(kSketchEntity);
        geometry->addPrimitiveSet(new osg::DrawArrays(GL_POINTS, 0, 1));
    } else {
        geometry = newNodeGeometry(vertices.get(), colour);
        geometry->setNodeMask(kSketchEntity);
        geometry->addPrimitiveSet(newDrawElements(GL_LINES, *indices));
        if (centerLine)
            look = isConstruction ? SketchEntityBatch::kConstructionCenterLine : SketchEntityBatch::kCenterLine;
        else
            look = isConstruction ? SketchEntityBatch::kConstructionLine : SketchEntityBatch::kLine;
    }
    setIdUserValues(geometry);
    // Width, size and stipple are shared by every entity of the look; the
    // colour stays the geometry's own, so highlighting one entity leaves the
    // others alone.
    geometry->setStateSet(SketchEntityBatch::lookState(look));
    group->addChild(geometry);
    if (scene)
        scene->getSketchEntityBatch().add(this, look);
}

void SketchEntityElementNode::highlightSelected(bool on)
{
    if (!geometry)
        return;
    if (isConstruction)
        setNodeColor(geometry, on ? sceneColors::kConstructionSelected : sceneColors::kConstructionNormal);
    else
        setNodeColor(geometry, on ? sceneColors::kLineSelected : sceneColors::kSketchEntityNormal);
}

void SketchEntityElementNode::highlightPreSelected(bool on)
{
    if (!geometry || isSelected())
        return;
    if (isConstruction)
        setNodeColor(geometry, on ? sceneColors::kLinePreSelected : sceneColors::kConstructionNormal);
    else
        setNodeColor(geometry, on ? sceneColors::kSketchEntityHovered : sceneColors::kSketchEntityNormal);
}

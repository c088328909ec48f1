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

#include <algorithm>

namespace {

// The entity's own geometry is drawn only while it is highlighted (the
// scene's batch draws it otherwise), so it goes without the buffer objects
// that every other node geometry has: they cost memory for each of the tens
// of thousands of entities of a large sketch, and drawing the few highlighted
// ones from client arrays costs nothing worth having. For the same reason its
// colour array is shared while it is at rest.
osg::Geometry* newEntityGeometry(osg::Vec3Array* vertices, osg::Vec4Array* colours)
{
    auto* made = new osg::Geometry;
    made->setUseDisplayList(false);
    made->setUseVertexBufferObjects(false);
    made->setVertexArray(vertices);
    made->setColorArray(colours, osg::Array::BIND_OVERALL);
    return made;
}

// Setting an array or a primitive set gives it a buffer object whether or not
// the geometry uses them; an entity's geometry never does, so they go again.
void dropBufferObjects(osg::Geometry* geometry, osg::DrawElements* segments)
{
    if (osg::Array* vertices = geometry->getVertexArray())
        vertices->setVertexBufferObject(nullptr);
    if (segments)
        segments->setElementBufferObject(nullptr);
}

// The colour of every entity at rest, one array per colour for all of them;
// an entity takes an array of its own the first time it is highlighted, so
// that recolouring it never reaches the others.
osg::Vec4Array* sharedRestColours(bool construction)
{
    static const osg::ref_ptr<osg::Vec4Array> normal = new osg::Vec4Array(1, &sceneColors::kSketchEntityNormal);
    static const osg::ref_ptr<osg::Vec4Array> black = new osg::Vec4Array(1, &sceneColors::kConstructionNormal);
    return construction ? black.get() : normal.get();
}

}  // namespace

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
    segments = nullptr;
}

void SketchEntityElementNode::resetVertices()
{
    ElementNode::resetVertices();
    segments = nullptr;
}

int SketchEntityElementNode::prepareGeometry(Scene*, const xjdb::Element* element)
{
    segments = nullptr;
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
    if (!linearization.indices.empty()) {
        segments = new osg::DrawElementsUInt(GL_LINES);
        segments->reserve(linearization.indices.size());
        for (uint32_t index : linearization.indices)
            segments->push_back(base + index);
    }
    return 0;
}

void SketchEntityElementNode::buildGeometry(Scene* scene, const xjdb::Element* element)
{
    if (!xj3d::SketchEntity::cast(element))
        return;
    const auto* curve = xj3d::SketchCurve::cast(element);
    isConstruction = curve && curve->isConstruction();
    const bool centerLine = xj3d::SketchCenterLine::cast(element) != nullptr;
    osg::Vec4Array* colour = sharedRestColours(isConstruction);
    bound = computeVertexBox(*vertices);
    SketchEntityBatch::Look look = SketchEntityBatch::kPoint;
    if (!segments) {
        if (vertices->empty())
            return;
        geometry = newEntityGeometry(vertices.get(), colour);
        geometry->setNodeMask(kSketchEntity);
        geometry->addPrimitiveSet(new osg::DrawArrays(GL_POINTS, 0, 1));
    } else {
        geometry = newEntityGeometry(vertices.get(), colour);
        geometry->setNodeMask(kSketchEntity);
        geometry->addPrimitiveSet(segments.get());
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
    dropBufferObjects(geometry.get(), segments.get());
    group->addChild(geometry);
    // The geometry holds the segments now.
    segments = nullptr;
    if (scene)
        scene->getSketchEntityBatch().add(this, look);
}

void SketchEntityElementNode::setColour(const osg::Vec4& colour)
{
    auto* colours = dynamic_cast<osg::Vec4Array*>(geometry->getColorArray());
    if (!colours || colours == sharedRestColours(false) || colours == sharedRestColours(true)) {
        geometry->setColorArray(new osg::Vec4Array(1, &colour), osg::Array::BIND_OVERALL);
        return;
    }
    std::fill(colours->begin(), colours->end(), colour);
    colours->dirty();
}

void SketchEntityElementNode::highlightSelected(bool on)
{
    if (!geometry)
        return;
    if (isConstruction)
        setColour(on ? sceneColors::kConstructionSelected : sceneColors::kConstructionNormal);
    else
        setColour(on ? sceneColors::kLineSelected : sceneColors::kSketchEntityNormal);
}

void SketchEntityElementNode::highlightPreSelected(bool on)
{
    if (!geometry || isSelected())
        return;
    if (isConstruction)
        setColour(on ? sceneColors::kLinePreSelected : sceneColors::kConstructionNormal);
    else
        setColour(on ? sceneColors::kSketchEntityHovered : sceneColors::kSketchEntityNormal);
}

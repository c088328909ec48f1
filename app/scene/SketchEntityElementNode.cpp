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

#include <osg/Geometry>
#include <osg/Polytope>

#include <algorithm>

// The entity's own group, which knows its node: the scene's cull asks the
// node whether a mask set on the group from outside changed what the batch
// must draw.
class SketchEntityElementNode::Group : public osg::Group {
public:
    explicit Group(SketchEntityElementNode* node) : node(node) {}

    SketchEntityElementNode* node;
};

namespace {

// The entity's own geometry is drawn only while it is highlighted (the
// scene's batch draws it otherwise), so it goes without the buffer objects
// that every other node geometry has, and its colour array is shared while
// it is at rest.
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

// True when the first pairs join every point to the next, in order.
bool startsOpenPolyline(const std::vector<uint32_t>& indices, std::size_t pointCount)
{
    if (pointCount < 2 || indices.size() < 2 * (pointCount - 1))
        return false;
    for (std::size_t i = 0; i + 1 < pointCount; ++i) {
        if (indices[2 * i] != i || indices[2 * i + 1] != i + 1)
            return false;
    }
    return true;
}

}  // namespace

SketchEntityElementNode::SketchEntityElementNode(const xjdb::ElementId& id) : ElementNode(id, false) {}

SketchEntityElementNode::~SketchEntityElementNode()
{
    leaveBatch();
    if (auto* own = static_cast<Group*>(group.get()))
        own->node = nullptr;
}

SketchEntityElementNode* SketchEntityElementNode::ofGroup(osg::Node* node)
{
    auto* own = dynamic_cast<Group*>(node);
    return own ? own->node : nullptr;
}

void SketchEntityElementNode::setHome(osg::Group* newHome)
{
    home = newHome;
    if (home && group && group->getNumParents() == 0)
        home->addChild(group);
}

// Unlit, no depth test, render bin 35: one state set for every entity, and
// the mark by which the scene leaves an unhighlighted entity to its batch.
void SketchEntityElementNode::makeGroup()
{
    group = new Group(this);
    group->setNodeMask(nodeMask);
    group->setStateSet(SketchEntityBatch::entityGroupState());
    makeGeometry();
    if (home)
        home->addChild(group);
}

void SketchEntityElementNode::leaveBatch()
{
    if (batchSlot.batch)
        batchSlot.batch->remove(this);
}

bool SketchEntityElementNode::isInsidePolytope(const osg::Polytope& polytope) const
{
    std::size_t count = 0;
    const osg::Vec3f* points = getPoints(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (!polytope.contains(points[i]))
            return false;
    }
    return true;
}

const osg::Vec3f* SketchEntityElementNode::getPoints(std::size_t& count) const
{
    if (batchSlot.batch)
        return batchSlot.batch->pointsOf(this, count);
    count = ownPoints ? ownPoints->size() : 0;
    return count == 0 ? nullptr : ownPoints->data();
}

void SketchEntityElementNode::removeChildren()
{
    leaveBatch();
    ElementNode::removeChildren();
    geometry = nullptr;
}

// The points live in the batch, or in ownPoints: no vertex array.
void SketchEntityElementNode::releaseVertices()
{
    leaveBatch();
    ownPoints.reset();
    listedSegments.reset();
    pairing = kNoSegments;
}

void SketchEntityElementNode::resetVertices()
{
    releaseVertices();
}

int SketchEntityElementNode::prepareGeometry(Scene* scene, const xjdb::Element* element)
{
    if (!xj3d::SketchEntity::cast(element))
        return 1;
    const xj3d::Sketch* sketch = scene ? scene->getEnteringSketch() : nullptr;
    if (!sketch || sketch->getId() != element->getOwner()) {
        xjdb::Database* database = element->getDatabase();
        sketch = xj3d::Sketch::cast(database ? database->getElement(element->getOwner()) : nullptr);
    }
    if (!sketch)
        return 1;
    const xj3d::SketchPlane& plane = sketch->getPlane();
    if (!xj3d::SketchCurve::cast(element)) {
        if (const auto* point = xj3d::SketchPoint::cast(element))
            ownPoints = std::make_unique<std::vector<osg::Vec3f>>(1, toModelPoint(plane, point->getPosition()));
        return 0;
    }
    SketchEntityLinearization linearization(element);
    ownPoints = std::make_unique<std::vector<osg::Vec3f>>();
    ownPoints->reserve(linearization.points.size());
    for (const xjge::Vector2& uv : linearization.points)
        ownPoints->push_back(toModelPoint(plane, uv));
    const std::size_t pointCount = ownPoints->size();
    const std::vector<uint32_t>& indices = linearization.indices;
    if (indices.empty())
        pairing = kNoSegments;
    else if (startsOpenPolyline(indices, pointCount) && indices.size() == 2 * (pointCount - 1))
        pairing = kOpen;
    else if (startsOpenPolyline(indices, pointCount) && indices.size() == 2 * pointCount &&
             indices[indices.size() - 2] == pointCount - 1 && indices.back() == 0)
        pairing = kClosed;
    else {
        pairing = kListed;
        listedSegments = std::make_unique<std::vector<uint32_t>>(indices);
    }
    return 0;
}

void SketchEntityElementNode::buildGeometry(Scene* scene, const xjdb::Element* element)
{
    if (!xj3d::SketchEntity::cast(element))
        return;
    const auto* curve = xj3d::SketchCurve::cast(element);
    isConstruction = curve && curve->isConstruction();
    isCenterLine = xj3d::SketchCenterLine::cast(element) != nullptr;
    bound.init();
    std::size_t count = 0;
    const osg::Vec3f* points = getPoints(count);
    for (std::size_t i = 0; i < count; ++i)
        bound.expandBy(points[i]);
    if (count == 0)
        return;
    // A group made already (the entity was picked or highlighted before it
    // changed) shows the new geometry at once; otherwise it waits.
    if (group)
        makeGeometry();
    if (scene && ownPoints) {
        scene->getSketchEntityBatch().add(this, look(), *ownPoints);
        ownPoints.reset();
    }
}

void SketchEntityElementNode::makeGeometry()
{
    geometry = nullptr;
    std::size_t count = 0;
    const osg::Vec3f* points = getPoints(count);
    if (count == 0)
        return;
    geometry = newEntityGeometry(new osg::Vec3Array(points, points + count), sharedRestColours(isConstruction));
    geometry->setNodeMask(kSketchEntity);
    osg::DrawElementsUInt* drawn = nullptr;
    if (!hasSegments()) {
        geometry->addPrimitiveSet(new osg::DrawArrays(GL_POINTS, 0, 1));
    } else {
        drawn = new osg::DrawElementsUInt(GL_LINES);
        drawn->reserve(segmentIndexCount());
        appendSegments(0, *drawn);
        geometry->addPrimitiveSet(drawn);
    }
    setIdUserValues(geometry);
    // Width, size and stipple are shared by every entity of the look; the
    // colour stays the geometry's own, so highlighting one entity leaves the
    // others alone.
    geometry->setStateSet(SketchEntityBatch::lookState(look()));
    dropBufferObjects(geometry.get(), drawn);
    group->addChild(geometry);
    // A highlight set before the geometry existed shows on it.
    if (isSelected())
        highlightSelected(true);
    else if (isPreSelected())
        highlightPreSelected(true);
}

SketchEntityBatch::Look SketchEntityElementNode::look() const
{
    if (!hasSegments())
        return SketchEntityBatch::kPoint;
    if (isCenterLine)
        return isConstruction ? SketchEntityBatch::kConstructionCenterLine : SketchEntityBatch::kCenterLine;
    return isConstruction ? SketchEntityBatch::kConstructionLine : SketchEntityBatch::kLine;
}

std::size_t SketchEntityElementNode::countPoints() const
{
    std::size_t count = 0;
    getPoints(count);
    return count;
}

std::size_t SketchEntityElementNode::segmentIndexCount() const
{
    const std::size_t pointCount = countPoints();
    switch (pairing) {
    case kOpen:
        return pointCount < 2 ? 0 : 2 * (pointCount - 1);
    case kClosed:
        return pointCount < 2 ? 0 : 2 * pointCount;
    case kListed:
        return listedSegments->size();
    case kNoSegments:
        break;
    }
    return 0;
}

void SketchEntityElementNode::appendSegments(uint32_t base, osg::DrawElementsUInt& out) const
{
    const auto pointCount = static_cast<uint32_t>(countPoints());
    switch (pairing) {
    case kOpen:
    case kClosed:
        for (uint32_t i = 0; i + 1 < pointCount; ++i) {
            out.push_back(base + i);
            out.push_back(base + i + 1);
        }
        if (pairing == kClosed) {
            out.push_back(base + pointCount - 1);
            out.push_back(base);
        }
        break;
    case kListed:
        for (uint32_t index : *listedSegments)
            out.push_back(base + index);
        break;
    case kNoSegments:
        break;
    }
}

osg::Geometry* SketchEntityElementNode::getGeometry() const
{
    getGroup();
    return geometry.get();
}

bool SketchEntityElementNode::isDrawnAtRest() const
{
    return (flags & (kNotShown | kHidden)) == 0 && !hiddenByMask;
}

void SketchEntityElementNode::checkMaskVisibility()
{
    const bool hidden = group && (group->getNodeMask() & kVisibleBits) == 0;
    if (hidden == hiddenByMask)
        return;
    hiddenByMask = hidden;
    if (batchSlot.batch)
        batchSlot.batch->touch(this);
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

// A highlighted entity is drawn by its own geometry, which is made for it
// then; an entity that never had one is at rest already.
void SketchEntityElementNode::highlightSelected(bool on)
{
    if (on)
        getGroup();
    if (!geometry)
        return;
    if (isConstruction)
        setColour(on ? sceneColors::kConstructionSelected : sceneColors::kConstructionNormal);
    else
        setColour(on ? sceneColors::kLineSelected : sceneColors::kSketchEntityNormal);
}

void SketchEntityElementNode::highlightPreSelected(bool on)
{
    if (isSelected())
        return;
    if (on)
        getGroup();
    if (!geometry)
        return;
    if (isConstruction)
        setColour(on ? sceneColors::kLinePreSelected : sceneColors::kConstructionNormal);
    else
        setColour(on ? sceneColors::kSketchEntityHovered : sceneColors::kSketchEntityNormal);
}

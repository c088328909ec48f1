#include "scene/SketchEntityBatch.h"

#include "scene/ElementNode.h"
#include "scene/NodeGeometry.h"
#include "scene/SceneColors.h"
#include "scene/SceneUtils.h"
#include "scene/SketchEntityElementNode.h"

#include <osg/LineWidth>
#include <osg/Point>
#include <osg/StateSet>

#include <algorithm>

namespace {

// The chunks are drawn in the bin just below the entity nodes' own, so a
// highlighted entity (drawn by its node) covers its normal look.
constexpr int kBatchBin = 34;
constexpr int kEntityBin = 35;

osg::ref_ptr<osg::StateSet> makeLookState(SketchEntityBatch::Look look)
{
    osg::ref_ptr<osg::StateSet> state = new osg::StateSet;
    switch (look) {
    case SketchEntityBatch::kPoint:
        state->setAttributeAndModes(new osg::Point(8.0f));
        break;
    case SketchEntityBatch::kLine:
    case SketchEntityBatch::kCenterLine:
        state->setAttributeAndModes(new osg::LineWidth(2.0f));
        break;
    default:
        state->setAttributeAndModes(new osg::LineWidth(1.0f));
        break;
    }
    if (look == SketchEntityBatch::kCenterLine || look == SketchEntityBatch::kConstructionCenterLine)
        setCenterLineStipple(state.get());
    return state;
}

bool isConstructionLook(SketchEntityBatch::Look look)
{
    return look == SketchEntityBatch::kConstructionLine || look == SketchEntityBatch::kConstructionCenterLine;
}

}  // namespace

struct SketchEntityBatch::Chunk {
    Look look = kLine;
    std::vector<SketchEntityElementNode*> members;
    osg::ref_ptr<osg::Geometry> geometry;
    bool dirty = false;
};

SketchEntityBatch::SketchEntityBatch() : group(new osg::Group)
{
    std::fill(std::begin(openChunk), std::end(openChunk), -1);
    osg::StateSet* state = group->getOrCreateStateSet();
    state->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
    state->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF);
    state->setRenderBinDetails(kBatchBin, "RenderBin");
    group->setNodeMask(ElementNode::kUnpickableMask);
}

SketchEntityBatch::~SketchEntityBatch()
{
    for (const std::unique_ptr<Chunk>& chunk : chunks) {
        for (SketchEntityElementNode* node : chunk->members)
            node->batchSlot = SketchEntityElementNode::BatchSlot();
    }
}

osg::StateSet* SketchEntityBatch::entityGroupState()
{
    static const osg::ref_ptr<osg::StateSet> state = [] {
        osg::ref_ptr<osg::StateSet> made = new osg::StateSet;
        made->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
        made->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF);
        made->setRenderBinDetails(kEntityBin, "RenderBin");
        return made;
    }();
    return state.get();
}

osg::StateSet* SketchEntityBatch::lookState(Look look)
{
    static const osg::ref_ptr<osg::StateSet> states[kLookCount] = {
        makeLookState(kLine), makeLookState(kConstructionLine), makeLookState(kCenterLine),
        makeLookState(kConstructionCenterLine), makeLookState(kPoint)};
    return states[look].get();
}

bool SketchEntityBatch::isBatchedGroup(const osg::Node* node)
{
    return node->getStateSet() == entityGroupState() &&
           (node->getNodeMask() & (ElementNode::kSelectedBit | ElementNode::kPreSelectedBit)) == 0;
}

void SketchEntityBatch::add(SketchEntityElementNode* node, Look look)
{
    if (node->batchSlot.batch)
        node->batchSlot.batch->remove(node);
    int index = openChunk[look];
    if (index < 0 || chunks[index]->members.size() >= kChunkSize) {
        // A chunk left empty by removals is used again before a new one is made.
        index = -1;
        for (std::size_t i = 0; i < chunks.size(); ++i) {
            if (chunks[i]->members.empty()) {
                index = static_cast<int>(i);
                break;
            }
        }
        if (index < 0) {
            chunks.push_back(std::make_unique<Chunk>());
            index = static_cast<int>(chunks.size() - 1);
        }
        chunks[index]->look = look;
        openChunk[look] = index;
    }
    Chunk& chunk = *chunks[index];
    node->batchSlot = {this, index, static_cast<uint32_t>(chunk.members.size())};
    chunk.members.push_back(node);
    chunk.dirty = true;
    dirty = true;
    ++memberCount;
}

void SketchEntityBatch::remove(SketchEntityElementNode* node)
{
    SketchEntityElementNode::BatchSlot& slot = node->batchSlot;
    if (slot.batch != this)
        return;
    Chunk& chunk = *chunks[slot.chunk];
    SketchEntityElementNode* last = chunk.members.back();
    chunk.members[slot.slot] = last;
    last->batchSlot.slot = slot.slot;
    chunk.members.pop_back();
    chunk.dirty = true;
    dirty = true;
    --memberCount;
    if (chunk.members.empty() && openChunk[chunk.look] == slot.chunk)
        openChunk[chunk.look] = -1;
    slot = SketchEntityElementNode::BatchSlot();
}

void SketchEntityBatch::update()
{
    if (!dirty)
        return;
    dirty = false;
    for (const std::unique_ptr<Chunk>& chunk : chunks) {
        if (chunk->dirty)
            rebuild(*chunk);
    }
}

void SketchEntityBatch::rebuild(Chunk& chunk)
{
    chunk.dirty = false;
    if (chunk.geometry) {
        group->removeChild(chunk.geometry);
        chunk.geometry = nullptr;
    }
    osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
    osg::ref_ptr<osg::UIntArray> indices = new osg::UIntArray;
    for (const SketchEntityElementNode* node : chunk.members) {
        const osg::Vec3Array* own = node->getVertices();
        if (!own || own->empty() || (node->getFlags() & (ElementNode::kNotShown | ElementNode::kHidden)) != 0)
            continue;
        if (chunk.look == kPoint) {
            // An entity without segments is drawn as its first point.
            vertices->push_back(own->front());
            continue;
        }
        const uint32_t base = static_cast<uint32_t>(vertices->size());
        vertices->insert(vertices->end(), own->begin(), own->end());
        const osg::Geometry* ownGeometry = node->getGeometry();
        const auto* segments = ownGeometry && ownGeometry->getNumPrimitiveSets() != 0
                                   ? dynamic_cast<const osg::DrawElementsUInt*>(ownGeometry->getPrimitiveSet(0))
                                   : nullptr;
        if (segments) {
            for (uint32_t index : *segments)
                indices->push_back(base + index);
        }
    }
    if (vertices->empty() || (chunk.look != kPoint && indices->empty()))
        return;
    const osg::Vec4& colour =
        isConstructionLook(chunk.look) ? sceneColors::kConstructionNormal : sceneColors::kSketchEntityNormal;
    chunk.geometry = newNodeGeometry(vertices.get(), colour);
    chunk.geometry->setNodeMask(ElementNode::kUnpickableMask);
    if (chunk.look == kPoint)
        chunk.geometry->addPrimitiveSet(new osg::DrawArrays(GL_POINTS, 0, static_cast<GLsizei>(vertices->size())));
    else
        chunk.geometry->addPrimitiveSet(newDrawElements(GL_LINES, *indices));
    chunk.geometry->setStateSet(lookState(chunk.look));
    group->addChild(chunk.geometry);
}

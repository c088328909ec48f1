/*
 * Merges the points of many sketch entity nodes into chunks, each drawn by one geometry. Adding,
 * removing and touching a node edit the bookkeeping and mark its chunk dirty; update later has
 * rebuild renew the indices of the dirty chunks, so it must run before the changes can show. Node
 * and chunk are tied both ways: the chunk lists its members, and the node's batchSlot holds its
 * chunk, its place in that list and its range of points. Whatever moves a member or its points has
 * to correct the slot too.
 */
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
#include <iterator>

namespace {

// The chunks are drawn in the bin just below the entity nodes' own, so a
// highlighted entity (drawn by its node) covers its normal look.
constexpr int kBatchBin = 34;
// With the depth test off, bin order alone decides what covers what, so this must stay above
// kBatchBin.
constexpr int kEntityBin = 35;

// The default case serves the two construction looks, which get thinner lines than the ordinary
// ones.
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

// Members are plain pointers that the chunk does not own; a node has to be removed before it is
// destroyed.
struct SketchEntityBatch::Chunk {
    Look look = kLine;
    std::vector<SketchEntityElementNode*> members;
    // Every member's points at its slot's range; points of members that left
    // stay (as `stale` of them) until the chunk is compacted.
    osg::ref_ptr<osg::Vec3Array> points = new osg::Vec3Array;
    std::size_t stale = 0;
    osg::ref_ptr<osg::Geometry> geometry;
    bool dirty = false;
};

SketchEntityBatch::SketchEntityBatch() : group(new osg::Group)
{
    // Zero would be a valid chunk index, so -1 marks a look without an open chunk.
    std::fill(std::begin(openChunk), std::end(openChunk), -1);
    std::fill(std::begin(lookMembers), std::end(lookMembers), 0);
    std::fill(std::begin(lookPoints), std::end(lookPoints), 0);
    osg::StateSet* state = group->getOrCreateStateSet();
    state->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
    state->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF);
    state->setRenderBinDetails(kBatchBin, "RenderBin");
    group->setNodeMask(ElementNode::kUnpickableMask);
}

// Nodes can outlive the batch. Clearing their slots keeps a later leaveBatch from calling into a
// destroyed object.
SketchEntityBatch::~SketchEntityBatch()
{
    for (const std::unique_ptr<Chunk>& chunk : chunks) {
        for (SketchEntityElementNode* node : chunk->members)
            node->batchSlot = SketchEntityElementNode::BatchSlot();
    }
}

// Must return the same object on every call, because isBatchedGroup recognises an entity group by
// comparing this pointer. A change to the state reaches all entity groups.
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

// The look is used directly as an index, so the initialisers have to follow the order of the enum.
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

void SketchEntityBatch::add(SketchEntityElementNode* node, Look look, std::vector<osg::Vec3f>& points)
{
    // A node has only one slot, so it leaves its former batch, possibly this one, before it is
    // given a new one.
    if (node->batchSlot.batch)
        node->batchSlot.batch->remove(node);
    int index = openChunk[look];
    // Only the open chunk takes new members. A full chunk that later loses some is not refilled
    // until it is completely empty.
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
            // Chunks are never erased from the vector, so the indices stored in the slots stay
            // valid.
            chunks.push_back(std::make_unique<Chunk>());
            index = static_cast<int>(chunks.size() - 1);
        }
        Chunk& reused = *chunks[index];
        if (reused.geometry && reused.look != look) {
            // Made for another look.
            group->removeChild(reused.geometry);
            reused.geometry = nullptr;
        }
        reused.look = look;
        reused.points->clear();
        reused.stale = 0;
        // Room for as many points as the chunks of this look had so far for
        // as many members, so that filling it seldom moves it.
        const std::size_t perMember =
            lookMembers[look] == 0 ? 4 : (lookPoints[look] + lookMembers[look] - 1) / lookMembers[look];
        // The average is rounded up: 10 points over 4 members give 3 per member, so 1024 * 3 + 128
        // = 3200 points are reserved. A look without history assumes 4 per member, which gives
        // 4224.
        reused.points->reserve(kChunkSize * perMember + kChunkSize / 8);
        openChunk[look] = index;
    }
    Chunk& chunk = *chunks[index];
    // Taken before the insertion, this is where the node's own range begins.
    const auto first = static_cast<uint32_t>(chunk.points->size());
    chunk.points->insert(chunk.points->end(), points.begin(), points.end());
    points.clear();
    points.shrink_to_fit();
    node->batchSlot = {this, index, static_cast<uint32_t>(chunk.members.size()), first,
                       static_cast<uint32_t>(chunk.points->size() - first)};
    chunk.members.push_back(node);
    chunk.dirty = true;
    dirty = true;
    ++memberCount;
    ++lookMembers[look];
    lookPoints[look] += node->batchSlot.count;
}

// Takes constant time: the last member moves into the gap, and the points stay behind, counted as
// stale, until compact drops them.
void SketchEntityBatch::remove(SketchEntityElementNode* node)
{
    SketchEntityElementNode::BatchSlot& slot = node->batchSlot;
    if (slot.batch != this)
        return;
    Chunk& chunk = *chunks[slot.chunk];
    SketchEntityElementNode* last = chunk.members.back();
    chunk.members[slot.slot] = last;
    // The moved node has to learn its new place, or its own removal would later take out the wrong
    // member. When the node is itself the last one, this changes nothing.
    last->batchSlot.slot = slot.slot;
    chunk.members.pop_back();
    chunk.stale += slot.count;
    chunk.dirty = true;
    dirty = true;
    --memberCount;
    // An emptied chunk may be reused for another look, so it must not stay open for this one.
    if (chunk.members.empty() && openChunk[chunk.look] == slot.chunk)
        openChunk[chunk.look] = -1;
    // Comes last because `slot` refers to the node's own field, and the lines above still read it.
    slot = SketchEntityElementNode::BatchSlot();
}

void SketchEntityBatch::touch(SketchEntityElementNode* node)
{
    const SketchEntityElementNode::BatchSlot& slot = node->batchSlot;
    if (slot.batch != this)
        return;
    chunks[slot.chunk]->dirty = true;
    dirty = true;
}

// The pointer leads into the chunk's array. Use it at once: a later add can reallocate that array,
// and update can replace it by compacting. A member without points also gives null and a count of
// 0.
const osg::Vec3f* SketchEntityBatch::pointsOf(const SketchEntityElementNode* node, std::size_t& count) const
{
    const SketchEntityElementNode::BatchSlot& slot = node->batchSlot;
    count = 0;
    if (slot.batch != this || slot.count == 0)
        return nullptr;
    count = slot.count;
    return &(*chunks[slot.chunk]->points)[slot.first];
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

// Copies the live ranges into a new array in member order. Waiting until at least half the points
// are stale spreads the cost of copying over many removals: of 100 points, 49 stale ones stay and
// 50 are dropped.
void SketchEntityBatch::compact(Chunk& chunk)
{
    if (chunk.stale == 0 || chunk.stale * 2 < chunk.points->size())
        return;
    osg::ref_ptr<osg::Vec3Array> kept = new osg::Vec3Array;
    kept->reserve(chunk.points->size() - chunk.stale);
    for (SketchEntityElementNode* node : chunk.members) {
        SketchEntityElementNode::BatchSlot& slot = node->batchSlot;
        // Read from the old offset before the next line overwrites it with the new one.
        const auto begin = chunk.points->begin() + slot.first;
        slot.first = static_cast<uint32_t>(kept->size());
        kept->insert(kept->end(), begin, begin + slot.count);
    }
    chunk.points = kept;
    chunk.stale = 0;
}

// Compacting has to come before the indices are made, since it changes the slot.first values they
// are built from.
void SketchEntityBatch::rebuild(Chunk& chunk)
{
    chunk.dirty = false;
    compact(chunk);
    // The indices go straight into the primitive set, sized first.
    std::size_t count = 0;
    for (const SketchEntityElementNode* node : chunk.members) {
        // This condition must match the one in the filling loop below, so that the reserved size
        // fits what is pushed.
        if (node->batchSlot.count != 0 && node->isDrawnAtRest())
            count += chunk.look == kPoint ? 1 : node->segmentIndexCount();
    }
    osg::ref_ptr<osg::DrawElementsUInt> indices =
        new osg::DrawElementsUInt(chunk.look == kPoint ? GL_POINTS : GL_LINES);
    indices->reserve(count);
    for (const SketchEntityElementNode* node : chunk.members) {
        const SketchEntityElementNode::BatchSlot& slot = node->batchSlot;
        if (slot.count == 0 || !node->isDrawnAtRest())
            continue;
        if (chunk.look == kPoint)
            indices->push_back(slot.first);  // an entity without segments is drawn as its first point
        else
            node->appendSegments(slot.first, *indices);
    }
    // A chunk whose members are all gone, hidden or without points keeps no geometry; a later
    // rebuild makes one again when there is something to draw.
    if (indices->empty()) {
        if (chunk.geometry) {
            group->removeChild(chunk.geometry);
            chunk.geometry = nullptr;
        }
        return;
    }
    if (!chunk.geometry) {
        const osg::Vec4& colour =
            isConstructionLook(chunk.look) ? sceneColors::kConstructionNormal : sceneColors::kSketchEntityNormal;
        chunk.geometry = newNodeGeometry(chunk.points.get(), colour);
        chunk.geometry->setNodeMask(ElementNode::kUnpickableMask);
        // This state set is shared by all geometries of the look, so it must not be altered
        // through a single chunk.
        chunk.geometry->setStateSet(lookState(chunk.look));
        group->addChild(chunk.geometry);
    } else {
        // Points may have been added, or the array compacted.
        chunk.geometry->setVertexArray(chunk.points.get());
        // Setting the same array again does not reveal that its contents changed; dirty() makes
        // OSG upload them anew.
        chunk.points->dirty();
        // The old indices may point to departed members or to offsets from before compaction, so
        // they are replaced as a whole.
        chunk.geometry->removePrimitiveSet(0, chunk.geometry->getNumPrimitiveSets());
        chunk.geometry->dirtyBound();
    }
    chunk.geometry->addPrimitiveSet(indices.get());
}

#pragma once

#include <osg/Group>
#include <osg/ref_ptr>

#include <cstdint>
#include <memory>
#include <vector>

class SketchEntityElementNode;

namespace osg {
class StateSet;
}

// Draws the entity nodes of an edited sketch a few geometries at a time.
//
// A sketch of many entities drawn one geometry per entity costs a draw call,
// a state change and the graphics driver's buffers per entity, and a frame
// of 100,000 entities takes half a second. The entity nodes keep their own
// geometries for picking and highlighting, but the scene culls them unless
// they are highlighted; this batch draws everything else, grouped by look
// (one shared state set per look) into chunks of at most kChunkSize
// entities, so a changed entity rebuilds only its chunk.
class SketchEntityBatch {
public:
    enum Look : int {
        kLine,
        kConstructionLine,
        kCenterLine,
        kConstructionCenterLine,
        kPoint,
        kLookCount,
    };
    static constexpr std::size_t kChunkSize = 1024;

    SketchEntityBatch();
    ~SketchEntityBatch();

    SketchEntityBatch(const SketchEntityBatch&) = delete;
    SketchEntityBatch& operator=(const SketchEntityBatch&) = delete;

    // The group that draws the chunks; unpickable, drawn just under the
    // highlighted entity nodes.
    osg::Group* getGroup() const { return group.get(); }

    // A built node joins the chunk of its look; removing a node that is not
    // in the batch does nothing.
    void add(SketchEntityElementNode* node, Look look);
    void remove(SketchEntityElementNode* node);
    bool empty() const { return memberCount == 0; }
    std::size_t size() const { return memberCount; }

    // Rebuilds the chunks whose members changed; the scene calls it before
    // each frame is culled.
    void update();

    // True when the scene leaves the drawing of this (entity node's) group to
    // a batch: a group with the shared entity state that is neither selected
    // nor pre-selected.
    static bool isBatchedGroup(const osg::Node* node);

    // State shared by every entity node's group: unlit, no depth test, drawn
    // over the model.
    static osg::StateSet* entityGroupState();
    // State shared by every geometry of one look: line width or point size,
    // and the centre-line stipple.
    static osg::StateSet* lookState(Look look);

private:
    struct Chunk;

    void rebuild(Chunk& chunk);

    osg::ref_ptr<osg::Group> group;
    std::vector<std::unique_ptr<Chunk>> chunks;
    // Per look, the chunk that new members go to (-1 when none is open).
    int openChunk[kLookCount];
    std::size_t memberCount = 0;
    bool dirty = false;
};

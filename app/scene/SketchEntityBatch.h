#pragma once

#include <osg/Array>
#include <osg/Group>
#include <osg/ref_ptr>

#include <cstdint>
#include <memory>
#include <vector>

class SketchEntityElementNode;

namespace osg {
class StateSet;
}

// Keeps and draws the points of an edited sketch's entities, a few
// geometries for all of them.
//
// A sketch of many entities drawn one geometry per entity costs a draw call,
// a state change and the graphics driver's buffers per entity, and a frame
// of 100,000 entities takes half a second; an array of points per entity
// costs more memory than the points. The batch keeps the entities grouped by
// look (one shared state set per look) in chunks of at most kChunkSize
// entities, each chunk one array of its members' points and one geometry
// that draws those not highlighted. A changed entity redraws only its chunk.
// An entity node makes a geometry of its own only for picking, highlighting
// and previews, and the scene culls it unless it is highlighted.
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

    // A built node joins the chunk of its look, which takes its points (the
    // vector is left empty); removing a node that is not in the batch does
    // nothing.
    void add(SketchEntityElementNode* node, Look look, std::vector<osg::Vec3f>& points);
    void remove(SketchEntityElementNode* node);
    // Draws the node's chunk anew at the next update (its look at rest changed).
    void touch(SketchEntityElementNode* node);
    bool empty() const { return memberCount == 0; }
    std::size_t size() const { return memberCount; }
    // The points of a member, count of them in `count`; null when the node is
    // not a member.
    const osg::Vec3f* pointsOf(const SketchEntityElementNode* node, std::size_t& count) const;

    // Draws the chunks whose members changed; the scene calls it before each
    // frame is culled.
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
    // Drops the points of members that left, when they are most of the array.
    static void compact(Chunk& chunk);

    osg::ref_ptr<osg::Group> group;
    std::vector<std::unique_ptr<Chunk>> chunks;
    // Per look, the chunk that new members go to (-1 when none is open).
    int openChunk[kLookCount];
    // Per look, the members ever added and their points.
    std::size_t lookMembers[kLookCount];
    std::size_t lookPoints[kLookCount];
    std::size_t memberCount = 0;
    bool dirty = false;
};

#pragma once

#include "scene/ElementNode.h"
#include "scene/SketchEntityBatch.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace osg {
class DrawElementsUInt;
class Geometry;
}

// One sketch entity while its sketch is edited, drawn over the model.
//
// A sketch of tens of thousands of entities is entered often and most of
// its entities are never picked, highlighted or dragged, so an entity keeps
// only its segments: the scene's batch keeps its points with those of its
// neighbours and draws it, and the group and geometry of its own (for
// picking, highlighting, grips and previews) are made the first time
// something asks for them. The node has no vertex array (getVertices() is
// null); getPoints() reads its points.
class SketchEntityElementNode : public ElementNode {
public:
    explicit SketchEntityElementNode(const xjdb::ElementId& id);
    ~SketchEntityElementNode() override;

    int getKind() const override { return kSketchEntity; }
    bool isInsidePolytope(const osg::Polytope& polytope) const override;
    bool hasPoints() const override { return countPoints() != 0; }
    void buildGeometry(Scene* scene, const xjdb::Element* element) override;
    int prepareGeometry(Scene* scene, const xjdb::Element* element) override;
    void removeChildren() override;
    void releaseVertices() override;
    void resetVertices() override;
    void highlightSelected(bool on) override;
    void highlightPreSelected(bool on) override;

    // The entity's own geometry, made (with its group) when first asked for;
    // null when the entity has nothing to show.
    osg::Geometry* getGeometry() const;
    bool isConstructionCurve() const { return isConstruction; }
    // The points in model coordinates, `count` of them; null when none.
    const osg::Vec3f* getPoints(std::size_t& count) const;
    // The group made groups join when they are made (the scene's model group).
    void setHome(osg::Group* home);
    // The entity node whose own group this is; null for any other node.
    static SketchEntityElementNode* ofGroup(osg::Node* node);
    // Tells the batch when something outside the node hid or showed its group
    // through the group's mask (a command hiding curves while it places copies).
    void checkMaskVisibility();

private:
    friend class SketchEntityBatch;
    class Group;
    // Where the scene's batch draws this entity while it is not highlighted.
    struct BatchSlot {
        SketchEntityBatch* batch = nullptr;
        int chunk = -1;
        uint32_t slot = 0;
        // The range of the chunk's points that are this entity's.
        uint32_t first = 0;
        uint32_t count = 0;
    };

    void makeGroup() override;
    void makeGeometry();
    void leaveBatch();
    void setColour(const osg::Vec4& colour);
    // Appends the segments (index pairs into the points), each index plus base.
    void appendSegments(uint32_t base, osg::DrawElementsUInt& out) const;
    // How many indices appendSegments appends.
    std::size_t segmentIndexCount() const;
    bool hasSegments() const { return pairing != kNoSegments; }
    // How the batch and the entity's own geometry draw it.
    SketchEntityBatch::Look look() const;
    std::size_t countPoints() const;
    // Drawn by the batch: shown by its flags and by its group's mask.
    bool isDrawnAtRest() const;

    BatchSlot batchSlot;
    osg::Group* home = nullptr;
    osg::ref_ptr<osg::Geometry> geometry;
    // How the segments join the points: every point to the next (open), and
    // the last to the first as well (closed), which cost nothing to keep;
    // otherwise as listed.
    enum Pairing : uint8_t { kNoSegments, kOpen, kClosed, kListed };

    // The points until the batch takes them (kept here when there is none).
    std::unique_ptr<std::vector<osg::Vec3f>> ownPoints;
    std::unique_ptr<std::vector<uint32_t>> listedSegments;
    Pairing pairing = kNoSegments;
    bool isConstruction = false;
    bool isCenterLine = false;
    bool hiddenByMask = false;
};

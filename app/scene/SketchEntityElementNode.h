#pragma once

#include "scene/ElementNode.h"

#include <osg/Geometry>

class SketchEntityBatch;

// One sketch entity while its sketch is edited, drawn over the model.
class SketchEntityElementNode : public ElementNode {
public:
    explicit SketchEntityElementNode(const xjdb::ElementId& id);
    ~SketchEntityElementNode() override;

    int getKind() const override { return kSketchEntity; }
    bool isInsidePolytope(const osg::Polytope& polytope) const override;
    void buildGeometry(Scene* scene, const xjdb::Element* element) override;
    int prepareGeometry(Scene* scene, const xjdb::Element* element) override;
    void removeChildren() override;
    void releaseVertices() override;
    void resetVertices() override;
    void highlightSelected(bool on) override;
    void highlightPreSelected(bool on) override;

    osg::Geometry* getGeometry() const { return geometry.get(); }
    bool isConstructionCurve() const { return isConstruction; }

private:
    friend class SketchEntityBatch;
    // Where the scene's batch draws this entity while it is not highlighted.
    struct BatchSlot {
        SketchEntityBatch* batch = nullptr;
        int chunk = -1;
        uint32_t slot = 0;
    };

    void leaveBatch();
    void setColour(const osg::Vec4& colour);

    BatchSlot batchSlot;
    osg::ref_ptr<osg::Geometry> geometry;
    // The segments made by the last preparation, until the geometry takes them.
    osg::ref_ptr<osg::DrawElementsUInt> segments;
    bool isConstruction = false;
};

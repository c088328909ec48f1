#pragma once

#include "scene/ElementNode.h"

#include <osg/Geometry>
#include <osg/MatrixTransform>

// The outline of the faces a modification (or a body fused with or cut from
// its owner) created, drawn from the owner solid node's arrays while the
// modification is selected or hovered. Never picked, never box-selected.
class SolidModificationElementNode : public ElementNode {
public:
    explicit SolidModificationElementNode(const xjdb::ElementId& id);
    ~SolidModificationElementNode() override;

    int getKind() const override { return kSolidModification; }
    void buildGeometry(Scene* scene, const xjdb::Element* element) override;
    int prepareGeometry(Scene* scene, const xjdb::Element* element) override;
    void removeChildren() override;
    void releaseVertices() override;
    void resetVertices() override;
    void highlightSelected(bool on) override;
    void highlightPreSelected(bool on) override;
    void onShownChanged(bool shown) override;

    osg::MatrixTransform* getEdgeTransform() const { return edgeTransform.get(); }
    osg::Geometry* getEdgeGeometry() const { return edgeGeometry.get(); }
    osg::UIntArray* getEdgeIndices() const { return edgeIndices.get(); }

private:
    osg::ref_ptr<osg::Geometry> buildEdgeGeometry(const xjdb::ElementId& id) const;
    void applyDisplayState();

    osg::ref_ptr<osg::MatrixTransform> edgeTransform;
    osg::ref_ptr<osg::Geometry> edgeGeometry;
    osg::ref_ptr<osg::UIntArray> edgeIndices;
};

/*
 * Keeps the drawable and the line indices of a curve node, next to the vertices held by the base
 * class.
 */
#pragma once

#include "scene/ElementNode.h"

#include <osg/Geometry>

// A curve element (a helix, for example) as the polyline of its edge.
class CurveElementNode : public ElementNode {
public:
    explicit CurveElementNode(const xjdb::ElementId& id);
    ~CurveElementNode() override;

    int getKind() const override { return kCurve; }
    bool isInsidePolytope(const osg::Polytope& polytope) const override;
    void buildGeometry(Scene* scene, const xjdb::Element* element) override;
    // Returns 0 when the polyline is ready and 1 when the element yields no usable edge; must run
    // before buildGeometry.
    int prepareGeometry(Scene* scene, const xjdb::Element* element) override;
    void removeChildren() override;
    void releaseVertices() override;
    void resetVertices() override;
    void highlightSelected(bool on) override;
    void highlightPreSelected(bool on) override;
    bool isShownByRule(const xjdb::Element* element) const override;

    osg::Geometry* getGeometry() const { return geometry.get(); }

private:
    osg::ref_ptr<osg::Geometry> geometry;
    // Pairs of indices into the vertices, one pair for each segment.
    osg::ref_ptr<osg::UIntArray> lineIndices;
};

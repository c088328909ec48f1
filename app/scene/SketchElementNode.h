#pragma once

#include "scene/ElementNode.h"

#include <osg/Geometry>

#include <vector>

// One drawn curve of a sketch node: the segments of `lineGeometry` it owns.
struct SketchSubEntityRecord {
    uint32_t entityId = 0;  // value of the curve's element id
    uint32_t segmentCount = 0;
    uint32_t flags = 0;     // 0x1 selected
};

// A whole sketch in the model view: its points, its ordinary curves and its
// centre lines, each kind one geometry over one shared vertex array, with
// highlights for the whole sketch and for single curves. Construction curves
// are not drawn.
class SketchElementNode : public ElementNode {
public:
    explicit SketchElementNode(const xjdb::ElementId& id);
    ~SketchElementNode() override;

    int getKind() const override { return kSketch; }
    bool isInsidePolytope(const osg::Polytope& polytope) const override;
    void buildGeometry(Scene* scene, const xjdb::Element* element) override;
    int prepareGeometry(Scene* scene, const xjdb::Element* element) override;
    void removeChildren() override;
    void releaseVertices() override;
    void resetVertices() override;
    void highlightSelected(bool on) override;
    void highlightPreSelected(bool on) override;
    // A sketch consumed by a feature is not shown.
    bool isShownByRule(const xjdb::Element* element) const override;

    // The curve drawn by segment `index` of lineGeometry; 0 past the end.
    uint32_t subEntityOfPrimitive(uint32_t index) const;
    void setSubEntitySelected(uint32_t entityId, bool on);
    void setSubEntityPreSelected(uint32_t entityId, bool on);
    // The scene's name for the selection highlight of one sketch part.
    void highlightPart(uint32_t entityId, bool on) { setSubEntitySelected(entityId, on); }

    const std::vector<SketchSubEntityRecord>& getSubEntityRecords() const { return subEntityRecords; }
    osg::Geometry* getLineGeometry() const { return lineGeometry.get(); }
    osg::Geometry* getCenterLineGeometry() const { return centerLineGeometry.get(); }
    osg::Geometry* getPointGeometry() const { return pointGeometry.get(); }
    osg::Geometry* getSubEntityHighlightGeometry() const { return subEntityHighlightGeometry.get(); }
    osg::Geometry* getSubEntityPreHighlightGeometry() const { return subEntityPreHighlightGeometry.get(); }
    osg::Group* getCurveGroup() const { return curveGroup.get(); }

private:
    osg::Geometry* makeLineGeometry(osg::UIntArray* indices, bool centerLines) const;
    void applyHighlight(osg::Geometry* geometry, bool on, const osg::Vec4& colour);
    osg::ref_ptr<osg::Geometry> buildSubEntityHighlightGeometry() const;
    osg::ref_ptr<osg::Geometry> buildSubEntityPreHighlightGeometry(size_t position) const;
    osg::ref_ptr<osg::Geometry> makeSubEntityGeometry(osg::UIntArray* indices, const osg::Vec4& colour) const;

    osg::ref_ptr<osg::Group> curveGroup;
    osg::ref_ptr<osg::Geometry> lineGeometry;
    osg::ref_ptr<osg::Geometry> subEntityHighlightGeometry;
    osg::ref_ptr<osg::Geometry> subEntityPreHighlightGeometry;
    osg::ref_ptr<osg::Geometry> centerLineGeometry;
    osg::ref_ptr<osg::Geometry> pointGeometry;
    osg::ref_ptr<osg::UIntArray> lineIndices;
    osg::ref_ptr<osg::UIntArray> centerLineIndices;
    osg::ref_ptr<osg::UIntArray> pointIndices;
    std::vector<SketchSubEntityRecord> subEntityRecords;
};

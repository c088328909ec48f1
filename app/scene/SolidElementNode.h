#pragma once

#include "scene/ElementNode.h"
#include "scene/ShapeMesh.h"

#include <osg/Geometry>
#include <osg/Matrixd>
#include <osg/MatrixTransform>

#include <cstdint>
#include <vector>

class TopoDS_Shape;

// The display of one solid: its current shape meshed into lit triangles and
// unlit edge lines over one vertex array, the tables that turn picked
// primitives into face and edge numbers, and every display state (normal,
// cut body, selected, hovered, not shown by rule, per-face colours, single
// selected or hovered edges).
//
// Face and edge numbers are the 0-based indices of the shape's face and edge
// maps (TopExp::MapShapes). There is one edge record per edge-map index, so
// an edge number means the same to picking, to the modification outline and
// to the kernel's features; an edge without polyline has an empty record.
class SolidElementNode : public ElementNode {
public:
    enum DisplayFlag : uint32_t {
        kPerFaceColors = 0x1,
        kCutBody = 0x10,
    };

    explicit SolidElementNode(const xjdb::ElementId& id);
    ~SolidElementNode() override;

    int getKind() const override { return kSolid; }
    bool isInsidePolytope(const osg::Polytope& polytope) const override;
    void buildGeometry(Scene* scene, const xjdb::Element* element) override;
    void onGeometryBuilt(const xjdb::Element* element) override;
    int prepareGeometry(Scene* scene, const xjdb::Element* element) override;
    void removeChildren() override;
    void releaseVertices() override;
    void resetVertices() override;
    void highlightSelected(bool on) override;
    void highlightPreSelected(bool on) override;
    void onShownChanged(bool shown) override;
    // A boolean operand is drawn by its boolean.
    bool isShownByRule(const xjdb::Element* element) const override;

    void setFaceSelected(uint32_t face, bool on);
    void setFaceColor(uint32_t face, const osg::Vec4& colour);
    void setFacePreSelected(uint32_t face, bool on);
    void setEdgeSelected(uint32_t edge, bool on);
    void setEdgePreSelected(uint32_t edge, bool on);
    // The scene's names for the selection highlight of one face or edge.
    void highlightFace(uint32_t face, bool on) { setFaceSelected(face, on); }
    void highlightEdge(uint32_t edge, bool on) { setEdgeSelected(edge, on); }
    // Face number of a triangle index over all face primitive sets; -1 past the end.
    int32_t faceIndexOfPrimitive(uint32_t triangle) const;
    // Edge number of a segment index of the edge geometry; -1 past the end.
    int32_t edgeIndexOfPrimitive(uint32_t segment) const;
    // Drops the per-face colouring and the edge highlights.
    void restoreDefaultDisplay();

    // Meshes the shape into the node's arrays and records (meshShape); 1
    // when the shape has no face (nothing to show).
    int tessellate(const TopoDS_Shape& shape);

    osg::Vec3Array* getNormals() const { return normals.get(); }
    osg::UIntArray* getFaceIndices() const { return faceIndices.get(); }
    osg::UIntArray* getEdgeIndices() const { return edgeIndices.get(); }
    const std::vector<SolidFaceRecord>& getFaceRecords() const { return faceRecords; }
    const std::vector<SolidEdgeRecord>& getEdgeRecords() const { return edgeRecords; }
    const osg::Matrixd& getMatrix() const { return matrix; }
    const osg::BoundingBoxf& getLocalBound() const { return localBound; }
    uint32_t getDisplayFlags() const { return displayFlags; }
    osg::MatrixTransform* getFaceTransform() const { return faceTransform.get(); }
    osg::MatrixTransform* getEdgeTransform() const { return edgeTransform.get(); }
    osg::Geometry* getFaceGeometry() const { return faceGeometry.get(); }
    osg::Geometry* getFaceColorGeometry() const { return faceColorGeometry.get(); }
    osg::Geometry* getEdgeGeometry() const { return edgeGeometry.get(); }
    osg::Geometry* getEdgeHighlightGeometry() const { return edgeHighlightGeometry.get(); }
    osg::Geometry* getEdgePreHighlightGeometry() const { return edgePreHighlightGeometry.get(); }

private:
    osg::ref_ptr<osg::Geometry> buildFaceGeometry(const xjdb::ElementId& id, bool singleColour) const;
    osg::ref_ptr<osg::Geometry> buildEdgeGeometry(const xjdb::ElementId& id) const;
    osg::ref_ptr<osg::Geometry> buildEdgeHighlightGeometry() const;
    osg::ref_ptr<osg::Geometry> buildEdgePreHighlightGeometry(uint32_t edge) const;
    osg::ref_ptr<osg::Geometry> makeEdgeSubsetGeometry(osg::UIntArray* indices, const osg::Vec4& colour) const;
    void enablePerFaceColors();
    bool setFaceColorEntry(uint32_t face, const osg::Vec4& colour);
    void applyDisplayState();
    const osg::Vec4& normalFaceColor() const;
    const osg::Vec4& normalEdgeColor() const;

    osg::BoundingBoxf localBound;
    uint32_t displayFlags = 0;
    osg::ref_ptr<osg::MatrixTransform> faceTransform;
    osg::ref_ptr<osg::Geometry> faceGeometry;
    osg::ref_ptr<osg::Geometry> faceColorGeometry;
    osg::ref_ptr<osg::MatrixTransform> edgeTransform;
    osg::ref_ptr<osg::Geometry> edgeGeometry;
    osg::ref_ptr<osg::Geometry> edgeHighlightGeometry;
    osg::ref_ptr<osg::Geometry> edgePreHighlightGeometry;
    osg::ref_ptr<osg::Vec3Array> normals;
    osg::ref_ptr<osg::UIntArray> faceIndices;
    osg::ref_ptr<osg::UIntArray> edgeIndices;
    std::vector<SolidFaceRecord> faceRecords;
    std::vector<SolidEdgeRecord> edgeRecords;
    osg::Matrixd matrix;
};

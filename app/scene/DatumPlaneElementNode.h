#pragma once

#include "scene/ElementNode.h"

#include <osg/BoundingBox>
#include <osg/Geometry>

// A datum plane: a translucent square in the plane with a border, sized to
// the model by the scene's refit.
class DatumPlaneElementNode : public ElementNode {
public:
    explicit DatumPlaneElementNode(const xjdb::ElementId& id);
    ~DatumPlaneElementNode() override;

    int getKind() const override { return kDatumPlane; }
    bool isInsidePolytope(const osg::Polytope& polytope) const override;
    void buildGeometry(Scene* scene, const xjdb::Element* element) override;
    int prepareGeometry(Scene* scene, const xjdb::Element* element) override;
    void removeChildren() override;
    void releaseVertices() override;
    void resetVertices() override;
    void highlightSelected(bool on) override;
    void highlightPreSelected(bool on) override;

    // Sizes the square to the box projected onto the plane, with 10 % to
    // spare on every side; a tiny box gives the default square.
    void fitToBox(xjdb::Database* database, const osg::BoundingBoxf& box);

    double getUMin() const { return uMin; }
    double getVMin() const { return vMin; }
    double getUMax() const { return uMax; }
    double getVMax() const { return vMax; }
    osg::Geometry* getFillGeometry() const { return fillGeometry.get(); }
    osg::Geometry* getBorderGeometry() const { return borderGeometry.get(); }

private:
    void applyHighlight(bool on, bool selected);

    osg::ref_ptr<osg::Geometry> fillGeometry;
    osg::ref_ptr<osg::Geometry> borderGeometry;
    osg::ref_ptr<osg::Vec3Array> normals;
    osg::ref_ptr<osg::UIntArray> triangleIndices;
    osg::ref_ptr<osg::UIntArray> borderIndices;
    double uMin = -100.0;
    double vMin = -100.0;
    double uMax = 100.0;
    double vMax = 100.0;
};

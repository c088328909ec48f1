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

// A curve element (a helix, for example) as the polyline of its edge.
class CurveElementNode : public ElementNode {
public:
    explicit CurveElementNode(const xjdb::ElementId& id);
    ~CurveElementNode() override;

    int getKind() const override { return kCurve; }
    bool isInsidePolytope(const osg::Polytope& polytope) const override;
    void buildGeometry(Scene* scene, const xjdb::Element* element) override;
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
    osg::ref_ptr<osg::UIntArray> lineIndices;
};

// Linear deflection for meshing a shape: 1/2400 of its summed box extents,
// at most 20, and 1e-7 when the sum is not a positive normal number.
double meshDeflection(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax);

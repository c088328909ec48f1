#pragma once

#include "snap/SnapObject.h"

#include <xjdb/ElementId.h>

#include <osg/Vec3d>

#include <memory>

// A snap object at one 3-D point of the model. The marker, a dark red dot,
// is made on first request and then shared by every result of this point.
class SnapPoint : public SnapObject {
public:
    SnapPoint(const xjdb::ElementId& elementId, const osg::Vec3d& point) : elementId(elementId), point(point) {}
    ~SnapPoint() override;

    // Tested at single precision; the out point keeps the double one.
    bool acceptPolytope(const osg::Polytope& polytope, osg::Vec3d& out) override;
    osg::ref_ptr<osg::Node> getMarkerNode() override;
    osg::ref_ptr<osg::Node> createMarkerNode() override;

    // The element the point belongs to; null for a coordinate point.
    const xjdb::ElementId& getElementId() const { return elementId; }
    const osg::Vec3d& getPoint() const { return point; }

private:
    xjdb::ElementId elementId;
    osg::ref_ptr<osg::Node> marker;
    osg::Vec3d point;
};

// The end point (SnapEndPoint) and the centre (SnapCenterPoint) of an
// element, for the snap-object creators.
std::shared_ptr<xjap::SnapObject> makeSnapEndPoint(const xjdb::ElementId& elementId, const osg::Vec3d& point);
std::shared_ptr<xjap::SnapObject> makeSnapCenterPoint(const xjdb::ElementId& elementId, const osg::Vec3d& point);

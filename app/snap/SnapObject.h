#pragma once

#include <xjap/SnapObject.h>

#include <osg/Node>
#include <osg/Vec3d>
#include <osg/ref_ptr>

// The results too: the files that let a view snap handle objects and results
// together.
#include "snap/SnapResult.h"
#include "snap/SnapResultPoint.h"

namespace osg {
class Polytope;
}

// The program's 3-D snap objects: something the view's pick box can catch.
class SnapObject : public xjap::SnapObject {
public:
    // True and the point when the object's point lies in the polytope.
    virtual bool acceptPolytope(const osg::Polytope& polytope, osg::Vec3d& point) = 0;
    // The marker shown while the object is the current snap; the same node on every call.
    virtual osg::ref_ptr<osg::Node> getMarkerNode() = 0;
    virtual osg::ref_ptr<osg::Node> createMarkerNode() = 0;
    // 1 end point, 2 middle point, 3 centre, 4 coordinate point.
    virtual int getPointType() const = 0;
};

#pragma once

#include <xjap/SnapObject.h>
#include <xjap/SnapResult.h>

#include <osg/Node>
#include <osg/Vec3d>
#include <osg/ref_ptr>

#include <memory>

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

// The program's snap results.
class SnapResult : public xjap::SnapResult {
public:
    // Made on the first call, the same node afterwards; may be null.
    virtual osg::ref_ptr<osg::Node> getMarkerNode() = 0;
    virtual osg::ref_ptr<osg::Node> createMarkerNode() = 0;
};

// What the view answers when a snap object caught the cursor.
class SnapResultPoint : public SnapResult {
public:
    SnapResultPoint(const osg::Vec3d& point, std::shared_ptr<xjap::SnapObject> object)
        : point(point), snapObject(std::move(object))
    {
    }

    osg::ref_ptr<osg::Node> getMarkerNode() override
    {
        if (!marker)
            marker = createMarkerNode();
        return marker;
    }

    // The marker of the snap object behind the result, so that a result
    // shows the very node its snap point caches.
    osg::ref_ptr<osg::Node> createMarkerNode() override
    {
        auto* object = dynamic_cast<SnapObject*>(snapObject.get());
        return object ? object->getMarkerNode() : nullptr;
    }

    const osg::Vec3d& getPoint() const { return point; }
    const std::shared_ptr<xjap::SnapObject>& getSnapObject() const { return snapObject; }

private:
    osg::Vec3d point;
    osg::ref_ptr<osg::Node> marker;
    std::shared_ptr<xjap::SnapObject> snapObject;
};

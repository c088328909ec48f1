#pragma once

#include "snap/SnapResult.h"

#include <xjap/SnapObject.h>

#include <osg/Node>
#include <osg/Vec3d>
#include <osg/ref_ptr>

#include <memory>

// What the view answers when a snap object caught the cursor.
class SnapResultPoint : public SnapResult {
public:
    SnapResultPoint(const osg::Vec3d& point, std::shared_ptr<xjap::SnapObject> object)
        : point(point), snapObject(std::move(object))
    {
    }

    osg::ref_ptr<osg::Node> getMarkerNode() override;
    // The marker of the snap object behind the result, so that a result
    // shows the very node its snap point caches.
    osg::ref_ptr<osg::Node> createMarkerNode() override;

    const osg::Vec3d& getPoint() const { return point; }
    const std::shared_ptr<xjap::SnapObject>& getSnapObject() const { return snapObject; }

private:
    osg::Vec3d point;
    osg::ref_ptr<osg::Node> marker;
    std::shared_ptr<xjap::SnapObject> snapObject;
};

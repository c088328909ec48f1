#pragma once

#include <xjap/SnapResult.h>

#include <osg/Node>
#include <osg/ref_ptr>

// The program's snap results.
class SnapResult : public xjap::SnapResult {
public:
    // Made on the first call, the same node afterwards; may be null.
    virtual osg::ref_ptr<osg::Node> getMarkerNode() = 0;
    virtual osg::ref_ptr<osg::Node> createMarkerNode() = 0;
};

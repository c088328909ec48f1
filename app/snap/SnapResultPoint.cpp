/*
 * Borrows the marker of the snap object behind the result; a null or foreign object gives a null
 * marker.
 */
#include "snap/SnapResultPoint.h"

#include "snap/SnapObject.h"

osg::ref_ptr<osg::Node> SnapResultPoint::getMarkerNode()
{
    if (!marker)
        marker = createMarkerNode();
    return marker;
}

osg::ref_ptr<osg::Node> SnapResultPoint::createMarkerNode()
{
    auto* object = dynamic_cast<SnapObject*>(snapObject.get());
    return object ? object->getMarkerNode() : nullptr;
}

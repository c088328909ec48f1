/*
 * Draws a cross of two line segments under two transforms: the outer one places and turns it in
 * the sketch plane, the inner one rescales it to the screen. The vertices are built once, so
 * setPosition only touches the outer transform.
 */
#include "commands/previews/CenterPointTransient.h"

#include "commands/CommandGeometryUtils.h"
#include "commands/previews/PreviewGeometry.h"

#include <osg/AutoTransform>
#include <osg/Group>
#include <osg/PositionAttitudeTransform>

using namespace previews;

CenterPointTransient::CenterPointTransient() : transform(new osg::PositionAttitudeTransform)
{
    osg::ref_ptr<osg::AutoTransform> screenScale = new osg::AutoTransform;
    // Without auto-rotation the cross keeps the plane's attitude instead of turning towards the
    // viewer.
    screenScale->setAutoRotateMode(osg::AutoTransform::NO_ROTATION);
    screenScale->setAutoScaleToScreen(true);
    // Under auto-scaling one unit is one pixel, so the arms run from -8 to 8. halfSize is read
    // only here; changing it later leaves the cross as it is.
    const float h = halfSize;
    osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
    vertices->push_back(osg::Vec3(-h, 0.f, 0.f));
    vertices->push_back(osg::Vec3(h, 0.f, 0.f));
    vertices->push_back(osg::Vec3(0.f, -h, 0.f));
    vertices->push_back(osg::Vec3(0.f, h, 0.f));
    osg::ref_ptr<osg::Geometry> geometry = newGeometry(vertices, kBlack, false, false);
    geometry->setDataVariance(osg::Object::UNSPECIFIED);
    geometry->addPrimitiveSet(lineIndices({0, 1, 2, 3}));
    screenScale->addChild(geometry);
    transform->addChild(screenScale);
    root->addChild(transform);
}

CenterPointTransient::~CenterPointTransient() { transform = nullptr; }

void CenterPointTransient::setPosition(const xj3d::SketchPlane& plane, const xjge::Vector2& point)
{
    transform->setPosition(osg::Vec3d(toVec3f(plane.value(point))));
    transform->setAttitude(planeToQuaternion(plane));
    transform->dirtyBound();
}

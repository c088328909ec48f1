/*
 * Draws the two axes of a sketch coordinate system at constant screen size, built once around a
 * local origin. An AutoTransform carries them, so setPlane only places and turns that node;
 * setOriginAndAngle works out a new plane and hands it to setPlane.
 */
#include "commands/previews/SketchCsysTransient.h"

#include "commands/CommandGeometryUtils.h"
#include "commands/previews/PreviewGeometry.h"
#include "scene/SceneColors.h"

#include <osg/AutoTransform>
#include <osg/Group>
#include <osg/LineStipple>

#include <cmath>

using namespace previews;

SketchCsysTransient::SketchCsysTransient(const xj3d::SketchPlane& plane)
    : plane(plane), autoTransform(new osg::AutoTransform)
{
    autoTransform->setAutoRotateMode(osg::AutoTransform::NO_ROTATION);
    autoTransform->setAutoScaleToScreen(true);
    const osg::Vec4& red = sceneColors::kWorkingPlaneAxisX;
    const osg::Vec4& green = sceneColors::kWorkingPlaneAxisY;
    // One geometry for the positive halves and one for the negative, because a stipple applies to
    // a whole geometry.
    for (const float sign : {1.f, -1.f}) {
        osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
        vertices->push_back(osg::Vec3());
        vertices->push_back(osg::Vec3(sign * 200.f, 0.f, 0.f));
        vertices->push_back(osg::Vec3());
        vertices->push_back(osg::Vec3(0.f, sign * 200.f, 0.f));
        osg::ref_ptr<osg::Geometry> geometry = newGeometry(vertices, red, false, false);
        osg::ref_ptr<osg::Vec4Array> colors = new osg::Vec4Array;
        colors->push_back(red);
        colors->push_back(red);
        colors->push_back(green);
        colors->push_back(green);
        // Replaces the single colour bound by newGeometry: vertices 0 and 1 are the x axis, 2 and
        // 3 the y axis.
        geometry->setColorArray(colors, osg::Array::BIND_PER_VERTEX);
        geometry->addPrimitiveSet(new osg::DrawArrays(GL_LINES, 0, 4));
        // Every other bit of 0xAAAA is set and factor 2 doubles each: two pixels off, two on.
        if (sign < 0.f)
            geometry->getOrCreateStateSet()->setAttributeAndModes(new osg::LineStipple(2, 0xAAAA),
                                                                  osg::StateAttribute::ON);
        autoTransform->addChild(geometry);
    }
    root->addChild(autoTransform);
    setPlane(this->plane);
}

SketchCsysTransient::~SketchCsysTransient() { autoTransform = nullptr; }

// Leaves the member `plane` as it was, so setOriginAndAngle keeps measuring from the construction
// plane and repeated calls do not add up.
void SketchCsysTransient::setPlane(const xj3d::SketchPlane& target)
{
    const xjge::Vector3 origin = target.getOrigin();
    autoTransform->setPosition(osg::Vec3d(origin.x(), origin.y(), origin.z()));
    autoTransform->setRotation(planeToQuaternion(target));
    autoTransform->dirtyBound();
}

void SketchCsysTransient::setOriginAndAngle(const xjge::Vector2& origin, double angle)
{
    const xjge::Vector3 newOrigin = plane.value(origin);
    // value() includes the plane's origin, so subtracting it leaves a pure direction; angle 0
    // gives the plane's own x axis.
    const xjge::Vector3 direction =
        (plane.value(std::cos(angle), std::sin(angle)) - plane.getOrigin()).normalized();
    setPlane(xj3d::SketchPlane(newOrigin, plane.getNormal(), direction));
}

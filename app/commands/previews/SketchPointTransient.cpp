/*
 * Shows a single plane point as a GL point of fixed size and colour, and moves it by overwriting
 * its only vertex.
 */
#include "commands/previews/SketchPointTransient.h"

#include "commands/previews/PreviewGeometry.h"

#include <osg/Group>
#include <osg/Point>

using namespace previews;

SketchPointTransient::SketchPointTransient(const xj3d::SketchPlane& plane, const xjge::Vector2& point,
                                           float pointSize, const osg::Vec4& color)
    : plane(plane), vertices(new osg::Vec3Array)
{
    vertices->push_back(toVec3f(plane.value(point)));
    geometry = newGeometry(vertices, color, true, true);
    geometry->addPrimitiveSet(new osg::DrawArrays(GL_POINTS, 0, 1));
    // Sets the size alone; unlike setAttributeAndModes, this leaves the GL mode that goes with the
    // attribute untouched.
    geometry->getOrCreateStateSet()->setAttribute(new osg::Point(pointSize));
    root->addChild(geometry);
}

SketchPointTransient::~SketchPointTransient()
{
    vertices = nullptr;
    geometry = nullptr;
}

void SketchPointTransient::setPosition(const xjge::Vector2& point)
{
    (*vertices)[0] = toVec3f(plane.value(point));
    // OSG does not notice writes to array elements by itself, so the change has to be announced.
    dirtyVertices(geometry, vertices);
}

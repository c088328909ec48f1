/*
 * Builds a drawable of a single vertex with the given colour and size; it is not moved after
 * construction.
 */
#include "commands/previews/PointTransient.h"

#include "commands/previews/PreviewGeometry.h"

#include <osg/Group>
#include <osg/Point>

using namespace previews;

PointTransient::PointTransient(const xjge::Vector3& position, const osg::Vec4& color, float pointSize)
    : vertices(new osg::Vec3Array)
{
    vertices->push_back(toVec3f(position));
    geometry = newGeometry(vertices, color, true, false);
    geometry->addPrimitiveSet(new osg::DrawArrays(GL_POINTS, 0, 1));
    // The size takes effect without a GL mode being switched on, so setAttribute is enough.
    geometry->getOrCreateStateSet()->setAttribute(new osg::Point(pointSize));
    root->addChild(geometry);
}

PointTransient::~PointTransient()
{
    vertices = nullptr;
    geometry = nullptr;
}

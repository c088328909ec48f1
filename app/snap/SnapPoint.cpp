/*
 * Turns one model point into something that can be picked and drawn. acceptPolytope tests the
 * point against a pick volume, while getMarkerNode builds the marker through createMarkerNode once
 * and hands out the stored node from then on. The two functions at the end let callers make end
 * and centre points without including the concrete classes.
 */
#include "snap/SnapPoint.h"

#include "snap/SnapCenterPoint.h"
#include "snap/SnapEndPoint.h"

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Point>
#include <osg/Polytope>

SnapPoint::~SnapPoint() = default;

bool SnapPoint::acceptPolytope(const osg::Polytope& polytope, osg::Vec3d& out)
{
    if (!polytope.contains(osg::Vec3f(point)))
        return false;
    // Written on a hit only, so a miss leaves the caller's value alone.
    out = point;
    return true;
}

osg::ref_ptr<osg::Node> SnapPoint::getMarkerNode()
{
    if (!marker)
        marker = createMarkerNode();
    return marker;
}

osg::ref_ptr<osg::Node> SnapPoint::createMarkerNode()
{
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    geometry->setUseDisplayList(false);
    geometry->setUseVertexBufferObjects(true);

    osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
    vertices->push_back(osg::Vec3f(point));
    geometry->setVertexArray(vertices);

    osg::ref_ptr<osg::Vec4Array> colours = new osg::Vec4Array;
    colours->push_back(osg::Vec4f(0.7f, 0.0f, 0.0f, 1.0f));
    geometry->setColorArray(colours, osg::Array::BIND_OVERALL);

    geometry->addPrimitiveSet(new osg::DrawArrays(osg::PrimitiveSet::POINTS, 0, 1));

    osg::StateSet* state = geometry->getOrCreateStateSet();
    // The size is in pixels, so the dot does not grow when the view zooms in.
    state->setAttribute(new osg::Point(10.0f));
    // The geometry has no normals, so lighting is off and the colour shows as given.
    state->setMode(GL_LIGHTING, osg::StateAttribute::OFF);

    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(geometry);
    return geode;
}

std::shared_ptr<xjap::SnapObject> makeSnapEndPoint(const xjdb::ElementId& elementId, const osg::Vec3d& point)
{
    return std::make_shared<SnapEndPoint>(elementId, point);
}

std::shared_ptr<xjap::SnapObject> makeSnapCenterPoint(const xjdb::ElementId& elementId, const osg::Vec3d& point)
{
    return std::make_shared<SnapCenterPoint>(elementId, point);
}

/*
 * Draws one dashed segment by putting two mapped plane points in a vertex array at construction
 * and overwriting them in place when the ends move.
 */
#include "commands/previews/SketchDotLineTransient.h"

#include "commands/previews/PreviewGeometry.h"

#include <osg/Group>
#include <osg/LineStipple>

using namespace previews;

SketchDotLineTransient::SketchDotLineTransient(const xj3d::SketchPlane& plane, const xjge::Vector2& start,
                                               const xjge::Vector2& end)
    : plane(plane), vertices(new osg::Vec3Array)
{
    vertices->push_back(toVec3f(plane.value(start)));
    vertices->push_back(toVec3f(plane.value(end)));
    geometry = newGeometry(vertices, kOrange, true, true);
    geometry->addPrimitiveSet(lineIndices({0, 1}));
    // The pattern 0xAAAA alternates clear and set bits, and the factor 2 repeats each bit, so
    // dashes and gaps are both two pixels long.
    geometry->getOrCreateStateSet()->setAttributeAndModes(new osg::LineStipple(2, 0xAAAA), osg::StateAttribute::ON);
    root->addChild(geometry);
}

SketchDotLineTransient::~SketchDotLineTransient()
{
    vertices = nullptr;
    geometry = nullptr;
}

void SketchDotLineTransient::setPoints(const xjge::Vector2& a, const xjge::Vector2& b)
{
    (*vertices)[0] = toVec3f(plane.value(a));
    (*vertices)[1] = toVec3f(plane.value(b));
    dirtyVertices(geometry, vertices);
}

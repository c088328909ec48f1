/*
 * Builds a four-vertex outline once; setCorners then rewrites the vertices in place and leaves the
 * edges alone.
 */
#include "modeling/RectTransient.h"

#include "commands/previews/PreviewGeometry.h"

#include <osg/Group>

using namespace previews;

RectTransient::RectTransient() : vertices(new osg::Vec3Array)
{
    vertices->push_back(osg::Vec3(0.f, 0.f, 0.f));
    vertices->push_back(osg::Vec3(1.f, 0.f, 0.f));
    vertices->push_back(osg::Vec3(1.f, 1.f, 0.f));
    vertices->push_back(osg::Vec3(0.f, 1.f, 0.f));
    geometry = newGeometry(vertices, kBlack, true, true);
    // Index pairs, one per edge; 3, 0 closes the outline.
    geometry->addPrimitiveSet(lineIndices({0, 1, 1, 2, 2, 3, 3, 0}));
    root->addChild(geometry);
}

RectTransient::~RectTransient() = default;

// Corners (0, 0) and (4, 2) give (0, 0), (4, 0), (4, 2), (0, 2); swapped corners draw the same
// outline.
void RectTransient::setCorners(const xj3d::SketchPlane& plane, const xjge::Vector2& a, const xjge::Vector2& b)
{
    (*vertices)[0] = toVec3f(plane.value(a.x(), a.y()));
    (*vertices)[1] = toVec3f(plane.value(b.x(), a.y()));
    (*vertices)[2] = toVec3f(plane.value(b.x(), b.y()));
    (*vertices)[3] = toVec3f(plane.value(a.x(), b.y()));
    dirtyVertices(geometry, vertices);
}

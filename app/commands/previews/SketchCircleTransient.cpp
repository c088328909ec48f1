/*
 * Previews a circle as a closed polyline whose vertices setCircle recomputes in place, while the
 * index list stays as built.
 */
#include "commands/previews/SketchCircleTransient.h"

#include "commands/previews/PreviewGeometry.h"

#include <osg/Group>

#include <cmath>

using namespace previews;

SketchCircleTransient::SketchCircleTransient(const xj3d::SketchPlane& plane)
    : plane(plane), frame(plane), vertices(newVertices(100))
{
    geometry = newGeometry(vertices, kBlack, true, true);
    geometry->addPrimitiveSet(polylineIndices(vertexCount, true));
    root->addChild(geometry);
    // Gives the allocated vertices their first positions; it marks `geometry` dirty and so has to
    // come after its creation.
    setCircle(xjge::Vector2(0.0, 0.0), 1.f);
}

SketchCircleTransient::~SketchCircleTransient()
{
    vertices = nullptr;
    geometry = nullptr;
}

void SketchCircleTransient::setCircle(const xjge::Vector2& center, float radius)
{
    for (int i = 0; i < vertexCount; ++i) {
        // Divides by 100, not 99: the last vertex lies at 356.4 degrees and the closing segment
        // leads back to vertex 0.
        const double a = i * kTwoPi / vertexCount;
        const float u = static_cast<float>(center.x() + radius * std::cos(a));
        const float v = static_cast<float>(center.y() + radius * std::sin(a));
        (*vertices)[i] = toVec3f(frame.map(u, v));
    }
    dirtyVertices(geometry, vertices);
}

/*
 * Approximates an ellipse by a closed polyline whose indices are built once and whose vertices are
 * rewritten for every new shape.
 */
#include "commands/previews/SketchEllipseTransient.h"

#include "commands/previews/PreviewGeometry.h"

#include <osg/Group>

#include <cmath>

using namespace previews;

// The literal 100 must equal vertexCount, which is declared after vertices and so has no value yet
// when vertices is initialised.
SketchEllipseTransient::SketchEllipseTransient(const xj3d::SketchPlane& plane)
    : plane(plane), frame(plane), vertices(newVertices(100))
{
    geometry = newGeometry(vertices, kBlack, true, true);
    geometry->addPrimitiveSet(polylineIndices(vertexCount, true));
    root->addChild(geometry);
    setEllipse(xjge::Vector2(0.0, 0.0), xjge::Vector2(1.0, 0.0), 1.0);
}

SketchEllipseTransient::~SketchEllipseTransient()
{
    vertices = nullptr;
    geometry = nullptr;
}

void SketchEllipseTransient::setEllipse(const xjge::Vector2& center, const xjge::Vector2& majorAxis, double ratio)
{
    const double a = majorAxis.length();
    const double theta = std::atan2(majorAxis.y(), majorAxis.x());
    const double b = a * ratio;
    const double ct = std::cos(theta), st = std::sin(theta);
    for (int i = 0; i < vertexCount; ++i) {
        // Dividing by vertexCount leaves the closing segment to join the last vertex to the first.
        // With center (0, 0), majorAxis (2, 0) and ratio 0.5, i = 0 gives (2, 0) and i = 25 gives
        // (0, 1).
        const double t = i * kTwoPi / vertexCount;
        const double u = center.x() + a * std::cos(t) * ct - b * std::sin(t) * st;
        const double v = center.y() + a * std::cos(t) * st + b * std::sin(t) * ct;
        (*vertices)[i] = toVec3f(frame.map(u, v));
    }
    dirtyVertices(geometry, vertices);
}

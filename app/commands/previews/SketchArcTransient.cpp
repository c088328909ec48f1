/*
 * Previews an arc with a fixed number of vertices. The constructor builds the index list once, and
 * setArc only recomputes the positions and maps them through the plane's frame into model space.
 */
#include "commands/previews/SketchArcTransient.h"

#include "commands/CommandGeometryUtils.h"
#include "commands/previews/PreviewGeometry.h"

#include <osg/Group>
#include <osg/LineWidth>

#include <cmath>

using namespace previews;

namespace {

// Unit circle about the origin of the frame: the placeholder of the curve previews.
void fillUnitCircle(osg::Vec3Array& vertices, const SketchPlaneFrame& frame, int count, bool closed)
{
    // An open polyline repeats the first point as its last, so 100 vertices make 99 steps; a
    // closed one takes 100.
    const double step = kTwoPi / (closed ? count : count - 1);
    for (int i = 0; i < count; ++i) {
        const double a = i * step;
        vertices[i] = toVec3f(frame.map(static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))));
    }
}

}  // namespace

SketchArcTransient::SketchArcTransient(const xj3d::SketchPlane& plane, const osg::Vec4& color, float lineWidth)
    : plane(plane), frame(plane), vertices(newVertices(100))
{
    // vertexCount is set by now; `vertices` is declared before it, so the initializer list has to
    // spell out the 100.
    fillUnitCircle(*vertices, frame, vertexCount, false);
    geometry = newGeometry(vertices, color, true, true);
    geometry->addPrimitiveSet(polylineIndices(vertexCount, false));
    geometry->getOrCreateStateSet()->setAttribute(new osg::LineWidth(lineWidth));
    root->addChild(geometry);
}

SketchArcTransient::~SketchArcTransient()
{
    vertices = nullptr;
    geometry = nullptr;
}

void SketchArcTransient::setArc(const xjge::Vector2& center, double radius, double startAngle, double endAngle)
{
    const float r = static_cast<float>(radius);
    const float s = static_cast<float>(normalizeAngle(static_cast<float>(startAngle)));
    float e = static_cast<float>(normalizeAngle(static_cast<float>(endAngle)));
    // Keeps the sweep counter-clockwise: with s = 4.71 and e = 1.57, e becomes 7.85. Equal angles
    // are left alone and put all vertices on one point, not around a full circle.
    if (s > e)
        e = static_cast<float>(static_cast<double>(e) + kTwoPi);
    // 99 steps put the first vertex on the start angle and the last on the end angle.
    const float step = (e - s) / static_cast<float>(vertexCount - 1);
    for (int i = 0; i < vertexCount; ++i) {
        const double a = static_cast<double>(i * step) + s;
        const float u = static_cast<float>(center.x() + r * std::cos(a));
        const float v = static_cast<float>(center.y() + r * std::sin(a));
        (*vertices)[i] = toVec3f(frame.map(u, v));
    }
    dirtyVertices(geometry, vertices);
}

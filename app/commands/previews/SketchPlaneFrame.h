#pragma once

#include <xj3d/SketchPlane.h>
#include <xjge/Vector3.h>

// Origin and directions of a sketch plane in double precision; both
// directions are zero for an invalid plane, so everything maps to the origin.
struct SketchPlaneFrame {
    explicit SketchPlaneFrame(const xj3d::SketchPlane& plane);
    xjge::Vector3 map(double u, double v) const { return origin + xDir * u + yDir * v; }

    xjge::Vector3 origin;
    xjge::Vector3 xDir;
    xjge::Vector3 yDir;
};

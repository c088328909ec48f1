/*
 * Derives the in-plane axes once, so that mapping needs only additions and multiplications.
 */
#include "commands/previews/SketchPlaneFrame.h"

SketchPlaneFrame::SketchPlaneFrame(const xj3d::SketchPlane& plane) : origin(plane.getOrigin())
{
    if (plane.isValid()) {
        xDir = plane.getXDir();
        yDir = plane.getNormal().cross(plane.getXDir());
    }
}

#pragma once

#include <xj3d/Export.h>
#include <xjge/Vector2.h>
#include <xjge/Vector3.h>

namespace xj3d {

// Places a two-dimensional sketch in model space: an origin, a unit normal
// and a unit x direction perpendicular to it. The y direction is always
// normal x x direction, so (x, y, normal) is right-handed. Sketch geometry is
// stored in the plane coordinates (u, v) this maps from.
class XJ3D_API SketchPlane {
public:
    // Three zero vectors: the value for "no plane at all".
    static const SketchPlane kInvalid;

    // Origin 0, normal +Z, x direction +X.
    SketchPlane();
    // Normalises the normal and makes the x direction a unit vector
    // perpendicular to it: the given one with its normal component removed,
    // or a default one when the given direction is zero or lies within 30
    // degrees of the normal. A zero normal gives the invalid plane (the origin
    // is kept as given).
    SketchPlane(const xjge::Vector3& origin, const xjge::Vector3& normal, const xjge::Vector3& xDir);

    // The plane moved by `distance` along its normal.
    static SketchPlane offset(const SketchPlane& plane, double distance);
    // A frame read back from a file: kept exactly as read when it already is
    // orthonormal within 1e-9, so that saving it again writes the same
    // digits; otherwise made orthonormal as the constructor does.
    static SketchPlane fromStoredFrame(const xjge::Vector3& origin, const xjge::Vector3& normal,
                                       const xjge::Vector3& xDir);

    xjge::Vector3 getOrigin() const { return _origin; }
    xjge::Vector3 getNormal() const { return _normal; }
    xjge::Vector3 getXDir() const { return _xDir; }
    xjge::Vector3 getYDir() const { return _normal.cross(_xDir); }
    // Only the origin changes; the directions stay as they are.
    void setOrigin(const xjge::Vector3& origin) { _origin = origin; }

    // The model point of plane coordinates (u, v); zero for an invalid plane.
    xjge::Vector3 value(double u, double v) const;
    xjge::Vector3 value(const xjge::Vector2& uv) const { return value(uv.x(), uv.y()); }
    // Plane coordinates of a model point; (0, 0) for an invalid plane.
    xjge::Vector2 uv(const xjge::Vector3& point) const;
    xjge::Vector2 uv(double x, double y, double z) const { return uv(xjge::Vector3(x, y, z)); }
    // Foot of the perpendicular from the point to the plane.
    xjge::Vector3 project(const xjge::Vector3& point) const;
    double distanceTo(const xjge::Vector3& point) const;
    // False when the normal or the x direction is exactly the zero vector.
    bool isValid() const;

private:
    xjge::Vector3 _origin;
    xjge::Vector3 _normal;
    xjge::Vector3 _xDir;
};

}  // namespace xj3d

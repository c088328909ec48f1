#include <xj3d/SketchPlane.h>

#include <cmath>

namespace xj3d {

namespace {

using xjge::Vector3;

// A unit x direction for a unit normal, from whichever world axis lies
// farther from the normal.
Vector3 defaultXDir(const Vector3& normal)
{
    Vector3 t = normal.cross(Vector3::kXAxis);
    if (t.length() < 0.5)
        t = normal.cross(Vector3::kYAxis);
    return t.cross(normal).normalized();
}

}  // namespace

SketchPlane::SketchPlane() : _origin(Vector3::kZero), _normal(Vector3::kZAxis), _xDir(Vector3::kXAxis)
{
}

SketchPlane::SketchPlane(const Vector3& origin, const Vector3& normal, const Vector3& xDir)
    : _origin(origin), _normal(normal.normalized()), _xDir(xDir.normalized())
{
    if (_normal.length() < 0.5) {
        _normal = Vector3::kZero;
        _xDir = Vector3::kZero;
        return;
    }
    if (_xDir.length() < 0.5) {
        _xDir = defaultXDir(_normal);
        return;
    }
    const Vector3 t = _normal.cross(_xDir);
    // Within 30 degrees of the normal the given direction says too little
    // about the plane; the default is steadier.
    if (t.length() < 0.5) {
        _xDir = defaultXDir(_normal);
        return;
    }
    // Removing the normal component shortens the direction by the sine of
    // its angle to the normal; normalising again keeps the frame orthonormal,
    // which every mapping below relies on.
    _xDir = t.cross(_normal).normalized();
}

SketchPlane SketchPlane::offset(const SketchPlane& plane, double distance)
{
    return SketchPlane(plane._origin + plane._normal * distance, plane._normal, plane._xDir);
}

SketchPlane SketchPlane::fromStoredFrame(const Vector3& origin, const Vector3& normal, const Vector3& xDir)
{
    // Normalising a frame written with a limited number of digits moves its
    // last digits, and the next save writes those: a document would change at
    // every open and save without an edit.
    constexpr double kTolerance = 1e-9;
    const bool orthonormal = std::fabs(normal.length() - 1.0) <= kTolerance &&
                             std::fabs(xDir.length() - 1.0) <= kTolerance &&
                             std::fabs(normal.dot(xDir)) <= kTolerance;
    if (!orthonormal)
        return SketchPlane(origin, normal, xDir);
    SketchPlane plane;
    plane._origin = origin;
    plane._normal = normal;
    plane._xDir = xDir;
    return plane;
}

Vector3 SketchPlane::value(double u, double v) const
{
    if (!isValid())
        return Vector3::kZero;
    return _origin + _xDir * u + getYDir() * v;
}

xjge::Vector2 SketchPlane::uv(const Vector3& point) const
{
    if (!isValid())
        return xjge::Vector2::kZero;
    const Vector3 d = point - _origin;
    return {d.dot(_xDir), d.dot(getYDir())};
}

Vector3 SketchPlane::project(const Vector3& point) const
{
    return point - _normal * (point - _origin).dot(_normal);
}

double SketchPlane::distanceTo(const Vector3& point) const
{
    return std::fabs((point - _origin).dot(_normal));
}

bool SketchPlane::isValid() const
{
    return !_normal.isZero() && !_xDir.isZero();
}

}  // namespace xj3d

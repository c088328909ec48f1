/*
 * Converts a cursor position into a point on a sketch plane, a height along its normal, a distance
 * along an axis or an angle. A point found by the application's 3-D snap system takes precedence;
 * otherwise cursorRay supplies the viewing ray, which is intersected with the plane or brought
 * closest to the axis. pickSketchPoint adds the sketch's own snapping when no 3-D snap was found.
 * The height and distance functions need a ray even for a snapped point, while the plane and angle
 * functions ask for one only after snapping has failed.
 */
#include "commands/PointInput.h"

#include "commands/GuiCmdMakeElement.h"
#include "scene/Conversions.h"
#include "commands/MessageBoxes.h"
#include "shell/Application.h"
#include "snap/SketchSnapResult.h"
#include "snap/SketchSnapSystem.h"
#include "snap/SnapPoint.h"
#include "snap/SnapResultPoint.h"
#include "snap/TypedPointSnapObject.h"

#include <xj3d/Limits.h>
#include <xjap/SnapSystem.h>
#include <xjge/Vector2.h>

#include <osg/Camera>
#include <osgGA/GUIEventAdapter>
#include <osgViewer/View>

#include <QCoreApplication>
#include <QTimer>

#include <cmath>

namespace {

// A fresh context is made for each call, so nothing carries over from the previous event. Without
// a snap system the result is empty, which snappedPoint reads as no snap.
std::shared_ptr<xjap::SnapResult> snapAt(double x, double y, const std::set<xjdb::ElementId>* excluded)
{
    xjap::SnapSystem* snap = Application::instance()->getSnapSystem();
    if (!snap)
        return {};
    auto context = std::make_shared<PointContext>();
    return snap->snap(x, y, context, excluded);
}

// An empty result and one of another kind both fail the cast; the point is then left unchanged and
// the caller goes on with the ray.
bool snappedPoint(const std::shared_ptr<xjap::SnapResult>& result, osg::Vec3d& point)
{
    auto* p = dynamic_cast<SnapResultPoint*>(result.get());
    if (!p)
        return false;
    point = p->getPoint();
    return true;
}

}  // namespace

bool cursorRay(osgViewer::View* view, double x, double y, CursorRay& ray)
{
    osg::Camera* camera = view ? view->getCamera() : nullptr;
    if (!camera || !camera->getViewport())
        return false;
    // OSG multiplies row vectors from the left, so the matrices stand in the order they apply:
    // world to eye, to clip, to window. The inverse takes window coordinates back to the world.
    osg::Matrixd m = camera->getViewMatrix() * camera->getProjectionMatrix() * camera->getViewport()->computeWindowMatrix();
    osg::Matrixd inv;
    if (!inv.invert(m))
        return false;
    // Window depth 0 lies on the near plane and 1 on the far plane; the two points together span
    // the line under the cursor.
    ray.nearPoint = osg::Vec3d(x, y, 0.0) * inv;
    ray.farPoint = osg::Vec3d(x, y, 1.0) * inv;
    osg::Vec3d eye, center, up;
    camera->getViewMatrixAsLookAt(eye, center, up, 1.0);
    double l, r, b, t, n, f;
    const bool ortho = camera->getProjectionMatrixAsOrtho(l, r, b, t, n, f);
    // In an orthographic view the rays are parallel to the line of sight; in perspective they
    // spread from the eye, so the direction depends on the cursor.
    ray.direction = ortho ? center - eye : ray.nearPoint - eye;
    ray.direction.normalize();
    return true;
}

bool intersectRayPlane(const osg::Vec3d& start, const osg::Vec3d& direction, const xj3d::SketchPlane& plane,
                       osg::Vec3d& point)
{
    const osg::Vec3d n = toVec3d(plane.getNormal());
    const double denom = n * direction;
    // For a unit normal and direction this is the cosine between them, near 0 when the ray runs
    // along the plane. The negated form also refuses NaN.
    if (!(std::fabs(denom) > kRayPlaneParallelTolerance))
        return false;
    // A plane at z = 2, a start at z = 10 and the direction (0,0,-1) give t = (2 - 10) / -1 = 8. A
    // negative t is accepted too, so a plane behind the start still counts as hit.
    const double t = (n * toVec3d(plane.getOrigin()) - n * start) / denom;
    point = start + direction * t;
    return true;
}

PlanePick pickPointOnPlane(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                           const xj3d::SketchPlane& plane, const std::set<xjdb::ElementId>* excludedIds,
                           bool useSnap)
{
    PlanePick pick;
    if (useSnap) {
        std::shared_ptr<xjap::SnapResult> result = snapAt(event.getX(), event.getY(), excludedIds);
        osg::Vec3d p;
        if (snappedPoint(result, p)) {
            // A snapped point may lie off the plane; the round trip through plane coordinates
            // drops its distance from it.
            pick.point = toVec3d(plane.value(plane.uv(toVector3(p))));
            pick.snapResult = result;
            pick.found = true;
            return pick;
        }
    }
    CursorRay ray;
    if (!cursorRay(dynamic_cast<osgViewer::View*>(&adapter), event.getX(), event.getY(), ray))
        return pick;
    pick.found = intersectRayPlane(ray.nearPoint, ray.direction, plane, pick.point);
    return pick;
}

bool pickSketchPoint(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                     const xj3d::SketchPlane& plane, const std::set<xjdb::ElementId>& excludedIds,
                     const std::shared_ptr<SketchSnapContext>& context, SketchSnapSystem* snapSystem,
                     bool use3dSnap, xjge::Vector2& uv)
{
    const PlanePick pick = pickPointOnPlane(event, adapter, plane, &excludedIds, use3dSnap);
    if (!pick.found)
        return false;
    uv = plane.uv(toVector3(pick.point));
    if (!snapSystem)
        return true;
    // A 3-D snap wins: the sketch snap system only displays it and does not search for itself, so
    // uv stays at the snapped point.
    if (pick.snapResult) {
        snapSystem->showSnapResult(toSketchSnapResult(plane, context, uv, pick.snapResult));
        return true;
    }
    // Without a sketch snap uv keeps the point under the cursor.
    if (std::shared_ptr<SketchSnapResult> snapped = snapSystem->snap(event, adapter, uv, context))
        uv = snapped->point;
    return true;
}

std::shared_ptr<SketchSnapResult> toSketchSnapResult(const xj3d::SketchPlane& plane,
                                                     const std::shared_ptr<SketchSnapContext>& context,
                                                     const xjge::Vector2& uv,
                                                     const std::shared_ptr<xjap::SnapResult>& result)
{
    const auto* point = dynamic_cast<const SnapResultPoint*>(result.get());
    const auto* snapPoint = point ? dynamic_cast<const SnapPoint*>(point->getSnapObject().get()) : nullptr;
    // A sketch snap object needs the id of an element; a snap without one gives an empty result.
    if (!snapPoint || snapPoint->getElementId().isNull())
        return {};
    const xjdb::ElementId& id = snapPoint->getElementId();
    std::shared_ptr<SketchSnapObject> object;
    switch (snapPoint->getPointType()) {
    case 1:
        object = std::make_shared<EndPointSnapObject>(id, 0, uv);
        break;
    case 2:
        object = std::make_shared<MiddlePointSnapObject>(id, 0, uv);
        break;
    case 3:
        object = std::make_shared<CenterPointSnapObject>(id, 0, uv);
        break;
    // Other point types have no counterpart here and also give an empty result.
    default:
        return {};
    }
    return makeSketchSnapResult(plane, uv, context, std::move(object));
}

bool pickSketchPointNoSnap(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                           const xj3d::SketchPlane& plane, xjge::Vector2& uv)
{
    // No excluded ids are needed because the snap system is not asked. On failure uv keeps its old
    // value.
    PlanePick pick = pickPointOnPlane(event, adapter, plane, nullptr, false);
    if (pick.found)
        uv = plane.uv(toVector3(pick.point));
    return pick.found;
}

bool pickHeight(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                const xj3d::SketchPlane& plane, const xjge::Vector2& planePoint,
                const std::set<xjdb::ElementId>& excludedIds, double& height)
{
    height = 0.0;
    CursorRay ray;
    if (!cursorRay(dynamic_cast<osgViewer::View*>(&adapter), event.getX(), event.getY(), ray))
        return false;
    const osg::Vec3d n = toVec3d(plane.getNormal());
    osg::Vec3d p;
    if (snappedPoint(snapAt(event.getX(), event.getY(), &excludedIds), p)) {
        // The distance from the origin along the normal equals the distance from planePoint, since
        // both lie in the plane; the two branches thus measure the same height.
        height = (p - toVec3d(plane.getOrigin())) * n;
        return true;
    }
    const osg::Vec3d q0 = toVec3d(plane.value(planePoint));
    osg::Vec3d onRay, onAxis;
    // When the view looks straight along the normal the lines are parallel and no height can be
    // read; it stays 0 and the call still succeeds.
    if (closestPointsOfLines(ray.nearPoint, ray.farPoint, q0, q0 + n, onRay, onAxis))
        height = (onAxis - q0) * n;
    return true;
}

bool pickDistanceAlongAxis(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                           const osg::Vec3d& basePoint, double& distance, GuiCmdMakeElement* maker)
{
    distance = 0.0;
    CursorRay ray;
    if (!cursorRay(dynamic_cast<osgViewer::View*>(&adapter), event.getX(), event.getY(), ray))
        return false;
    std::set<xjdb::ElementId> excluded;
    // The maker's own elements are excluded, or the point would snap to the very geometry it is
    // shaping.
    if (maker)
        maker->collectElementIds(excluded);
    osg::Vec3d p;
    // The snapped point replaces the far end, so the line now runs from the near point through it,
    // and the axis point closest to that line is taken. pickHeight differs: it projects the
    // snapped point onto the normal.
    if (snappedPoint(snapAt(event.getX(), event.getY(), &excluded), p))
        ray.farPoint = p;
    osg::Vec3d d = maker ? toVec3d(maker->getDirection()) : osg::Vec3d(0, 0, 1);
    osg::Vec3d onRay, onAxis;
    // The helper normalises its own copy of the direction, but the product uses d as given, so the
    // result is a true length only for a unit direction. With parallel lines the distance stays 0
    // and the result is still true.
    if (closestPointsOfLines(ray.nearPoint, ray.farPoint, basePoint, basePoint + d, onRay, onAxis))
        distance = d * (onAxis - basePoint);
    return true;
}

bool acceptSketchPointInRange(const xjge::Vector2& point)
{
    // Both limits are included, and NaN fails the comparisons and counts as out of range.
    auto inRange = [](double v) { return v >= -xj3d::kMaxValue && v <= xj3d::kMaxValue; };
    if (inRange(point.x()) && inRange(point.y()))
        return true;
    // Points arrive inside the view's frame, drawn from the GL widget's
    // paint: a modal box there would run further frames inside that paint.
    QTimer::singleShot(0, QCoreApplication::instance(), [] { showRangeWarning(-xj3d::kMaxValue, xj3d::kMaxValue); });
    return false;
}

double roundAngleToTenthDegree(double radians)
{
    const double degrees = radians * 180.0 / M_PI;
    // For example 12.34 degrees becomes 123.4, rounds to 123 and comes back as 12.3 degrees in
    // radians. Halves round away from zero, so opposite angles stay opposite.
    return std::round(degrees * 10.0) / 10.0 * M_PI / 180.0;
}

bool pickAngle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
               const xj3d::SketchPlane& plane, const xjge::Vector2& referenceDirection,
               const std::set<xjdb::ElementId>& excludedIds, double& angle)
{
    angle = 0.0;
    osg::Vec3d p;
    if (snappedPoint(snapAt(event.getX(), event.getY(), &excludedIds), p)) {
        // The plane coordinates are taken as a vector from the plane's origin, which is thus the
        // centre of the angle. A snapped angle is not rounded, because rounding would turn it away
        // from the snapped point.
        angle = xjge::Vector2::rotationAngle(referenceDirection, plane.uv(toVector3(p)));
        return true;
    }
    CursorRay ray;
    if (!cursorRay(dynamic_cast<osgViewer::View*>(&adapter), event.getX(), event.getY(), ray))
        return false;
    osg::Vec3d hit;
    if (!intersectRayPlane(ray.nearPoint, ray.direction, plane, hit))
        return false;
    angle = roundAngleToTenthDegree(xjge::Vector2::rotationAngle(referenceDirection, plane.uv(toVector3(hit))));
    return true;
}

bool closestPointsOfLines(const osg::Vec3d& aStart, const osg::Vec3d& aEnd, const osg::Vec3d& bStart,
                          const osg::Vec3d& bEnd, osg::Vec3d& onA, osg::Vec3d& onB)
{
    osg::Vec3d dA = aEnd - aStart;
    osg::Vec3d dB = bEnd - bStart;
    // normalize() returns the former length, so 0 means a line whose two points coincide and that
    // has no direction.
    if (dA.normalize() == 0.0 || dB.normalize() == 0.0)
        return false;
    const double a = dA * dA, b = dB * dB, c = dA * dB;
    const double det = a * b - c * c;
    // With unit directions det = sin^2 of the angle between the lines; the
    // tolerance is relative to a*b so rounding noise of parallel lines fails.
    if (!(det > 1e-12 * a * b))
        return false;
    const osg::Vec3d w = aStart - bStart;
    // s and t are signed distances along the unit directions and may fall outside the given
    // points. For a line along x through (0,0,5) and one along y through (3,0,0), s is 3 and t is
    // 0, giving (3,0,5) and (3,0,0).
    const double s = (c * (dB * w) - b * (dA * w)) / det;
    const double t = (a * (dB * w) - c * (dA * w)) / det;
    onA = aStart + dA * s;
    onB = bStart + dB * t;
    return true;
}

/*
 * Steers a 3D view on top of the trackball manipulator: middle drag rotates, Shift with middle
 * drag pans, and the wheel zooms about the cursor. Each event first records the view's camera,
 * whose projection then decides between the orthographic and the perspective code. Orthographic
 * zoom scales the projection bounds, while perspective zoom changes the orbit distance. Both first
 * move the orbit centre to the cursor and afterwards move it back by the offset measured at the
 * new scale.
 */
#include "scene/CameraManipulator3d.h"

#include <osg/Camera>
#include <osg/Viewport>
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/LineSegmentIntersector>

#include <GeomAPI_IntCS.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>

#include <algorithm>
#include <cmath>

namespace {

// Shorter vectors than this are not used as directions.
constexpr double kTinyLength = 1e-12;

bool isFinite(const osg::Vec3d& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

}  // namespace

// A null camera gives the empty, invalid box.
osg::BoundingBox computeVisibleBox(osg::Camera* camera)
{
    osg::BoundingBox box;
    if (!camera)
        return box;
    const osg::Matrixd inverse = osg::Matrixd::inverse(camera->getProjectionMatrix() * camera->getViewMatrix());
    const osg::Vec3f corners[4] = {osg::Vec3f(-1, -1, 0), osg::Vec3f(1, -1, 0), osg::Vec3f(-1, 1, 0),
                                   osg::Vec3f(1, 1, 0)};
    for (const osg::Vec3f& corner : corners)
        box.expandBy(inverse.preMult(corner));
    return box;
}

CameraManipulator3d::CameraManipulator3d()
    : osgGA::TrackballManipulator(osgGA::StandardManipulator::UPDATE_MODEL_SIZE |
                                  osgGA::StandardManipulator::PROCESS_MOUSE_WHEEL)
{
    // Without throwing, the camera stops when the button is released instead of spinning on.
    setAllowThrow(false);
}

CameraManipulator3d::~CameraManipulator3d() = default;

bool CameraManipulator3d::handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    // Keys are the commands' (the trackball's Space would jump home).
    if (event.getEventType() == osgGA::GUIEventAdapter::KEYDOWN)
        return false;
    // Must come before the base call, which dispatches to the drag and wheel methods below that
    // read this camera. It is null when the adapter is no view.
    osg::View* view = adapter.asView();
    camera = view ? view->getCamera() : nullptr;
    return osgGA::TrackballManipulator::handle(event, adapter);
}

void CameraManipulator3d::setNode(osg::Node* node)
{
    // The base call refreshes _modelSize, so it has to run first. A size of 50 gives a clipRange
    // of 500; an empty node keeps the earlier range.
    osgGA::TrackballManipulator::setNode(node);
    if (_modelSize > 0.0)
        clipRange = 10.0 * _modelSize;
}

// Stores any size, but only a positive one changes clipRange.
void CameraManipulator3d::setModelSize(double size)
{
    _modelSize = size;
    if (size > 0.0)
        clipRange = 10.0 * size;
}

bool CameraManipulator3d::handleMouseDrag(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    // Only a drag with the right button alone is left to other handlers. Left and right together
    // still pass, and the base treats them as the middle button.
    if (event.getButtonMask() == osgGA::GUIEventAdapter::RIGHT_MOUSE_BUTTON)
        return false;
    return osgGA::TrackballManipulator::handleMouseDrag(event, adapter);
}

bool CameraManipulator3d::handleMouseWheel(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (!camera)
        return false;
    double left, right, bottom, top, zNear, zFar;
    // The call fails for a perspective matrix, which makes it the test for the kind of projection;
    // the values are not used here.
    if (camera->getProjectionMatrixAsOrtho(left, right, bottom, top, zNear, zFar))
        return zoomOrtho(event, adapter);
    return zoomPerspective(event, adapter);
}

// Reports the drag as handled but moves nothing; rotation sits on the middle button, which calls
// the base version directly.
bool CameraManipulator3d::performMovementLeftMouseButton(const double, const double, const double)
{
    return true;
}

bool CameraManipulator3d::performMovementRightMouseButton(const double, const double, const double)
{
    return true;
}

bool CameraManipulator3d::performMovementMiddleMouseButton(const double eventTimeDelta, const double dx,
                                                           const double dy)
{
    const bool shift = _ga_t0.valid() && (_ga_t0->getModKeyMask() & osgGA::GUIEventAdapter::MODKEY_SHIFT) != 0;
    // The qualified call reaches the trackball's rotation; an unqualified one would end in the
    // empty override above.
    if (!shift)
        return osgGA::TrackballManipulator::performMovementLeftMouseButton(eventTimeDelta, dx, dy);
    double left, right, bottom, top, zNear, zFar;
    if (camera && camera->getProjectionMatrixAsOrtho(left, right, bottom, top, zNear, zFar)) {
        // Orthographic picture size does not depend on the orbit distance, so the pan scales with
        // the projection's larger extent. With bounds 200 by 100, a throw scale of 1 and dx = 0.5,
        // the centre moves by 200 * -0.3 * 0.5 = -30, and the model follows the cursor.
        const float scale =
            static_cast<float>(getThrowScale(eventTimeDelta) * std::max(right - left, top - bottom) * -0.3f);
        panModel(scale * dx, scale * dy, 0.0);
        return true;
    }
    return osgGA::TrackballManipulator::performMovementMiddleMouseButton(eventTimeDelta, dx, dy);
}

// Pans the cursor's point to the middle, sets the orbit depth, scales the bounds and pans back.
// Needs a viewport, and returns false without one.
bool CameraManipulator3d::zoomOrtho(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (!camera || !camera->getViewport())
        return false;
    const osg::Viewport* viewport = camera->getViewport();
    const osg::Vec3f centre(static_cast<float>(viewport->x() + viewport->width() * 0.5),
                            static_cast<float>(viewport->y() + viewport->height() * 0.5), 0.0f);
    const osg::Vec3f mouse(event.getX(), event.getY(), 0.0f);

    // Bring the point under the cursor to the middle of the view.
    osg::Matrixd toEye = osg::Matrixd::inverse(camera->getProjectionMatrix() * viewport->computeWindowMatrix());
    osg::Vec3f c = toEye.preMult(centre);
    osg::Vec3f m = toEye.preMult(mouse);
    panModel(m.x() - c.x(), m.y() - c.y(), 0.0);

    // Move the orbit centre along the line of sight to the depth of what is
    // under the cursor (as drawn in the last frame).
    osg::Vec3d eye, orbitCentre, up;
    getTransformation(eye, orbitCentre, up);
    osg::ref_ptr<osgUtil::LineSegmentIntersector> intersector =
        new osgUtil::LineSegmentIntersector(osgUtil::Intersector::WINDOW, event.getX(), event.getY());
    intersector->setIntersectionLimit(osgUtil::Intersector::LIMIT_ONE_PER_DRAWABLE);
    osgUtil::IntersectionVisitor pickable(intersector.get());
    // Nodes with a low mask bit are tried first; those with high bits count only when the first
    // pass hits nothing. With no hit at all, the orbit centre keeps its depth.
    pickable.setTraversalMask(0x0000ffff);
    camera->accept(pickable);
    if (!intersector->containsIntersections()) {
        osgUtil::IntersectionVisitor drawnOnly(intersector.get());
        drawnOnly.setTraversalMask(0xffff0000);
        camera->accept(drawnOnly);
    }
    if (intersector->containsIntersections()) {
        const osg::Vec3d a = orbitCentre - eye;
        const double length = a.length();
        // Avoids a division by zero when the eye sits on the centre; v is then zero and the new
        // centre is the eye.
        const osg::Vec3d v = length == 0.0 ? a : a / length;
        const osg::Vec3d p = intersector->getFirstIntersection().getWorldIntersectPoint();
        // h is the hit's depth along the line of sight. Eye (0, 0, 100), centre at the origin and
        // a hit at z = 30 give h = 70, centre z = 30 and eye z = 130. Eye and centre move
        // together, so the orthographic picture does not shift.
        const double h = v * (p - eye);
        const osg::Vec3d newCentre = eye + v * h;
        setTransformation(newCentre - a, newCentre, up);
    }

    double left, right, bottom, top, zNear, zFar;
    camera->getProjectionMatrixAsOrtho(left, right, bottom, top, zNear, zFar);
    const osg::BoundingBox visible = computeVisibleBox(camera);
    // The root of a quarter of the squared diagonal is half the diagonal, so a diagonal of 100
    // gives g = 80.
    const double g = 1.6 * std::sqrt(0.25f * (visible._max - visible._min).length2());
    getTransformation(eye, orbitCentre, up);
    const double distance = (orbitCentre - eye).length();

    const double f = getWheelZoomFactor();
    // k above 1 widens the bounds and shows more. With a factor of 0.1, bounds of ±50 become ±55
    // on SCROLL_UP and ±45 on SCROLL_DOWN. Beyond the limits on g, k stays 1 and that direction
    // stops.
    double k = 1.0;
    if (event.getScrollingMotion() == osgGA::GUIEventAdapter::SCROLL_UP)
        k = g <= 1e7 ? 1.0 + f : 1.0;
    else if (event.getScrollingMotion() == osgGA::GUIEventAdapter::SCROLL_DOWN)
        k = g >= 1e-5 ? 1.0 - f : 1.0;
    // The depth range lies evenly around the orbit centre and is capped by clipRange: distance 100
    // and n = 88 give 12 to 188. A negative near value is valid in an orthographic projection.
    const double n = std::min(clipRange, k * g);
    camera->setProjectionMatrixAsOrtho(k * left, k * right, k * bottom, k * top, distance - n, distance + n);
    adapter.requestRedraw();
    adapter.requestContinuousUpdate(isAnimating() || _thrown);

    // Pan back so that the model point under the cursor stays there.
    toEye = osg::Matrixd::inverse(camera->getProjectionMatrix() * viewport->computeWindowMatrix());
    c = toEye.preMult(centre);
    m = toEye.preMult(mouse);
    panModel(-(m.x() - c.x()), -(m.y() - c.y()), 0.0);
    return true;
}

// Finds the vector from the orbit centre to the point under the cursor, on the plane through the
// centre that faces the eye. The caller must have checked the camera and its viewport. On false,
// shift is not to be used.
bool CameraManipulator3d::cursorShift(float mouseX, float mouseY, osg::Vec3d& shift) const
{
    const osg::Viewport* viewport = camera->getViewport();
    // Uses the manipulator's own matrix, since the camera's view matrix is not updated until a
    // later frame and would miss the changes made between two calls.
    const osg::Matrixd toWorld = osg::Matrixd::inverse(getInverseMatrix() * camera->getProjectionMatrix() *
                                                       viewport->computeWindowMatrix());
    const osg::Vec3d cursor = toWorld.preMult(osg::Vec3d(mouseX, mouseY, 0.0));
    const osg::Vec3d eye = _center + _rotation * osg::Vec3d(0.0, 0.0, _distance);
    const osg::Vec3d normal = _rotation * osg::Vec3d(0.0, 0.0, 1.0);
    const osg::Vec3d toCentre = _center - eye;
    const osg::Vec3d toCursor = cursor - eye;
    // Degenerate directions (an eye on the centre, a cursor on the eye, or
    // numbers gone bad) would raise inside Open CASCADE: no shift then.
    if (!isFinite(cursor) || !isFinite(eye) || !isFinite(normal) || toCentre.length() < kTinyLength ||
        toCursor.length() < kTinyLength || normal.length() < kTinyLength)
        return false;
    try {
        // Turns a signal raised inside Open CASCADE into a Standard_Failure, which the catch below
        // handles.
        OCC_CATCH_SIGNALS
        const gp_Pnt origin(eye.x(), eye.y(), eye.z());
        const Handle(Geom_Plane) plane =
            new Geom_Plane(gp_Pnt(_center.x(), _center.y(), _center.z()), gp_Dir(normal.x(), normal.y(), normal.z()));
        GeomAPI_IntCS alongSight(new Geom_Line(origin, gp_Dir(toCentre.x(), toCentre.y(), toCentre.z())), plane);
        GeomAPI_IntCS alongCursor(new Geom_Line(origin, gp_Dir(toCursor.x(), toCursor.y(), toCursor.z())), plane);
        // A cursor ray parallel to the plane has no intersection point.
        if (!alongSight.IsDone() || !alongCursor.IsDone() || alongSight.NbPoints() < 1 || alongCursor.NbPoints() < 1)
            return false;
        const gp_Pnt a = alongSight.Point(1);
        const gp_Pnt b = alongCursor.Point(1);
        shift.set(b.X() - a.X(), b.Y() - a.Y(), b.Z() - a.Z());
    } catch (const Standard_Failure&) {
        return false;
    }
    return isFinite(shift);
}

// With distance 100 and a first shift of 20, a SCROLL_DOWN at factor 0.1 leaves distance 90 and a
// second shift of 18, so the centre ends 2 units nearer the cursor's point, which stays under the
// cursor. Returns true even for a skipped step, so the wheel event counts as handled.
bool CameraManipulator3d::zoomPerspective(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (!camera || !camera->getViewport())
        return false;
    const float x = event.getX();
    const float y = event.getY();
    const osg::Vec3d savedCentre = _center;
    const double savedDistance = _distance;

    // A step whose geometry fails is skipped whole: nothing moves.
    osg::Vec3d before;
    if (!cursorShift(x, y, before))
        return true;
    _center += before;

    const double f = static_cast<float>(getWheelZoomFactor());
    switch (event.getScrollingMotion()) {
    case osgGA::GUIEventAdapter::SCROLL_UP:
        // False keeps zoomModel from pushing the centre forward at the minimum distance; only the
        // distance may change between the two shifts.
        zoomModel(f, false);
        adapter.requestRedraw();
        adapter.requestContinuousUpdate(isAnimating() || _thrown);
        break;
    case osgGA::GUIEventAdapter::SCROLL_DOWN:
        zoomModel(-f, false);
        adapter.requestRedraw();
        adapter.requestContinuousUpdate(isAnimating() || _thrown);
        break;
    default:
        break;
    }

    osg::Vec3d after;
    if (!cursorShift(x, y, after)) {
        // Centre and distance are the only state changed so far, so restoring both undoes the
        // step.
        _center = savedCentre;
        _distance = savedDistance;
        return true;
    }
    _center -= after;
    return true;
}

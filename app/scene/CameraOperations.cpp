/*
 * Changes the projection and the viewpoint of a view by reading eye, orbit centre and up vector
 * from its trackball manipulator, computing new ones and writing them back. Positions go through
 * the manipulator, while projection matrices and the near and far mode are set on the camera
 * itself. The fixed views all end in setViewDirection, which keeps the centre and the distance.
 * fitViewToBound works out a new centre and distance and, unless the projection is a usable
 * perspective, a new orthographic rectangle and depth range as well.
 */
#include "scene/CameraOperations.h"

#include "scene/CameraManipulator3d.h"
#include "scene/Conversions.h"
#include "shell/Application.h"
#include "sketch/SketchEnvironment.h"

#include <xj3d/SketchPlane.h>
#include <xjap/EnvManager.h>

#include <osg/Camera>
#include <osg/Quat>
#include <osg/Viewport>
#include <osgGA/TrackballManipulator>
#include <osgViewer/View>

#include <cmath>

namespace {

// The fixed isometric turn of the camera (also its home position).
const osg::Quat kIsometric(0.4247080087661743, 0.17591999471187592, 0.3398509919643402, 0.8204730153083801);

// A manipulator of another class gives null too, so the callers treat it like a missing view.
osgGA::TrackballManipulator* trackballOf(osgViewer::View* view)
{
    return view ? dynamic_cast<osgGA::TrackballManipulator*>(view->getCameraManipulator()) : nullptr;
}

osg::Camera* cameraOf(osgViewer::View* view)
{
    return view ? view->getCamera() : nullptr;
}

}  // namespace

osg::Vec3d isometricViewDirection()
{
    osg::Vec3d direction = kIsometric * osg::Vec3d(0.0, 0.0, -1.0);
    direction.normalize();
    return direction;
}

osg::Vec3d isometricViewUp()
{
    // Comes to about (-0.408, 0.408, 0.816), that is (-1, 1, 2)/sqrt(6), which is perpendicular to
    // the viewing direction.
    osg::Vec3d up = kIsometric * osg::Vec3d(0.0, 1.0, 0.0);
    up.normalize();
    return up;
}

bool getViewDirection(osgViewer::View* view, osg::Vec3d& direction)
{
    osgGA::TrackballManipulator* trackball = trackballOf(view);
    if (!cameraOf(view) || !trackball)
        return false;
    osg::Vec3d eye, centre, up;
    trackball->getTransformation(eye, centre, up);
    direction = centre - eye;
    direction.normalize();
    return true;
}

void setOrthoProjection(osgViewer::View* view)
{
    osg::Camera* camera = cameraOf(view);
    osgGA::TrackballManipulator* trackball = trackballOf(view);
    if (!camera || !trackball)
        return;
    double left, right, bottom, top, zNear, zFar;
    // Fails for a matrix that is already orthographic, so a second call changes nothing.
    if (!camera->getProjectionMatrixAsFrustum(left, right, bottom, top, zNear, zFar))
        return;
    osg::Vec3d eye, centre, up;
    trackball->getTransformation(eye, centre, up);
    const double distance = (centre - eye).length();
    // With the automatic near and far off, the depth range passed below stays in force. Clearing
    // the inheritance bit keeps the camera's own mode from being replaced by an inherited one.
    camera->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
    camera->setInheritanceMask(camera->getInheritanceMask() & ~osg::CullSettings::COMPUTE_NEAR_FAR_MODE);
    // The frustum's edges are measured on the near plane; similar triangles carry them to the
    // plane through the orbit centre. With distance 100, zNear 2 and top 0.5, s is 50 and the new
    // top is 25.
    const double s = distance / zNear;
    camera->setProjectionMatrixAsOrtho(s * left, s * right, s * bottom, s * top, zNear, zFar);
}

void setPerspectiveProjection(osgViewer::View* view)
{
    osg::Camera* camera = cameraOf(view);
    osgGA::TrackballManipulator* trackball = trackballOf(view);
    if (!camera || !trackball)
        return;
    double left, right, bottom, top, zNear, zFar;
    if (!camera->getProjectionMatrixAsOrtho(left, right, bottom, top, zNear, zFar))
        return;
    osg::Vec3d eye, centre, up;
    trackball->getTransformation(eye, centre, up);
    osg::Vec3d n = eye - centre;
    n.normalize();
    const double distance = top / std::tan(static_cast<float>(M_PI / 6.0));
    trackball->setTransformation(centre + n * distance, centre, up);
    camera->setProjectionMatrixAsPerspective(30.0, (right - left) / (top - bottom), 1.0, 10000.0);
    // In this mode the cull traversal derives near and far from the bounding volumes, so the 1 and
    // 10000 above are only starting values.
    camera->setComputeNearFarMode(osg::CullSettings::COMPUTE_NEAR_FAR_USING_BOUNDING_VOLUMES);
    camera->setInheritanceMask(camera->getInheritanceMask() & ~osg::CullSettings::COMPUTE_NEAR_FAR_MODE);
}

namespace {

bool isFinite(const osg::Vec3d& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

// Farther than this many depth margins the eye is too far from what it
// shows for single-precision drawing; such a distance is left over from an
// earlier fit of a far larger model.
constexpr double kMaxEyeDistanceInMargins = 100.0;

}  // namespace

void fitViewToBound(osgViewer::View* view, const osg::BoundingSphere& sphere)
{
    osg::Camera* camera = cameraOf(view);
    osgGA::TrackballManipulator* trackball = trackballOf(view);
    if (!camera || !trackball)
        return;
    // Every number of the fit comes from the bound and the viewport, never
    // from a camera that an earlier, meaningless drawing may have left
    // infinite or NaN: a fit always gives a finite camera.
    double radius = sphere.radius() > 0.0f ? sphere.radius() : 100.0;
    osg::Vec3d centreOfSphere = sphere.center();
    if (!isFinite(centreOfSphere) || !std::isfinite(radius)) {
        centreOfSphere = osg::Vec3d();
        radius = 100.0;
    }
    osg::Vec3d eye, centre, up;
    trackball->getTransformation(eye, centre, up);
    osg::Vec3d direction = centre - eye;
    // normalize() returns the former length and leaves a unit vector behind, so this test also
    // prepares direction for its use below. A failure replaces direction and up as a pair, because
    // one fallback vector need not fit the other old one.
    if (!isFinite(direction) || !isFinite(up) || direction.normalize() == 0.0 || up.length2() == 0.0) {
        direction = isometricViewDirection();
        up = isometricViewUp();
    }

    osg::Vec3d target = centreOfSphere;
    if (std::shared_ptr<SketchEnvironment> sketching = currentSketchEnvironment())
        target = toVec3d(sketching->sketchPlane.project(toVector3(target)));

    double left, right, bottom, top, zNear, zFar;
    double fovy, aspect;
    const bool ortho = camera->getProjectionMatrixAsOrtho(left, right, bottom, top, zNear, zFar);
    if (!ortho && camera->getProjectionMatrixAsPerspective(fovy, aspect, zNear, zFar) && std::isfinite(fovy) &&
        fovy > 0.0 && fovy < 180.0 && std::isfinite(aspect) && aspect > 0.0) {
        // Half the opening angle spans the radius at the target: radius 100 and fovy 30 give 100 /
        // tan(15 degrees), about 373. In a view narrower than high the horizontal angle is the
        // smaller one, so an aspect of 0.5 doubles this to about 746.
        double distance = radius / std::tan(fovy * M_PI / 180.0 * 0.5);
        if (aspect < 1.0)
            distance /= aspect;
        trackball->setTransformation(target - direction * distance, target, up);
        return;
    }
    const double width = right - left;
    const double height = top - bottom;
    // The form !(width > 0.0) also catches NaN, which a test for width <= 0.0 would let through.
    if (!ortho || !std::isfinite(left) || !std::isfinite(right) || !std::isfinite(bottom) || !std::isfinite(top) ||
        !(width > 0.0) || !(height > 0.0)) {
        // No usable projection: the orthographic one the program starts
        // with, shaped like the viewport.
        const osg::Viewport* viewport = camera->getViewport();
        const double shape = viewport && viewport->height() > 0 ? viewport->width() / viewport->height() : 1.0;
        left = -shape;
        right = shape;
        bottom = -1.0;
        top = 1.0;
        camera->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
        camera->setInheritanceMask(camera->getInheritanceMask() & ~osg::CullSettings::COMPUTE_NEAR_FAR_MODE);
    }
    // The larger factor wins, so the tighter side still holds the diameter plus 5 percent. Radius
    // 100 and a rectangle of 4 by 2 give 52.5 and 105; scaling by 105 makes it 420 by 210 and
    // keeps its shape.
    const double g = std::max(2.1 * radius / (right - left), 2.1 * radius / (top - bottom));
    left *= g;
    right *= g;
    bottom *= g;
    top *= g;
    // The depth range holds the visible rectangle's half diagonal on either
    // side of the orbit centre, so the whole sphere lies inside it.
    const double margin = 1.05 * 0.5 * std::sqrt((right - left) * (right - left) + (top - bottom) * (top - bottom));
    double distance = (centre - eye).length();
    // The negated test also rejects a NaN distance. Orthographic size does not depend on the eye's
    // distance, so replacing it leaves the picture's scale alone. For the 420 by 210 rectangle
    // margin is about 246.5, and distances up to about 24650 are kept.
    if (!(distance > 0.0 && distance <= kMaxEyeDistanceInMargins * margin))
        distance = margin;
    trackball->setTransformation(target - direction * distance, target, up);
    // A kept distance smaller than margin makes the near value negative, which an orthographic
    // projection allows: the near plane then lies behind the eye.
    camera->setProjectionMatrixAsOrtho(left, right, bottom, top, distance - margin, distance + margin);
}

// The direction must have unit length, since it is multiplied by the old distance to place the
// eye; another length would change the distance.
void setViewDirection(osgViewer::View* view, const osg::Vec3d& direction, const osg::Vec3d& up)
{
    osgGA::TrackballManipulator* trackball = trackballOf(view);
    if (!cameraOf(view) || !trackball)
        return;
    osg::Vec3d eye, centre, oldUp;
    trackball->getTransformation(eye, centre, oldUp);
    const double distance = (eye - centre).length();
    trackball->setTransformation(centre - direction * distance, centre, up);
}

void setFrontView(osgViewer::View* view)
{
    setViewDirection(view, osg::Vec3d(0, 1, 0), osg::Vec3d(0, 0, 1));
}

void setBackView(osgViewer::View* view)
{
    setViewDirection(view, osg::Vec3d(0, -1, 0), osg::Vec3d(0, 0, 1));
}

void setLeftView(osgViewer::View* view)
{
    setViewDirection(view, osg::Vec3d(1, 0, 0), osg::Vec3d(0, 0, 1));
}

void setRightView(osgViewer::View* view)
{
    setViewDirection(view, osg::Vec3d(-1, 0, 0), osg::Vec3d(0, 0, 1));
}

void setTopView(osgViewer::View* view)
{
    // The line of sight is the z axis here, so z cannot serve as the up vector as it does in the
    // side views.
    setViewDirection(view, osg::Vec3d(0, 0, -1), osg::Vec3d(0, 1, 0));
}

void setBottomView(osgViewer::View* view)
{
    setViewDirection(view, osg::Vec3d(0, 0, 1), osg::Vec3d(0, -1, 0));
}

void setIsometricView(osgViewer::View* view)
{
    setViewDirection(view, isometricViewDirection(), isometricViewUp());
}

void setViewNormalToPlane(osgViewer::View* view, const xj3d::SketchPlane& plane)
{
    osgGA::TrackballManipulator* trackball = trackballOf(view);
    if (!cameraOf(view) || !trackball)
        return;
    osg::Vec3d eye, centre, up;
    trackball->getTransformation(eye, centre, up);
    const double distance = (centre - eye).length();
    // Only the part of the centre's offset along the normal is removed, so the view stays near
    // what it showed. The eye goes to the side the normal points to.
    const osg::Vec3d newCentre = toVec3d(plane.project(toVector3(centre)));
    trackball->setTransformation(newCentre + toVec3d(plane.getNormal()) * distance, newCentre, toVec3d(plane.getYDir()));
}

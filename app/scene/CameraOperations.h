#pragma once

#include <osg/BoundingSphere>
#include <osg/Vec3d>

namespace osgViewer {
class View;
}
namespace xj3d {
class SketchPlane;
}

// Camera operations on the one OpenSceneGraph view. Each does nothing
// without a view or camera; they move the camera through the view's
// trackball manipulator.

// The unit vector from the eye to the orbit centre; false (and the vector
// untouched) without a trackball manipulator.
bool getViewDirection(osgViewer::View* view, osg::Vec3d& direction);
// A perspective projection becomes an orthographic one of the same apparent size.
void setOrthoProjection(osgViewer::View* view);
// An orthographic projection becomes a 30-degree perspective.
void setPerspectiveProjection(osgViewer::View* view);
// Centres the view on the sphere and sizes it to show the whole sphere (a
// sphere without radius counts as radius 100). While a sketch is edited the
// view is centred on the sketch plane's point nearest to the sphere's centre.
// The camera comes out finite whatever it was before, its depth range taken
// from the sphere; a sphere that is not finite counts as radius 100 about
// the origin.
void fitViewToBound(osgViewer::View* view, const osg::BoundingSphere& sphere);
// Looks along the direction at the current centre from the same distance.
void setViewDirection(osgViewer::View* view, const osg::Vec3d& direction, const osg::Vec3d& up);
void setFrontView(osgViewer::View* view);
void setBackView(osgViewer::View* view);
void setLeftView(osgViewer::View* view);
void setRightView(osgViewer::View* view);
void setTopView(osgViewer::View* view);
void setBottomView(osgViewer::View* view);
void setIsometricView(osgViewer::View* view);
// Looks at the plane along its normal with the plane's y direction up.
void setViewNormalToPlane(osgViewer::View* view, const xj3d::SketchPlane& plane);

// The isometric viewing direction, (-1, 1, -1)/sqrt(3), and its up vector.
osg::Vec3d isometricViewDirection();
osg::Vec3d isometricViewUp();

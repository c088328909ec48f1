#pragma once

#include <osg/BoundingBox>
#include <osgGA/TrackballManipulator>

namespace osg {
class Camera;
}

// The camera manipulator of the 3-D view: a trackball with the program's own
// mouse mapping. The middle button (or left and right together) orbits, with
// Shift it pans; the left and right buttons are left to the commands; the
// wheel zooms about the cursor; keys are ignored.
class CameraManipulator3d : public osgGA::TrackballManipulator {
public:
    CameraManipulator3d();

    bool handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    using osgGA::TrackballManipulator::handle;
    void setNode(osg::Node* node) override;

    bool zoomOrtho(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter);
    bool zoomPerspective(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter);
    // The clip range follows a positive size (ten times it).
    void setModelSize(double size);

    double getClipRange() const { return clipRange; }
    double getModelSize() const { return _modelSize; }
    osg::Camera* getCapturedCamera() const { return camera; }

protected:
    ~CameraManipulator3d() override;

    bool handleMouseDrag(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool handleMouseWheel(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool performMovementLeftMouseButton(const double eventTimeDelta, const double dx, const double dy) override;
    bool performMovementMiddleMouseButton(const double eventTimeDelta, const double dx, const double dy) override;
    bool performMovementRightMouseButton(const double eventTimeDelta, const double dx, const double dy) override;

private:
    // The shift of the orbit centre that brings the point under the cursor
    // onto the line of sight, in the plane through the centre facing the
    // eye; false when the geometry is degenerate.
    bool cursorShift(float mouseX, float mouseY, osg::Vec3d& shift) const;

    osg::Camera* camera = nullptr;
    double clipRange = 1000.0;
};

// The box of the four corners of the normalised view rectangle unprojected
// through inverse(projection x view) (in that order).
osg::BoundingBox computeVisibleBox(osg::Camera* camera);

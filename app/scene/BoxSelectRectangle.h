#pragma once

#include <osg/Camera>
#include <osg/Geometry>
#include <osg/LineStipple>
#include <osg/observer_ptr>

namespace osgViewer {
class View;
}

// The rubber-band rectangle of box selection: a head-up camera over the
// view drawing one line loop, solid for a window box and dashed for a
// crossing box. Corners are window pixels, origin bottom left, y up.
class BoxSelectRectangle : public osg::Camera {
public:
    explicit BoxSelectRectangle(osgViewer::View* view);

    osgViewer::View* getView() const;

    // Puts the outline under the camera unless it is there already.
    void show();
    void hide();
    void setCorners(double firstX, double firstY, double secondX, double secondY);

    bool isShown() const { return getNumChildren() != 0; }
    osg::Geometry* getOutline() const { return geometry.get(); }
    osg::Vec3Array* getOutlineVertices() const { return vertices.get(); }
    // Dashed while the second corner lies left of the first.
    bool isDashed() const;

protected:
    ~BoxSelectRectangle() override;

private:
    osg::observer_ptr<osgViewer::View> view;
    osg::ref_ptr<osg::Geometry> geometry;
    osg::ref_ptr<osg::Vec3Array> vertices;
    osg::ref_ptr<osg::LineStipple> stipple;
    double firstX = 0.0;
    double firstY = 0.0;
    double secondX = 0.0;
    double secondY = 0.0;
};

// Keeps the overlay's projection in step with its viewport, so the corners
// stay at their pixels when the window is resized.
class SelectBoxDrawCallback : public osg::Camera::DrawCallback {
public:
    explicit SelectBoxDrawCallback(BoxSelectRectangle* rectangle) : rectangle(rectangle) {}
    void operator()(osg::RenderInfo& renderInfo) const override;

private:
    // Not a strong reference: the camera owns its callback.
    osg::observer_ptr<BoxSelectRectangle> rectangle;
};

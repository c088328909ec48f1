#include "scene/BoxSelectRectangle.h"

#include <osgViewer/View>

BoxSelectRectangle::BoxSelectRectangle(osgViewer::View* view) : view(view)
{
    setReferenceFrame(osg::Transform::ABSOLUTE_RF);
    setRenderOrder(osg::Camera::POST_RENDER);
    // Drawn over the picture without touching it.
    setClearMask(0);
    setAllowEventFocus(false);
    setViewMatrix(osg::Matrixd::identity());
    setProjectionMatrixAsOrtho2D(0.0, 1.0, 0.0, 1.0);
}

BoxSelectRectangle::~BoxSelectRectangle() = default;

osgViewer::View* BoxSelectRectangle::getView() const
{
    osg::ref_ptr<osgViewer::View> locked;
    return view.lock(locked) ? locked.get() : nullptr;
}

/*
 * Draws the selection outline with a camera of its own, rendered after the scene in window pixels.
 * The geometry is built once and kept for the object's life; showing and hiding only attach or
 * detach it, and new corners rewrite its four vertices in place. A callback before each draw
 * refits the projection to the viewport.
 */
#include "scene/BoxSelectRectangle.h"

#include "scene/SceneColors.h"

#include <osg/LineWidth>
#include <osg/Viewport>
#include <osgViewer/View>

BoxSelectRectangle::BoxSelectRectangle(osgViewer::View* view) : view(view)
{
    setRenderOrder(osg::Camera::POST_RENDER);
    setReferenceFrame(osg::Transform::ABSOLUTE_RF);
    setAllowEventFocus(false);
    // Only depth: the scene's picture stays visible under the outline.
    setClearMask(GL_DEPTH_BUFFER_BIT);
    setViewMatrix(osg::Matrixd::identity());
    // The viewport object is shared with the view's camera, so a resize there is seen here as
    // well. Without one, a unit projection stands in.
    osg::Viewport* viewport = view && view->getCamera() ? view->getCamera()->getViewport() : nullptr;
    if (viewport) {
        setViewport(viewport);
        setProjectionMatrixAsOrtho2D(0.0, viewport->width(), 0.0, viewport->height());
    } else {
        setProjectionMatrixAsOrtho2D(0.0, 1.0, 0.0, 1.0);
    }
    setPreDrawCallback(new SelectBoxDrawCallback(this));

    geometry = new osg::Geometry;
    // The vertices change between frames; DYNAMIC makes a threaded viewer finish drawing them
    // before the next update.
    geometry->setDataVariance(osg::Object::DYNAMIC);
    geometry->setUseDisplayList(false);
    geometry->setUseVertexBufferObjects(true);
    vertices = new osg::Vec3Array(4);
    geometry->setVertexArray(vertices.get());
    auto* normals = new osg::Vec3Array;
    normals->push_back(osg::Vec3(0.0f, 0.0f, 1.0f));
    geometry->setNormalArray(normals, osg::Array::BIND_OVERALL);
    auto* colours = new osg::Vec4Array;
    colours->push_back(sceneColors::kSelectionBox);
    geometry->setColorArray(colours, osg::Array::BIND_OVERALL);
    geometry->addPrimitiveSet(new osg::DrawArrays(GL_LINE_LOOP, 0, 4));
    stipple = new osg::LineStipple(2, 0xF0F0);
    osg::StateSet* state = geometry->getOrCreateStateSet();
    // The stipple is attached but switched off, so the outline starts solid; setCorners switches
    // the mode.
    state->setAttributeAndModes(stipple.get(), osg::StateAttribute::OFF);
    state->setAttributeAndModes(new osg::LineWidth(1.6f));
    state->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
}

BoxSelectRectangle::~BoxSelectRectangle()
{
    stipple = nullptr;
    vertices = nullptr;
    geometry = nullptr;
}

// The lock ends on return, so the result does not keep the view alive. Null once the view is gone.
osgViewer::View* BoxSelectRectangle::getView() const
{
    osg::ref_ptr<osgViewer::View> locked;
    return view.lock(locked) ? locked.get() : nullptr;
}

void BoxSelectRectangle::show()
{
    if (getNumChildren() == 0)
        addChild(geometry.get());
}

void BoxSelectRectangle::hide()
{
    removeChild(geometry.get());
}

// Corners (300, 200) then (100, 50) run leftwards and give a dashed loop through (300, 200), (100,
// 200), (100, 50), (300, 50). Equal x values stay solid.
void BoxSelectRectangle::setCorners(double x1, double y1, double x2, double y2)
{
    firstX = x1;
    firstY = y1;
    secondX = x2;
    secondY = y2;
    geometry->getOrCreateStateSet()->setAttributeAndModes(
        stipple.get(), firstX > secondX ? osg::StateAttribute::ON : osg::StateAttribute::OFF);
    const auto fx = static_cast<float>(firstX), fy = static_cast<float>(firstY);
    const auto sx = static_cast<float>(secondX), sy = static_cast<float>(secondY);
    (*vertices)[0].set(fx, fy, 0.0f);
    (*vertices)[1].set(sx, fy, 0.0f);
    (*vertices)[2].set(sx, sy, 0.0f);
    (*vertices)[3].set(fx, sy, 0.0f);
    // The vertices live in a buffer object: dirty() has them uploaded again, and dirtyBound()
    // keeps culling from using the old extent.
    vertices->dirty();
    geometry->dirtyBound();
}

bool BoxSelectRectangle::isDashed() const
{
    const osg::StateSet* state = geometry->getStateSet();
    return state && (state->getMode(GL_LINE_STIPPLE) & osg::StateAttribute::ON) != 0;
}

// The lock keeps the overlay alive during the call; without a viewport the projection stays as it
// is.
void SelectBoxDrawCallback::operator()(osg::RenderInfo&) const
{
    osg::ref_ptr<BoxSelectRectangle> overlay;
    if (!rectangle.lock(overlay))
        return;
    if (const osg::Viewport* viewport = overlay->getViewport())
        overlay->setProjectionMatrixAsOrtho2D(0.0, viewport->width(), 0.0, viewport->height());
}

/*
 * Recolours and restyles scene graph nodes, and supplies the box and view-volume arithmetic for
 * picking. The functions share no state: each works on the node, box or polytope handed to it.
 * Line highlighting goes through the recursive recolouring, and the vertex test can take the
 * world-space polytope built from a window rectangle.
 */
#include "scene/SceneUtils.h"

#include "scene/SceneColors.h"

#include <xj3d/SketchPlane.h>

#include <osg/Camera>
#include <osg/Geometry>
#include <osg/Group>
#include <osg/LineStipple>
#include <osg/LineWidth>
#include <osg/Polytope>

bool setNodeColor(osg::Node* node, const osg::Vec4& colour)
{
    if (!node)
        return false;
    if (osg::Group* group = node->asGroup()) {
        for (unsigned i = 0; i < group->getNumChildren(); ++i) {
            if (osg::Node* child = group->getChild(i))
                setNodeColor(child, colour);
        }
        // A group answers true even when it is empty or none of its children could be coloured.
        return true;
    }
    osg::Geometry* geometry = node->asGeometry();
    if (!geometry)
        return false;
    if (auto* colours = dynamic_cast<osg::Vec4Array*>(geometry->getColorArray())) {
        std::fill(colours->begin(), colours->end(), colour);
        colours->dirty();
        geometry->dirtyGLObjects();
    } else {
        // Without a Vec4 colour array, one colour serves the whole geometry. The array is set
        // first because the binding is stored on it.
        auto* overall = new osg::Vec4Array(1);
        (*overall)[0] = colour;
        geometry->setColorArray(overall, osg::Array::BIND_UNDEFINED);
        geometry->setColorBinding(osg::Geometry::BIND_OVERALL);
    }
    return true;
}

void computeWindowPolytope(osg::Camera* camera, double x1, double y1, double x2, double y2, osg::Polytope& out)
{
    if (!camera)
        return;
    osg::Matrixd matrix;
    if (camera->getViewport())
        matrix = camera->getViewport()->computeWindowMatrix();
    // Pre-multiplying puts projection, then view, ahead of the window matrix, so a world point
    // passes through view, projection and window in that order.
    matrix.preMult(camera->getProjectionMatrix());
    matrix.preMult(camera->getViewMatrix());

    osg::Polytope window;
    // The planes face inwards and the corners may come in either order: x1 = 300, x2 = 100 keeps
    // 100 <= x <= 300. Depth is bounded only at the near side.
    window.add(osg::Plane(1.0, 0.0, 0.0, -std::min(x1, x2)));
    window.add(osg::Plane(-1.0, 0.0, 0.0, std::max(x1, x2)));
    window.add(osg::Plane(0.0, 1.0, 0.0, -std::min(y1, y2)));
    window.add(osg::Plane(0.0, -1.0, 0.0, std::max(y1, y2)));
    window.add(osg::Plane(0.0, 0.0, 1.0, 0.0));
    // Planes transform by the inverse of the point matrix, so the world-to-window matrix carries
    // them back to world space without an inversion.
    out.setAndTransformProvidingInverse(window, matrix);
}

osg::BoundingBoxf computeVertexBox(const osg::Vec3Array& vertices)
{
    osg::BoundingBoxf box;
    for (const osg::Vec3f& v : vertices)
        box.expandBy(v);
    return box;
}

void transformBoundingBox(osg::BoundingBoxf& box, const osg::Matrixd& matrix)
{
    // An invalid box has no real corners to transform, so it stays invalid.
    if (!box.valid() || matrix.isIdentity())
        return;
    osg::BoundingBoxf result;
    for (unsigned i = 0; i < 8; ++i)
        result.expandBy(matrix.preMult(osg::Vec3d(box.corner(i))));
    box = result;
}

void highlightLineGeometry(osg::Geometry* geometry, bool on, const osg::Vec4& colour)
{
    if (!geometry)
        return;
    setNodeColor(geometry, on ? colour : sceneColors::kLineNormal);
    osg::StateSet* state = geometry->getOrCreateStateSet();
    state->setAttributeAndModes(new osg::LineWidth(on ? 2.0f : 1.2f));
    // A highlighted line skips the depth test, so nearer geometry already drawn does not hide it.
    state->setMode(GL_DEPTH_TEST, on ? osg::StateAttribute::OFF : osg::StateAttribute::ON);
}

bool allVerticesInside(const osg::Vec3Array* vertices, const osg::Polytope& polytope)
{
    // No vertices, whether null or empty, counts as inside.
    if (!vertices)
        return true;
    for (const osg::Vec3f& v : *vertices) {
        if (!polytope.contains(v))
            return false;
    }
    return true;
}

osg::Vec3f toModelPoint(const xj3d::SketchPlane& plane, const xjge::Vector2& uv)
{
    const xjge::Vector3 p = plane.value(uv);
    return osg::Vec3f(static_cast<float>(p.x()), static_cast<float>(p.y()), static_cast<float>(p.z()));
}

void setCenterLineStipple(osg::StateSet* state)
{
    // The pattern is read from the low bit, each bit doubled: 6 off, 4 on, 6 off, 16 on.
    state->setAttributeAndModes(new osg::LineStipple(2, 0xFF18), osg::StateAttribute::ON);
}

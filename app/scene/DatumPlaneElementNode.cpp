/*
 * Shows a datum plane as a translucent rectangle and a border that share four corner vertices. The
 * rectangle is kept as limits in the plane's own u and v coordinates; prepareGeometry turns them
 * into corners and buildGeometry makes the two drawables. fitToBox later changes the limits and
 * rewrites the same corners in place, so the index arrays stay valid. Highlighting only changes
 * colours, line width and drawing order.
 */
#include "scene/DatumPlaneElementNode.h"

#include "scene/Conversions.h"
#include "scene/ElementClasses.h"
#include "scene/NodeGeometry.h"
#include "scene/SceneColors.h"
#include "scene/SceneUtils.h"

#include <xj3d/SketchPlane.h>
#include <xjdb/Database.h>
#include <xjdb/Element.h>

#include <osg/BlendFunc>
#include <osg/CullFace>
#include <osg/Depth>
#include <osg/LineWidth>
#include <osg/PolygonOffset>
#include <osg/Polytope>

namespace {

osg::Vec3f toModel(const xj3d::SketchPlane& plane, double u, double v)
{
    return toVec3f(plane.value(u, v));
}

}  // namespace

DatumPlaneElementNode::DatumPlaneElementNode(const xjdb::ElementId& id) : ElementNode(id) {}

DatumPlaneElementNode::~DatumPlaneElementNode() = default;

bool DatumPlaneElementNode::isInsidePolytope(const osg::Polytope& polytope) const
{
    return allVerticesInside(vertices.get(), polytope);
}

void DatumPlaneElementNode::removeChildren()
{
    ElementNode::removeChildren();
    fillGeometry = nullptr;
    borderGeometry = nullptr;
}

void DatumPlaneElementNode::releaseVertices()
{
    ElementNode::releaseVertices();
    normals = nullptr;
    triangleIndices = nullptr;
    borderIndices = nullptr;
}

void DatumPlaneElementNode::resetVertices()
{
    ElementNode::resetVertices();
    normals = new osg::Vec3Array;
    triangleIndices = new osg::UIntArray;
    borderIndices = new osg::UIntArray;
}

int DatumPlaneElementNode::prepareGeometry(Scene*, const xjdb::Element* element)
{
    normals = new osg::Vec3Array;
    triangleIndices = new osg::UIntArray;
    borderIndices = new osg::UIntArray;
    xj3d::SketchPlane plane;
    if (!elementClasses::getDatumPlane(element, plane))
        return 1;
    // The corners are appended, so vertices must exist and be empty at this point; fitToBox
    // rewrites them only when there are exactly four. They run around the rectangle, and fitToBox
    // has to keep this order.
    vertices->push_back(toModel(plane, uMin, vMin));
    vertices->push_back(toModel(plane, uMax, vMin));
    vertices->push_back(toModel(plane, uMax, vMax));
    vertices->push_back(toModel(plane, uMin, vMax));
    const xjge::Vector3 n = plane.getNormal();
    normals->push_back(osg::Vec3f(static_cast<float>(n.x()), static_cast<float>(n.y()), static_cast<float>(n.z())));
    // Two triangles that share the diagonal from corner 0 to corner 2.
    for (unsigned index : {0u, 1u, 2u, 2u, 3u, 0u})
        triangleIndices->push_back(index);
    for (unsigned index : {0u, 1u, 1u, 2u, 2u, 3u, 3u, 0u})
        borderIndices->push_back(index);
    return 0;
}

void DatumPlaneElementNode::buildGeometry(Scene*, const xjdb::Element* element)
{
    if (!elementClasses::isDatumPlane(element))
        return;
    bound = computeVertexBox(*vertices);
    if (!triangleIndices->empty()) {
        fillGeometry = newNodeGeometry(vertices.get(), sceneColors::kPlaneFillNormal);
        // The fill and the border get different node masks, so a traversal can take one and pass
        // over the other.
        fillGeometry->setNodeMask(kUnpickableMask);
        // The colour, state and vertices change after the scene is built; DYNAMIC makes a threaded
        // viewer finish drawing the object before the next update.
        fillGeometry->setDataVariance(osg::Object::DYNAMIC);
        fillGeometry->setNormalArray(normals.get(), osg::Array::BIND_OVERALL);
        fillGeometry->addPrimitiveSet(newDrawElements(GL_TRIANGLES, *triangleIndices));
        osg::StateSet* state = fillGeometry->getOrCreateStateSet();
        state->setRenderingHint(osg::StateSet::TRANSPARENT_BIN);
        state->setAttributeAndModes(new osg::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA), osg::StateAttribute::ON);
        state->setMode(GL_DEPTH_TEST, osg::StateAttribute::ON);
        // The fill is tested against the depth buffer but does not write to it, so it does not
        // hide what is drawn after it.
        state->setAttribute(new osg::Depth(osg::Depth::LESS, 0.0, 1.0, false));
        // Culling is switched off so that the plane can be seen from both sides.
        state->setAttributeAndModes(new osg::CullFace(osg::CullFace::BACK), osg::StateAttribute::OFF);
        state->setAttributeAndModes(new osg::PolygonOffset(-2.5f, 1.5f), osg::StateAttribute::ON);
        // Has to follow setRenderingHint, which picks a render bin of its own and would undo this
        // number.
        state->setRenderBinDetails(15, "DepthSortedBin", osg::StateSet::USE_RENDERBIN_DETAILS);
        state->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
        setIdUserValues(fillGeometry);
        group->addChild(fillGeometry);
    }
    if (!borderIndices->empty()) {
        borderGeometry = newNodeGeometry(vertices.get(), sceneColors::kPlaneBorderNormal);
        borderGeometry->setNodeMask(kDatumPlane);
        borderGeometry->setDataVariance(osg::Object::DYNAMIC);
        borderGeometry->addPrimitiveSet(newDrawElements(GL_LINES, *borderIndices));
        osg::StateSet* state = borderGeometry->getOrCreateStateSet();
        // Bin 20 comes after the fill's bin 15, and without a depth test the border stays visible
        // through geometry drawn earlier.
        state->setRenderBinDetails(20, "RenderBin", osg::StateSet::USE_RENDERBIN_DETAILS);
        state->setAttributeAndModes(new osg::LineWidth(1.2f));
        state->setMode(GL_LINE_SMOOTH, osg::StateAttribute::ON);
        state->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF);
        state->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
        setIdUserValues(borderGeometry);
        group->addChild(borderGeometry);
    }
}

void DatumPlaneElementNode::applyHighlight(bool on, bool selected)
{
    // A highlighted plane moves up one bin, so it is drawn after the planes that are not
    // highlighted. The fill at 16 still comes before every border, at 20 or 21.
    const int bin = on ? 1 : 0;
    if (fillGeometry) {
        setNodeColor(fillGeometry, on ? (selected ? sceneColors::kPlaneFillSelected : sceneColors::kPlaneFillPreSelected) : sceneColors::kPlaneFillNormal);
        fillGeometry->getOrCreateStateSet()->setRenderBinDetails(15 + bin, "DepthSortedBin",
                                                                 osg::StateSet::USE_RENDERBIN_DETAILS);
    }
    if (borderGeometry) {
        setNodeColor(borderGeometry, on ? (selected ? sceneColors::kPlaneBorderSelected : sceneColors::kPlaneBorderPreSelected) : sceneColors::kPlaneBorderNormal);
        osg::StateSet* state = borderGeometry->getOrCreateStateSet();
        state->setAttributeAndModes(new osg::LineWidth(on ? 2.0f : 1.2f));
        state->setRenderBinDetails(20 + bin, "RenderBin", osg::StateSet::USE_RENDERBIN_DETAILS);
    }
}

void DatumPlaneElementNode::highlightSelected(bool on)
{
    applyHighlight(on, true);
}

void DatumPlaneElementNode::highlightPreSelected(bool on)
{
    applyHighlight(on, false);
}

void DatumPlaneElementNode::fitToBox(xjdb::Database* database, const osg::BoundingBoxf& box)
{
    if (!database || !box.valid())
        return;
    const xjdb::Element* element = database->getElement(id);
    xj3d::SketchPlane plane;
    if (!elementClasses::getDatumPlane(element, plane))
        return;
    const float r = box.radius();
    // A box shrunk to a point gives no size to go by, so the limits return to their initial
    // values.
    if (r <= 1e-7f) {
        uMin = -100.0;
        vMin = -100.0;
        uMax = 100.0;
        vMax = 100.0;
    } else {
        double lowU = 0.0, highU = 0.0, lowV = 0.0, highV = 0.0;
        // Projects all eight corners, since the plane may lie at an angle to the box. The first
        // corner sets all four limits; starting from the zeros would stretch the range to the
        // plane's origin.
        for (unsigned i = 0; i < 8; ++i) {
            const osg::Vec3f c = box.corner(i);
            const xjge::Vector2 uv = plane.uv(c.x(), c.y(), c.z());
            if (i == 0 || uv.x() < lowU)
                lowU = uv.x();
            if (i == 0 || uv.x() > highU)
                highU = uv.x();
            if (i == 0 || uv.y() < lowV)
                lowV = uv.y();
            if (i == 0 || uv.y() > highV)
                highV = uv.y();
        }
        // A range of 0 to 200 gets 20 on either side and becomes -20 to 220.
        const double du = (highU - lowU) * 0.1;
        const double dv = (highV - lowV) * 0.1;
        uMin = lowU - du;
        uMax = highU + du;
        vMin = lowV - dv;
        vMax = highV + dv;
        // A box that is flat in u would give a rectangle without width, so u takes half the v
        // extent on either side. With u at 5 and v from 0 to 100, v becomes -10 to 110, h is 60
        // and u runs from -55 to 65. The other branch does the same for a box flat in v.
        if (highU - lowU <= 1e-7) {
            const double h = (vMax - vMin) * 0.5;
            const double lo = uMin;
            uMin = lo - h;
            uMax = lo + h;
        } else if (highV - lowV <= 1e-7) {
            const double h = (uMax - uMin) * 0.5;
            const double lo = vMin;
            vMin = lo - h;
            vMax = lo + h;
        }
    }
    // Without the four corners only the limits are kept, and the next prepareGeometry uses them.
    if (vertices && vertices->size() == 4) {
        (*vertices)[0] = toModel(plane, uMin, vMin);
        (*vertices)[1] = toModel(plane, uMax, vMin);
        (*vertices)[2] = toModel(plane, uMax, vMax);
        (*vertices)[3] = toModel(plane, uMin, vMax);
        // Tells OpenSceneGraph to upload the changed array again.
        vertices->dirty();
        bound = computeVertexBox(*vertices);
    }
    // The drawables cache their bounds, and writing to the shared vertices does not reset them; a
    // stale bound could get the plane culled while it is in view.
    if (fillGeometry)
        fillGeometry->dirtyBound();
    if (borderGeometry)
        borderGeometry->dirtyBound();
}

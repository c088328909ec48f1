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

#include <BRepBndLib.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Poly_Polygon3D.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>

#include <cfloat>

namespace {

const osg::Vec4 kFillNormal(0.47f, 0.32f, 0.32f, 0.05f);
const osg::Vec4 kFillSelected(0.0f, 0.665f, 0.0f, 0.1f);
const osg::Vec4 kFillPreSelected(0.7f, 0.43f, 0.29f, 0.1f);
const osg::Vec4 kBorderNormal(0.47f, 0.32f, 0.32f, 1.0f);
const osg::Vec4 kBorderSelected(0.0f, 0.665f, 0.0f, 1.0f);
const osg::Vec4 kBorderPreSelected(0.9f, 0.39f, 0.1f, 1.0f);

osg::Vec3f toModel(const xj3d::SketchPlane& plane, double u, double v)
{
    return toVec3f(plane.value(u, v));
}

}  // namespace

double meshDeflection(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax)
{
    double deflection = ((xmax - xmin) + (ymax - ymin) + (zmax - zmin)) / 2400.0;
    if (!(deflection >= DBL_MIN))
        deflection = 1e-7;
    if (deflection > 20.0)
        deflection = 20.0;
    return deflection;
}

// ---------------------------------------------------------------- datum plane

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
    vertices->push_back(toModel(plane, uMin, vMin));
    vertices->push_back(toModel(plane, uMax, vMin));
    vertices->push_back(toModel(plane, uMax, vMax));
    vertices->push_back(toModel(plane, uMin, vMax));
    const xjge::Vector3 n = plane.getNormal();
    normals->push_back(osg::Vec3f(static_cast<float>(n.x()), static_cast<float>(n.y()), static_cast<float>(n.z())));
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
        fillGeometry = newNodeGeometry(vertices.get(), kFillNormal);
        fillGeometry->setNodeMask(kUnpickableMask);
        fillGeometry->setDataVariance(osg::Object::DYNAMIC);
        fillGeometry->setNormalArray(normals.get(), osg::Array::BIND_OVERALL);
        fillGeometry->addPrimitiveSet(newDrawElements(GL_TRIANGLES, *triangleIndices));
        osg::StateSet* state = fillGeometry->getOrCreateStateSet();
        state->setRenderingHint(osg::StateSet::TRANSPARENT_BIN);
        state->setAttributeAndModes(new osg::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA), osg::StateAttribute::ON);
        state->setMode(GL_DEPTH_TEST, osg::StateAttribute::ON);
        state->setAttribute(new osg::Depth(osg::Depth::LESS, 0.0, 1.0, false));
        state->setAttributeAndModes(new osg::CullFace(osg::CullFace::BACK), osg::StateAttribute::OFF);
        state->setAttributeAndModes(new osg::PolygonOffset(-2.5f, 1.5f), osg::StateAttribute::ON);
        state->setRenderBinDetails(15, "DepthSortedBin", osg::StateSet::USE_RENDERBIN_DETAILS);
        state->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
        setIdUserValues(fillGeometry);
        group->addChild(fillGeometry);
    }
    if (!borderIndices->empty()) {
        borderGeometry = newNodeGeometry(vertices.get(), kBorderNormal);
        borderGeometry->setNodeMask(kDatumPlane);
        borderGeometry->setDataVariance(osg::Object::DYNAMIC);
        borderGeometry->addPrimitiveSet(newDrawElements(GL_LINES, *borderIndices));
        osg::StateSet* state = borderGeometry->getOrCreateStateSet();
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
    const int bin = on ? 1 : 0;
    if (fillGeometry) {
        setNodeColor(fillGeometry, on ? (selected ? kFillSelected : kFillPreSelected) : kFillNormal);
        fillGeometry->getOrCreateStateSet()->setRenderBinDetails(15 + bin, "DepthSortedBin",
                                                                 osg::StateSet::USE_RENDERBIN_DETAILS);
    }
    if (borderGeometry) {
        setNodeColor(borderGeometry, on ? (selected ? kBorderSelected : kBorderPreSelected) : kBorderNormal);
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
    if (r <= 1e-7f) {
        uMin = -100.0;
        vMin = -100.0;
        uMax = 100.0;
        vMax = 100.0;
    } else {
        double lowU = 0.0, highU = 0.0, lowV = 0.0, highV = 0.0;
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
        const double du = (highU - lowU) * 0.1;
        const double dv = (highV - lowV) * 0.1;
        uMin = lowU - du;
        uMax = highU + du;
        vMin = lowV - dv;
        vMax = highV + dv;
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
    if (vertices && vertices->size() == 4) {
        (*vertices)[0] = toModel(plane, uMin, vMin);
        (*vertices)[1] = toModel(plane, uMax, vMin);
        (*vertices)[2] = toModel(plane, uMax, vMax);
        (*vertices)[3] = toModel(plane, uMin, vMax);
        vertices->dirty();
        bound = computeVertexBox(*vertices);
    }
    if (fillGeometry)
        fillGeometry->dirtyBound();
    if (borderGeometry)
        borderGeometry->dirtyBound();
}

// ---------------------------------------------------------------- curve

CurveElementNode::CurveElementNode(const xjdb::ElementId& id) : ElementNode(id) {}

CurveElementNode::~CurveElementNode() = default;

bool CurveElementNode::isInsidePolytope(const osg::Polytope& polytope) const
{
    return vertices && allVerticesInside(vertices.get(), polytope);
}

bool CurveElementNode::isShownByRule(const xjdb::Element* element) const
{
    return element->getOwner().isNull();
}

void CurveElementNode::removeChildren()
{
    ElementNode::removeChildren();
    geometry = nullptr;
}

void CurveElementNode::releaseVertices()
{
    ElementNode::releaseVertices();
    lineIndices = nullptr;
}

void CurveElementNode::resetVertices()
{
    ElementNode::resetVertices();
    lineIndices = new osg::UIntArray;
}

int CurveElementNode::prepareGeometry(Scene*, const xjdb::Element* element)
{
    vertices = new osg::Vec3Array;
    lineIndices = new osg::UIntArray;
    TopoDS_Shape shape;
    if (!elementClasses::getCurveEdge(element, shape) || shape.IsNull() || shape.ShapeType() != TopAbs_EDGE)
        return 1;
    const TopoDS_Edge& edge = TopoDS::Edge(shape);
    Bnd_Box box;
    BRepBndLib::Add(edge, box, true);
    box.SetGap(0.0);
    double xmin, ymin, zmin, xmax, ymax, zmax;
    box.Get(xmin, ymin, zmin, xmax, ymax, zmax);
    BRepMesh_IncrementalMesh(edge, meshDeflection(xmin, ymin, zmin, xmax, ymax, zmax), false, 0.5, true);
    TopLoc_Location location;
    const Handle(Poly_Polygon3D) polygon = BRep_Tool::Polygon3D(edge, location);
    if (polygon.IsNull())
        return 1;
    const TColgp_Array1OfPnt& nodes = polygon->Nodes();
    const bool moved = !location.IsIdentity();
    for (int i = nodes.Lower(); i <= nodes.Upper(); ++i) {
        gp_Pnt p = nodes(i);
        if (moved)
            p.Transform(location.Transformation());
        vertices->push_back(osg::Vec3f(static_cast<float>(p.X()), static_cast<float>(p.Y()), static_cast<float>(p.Z())));
    }
    const uint32_t n = static_cast<uint32_t>(vertices->size());
    if (n < 2)
        return 1;
    lineIndices->reserve(2 * n - 2);
    for (uint32_t i = 0; i + 1 < n; ++i) {
        lineIndices->push_back(i);
        lineIndices->push_back(i + 1);
    }
    return 0;
}

void CurveElementNode::buildGeometry(Scene*, const xjdb::Element* element)
{
    if (!elementClasses::isCurve(element) || !vertices || !lineIndices)
        return;
    bound = computeVertexBox(*vertices);
    if (lineIndices->empty())
        return;
    geometry = newNodeGeometry(vertices.get(), sceneColors::kLineNormal);
    geometry->setNodeMask(kCurve);
    osg::StateSet* state = geometry->getOrCreateStateSet();
    state->setRenderBinDetails(10, "RenderBin", osg::StateSet::USE_RENDERBIN_DETAILS);
    geometry->addPrimitiveSet(newDrawElements(GL_LINES, *lineIndices));
    state->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
    setIdUserValues(geometry);
    state->setAttributeAndModes(new osg::LineWidth(1.2f));
    group->addChild(geometry);
}

void CurveElementNode::highlightSelected(bool on)
{
    highlightLineGeometry(geometry.get(), on, sceneColors::kLineSelected);
}

void CurveElementNode::highlightPreSelected(bool on)
{
    if (isSelected())
        return;
    highlightLineGeometry(geometry.get(), on, sceneColors::kLinePreSelected);
}

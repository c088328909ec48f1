/*
 * Turns the edge of a curve element into a polyline and shows it as line segments. prepareGeometry
 * fills the vertex and index arrays from the edge's polygon, and buildGeometry then makes the
 * drawable from them, so it has to run second. The highlight methods later act on that drawable
 * alone.
 */
#include "scene/CurveElementNode.h"

#include "scene/ElementClasses.h"
#include "scene/NodeGeometry.h"
#include "scene/SceneColors.h"
#include "scene/SceneUtils.h"
#include "scene/ShapeMesh.h"

#include <xjdb/Element.h>

#include <osg/LineWidth>
#include <osg/Polytope>

#include <BRep_Tool.hxx>
#include <Poly_Polygon3D.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>

CurveElementNode::CurveElementNode(const xjdb::ElementId& id) : ElementNode(id) {}

CurveElementNode::~CurveElementNode() = default;

bool CurveElementNode::isInsidePolytope(const osg::Polytope& polytope) const
{
    return vertices && allVerticesInside(vertices.get(), polytope);
}

// A curve that has an owner is not shown by this rule.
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
    meshForDisplay(edge);
    TopLoc_Location location;
    // The edge may carry no 3-D polygon even after meshing; the element then counts as failed. The
    // polygon's points are relative to location, which is why each one is transformed below unless
    // the location is the identity.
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
    // n points make n - 1 segments of two indices each: 4 points give 0 1, 1 2, 2 3, six indices.
    // Fewer than two points were turned away above, so the subtraction cannot wrap around.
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
    // The bound is set before the test for lines, so it follows the vertices even when nothing is
    // drawn.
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
    // Selection outranks pre-selection: neither switching it on nor off may overwrite the selected
    // look.
    if (isSelected())
        return;
    highlightLineGeometry(geometry.get(), on, sceneColors::kLinePreSelected);
}

#include "scene/SolidElementNode.h"

#include "scene/DatumPlaneElementNode.h"
#include "scene/Conversions.h"
#include "scene/ElementClasses.h"
#include "scene/NodeGeometry.h"
#include "scene/Scene.h"
#include "scene/SceneUtils.h"

#include <xjdb/Database.h>
#include <xjdb/Element.h>

#include <osg/BlendFunc>
#include <osg/CullFace>
#include <osg/LineWidth>
#include <osg/PolygonOffset>
#include <osg/Polytope>

#include <BRepBndLib.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GeomLib.hxx>
#include <Geom_Surface.hxx>
#include <Poly_Polygon3D.hxx>
#include <Poly_PolygonOnTriangulation.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp.hxx>

namespace {

const osg::Vec4 kFaceNormal(0.55f, 0.6f, 0.65f, 1.0f);
const osg::Vec4 kFaceCutBody(0.0f, 0.75f, 1.0f, 1.0f);
const osg::Vec4 kFaceSelected(0.0f, 0.665f, 0.0f, 1.0f);
const osg::Vec4 kNotShownSelected(0.72f, 0.25f, 0.15f, 0.4f);
const osg::Vec4 kFaceHovered(0.7f, 0.43f, 0.29f, 1.0f);
const osg::Vec4 kEdgeNormal(0.0f, 0.0f, 0.0f, 1.0f);
const osg::Vec4 kEdgeCutBody(0.0f, 0.3f, 0.6f, 1.0f);
const osg::Vec4 kEdgeSelected(0.25f, 0.25f, 0.25f, 1.0f);
const osg::Vec4 kEdgeHovered(0.3f, 0.2f, 0.1f, 1.0f);
const osg::Vec4 kEdgeHighlight(0.0f, 0.85f, 0.0f, 1.0f);
const osg::Vec4 kEdgePreHighlight(0.9f, 0.39f, 0.1f, 1.0f);
const osg::Vec4 kOutlineNormal(0.0f, 0.0f, 0.0f, 1.0f);

// Row-vector matrix of a placement, scale included.
osg::Matrixd matrixOf(const TopLoc_Location& location)
{
    if (location.IsIdentity())
        return osg::Matrixd();
    const gp_Trsf trsf = location.Transformation();
    return osg::Matrixd(trsf.Value(1, 1), trsf.Value(2, 1), trsf.Value(3, 1), 0.0,  //
                        trsf.Value(1, 2), trsf.Value(2, 2), trsf.Value(3, 2), 0.0,  //
                        trsf.Value(1, 3), trsf.Value(2, 3), trsf.Value(3, 3), 0.0,  //
                        trsf.Value(1, 4), trsf.Value(2, 4), trsf.Value(3, 4), 1.0);
}

}  // namespace

SolidElementNode::SolidElementNode(const xjdb::ElementId& id) : ElementNode(id) {}

SolidElementNode::~SolidElementNode() = default;

const osg::Vec4& SolidElementNode::normalFaceColor() const
{
    return (displayFlags & kCutBody) ? kFaceCutBody : kFaceNormal;
}

const osg::Vec4& SolidElementNode::normalEdgeColor() const
{
    return (displayFlags & kCutBody) ? kEdgeCutBody : kEdgeNormal;
}

bool SolidElementNode::isShownByRule(const xjdb::Element* element) const
{
    const xjdb::ElementId ownerId = element->getOwner();
    if (ownerId.isNull())
        return true;
    xjdb::Database* database = element->getDatabase();
    return !elementClasses::isBoolean(database ? database->getElement(ownerId) : nullptr);
}

void SolidElementNode::removeChildren()
{
    ElementNode::removeChildren();
    faceTransform = nullptr;
    faceGeometry = nullptr;
    faceColorGeometry = nullptr;
    edgeTransform = nullptr;
    edgeGeometry = nullptr;
    edgeHighlightGeometry = nullptr;
    edgePreHighlightGeometry = nullptr;
}

void SolidElementNode::releaseVertices()
{
    ElementNode::releaseVertices();
    normals = nullptr;
    faceIndices = nullptr;
    edgeIndices = nullptr;
    faceRecords.clear();
    edgeRecords.clear();
}

void SolidElementNode::resetVertices()
{
    ElementNode::resetVertices();
    normals = new osg::Vec3Array;
    faceIndices = new osg::UIntArray;
    edgeIndices = new osg::UIntArray;
    faceRecords.clear();
    edgeRecords.clear();
}

int SolidElementNode::prepareGeometry(Scene*, const xjdb::Element* element)
{
    normals = new osg::Vec3Array;
    faceIndices = new osg::UIntArray;
    edgeIndices = new osg::UIntArray;
    faceRecords.clear();
    TopoDS_Shape shape;
    if (!elementClasses::getSolidShape(element, shape))
        return 1;
    // The placement is applied through `matrix`, so the mesh stays in the
    // shape's own frame and a moved solid needs no new mesh.
    shape.Location(TopLoc_Location());
    return tessellate(shape);
}

int SolidElementNode::tessellate(const TopoDS_Shape& shape)
{
    if (shape.IsNull())
        return 1;
    if (!TopExp_Explorer(shape, TopAbs_FACE).More())
        return 1;

    Bnd_Box box;
    BRepBndLib::Add(shape, box, true);
    box.SetGap(0.0);
    double xmin, ymin, zmin, xmax, ymax, zmax;
    box.Get(xmin, ymin, zmin, xmax, ymax, zmax);
    BRepMesh_IncrementalMesh(shape, meshDeflection(xmin, ymin, zmin, xmax, ymax, zmax), false, 0.5, true);

    TopTools_IndexedMapOfShape faceMap;
    TopTools_IndexedMapOfShape edgeMap;
    TopTools_IndexedMapOfShape vertexMap;
    TopExp::MapShapes(shape, TopAbs_FACE, faceMap);
    TopExp::MapShapes(shape, TopAbs_EDGE, edgeMap);
    TopExp::MapShapes(shape, TopAbs_VERTEX, vertexMap);

    // Edges that lie on some face, by shape identity: a hash-code set could
    // take a free edge for a face edge when two hashes collide.
    TopTools_IndexedMapOfShape faceEdges;
    size_t nodeCount = 0;
    size_t triangleCount = 0;
    for (int f = 1; f <= faceMap.Extent(); ++f) {
        const TopoDS_Face& face = TopoDS::Face(faceMap(f));
        for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next())
            faceEdges.Add(ex.Current());
        TopLoc_Location location;
        const Handle(Poly_Triangulation)& triangulation = BRep_Tool::Triangulation(face, location);
        if (!triangulation.IsNull()) {
            nodeCount += triangulation->NbNodes();
            triangleCount += triangulation->NbTriangles();
        }
    }
    const int edgeCount = edgeMap.Extent();
    size_t freePointCount = 0;
    for (int e = 1; e <= edgeCount; ++e) {
        const TopoDS_Edge& edge = TopoDS::Edge(edgeMap(e));
        if (faceEdges.Contains(edge))
            continue;
        TopLoc_Location location;
        const Handle(Poly_Polygon3D)& polygon = BRep_Tool::Polygon3D(edge, location);
        if (!polygon.IsNull())
            freePointCount += polygon->NbNodes();
    }

    vertices->resize(nodeCount + freePointCount + vertexMap.Extent());
    normals->resize(nodeCount);
    faceIndices->clear();
    faceIndices->reserve(3 * triangleCount);
    faceRecords.assign(faceMap.Extent(), SolidFaceRecord());

    // Polylines by edge-map index (1-based; entry 0 unused).
    std::vector<std::vector<uint32_t>> polylines(edgeCount + 1);
    std::vector<bool> pending(edgeCount + 1, true);
    uint32_t base = 0;

    for (int f = 1; f <= faceMap.Extent(); ++f) {
        const TopoDS_Face& face = TopoDS::Face(faceMap(f));
        SolidFaceRecord& record = faceRecords[f - 1];
        TopLoc_Location location;
        const Handle(Poly_Triangulation)& triangulation = BRep_Tool::Triangulation(face, location);
        if (triangulation.IsNull())
            continue;
        const bool moved = !location.IsIdentity();
        const gp_Trsf trsf = location.Transformation();
        const int nodes = triangulation->NbNodes();

        for (int i = 1; i <= nodes; ++i) {
            gp_Pnt p = triangulation->Node(i);
            if (moved)
                p.Transform(trsf);
            (*vertices)[base + i - 1] = toVec3f(p.XYZ());
        }

        if (!triangulation->HasNormals()) {
            TopLoc_Location surfaceLocation;
            const Handle(Geom_Surface) surface = BRep_Tool::Surface(face, surfaceLocation);
            const bool usable = triangulation->HasUVNodes() && !surface.IsNull();
            triangulation->AddNormals();
            for (int i = 1; i <= nodes; ++i) {
                gp_Dir normal = gp::DZ();
                gp_Dir estimated;
                if (usable && GeomLib::NormEstim(surface, triangulation->UVNode(i), 1e-7, estimated) < 2)
                    normal = estimated;
                triangulation->SetNormal(i, normal);
            }
        }
        const bool reversed = face.Orientation() == TopAbs_REVERSED;
        for (int i = 1; i <= nodes; ++i) {
            gp_Vec3f stored;
            triangulation->Normal(i, stored);
            gp_Vec normal(stored.x(), stored.y(), stored.z());
            if (reversed)
                normal.Reverse();
            if (moved)
                normal.Transform(trsf);
            (*normals)[base + i - 1] = toVec3f(normal.XYZ());
        }

        const bool forward = face.Orientation() == TopAbs_FORWARD;
        for (int t = 1; t <= triangulation->NbTriangles(); ++t) {
            int p, q, r;
            triangulation->Triangle(t).Get(p, q, r);
            if (forward) {
                faceIndices->push_back(base + p - 1);
                faceIndices->push_back(base + q - 1);
            } else {
                faceIndices->push_back(base + q - 1);
                faceIndices->push_back(base + p - 1);
            }
            faceIndices->push_back(base + r - 1);
        }

        for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next()) {
            const TopoDS_Edge& edge = TopoDS::Edge(ex.Current());
            const int a = edgeMap.FindIndex(edge);
            record.edgeIndices.push_back(static_cast<uint32_t>(a - 1));
            if (a <= 0 || !pending[a])
                continue;
            const Handle(Poly_PolygonOnTriangulation)& polygon =
                BRep_Tool::PolygonOnTriangulation(edge, triangulation, location);
            if (polygon.IsNull())
                continue;
            std::vector<uint32_t>& polyline = polylines[a];
            for (int k = 1; k <= polygon->NbNodes(); ++k)
                polyline.push_back(base + polygon->Node(k) - 1);
            pending[a] = false;
        }
        record.triangleCount = static_cast<uint32_t>(triangulation->NbTriangles());
        base += static_cast<uint32_t>(nodes);
    }

    for (int e = 1; e <= edgeCount; ++e) {
        const TopoDS_Edge& edge = TopoDS::Edge(edgeMap(e));
        if (faceEdges.Contains(edge))
            continue;
        TopLoc_Location location;
        const Handle(Poly_Polygon3D)& polygon = BRep_Tool::Polygon3D(edge, location);
        if (polygon.IsNull())
            continue;
        const bool moved = !location.IsIdentity();
        const TColgp_Array1OfPnt& points = polygon->Nodes();
        std::vector<uint32_t>& polyline = polylines[e];
        for (int k = points.Lower(); k <= points.Upper(); ++k) {
            gp_Pnt p = points(k);
            if (moved)
                p.Transform(location.Transformation());
            (*vertices)[base] = toVec3f(p.XYZ());
            polyline.push_back(base++);
        }
    }

    for (int v = 1; v <= vertexMap.Extent(); ++v)
        (*vertices)[base + v - 1] = toVec3f(BRep_Tool::Pnt(TopoDS::Vertex(vertexMap(v))).XYZ());

    // One record per edge-map index, so that a record's position is always
    // the edge's number; an edge without a polyline keeps an empty record.
    edgeRecords.assign(edgeCount, SolidEdgeRecord());
    size_t segmentTotal = 0;
    for (int e = 1; e <= edgeCount; ++e) {
        const size_t n = polylines[e].size();
        if (n > 1) {
            edgeRecords[e - 1].segmentCount = static_cast<uint32_t>(n - 1);
            segmentTotal += n - 1;
        }
    }
    edgeIndices->clear();
    edgeIndices->reserve(2 * segmentTotal);
    for (int e = 1; e <= edgeCount; ++e) {
        const std::vector<uint32_t>& polyline = polylines[e];
        for (size_t m = 0; m + 1 < polyline.size(); ++m) {
            edgeIndices->push_back(polyline[m]);
            edgeIndices->push_back(polyline[m + 1]);
        }
    }
    return 0;
}

void SolidElementNode::buildGeometry(Scene*, const xjdb::Element* element)
{
    TopoDS_Shape shape;
    if (!elementClasses::getSolidShape(element, shape))
        return;
    if (elementClasses::isCutSolid(element))
        displayFlags |= kCutBody;
    else
        displayFlags &= ~kCutBody;
    matrix = matrixOf(shape.Location());
    localBound = computeVertexBox(*vertices);
    bound = localBound;
    transformBoundingBox(bound, matrix);

    if (!faceIndices->empty()) {
        faceGeometry = buildFaceGeometry(id, true);
        faceTransform = new osg::MatrixTransform(matrix);
        if (faceGeometry)
            faceTransform->addChild(faceGeometry);
        if (displayFlags & kPerFaceColors) {
            if (faceGeometry)
                faceGeometry->setNodeMask(0);
            faceColorGeometry = buildFaceGeometry(id, false);
            if (faceColorGeometry)
                faceTransform->addChild(faceColorGeometry);
        }
        group->addChild(faceTransform);
    }
    if (!edgeIndices->empty()) {
        edgeGeometry = buildEdgeGeometry(id);
        edgeTransform = new osg::MatrixTransform(matrix);
        if (edgeGeometry)
            edgeTransform->addChild(edgeGeometry);
        group->addChild(edgeTransform);
    }
}

osg::ref_ptr<osg::Geometry> SolidElementNode::buildFaceGeometry(const xjdb::ElementId&, bool singleColour) const
{
    if (!faceIndices || faceIndices->empty() || faceRecords.empty())
        return nullptr;
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    geometry->setNodeMask(kSolid);
    geometry->setUseDisplayList(false);
    geometry->setUseVertexBufferObjects(true);
    geometry->getOrCreateStateSet()->setAttributeAndModes(new osg::CullFace(osg::CullFace::BACK),
                                                          osg::StateAttribute::ON);
    geometry->setVertexArray(vertices.get());
    geometry->setNormalArray(normals.get(), osg::Array::BIND_PER_VERTEX);
    setIdUserValues(geometry);
    if (singleColour) {
        auto* colours = new osg::Vec4Array(1);
        (*colours)[0] = normalFaceColor();
        geometry->setColorArray(colours, osg::Array::BIND_OVERALL);
        geometry->addPrimitiveSet(newDrawElements(GL_TRIANGLES, *faceIndices));
    } else {
        auto* colours = new osg::Vec4Array(faceRecords.size());
        std::fill(colours->begin(), colours->end(), normalFaceColor());
        geometry->setColorArray(colours, osg::Array::BIND_PER_PRIMITIVE_SET);
        size_t offset = 0;
        for (const SolidFaceRecord& record : faceRecords) {
            const size_t count = 3 * static_cast<size_t>(record.triangleCount);
            geometry->addPrimitiveSet(
                newDrawElements(GL_TRIANGLES, faceIndices->begin() + offset, faceIndices->begin() + offset + count));
            offset += count;
        }
    }
    return geometry;
}

osg::ref_ptr<osg::Geometry> SolidElementNode::buildEdgeGeometry(const xjdb::ElementId&) const
{
    if (!edgeIndices || edgeIndices->empty() || edgeRecords.empty())
        return nullptr;
    osg::ref_ptr<osg::Geometry> geometry = newNodeGeometry(vertices.get(), normalEdgeColor());
    geometry->setNodeMask(kSolid);
    geometry->addPrimitiveSet(newDrawElements(GL_LINES, *edgeIndices));
    setIdUserValues(geometry);
    geometry->getOrCreateStateSet()->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
    return geometry;
}

osg::ref_ptr<osg::Geometry> SolidElementNode::makeEdgeSubsetGeometry(osg::UIntArray* indices,
                                                                    const osg::Vec4& colour) const
{
    osg::ref_ptr<osg::Geometry> geometry = newNodeGeometry(vertices.get(), colour);
    geometry->setNodeMask(kUnpickableMask);
    geometry->addPrimitiveSet(newDrawElements(GL_LINES, *indices));
    osg::StateSet* state = geometry->getOrCreateStateSet();
    state->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
    state->setAttributeAndModes(new osg::LineWidth(3.0f));
    state->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF);
    state->setRenderBinDetails(40, "RenderBin", osg::StateSet::USE_RENDERBIN_DETAILS);
    return geometry;
}

osg::ref_ptr<osg::Geometry> SolidElementNode::buildEdgeHighlightGeometry() const
{
    if (!edgeIndices || edgeIndices->empty() || edgeRecords.empty())
        return nullptr;
    osg::ref_ptr<osg::UIntArray> selected = new osg::UIntArray;
    size_t offset = 0;
    for (const SolidEdgeRecord& record : edgeRecords) {
        const size_t count = 2 * static_cast<size_t>(record.segmentCount);
        if (record.flags & 0x1)
            selected->insert(selected->end(), edgeIndices->begin() + offset, edgeIndices->begin() + offset + count);
        offset += count;
    }
    if (selected->empty())
        return nullptr;
    return makeEdgeSubsetGeometry(selected.get(), kEdgeHighlight);
}

osg::ref_ptr<osg::Geometry> SolidElementNode::buildEdgePreHighlightGeometry(uint32_t edge) const
{
    if (!edgeIndices || edgeIndices->empty() || edge >= edgeRecords.size())
        return nullptr;
    size_t offset = 0;
    for (uint32_t e = 0; e < edge; ++e)
        offset += 2 * static_cast<size_t>(edgeRecords[e].segmentCount);
    const size_t count = 2 * static_cast<size_t>(edgeRecords[edge].segmentCount);
    osg::ref_ptr<osg::UIntArray> hovered =
        new osg::UIntArray(edgeIndices->begin() + offset, edgeIndices->begin() + offset + count);
    return makeEdgeSubsetGeometry(hovered.get(), kEdgePreHighlight);
}

void SolidElementNode::onGeometryBuilt(const xjdb::Element*)
{
    applyDisplayState();
}

void SolidElementNode::highlightSelected(bool)
{
    applyDisplayState();
}

void SolidElementNode::onShownChanged(bool)
{
    applyDisplayState();
}

void SolidElementNode::applyDisplayState()
{
    const bool selected = (flags & kSelected) != 0;
    const bool notShown = (flags & kNotShown) != 0;
    const bool cutBody = (displayFlags & kCutBody) != 0;
    if (faceTransform)
        setNodeColor(faceTransform, selected && notShown ? kNotShownSelected
                                    : selected             ? kFaceSelected
                                                           : normalFaceColor());
    if (faceGeometry) {
        osg::StateSet* state = faceGeometry->getOrCreateStateSet();
        if (notShown) {
            state->setRenderingHint(osg::StateSet::TRANSPARENT_BIN);
            state->setAttributeAndModes(new osg::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA),
                                        osg::StateAttribute::ON);
            state->setAttributeAndModes(new osg::PolygonOffset(-1.0f, 1.0f),
                                        osg::StateAttribute::ON | osg::StateAttribute::OVERRIDE);
        } else if (cutBody) {
            state->setRenderBinDetails(1, "RenderBin");
            state->setAttributeAndModes(new osg::PolygonOffset(-1.0f, 1.0f),
                                        osg::StateAttribute::ON | osg::StateAttribute::OVERRIDE);
            state->setRenderingHint(osg::StateSet::DEFAULT_BIN);
            state->removeAttribute(osg::StateAttribute::BLENDFUNC);
        } else {
            state->setRenderBinDetails(0, "RenderBin");
            state->removeAttribute(osg::StateAttribute::POLYGONOFFSET);
            state->setRenderingHint(osg::StateSet::DEFAULT_BIN);
            state->removeAttribute(osg::StateAttribute::BLENDFUNC);
        }
    }
    if (edgeGeometry) {
        setNodeColor(edgeGeometry, selected && notShown ? kNotShownSelected
                                   : selected             ? kEdgeSelected
                                                          : normalEdgeColor());
        osg::StateSet* state = edgeGeometry->getOrCreateStateSet();
        if (!notShown && (selected || cutBody)) {
            state->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF);
            state->setRenderBinDetails(40, "RenderBin");
        } else {
            state->setMode(GL_DEPTH_TEST, osg::StateAttribute::ON);
            state->setRenderBinDetails(0, "RenderBin");
        }
    }
}

void SolidElementNode::highlightPreSelected(bool on)
{
    if (isSelected())
        return;
    if (faceTransform)
        setNodeColor(faceTransform, on ? kFaceHovered : normalFaceColor());
    if (edgeGeometry) {
        setNodeColor(edgeGeometry, on ? kEdgeHovered : normalEdgeColor());
        osg::StateSet* state = edgeGeometry->getOrCreateStateSet();
        state->setMode(GL_DEPTH_TEST, on ? osg::StateAttribute::OFF : osg::StateAttribute::ON);
        state->setRenderBinDetails(on ? 40 : 0, "RenderBin");
    }
}

void SolidElementNode::enablePerFaceColors()
{
    if (displayFlags & kPerFaceColors)
        return;
    if (faceGeometry)
        faceGeometry->setNodeMask(0);
    faceColorGeometry = buildFaceGeometry(id, false);
    if (faceColorGeometry) {
        if (faceTransform)
            faceTransform->addChild(faceColorGeometry);
        applyDisplayState();
    }
    displayFlags |= kPerFaceColors;
}

bool SolidElementNode::setFaceColorEntry(uint32_t face, const osg::Vec4& colour)
{
    if (!(displayFlags & kPerFaceColors) || face >= faceRecords.size() || !faceColorGeometry)
        return false;
    auto* colours = dynamic_cast<osg::Vec4Array*>(faceColorGeometry->getColorArray());
    if (!colours || colours->size() <= face)
        return false;
    (*colours)[face] = colour;
    colours->dirty();
    faceColorGeometry->dirtyGLObjects();
    return true;
}

void SolidElementNode::setFaceSelected(uint32_t face, bool on)
{
    if (face >= faceRecords.size())
        return;
    enablePerFaceColors();
    setFaceColorEntry(face, on ? kFaceSelected : normalFaceColor());
    if (on)
        faceRecords[face].flags |= 0x1;
    else
        faceRecords[face].flags &= ~0x1u;
}

void SolidElementNode::setFaceColor(uint32_t face, const osg::Vec4& colour)
{
    if (face >= faceRecords.size())
        return;
    enablePerFaceColors();
    setFaceColorEntry(face, colour);
    faceRecords[face].flags |= 0x1;
}

void SolidElementNode::setFacePreSelected(uint32_t face, bool on)
{
    if (face >= faceRecords.size())
        return;
    enablePerFaceColors();
    if (faceRecords[face].flags & 0x1)
        return;
    setFaceColorEntry(face, on ? kFaceHovered : normalFaceColor());
}

void SolidElementNode::setEdgeSelected(uint32_t edge, bool on)
{
    if (edgeHighlightGeometry && edgeTransform)
        edgeTransform->removeChild(edgeHighlightGeometry);
    edgeHighlightGeometry = nullptr;
    if (edge >= edgeRecords.size())
        return;
    if (on)
        edgeRecords[edge].flags |= 0x1;
    else
        edgeRecords[edge].flags &= ~0x1u;
    edgeHighlightGeometry = buildEdgeHighlightGeometry();
    if (edgeHighlightGeometry && edgeTransform)
        edgeTransform->addChild(edgeHighlightGeometry);
}

void SolidElementNode::setEdgePreSelected(uint32_t edge, bool on)
{
    if (edgePreHighlightGeometry && edgeTransform)
        edgeTransform->removeChild(edgePreHighlightGeometry);
    edgePreHighlightGeometry = nullptr;
    if (edge >= edgeRecords.size() || !on)
        return;
    edgePreHighlightGeometry = buildEdgePreHighlightGeometry(edge);
    if (edgePreHighlightGeometry && edgeTransform)
        edgeTransform->addChild(edgePreHighlightGeometry);
}

int32_t SolidElementNode::faceIndexOfPrimitive(uint32_t triangle) const
{
    uint64_t total = 0;
    for (size_t f = 0; f < faceRecords.size(); ++f) {
        total += faceRecords[f].triangleCount;
        if (total > triangle)
            return static_cast<int32_t>(f);
    }
    return -1;
}

int32_t SolidElementNode::edgeIndexOfPrimitive(uint32_t segment) const
{
    uint64_t total = 0;
    for (size_t e = 0; e < edgeRecords.size(); ++e) {
        total += edgeRecords[e].segmentCount;
        if (total > segment)
            return static_cast<int32_t>(e);
    }
    return -1;
}

void SolidElementNode::restoreDefaultDisplay()
{
    if (displayFlags & kPerFaceColors) {
        if (faceGeometry)
            faceGeometry->setNodeMask(kSolid);
        if (faceColorGeometry && faceTransform)
            faceTransform->removeChild(faceColorGeometry);
        faceColorGeometry = nullptr;
        displayFlags &= ~kPerFaceColors;
    }
    if (edgeHighlightGeometry && edgeTransform)
        edgeTransform->removeChild(edgeHighlightGeometry);
    edgeHighlightGeometry = nullptr;
    if (edgePreHighlightGeometry && edgeTransform)
        edgeTransform->removeChild(edgePreHighlightGeometry);
    edgePreHighlightGeometry = nullptr;
}

bool SolidElementNode::isInsidePolytope(const osg::Polytope& polytope) const
{
    if (faceTransform) {
        osg::Polytope local;
        local.setAndTransformProvidingInverse(polytope, faceTransform->getMatrix());
        return allVerticesInside(vertices.get(), local);
    }
    return allVerticesInside(vertices.get(), polytope);
}

// ---------------------------------------------------------------- modification outline

SolidModificationElementNode::SolidModificationElementNode(const xjdb::ElementId& id) : ElementNode(id) {}

SolidModificationElementNode::~SolidModificationElementNode() = default;

void SolidModificationElementNode::removeChildren()
{
    ElementNode::removeChildren();
    edgeTransform = nullptr;
    edgeGeometry = nullptr;
}

void SolidModificationElementNode::releaseVertices()
{
    ElementNode::releaseVertices();
    edgeIndices = nullptr;
}

void SolidModificationElementNode::resetVertices()
{
    ElementNode::resetVertices();
    edgeIndices = new osg::UIntArray;
}

int SolidModificationElementNode::prepareGeometry(Scene* scene, const xjdb::Element* element)
{
    edgeIndices = new osg::UIntArray;
    std::vector<uint32_t> newFaces;
    if (!elementClasses::getNewFaceIndices(element, newFaces))
        return 1;
    if (newFaces.empty() || !scene)
        return 1;
    ElementNode* ownerNode = scene->getElementNode(element->getOwner());
    if (!ownerNode || ownerNode->getKind() != kSolid)
        return 1;
    const auto* owner = static_cast<SolidElementNode*>(ownerNode);
    vertices = owner->getVertices();
    if (!vertices || !owner->getNormals() || !owner->getFaceIndices() || !owner->getEdgeIndices())
        return 1;

    const std::set<uint32_t> faces(newFaces.begin(), newFaces.end());
    std::set<uint32_t> edges;
    const std::vector<SolidFaceRecord>& faceRecords = owner->getFaceRecords();
    for (uint32_t face : faces) {
        if (face >= faceRecords.size())
            break;
        edges.insert(faceRecords[face].edgeIndices.begin(), faceRecords[face].edgeIndices.end());
    }

    const std::vector<SolidEdgeRecord>& edgeRecords = owner->getEdgeRecords();
    const osg::UIntArray& ownerIndices = *owner->getEdgeIndices();
    auto next = edges.begin();
    size_t offset = 0;
    for (uint32_t e = 0; e < edgeRecords.size() && next != edges.end(); ++e) {
        const size_t count = 2 * static_cast<size_t>(edgeRecords[e].segmentCount);
        if (e == *next) {
            edgeIndices->insert(edgeIndices->end(), ownerIndices.begin() + offset, ownerIndices.begin() + offset + count);
            ++next;
        }
        offset += count;
    }
    return 0;
}

void SolidModificationElementNode::buildGeometry(Scene* scene, const xjdb::Element* element)
{
    if (!elementClasses::isSolidModification(element) && !elementClasses::isSolid(element))
        return;
    xjdb::Database* database = element->getDatabase();
    const xjdb::Element* owner = database ? database->getElement(element->getOwner()) : nullptr;
    if (!elementClasses::isSolid(owner))
        return;
    ElementNode* ownerNode = scene ? scene->getElementNode(owner->getId()) : nullptr;
    const SolidElementNode* solidNode =
        ownerNode && ownerNode->getKind() == kSolid ? static_cast<SolidElementNode*>(ownerNode) : nullptr;
    bound.init();
    if (edgeIndices->empty())
        return;
    edgeGeometry = buildEdgeGeometry(id);
    edgeTransform = new osg::MatrixTransform;
    if (solidNode)
        edgeTransform->setMatrix(solidNode->getMatrix());
    if (edgeGeometry)
        edgeTransform->addChild(edgeGeometry);
    edgeTransform->setNodeMask(0);
    group->addChild(edgeTransform);
}

osg::ref_ptr<osg::Geometry> SolidModificationElementNode::buildEdgeGeometry(const xjdb::ElementId&) const
{
    if (!edgeIndices || edgeIndices->empty())
        return nullptr;
    osg::ref_ptr<osg::Geometry> geometry = newNodeGeometry(vertices.get(), kOutlineNormal);
    geometry->setNodeMask(kSolidModification);
    geometry->addPrimitiveSet(newDrawElements(GL_LINES, *edgeIndices));
    setIdUserValues(geometry);
    osg::StateSet* state = geometry->getOrCreateStateSet();
    state->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
    state->setAttributeAndModes(new osg::LineWidth(2.0f));
    return geometry;
}

void SolidModificationElementNode::applyDisplayState()
{
    if (!edgeTransform)
        return;
    const bool selected = isSelected();
    setNodeColor(edgeTransform, selected ? kEdgeHighlight : kOutlineNormal);
    osg::StateSet* state = edgeTransform->getOrCreateStateSet();
    state->setMode(GL_DEPTH_TEST, selected ? osg::StateAttribute::OFF : osg::StateAttribute::ON);
    state->setRenderBinDetails(selected ? 40 : 0, "RenderBin");
    edgeTransform->setNodeMask(selected ? kUnpickableMask : 0u);
}

void SolidModificationElementNode::highlightSelected(bool)
{
    applyDisplayState();
}

void SolidModificationElementNode::onShownChanged(bool)
{
    applyDisplayState();
}

void SolidModificationElementNode::highlightPreSelected(bool on)
{
    if (isSelected() || !edgeTransform)
        return;
    setNodeColor(edgeTransform, on ? kEdgePreHighlight : kOutlineNormal);
    osg::StateSet* state = edgeTransform->getOrCreateStateSet();
    state->setMode(GL_DEPTH_TEST, on ? osg::StateAttribute::OFF : osg::StateAttribute::ON);
    state->setRenderBinDetails(on ? 40 : 0, "RenderBin");
    edgeTransform->setNodeMask(on ? kUnpickableMask : 0u);
}

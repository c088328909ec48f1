/*
 * Displays a solid body as a lit triangle mesh with edge lines, and colours the whole body or
 * single faces and edges for selection and hover. prepareGeometry meshes the shape without its
 * placement; buildGeometry then puts the arrays under transforms that carry the placement. Face
 * and edge records hold counts in the same order as the index arrays, so running sums lead from a
 * face or edge to its indices and from a picked primitive back to its owner. Whole-body looks come
 * from applyDisplayState, while single faces need a second geometry with one colour per face.
 */
#include "scene/SolidElementNode.h"

#include "scene/ElementClasses.h"
#include "scene/NodeGeometry.h"
#include "scene/Scene.h"
#include "scene/SceneColors.h"
#include "scene/SceneUtils.h"

#include <xjdb/Database.h>
#include <xjdb/Element.h>

#include <osg/BlendFunc>
#include <osg/CullFace>
#include <osg/LineWidth>
#include <osg/PolygonOffset>
#include <osg/Polytope>

#include <TopLoc_Location.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Trsf.hxx>

namespace {

// Row-vector matrix of a placement, scale included.
osg::Matrixd matrixOf(const TopLoc_Location& location)
{
    // A default osg matrix is the identity, so an unplaced solid needs no conversion.
    if (location.IsIdentity())
        return osg::Matrixd();
    const gp_Trsf trsf = location.Transformation();
    // Open CASCADE multiplies column vectors and OSG row vectors, so the matrix is written
    // transposed. A shift by (5, 0, 0) has its 5 at Value(1, 4), which lands first in the last
    // row.
    return osg::Matrixd(trsf.Value(1, 1), trsf.Value(2, 1), trsf.Value(3, 1), 0.0,  //
                        trsf.Value(1, 2), trsf.Value(2, 2), trsf.Value(3, 2), 0.0,  //
                        trsf.Value(1, 3), trsf.Value(2, 3), trsf.Value(3, 3), 0.0,  //
                        trsf.Value(1, 4), trsf.Value(2, 4), trsf.Value(3, 4), 1.0);
}

}  // namespace

SolidElementNode::SolidElementNode(const xjdb::ElementId& id) : ElementNode(id) {}

SolidElementNode::~SolidElementNode() = default;

// Depends on kCutBody, which buildGeometry sets before it creates any geometry.
const osg::Vec4& SolidElementNode::normalFaceColor() const
{
    return (displayFlags & kCutBody) ? sceneColors::kFaceCutBody : sceneColors::kFaceNormal;
}

const osg::Vec4& SolidElementNode::normalEdgeColor() const
{
    return (displayFlags & kCutBody) ? sceneColors::kEdgeCutBody : sceneColors::kEdgeNormal;
}

// A body without an owner is shown, and one owned by a boolean is not, so an operand does not
// appear along with the result.
bool SolidElementNode::isShownByRule(const xjdb::Element* element) const
{
    const xjdb::ElementId ownerId = element->getOwner();
    if (ownerId.isNull())
        return true;
    xjdb::Database* database = element->getDatabase();
    return !elementClasses::isBoolean(database ? database->getElement(ownerId) : nullptr);
}

// Drops this class's own references along with the base's children, so that later highlight calls
// find null and do not work on detached nodes.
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

// Leaves the arrays null and not merely empty; the functions that build geometry test for this and
// return null.
void SolidElementNode::releaseVertices()
{
    ElementNode::releaseVertices();
    normals = nullptr;
    faceIndices = nullptr;
    edgeIndices = nullptr;
    faceRecords.clear();
    edgeRecords.clear();
}

// Unlike releaseVertices, this leaves empty arrays in place, which code that reads them without a
// null test can use.
void SolidElementNode::resetVertices()
{
    ElementNode::resetVertices();
    normals = new osg::Vec3Array;
    faceIndices = new osg::UIntArray;
    edgeIndices = new osg::UIntArray;
    faceRecords.clear();
    edgeRecords.clear();
}

// Returns 0 on success, 1 when the element gives no solid shape, or else the status from meshing.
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

// Lends the node's arrays to the mesher and takes the results back only on status 0; after a
// failure the face and edge records are not replaced.
int SolidElementNode::tessellate(const TopoDS_Shape& shape)
{
    ShapeMesh mesh;
    mesh.vertices = vertices;
    mesh.normals = normals;
    mesh.faceIndices = faceIndices;
    mesh.edgeIndices = edgeIndices;
    const int status = meshShape(shape, mesh);
    if (status != 0)
        return status;
    vertices = mesh.vertices;
    normals = mesh.normals;
    faceIndices = mesh.faceIndices;
    edgeIndices = mesh.edgeIndices;
    faceRecords = std::move(mesh.faceRecords);
    edgeRecords = std::move(mesh.edgeRecords);
    return 0;
}

// Expects vertices and both index arrays to exist, as it reads them without a null test;
// prepareGeometry has to come first.
void SolidElementNode::buildGeometry(Scene*, const xjdb::Element* element)
{
    TopoDS_Shape shape;
    if (!elementClasses::getSolidShape(element, shape))
        return;
    // Set or cleared before any geometry is built, because the normal face and edge colours depend
    // on it.
    if (elementClasses::isCutSolid(element))
        displayFlags |= kCutBody;
    else
        displayFlags &= ~kCutBody;
    matrix = matrixOf(shape.Location());
    // The box is computed in the shape's own frame and a copy is then moved by the placement, so
    // both frames have their bounds.
    localBound = computeVertexBox(*vertices);
    bound = localBound;
    transformBoundingBox(bound, matrix);

    if (!faceIndices->empty()) {
        faceGeometry = buildFaceGeometry(id, true);
        faceTransform = new osg::MatrixTransform(matrix);
        if (faceGeometry)
            faceTransform->addChild(faceGeometry);
        // The flag survives a rebuild, so a body that had per-face colours gets both geometries
        // again, with the single-colour one hidden.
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

// Both variants share the vertex and normal arrays and differ only in colours and primitive sets.
// Null is returned when there are no triangles or no face records.
osg::ref_ptr<osg::Geometry> SolidElementNode::buildFaceGeometry(const xjdb::ElementId&, bool singleColour) const
{
    if (!faceIndices || faceIndices->empty() || faceRecords.empty())
        return nullptr;
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    geometry->setNodeMask(kSolid);
    // Vertex buffers in place of display lists let a colour change be sent without compiling the
    // whole mesh again.
    geometry->setUseDisplayList(false);
    geometry->setUseVertexBufferObjects(true);
    geometry->getOrCreateStateSet()->setAttributeAndModes(new osg::CullFace(osg::CullFace::BACK),
                                                          osg::StateAttribute::ON);
    geometry->setVertexArray(vertices.get());
    geometry->setNormalArray(normals.get(), osg::Array::BIND_PER_VERTEX);
    setIdUserValues(geometry);
    if (singleColour) {
        // One colour for the whole mesh and one primitive set, so the body draws in a single call.
        auto* colours = new osg::Vec4Array(1);
        (*colours)[0] = normalFaceColor();
        geometry->setColorArray(colours, osg::Array::BIND_OVERALL);
        geometry->addPrimitiveSet(newDrawElements(GL_TRIANGLES, *faceIndices));
    } else {
        auto* colours = new osg::Vec4Array(faceRecords.size());
        std::fill(colours->begin(), colours->end(), normalFaceColor());
        // The binding gives colour i to primitive set i, so one set per face in record order makes
        // the face index the colour index as well.
        geometry->setColorArray(colours, osg::Array::BIND_PER_PRIMITIVE_SET);
        size_t offset = 0;
        for (const SolidFaceRecord& record : faceRecords) {
            // Three indices a triangle. Faces with 2 and 3 triangles take indices 0 to 5 and 6 to
            // 14.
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
    // Edges are given no normals here, so lighting is switched off and they show their plain
    // colour.
    geometry->getOrCreateStateSet()->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
    return geometry;
}

// Draws chosen edges as a thick overlay on the shared vertices. Segment numbers in a subset start
// again at 0, so edgeIndexOfPrimitive could not map them; it therefore gets the unpickable mask.
osg::ref_ptr<osg::Geometry> SolidElementNode::makeEdgeSubsetGeometry(osg::UIntArray* indices,
                                                                    const osg::Vec4& colour) const
{
    osg::ref_ptr<osg::Geometry> geometry = newNodeGeometry(vertices.get(), colour);
    geometry->setNodeMask(kUnpickableMask);
    geometry->addPrimitiveSet(newDrawElements(GL_LINES, *indices));
    osg::StateSet* state = geometry->getOrCreateStateSet();
    state->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
    state->setAttributeAndModes(new osg::LineWidth(3.0f));
    // Without a depth test, and in a late render bin, the overlay also shows where faces would
    // cover it.
    state->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF);
    state->setRenderBinDetails(40, "RenderBin", osg::StateSet::USE_RENDERBIN_DETAILS);
    return geometry;
}

// Gathers all edges with the selected bit into one geometry, so it must be rebuilt whenever one of
// those bits changes.
osg::ref_ptr<osg::Geometry> SolidElementNode::buildEdgeHighlightGeometry() const
{
    if (!edgeIndices || edgeIndices->empty() || edgeRecords.empty())
        return nullptr;
    osg::ref_ptr<osg::UIntArray> selected = new osg::UIntArray;
    size_t offset = 0;
    for (const SolidEdgeRecord& record : edgeRecords) {
        // Two indices a segment. The offset moves on for unselected edges too, or later edges
        // would take the wrong indices.
        const size_t count = 2 * static_cast<size_t>(record.segmentCount);
        if (record.flags & 0x1)
            selected->insert(selected->end(), edgeIndices->begin() + offset, edgeIndices->begin() + offset + count);
        offset += count;
    }
    if (selected->empty())
        return nullptr;
    return makeEdgeSubsetGeometry(selected.get(), sceneColors::kLineSelected);
}

osg::ref_ptr<osg::Geometry> SolidElementNode::buildEdgePreHighlightGeometry(uint32_t edge) const
{
    if (!edgeIndices || edgeIndices->empty() || edge >= edgeRecords.size())
        return nullptr;
    size_t offset = 0;
    // Adds up the edges before this one: with 2 and 3 segments, edge 1 starts at index 4 and ends
    // before 10.
    for (uint32_t e = 0; e < edge; ++e)
        offset += 2 * static_cast<size_t>(edgeRecords[e].segmentCount);
    const size_t count = 2 * static_cast<size_t>(edgeRecords[edge].segmentCount);
    osg::ref_ptr<osg::UIntArray> hovered =
        new osg::UIntArray(edgeIndices->begin() + offset, edgeIndices->begin() + offset + count);
    return makeEdgeSubsetGeometry(hovered.get(), sceneColors::kLinePreSelected);
}

// New geometry starts in the normal colours, so the node's selected and not-shown state is put on
// again.
void SolidElementNode::onGeometryBuilt(const xjdb::Element*)
{
    applyDisplayState();
}

// The argument is not used. The state is read from the node's flags, which must be up to date
// before this call.
void SolidElementNode::highlightSelected(bool)
{
    applyDisplayState();
}

void SolidElementNode::onShownChanged(bool)
{
    applyDisplayState();
}

// Works out colours, blending and draw order afresh from the flags, so it can be called again
// after any change to them.
void SolidElementNode::applyDisplayState()
{
    const bool selected = (flags & kSelected) != 0;
    const bool notShown = (flags & kNotShown) != 0;
    const bool cutBody = (displayFlags & kCutBody) != 0;
    // Both flags together are tested first, since a selected body that is not shown has a colour
    // of its own.
    if (faceTransform)
        setNodeColor(faceTransform, selected && notShown ? sceneColors::kNotShownSelected
                                    : selected             ? sceneColors::kFaceSelected
                                                           : normalFaceColor());
    if (faceGeometry) {
        osg::StateSet* state = faceGeometry->getOrCreateStateSet();
        // The state set lives on between calls, so a body that is shown again must have the
        // blending of its hidden state removed.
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
            // The plain case also removes the polygon offset, which both other cases may have left
            // behind.
            state->setRenderBinDetails(0, "RenderBin");
            state->removeAttribute(osg::StateAttribute::POLYGONOFFSET);
            state->setRenderingHint(osg::StateSet::DEFAULT_BIN);
            state->removeAttribute(osg::StateAttribute::BLENDFUNC);
        }
    }
    if (edgeGeometry) {
        setNodeColor(edgeGeometry, selected && notShown ? sceneColors::kNotShownSelected
                                   : selected             ? sceneColors::kEdgeSelected
                                                          : normalEdgeColor());
        osg::StateSet* state = edgeGeometry->getOrCreateStateSet();
        // Edges of selected or cut bodies are drawn late and without a depth test, so faces do not
        // cover them. A body that is not shown does not get this.
        if (!notShown && (selected || cutBody)) {
            state->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF);
            state->setRenderBinDetails(40, "RenderBin");
        } else {
            state->setMode(GL_DEPTH_TEST, osg::StateAttribute::ON);
            state->setRenderBinDetails(0, "RenderBin");
        }
    }
}

// Hover never replaces the look of a selected body. While on, the edges are drawn over the faces
// like those of a selected one.
void SolidElementNode::highlightPreSelected(bool on)
{
    if (isSelected())
        return;
    if (faceTransform)
        setNodeColor(faceTransform, on ? sceneColors::kFaceHovered : normalFaceColor());
    if (edgeGeometry) {
        setNodeColor(edgeGeometry, on ? sceneColors::kEdgeHovered : normalEdgeColor());
        osg::StateSet* state = edgeGeometry->getOrCreateStateSet();
        state->setMode(GL_DEPTH_TEST, on ? osg::StateAttribute::OFF : osg::StateAttribute::ON);
        state->setRenderBinDetails(on ? 40 : 0, "RenderBin");
    }
}

// Switches to the geometry with one colour per face on first use; later calls return at once, so
// the face setters can call it freely.
void SolidElementNode::enablePerFaceColors()
{
    if (displayFlags & kPerFaceColors)
        return;
    // Hidden by its mask and kept in the graph, so restoreDefaultDisplay can bring it back without
    // building it again.
    if (faceGeometry)
        faceGeometry->setNodeMask(0);
    faceColorGeometry = buildFaceGeometry(id, false);
    if (faceColorGeometry) {
        if (faceTransform)
            faceTransform->addChild(faceColorGeometry);
        applyDisplayState();
    }
    // Set even when no geometry could be built, which is why setFaceColorEntry tests the pointer
    // as well as the flag.
    displayFlags |= kPerFaceColors;
}

// Writes one face's colour and returns false when the per-face geometry or the entry does not
// exist. It leaves the record's flags to its callers.
bool SolidElementNode::setFaceColorEntry(uint32_t face, const osg::Vec4& colour)
{
    if (!(displayFlags & kPerFaceColors) || face >= faceRecords.size() || !faceColorGeometry)
        return false;
    // The geometry hands out a general array, so the cast checks that it really holds
    // four-component colours.
    auto* colours = dynamic_cast<osg::Vec4Array*>(faceColorGeometry->getColorArray());
    if (!colours || colours->size() <= face)
        return false;
    (*colours)[face] = colour;
    // Changing an element does not tell OSG anything; the array must be marked as changed for the
    // new colour to reach the graphics card.
    colours->dirty();
    faceColorGeometry->dirtyGLObjects();
    return true;
}

// Stores the state in the face record as well as the colour, so that setFacePreSelected can tell a
// selected face from a plain one.
void SolidElementNode::setFaceSelected(uint32_t face, bool on)
{
    if (face >= faceRecords.size())
        return;
    enablePerFaceColors();
    setFaceColorEntry(face, on ? sceneColors::kFaceSelected : normalFaceColor());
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
    // Uses the same bit as selection, so hovering leaves the given colour alone until
    // setFaceSelected turns the face off.
    faceRecords[face].flags |= 0x1;
}

void SolidElementNode::setFacePreSelected(uint32_t face, bool on)
{
    if (face >= faceRecords.size())
        return;
    enablePerFaceColors();
    // A face with this bit keeps its colour, both when the pointer enters and when it leaves.
    if (faceRecords[face].flags & 0x1)
        return;
    setFaceColorEntry(face, on ? sceneColors::kFaceHovered : normalFaceColor());
}

// All selected edges share one overlay, so the old one is detached and a new one is built from the
// records. An index out of range just removes the overlay.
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

// Only one edge is hovered at a time. The previous overlay always goes first, so turning hover off
// needs no valid index.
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

// Takes a triangle number counted over the whole mesh. With faces of 2 and 3 triangles, number 2
// belongs to face 1, and number 5 is past the end and gives -1.
int32_t SolidElementNode::faceIndexOfPrimitive(uint32_t triangle) const
{
    // Summed in 64 bits so that the total cannot wrap. A face without triangles never matches, as
    // it does not raise the total.
    uint64_t total = 0;
    for (size_t f = 0; f < faceRecords.size(); ++f) {
        total += faceRecords[f].triangleCount;
        if (total > triangle)
            return static_cast<int32_t>(f);
    }
    return -1;
}

// The same running sum over line segments, so it fits the full edge geometry and not the highlight
// subsets.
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

// Undoes enablePerFaceColors and removes both edge overlays. The per-face geometry is dropped, so
// the next use builds it with normal colours.
void SolidElementNode::restoreDefaultDisplay()
{
    if (displayFlags & kPerFaceColors) {
        // Puts back the mask that buildFaceGeometry gave it, which makes the single-colour mesh
        // visible again.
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

// True only if the whole body lies inside, as every vertex is tested.
bool SolidElementNode::isInsidePolytope(const osg::Polytope& polytope) const
{
    if (faceTransform) {
        osg::Polytope local;
        // Moves the few planes into the shape's frame, so the vertices need no transforming.
        // Planes transform by the inverse of the point matrix; going from world to local, that
        // inverse is the placement itself, so nothing has to be inverted.
        local.setAndTransformProvidingInverse(polytope, faceTransform->getMatrix());
        return allVerticesInside(vertices.get(), local);
    }
    return allVerticesInside(vertices.get(), polytope);
}

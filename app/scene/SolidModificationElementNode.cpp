/*
 * Picks out of an owning solid's edge lines those that bound a given set of its faces, and draws
 * them as an overlay while this node is selected or hovered. prepareGeometry fills edgeIndices
 * with indices into the owner's vertex array, which this node shares, so the owner has to be
 * meshed first. buildGeometry then wraps them in a hidden transform. From there on the highlight
 * methods just recolour and unmask that transform, without rebuilding the lines.
 */
#include "scene/SolidModificationElementNode.h"

#include "scene/ElementClasses.h"
#include "scene/NodeGeometry.h"
#include "scene/Scene.h"
#include "scene/SceneColors.h"
#include "scene/SceneUtils.h"
#include "scene/SolidElementNode.h"

#include <xjdb/Database.h>
#include <xjdb/Element.h>

#include <osg/LineWidth>

#include <set>

SolidModificationElementNode::SolidModificationElementNode(const xjdb::ElementId& id) : ElementNode(id) {}

SolidModificationElementNode::~SolidModificationElementNode() = default;

void SolidModificationElementNode::removeChildren()
{
    ElementNode::removeChildren();
    // Without these resets the display methods, which test edgeTransform, would go on changing a
    // transform of the earlier build.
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
    // Empty but not null: buildGeometry reads the array without a null test and builds nothing
    // from an empty one.
    edgeIndices = new osg::UIntArray;
}

// Returns 1 when there is nothing to draw. The index array is replaced before the first test, so
// lines from an earlier run cannot survive an early return.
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
    // Sets, so that an edge shared by two new faces is drawn once, and so that faces and edges
    // come in ascending order, which both loops below rely on.
    std::set<uint32_t> edges;
    const std::vector<SolidFaceRecord>& faceRecords = owner->getFaceRecords();
    for (uint32_t face : faces) {
        // The faces ascend, so after the first number out of range no later one can fit.
        if (face >= faceRecords.size())
            break;
        edges.insert(faceRecords[face].edgeIndices.begin(), faceRecords[face].edgeIndices.end());
    }

    const std::vector<SolidEdgeRecord>& edgeRecords = owner->getEdgeRecords();
    const osg::UIntArray& ownerIndices = *owner->getEdgeIndices();
    // An edge's place in the owner's index array is the sum of the counts before it, at two
    // indices per segment. With segment counts 3, 0 and 2, edge 2 starts at 6 + 0 = 6 and takes
    // the four indices 6 to 9. The offset must therefore grow for skipped edges too.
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
    // The indices refer to the owner's vertices, so the lines need the owner's matrix to land on
    // the solid.
    if (solidNode)
        edgeTransform->setMatrix(solidNode->getMatrix());
    if (edgeGeometry)
        edgeTransform->addChild(edgeGeometry);
    // Hidden until a highlight method sets another mask.
    edgeTransform->setNodeMask(0);
    group->addChild(edgeTransform);
}

osg::ref_ptr<osg::Geometry> SolidModificationElementNode::buildEdgeGeometry(const xjdb::ElementId&) const
{
    if (!edgeIndices || edgeIndices->empty())
        return nullptr;
    osg::ref_ptr<osg::Geometry> geometry = newNodeGeometry(vertices.get(), sceneColors::kOutlineNormal);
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
    setNodeColor(edgeTransform, selected ? sceneColors::kLineSelected : sceneColors::kOutlineNormal);
    osg::StateSet* state = edgeTransform->getOrCreateStateSet();
    // With the depth test off, and in bin 40, which OSG draws after lower-numbered bins, the
    // outline shows through the solid it lies on.
    state->setMode(GL_DEPTH_TEST, selected ? osg::StateAttribute::OFF : osg::StateAttribute::ON);
    state->setRenderBinDetails(selected ? 40 : 0, "RenderBin");
    edgeTransform->setNodeMask(selected ? kUnpickableMask : 0u);
}

// The argument is ignored: isSelected() decides, so the selection state must be up to date before
// this call.
void SolidModificationElementNode::highlightSelected(bool)
{
    applyDisplayState();
}

void SolidModificationElementNode::onShownChanged(bool)
{
    applyDisplayState();
}

// Selection outranks hovering: a selected node keeps its look, and the end of a hover does not
// hide its outline.
void SolidModificationElementNode::highlightPreSelected(bool on)
{
    if (isSelected() || !edgeTransform)
        return;
    setNodeColor(edgeTransform, on ? sceneColors::kLinePreSelected : sceneColors::kOutlineNormal);
    osg::StateSet* state = edgeTransform->getOrCreateStateSet();
    state->setMode(GL_DEPTH_TEST, on ? osg::StateAttribute::OFF : osg::StateAttribute::ON);
    state->setRenderBinDetails(on ? 40 : 0, "RenderBin");
    edgeTransform->setNodeMask(on ? kUnpickableMask : 0u);
}

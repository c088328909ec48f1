/*
 * Turns a sketch into index lists over one vertex array, and those into geometries that can be
 * picked and highlighted. The calls build on each other: resetVertices empties the shared arrays,
 * prepareGeometry fills them, and buildGeometry makes the drawn parts from them. subEntityRecords
 * runs parallel to lineIndices, so adding up segment counts leads from a picked segment to its
 * curve and from a curve to its indices. Highlighting the whole sketch recolours the existing
 * geometries, while highlighting one curve puts a separate overlay into curveGroup.
 */
#include "scene/SketchElementNode.h"

#include "scene/Conversions.h"
#include "scene/NodeGeometry.h"
#include "scene/SceneColors.h"
#include "scene/SceneUtils.h"
#include "scene/SketchEntityLinearization.h"

#include <xj3d/Sketch.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchCurve.h>
#include <xj3d/SketchElementIterator.h>
#include <xj3d/SketchPlane.h>
#include <xj3d/SketchPoint.h>
#include <xjdb/Database.h>

#include <osg/LineWidth>
#include <osg/Point>
#include <osg/Polytope>

SketchElementNode::SketchElementNode(const xjdb::ElementId& id) : ElementNode(id) {}

SketchElementNode::~SketchElementNode() = default;

// Tests the linearized curve points along with the sketch points. A polytope is convex, so a
// segment whose two ends are inside lies inside entirely, and testing vertices is enough.
bool SketchElementNode::isInsidePolytope(const osg::Polytope& polytope) const
{
    return allVerticesInside(vertices.get(), polytope);
}

// The owner id stands for the consuming feature: a null id means that nothing has taken the
// sketch.
bool SketchElementNode::isShownByRule(const xjdb::Element* element) const
{
    return element->getOwner().isNull();
}

// Drops the references held here as well, so that the getters return null and later highlight
// calls find nothing to recolour until buildGeometry runs again.
void SketchElementNode::removeChildren()
{
    ElementNode::removeChildren();
    curveGroup = nullptr;
    lineGeometry = nullptr;
    subEntityHighlightGeometry = nullptr;
    subEntityPreHighlightGeometry = nullptr;
    centerLineGeometry = nullptr;
    pointGeometry = nullptr;
}

// Leaves the index arrays null, not empty. The sub-entity builders check lineIndices for that, but
// buildGeometry dereferences the arrays, so resetVertices or prepareGeometry must come before it.
// The records go too, because their offsets mean nothing without lineIndices.
void SketchElementNode::releaseVertices()
{
    ElementNode::releaseVertices();
    lineIndices = nullptr;
    centerLineIndices = nullptr;
    pointIndices = nullptr;
    subEntityRecords.clear();
}

void SketchElementNode::resetVertices()
{
    ElementNode::resetVertices();
    lineIndices = new osg::UIntArray;
    centerLineIndices = new osg::UIntArray;
    pointIndices = new osg::UIntArray;
    // prepareGeometry only appends records, so leftovers from an earlier run would shift the
    // offset of every new curve.
    subEntityRecords.clear();
}

// Fills the vertices in two passes, sketch points first and curves after them, and returns 1 for
// an element that is not a sketch. It expects vertices and subEntityRecords to be empty on entry,
// since it replaces only the index arrays.
int SketchElementNode::prepareGeometry(Scene*, const xjdb::Element* element)
{
    lineIndices = new osg::UIntArray;
    centerLineIndices = new osg::UIntArray;
    pointIndices = new osg::UIntArray;
    const auto* sketch = xj3d::Sketch::cast(element);
    if (!sketch)
        return 1;
    const xj3d::SketchPlane& plane = sketch->getPlane();
    xjdb::Database* database = element->getDatabase();

    // A curve met during the iteration, kept with its linearization until all sketch points are in
    // the vertex array.
    struct KeptCurve {
        SketchEntityLinearization linearization;
        uint32_t entityId;
        bool centerLine;
    };
    std::vector<KeptCurve> curves;
    for (auto it = sketch->newIterator(); !it->done(); it->next()) {
        const xjdb::ElementId entityId = it->item();
        if (entityId.isNull() || !database)
            continue;
        const xjdb::Element* entity = database->getElement(entityId);
        if (const auto* point = xj3d::SketchPoint::cast(entity)) {
            vertices->push_back(toModelPoint(plane, point->getPosition()));
        } else if (const auto* curve = xj3d::SketchCurve::cast(entity)) {
            // A construction curve gets neither vertices nor a record, so it cannot be found or
            // highlighted as a sub-entity either.
            if (!curve->isConstruction())
                curves.push_back({SketchEntityLinearization(entity), entityId.value(),
                                  xj3d::SketchCenterLine::cast(entity) != nullptr});
        }
    }

    // At this moment the array holds sketch points alone. Run after the curve loop, this would
    // draw every linearization point as a dot.
    for (uint32_t i = 0; i < vertices->size(); ++i)
        pointIndices->push_back(i);

    for (const KeptCurve& curve : curves) {
        // Linearization indices count from 0 within their curve, so they are shifted by the
        // vertices already present. With 5 sketch points and a first curve of 3 points, its pair
        // (0, 1) becomes (5, 6), and the next curve starts at 8.
        const uint32_t base = static_cast<uint32_t>(vertices->size());
        for (const xjge::Vector2& uv : curve.linearization.points)
            vertices->push_back(toModelPoint(plane, uv));
        const std::vector<uint32_t>& indices = curve.linearization.indices;
        osg::UIntArray* target = curve.centerLine ? centerLineIndices.get() : lineIndices.get();
        if (!curve.centerLine) {
            const uint32_t segments = indices.size() % 2 == 0 ? static_cast<uint32_t>(indices.size() / 2) : 0;
            // Records must be added in the same order as the indices go into lineIndices, because
            // a curve's place there is found only by summing the records before it. Centre lines
            // have their own index array and get no record.
            subEntityRecords.push_back({curve.entityId, segments, 0});
        }
        for (uint32_t index : indices)
            target->push_back(base + index);
    }
    return 0;
}

// Both kinds of line share the vertex array and differ only in indices and stipple. No reference
// is kept here, so the caller has to store the result in a ref_ptr.
osg::Geometry* SketchElementNode::makeLineGeometry(osg::UIntArray* indices, bool centerLines) const
{
    osg::Geometry* geometry = newNodeGeometry(vertices.get(), sceneColors::kLineNormal);
    geometry->setNodeMask(kSketch);
    geometry->addPrimitiveSet(newDrawElements(GL_LINES, *indices));
    setIdUserValues(geometry);
    osg::StateSet* state = geometry->getOrCreateStateSet();
    state->setRenderBinDetails(10, "RenderBin");
    state->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
    state->setAttributeAndModes(new osg::LineWidth(1.2f));
    if (centerLines)
        setCenterLineStipple(state);
    return geometry;
}

// Makes a geometry only for the kinds that have indices; the pointer of an empty kind is left as
// it was. Before a rebuild removeChildren must therefore have run, or old geometries would stay in
// use.
void SketchElementNode::buildGeometry(Scene*, const xjdb::Element* element)
{
    if (!xj3d::Sketch::cast(element))
        return;
    bound = computeVertexBox(*vertices);
    // Holds the ordinary curves together with the overlays that the sub-entity methods add and
    // remove later.
    curveGroup = new osg::Group;
    if (!lineIndices->empty()) {
        lineGeometry = makeLineGeometry(lineIndices.get(), false);
        curveGroup->addChild(lineGeometry);
    }
    group->addChild(curveGroup);
    if (!centerLineIndices->empty()) {
        centerLineGeometry = makeLineGeometry(centerLineIndices.get(), true);
        group->addChild(centerLineGeometry);
    }
    if (!pointIndices->empty()) {
        pointGeometry = newNodeGeometry(vertices.get(), sceneColors::kLineNormal);
        pointGeometry->setNodeMask(kSketch);
        pointGeometry->addPrimitiveSet(newDrawElements(GL_POINTS, *pointIndices));
        setIdUserValues(pointGeometry);
        osg::StateSet* state = pointGeometry->getOrCreateStateSet();
        state->setRenderBinDetails(10, "RenderBin");
        state->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
        state->setAttributeAndModes(new osg::Point(5.0f));
        group->addChild(pointGeometry);
    }
}

// Accepts a null geometry, which is what a sketch without that kind of content has.
void SketchElementNode::applyHighlight(osg::Geometry* geometry, bool on, const osg::Vec4& colour)
{
    if (!geometry)
        return;
    setNodeColor(geometry, on ? colour : sceneColors::kLineNormal);
    // The point size is set whichever geometry was passed, so the calls for lines, centre lines
    // and points all set the same value.
    if (pointGeometry)
        pointGeometry->getOrCreateStateSet()->setAttributeAndModes(new osg::Point(on ? 7.0f : 5.0f));
    osg::StateSet* state = geometry->getOrCreateStateSet();
    state->setAttributeAndModes(new osg::LineWidth(on ? 2.0f : 1.2f));
    // Without the depth test a highlighted sketch shows through whatever lies in front of it.
    state->setMode(GL_DEPTH_TEST, on ? osg::StateAttribute::OFF : osg::StateAttribute::ON);
}

void SketchElementNode::highlightSelected(bool on)
{
    applyHighlight(lineGeometry.get(), on, sceneColors::kLineSelected);
    applyHighlight(centerLineGeometry.get(), on, sceneColors::kLineSelected);
    applyHighlight(pointGeometry.get(), on, sceneColors::kLineSelected);
}

// Selection outranks hovering: neither the start nor the end of a hover may replace the selected
// colour.
void SketchElementNode::highlightPreSelected(bool on)
{
    if (isSelected())
        return;
    applyHighlight(lineGeometry.get(), on, sceneColors::kLinePreSelected);
    applyHighlight(centerLineGeometry.get(), on, sceneColors::kLinePreSelected);
    applyHighlight(pointGeometry.get(), on, sceneColors::kLinePreSelected);
}

// Walks the running total of segments until it passes the index. With curves of 3, 2 and 4
// segments, index 3 belongs to the second curve (3 is not above 3, but 5 is), and index 9 gives 0.
uint32_t SketchElementNode::subEntityOfPrimitive(uint32_t index) const
{
    uint64_t total = 0;
    for (const SketchSubEntityRecord& record : subEntityRecords) {
        total += record.segmentCount;
        if (total > index)
            return record.entityId;
    }
    return 0;
}

// Overlay for parts of lineGeometry. It is kept out of picking, so that a pick meets lineGeometry,
// whose segment numbers subEntityOfPrimitive understands. Bin 40 is drawn after the normal lines
// in bin 10, and with the depth test off that order puts it on top.
osg::ref_ptr<osg::Geometry> SketchElementNode::makeSubEntityGeometry(osg::UIntArray* indices,
                                                                    const osg::Vec4& colour) const
{
    osg::ref_ptr<osg::Geometry> geometry = newNodeGeometry(vertices.get(), colour);
    geometry->setNodeMask(kUnpickableMask);
    geometry->addPrimitiveSet(newDrawElements(GL_LINES, *indices));
    osg::StateSet* state = geometry->getOrCreateStateSet();
    state->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
    state->setAttributeAndModes(new osg::LineWidth(3.0f));
    state->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF);
    state->setRenderBinDetails(40, "RenderBin");
    return geometry;
}

// Gathers the index ranges of all curves flagged as selected into one geometry, or returns null
// when there are none.
osg::ref_ptr<osg::Geometry> SketchElementNode::buildSubEntityHighlightGeometry() const
{
    if (!lineIndices || lineIndices->empty() || subEntityRecords.empty())
        return nullptr;
    osg::ref_ptr<osg::UIntArray> selected = new osg::UIntArray;
    size_t offset = 0;
    for (const SketchSubEntityRecord& record : subEntityRecords) {
        // A segment takes two indices. After a curve of 3 segments, a selected one of 2 segments
        // has offset 6 and count 4, so indices 6 to 9 are copied.
        const size_t count = 2 * static_cast<size_t>(record.segmentCount);
        if ((record.flags & 0x1) != 0 && offset + count <= lineIndices->size())
            selected->insert(selected->end(), lineIndices->begin() + offset, lineIndices->begin() + offset + count);
        offset += count;
    }
    if (selected->empty())
        return nullptr;
    return makeSubEntityGeometry(selected.get(), sceneColors::kLineSelected);
}

// Takes a position in subEntityRecords, not an entity id, and finds the range by the same summing
// as the selection overlay.
osg::ref_ptr<osg::Geometry> SketchElementNode::buildSubEntityPreHighlightGeometry(size_t position) const
{
    if (!lineIndices || lineIndices->empty() || position >= subEntityRecords.size())
        return nullptr;
    size_t offset = 0;
    for (size_t r = 0; r < position; ++r)
        offset += 2 * static_cast<size_t>(subEntityRecords[r].segmentCount);
    const size_t count = 2 * static_cast<size_t>(subEntityRecords[position].segmentCount);
    if (offset + count > lineIndices->size())
        return nullptr;
    osg::ref_ptr<osg::UIntArray> hovered =
        new osg::UIntArray(lineIndices->begin() + offset, lineIndices->begin() + offset + count);
    return makeSubEntityGeometry(hovered.get(), sceneColors::kLinePreSelected);
}

void SketchElementNode::setSubEntitySelected(uint32_t entityId, bool on)
{
    auto record = std::find_if(subEntityRecords.begin(), subEntityRecords.end(),
                               [entityId](const SketchSubEntityRecord& r) { return r.entityId == entityId; });
    // The old overlay must leave the group before its pointer is cleared, or it would stay drawn
    // with nothing left here to remove it.
    if (subEntityHighlightGeometry && curveGroup)
        curveGroup->removeChild(subEntityHighlightGeometry);
    subEntityHighlightGeometry = nullptr;
    if (record == subEntityRecords.end())
        return;
    if (on)
        record->flags |= 0x1;
    else
        record->flags &= ~0x1u;
    // Built anew from the flags of all records, so curves selected earlier stay highlighted beside
    // this one.
    subEntityHighlightGeometry = buildSubEntityHighlightGeometry();
    if (subEntityHighlightGeometry && curveGroup)
        curveGroup->addChild(subEntityHighlightGeometry);
}

// Hovering sets no flag in the record: the overlay itself is the only state, so at most one curve
// is hovered. The previous overlay goes first, whatever id it was made for, and an unknown id or a
// false `on` leaves none.
void SketchElementNode::setSubEntityPreSelected(uint32_t entityId, bool on)
{
    auto record = std::find_if(subEntityRecords.begin(), subEntityRecords.end(),
                               [entityId](const SketchSubEntityRecord& r) { return r.entityId == entityId; });
    if (subEntityPreHighlightGeometry && curveGroup)
        curveGroup->removeChild(subEntityPreHighlightGeometry);
    subEntityPreHighlightGeometry = nullptr;
    if (record == subEntityRecords.end() || !on)
        return;
    subEntityPreHighlightGeometry =
        buildSubEntityPreHighlightGeometry(static_cast<size_t>(record - subEntityRecords.begin()));
    if (subEntityPreHighlightGeometry && curveGroup)
        curveGroup->addChild(subEntityPreHighlightGeometry);
}

/*
 * Finds what lies under the cursor or in a window rectangle and turns it into selections. Both
 * entry points first ask the scene which elements the area touches, then run intersectors and pass
 * over hits of an unwanted primitive class or on an identified element outside that set. An
 * optional pre-filter judges element ids before a hit is decoded, and an optional filter judges
 * finished selections. Edges, faces and sketch curves are decoded through the element's node,
 * because a hit carries just a drawable and a primitive number.
 */
#include "scene/Picking.h"

#include "scene/ElementNode.h"
#include "scene/Scene.h"
#include "scene/SceneUtils.h"
#include "scene/SelectionFilter.h"
#include "scene/SketchElementNode.h"
#include "scene/SolidElementNode.h"
#include "shell/Application.h"

#include <osg/Geometry>
#include <osg/Polytope>
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/LineSegmentIntersector>
#include <osgUtil/PolytopeIntersector>
#include <osgViewer/View>

#include <algorithm>
#include <set>
#include <vector>

namespace {

// One bit per class, so that classes combine into a mask: 7 is 1 + 2 + 4. The class 0 of an
// unrecognised drawable matches no mask.
constexpr uint32_t kClassSurface = 1;
constexpr uint32_t kClassLine = 2;
constexpr uint32_t kClassPoint = 4;
constexpr uint32_t kClassAny = 7;

// One intersection, whichever intersector found it.
struct Hit {
    // The reference keeps the drawable alive once the intersector that found it has been released.
    osg::ref_ptr<osg::Drawable> drawable;
    unsigned primitiveIndex = 0;
    osg::Vec3d localPoint;
};

// 4 points, 2 lines, 1 surfaces, 0 anything else (or no primitive set).
uint32_t primitiveClassOf(const osg::Drawable* drawable)
{
    const osg::Geometry* geometry = drawable ? drawable->asGeometry() : nullptr;
    if (!geometry || geometry->getNumPrimitiveSets() == 0)
        return 0;
    // The first primitive set speaks for the whole geometry, so points, lines and surfaces need
    // separate geometries to be told apart.
    switch (geometry->getPrimitiveSet(0)->getMode()) {
    case GL_POINTS:
        return kClassPoint;
    case GL_LINES:
    case GL_LINE_STRIP:
    case GL_LINE_LOOP:
        return kClassLine;
    case GL_TRIANGLES:
    case GL_TRIANGLE_STRIP:
    case GL_TRIANGLE_FAN:
    case GL_QUADS:
    case GL_QUAD_STRIP:
        return kClassSurface;
    default:
        return 0;
    }
}

// The identity a scene geometry carries; false when a value is missing or
// held in another type.
bool readHitId(const osg::Drawable* drawable, xjdb::ElementId& id)
{
    unsigned int value = 0;
    unsigned int table = 0;
    if (!drawable || !drawable->getUserValue("ElementId", value) || !drawable->getUserValue("ElementIdXData", table)) {
        // The id is nulled on failure, which lets the box functions ignore the result and test the
        // id instead.
        id = xjdb::ElementId::kNull;
        return false;
    }
    id = xjdb::ElementId(value, table);
    return true;
}

// The ids of the nodes that the scene counts as meeting the polytope. Hidden
// and not-shown nodes are not among them, so nothing the user cannot see is
// picked even when a caller's mask lets the traversal reach its geometry.
//
// A sketch entity makes its geometry only when first asked for; the ones
// found here make theirs now, so that the intersection visitor meets them.
// Every hit on an entity that is not found here is dropped anyway.
std::set<xjdb::ElementId> touchableIds(Scene* scene, osg::Camera* camera, double x0, double y0, double x1,
                                       double y1, uint32_t kindMask)
{
    std::set<xjdb::ElementId> ids;
    // An empty set rejects every hit that carries an element id; hits without one still pass
    // isCandidate.
    if (!scene || !camera)
        return ids;
    osg::Polytope polytope;
    computeWindowPolytope(camera, x0, y0, x1, y1, polytope);
    for (const xjdb::ElementId& id : scene->queryNodesTouching(polytope, kindMask)) {
        ids.insert(id);
        ElementNode* node = scene->getElementNode(id);
        if (node && node->getKind() == ElementNode::kSketchEntity)
            node->getGroup();
    }
    return ids;
}

// A hit on an element the user can see, or on geometry without element
// identity (which must still block a pick without a pre-filter).
bool isCandidate(const Hit& hit, const std::set<xjdb::ElementId>& touchable)
{
    xjdb::ElementId id;
    if (!readHitId(hit.drawable.get(), id))
        return true;
    return touchable.count(id) != 0;
}

// The aperture is half the side of the square: x = 200 with an aperture of 5 searches from 195 to
// 205.
std::vector<Hit> pickByPolytope(osgViewer::View* view, double x, double y, double aperture, uint32_t kindMask)
{
    std::vector<Hit> hits;
    osg::ref_ptr<osgUtil::PolytopeIntersector> intersector = new osgUtil::PolytopeIntersector(
        osgUtil::Intersector::WINDOW, x - aperture, y - aperture, x + aperture, y + aperture);
    // All intersections are needed, since chooseHit may pass over the first ones and go on to a
    // later one.
    intersector->setIntersectionLimit(osgUtil::Intersector::NO_LIMIT);
    osgUtil::IntersectionVisitor visitor(intersector.get());
    visitor.setTraversalMask(kindMask);
    view->getCamera()->accept(visitor);
    // The intersector keeps its intersections sorted by distance, and copying them in that order
    // is what makes the first acceptable hit the preferred one.
    for (const auto& intersection : intersector->getIntersections())
        hits.push_back({intersection.drawable, intersection.primitiveIndex, intersection.localIntersectionPoint});
    return hits;
}

// Uses a line through the exact cursor position instead of a square, so a face that merely lies
// near the cursor is not hit. Intersections come sorted along the line, nearest first.
std::vector<Hit> pickFaceBySegment(osgViewer::View* view, double x, double y, uint32_t kindMask)
{
    std::vector<Hit> hits;
    osg::ref_ptr<osgUtil::LineSegmentIntersector> intersector =
        new osgUtil::LineSegmentIntersector(osgUtil::Intersector::WINDOW, x, y);
    osgUtil::IntersectionVisitor visitor(intersector.get());
    visitor.setTraversalMask(kindMask);
    view->getCamera()->accept(visitor);
    for (const auto& intersection : intersector->getIntersections())
        hits.push_back({intersection.drawable, intersection.primitiveIndex, intersection.localIntersectionPoint});
    return hits;
}

// The hit a pick step goes on with; null when none.
const Hit* chooseHit(const std::vector<Hit>& hits, uint32_t classMask, xjdb::Database* database,
                     const std::shared_ptr<SelectPreFilterFunctor>& preFilter,
                     const std::set<xjdb::ElementId>& touchable)
{
    // The result points into this vector, so the caller must keep the vector until it has finished
    // with the hit.
    for (const Hit& hit : hits) {
        // Hits dropped here do not block the ones behind them.
        if ((primitiveClassOf(hit.drawable.get()) & classMask) == 0 || !isCandidate(hit, touchable))
            continue;
        xjdb::ElementId id;
        const bool identified = readHitId(hit.drawable.get(), id);
        // Without a pre-filter the first candidate decides. Take a hit on an untouchable element,
        // then geometry without an id, then element B: the first is skipped, the second ends the
        // search with null, and B is not reached.
        if (!preFilter)
            return identified ? &hit : nullptr;
        // The pre-filter is also asked about hits without identity, with a null id. 0 takes the
        // hit, 1 goes on to the next and any other answer ends the search with nothing; answers 1,
        // 1, 0 choose the third candidate.
        const int answer = (*preFilter)(database, id, kPickModePoint);
        if (answer == 0)
            return &hit;
        if (answer != 1)
            return nullptr;
    }
    return nullptr;
}

const Hit* choosePolytopeHit(const std::vector<Hit>& hits, uint32_t classMask, xjdb::Database* database,
                             const std::shared_ptr<SelectPreFilterFunctor>& preFilter,
                             const std::set<xjdb::ElementId>& touchable)
{
    return chooseHit(hits, classMask, database, preFilter, touchable);
}

const Hit* chooseSegmentHit(const std::vector<Hit>& hits, uint32_t classMask, xjdb::Database* database,
                            const std::shared_ptr<SelectPreFilterFunctor>& preFilter,
                            const std::set<xjdb::ElementId>& touchable)
{
    return chooseHit(hits, classMask, database, preFilter, touchable);
}

// The edge, face or sketch curve a hit names, read through the records of
// the geometry that was hit: the records of one geometry say nothing about
// the primitives of another (a sketch's centre lines and points have none).
// -1 when the hit names none.
int64_t subEntityOfHit(ElementNode* node, const osg::Drawable* drawable, unsigned primitiveIndex, uint32_t type)
{
    // The 64-bit result leaves room for -1 beside the full range of 32-bit indices.
    if (type == xjap::kSelSolidEdge) {
        auto* solid = dynamic_cast<SolidElementNode*>(node);
        if (!solid || drawable != solid->getEdgeGeometry())
            return -1;
        return solid->edgeIndexOfPrimitive(primitiveIndex);
    }
    if (type == xjap::kSelSolidFace) {
        auto* solid = dynamic_cast<SolidElementNode*>(node);
        // A face may be drawn by either geometry, and both are read through the same lookup, so
        // their primitive numbering has to agree.
        if (!solid || (drawable != solid->getFaceGeometry() && drawable != solid->getFaceColorGeometry()))
            return -1;
        return solid->faceIndexOfPrimitive(primitiveIndex);
    }
    if (type == xjap::kSelSketchSubEntity) {
        auto* sketch = dynamic_cast<SketchElementNode*>(node);
        if (!sketch || drawable != sketch->getLineGeometry())
            return -1;
        const uint32_t entity = sketch->subEntityOfPrimitive(primitiveIndex);
        // Entity 0 stands for none and becomes -1, the value callers test for.
        return entity == 0 ? -1 : static_cast<int64_t>(entity);
    }
    return -1;
}

xjap::Selection selectionFromHit(Scene* scene, const Hit& hit, const xjdb::ElementId& id, uint32_t flags)
{
    ElementNode* node = scene ? scene->getElementNode(id) : nullptr;
    if (!node)
        return xjap::Selection::kNull;
    // Null unless whole elements were asked for, so the branches below can return it without
    // testing the flag again.
    const xjap::Selection wholeElement =
        (flags & kPickElement) != 0 ? xjap::Selection(xjap::kSelElement, id) : xjap::Selection::kNull;
    // The path gets the index as its single entry, which is the entry the highlight code reads
    // back.
    auto subSelection = [&](uint32_t type) {
        const int64_t index = subEntityOfHit(node, hit.drawable.get(), hit.primitiveIndex, type);
        if (index < 0)
            return xjap::Selection::kNull;
        return xjap::Selection(type, id, std::vector<uint32_t>{static_cast<uint32_t>(index)});
    };
    switch (node->getKind()) {
    case ElementNode::kSolid: {
        const osg::Geometry* geometry = hit.drawable ? hit.drawable->asGeometry() : nullptr;
        if (!geometry || geometry->getNumPrimitiveSets() == 0)
            return xjap::Selection::kNull;
        switch (primitiveClassOf(geometry)) {
        case kClassPoint:
            return (flags & kPickPoint) != 0 ? xjap::Selection::kNull : wholeElement;
        case kClassLine:
            // When edges are asked for, a line hit that names no edge gives null and does not fall
            // back to the whole element; faces and sketch parts below follow the same rule.
            return (flags & kPickEdge) != 0 ? subSelection(xjap::kSelSolidEdge) : wholeElement;
        case kClassSurface:
            return (flags & kPickFace) != 0 ? subSelection(xjap::kSelSolidFace) : wholeElement;
        default:
            return xjap::Selection::kNull;
        }
    }
    case ElementNode::kSketch:
        return (flags & kPickSketchPart) != 0 ? subSelection(xjap::kSelSketchSubEntity) : wholeElement;
    case ElementNode::kSketchEntity:
    case ElementNode::kDatumPlane:
    case ElementNode::kCurve:
        return wholeElement;
    default:
        return xjap::Selection::kNull;
    }
}

bool filterSelection(xjdb::Database* database, const xjap::Selection& selection,
                     const std::shared_ptr<SelectFilterFunctor>& filter, int pickMode)
{
    // No filter accepts everything; with a filter, 0 is the one accepting answer.
    return !filter || (*filter)(database, selection, pickMode) == 0;
}

// Ids of every kept hit, ascending and unique; the walk ends on a stop answer.
std::set<xjdb::ElementId> collectBoxElementHits(const std::vector<Hit>& hits, xjdb::Database* database,
                                                const std::shared_ptr<SelectPreFilterFunctor>& preFilter,
                                                const std::set<xjdb::ElementId>& touchable)
{
    std::set<xjdb::ElementId> ids;
    for (const Hit& hit : hits) {
        if ((primitiveClassOf(hit.drawable.get()) & kClassAny) == 0 || !isCandidate(hit, touchable))
            continue;
        xjdb::ElementId id;
        // The result can be ignored because a failed read leaves the id null, which is tested
        // before each insert.
        readHitId(hit.drawable.get(), id);
        if (!preFilter) {
            if (!id.isNull())
                ids.insert(id);
            continue;
        }
        // Hits without identity reach the pre-filter too, so its answer to a null id can end the
        // walk although such an id is not collected.
        const int answer = (*preFilter)(database, id, kPickModeCrossing);
        if (answer == 0) {
            if (!id.isNull())
                ids.insert(id);
        } else if (answer != 1) {
            // Ids collected before the stop are kept: answers 0, 1, 0, 2 keep the first and third
            // hits' ids.
            break;
        }
    }
    return ids;
}

xjdb::ElementId firstBoxElementHit(const std::vector<Hit>& hits, xjdb::Database* database,
                                   const std::shared_ptr<SelectPreFilterFunctor>& preFilter,
                                   const std::set<xjdb::ElementId>& touchable)
{
    for (const Hit& hit : hits) {
        if ((primitiveClassOf(hit.drawable.get()) & kClassAny) == 0 || !isCandidate(hit, touchable))
            continue;
        xjdb::ElementId id;
        readHitId(hit.drawable.get(), id);
        // Unlike collectBoxElementHits, this skips hits without identity before the pre-filter is
        // asked.
        if (id.isNull())
            continue;
        if (!preFilter)
            return id;
        const int answer = (*preFilter)(database, id, kPickModeCrossing);
        if (answer == 0)
            return id;
        if (answer != 1)
            return xjdb::ElementId::kNull;
    }
    return xjdb::ElementId::kNull;
}

}  // namespace

xjap::Selection pickSelection(xjdb::Database* database, osgViewer::View* view, double x, double y,
                              const PickSettings& settings)
{
    if (!database || !view || !view->getCamera())
        return xjap::Selection::kNull;
    Scene* scene = Application::instance()->getActiveScene();
    // Computed once for all steps below, over the same square that the polytope steps search.
    const std::set<xjdb::ElementId> touchable =
        touchableIds(scene, view->getCamera(), x - settings.aperture, y - settings.aperture, x + settings.aperture,
                     y + settings.aperture, settings.kindMask);
    const uint32_t flags = settings.pickFlags;

    // Turns a chosen hit into the final selection, or null if there is no hit, it cannot be
    // decoded or the filter refuses it. A null result lets pickSelection try its next step.
    auto finish = [&](const Hit* hit, uint32_t decodeFlags) {
        if (!hit)
            return xjap::Selection::kNull;
        xjdb::ElementId id;
        readHitId(hit->drawable.get(), id);
        xjap::Selection selection = selectionFromHit(scene, *hit, id, decodeFlags);
        if (selection.isNull())
            return xjap::Selection::kNull;
        // Set before the filter runs so that the filter can read it. The point is in the
        // drawable's local coordinates.
        selection.setPickPosition(xjge::Vector3(hit->localPoint.x(), hit->localPoint.y(), hit->localPoint.z()));
        if (!filterSelection(database, selection, settings.filter, kPickModePoint))
            return xjap::Selection::kNull;
        return selection;
    };
    // Without the face flag, a surface hit on a solid in a square step can give the whole element
    // but not a face. Faces are left to the segment step at the end.
    const uint32_t polytopeFlags = flags & ~(kPickSurface | kPickFace);
    auto polytopeStep = [&](uint32_t classMask) {
        // Kept in a named local because the chosen hit points into it until finish returns.
        const std::vector<Hit> hits = pickByPolytope(view, x, y, settings.aperture, settings.kindMask);
        return finish(choosePolytopeHit(hits, classMask, database, settings.preFilter, touchable), polytopeFlags);
    };

    // The steps run from small targets to large: points, then lines, then anything, then faces.
    // The first step with a selection wins, so with edges and elements both asked for, an edge
    // inside the square is preferred to the solid around it.
    if ((flags & kPickPoint) != 0) {
        xjap::Selection selection = polytopeStep(kClassPoint);
        if (!selection.isNull())
            return selection;
    }
    if ((flags & (kPickEdge | kPickSketchPart)) != 0) {
        // The element flag is still set in this step, so a line hit on a curve element gives that
        // whole element if elements are asked for too.
        xjap::Selection selection = polytopeStep(kClassLine);
        if (!selection.isNull())
            return selection;
    }
    if ((flags & kPickElement) != 0) {
        xjap::Selection selection = polytopeStep(kClassAny);
        if (!selection.isNull())
            return selection;
    }
    // Reached when the steps above were not asked for or gave nothing. With elements and faces
    // both asked for, a solid accepted as a whole element therefore hides its faces.
    if ((flags & (kPickFace | kPickSurface)) != 0) {
        const std::vector<Hit> hits = pickFaceBySegment(view, x, y, settings.kindMask);
        // The element flag is dropped, so a hit on a datum plane, which could only give a whole
        // element, gives null here.
        return finish(chooseSegmentHit(hits, kClassSurface, database, settings.preFilter, touchable),
                      flags & (kPickSurface | kPickFace));
    }
    return xjap::Selection::kNull;
}

xjap::SelectionSet crossingBoxSelection(xjdb::Database* database, osgViewer::View* view, double x0, double y0,
                                        double x1, double y1, const BoxSettings& settings)
{
    xjap::SelectionSet result;
    if (!database || !view || !view->getCamera())
        return result;
    osg::Camera* camera = view->getCamera();
    // The corners may come in any order: a drag from (300, 200) to (100, 50) becomes x 100 to 300
    // and y 50 to 200.
    const double xmin = std::min(x0, x1), ymin = std::min(y0, y1);
    const double xmax = std::max(x0, x1), ymax = std::max(y0, y1);
    Scene* scene = Application::instance()->getActiveScene();
    const std::set<xjdb::ElementId> touchable = touchableIds(scene, camera, xmin, ymin, xmax, ymax, settings.kindMask);

    osg::ref_ptr<osgUtil::PolytopeIntersector> intersector =
        new osgUtil::PolytopeIntersector(osgUtil::Intersector::WINDOW, xmin, ymin, xmax, ymax);
    // One hit per drawable is enough to learn which elements are in the box; faces, edges and
    // curves are gathered by a second, unlimited pass.
    intersector->setIntersectionLimit(osgUtil::Intersector::LIMIT_ONE_PER_DRAWABLE);
    osgUtil::IntersectionVisitor visitor(intersector.get());
    visitor.setTraversalMask(settings.kindMask);
    camera->accept(visitor);
    std::vector<Hit> hits;
    for (const auto& intersection : intersector->getIntersections())
        hits.push_back({intersection.drawable, intersection.primitiveIndex, intersection.localIntersectionPoint});

    const uint32_t type = settings.pickFlags;
    // Here pickFlags is compared as one selection type, not tested bit by bit as in pickSelection,
    // so a combination of types matches no branch and gives an empty set.
    if (type == xjap::kSelElement) {
        for (const xjdb::ElementId& id : collectBoxElementHits(hits, database, settings.preFilter, touchable))
            result.add(xjap::Selection(xjap::kSelElement, id));
    } else if (type == xjap::kSelSolidFace || type == xjap::kSelSolidEdge || type == xjap::kSelSketchSubEntity) {
        // Faces, edges and sketch curves are taken from one element, the first accepted in the
        // box; others in the box add nothing.
        const xjdb::ElementId first = firstBoxElementHit(hits, database, settings.preFilter, touchable);
        ElementNode* node = scene && !first.isNull() ? scene->getElementNode(first) : nullptr;
        // The cast of a null node is null, so this also covers a missing scene, a missing node and
        // a box without an accepted hit.
        const bool fits = type == xjap::kSelSketchSubEntity ? dynamic_cast<SketchElementNode*>(node) != nullptr
                                                            : dynamic_cast<SolidElementNode*>(node) != nullptr;
        if (fits && node->getGroup()) {
            osg::Polytope polytope;
            computeWindowPolytope(camera, xmin, ymin, xmax, ymax, polytope);
            // The traversal below starts at the node's own group with no camera above it, so
            // window coordinates could not be resolved; the intersector gets a ready polytope
            // instead.
            osg::ref_ptr<osgUtil::PolytopeIntersector> inner = new osgUtil::PolytopeIntersector(polytope);
            inner->setIntersectionLimit(osgUtil::Intersector::NO_LIMIT);
            osgUtil::IntersectionVisitor innerVisitor(inner.get());
            node->getGroup()->accept(innerVisitor);
            // Edges and sketch curves are both drawn as lines, so they share a class, and the type
            // tells subEntityOfHit which records to read.
            const uint32_t wantedClass = type == xjap::kSelSolidFace ? kClassSurface : kClassLine;
            for (const auto& intersection : inner->getIntersections()) {
                xjdb::ElementId id;
                // The id read here only shows that the drawable carries an identity; the
                // selections below are made for the first element.
                if (primitiveClassOf(intersection.drawable.get()) != wantedClass ||
                    !readHitId(intersection.drawable.get(), id))
                    continue;
                const int64_t index =
                    subEntityOfHit(node, intersection.drawable.get(), intersection.primitiveIndex, type);
                // Several triangles of one face give the same index, and the set takes an equal
                // selection once.
                if (index >= 0)
                    result.add(xjap::Selection(type, first, std::vector<uint32_t>{static_cast<uint32_t>(index)}));
            }
        }
    }

    if (settings.filter) {
        xjap::SelectionSet kept;
        for (const xjap::Selection& selection : result.items()) {
            // 0 keeps the selection, 2 ends the walk and any other answer drops just this one:
            // answers 0, 1, 0, 2, 0 keep the first and third. The pre-filter differs, as it stops
            // on everything but 0 and 1.
            const int answer = (*settings.filter)(database, selection, kPickModeCrossing);
            if (answer == 0)
                kept.add(selection);
            else if (answer == 2)
                break;
        }
        // Selections after a stop are dropped too, because the kept set replaces the whole result.
        result = std::move(kept);
    }
    return result;
}

/*
 * Mirrors a document's database into an OpenSceneGraph graph: database changes create, refresh or
 * delete element nodes, while selection, gizmo, snap and environment events adjust what is shown.
 * The id-to-node map owns the nodes; their groups hang under the model group and their boxes are
 * filed in a model, a datum plane or a sketch entity index. A node must leave its index before its
 * box changes and return afterwards, because removal is given the current box. Entering a sketch
 * makes a node per sketch entity and leaving deletes them together. Polytope queries ask the
 * indexes first, then the nodes found.
 */
#include "scene/Scene.h"

#include "scene/BoxSelectRectangle.h"
#include "scene/ElementClasses.h"
#include "scene/ElementNode.h"
#include "scene/Gizmo.h"
#include "scene/NodeFactory.h"
#include "scene/SceneColors.h"
#include "scene/SketchElementNode.h"
#include "scene/SketchEntityBatch.h"
#include "scene/SketchEntityElementNode.h"
#include "scene/SolidElementNode.h"
#include "scene/DatumPlaneElementNode.h"
#include "shell/Application.h"
#include "sketch/SketchEnvironment.h"
#include "snap/SnapObject.h"

#include <xj3d/Sketch.h>
#include <xj3d/SketchElementIterator.h>
#include <xj3d/SketchPlane.h>
#include <xjap/Document.h>
#include <xjap/Gizmo.h>
#include <xjap/GizmoManager.h>
#include <xjap/SelectionSet.h>
#include <xjdb/Database.h>
#include <xjdb/DatabaseChangedDetails.h>
#include <xjdb/Element.h>

#include <osg/Geometry>
#include <osg/Light>
#include <osg/LineStipple>
#include <osg/LineWidth>
#include <osg/NodeCallback>
#include <osg/observer_ptr>
#include <osg/Polytope>
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/PolytopeIntersector>
#include <osgViewer/View>

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_set>

namespace {

// Moves the headlight to the eye of the view's camera on every update, so the
// model is always lit from where the user looks.
class LightFollowCameraCallback : public osg::NodeCallback {
public:
    LightFollowCameraCallback(osg::LightSource* light, osgViewer::View* view) : light(light), view(view) {}

    // The traversal goes on even when the light or the view is gone, since a node callback that
    // skips traverse() cuts off whatever lies below it.
    void operator()(osg::Node* node, osg::NodeVisitor* visitor) override
    {
        osg::ref_ptr<osg::LightSource> lightSource;
        osg::ref_ptr<osgViewer::View> viewer;
        // Locking turns both observers into owning references for the length of the call, so
        // neither object can vanish halfway through.
        if (light.lock(lightSource) && view.lock(viewer) && viewer->getCamera()) {
            osg::Vec3d eye, centre, up;
            // With a look distance of 1.0 the centre lies one unit in front of the eye: an eye at
            // (0,0,10) looking down -z gives centre (0,0,9) and d = (0,0,1), pointing back at the
            // viewer.
            viewer->getCamera()->getViewMatrixAsLookAt(eye, centre, up, 1.0);
            osg::Vec3d d = eye - centre;
            if (d.length() > 0.0)
                d /= d.length();
            // A w of 0 makes the light directional, so xyz is the direction towards it. Turning
            // the camera changes the shading; moving it without turning does not.
            lightSource->getLight()->setPosition(osg::Vec4(d.x(), d.y(), d.z(), 0.0));
        }
        traverse(node, visitor);
    }

private:
    // Observed, not held: the light source holds this callback and the view
    // shows the scene, so owning references would keep both alive forever.
    osg::observer_ptr<osg::LightSource> light;
    osg::observer_ptr<osgViewer::View> view;
};

// Culls the model group: the sketch entity groups that are not highlighted
// are left out, since the scene's batch draws them a few geometries at a
// time (the batch's chunks are brought up to date first, after the entity
// groups that someone hid or showed through their masks told it so). Picking
// does not cull, so it still meets every made entity geometry.
class ModelCullCallback : public osg::NodeCallback {
public:
    explicit ModelCullCallback(SketchEntityBatch* batch) : batch(batch) {}

    void operator()(osg::Node* node, osg::NodeVisitor* visitor) override
    {
        osg::Group* group = node->asGroup();
        // With nothing batched there is no group to leave out, and the ordinary traversal does.
        if (!group || batch->empty()) {
            traverse(node, visitor);
            return;
        }
        for (unsigned i = 0; i < group->getNumChildren(); ++i) {
            if (SketchEntityElementNode* entity = SketchEntityElementNode::ofGroup(group->getChild(i)))
                entity->checkMaskVisibility();
        }
        batch->update();
        // Children are visited by hand instead of through traverse(). The batch's own group is a
        // child of the same model group, so this loop reaches it too.
        for (unsigned i = 0; i < group->getNumChildren(); ++i) {
            osg::Node* child = group->getChild(i);
            if (!SketchEntityBatch::isBatchedGroup(child))
                child->accept(*visitor);
        }
    }

private:
    // Not owned: the scene holds the batch and detaches this callback before the batch is
    // destroyed.
    SketchEntityBatch* batch;
};

// Solids and modifications that depend on other nodes are handled after the
// elements they are drawn from.
bool isDependentSolid(const xjdb::Element* element)
{
    // A modification always counts as dependent. A plain solid does so only when it is a cut or
    // has an owner, so a free-standing, uncut solid is handled in the first pass.
    if (elementClasses::isSolidModification(element))
        return true;
    return elementClasses::isSolid(element) &&
           (elementClasses::isCutSolid(element) || !element->getOwner().isNull());
}

// The new array has no owner yet, so the caller must hand it to a geometry or a ref_ptr at once.
osg::Vec3Array* vec3Array(std::initializer_list<osg::Vec3> values)
{
    return new osg::Vec3Array(values.begin(), values.end());
}

osg::Vec4Array* vec4Array(std::initializer_list<osg::Vec4> values)
{
    return new osg::Vec4Array(values.begin(), values.end());
}

// Builds two segments from the origin, to a and to b. Colours are bound per vertex, so each is
// given twice to keep its segment in one colour.
osg::Geometry* makeAxisLines(const osg::Vec3& a, const osg::Vec3& b, const osg::Vec4& ca, const osg::Vec4& cb)
{
    auto* geometry = new osg::Geometry;
    // The vertices are rewritten in place by resizeWorkingPlaneAxes. DYNAMIC keeps a threaded
    // viewer from updating them while they are still being drawn, and without a display list no
    // stale compiled copy remains.
    geometry->setDataVariance(osg::Object::DYNAMIC);
    geometry->setUseDisplayList(false);
    geometry->setUseVertexBufferObjects(true);
    geometry->setVertexArray(vec3Array({osg::Vec3(), a, osg::Vec3(), b}));
    geometry->setColorArray(vec4Array({ca, ca, cb, cb}), osg::Array::BIND_PER_VERTEX);
    geometry->addPrimitiveSet(new osg::DrawArrays(GL_LINES, 0, 4));
    return geometry;
}

// Serves as the starting length and as the lower bound when the axes are resized to the model.
constexpr float kDefaultWorkingPlaneAxesLength = 1000.0f;

}  // namespace

Scene::Scene(xjap::Document* document)
    : document(document),
      root(new osg::Group),
      modelGroup(new osg::Group),
      gizmoGroup(new osg::Group),
      transientGroup(new osg::Group),
      overlayGroup(new osg::Group),
      entityBatch(std::make_unique<SketchEntityBatch>())
{
    root->getOrCreateStateSet()->setMode(GL_LIGHTING, osg::StateAttribute::ON);
    modelGroup->setUserValue("XJ3DAPP_TYPE", std::string("Morvane"));
    modelGroup->setCullCallback(new ModelCullCallback(entityBatch.get()));
    // Overlay content ignores depth and goes into bin 50, after the default opaque and transparent
    // bins (0 and 10), so the model cannot cover it.
    osg::StateSet* overlayState = overlayGroup->getOrCreateStateSet();
    overlayState->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
    overlayState->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF);
    overlayState->setRenderBinDetails(50, "RenderBin", osg::StateSet::USE_RENDERBIN_DETAILS);
    // Both build calls must come before the addChild calls below, because they create the two
    // transforms added there.
    buildWorldAxes();
    buildWorkingPlaneAxes();

    root->addChild(modelGroup);
    root->addChild(gizmoGroup);
    root->addChild(transientGroup);
    root->addChild(overlayGroup);
    root->addChild(worldAxes);
    root->addChild(workingPlaneAxes);
}

Scene::~Scene()
{
    // The root may outlive the scene in a view; its cull must not reach the
    // batch that goes with the scene.
    modelGroup->setCullCallback(nullptr);
    // The map holds raw pointers and owns what they point to, so the nodes are deleted by hand.
    // The indexes store only boxes and id values and can be emptied afterwards.
    for (auto& entry : nodes)
        delete entry.second;
    nodes.clear();
    gizmoMap.clear();
    sketchEnvInfo.reset();
    modelIndex.removeAll();
    datumIndex.removeAll();
    entityIndex.removeAll();
}

// Without a view the request is simply dropped.
void Scene::requestFrame()
{
    if (osgViewer::View* view = Application::instance()->getOsgView())
        view->requestRedraw();
}

xjdb::Database* Scene::getDatabase() const
{
    return document ? document->getDatabase() : nullptr;
}

// Screen scaling turns model units into pixels, so the 50-unit axes stay about 50 pixels long at
// any zoom.
void Scene::buildWorldAxes()
{
    worldAxes = new osg::AutoTransform;
    worldAxes->setAutoRotateMode(osg::AutoTransform::NO_ROTATION);
    worldAxes->setAutoScaleToScreen(true);
    osg::StateSet* state = worldAxes->getOrCreateStateSet();
    state->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
    state->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF);
    state->setRenderBinDetails(30, "RenderBin", osg::StateSet::USE_RENDERBIN_DETAILS);

    auto* geometry = new osg::Geometry;
    geometry->setNodeMask(ElementNode::kUnpickableMask);
    geometry->setUseDisplayList(false);
    geometry->setUseVertexBufferObjects(true);
    // Vertices go in pairs, origin then tip, for x, y and z. The colour array below repeats each
    // colour to match this order.
    geometry->setVertexArray(vec3Array({osg::Vec3(), osg::Vec3(50, 0, 0), osg::Vec3(), osg::Vec3(0, 50, 0),
                                        osg::Vec3(), osg::Vec3(0, 0, 50)}));
    const osg::Vec4& x = sceneColors::kWorldAxisX;
    const osg::Vec4& y = sceneColors::kWorldAxisY;
    const osg::Vec4& z = sceneColors::kWorldAxisZ;
    geometry->setColorArray(vec4Array({x, x, y, y, z, z}), osg::Array::BIND_PER_VERTEX);
    geometry->addPrimitiveSet(new osg::DrawArrays(GL_LINES, 0, 6));
    geometry->getOrCreateStateSet()->setAttributeAndModes(new osg::LineWidth(3.0f));
    worldAxes->addChild(geometry);
    worldAxes->setNodeMask(ElementNode::kUnpickableMask);
}

void Scene::buildWorkingPlaneAxes()
{
    workingPlaneAxes = new osg::AutoTransform;
    workingPlaneAxes->setAutoRotateMode(osg::AutoTransform::NO_ROTATION);
    // These axes are measured in model units, unlike the world axes, which is why
    // onDatabaseChanged has to lengthen them as the model grows.
    workingPlaneAxes->setAutoScaleToScreen(false);
    workingPlaneAxes->setPosition(osg::Vec3d());
    workingPlaneAxes->setRotation(osg::Quat());
    // A node mask of 0 hides the axes until showWorkingPlaneAxes sets a real one.
    workingPlaneAxes->setNodeMask(0);
    osg::StateSet* state = workingPlaneAxes->getOrCreateStateSet();
    state->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
    state->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF);
    // Bin 10000 comes after the overlay's 50 and the world axes' 30, so these lines are drawn
    // last.
    state->setRenderBinDetails(10000, "RenderBin", osg::StateSet::USE_RENDERBIN_DETAILS);

    const osg::Vec4& x = sceneColors::kWorkingPlaneAxisX;
    const osg::Vec4& y = sceneColors::kWorkingPlaneAxisY;
    const float l = kDefaultWorkingPlaneAxesLength;
    // resizeWorkingPlaneAxes relies on this layout: exactly two children, the positive half first,
    // each with four vertices in the order origin, x tip, origin, y tip.
    workingPlaneAxes->addChild(makeAxisLines(osg::Vec3(l, 0, 0), osg::Vec3(0, l, 0), x, y));
    osg::Geometry* negative = makeAxisLines(osg::Vec3(-l, 0, 0), osg::Vec3(0, -l, 0), x, y);
    // The pattern 0xAAAA has every second bit set and the factor 2 stretches each bit to two
    // pixels, so the negative half shows as two pixels on, two off.
    negative->getOrCreateStateSet()->setAttributeAndModes(new osg::LineStipple(2, 0xAAAA), osg::StateAttribute::ON);
    workingPlaneAxes->addChild(negative);
}

// ------------------------------------------------------------ database

void Scene::onDatabaseChanged(const xjdb::Database* database, const std::set<xjdb::ElementId>& added,
                              const std::set<xjdb::ElementId>& modified, const std::set<xjdb::ElementId>& erased,
                              const xjdb::DatabaseChangedDetails& details)
{
    xjdb::Database* ownDatabase = getDatabase();
    if (!ownDatabase)
        return;
    // Sketch entities get nodes of their own only while a sketch is being edited; sketchEnvInfo is
    // set on entering and cleared on leaving.
    const bool withEntities = sketchEnvInfo != nullptr;
    std::set<xjdb::ElementId> deferredAdds;
    std::set<xjdb::ElementId> deferredUpdates;
    for (const xjdb::ElementId& id : added) {
        if (isDependentSolid(ownDatabase->getElement(id)))
            deferredAdds.insert(id);
        else
            addElementNode(id, withEntities);
    }
    for (const xjdb::ElementId& id : modified) {
        // An added id gets a full build in the add passes and an erased one goes at the end, so
        // updating either here would be wasted work.
        if (erased.count(id) != 0 || added.count(id) != 0)
            continue;
        if (isDependentSolid(ownDatabase->getElement(id)))
            deferredUpdates.insert(id);
        else
            updateElementNode(id, details);
    }
    // Runs after both first loops, so a cut or owned solid is built when the independent nodes of
    // this change are already in place. New dependents come before updated ones.
    for (const xjdb::ElementId& id : deferredAdds)
        addElementNode(id, withEntities);
    for (const xjdb::ElementId& id : deferredUpdates)
        updateElementNode(id, details);
    for (const xjdb::ElementId& id : erased)
        removeElementNode(id);

    if (xjap::GizmoManager* gizmos = Application::instance()->getGizmoManager()) {
        // Copied: a gizmo's update may register or drop gizmos.
        const xjap::GizmoSet registered = gizmos->getGizmos();
        for (const std::shared_ptr<xjap::Gizmo>& gizmo : registered) {
            if (gizmo && modified.count(gizmo->getElementId()) != 0)
                gizmo->update();
        }
    }

    // The working plane axes are made to reach past the model. The extent is the farthest distance
    // from the world origin that the bounding sphere reaches; it grows by 20% and is rounded up to
    // a multiple of 500, but never falls below 1000. A centre 300 away with radius 700 gives 1000,
    // then 1200, remainder 200, and so 1500. An empty model has no valid sphere and gets 1000.
    const osg::BoundingSphere sphere = getModelBound();
    float length = kDefaultWorkingPlaneAxesLength;
    if (sphere.valid()) {
        const float extent = sphere.center().length() + sphere.radius();
        length = static_cast<float>(static_cast<double>(extent) * 1.2);
        const float remainder = std::fmod(length, 500.0f);
        if (remainder > 0.0f)
            length += 500.0f - remainder;
        length = std::max(kDefaultWorkingPlaneAxesLength, length);
    }
    resizeWorkingPlaneAxes(length);
    requestFrame();
}

bool Scene::addElementNode(const xjdb::ElementId& id, bool withSketchEntities)
{
    // An id has at most one node; adding it again changes nothing and returns false.
    if (nodes.count(id) != 0)
        return false;
    xjdb::Database* database = getDatabase();
    const xjdb::Element* element = database ? database->getElement(id) : nullptr;
    if (!element)
        return false;
    ElementNode* node = createElementNode(element, withSketchEntities);
    if (!node)
        return false;
    // The rebuild comes before adoption because indexNode files the node under the box it has at
    // that moment.
    node->rebuild(this, element, true);
    adoptElementNode(node);
    return true;
}

// Takes ownership of the node, which from here on is deleted through the map. Its id must not be
// in the map yet: emplace_hint would keep the old entry and leave this node without an owner.
void Scene::adoptElementNode(ElementNode* node)
{
    // Entities come in ascending id order, after the model's nodes: the
    // hint makes most insertions constant time.
    nodes.emplace_hint(nodes.end(), node->getId(), node);
    if (node->getKind() == ElementNode::kSketchEntity) {
        // An entity's group is made when first asked for, and joins the
        // model group then.
        static_cast<SketchEntityElementNode*>(node)->setHome(modelGroup.get());
    } else {
        modelGroup->addChild(node->getGroup());
    }
    indexNode(node);
    // The first entity may have filled an empty batch, whose group then has to join the model
    // group.
    if (node->getKind() == ElementNode::kSketchEntity)
        showEntityBatch();
}

// Keeps the batch's group under the model group exactly while the batch has something in it. The
// parent count tells whether it is attached, so repeated calls add it once. To be called after
// entity nodes are added or deleted.
void Scene::showEntityBatch()
{
    osg::Group* batchGroup = entityBatch->getGroup();
    if (!entityBatch->empty() && batchGroup->getNumParents() == 0)
        modelGroup->addChild(batchGroup);
    else if (entityBatch->empty() && batchGroup->getNumParents() != 0)
        modelGroup->removeChild(batchGroup);
}

// Either replaces the node, refreshes it, or applies only the transform and appearance changes.
// Returns false for an id without a node, such as a sketch entity outside its sketch's edit.
bool Scene::updateElementNode(const xjdb::ElementId& id, const xjdb::DatabaseChangedDetails& details)
{
    auto found = nodes.find(id);
    if (found == nodes.end())
        return false;
    ElementNode* node = found->second;
    xjdb::Database* database = getDatabase();
    const xjdb::Element* element = database ? database->getElement(id) : nullptr;

    const int kind = node->getKind();
    // After a level change the node's class may no longer suit the solid. A modification node
    // whose solid lost its owner is replaced, as is either kind of node when the owner is not a
    // boolean. A plain solid node without an owner, or one owned by a boolean, is kept.
    if ((kind == ElementNode::kSolid || kind == ElementNode::kSolidModification) && details.isLevelChanged(id) &&
        elementClasses::isSolid(element)) {
        const xjdb::ElementId ownerId = element->getOwner();
        const xjdb::Element* owner = ownerId.isNull() ? nullptr : database->getElement(ownerId);
        if ((ownerId.isNull() && kind == ElementNode::kSolidModification) ||
            (!ownerId.isNull() && !elementClasses::isBoolean(owner))) {
            // This deletes the node, so nothing after it may use the pointer; the replacement is
            // built from the element's present state.
            removeElementNode(id);
            return addElementNode(id, false);
        }
    }

    // A shape change is handled by refresh alone; the transform and appearance flags are read only
    // when the shape is unchanged. The node is unindexed first, while its box is still the one it
    // was filed under.
    if (details.isShapeChanged(id)) {
        unindexNode(node);
        node->refresh(this, database);
        indexNode(node);
    } else {
        if (details.isTransformChanged(id)) {
            unindexNode(node);
            node->updateTransform(database);
            indexNode(node);
        }
        // The index is not touched here, so refreshVisibility must leave the node's box as it is.
        if (details.isApperanceChanged(id))
            node->refreshVisibility(database);
    }
    return true;
}

bool Scene::removeElementNode(const xjdb::ElementId& id)
{
    auto found = nodes.find(id);
    if (found == nodes.end())
        return false;
    ElementNode* node = found->second;
    // An entity's group is made on demand, so there may be none to take out of the model group.
    if (osg::Group* group = node->getMadeGroup())
        modelGroup->removeChild(group);
    nodes.erase(found);
    // Unindexing reads the node's box, kind and id and therefore has to precede the delete; the
    // kind is also saved for the check that follows.
    unindexNode(node);
    const bool entity = node->getKind() == ElementNode::kSketchEntity;
    delete node;
    if (entity)
        showEntityBatch();
    return true;
}

void Scene::removeElementNodes(const std::vector<xjdb::ElementId>& ids)
{
    // Removing children one at a time searches and shifts the model group's
    // child list for each: quadratic for the tens of thousands of entities
    // of a large sketch.
    std::unordered_set<const osg::Node*> leaving;
    std::vector<ElementNode*> doomed;
    for (const xjdb::ElementId& id : ids) {
        auto found = nodes.find(id);
        if (found == nodes.end())
            continue;
        doomed.push_back(found->second);
        if (const osg::Group* group = found->second->getMadeGroup())
            leaving.insert(group);
        // Erasing at once means an id listed twice is not found the second time, so no node is
        // deleted twice.
        nodes.erase(found);
    }
    if (doomed.empty())
        return;
    // The references keep the remaining children alive while the group is emptied, since the model
    // group may be their only other holder. Their order is preserved when they are added back.
    std::vector<osg::ref_ptr<osg::Node>> kept;
    kept.reserve(modelGroup->getNumChildren());
    for (unsigned i = 0; i < modelGroup->getNumChildren(); ++i) {
        if (leaving.count(modelGroup->getChild(i)) == 0)
            kept.push_back(modelGroup->getChild(i));
    }
    // Equal sizes mean no departing group was attached, as with entities whose groups were never
    // made, and the child list can stay as it is.
    if (kept.size() != modelGroup->getNumChildren()) {
        modelGroup->removeChildren(0, modelGroup->getNumChildren());
        for (const osg::ref_ptr<osg::Node>& child : kept)
            modelGroup->addChild(child);
    }
    // Only entities with a valid box are counted, because indexNode counts only those; otherwise
    // the two totals could not be compared.
    std::size_t entities = 0;
    for (const ElementNode* node : doomed) {
        if (node->getKind() == ElementNode::kSketchEntity && node->getBox().valid())
            ++entities;
    }
    // Leaving the edit of a large sketch takes every entity out of its index
    // at once.
    const bool allEntities = entities != 0 && entities == entityIndexCount;
    // If 20000 entities are indexed and 20000 of the departing nodes are indexed entities, nothing
    // else is left in that index and one clear replaces 20000 searches. With 19999 departing, each
    // is removed singly.
    if (allEntities) {
        entityIndex.removeAll();
        entityIndexCount = 0;
    }
    for (ElementNode* node : doomed) {
        // After the clear, entities must skip unindexNode, which would lower the count below zero.
        // Nodes of other kinds still leave their own index one by one.
        if (!allEntities || node->getKind() != ElementNode::kSketchEntity)
            unindexNode(node);
        delete node;
    }
    showEntityBatch();
}

// The map keeps ownership. The pointer holds only until the node is removed, or replaced by
// updateElementNode after a level change.
ElementNode* Scene::getElementNode(const xjdb::ElementId& id) const
{
    auto found = nodes.find(id);
    return found == nodes.end() ? nullptr : found->second;
}

// A node without a valid box goes into no index, so queries cannot find it.
void Scene::indexNode(ElementNode* node)
{
    if (!node->getBox().valid())
        return;
    if (node->getKind() == ElementNode::kSketchEntity) {
        // Counted even when the entry is only gathered, so the total is right as soon as the bulk
        // load is done.
        ++entityIndexCount;
        if (pendingEntityEntries)
            pendingEntityEntries->push_back({node->getBox(), node->getId().value()});
        else
            entityIndex.insert(node->getBox(), node->getId().value());
        return;
    }
    // Datum planes have an index of their own so that modelCover can leave them out: they are
    // sized from that cover and must not influence it.
    SceneRTree& index = node->getKind() == ElementNode::kDatumPlane ? datumIndex : modelIndex;
    index.insert(node->getBox(), node->getId().value());
}

// The box, kind and id must be the same as when the node was indexed; with a changed box the old
// entry could not be matched.
void Scene::unindexNode(ElementNode* node)
{
    if (!node->getBox().valid())
        return;
    if (node->getKind() == ElementNode::kSketchEntity) {
        --entityIndexCount;
        entityIndex.remove(node->getBox(), node->getId().value());
        return;
    }
    SceneRTree& index = node->getKind() == ElementNode::kDatumPlane ? datumIndex : modelIndex;
    index.remove(node->getBox(), node->getId().value());
}

// Covers the model and any edited entities, without datum planes. With nothing indexed the result
// may be no usable box, so the callers check its bounds before fitting to it.
osg::BoundingBoxd Scene::modelCover() const
{
    osg::BoundingBoxd cover = modelIndex.cover();
    if (!entityIndex.empty())
        cover.expandBy(entityIndex.cover());
    return cover;
}

void Scene::resetSolidNodeHighlights()
{
    for (auto& entry : nodes) {
        if (entry.second->getKind() == ElementNode::kSolid)
            static_cast<SolidElementNode*>(entry.second)->restoreDefaultDisplay();
    }
}

osg::BoundingSphere Scene::getModelBound() const
{
    // The batch draws the entities of an edited sketch; its chunks may not
    // have been made since the last change.
    entityBatch->update();
    return modelGroup->getBound();
}

// ------------------------------------------------------------ selection, gizmos, snapping

void Scene::applySelection(const xjap::SelectionSet& selections, bool on)
{
    for (const xjap::Selection& selection : selections.items()) {
        // A selection may name an element that has no node, for example one just erased; it is
        // passed over.
        ElementNode* node = getElementNode(selection.getElementId());
        if (!node)
            continue;
        const std::vector<uint32_t>& path = selection.getPath();
        // For parts, the first path entry is the number of the face, edge or sketch part. The kind
        // check is what makes each static_cast valid, and an empty path highlights nothing.
        switch (selection.getType()) {
        case xjap::kSelElement:
            node->setSelected(on, false);
            break;
        case xjap::kSelSolidFace:
            if (!path.empty() && node->getKind() == ElementNode::kSolid)
                static_cast<SolidElementNode*>(node)->highlightFace(path[0], on);
            break;
        case xjap::kSelSolidEdge:
            if (!path.empty() && node->getKind() == ElementNode::kSolid)
                static_cast<SolidElementNode*>(node)->highlightEdge(path[0], on);
            break;
        case xjap::kSelSketchSubEntity:
            if (!path.empty() && node->getKind() == ElementNode::kSketch)
                static_cast<SketchElementNode*>(node)->highlightPart(path[0], on);
            break;
        default:
            break;
        }
    }
}

void Scene::onSelectionChanged(const xjap::SelectionSet& added, const xjap::SelectionSet& removed,
                               const xjap::SelectionSet&)
{
    // Removed selections are cleared first, so an element that appears in both sets ends up
    // highlighted.
    applySelection(removed, false);
    applySelection(added, true);
    requestFrame();
}

void Scene::onGizmosChanged(const xjap::GizmoSet& added, const xjap::GizmoSet& removed, const xjap::GizmoSet&)
{
    for (const std::shared_ptr<xjap::Gizmo>& gizmo : removed) {
        // Only gizmos of this application's own class have scene nodes; others are ignored here
        // and in the loop below.
        auto* ours = dynamic_cast<Gizmo*>(gizmo.get());
        if (!ours || !ours->getNode())
            continue;
        gizmoGroup->removeChild(ours->getNode());
        root->removeChild(ours->getHelperGroup());
        gizmoMap.erase(ours->getNode());
    }
    for (const std::shared_ptr<xjap::Gizmo>& gizmo : added) {
        auto* ours = dynamic_cast<Gizmo*>(gizmo.get());
        if (!ours)
            continue;
        // The node is asked for only after the update, so a gizmo that builds its node there is
        // still shown.
        ours->update();
        if (!ours->getNode())
            continue;
        gizmoGroup->addChild(ours->getNode());
        if (ours->getHelperGroup())
            root->addChild(ours->getHelperGroup());
        // The map leads pickGizmo from a hit node back to its gizmo, and shares ownership until
        // the gizmo is reported as removed.
        gizmoMap[ours->getNode()] = gizmo;
    }
    requestFrame();
}

// Returns the gizmo and part number of the first usable hit in the intersector's order, or a null
// gizmo and -1. The polytope is taken in the scene's coordinates, not the window's.
std::pair<std::shared_ptr<xjap::Gizmo>, int> Scene::pickGizmo(osg::Polytope& polytope)
{
    osg::ref_ptr<osgUtil::PolytopeIntersector> intersector =
        new osgUtil::PolytopeIntersector(osgUtil::Intersector::MODEL, polytope);
    // One hit per drawable is enough, since only the drawable's part number and node path are
    // used.
    intersector->setIntersectionLimit(osgUtil::Intersector::LIMIT_ONE_PER_DRAWABLE);
    osgUtil::IntersectionVisitor visitor(intersector.get());
    visitor.setTraversalMask(0xFFFF);
    gizmoGroup->accept(visitor);
    for (const auto& intersection : intersector->getIntersections()) {
        int part = -1;
        const osg::Geometry* geometry = intersection.drawable ? intersection.drawable->asGeometry() : nullptr;
        // Geometry that carries no PART value, or -1, does not count as a handle and lets the
        // search go on to the next hit.
        if (!geometry || !geometry->getUserValue("PART", part) || part == -1)
            continue;
        // The hit lies somewhere below its gizmo, so the path is walked from the top until a node
        // registered in gizmoMap turns up.
        for (osg::Node* node : intersection.nodePath) {
            auto* gizmoNode = dynamic_cast<OsgGizmo*>(node);
            auto entry = gizmoNode ? gizmoMap.find(gizmoNode) : gizmoMap.end();
            if (entry != gizmoMap.end())
                return {entry->second, part};
        }
    }
    return {nullptr, -1};
}

void Scene::onSnapResultChanged(std::shared_ptr<xjap::SnapResult> newResult,
                                std::shared_ptr<xjap::SnapResult> oldResult)
{
    // The old marker leaves before the new one joins, so a marker shared by both results stays
    // attached once. A null result fails the cast and is skipped.
    if (auto* old = dynamic_cast<SnapResult*>(oldResult.get())) {
        if (osg::ref_ptr<osg::Node> marker = old->getMarkerNode())
            overlayGroup->removeChild(marker);
    }
    if (auto* result = dynamic_cast<SnapResult*>(newResult.get())) {
        if (osg::ref_ptr<osg::Node> marker = result->getMarkerNode())
            overlayGroup->addChild(marker);
    }
    requestFrame();
}

// ------------------------------------------------------------ sketch environment

void Scene::onEnvironmentEntered(xjap::Environment* environment)
{
    requestFrame();
    auto* sketchEnvironment = dynamic_cast<SketchEnvironment*>(environment);
    if (!sketchEnvironment)
        return;
    const xjdb::ElementId sketchId = sketchEnvironment->sketchId;
    ElementNode* sketchNode = getElementNode(sketchId);
    // Only the group leaves the model group, as the entities now stand in for it. The node stays
    // in the map and in its index and is attached again on exit.
    if (sketchNode)
        modelGroup->removeChild(sketchNode->getGroup());
    // From here on, entities added to the database while the sketch is edited get nodes too.
    sketchEnvInfo = std::make_shared<SketchEnvInfo>(SketchEnvInfo{sketchId, sketchNode});

    xjdb::Database* database = getDatabase();
    const xjdb::Element* element = database ? database->getElement(sketchId) : nullptr;
    const auto* sketch = xj3d::Sketch::cast(element);
    if (!sketch)
        return;
    // The entities go into their index all at once.
    std::vector<EntityRTree::Entry> entities;
    // A first walk only counts, so the entry list is allocated once.
    std::size_t count = 0;
    for (auto it = sketch->newIterator(); !it->done(); it->next())
        ++count;
    entities.reserve(count);
    // While this is set, indexNode appends entity boxes here instead of inserting them into the
    // tree one at a time.
    pendingEntityEntries = &entities;
    enteringSketch = sketch;
    // Set for the loop only, whatever ends it; what was gathered is indexed
    // either way.
    auto finish = [&] {
        // The list is local to this function, so the pointer to it must be cleared before
        // returning or throwing.
        pendingEntityEntries = nullptr;
        enteringSketch = nullptr;
        entityIndex.load(entities.size(), [&entities](std::size_t i) { return entities[i]; });
    };
    try {
        for (auto it = sketch->newIterator(); !it->done(); it->next())
            addElementNode(it->item(), true);
    } catch (...) {
        // Nodes made before the exception stay in the map, so their entries must still be loaded
        // for the index to agree with them.
        finish();
        throw;
    }
    finish();

    const xjdb::ElementId ownerId = sketch->getOwner();
    if (!ownerId.isNull()) {
        // The element that owns the sketch is hidden during the edit and comes back in
        // onEnvironmentExited.
        if (ElementNode* ownerNode = getElementNode(ownerId))
            modelGroup->removeChild(ownerNode->getGroup());
    }
    if (sketchEnvironment->sketchPlane.isValid())
        showWorkingPlaneAxes(sketchEnvironment->sketchPlane);
}

void Scene::onEnvironmentExited(xjap::Environment* environment, bool accept)
{
    requestFrame();
    auto* sketchEnvironment = dynamic_cast<SketchEnvironment*>(environment);
    if (!sketchEnvironment)
        return;
    workingPlaneAxes->setPosition(osg::Vec3d());
    workingPlaneAxes->setRotation(osg::Quat());
    workingPlaneAxes->setNodeMask(0);

    const xjdb::ElementId sketchId = sketchEnvironment->sketchId;
    if (ElementNode* sketchNode = getElementNode(sketchId)) {
        // A sketch that existed before comes back whether the edit was accepted or not. A new one
        // returns only if it was accepted and committed, so a cancelled new sketch stays out of
        // view.
        if (sketchEnvironment->editsExistingSketch || (accept && sketchEnvironment->committed))
            modelGroup->addChild(sketchNode->getGroup());
    }
    sketchEnvInfo.reset();

    xjdb::Database* database = getDatabase();
    const xjdb::Element* element = database ? database->getElement(sketchId) : nullptr;
    const auto* sketch = xj3d::Sketch::cast(element);
    if (!sketch)
        return;
    // The ids are gathered first so that removeElementNodes can rebuild the child list and clear
    // the index in one go.
    std::vector<xjdb::ElementId> entities;
    for (auto it = sketch->newIterator(); !it->done(); it->next())
        entities.push_back(it->item());
    removeElementNodes(entities);
    const xjdb::ElementId ownerId = sketch->getOwner();
    if (!ownerId.isNull()) {
        if (ElementNode* ownerNode = getElementNode(ownerId))
            modelGroup->addChild(ownerNode->getGroup());
    }
}

// ------------------------------------------------------------ axes

void Scene::showWorldAxes()
{
    // Showing restores the unpickable mask rather than all bits, so the axes stay out of picking.
    worldAxes->setNodeMask(ElementNode::kUnpickableMask);
    requestFrame();
}

void Scene::hideWorldAxes()
{
    worldAxes->setNodeMask(0);
    requestFrame();
}

bool Scene::isWorldAxesVisible() const
{
    return worldAxes.valid() && worldAxes->getNodeMask() != 0;
}

void Scene::showWorkingPlaneAxes(const xj3d::SketchPlane& plane)
{
    if (!workingPlaneAxes.valid() || !plane.isValid())
        return;
    const xjge::Vector3 origin = plane.getOrigin();
    const xjge::Vector3 x = plane.getXDir();
    // Completes a right-handed frame: normal (0,0,1) and x (1,0,0) give y (0,1,0).
    const xjge::Vector3 y = plane.getNormal().cross(x);
    const xjge::Vector3 n = plane.getNormal();
    // OpenSceneGraph multiplies row vectors, so the plane's axes are the rows: local (1,0,0) lands
    // on the plane's x direction. The axes should be perpendicular unit vectors for getRotate to
    // yield a pure rotation.
    const osg::Matrixd rotation(x.x(), x.y(), x.z(), 0.0, y.x(), y.y(), y.z(), 0.0, n.x(), n.y(), n.z(), 0.0, 0.0, 0.0,
                                0.0, 1.0);
    workingPlaneAxes->setPosition(osg::Vec3d(origin.x(), origin.y(), origin.z()));
    workingPlaneAxes->setRotation(rotation.getRotate());
    workingPlaneAxes->dirtyBound();
    workingPlaneAxes->setNodeMask(ElementNode::kUnpickableMask);
    requestFrame();
}

void Scene::hideWorkingPlaneAxes()
{
    workingPlaneAxes->setPosition(osg::Vec3d());
    workingPlaneAxes->setRotation(osg::Quat());
    workingPlaneAxes->setNodeMask(0);
    workingPlaneAxes->dirtyBound();
    requestFrame();
}

// Both geometries are checked before either is written, so a false return leaves the axes
// unchanged rather than half resized.
bool Scene::resizeWorkingPlaneAxes(float length)
{
    if (!workingPlaneAxes.valid() || workingPlaneAxes->getNumChildren() != 2)
        return false;
    osg::Geometry* geometries[2];
    osg::Vec3Array* arrays[2];
    for (unsigned i = 0; i < 2; ++i) {
        geometries[i] = dynamic_cast<osg::Geometry*>(workingPlaneAxes->getChild(i));
        arrays[i] = geometries[i] ? dynamic_cast<osg::Vec3Array*>(geometries[i]->getVertexArray()) : nullptr;
        if (!arrays[i] || arrays[i]->size() != 4)
            return false;
    }
    const float l = length;
    (*arrays[0])[0] = osg::Vec3();
    (*arrays[0])[1] = osg::Vec3(l, 0, 0);
    (*arrays[0])[2] = osg::Vec3();
    (*arrays[0])[3] = osg::Vec3(0, l, 0);
    (*arrays[1])[0] = osg::Vec3();
    (*arrays[1])[1] = osg::Vec3(-l, 0, 0);
    (*arrays[1])[2] = osg::Vec3();
    (*arrays[1])[3] = osg::Vec3(0, -l, 0);
    for (unsigned i = 0; i < 2; ++i) {
        // Marking the array dirty has the vertex buffer uploaded again, and dropping the cached
        // bound keeps culling from using the old length.
        arrays[i]->dirty();
        geometries[i]->dirtyBound();
    }
    return true;
}

// ------------------------------------------------------------ datum planes

void Scene::refitDatumPlanes(xjdb::Database* database)
{
    if (!database)
        return;
    // The cover leaves out the planes themselves, so fitting them again and again does not make
    // them grow.
    const osg::BoundingBoxd cover = modelCover();
    const osg::BoundingBoxf box(cover._min, cover._max);
    // Checked after narrowing to float: an empty cover has its minimum above its maximum, and a
    // double such as 1e300 becomes infinite. In either case the planes keep their size.
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(box._min[i]) || !std::isfinite(box._max[i]) || box._min[i] > box._max[i])
            return;
    }
    for (auto& entry : nodes) {
        if (entry.second->getKind() != ElementNode::kDatumPlane)
            continue;
        auto* node = static_cast<DatumPlaneElementNode*>(entry.second);
        // The plane's box changes with the fit, so it leaves the index under the old box and
        // returns under the new one.
        unindexNode(node);
        node->fitToBox(database, box);
        indexNode(node);
    }
}

void Scene::refitDatumPlane(xjdb::Database* database, const xjdb::ElementId& id)
{
    if (!database)
        return;
    ElementNode* found = getElementNode(id);
    if (!found || found->getKind() != ElementNode::kDatumPlane)
        return;
    // As no plane is part of the cover, fitting one plane alone gives it the same box as refitting
    // all of them.
    const osg::BoundingBoxd cover = modelCover();
    const osg::BoundingBoxf box(cover._min, cover._max);
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(box._min[i]) || !std::isfinite(box._max[i]) || box._min[i] > box._max[i])
            return;
    }
    auto* node = static_cast<DatumPlaneElementNode*>(found);
    unindexNode(node);
    node->fitToBox(database, box);
    indexNode(node);
}

// ------------------------------------------------------------ queries

std::list<xjdb::ElementId> Scene::queryNodes(osg::Polytope& polytope, bool touchOnly, unsigned kindMask)
{
    // Only the nodes the indexes found are looked at, in ascending id order:
    // a query costs what it finds, not the size of the model.
    std::vector<unsigned int> found;
    auto collect = [&found](const unsigned int& value) {
        found.push_back(value);
        return true;
    };
    modelIndex.searchPolytope(polytope, touchOnly, collect);
    datumIndex.searchPolytope(polytope, touchOnly, collect);
    entityIndex.searchPolytope(polytope, touchOnly, collect);
    // Sorting gives the ascending id order and brings equal values together, which unique needs in
    // order to drop them.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());

    std::list<xjdb::ElementId> answer;
    for (unsigned int value : found) {
        auto entry = nodes.find(xjdb::ElementId(value));
        if (entry == nodes.end())
            continue;
        const ElementNode* node = entry->second;
        // Node kinds are single bits tested against the mask, so one query can ask for several
        // kinds.
        if ((static_cast<unsigned>(node->getKind()) & kindMask) == 0)
            continue;
        // The indexes compare boxes only, so each candidate is asked itself: whether it touches
        // the polytope, or whether it lies wholly inside.
        if (touchOnly ? node->touchesPolytope(polytope) : node->liesInsidePolytope(polytope))
            answer.push_back(entry->first);
    }
    return answer;
}

std::list<xjdb::ElementId> Scene::queryNodesTouching(osg::Polytope& polytope, unsigned kindMask)
{
    return queryNodes(polytope, true, kindMask);
}

std::list<xjdb::ElementId> Scene::queryNodesInside(osg::Polytope& polytope, unsigned kindMask)
{
    return queryNodes(polytope, false, kindMask);
}

// ------------------------------------------------------------ view attachment

void Scene::createBoxSelectRectangle(osgViewer::View* view)
{
    // Any earlier rectangle is dropped first, as it belongs to the view it was made for; a null
    // view therefore just removes it.
    if (boxSelectRectangle.valid()) {
        root->removeChild(boxSelectRectangle);
        boxSelectRectangle = nullptr;
    }
    if (!view)
        return;
    boxSelectRectangle = new BoxSelectRectangle(view);
    boxSelectRectangle->getOrCreateStateSet()->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
    root->addChild(boxSelectRectangle);
}

// Makes the headlight once; later calls, even with another view, leave it alone.
void Scene::createHeadlight(osgViewer::View* view)
{
    if (!view || headlight.valid())
        return;
    auto* light = new osg::Light;
    light->setLightNum(0);
    light->setAmbient(sceneColors::kLightAmbient);
    light->setDiffuse(sceneColors::kLightDiffuse);
    light->setSpecular(sceneColors::kLightSpecular);
    // A fixed direction, used until setHeadlightFollowsCamera installs the callback that
    // overwrites it on each update.
    light->setPosition(osg::Vec4(1.0f, 1.0f, 1.0f, 0.0f));
    headlight = new osg::LightSource;
    headlight->setLight(light);
    root->addChild(headlight);
}

// Needs createHeadlight to have run, otherwise it does nothing. Setting the callback replaces the
// earlier one, so repeated calls do not pile up and a new view takes over. Switching off leaves
// the light at its last direction.
void Scene::setHeadlightFollowsCamera(osgViewer::View* view, bool on)
{
    if (!view || !headlight.valid())
        return;
    if (on)
        headlight->setUpdateCallback(new LightFollowCameraCallback(headlight.get(), view));
    else
        headlight->setUpdateCallback(nullptr);
}

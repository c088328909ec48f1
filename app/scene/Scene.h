#pragma once

#include "scene/SceneRTree.h"

#include <xjap/Scene.h>
#include <xjdb/ElementId.h>

#include <osg/AutoTransform>
#include <osg/BoundingSphere>
#include <osg/Group>
#include <osg/LightSource>
#include <osg/ref_ptr>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class BoxSelectRectangle;
class ElementNode;
class OsgGizmo;
class SketchEntityBatch;

namespace osg {
class Polytope;
}
namespace osgViewer {
class View;
}
namespace xj3d {
class Sketch;
class SketchPlane;
}
namespace xjap {
class Document;
class Gizmo;
}  // namespace xjap
namespace xjdb {
class Database;
class DatabaseChangedDetails;
}  // namespace xjdb

// The OpenSceneGraph picture of one document: one element node per
// displayable element, kept up to date from the database's notifications;
// the selection, snap-result and gizmo displays; the sketch environment's
// entity nodes; axes, headlight, preview and overlay groups; and two spatial
// indexes for picking and box selection.
class Scene : public xjap::Scene {
public:
    // Set while a sketch is edited.
    struct SketchEnvInfo {
        xjdb::ElementId sketchId;
        ElementNode* sketchNode = nullptr;
    };

    explicit Scene(xjap::Document* document);
    ~Scene() override;

    void onDatabaseChanged(const xjdb::Database* database, const std::set<xjdb::ElementId>& added,
                           const std::set<xjdb::ElementId>& modified, const std::set<xjdb::ElementId>& erased,
                           const xjdb::DatabaseChangedDetails& details) override;
    void onSelectionChanged(const xjap::SelectionSet& added, const xjap::SelectionSet& removed,
                            const xjap::SelectionSet& current) override;
    void onGizmosChanged(const xjap::GizmoSet& added, const xjap::GizmoSet& removed,
                         const xjap::GizmoSet& registered) override;
    void onSnapResultChanged(std::shared_ptr<xjap::SnapResult> newResult,
                             std::shared_ptr<xjap::SnapResult> oldResult) override;
    void onEnvironmentEntered(xjap::Environment* environment) override;
    void onEnvironmentExited(xjap::Environment* environment, bool accept) override;

    bool addElementNode(const xjdb::ElementId& id, bool withSketchEntities);
    bool updateElementNode(const xjdb::ElementId& id, const xjdb::DatabaseChangedDetails& details);
    bool removeElementNode(const xjdb::ElementId& id);
    ElementNode* getElementNode(const xjdb::ElementId& id) const;
    const std::map<xjdb::ElementId, ElementNode*>& getElementNodes() const { return nodes; }
    void resetSolidNodeHighlights();
    osg::BoundingSphere getModelBound() const;

    osg::Group* getRoot() const { return root.get(); }
    osg::Group* getModelGroup() const { return modelGroup.get(); }
    osg::Group* getTransientGroup() const { return transientGroup.get(); }
    osg::Group* getOverlayGroup() const { return overlayGroup.get(); }
    osg::Group* getGizmoGroup() const { return gizmoGroup.get(); }
    xjap::Document* getDocument() const { return document; }
    xjdb::Database* getDatabase() const;

    void showWorldAxes();
    void hideWorldAxes();
    bool isWorldAxesVisible() const;
    osg::AutoTransform* getWorldAxes() const { return worldAxes.get(); }
    void showWorkingPlaneAxes(const xj3d::SketchPlane& plane);
    void hideWorkingPlaneAxes();
    bool resizeWorkingPlaneAxes(float length);
    osg::AutoTransform* getWorkingPlaneAxes() const { return workingPlaneAxes.get(); }

    void refitDatumPlanes(xjdb::Database* database);
    void refitDatumPlane(xjdb::Database* database, const xjdb::ElementId& id);

    // Element ids of the nodes whose kind is in the mask and that meet the
    // polytope (world coordinates), in ascending id order.
    std::list<xjdb::ElementId> queryNodesTouching(osg::Polytope& polytope, unsigned kindMask);
    // The same for nodes lying wholly inside the polytope.
    std::list<xjdb::ElementId> queryNodesInside(osg::Polytope& polytope, unsigned kindMask);
    std::list<xjdb::ElementId> elementsIntersectingPolytope(osg::Polytope& polytope, unsigned kindMask)
    {
        return queryNodesTouching(polytope, kindMask);
    }
    std::list<xjdb::ElementId> elementsInsidePolytope(osg::Polytope& polytope, unsigned kindMask)
    {
        return queryNodesInside(polytope, kindMask);
    }
    std::pair<std::shared_ptr<xjap::Gizmo>, int> pickGizmo(osg::Polytope& polytope);

    void createBoxSelectRectangle(osgViewer::View* view);
    BoxSelectRectangle* getBoxSelectRectangle() const { return boxSelectRectangle.get(); }
    void createHeadlight(osgViewer::View* view);
    void setHeadlightFollowsCamera(osgViewer::View* view, bool on);
    osg::LightSource* getHeadlight() const { return headlight.get(); }

    const SketchEnvInfo* getSketchEnvInfo() const { return sketchEnvInfo.get(); }
    // The sketch whose edit is being entered, while its entity nodes are
    // made (they need its plane: one lookup instead of one each); null
    // otherwise.
    const xj3d::Sketch* getEnteringSketch() const { return enteringSketch; }
    // Draws the sketch entity nodes that are not highlighted.
    SketchEntityBatch& getSketchEntityBatch() const { return *entityBatch; }
    const SceneRTree& getModelIndex() const { return modelIndex; }
    const SceneRTree& getDatumIndex() const { return datumIndex; }
    // The entities of an edited sketch.
    const EntityRTree& getEntityIndex() const { return entityIndex; }

protected:
    // Takes a built node into the node map, the model group and its index.
    void adoptElementNode(ElementNode* node);

private:
    std::list<xjdb::ElementId> queryNodes(osg::Polytope& polytope, bool touchOnly, unsigned kindMask);
    // Takes the nodes of the ids out of the picture, the map and the
    // indexes, and destroys them; one pass over the model group for all.
    void removeElementNodes(const std::vector<xjdb::ElementId>& ids);
    void showEntityBatch();
    // The boxes of every model node and sketch entity together.
    osg::BoundingBoxd modelCover() const;
    void indexNode(ElementNode* node);
    void unindexNode(ElementNode* node);
    void buildWorldAxes();
    void buildWorkingPlaneAxes();
    void applySelection(const xjap::SelectionSet& selections, bool on);
    // Asks the view for a frame: what the scene shows changed, whether or not
    // input caused it (a command run from code, a file opened at start).
    static void requestFrame();

    xjap::Document* document;
    osg::ref_ptr<osg::Group> root;
    osg::ref_ptr<osg::Group> modelGroup;
    std::map<xjdb::ElementId, ElementNode*> nodes;
    osg::ref_ptr<osg::AutoTransform> worldAxes;
    osg::ref_ptr<osg::AutoTransform> workingPlaneAxes;
    osg::ref_ptr<BoxSelectRectangle> boxSelectRectangle;
    osg::ref_ptr<osg::LightSource> headlight;
    osg::ref_ptr<osg::Group> gizmoGroup;
    std::map<OsgGizmo*, std::shared_ptr<xjap::Gizmo>> gizmoMap;
    osg::ref_ptr<osg::Group> transientGroup;
    osg::ref_ptr<osg::Group> overlayGroup;
    SceneRTree modelIndex;
    SceneRTree datumIndex;
    EntityRTree entityIndex;
    // Entries in the entity index, counted so that leaving an edit can empty
    // it at once.
    std::size_t entityIndexCount = 0;
    // Set while entering an edit: entity entries gather here for one load.
    std::vector<EntityRTree::Entry>* pendingEntityEntries = nullptr;
    const xj3d::Sketch* enteringSketch = nullptr;
    std::shared_ptr<SketchEnvInfo> sketchEnvInfo;
    std::unique_ptr<SketchEntityBatch> entityBatch;
};

/*
 * Ties a document to the shared OpenSceneGraph view: shows its scene, tells the camera manipulator
 * the model's size after database changes, and answers picks. A pick widens the window position to
 * a square, turns that into a polytope and tests elements or snap objects against it. setScene
 * only stores the pointer, so it must run before attachScene, which puts the scene on show.
 * Without a view, picks find nothing.
 */
#include "scene/View.h"

#include "commands/CmdEventHandlerMgr.h"
#include "scene/CameraManipulator3d.h"
#include "scene/Scene.h"
#include "scene/SceneUtils.h"
#include "snap/SnapObject.h"

#include <osg/Polytope>
#include <osgViewer/View>

// The header's extern declaration gives this constant external linkage. A pick at (100, 50) covers
// x from 90 to 110 and y from 40 to 60.
const float pickBoxHalfSize = 10.0f;

View::View(osgViewer::View* osgView) : osgView(osgView)
{
    // Documents share the view, so only the first one adds the handler; a second in the chain
    // would handle the same events again.
    if (osgView && !getCmdEventHandlerMgr())
        osgView->addEventHandler(new CmdEventHandlerMgr);
}

View::~View() = default;

CmdEventHandlerMgr* View::getCmdEventHandlerMgr() const
{
    if (!osgView)
        return nullptr;
    for (const osg::ref_ptr<osgGA::EventHandler>& handler : osgView->getEventHandlers()) {
        if (auto* manager = dynamic_cast<CmdEventHandlerMgr*>(handler.get()))
            return manager;
    }
    return nullptr;
}

void View::setScene(xjap::Scene* newScene)
{
    scene = newScene;
}

void View::attachScene()
{
    auto* ourScene = dynamic_cast<Scene*>(scene);
    if (!ourScene || !osgView)
        return;
    osgView->setSceneData(ourScene->getRoot());
    ourScene->createBoxSelectRectangle(osgView);
    ourScene->createHeadlight(osgView);
}

void View::onDatabaseChanged(const xjdb::Database*, const std::set<xjdb::ElementId>&,
                             const std::set<xjdb::ElementId>&, const std::set<xjdb::ElementId>&,
                             const xjdb::DatabaseChangedDetails&)
{
    auto* ourScene = dynamic_cast<Scene*>(scene);
    if (!osgView || !ourScene)
        return;
    auto* manipulator = dynamic_cast<CameraManipulator3d*>(osgView->getCameraManipulator());
    if (!manipulator)
        return;
    const float radius = ourScene->getModelBound().radius();
    // A model without extent has no usable radius; 100 stands in for it.
    manipulator->setModelSize(radius > 0.0f ? radius : 100.0);
}

std::list<xjdb::ElementId> View::pickElementIds(double x, double y)
{
    auto* ourScene = dynamic_cast<Scene*>(scene);
    if (!osgView || !ourScene)
        return {};
    osg::Polytope polytope;
    computeWindowPolytope(osgView->getCamera(), x - pickBoxHalfSize, y - pickBoxHalfSize, x + pickBoxHalfSize,
                          y + pickBoxHalfSize, polytope);
    return ourScene->elementsIntersectingPolytope(polytope, 0xffff);
}

// The first object that accepts the polytope wins, not the nearest one, so the container's order
// decides between points within the same box.
template <class Container>
std::shared_ptr<xjap::SnapResult> View::snapOver(double x, double y, const Container& objects)
{
    if (!osgView)
        return nullptr;
    osg::Polytope polytope;
    computeWindowPolytope(osgView->getCamera(), x - pickBoxHalfSize, y - pickBoxHalfSize, x + pickBoxHalfSize,
                          y + pickBoxHalfSize, polytope);
    for (const std::shared_ptr<xjap::SnapObject>& object : objects) {
        auto* ours = dynamic_cast<SnapObject*>(object.get());
        osg::Vec3d point;
        if (ours && ours->acceptPolytope(polytope, point))
            return std::make_shared<SnapResultPoint>(point, object);
    }
    return nullptr;
}

std::shared_ptr<xjap::SnapResult> View::snapPoint(double x, double y, const xjap::SnapObjectSet& objects)
{
    return snapOver(x, y, objects);
}

std::shared_ptr<xjap::SnapResult> View::snapPoint(double x, double y,
                                                  const std::list<std::shared_ptr<xjap::SnapObject>>& objects)
{
    return snapOver(x, y, objects);
}

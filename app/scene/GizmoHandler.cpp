/*
 * Turns viewer events into activating, driving and releasing gizmos. The gizmo manager holds the
 * active gizmo, the one thing carried from event to event: a left press sets it, drags use it, and
 * the left release or Escape forwards the event before clearing it. Without a manager or gizmos
 * the handler declines the event.
 */
#include "scene/GizmoHandler.h"

#include "scene/Gizmo.h"
#include "scene/Scene.h"
#include "scene/SceneUtils.h"
#include "shell/Application.h"

#include <xjap/GizmoManager.h>
#include <xjap/SnapSystem.h>

#include <osg/Polytope>
#include <osgGA/GUIEventAdapter>
#include <osgViewer/View>

namespace {

// Half the side of the gizmo pick square in window pixels.
constexpr double kGizmoPickHalfSize = 2.0;

// Returns whether a gizmo is active, not whether it used the event: an active gizmo that is not a
// Gizmo of this application still gives true. The shared pointer keeps the gizmo alive while it
// handles the event.
bool forwardToActive(xjap::GizmoManager* manager, const osgGA::GUIEventAdapter& event,
                     osgGA::GUIActionAdapter& adapter)
{
    std::shared_ptr<xjap::Gizmo> active = manager->getActiveGizmo();
    if (!active)
        return false;
    if (auto* gizmo = dynamic_cast<Gizmo*>(active.get()))
        gizmo->handleEvent(event, adapter);
    return true;
}

}  // namespace

bool GizmoHandler::handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    using Event = osgGA::GUIEventAdapter;
    Application* app = Application::instance();
    xjap::GizmoManager* manager = app->getGizmoManager();
    if (!manager || manager->getGizmos().empty())
        return false;

    switch (event.getEventType()) {
    case Event::PUSH: {
        if (event.getButton() != Event::LEFT_MOUSE_BUTTON)
            return false;
        // A press that hits nothing leaves this pair as it is, so the call below activates null,
        // just as the release does to deactivate.
        std::pair<std::shared_ptr<xjap::Gizmo>, int> picked{nullptr, -1};
        auto* view = dynamic_cast<osgViewer::View*>(&adapter);
        Scene* scene = app->getActiveScene();
        if (view && view->getCamera() && scene) {
            osg::Polytope polytope;
            // The square is centred on the cursor: a press at (100, 50) tests x from 98 to 102 and
            // y from 48 to 52.
            const double x = event.getX(), y = event.getY();
            computeWindowPolytope(view->getCamera(), x - kGizmoPickHalfSize, y - kGizmoPickHalfSize,
                                  x + kGizmoPickHalfSize, y + kGizmoPickHalfSize, polytope);
            picked = scene->pickGizmo(polytope);
        }
        manager->activateGizmo(picked.first, static_cast<uint32_t>(picked.second));
        return forwardToActive(manager, event, adapter);
    }
    case Event::DRAG:
        return forwardToActive(manager, event, adapter);
    case Event::RELEASE:
        // Forwarding comes before the deactivation below, since the gizmo is reached through the
        // manager's active entry.
        if (event.getButton() != Event::LEFT_MOUSE_BUTTON || !forwardToActive(manager, event, adapter))
            return false;
        manager->activateGizmo(nullptr, static_cast<uint32_t>(-1));
        if (xjap::SnapSystem* snap = app->getSnapSystem())
            snap->clearSnapResult();
        return true;
    case Event::KEYDOWN:
        if (event.getKey() != Event::KEY_Escape || !forwardToActive(manager, event, adapter))
            return false;
        manager->activateGizmo(nullptr, static_cast<uint32_t>(-1));
        return true;
    default:
        return false;
    }
}

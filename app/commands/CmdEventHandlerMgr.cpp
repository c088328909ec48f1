/*
 * Walks a view event through the receivers until one uses it. The list of command handlers is
 * cleaned during that same walk, so a dead handler stays linked until an event gets as far as its
 * place.
 */
#include "commands/CmdEventHandlerMgr.h"

#include "commands/CmdEventHandler.h"
#include "scene/GizmoHandler.h"
#include "scene/SelectHandler.h"
#include "shell/Application.h"

#include <xjap/Gizmo.h>
#include <xjap/GizmoManager.h>

#include <algorithm>

CmdEventHandlerMgr::CmdEventHandlerMgr()
    : gizmoHandler(std::make_shared<GizmoHandler>()), selectHandler(std::make_shared<SelectHandler>())
{
}

CmdEventHandlerMgr::~CmdEventHandlerMgr() = default;

bool CmdEventHandlerMgr::handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (gizmoHandler && gizmoHandler->handle(event, adapter))
        return true;
    xjap::GizmoManager* gizmos = Application::instance()->getGizmoManager();
    if (gizmos && gizmos->getActiveGizmo())
        return true;
    if (selectHandler && selectHandler->handle(event, adapter))
        return true;
    for (auto it = handlers.begin(); it != handlers.end();) {
        if (!*it || !(*it)->alive) {
            it = handlers.erase(it);
            continue;
        }
        // A handler may add another one during this call: the list keeps the iterator valid, and
        // the newcomer at the end is still reached if the event stays unused.
        if ((*it)->handle(event, adapter))
            return true;
        ++it;
    }
    return false;
}

void CmdEventHandlerMgr::addHandler(const std::shared_ptr<CmdEventHandler>& handler)
{
    if (!handler || std::find(handlers.begin(), handlers.end(), handler) != handlers.end())
        return;
    handlers.push_back(handler);
}

SelectHandler* CmdEventHandlerMgr::getSelectHandler() const
{
    // Null when setSelectHandler installed a receiver of another type; resetSelectHandler then
    // does nothing.
    return dynamic_cast<SelectHandler*>(selectHandler.get());
}

void CmdEventHandlerMgr::resetSelectHandler()
{
    if (SelectHandler* handler = getSelectHandler())
        handler->reset();
}

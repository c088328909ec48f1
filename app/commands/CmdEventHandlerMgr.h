#pragma once

#include <osgGA/GUIEventHandler>

#include <list>
#include <memory>

class CmdEventHandler;
class GizmoHandler;
class SelectHandler;

// Decides who gets an event of the 3-D view: the gizmo handler first, nobody
// else while a gizmo is active, then the selection handler, then the running
// commands' handlers in the order they registered. The first receiver that
// uses the event ends the walk.
class CmdEventHandlerMgr : public osgGA::GUIEventHandler {
public:
    CmdEventHandlerMgr();

    bool handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    using osgGA::GUIEventHandler::handle;

    // Empty pointers and handlers already in the list are ignored.
    void addHandler(const std::shared_ptr<CmdEventHandler>& handler);
    SelectHandler* getSelectHandler() const;
    void resetSelectHandler();

    const std::list<std::shared_ptr<CmdEventHandler>>& getHandlers() const { return handlers; }
    // Replaces the two built-in receivers; for callers that need others.
    void setGizmoHandler(std::shared_ptr<CmdEventHandler> handler) { gizmoHandler = std::move(handler); }
    void setSelectHandler(std::shared_ptr<CmdEventHandler> handler) { selectHandler = std::move(handler); }

protected:
    ~CmdEventHandlerMgr() override;

private:
    std::shared_ptr<CmdEventHandler> gizmoHandler;
    std::shared_ptr<CmdEventHandler> selectHandler;
    std::list<std::shared_ptr<CmdEventHandler>> handlers;
};

#pragma once

#include "commands/CmdEventHandler.h"

// Routes mouse and key events to the gizmos: a left press picks a gizmo part
// and activates it, drags and the release go to the active gizmo, Escape
// cancels its drag. True when a gizmo was active to take the event.
class GizmoHandler : public CmdEventHandler {
public:
    bool handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
};

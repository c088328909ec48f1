#pragma once

#include "commands/CmdEventHandler.h"

// Routes mouse and key events to the gizmos; true when a gizmo took one.
class GizmoHandler : public CmdEventHandler {
public:
    bool handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override { return false; }
};

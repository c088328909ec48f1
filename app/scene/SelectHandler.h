#pragma once

#include "commands/CmdEventHandler.h"

// The view's selection by click, box and hover. It never uses up an event,
// so the commands behind it always see it.
class SelectHandler : public CmdEventHandler {
public:
    bool handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override { return false; }
    // Back to the default selection settings.
    void reset() {}
};

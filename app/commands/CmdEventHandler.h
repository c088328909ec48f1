#pragma once

namespace osgGA {
class GUIActionAdapter;
class GUIEventAdapter;
}  // namespace osgGA

// A receiver of the view's mouse and keyboard events in the command event
// chain. A handler whose command has ended is marked dead and unlinked by
// the chain on its next pass.
class CmdEventHandler {
public:
    virtual ~CmdEventHandler() = default;
    // True when the event was used up.
    virtual bool handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) { return false; }

    bool alive = true;
};

#pragma once

#include <osg/ref_ptr>

namespace osg {
class Group;
}

// A command preview: a small scene-graph object that hangs under the active
// scene's transient group from construction to destruction. Commands hold
// previews by shared pointer and drop them to make them disappear.
//
// The root group carries the state every preview shares: unlit, no depth
// test, drawn late in render bin 50.
class GuiCmdTransient {
public:
    GuiCmdTransient();
    virtual ~GuiCmdTransient();
    GuiCmdTransient(const GuiCmdTransient&) = delete;
    GuiCmdTransient& operator=(const GuiCmdTransient&) = delete;

    // Node mask 0 hides the preview, 0xFFFFFFFF shows it again.
    osg::Group* getRoot() const;

protected:
    osg::ref_ptr<osg::Group> root;
};

#pragma once

#include "commands/TransformGuiCmd.h"

// The mirror modifications of one run, inside the maker's group.
class MirrorElements : public GuiCmdMakeElement {
public:
    using GuiCmdMakeElement::GuiCmdMakeElement;

    // Gives each selected top-level solid a mirror modification in the
    // plane; a solid that cannot take one is left as it is.
    bool mirror(const xjap::SelectionSet& solids, const xj3d::SketchPlane& plane);
};

// "Mirror": mirrors the selected top-level solids in place in a picked
// datum plane; one undo step for all of them.
class MirrorGuiCmd : public TransformGuiCmd {
public:
    MirrorGuiCmd();
    ~MirrorGuiCmd() override;
    XJRX_DECLARE_CLASS(MirrorGuiCmd);

    xjap::CmdStartResult onStart() override;
    void restart() override;
    bool onLeftButtonPush(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;

    void setStep(int n) override;
    bool confirmStep(int n) override;
};

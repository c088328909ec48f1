#pragma once

#include "commands/GuiCommand.h"
#include "modeling/ProfileSketchPick.h"

// "Helix": pick a sketch holding a single circle, give pitch, turns, start
// angle and handedness in the helix dialog; the helix is made in one leaf,
// one undo step.
class HelixGuiCmd : public GuiCommand {
public:
    HelixGuiCmd();
    ~HelixGuiCmd() override;
    XJRX_DECLARE_CLASS(HelixGuiCmd);

    xjap::CmdStartResult onStart() override;
    void restart() override;
    bool onLeftButtonRelease(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    void onTreeElementClicked(const xjdb::ElementId& id) override;

    virtual bool finishStep(int step);
    // Step 2 runs the dialog and ends the command.
    virtual void setStep(int step);

    int getStep() const { return step; }

    // `sketchId` (from GuiCommand) is the chosen sketch.
    int32_t step = 0;
    ProfileSketchPick sketchPick{&checkHelixSketch};
};

// Makes the helix on the sketch's circle in one leaf of the current
// database; the start angle in degrees, as the dialog takes it. `errorCode`
// is the rebuild error the leaf recorded for the helix; refusals before that
// leave it 0 and change nothing.
bool createHelix(const xjdb::ElementId& sketchId, double pitch, double turns, double startAngleDegrees,
                 bool clockwise, int& errorCode);

#pragma once

#include "commands/GuiCommand.h"
#include "modeling/CutCommand.h"
#include "modeling/ProfileSketchPick.h"

#include <memory>

class MakeRevolution;

// "Revolve": one pick of a sketch holding a closed profile and a centre line
// makes the full revolution about that line and commits it.
class RevolveGuiCmd : public GuiCommand {
public:
    RevolveGuiCmd();
    ~RevolveGuiCmd() override;
    XJRX_DECLARE_CLASS(RevolveGuiCmd);

    xjap::CmdStartResult onStart() override;
    int onEnd() override;
    int onAbort() override;
    void restart() override;
    bool onLeftButtonRelease(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    void onTreeElementClicked(const xjdb::ElementId& id) override;

    virtual bool finishStep(int step);
    virtual void setStep(int step);

    int getStep() const { return step; }

    static constexpr const char* kContext = "RevolveGuiCmd";

    // `sketchId` (from GuiCommand) is the chosen sketch.
    int32_t step = 0;
    ProfileSketchPick sketchPick{&checkRevolutionSketch};
    std::shared_ptr<MakeRevolution> maker;

protected:
    // Makes the revolution of `sketchId` in a new maker; false, with the
    // command ended, when that fails.
    bool makeRevolution(bool cut);
};

// "RevolveCut": the revolution as a cut of the one top-level solid, or of
// the solid the user picks when there are several.
class RevolveCutGuiCmd : public CutCommand<RevolveGuiCmd, 2> {
public:
    RevolveCutGuiCmd();
    ~RevolveCutGuiCmd() override;
    XJRX_DECLARE_CLASS(RevolveCutGuiCmd);

    bool finishStep(int step) override;
};

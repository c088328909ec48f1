#pragma once

#include "commands/GuiCommand.h"
#include "modeling/CutCommand.h"
#include "modeling/ProfileSketchPick.h"

#include <memory>

class MakeSweep;
class SelectionSetHighlightor;

// "Sweep": pick the path (a sketch whose curves form one chain, or a curve
// such as a helix), then the profile sketch; the sweep is made and committed.
class SweepGuiCmd : public GuiCommand {
public:
    SweepGuiCmd();
    ~SweepGuiCmd() override;
    XJRX_DECLARE_CLASS(SweepGuiCmd);

    xjap::CmdStartResult onStart() override;
    int onEnd() override;
    int onAbort() override;
    void restart() override;
    bool onLeftButtonRelease(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onInputValue(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    void onTreeElementClicked(const xjdb::ElementId& id) override;

    virtual bool finishStep(int step);
    virtual void setStep(int step);

    int getStep() const { return step; }

    static constexpr const char* kContext = "SweepGuiCmd";

    int32_t step = 0;
    xjdb::ElementId pathId;
    xjdb::ElementId profileId;
    ProfileSketchPick pathPick{&checkPathSketch};
    ProfileSketchPick profilePick{&checkProfileSketch};
    // Keeps the chosen path highlighted while the profile is picked.
    std::shared_ptr<SelectionSetHighlightor> pathHighlight;
    std::shared_ptr<MakeSweep> maker;

protected:
    // Makes the sweep of the chosen path and profile in a new maker; false,
    // with the command ended, when that fails.
    bool makeSweep(bool cut);
    // Drops the hover marks and the path's highlight.
    void dropMarks();
};

// "SweepCut": the sweep as a cut of the one top-level solid, or of the solid
// the user picks when there are several.
class SweepCutGuiCmd : public CutCommand<SweepGuiCmd, 3> {
public:
    SweepCutGuiCmd();
    ~SweepCutGuiCmd() override;
    XJRX_DECLARE_CLASS(SweepCutGuiCmd);

    bool finishStep(int step) override;
};

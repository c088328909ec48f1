#pragma once

#include "commands/GuiCommand.h"
#include "modeling/CutCommand.h"
#include "modeling/ProfileSketchPick.h"
#include "scene/HighlightSet.h"

#include <memory>
#include <vector>

class MakeLoft;

// "Loft": collect two or more section sketches (a closed profile or a single
// point each) by clicking them, a second click taking one out again, and
// confirm with Enter, Space or "Complete Selection". The sections are lofted
// in ascending id order, whatever order they were clicked in.
class LoftGuiCmd : public GuiCommand {
public:
    LoftGuiCmd();
    ~LoftGuiCmd() override;
    XJRX_DECLARE_CLASS(LoftGuiCmd);

    xjap::CmdStartResult onStart() override;
    void cleanup() override;
    bool onLeftButtonRelease(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    void onEnter() override;
    void onSpace() override { onEnter(); }
    bool canCompleteSelection() override;
    void completeSelection() override { onEnter(); }
    bool canClearSelection() override;
    void clearSelection() override;
    void onTreeElementClicked(const xjdb::ElementId& id) override;

    virtual bool finishStep(int step);
    virtual void setStep(int step);

    int getStep() const { return step; }

    static constexpr const char* kContext = "LoftGuiCmd";

    int32_t step = 0;
    std::vector<xjdb::ElementId> sectionIds;
    ProfileSketchPick sectionPick{&checkPointOrProfileSketch};
    SelectionSetHighlightor chosenSections{xjap::SelectionSet()};
    std::shared_ptr<MakeLoft> maker;

protected:
    // Makes the loft of the collected sections in a new maker; false, with
    // the command ended, when that fails (or without two sections).
    bool makeLoft(bool cut);
};

// "LoftCut": the loft as a cut of the one top-level solid, or of the solid
// the user picks when there are several.
class LoftCutGuiCmd : public CutCommand<LoftGuiCmd, 2> {
public:
    LoftCutGuiCmd();
    ~LoftCutGuiCmd() override;
    XJRX_DECLARE_CLASS(LoftCutGuiCmd);

    bool finishStep(int step) override;
};

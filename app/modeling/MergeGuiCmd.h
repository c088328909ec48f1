#pragma once

#include "commands/GuiCommand.h"

#include <memory>

class SelectionSetHighlightor;
class SelectPreview;

// "Merge": pick the host solid, then collect member solids by clicking them
// (a second click takes one out again) and confirm with Enter, Space or
// "Complete Selection"; the members join the host's chain in one leaf.
class MergeGuiCmd : public GuiCommand {
public:
    MergeGuiCmd();
    ~MergeGuiCmd() override;
    XJRX_DECLARE_CLASS(MergeGuiCmd);

    xjap::CmdStartResult onStart() override;
    void restart() override;
    bool onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    bool onLeftButtonRelease(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;
    void onEnter() override;
    void onSpace() override { onEnter(); }
    bool canCompleteSelection() override;
    void completeSelection() override { onEnter(); }
    bool canClearSelection() override;
    void clearSelection() override;
    void onTreeElementClicked(const xjdb::ElementId& id) override;

    void setStep(int step);
    bool finishStep(int step);
    // Adds the collected members to the host's chain in one leaf; false
    // when refused (nothing changed) or when the host's rebuild failed (the
    // merge then stays, marked in the feature tree).
    bool mergeSolids();

    int getStep() const { return step; }

    int32_t step = 0;
    xjdb::ElementId hostId;
    PickSettings pickSettings;
    std::shared_ptr<SelectPreview> hoveredSolid;
    // The host and the collected members, drawn as selected.
    std::shared_ptr<SelectionSetHighlightor> chosenSolids;
};

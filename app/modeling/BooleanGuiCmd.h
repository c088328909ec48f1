#pragma once

#include "commands/GuiCommand.h"
#include "scene/HighlightSet.h"

#include <xjap/SelManagerReactor.h>

#include <set>
#include <vector>

// "Union", "Subtract" and "Intersect": the view's selection picks the
// solids; the first one selected is the target, every further one a tool,
// and Enter, Space or "Complete Selection" combines them in one leaf. A
// target that is already a boolean of the same kind takes the new tools.
class BooleanGuiCmd : public GuiCommand, public xjap::SelManagerReactor {
public:
    BooleanGuiCmd();
    ~BooleanGuiCmd() override;
    XJRX_DECLARE_CLASS(BooleanGuiCmd);

    xjap::CmdStartResult onStart() override;
    int onEnd() override;
    int onAbort() override;
    void restart() override;
    void onEnter() override;
    void onSpace() override { onEnter(); }
    bool canCompleteSelection() override;
    void completeSelection() override { onEnter(); }
    bool canClearSelection() override;
    void clearSelection() override;
    void onTreeElementClicked(const xjdb::ElementId& id) override;
    void onSelectionChanged(const xjap::SelectionSet& added, const xjap::SelectionSet& removed,
                            const xjap::SelectionSet& current) override;

    void setStep(int step);
    bool finishStep(int step);
    // Makes the boolean of the target and the tools in one leaf; false, with
    // nothing changed, when the kernel refuses. A rebuild error recorded for
    // the boolean is shown; the boolean stays.
    bool createBoolean();

    int getStep() const { return step; }

    int32_t step = 0;
    int16_t booleanType = 0;
    xjdb::ElementId targetId;
    std::set<xjdb::ElementId> toolIds;
    SelectionSetHighlightor targetHighlight{xjap::SelectionSet()};

protected:
    explicit BooleanGuiCmd(int16_t type);

private:
    void watchSelection(bool on);
    bool watching = false;
};

class UnionGuiCmd : public BooleanGuiCmd {
public:
    UnionGuiCmd();
    XJRX_DECLARE_CLASS(UnionGuiCmd);
};

class SubtractGuiCmd : public BooleanGuiCmd {
public:
    SubtractGuiCmd();
    XJRX_DECLARE_CLASS(SubtractGuiCmd);
};

class IntersectGuiCmd : public BooleanGuiCmd {
public:
    IntersectGuiCmd();
    XJRX_DECLARE_CLASS(IntersectGuiCmd);
};

// The whole-element selections of solids no feature owns, in selection
// order; empty when the selection holds anything else.
std::vector<xjdb::ElementId> selectedFreeSolids();

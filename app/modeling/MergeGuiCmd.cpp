/*
 * Runs an interactive merge of solids, from picking to the database transaction. The solids
 * selected when the command starts decide where it begins: none starts at the host step, one goes
 * straight to the members step, and several are merged at once. Viewport clicks, tree clicks and
 * Enter all lead to finishStep, which either moves from host to members or runs mergeSolids and
 * exits. The steps share hostId and chosenSolids, and the host itself sits in chosenSolids, so
 * counts include it. hostId must be set before the members step is entered, because that step's
 * filter is built from it.
 */
#include "modeling/MergeGuiCmd.h"

#include "commands/TransactionUtils.h"
#include "modeling/BooleanGuiCmd.h"
#include "modeling/BooleanSelFilters.h"
#include "modeling/PickStep.h"
#include "scene/ElementNode.h"
#include "scene/HighlightSet.h"
#include "shell/Application.h"

#include <xj3d/Solid.h>
#include <xjap/SelectionSet.h>
#include <xjdb/Database.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

#include <QCoreApplication>

XJRX_DEFINE_CLASS(MergeGuiCmd, GuiCommand, "xj3dApp::MergeGuiCmd")

namespace {

// After restart the step is 0, which matches neither value, so mouse and tree input changes
// nothing.
enum Step { kHostStep = 1, kMembersStep = 2 };

xjdb::Database* currentDatabase() { return Application::instance()->getCurrentDatabase(); }

}  // namespace

MergeGuiCmd::MergeGuiCmd() = default;

MergeGuiCmd::~MergeGuiCmd() = default;

xjap::CmdStartResult MergeGuiCmd::onStart()
{
    GuiCommand::onStart();
    pickSettings.kindMask = ElementNode::kSolid;
    pickSettings.pickFlags = kPickElement;
    chosenSolids = std::make_shared<SelectionSetHighlightor>(xjap::SelectionSet());

    // Taken into a local list first, because the next line clears the selection.
    const std::vector<xjdb::ElementId> solids = selectedFreeSolids();
    clearCurrentSelection();
    if (solids.empty()) {
        setStep(kHostStep);
        return xjap::kCmdStartResultOk;
    }
    // List order decides the host: solids A, B, C give host A with members B and C.
    hostId = solids.front();
    for (const xjdb::ElementId& id : solids)
        chosenSolids->add(xjap::Selection(id));
    if (solids.size() == 1) {
        setStep(kMembersStep);
    } else {
        mergeSolids();
        exitCommand();
    }
    return xjap::kCmdStartResultOk;
}

void MergeGuiCmd::restart()
{
    step = 0;
    hostId = xjdb::ElementId();
    hoveredSolid.reset();
    if (chosenSolids)
        chosenSolids->clear();
}

void MergeGuiCmd::setStep(int newStep)
{
    step = newStep;
    switch (newStep) {
    case kHostStep:
        pickSettings.filter = std::make_shared<MergeHostSelFilter>();
        hoveredSolid.reset();
        enterPickStep(prompt, QCoreApplication::translate("MergeGuiCmd", "Select the host solid."));
        break;
    case kMembersStep:
        pickSettings.filter = std::make_shared<MergeMembersSelFilter>(hostId);
        // Drops a preview accepted under the previous filter, so that a click cannot pick it in
        // the new step.
        hoveredSolid.reset();
        enterPickStep(prompt, QCoreApplication::translate("MergeGuiCmd",
                                                          "Select one or more solids to merge; press Enter or "
                                                          "Spacebar to confirm; press Esc to cancel."));
        break;
    default:
        prompt.clearInput();
        prompt.setPrompt(QString());
        prompt.setTitle(QString());
        Application::instance()->setCursor(kArrowCursor);
        break;
    }
}

bool MergeGuiCmd::finishStep(int finished)
{
    if (finished == kHostStep && !hostId.isNull()) {
        setStep(kMembersStep);
        return true;
    }
    // The count includes the host, so 2 means host plus one member. With the host alone nothing
    // happens and the command stays in the members step.
    if (finished == kMembersStep && chosenSolids && chosenSolids->getSet().count() > 1) {
        const bool merged = mergeSolids();
        exitCommand();
        return merged;
    }
    return false;
}

bool MergeGuiCmd::mergeSolids()
{
    xjdb::Database* database = currentDatabase();
    if (!database || hostId.isNull() || !chosenSolids)
        return false;
    std::vector<xjdb::ElementId> members;
    // Leaves out the host and a repeat of the id just added: host A with items A, B, B, C gives B,
    // C.
    for (const xjap::Selection& chosen : chosenSolids->getSet().items())
        if (chosen.getElementId() != hostId && (members.empty() || members.back() != chosen.getElementId()))
            members.push_back(chosen.getElementId());
    if (members.empty())
        return false;

    xjdb::TransactionManager* manager = database->getTransactionManager();
    xjdb::Transaction* leaf = manager->startTransaction();
    if (!leaf)
        return false;
    auto* host = xj3d::Solid::cast(leaf->openElement(hostId));
    bool added = host != nullptr;
    // The first member that fails to open, cast or join turns added false, and the remaining ids
    // are then skipped.
    for (const xjdb::ElementId& id : members) {
        auto* member = added ? xj3d::Solid::cast(leaf->openElement(id)) : nullptr;
        added = member && host->addModification(member) == 0;
    }
    if (!added) {
        // Gives up the whole transaction, so members already joined in this loop do not stay
        // behind.
        manager->abortTransaction();
        return false;
    }
    if (manager->endTransaction() != 0)
        return false;
    return rebuildErrorOf(database, hostId) == 0;
}

bool MergeGuiCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step == kHostStep || step == kMembersStep)
        updatePreSelection(event, adapter, pickSettings, hoveredSolid);
    return false;
}

bool MergeGuiCmd::onLeftButtonRelease(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&)
{
    if (!hoveredSolid || !chosenSolids)
        return false;
    // Copied out because finishStep enters the members step, which resets hoveredSolid.
    const xjap::Selection picked = hoveredSolid->getSelection();
    if (step == kHostStep) {
        hostId = picked.getElementId();
        chosenSolids->add(picked);
        finishStep(kHostStep);
    } else if (step == kMembersStep) {
        if (!chosenSolids->remove(picked))
            chosenSolids->add(picked);
        hoveredSolid.reset();
    }
    return false;
}

void MergeGuiCmd::onEnter() { finishStep(kMembersStep); }

bool MergeGuiCmd::canCompleteSelection() { return step == kMembersStep; }

bool MergeGuiCmd::canClearSelection() { return step == kMembersStep; }

void MergeGuiCmd::clearSelection()
{
    if (step != kMembersStep || !chosenSolids)
        return;
    // The host goes back in at once, since finishStep and the highlight both expect it in the set.
    chosenSolids->clear();
    chosenSolids->add(xjap::Selection(hostId));
}

void MergeGuiCmd::onTreeElementClicked(const xjdb::ElementId& id)
{
    // Tree clicks do not pass through pickSettings.filter, so the solid is checked here. In the
    // members step they only add, whereas a viewport click toggles.
    if (!chosenSolids || !isFreeSolid(currentDatabase(), id))
        return;
    if (step == kHostStep) {
        hostId = id;
        chosenSolids->add(xjap::Selection(id));
        finishStep(kHostStep);
    } else if (step == kMembersStep && id != hostId) {
        chosenSolids->add(xjap::Selection(id));
    }
}

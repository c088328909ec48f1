/*
 * Builds a union, difference or intersection from a target solid and one or more tool solids.
 * Solids selected beforehand are used at once; otherwise the command registers as a reactor of the
 * selection manager, and the selection changes reported to it fill targetId and toolIds and move
 * it from the target step to the tools step. Confirming the tools runs createBoolean in one
 * transaction, after which the command either ends or starts again with an empty target. The
 * derived commands supply only the boolean type.
 */
#include "modeling/BooleanGuiCmd.h"

#include "commands/MessageBoxes.h"
#include "commands/TransactionUtils.h"
#include "modeling/BooleanSelFilters.h"
#include "modeling/PickStep.h"
#include "scene/ElementNode.h"
#include "scene/Scene.h"
#include "shell/Application.h"

#include <xj3d/Boolean.h>
#include <xj3d/Difference.h>
#include <xj3d/Intersection.h>
#include <xj3d/Union.h>
#include <xjap/SelManager.h>
#include <xjap/SelectionSet.h>
#include <xjdb/Database.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

#include <QCoreApplication>

XJRX_DEFINE_CLASS(BooleanGuiCmd, GuiCommand, "xj3dApp::BooleanGuiCmd")
XJRX_DEFINE_CLASS(UnionGuiCmd, BooleanGuiCmd, "xj3dApp::UnionGuiCmd")
XJRX_DEFINE_CLASS(SubtractGuiCmd, BooleanGuiCmd, "xj3dApp::SubtractGuiCmd")
XJRX_DEFINE_CLASS(IntersectGuiCmd, BooleanGuiCmd, "xj3dApp::IntersectGuiCmd")

namespace {

enum Step { kTargetStep = 1, kToolsStep = 2 };

xjdb::Database* currentDatabase() { return Application::instance()->getCurrentDatabase(); }

xjap::SelManager* selectionManager() { return Application::instance()->getSelManager(); }

// Creates the boolean of the kind, or null when the kernel refuses.
xj3d::Boolean* makeBoolean(xjdb::Database* database, int16_t type, xj3d::Solid* target,
                           const std::vector<xj3d::Solid*>& tools)
{
    switch (static_cast<xj3d::BooleanType>(type)) {
    case xj3d::BooleanType::Union: {
        xj3d::Union* made = nullptr;
        return xj3d::Union::create(database, target, tools, made) == 0 ? made : nullptr;
    }
    case xj3d::BooleanType::Difference: {
        xj3d::Difference* made = nullptr;
        return xj3d::Difference::create(database, target, tools, made) == 0 ? made : nullptr;
    }
    case xj3d::BooleanType::Intersection: {
        xj3d::Intersection* made = nullptr;
        return xj3d::Intersection::create(database, target, tools, made) == 0 ? made : nullptr;
    }
    default:
        return nullptr;
    }
}

// Null for a type that is none of the three, which lets createBoolean refuse it before a
// transaction is started.
const xjrx::ClassInfo* classOf(int16_t type)
{
    switch (static_cast<xj3d::BooleanType>(type)) {
    case xj3d::BooleanType::Union:
        return &xj3d::Union::desc();
    case xj3d::BooleanType::Difference:
        return &xj3d::Difference::desc();
    case xj3d::BooleanType::Intersection:
        return &xj3d::Intersection::desc();
    default:
        return nullptr;
    }
}

void refitDatumPlanes()
{
    if (Scene* scene = Application::instance()->getActiveScene())
        scene->refitDatumPlanes(currentDatabase());
}

}  // namespace

// All or nothing: a single selected face, edge or solid that is not free empties the result, and
// the command then asks for its target as if nothing had been selected. The order is kept, because
// onStart takes the first solid as the target.
std::vector<xjdb::ElementId> selectedFreeSolids()
{
    std::vector<xjdb::ElementId> ids;
    const xjdb::Database* database = currentDatabase();
    for (const xjap::Selection& selection : selectionManager()->getSelectionSet().items()) {
        if (selection.getType() != xjap::kSelElement || !isFreeSolid(database, selection.getElementId()))
            return {};
        // Neighbouring repeats of an id are merged, so A, A, B gives A, B.
        if (ids.empty() || ids.back() != selection.getElementId())
            ids.push_back(selection.getElementId());
    }
    return ids;
}

BooleanGuiCmd::BooleanGuiCmd() : BooleanGuiCmd(0) {}

BooleanGuiCmd::BooleanGuiCmd(int16_t type) : booleanType(type)
{
    selectSettings.clickSelect = true;
    selectSettings.boxSelect = false;
    selectSettings.hoverSelect = true;
}

// Deregisters, so that the selection manager is not left with a pointer to a destroyed reactor.
BooleanGuiCmd::~BooleanGuiCmd() { watchSelection(false); }

void BooleanGuiCmd::watchSelection(bool on)
{
    xjap::SelManager* manager = selectionManager();
    // The flag makes repeated calls harmless: onEnd, onAbort and the destructor all switch
    // watching off, but the reactor is removed once.
    if (!manager || on == watching)
        return;
    if (on)
        manager->addReactor(this);
    else
        manager->removeReactor(this);
    watching = on;
}

xjap::CmdStartResult BooleanGuiCmd::onStart()
{
    GuiCommand::onStart();
    // The selection has to be read before the next line clears it.
    const std::vector<xjdb::ElementId> solids = selectedFreeSolids();
    clearCurrentSelection();
    if (solids.empty()) {
        setStep(kTargetStep);
        // Watching starts only after the step is set up, so the clearing done on the way does not
        // come back through onSelectionChanged.
        watchSelection(true);
        return xjap::kCmdStartResultOk;
    }
    targetId = solids.front();
    if (solids.size() == 1) {
        setStep(kToolsStep);
        watchSelection(true);
        return xjap::kCmdStartResultOk;
    }
    // With solids 5, 7 and 9 selected, 5 is the target and 7 and 9 are the tools. No step is
    // entered unless the boolean fails, in which case the user picks afresh.
    toolIds.insert(solids.begin() + 1, solids.end());
    if (createBoolean()) {
        refitDatumPlanes();
        exitCommand();
    } else {
        restart();
        watchSelection(true);
    }
    return xjap::kCmdStartResultOk;
}

int BooleanGuiCmd::onEnd()
{
    watchSelection(false);
    GuiCommand::onEnd();
    clearCurrentSelection();
    return 0;
}

int BooleanGuiCmd::onAbort()
{
    // Watching stops before the selection is cleared, so this last clearing does not reach
    // onSelectionChanged.
    watchSelection(false);
    GuiCommand::onAbort();
    clearCurrentSelection();
    return 0;
}

void BooleanGuiCmd::restart()
{
    targetId = xjdb::ElementId();
    toolIds.clear();
    setStep(kTargetStep);
}

// Works on a copy of selectSettings, so what one step changes does not carry over to the next. The
// tools step reads targetId for its filter and highlight, so the target must be set before it is
// entered.
void BooleanGuiCmd::setStep(int newStep)
{
    step = newStep;
    prompt.clearInput();
    SelectSettings settings = selectSettings;
    settings.kindMask = ElementNode::kSolid;
    settings.pickFlags = kPickElement;
    settings.hoverSelect = true;
    switch (newStep) {
    case kTargetStep:
        clearCurrentSelection();
        targetHighlight.clear();
        settings.clickSelect = true;
        // The target is one solid, so box selection is off here; the tools step turns it on to
        // gather several at once.
        settings.boxSelect = false;
        settings.filter = std::make_shared<BooleanTargetSelFilter>();
        settings.selectMode = 0;
        applySelectSettings(settings);
        enterPickStep(prompt, QCoreApplication::translate("BooleanGuiCmd", "Select the target solid."));
        break;
    case kToolsStep:
        settings.clickSelect = true;
        settings.boxSelect = true;
        settings.filter = std::make_shared<BooleanToolsSelFilter>(targetId);
        settings.selectMode = 1;
        applySelectSettings(settings);
        // The target stays selected: the tools are added to it.
        prompt.hideInput();
        prompt.setPrompt(QCoreApplication::translate(
            "BooleanGuiCmd", "Select one or more tool solids; press Enter or Spacebar to confirm; press Esc to cancel."));
        prompt.setTitle(QString());
        Application::instance()->setCursor(kPickBoxCursor);
        targetHighlight.clear();
        targetHighlight.add(xjap::Selection(targetId));
        break;
    default:
        prompt.setPrompt(QString());
        prompt.setTitle(QString());
        Application::instance()->setCursor(kArrowCursor);
        break;
    }
}

// False from the tools step means that the boolean was not made and the command is back at the
// target step with target and tools forgotten.
bool BooleanGuiCmd::finishStep(int finished)
{
    if (finished == kTargetStep) {
        setStep(kToolsStep);
        return true;
    }
    if (finished != kToolsStep)
        return false;
    if (!createBoolean()) {
        restart();
        return false;
    }
    refitDatumPlanes();
    exitCommand();
    return true;
}

bool BooleanGuiCmd::createBoolean()
{
    xjdb::Database* database = currentDatabase();
    const xjrx::ClassInfo* kind = classOf(booleanType);
    // These checks come before the transaction starts, so they can return without aborting
    // anything.
    if (targetId.isNull() || toolIds.empty() || !database || !kind)
        return false;
    xjdb::TransactionManager* manager = database->getTransactionManager();
    xjdb::Transaction* leaf = manager->startTransaction();
    if (!leaf)
        return false;
    // Once the transaction is open, a refusal has to go through here: the abort also takes back
    // tools already added to an existing boolean when a later one is refused.
    const auto refuse = [manager] {
        manager->abortTransaction();
        return false;
    };
    auto* target = xj3d::Solid::cast(leaf->openElement(targetId));
    if (!target)
        return refuse();
    std::vector<xj3d::Solid*> tools;
    for (const xjdb::ElementId& id : toolIds) {
        auto* tool = xj3d::Solid::cast(leaf->openElement(id));
        if (!tool)
            return refuse();
        tools.push_back(tool);
    }
    xjdb::ElementId booleanId;
    // A target that is already a boolean of this very kind takes the new tools itself instead of
    // being nested in another. A union of A and B with the tool C becomes one union of A, B and C,
    // and keeps its id.
    if (target->getClassInfo() == *kind) {
        auto* extended = xj3d::Boolean::cast(target);
        for (xj3d::Solid* tool : tools)
            if (extended->addTool(tool) != 0)
                return refuse();
        booleanId = targetId;
    } else {
        xj3d::Boolean* made = makeBoolean(database, booleanType, target, tools);
        if (!made)
            return refuse();
        leaf->addElement(made);
        booleanId = made->getId();
    }
    if (manager->endTransaction() != 0)
        return false;
    // A boolean whose rebuild failed stays, marked in the feature tree, and
    // one undo takes it back; the user is told why.
    showErrorCodeMessage(rebuildErrorOf(database, booleanId));
    return true;
}

void BooleanGuiCmd::onEnter()
{
    // Without a tool, confirming does nothing and the step goes on.
    if (step == kToolsStep && !toolIds.empty())
        finishStep(kToolsStep);
}

bool BooleanGuiCmd::canCompleteSelection() { return step == kToolsStep; }

bool BooleanGuiCmd::canClearSelection() { return step == kToolsStep; }

void BooleanGuiCmd::clearSelection()
{
    // Only the tools are given up: the resulting selection change empties toolIds, while targetId
    // is held separately and stays.
    if (step == kToolsStep)
        clearCurrentSelection();
}

void BooleanGuiCmd::onTreeElementClicked(const xjdb::ElementId& id)
{
    // A click in the tree counts as a target in the first step and as a tool in the second, except
    // on the target itself.
    if (step != kTargetStep && !(step == kToolsStep && id != targetId))
        return;
    xjap::SelManager* manager = selectionManager();
    if (!isFreeSolid(currentDatabase(), id) || manager->getSelectionSet().contains(xjap::Selection(id)))
        return;
    // The solid goes through the selection manager rather than straight into targetId or toolIds,
    // so onSelectionChanged handles it like a pick in the view. Pending changes are discarded
    // first, so that only this solid is applied.
    manager->discardPendingChanges();
    manager->select(xjap::Selection(id));
    manager->applyPendingChanges();
}

void BooleanGuiCmd::onSelectionChanged(const xjap::SelectionSet& added, const xjap::SelectionSet&,
                                       const xjap::SelectionSet& current)
{
    if (step == kTargetStep) {
        // Only a change that adds exactly one item sets the target; a change that merely clears
        // the selection adds none and is ignored.
        if (added.count() == 1) {
            targetId = added.items().begin()->getElementId();
            finishStep(kTargetStep);
        }
    } else if (step == kToolsStep) {
        // The tools are rebuilt from the whole current selection, so a deselected solid drops out.
        // The target may be among the selected items and is left out: T, A, B gives the tools A
        // and B.
        toolIds.clear();
        for (const xjap::Selection& selection : current.items())
            if (selection.getElementId() != targetId)
                toolIds.insert(selection.getElementId());
    }
}

// The type is stored as a plain int16_t and cast back to BooleanType in classOf and makeBoolean,
// so a new kind needs a case in both.
UnionGuiCmd::UnionGuiCmd() : BooleanGuiCmd(static_cast<int16_t>(xj3d::BooleanType::Union)) {}

SubtractGuiCmd::SubtractGuiCmd() : BooleanGuiCmd(static_cast<int16_t>(xj3d::BooleanType::Difference)) {}

IntersectGuiCmd::IntersectGuiCmd() : BooleanGuiCmd(static_cast<int16_t>(xj3d::BooleanType::Intersection)) {}

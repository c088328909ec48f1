/*
 * Carries a dress-up command from picking on one solid to a recorded modification of it. Releases
 * toggle hovered items in highlightSet, confirming copies them to pickedSet, and step 2 asks the
 * subclass for a value and applies it. The apply path turns the picks into sub-shape indices, runs
 * the subclass's kernel create inside one transaction and reads back the rebuild error. Every
 * value step ends in finish, whether it was applied, refused or cancelled.
 */
#include "modeling/DressUpGuiCmd.h"

#include "commands/MessageBoxes.h"
#include "commands/TransactionUtils.h"
#include "modeling/PickStep.h"
#include "scene/HighlightSet.h"
#include "shell/Application.h"

#include <xj3d/Solid.h>
#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

int SingleSolidPreSelFilter::operator()(xjdb::Database*, const xjdb::ElementId& id, int)
{
    if (id.isNull())
        return 1;
    // 0 accepts and 1 skips; a null solidId means no solid is fixed yet.
    return solidId.isNull() || id == solidId ? 0 : 1;
}

bool dressUpIndicesOf(const xjdb::Database* database, const xjap::SelectionSet& set, bool edgesAllowed,
                      DressUpIndices& indices)
{
    indices = DressUpIndices();
    if (!database || set.count() == 0)
        return false;
    // The first item decides the solid, and the loop holds the others to it.
    const xjdb::ElementId solidId = set.items().begin()->getElementId();
    if (!xj3d::Solid::cast(database->getElement(solidId)))
        return false;
    indices.faceIndices.reserve(10);
    indices.edgeIndices.reserve(10);
    // With edges allowed, faces 3 and 7 and edge 2 give faceIndices {3, 7} and edgeIndices {2}.
    // One unfit item fails the whole set rather than being left out.
    for (const xjap::Selection& item : set.items()) {
        if (item.getElementId() != solidId || item.getPath().empty())
            return false;
        if (item.getType() == xjap::kSelSolidFace)
            indices.faceIndices.push_back(item.getPath().front());
        else if (edgesAllowed && item.getType() == xjap::kSelSolidEdge)
            indices.edgeIndices.push_back(item.getPath().front());
        else
            return false;
    }
    // Set last, so a failed read leaves the id at its default even if some indices were already
    // gathered.
    indices.solidId = solidId;
    return true;
}

bool applyDressUp(xjdb::Database* database, const xjdb::ElementId& solidId, unsigned int refusedCode,
                  const CreateDressUp& create, unsigned int& code)
{
    code = 0;
    xjdb::TransactionManager* manager = database ? database->getTransactionManager() : nullptr;
    // From here each path must either abort or end this transaction, or it would stay open.
    xjdb::Transaction* leaf = manager ? manager->startTransaction() : nullptr;
    if (!leaf)
        return false;
    auto* solid = xj3d::Solid::cast(leaf->openElement(solidId));
    if (!solid) {
        manager->abortTransaction();
        return false;
    }
    xjdb::Element* made = nullptr;
    // A success status without an element counts as a refusal too, since there would be nothing to
    // record.
    if (create(database, solid, made) != 0 || !made) {
        code = refusedCode;
        manager->abortTransaction();
        return false;
    }
    if (leaf->addElement(made) != 0) {
        // The rollback flags the unrecorded element erased; it leaves the
        // tables through the database alone.
        manager->abortTransaction();
        xjdb::DatabaseImpl::of(database)->removeElement(made);
        code = refusedCode;
        return false;
    }
    // The id is kept because the rebuild error is looked up by it once the transaction has ended.
    const xjdb::ElementId madeId = made->getId();
    if (manager->endTransaction() != 0)
        return false;
    // The rebuild happens as the transaction ends, so its error is known only now. A nonzero code
    // returns false although the modification has been committed.
    code = rebuildErrorOf(database, madeId);
    return code == 0;
}

bool applyPickedDressUp(const xjap::SelectionSet& set, bool edgesAllowed, unsigned int refusedCode,
                        const CreateDressUpOf& create, unsigned int& code)
{
    code = 0;
    xjdb::Database* database = Application::instance()->getCurrentDatabase();
    DressUpIndices picked;
    // Unusable picks return before a transaction starts, with code 0, so finish shows no message
    // for them.
    if (!dressUpIndicesOf(database, set, edgesAllowed, picked))
        return false;
    return applyDressUp(
        database, picked.solidId, refusedCode,
        [&](xjdb::Database* db, xj3d::Solid* solid, xjdb::Element*& made) { return create(db, solid, picked, made); },
        code);
}

DressUpGuiCmd::DressUpGuiCmd(uint32_t pickFlags) : pickFlagsOfStep1(pickFlags) {}

DressUpGuiCmd::~DressUpGuiCmd() = default;

xjap::CmdStartResult DressUpGuiCmd::onStart()
{
    GuiCommand::onStart();
    pickSettings.kindMask = 1;
    pickSettings.pickFlags = pickFlagsOfStep1;
    // The null id leaves the first pick free to land on any solid.
    pickSettings.preFilter = makePreFilter(xjdb::ElementId::kNull);
    highlightSet = std::make_shared<SelectionSetHighlightor>(xjap::SelectionSet());
    setStep(1);
    return xjap::kCmdStartResultOk;
}

void DressUpGuiCmd::restart()
{
    // Step 0 matches none of the step checks in the handlers, so moves, releases and Enter do
    // nothing until a step is entered.
    step = 0;
    pickedSet = xjap::SelectionSet();
    hoverSelection.reset();
    if (highlightSet)
        highlightSet->clear();
}

void DressUpGuiCmd::onEnter()
{
    if (step != 1 || !highlightSet)
        return;
    // A copy, so the later steps do not depend on what the highlighter holds. An empty set keeps
    // the command in step 1.
    pickedSet = highlightSet->getSet();
    if (pickedSet.count() > 0)
        setStep(2);
}

bool DressUpGuiCmd::onLeftButtonRelease(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&)
{
    if (step != 1 || !hoverSelection || !highlightSet)
        return false;
    const xjap::Selection picked = hoverSelection->getSelection();
    hoverSelection.reset();
    // remove fails for an item not yet held, which is then added. Clicking A, B and A again leaves
    // only B.
    if (!highlightSet->remove(picked))
        highlightSet->add(picked);
    const xjap::SelectionSet& held = highlightSet->getSet();
    // Derived again after each toggle: removing the last item lifts the limit to one solid, and
    // the next pick may choose another.
    pickSettings.preFilter =
        makePreFilter(held.count() > 0 ? held.items().begin()->getElementId() : xjdb::ElementId::kNull);
    return false;
}

bool DressUpGuiCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step == 1)
        updatePreSelection(event, adapter, pickSettings, hoverSelection);
    return false;
}

void DressUpGuiCmd::clearSelection()
{
    if (step == 1 && highlightSet)
        highlightSet->clear();
}

// Step 2 does not return until the dialog has closed and the command has ended, so callers should
// do nothing with the picks afterwards.
void DressUpGuiCmd::setStep(int newStep)
{
    step = newStep;
    if (newStep == 1) {
        enterPickStep(pickPrompt());
        return;
    }
    if (newStep != 2) {
        enterIdleStep();
        return;
    }
    enterDialogStep(valuePrompt());
    double value = 0.0;
    unsigned int code = 0;
    // The && skips applyValue on cancel, leaving code 0.
    const bool applied = runValueDialog(value) && applyValue(value, code);
    finish(applied, code);
}

// The :: reaches the free function, which this member of the same name would otherwise hide.
void DressUpGuiCmd::enterPickStep(const QString& text)
{
    ::enterPickStep(prompt, text);
    hoverSelection.reset();
}

void DressUpGuiCmd::enterDialogStep(const QString& text)
{
    prompt.clearInput();
    clearCurrentSelection();
    prompt.hideInput();
    prompt.setPrompt(text);
    prompt.setTitle(QString());
    Application::instance()->setCursor(kArrowCursor);
}

void DressUpGuiCmd::enterIdleStep()
{
    // The current selection and the visibility of the input box are left as they were.
    prompt.clearInput();
    prompt.setPrompt(QString());
    prompt.setTitle(QString());
    Application::instance()->setCursor(kArrowCursor);
}

void DressUpGuiCmd::finish(bool applied, unsigned int code)
{
    // Code 0 covers a cancelled dialog and picks that could not be used; both end silently.
    if (!applied && code != 0)
        showErrorCodeMessage(code);
    restart();
    exitCommand();
}

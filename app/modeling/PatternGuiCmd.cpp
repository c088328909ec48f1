/*
 * Patterns one source solid and provides the source-picking step shared by the pattern commands.
 * applySolidPattern starts a transaction and branches on the source's owner: a solid owner gets
 * one added modification, otherwise copies are pasted and transformed. The helper it calls is
 * responsible for ending or aborting that transaction. In PatternGuiCmd a preselection, a release
 * in the view and a tree click all store sourceId and then call acceptStep(1), which selects the
 * source and moves the subclass to step 2.
 */
#include "modeling/PatternGuiCmd.h"

#include "commands/CopyPasteUtil.h"
#include "commands/TopLevelSolids.h"
#include "commands/TransactionUtils.h"
#include "modeling/PickStep.h"
#include "scene/HighlightSet.h"
#include "shell/Application.h"

#include <xj3d/Solid.h>
#include <xjap/Clipboard.h>
#include <xjap/SelManager.h>
#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

#include <list>
#include <vector>

// Returns 0 to take the element and 1 to skip it; a null id, a missing database and a solid with
// an owner are all skipped.
int TopLevelSolidPreSelFilter::operator()(xjdb::Database* database, const xjdb::ElementId& id, int)
{
    if (id.isNull() || !database)
        return 1;
    const xj3d::Solid* solid = xj3d::Solid::cast(database->getElement(id));
    return solid && solid->getOwner().isNull() ? 0 : 1;
}

namespace {

// The feature pattern on the source's owner, opened for write in the leaf.
bool addFeaturePattern(xjdb::Database* database, xjdb::Transaction* leaf, xj3d::Solid* host,
                       const xj3d::Solid* source, const PatternRecipe& recipe, xj::ErrorStatus& status)
{
    xjdb::TransactionManager* manager = database->getTransactionManager();
    xjdb::Element* pattern = nullptr;
    // An error code and a missing pattern count alike as failure; nothing has been added yet, so
    // aborting is enough.
    if (recipe.makeFeaturePattern(host, source, pattern) != 0 || !pattern) {
        manager->abortTransaction();
        return false;
    }
    if (leaf->addElement(pattern) != 0) {
        // The transaction is aborted first, then the pattern it could not take is removed from the
        // database.
        manager->abortTransaction();
        xjdb::DatabaseImpl::of(database)->removeElement(pattern);
        return false;
    }
    // The id is kept because the rebuild error is looked up by id once the transaction has ended.
    const xjdb::ElementId patternId = pattern->getId();
    if (manager->endTransaction() != 0)
        return false;
    // The pattern is already committed here. A rebuild error makes the result false with a
    // non-zero status, which lets the caller tell it from a rollback, where status stays 0.
    status = static_cast<xj::ErrorStatus>(rebuildErrorOf(database, patternId));
    return status == 0;
}

// Pastes the source's clip data once per copy and transforms each pasted
// top-level solid. A failed paste rolls everything back; what this leaf made
// then leaves the database's tables again.
bool pasteTransformedCopies(xjdb::Database* database, xjdb::Transaction* leaf, xjdb::Element* source,
                            const PatternRecipe& recipe)
{
    xjdb::TransactionManager* manager = database->getTransactionManager();
    xjap::Clipboard* clipboard = Application::instance()->getClipboard();
    const std::shared_ptr<xjap::ClipData> data =
        clipboard ? clipboard->makeClipData(std::vector<xjdb::Element*>{source}) : nullptr;
    // Zero copies counts as a failure, not as an empty success.
    if (!data || recipe.copies == 0) {
        manager->abortTransaction();
        return false;
    }
    std::list<xjdb::Element*> made;
    // k starts at 1 because the source itself is the unmoved first member: copies = 3 runs k = 1,
    // 2, 3 and leaves the source plus three pasted copies.
    for (size_t k = 1; k <= recipe.copies; ++k) {
        std::list<xjdb::Element*> pasted;
        bool ok = clipboard->pasteClipData(database, *data, pasted);
        for (xjdb::Element* element : pasted) {
            // Recorded before ok is tested, so that elements pasted after a failure are still
            // listed for removal.
            made.push_back(element);
            ok = ok && leaf->addElement(element) == 0;
        }
        // A second pass, so that all the pasted elements are in the transaction before a transform
        // is made. Elements with an owner are passed over; only the top-level solid gets a
        // transform.
        for (xjdb::Element* element : pasted) {
            auto* solid = xj3d::Solid::cast(element);
            if (!ok || !solid || !solid->getOwner().isNull())
                continue;
            // A null transform is not an error; that copy simply stays as pasted.
            if (xjdb::Element* transform = recipe.transformCopy(database, solid, k)) {
                made.push_back(transform);
                ok = leaf->addElement(transform) == 0;
            }
        }
        if (!ok) {
            manager->abortTransaction();
            // made spans all rounds, so a failure at k = 3 also removes what rounds 1 and 2
            // pasted.
            removeUncommittedElements(database, made);
            return false;
        }
    }
    return manager->endTransaction() == 0;
}

}  // namespace

bool applySolidPattern(const xjdb::ElementId& sourceId, const PatternRecipe& recipe, xj::ErrorStatus& status)
{
    status = 0;
    xjdb::Database* database = Application::instance()->getCurrentDatabase();
    xjdb::Element* found = database ? xjdb::DatabaseImpl::of(database)->getElement(sourceId) : nullptr;
    auto* source = xj3d::Solid::cast(found);
    xjdb::TransactionManager* manager = database ? database->getTransactionManager() : nullptr;
    // Started only when the source is found and is a solid, so the early return below leaves no
    // transaction open.
    xjdb::Transaction* leaf = source && manager ? manager->startTransaction() : nullptr;
    if (!leaf)
        return false;
    // An ownerless source, or one whose owner is not a solid, gives a null host and falls through
    // to the paste.
    if (auto* host = xj3d::Solid::cast(source->getOwner().isNull() ? nullptr : leaf->openElement(source->getOwner())))
        return addFeaturePattern(database, leaf, host, source, recipe, status);
    return pasteTransformedCopies(database, leaf, source, recipe);
}

// ---------------------------------------------------------------- command

PatternGuiCmd::PatternGuiCmd() = default;

PatternGuiCmd::~PatternGuiCmd() = default;

xjap::CmdStartResult PatternGuiCmd::onStart()
{
    GuiCommand::onStart();
    xjap::SelManager* selection = Application::instance()->getSelManager();
    // Read before the selection is cleared on the next line, which would lose it.
    const xjdb::ElementId id =
        selection ? getSelectedSolidForPattern(selection->getSelectionSet()) : xjdb::ElementId::kNull;
    clearCurrentSelection();
    if (id.isNull()) {
        setStep(1);
        return xjap::kCmdStartResultOk;
    }
    // With a usable preselection step 1 is never entered; acceptStep goes straight to step 2.
    sourceId = id;
    acceptStep(1);
    return xjap::kCmdStartResultOk;
}

void PatternGuiCmd::acceptStep(int accepted)
{
    // Handles the source step only; any other number, or a null source, is ignored without a
    // message.
    if (accepted != 1 || sourceId.isNull())
        return;
    if (xjap::SelManager* selection = Application::instance()->getSelManager()) {
        // Queued selection changes are dropped first, so that applying them leaves just the source
        // selected.
        selection->discardPendingChanges();
        selection->selectOnly(xjap::Selection(sourceId));
        selection->applyPendingChanges();
    }
    setStep(2);
}

bool PatternGuiCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step != 1)
        return false;
    updatePreSelection(event, adapter, pickSettings, sourceHover);
    return false;
}

bool PatternGuiCmd::onLeftButtonRelease(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&)
{
    if (step != 1 || !sourceHover)
        return false;
    // The id is taken before the reset, which may destroy the preview that holds it.
    sourceId = sourceHover->getSelection().getElementId();
    sourceHover.reset();
    acceptStep(1);
    return false;
}

void PatternGuiCmd::onTreeElementClicked(const xjdb::ElementId& id)
{
    // Tree clicks do not pass through pickSettings or its pre-filter, so the element is checked
    // here instead.
    if (step != 1 || !canBePatterned(Application::instance()->getCurrentDatabase(), id))
        return;
    sourceId = id;
    acceptStep(1);
}

void PatternGuiCmd::enterSourceStep(const QString& text, std::shared_ptr<SelectPreFilterFunctor> preFilter)
{
    enterPickStep(prompt, text);
    pickSettings.kindMask = 1;
    pickSettings.pickFlags = 1;
    pickSettings.preFilter = std::move(preFilter);
    // Drops a filter left from earlier use; the pre-filter alone narrows this step.
    pickSettings.filter.reset();
    sourceHover.reset();
}

void PatternGuiCmd::enterNoStep()
{
    prompt.clearInput();
    prompt.setPrompt(QString());
    prompt.setTitle(QString());
    Application::instance()->setCursor(kArrowCursor);
}

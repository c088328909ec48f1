/*
 * Moves elements between the current document and the application's clipboard, and tells callers
 * the outcome as small codes that the two message functions turn into boxes. Copying reduces the
 * selection to distinct elements, filters them with canCopyElement and hands them over under the
 * current context name. Pasting first lets the clipboard create the elements in the database, then
 * adds them to one transaction and, inside a sketch, to the edited sketch. Because the elements
 * exist before the transaction starts, a later refusal must also take them out of the database by
 * hand.
 */
#include "commands/CopyPasteUtil.h"

#include "commands/MessageBoxes.h"
#include "scene/ElementClasses.h"
#include "shell/Application.h"
#include "sketch/SketchEnvironment.h"

#include <xj3d/Sketch.h>
#include <xj3d/SketchEntity.h>
#include <xj3d/Solid.h>
#include <xj3d/SolidModification.h>
#include <xjap/Clipboard.h>
#include <xjap/EnvManager.h>
#include <xjap/SelManager.h>
#include <xjap/SelectionSet.h>
#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/Element.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionLeaf.h>
#include <xjdb/TransactionManager.h>
#include <xjrx/ClassInfo.h>

#include <QCoreApplication>

#include <set>

namespace {

const char kSketchContext[] = "sketch";

}  // namespace

std::string clipboardContextName()
{
    // The name is worked out at each call, so data copied in a sketch stops being offered once the
    // sketch is left.
    return currentSketchEnvironment() ? std::string(kSketchContext) : std::string();
}

bool canCopyElement(const xjdb::Element* element)
{
    if (!element)
        return false;
    // The exact class: imported shapes carry no data a copy could rebuild.
    if (element->getClassInfo().className() == elementClasses::kImportedSolid)
        return false;
    // This test must come before the next two: a modification or a cut solid without an owner may
    // be copied, while the same element with an owner may not.
    if (element->getOwner().isNull())
        return true;
    if (xj3d::SolidModification::cast(element))
        return false;
    const xj3d::Solid* solid = xj3d::Solid::cast(element);
    return !(solid && solid->isCut());
}

bool canCopyElements(const std::list<xjdb::Element*>& elements)
{
    // One suitable element is enough, since copySelectionToClipboard leaves out the unsuitable
    // ones. A list of one imported solid and one free solid gives true, and an empty list gives
    // false.
    for (const xjdb::Element* element : elements)
        if (canCopyElement(element))
            return true;
    return false;
}

bool canPasteElements()
{
    xjap::Clipboard* clipboard = Application::instance()->getClipboard();
    return clipboard && clipboard->hasData(clipboardContextName());
}

int copySelectionToClipboard()
{
    Application* app = Application::instance();
    xjdb::Database* database = app->getCurrentDatabase();
    xjap::SelManager* selections = app->getSelManager();
    xjap::Clipboard* clipboard = app->getClipboard();
    if (!database || !selections || !clipboard)
        return 1;
    // Two faces of one solid copy the solid once.
    std::set<xjdb::ElementId> ids;
    for (const xjap::Selection& selection : selections->getSelectionSet().items())
        ids.insert(selection.getElementId());
    // An empty selection counts as done, so showCopyError stays silent; the clipboard is not
    // touched.
    if (ids.empty())
        return 0;
    std::list<xjdb::Element*> elements;
    for (const xjdb::ElementId& id : ids) {
        // An id may no longer have an element, hence the null test before the filter.
        const xjdb::Element* element = database->getElement(id);
        // The clipboard only reads the elements it copies.
        if (element && canCopyElement(element))
            elements.push_back(const_cast<xjdb::Element*>(element));
    }
    // Something was selected but nothing passed the filter, which has its own code so that the
    // user gets a different message from a failed copy.
    if (elements.empty())
        return 2;
    return clipboard->copy(elements, clipboardContextName()) ? 0 : 1;
}

void removeUncommittedElements(xjdb::Database* database, const std::list<xjdb::Element*>& elements)
{
    // A null database is accepted and does nothing; null entries in the list are skipped.
    xjdb::DatabaseImpl* impl = database ? xjdb::DatabaseImpl::of(database) : nullptr;
    if (!impl)
        return;
    for (xjdb::Element* element : elements)
        if (element)
            impl->removeElement(element);
}

int pasteFromClipboard()
{
    Application* app = Application::instance();
    xjap::Clipboard* clipboard = app->getClipboard();
    if (!clipboard || !clipboard->hasData(clipboardContextName()))
        return 0;
    xjdb::Database* database = app->getCurrentDatabase();
    xjdb::TransactionManager* manager = database ? database->getTransactionManager() : nullptr;
    if (!manager)
        return 1;
    std::list<xjdb::Element*> pasted;
    // From here on the pasted elements are already in the database's tables, so the failure exits
    // below remove them again.
    if (!clipboard->paste(database, pasted) || pasted.empty())
        return 1;
    xjdb::Transaction* leaf = manager->startTransaction();
    if (!leaf) {
        removeUncommittedElements(database, pasted);
        return 1;
    }
    SketchEnvironment* sketching = currentSketchEnvironment().get();
    xj3d::Sketch* sketch = nullptr;
    if (sketching) {
        // Sketch editing rebuilds nothing until the sketch is left.
        if (auto* impl = dynamic_cast<xjdb::TransactionLeaf*>(leaf))
            impl->skipChainUpdate = true;
        sketch = xj3d::Sketch::cast(leaf->openElement(sketching->sketchId));
    }
    // Outside a sketch there is nothing to open. Inside one, a sketch that cannot be opened makes
    // the whole paste fail before an element is added.
    bool ok = !sketching || sketch;
    for (xjdb::Element* element : pasted) {
        if (!ok)
            break;
        if (!element)
            continue;
        // Both add calls report success as 0. The first refusal stops the loop, and the block
        // below undoes the elements added so far as well.
        ok = leaf->addElement(element) == 0;
        // Entities pasted in a sketch belong to it; left free they would be
        // saved as strays that no sketch draws.
        if (ok && sketch)
            if (xj3d::SketchEntity* entity = xj3d::SketchEntity::cast(element))
                ok = sketch->addEntity(entity) == 0;
    }
    if (!ok) {
        // The rollback flags the leaf's own elements erased; all of them
        // leave the database again.
        manager->abortTransaction();
        removeUncommittedElements(database, pasted);
        return 1;
    }
    // Ending the single transaction makes all copies one undo step; a nonzero result is reported
    // as a failed paste.
    return manager->endTransaction() == 0 ? 0 : 1;
}

void showCopyError(int code)
{
    if (code == 1)
        showCriticalMessage(QCoreApplication::translate("CopyPasteUtil", "Copy error."));
    else if (code == 2)
        showCriticalMessage(QCoreApplication::translate("CopyPasteUtil", "The elements does not support copying."));
}

void showPasteError(int code)
{
    if (code == 1)
        showCriticalMessage(QCoreApplication::translate("CopyPasteUtil", "Paste error."));
}

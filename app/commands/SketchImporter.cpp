/*
 * Runs a format's readSketch behind a guard that turns exceptions into false, and supplies the
 * bookkeeping around it. addCreated records a new element with the transaction, and discardImport
 * clears away what a failed read left.
 */
#include "commands/SketchImporter.h"

#include <xj3d/Sketch.h>
#include <xj3d/SketchElementIterator.h>
#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/Element.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>

#include <vector>

bool SketchImporter::importSketch(xjdb::Transaction* transaction, xj3d::Sketch* sketch, const std::wstring& path)
{
    return runGuarded([&] { return readSketch(transaction, sketch, path); });
}

bool SketchImporter::runGuarded(const std::function<bool()>& read)
{
    try {
        OCC_CATCH_SIGNALS
        return read();
    } catch (const Standard_Failure&) {
        return false;
    } catch (...) {
        return false;
    }
}

void SketchImporter::discardImport(xjdb::TransactionManager* transactions, xj3d::Sketch* sketch)
{
    xjdb::Database* database = sketch->getDatabase();
    // The ids are collected before the abort, while the sketch can still list its entities. The
    // removal loop then works from ids and the saved database pointer, because the sketch itself
    // is the first element removed.
    std::vector<xjdb::ElementId> made = {sketch->getId()};
    for (auto it = sketch->newIterator(); !it->done(); it->next())
        made.push_back(it->item());
    transactions->abortTransaction();
    for (const xjdb::ElementId& id : made)
        if (xjdb::Element* element = xjdb::DatabaseImpl::of(database)->getElement(id))
            xjdb::DatabaseImpl::of(database)->removeElement(element);
}

void SketchImporter::addCreated(xjdb::Transaction* transaction, xjdb::Element* element)
{
    try {
        transaction->addElement(element);
    } catch (...) {
        xjdb::DatabaseImpl::of(element->getDatabase())->removeElement(element);
        // Rethrowing stops the read; under runGuarded the caller then sees false.
        throw;
    }
}

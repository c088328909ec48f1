/*
 * Imports a shape file as one new solid element, or leaves the database without it. The element is
 * created in a leaf transaction inside a group; ending the leaf runs the rebuild that reads the
 * file. The rebuild error and the resulting shape then decide whether the group is ended or
 * aborted.
 */
#include "commands/Importer.h"

#include "commands/TransactionUtils.h"
#include "scene/Scene.h"
#include "shell/Application.h"
#include "shell/ShapeReadWait.h"

#include <xj3d/ImportedSolid.h>
#include <xj3d/ImportedSolidImpl.h>
#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

bool Importer::importFile(xjdb::Database* database, const std::wstring& path, ImportFailure* failure)
{
    if (failure)
        *failure = {};
    if (!database || !database->getTransactionManager())
        return false;
    xjdb::TransactionManager* manager = database->getTransactionManager();
    // The file is read by the rebuild that ends the leaf, so its verdict is
    // known only afterwards: the leaf sits in a group that is rolled back
    // whole when the read failed.
    if (!manager->startTransactionGroup())
        return false;
    xjdb::Transaction* leaf = manager->startTransaction();
    if (!leaf) {
        manager->abortTransaction();
        return false;
    }
    xj3d::ImportedSolid* solid = nullptr;
    const xj::ErrorStatus status = xj3d::ImportedSolid::create(database, path, solid);
    if (status != 0 || !solid || leaf->addElement(solid) != 0) {
        if (failure)
            failure->code = status;
        manager->abortTransaction();  // the leaf
        manager->abortTransaction();  // the group
        if (solid)
            xjdb::DatabaseImpl::of(database)->removeElement(solid);
        return false;
    }
    const xjdb::ElementId id = solid->getId();
    // Must exist before endTransaction, because the file is read during that call.
    const ShapeReadName reading(path);
    bool ok = manager->endTransaction() == 0;
    if (ok) {
        if (const unsigned int error = rebuildErrorOf(database, id)) {
            if (failure) {
                failure->code = error;
                const auto& read = static_cast<const xj3d::ImportedSolidImpl*>(solid->getImpl())->lastReadFailure();
                // Count and bound belong to the last read failure, so they are copied only if it
                // carries the same code as the rebuild error.
                if (static_cast<unsigned int>(read.code) == error) {
                    failure->count = read.count;
                    failure->bound = read.bound;
                }
            }
            ok = false;
        }
        // A rebuild without an error can still leave no shape; that counts as a failed import too.
        if (solid->getShape().IsNull())
            ok = false;
    } else if (manager->getCurrentTransaction() == leaf) {
        // A leaf that failed to end may still be open. It is aborted here so that the abort below
        // reaches the group.
        manager->abortTransaction();
    }
    if (!ok) {
        manager->abortTransaction();
        // The aborted creation is only flagged erased; it must not linger.
        if (xjdb::Element* element = xjdb::DatabaseImpl::of(database)->getElement(id))
            xjdb::DatabaseImpl::of(database)->removeElement(element);
        return false;
    }
    if (manager->endTransaction() != 0)
        return false;
    // The datum planes are refitted once the import is committed.
    if (Scene* scene = Application::instance()->getActiveScene())
        scene->refitDatumPlanes(database);
    return true;
}

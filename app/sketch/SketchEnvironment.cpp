/*
 * Runs a sketch edit inside one transaction group. Entering opens the group, finds or creates the
 * sketch and registers a snap system as database reactor; leaving unregisters it and lets
 * finishEdit commit or abort. Ending and aborting act on the manager's current transaction, so
 * closeGroup first has bringGroupToTop make the group the innermost one. `group`, `sketchId` and
 * `snapSystem` carry the edit from entry to exit.
 */
#include "sketch/SketchEnvironment.h"

#include "commands/GuiCommand.h"
#include "scene/Scene.h"
#include "shell/Application.h"
#include "snap/SketchSnapSystem.h"

#include <xj3d/Sketch.h>
#include <xj3d/SketchElementIterator.h>
#include <xj3d/SketchImpl.h>
#include <xjap/EnvManager.h>
#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/Element.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionGroup.h>
#include <xjdb/TransactionImpl.h>
#include <xjdb/TransactionManager.h>

SketchEnvironment::SketchEnvironment(const xj3d::SketchPlane& plane)
    : xjap::Environment("sketching"), sketchPlane(plane)
{
}

SketchEnvironment::SketchEnvironment(const xj3d::Sketch& sketch)
    : xjap::Environment("sketching"), editsExistingSketch(true), sketchId(sketch.getId()),
      sketchPlane(sketch.getPlane())
{
}

SketchEnvironment::~SketchEnvironment() = default;

std::shared_ptr<SketchEnvironment> currentSketchEnvironment()
{
    xjap::EnvManager* environments = Application::instance()->getEnvManager();
    return environments ? std::dynamic_pointer_cast<SketchEnvironment>(environments->getCurrentEnvironment())
                        : nullptr;
}

std::string SketchEnvironment::getName() const { return "sketching"; }

int SketchEnvironment::onEnter()
{
    clearCurrentSelection();
    xjdb::Database* database = Application::instance()->getCurrentDatabase();
    xjdb::TransactionManager* manager = database ? database->getTransactionManager() : nullptr;
    if (!manager)
        return -1;
    // Opened before the sketch is looked up or created, so each failure below has to close it
    // again before returning -1.
    group = manager->startTransactionGroup();
    if (!group)
        return -1;

    const xj3d::Sketch* sketch = nullptr;
    if (editsExistingSketch) {
        sketch = xj3d::Sketch::cast(database->getElement(sketchId));
        if (!sketch) {
            closeGroup(database, false);
            return -1;
        }
    } else {
        xj3d::Sketch* created = nullptr;
        if (xj3d::Sketch::create(database, sketchPlane, created) != 0 || !created) {
            closeGroup(database, false);
            return -1;
        }
        xjdb::Transaction* leaf = manager->startTransaction();
        if (!leaf) {
            // No transaction has taken the new sketch yet, so it is removed from the database
            // directly and not left to the group's abort.
            xjdb::DatabaseImpl::of(database)->removeElement(created);
            closeGroup(database, false);
            return -1;
        }
        if (leaf->addElement(created) != 0) {
            // The leaf is aborted first, then the sketch is removed, and the group is closed last,
            // from the inside out.
            manager->abortTransaction();
            xjdb::DatabaseImpl::of(database)->removeElement(created);
            closeGroup(database, false);
            return -1;
        }
        manager->endTransaction();
        sketchId = created->getId();
        sketch = created;
    }

    // The snap stores wait for the first query: showing the sketch needs none.
    snapSystem = std::make_shared<SketchSnapSystem>(sketch, true);
    // The database gets a raw pointer while `snapSystem` owns the object, so the reactor must be
    // removed before that pointer is reset.
    database->addReactor(snapSystem.get());
    return 0;
}

int SketchEnvironment::onExit(bool accept)
{
    clearCurrentSelection();
    xjdb::Database* database = Application::instance()->getCurrentDatabase();
    if (!database)
        return 0;
    // Unregistered before finishEdit, so the snap system is not notified of the commit or of the
    // rollback.
    if (snapSystem)
        database->removeReactor(snapSystem.get());
    finishEdit(database, accept);
    return 0;
}

int SketchEnvironment::onSuspend()
{
    clearCurrentSelection();
    return 0;
}

int SketchEnvironment::onResume()
{
    clearCurrentSelection();
    return 0;
}

bool SketchEnvironment::bringGroupToTop(xjdb::Database* database) const
{
    xjdb::TransactionManager* manager = database ? database->getTransactionManager() : nullptr;
    if (!manager || !group)
        return false;
    // Only transactions nested inside the group are ours to abort.
    for (xjdb::Transaction* current = manager->getCurrentTransaction(); current != group;
         current = manager->getCurrentTransaction()) {
        auto* impl = dynamic_cast<xjdb::TransactionImpl*>(current);
        bool inside = false;
        // Walks up the parents to see whether the current transaction is nested in the group. With
        // leaf B inside leaf A inside the group, B is aborted, then A, and the loop ends at the
        // group. When nothing is current, or the chain does not reach the group, the result is
        // false and that transaction is left alone.
        for (auto* parent = impl ? impl->getParent() : nullptr; parent && !inside; parent = parent->getParent())
            inside = static_cast<xjdb::Transaction*>(parent) == group;
        if (!inside || manager->abortTransaction() != 0)
            return false;
    }
    return true;
}

void SketchEnvironment::closeGroup(xjdb::Database* database, bool commit)
{
    // If the group cannot be made innermost, nothing is ended and `group` keeps its value.
    if (!bringGroupToTop(database))
        return;
    xjdb::TransactionManager* manager = database->getTransactionManager();
    if (commit)
        manager->endTransaction();
    else
        manager->abortTransaction();
    group = nullptr;
}

void SketchEnvironment::finishEdit(xjdb::Database* database, bool accept)
{
    const xj3d::Sketch* sketch = xj3d::Sketch::cast(database->getElement(sketchId));
    if (!accept || !sketch || sketch->isErased()) {
        closeGroup(database, false);
        return;
    }
    // A sketch without entities is rolled back even when the user accepts, and `committed` stays
    // false.
    if (sketch->newIterator()->done()) {
        closeGroup(database, false);
        return;
    }
    // Leftover leaves are aborted before the update leaf starts, so that it nests directly in the
    // group and their changes are not committed.
    if (!bringGroupToTop(database))
        return;
    xjdb::TransactionManager* manager = database->getTransactionManager();
    // A leaf that runs the chain update: features built on the sketch are
    // rebuilt once, now.
    if (xjdb::Transaction* leaf = manager->startTransaction()) {
        // Opening the sketch in this leaf makes it part of the transaction, and marking its shape
        // dirty gives the update at the leaf's end something to rebuild.
        xjdb::Element* opened = leaf->openElement(sketchId);
        if (auto* impl = opened ? dynamic_cast<xj3d::SketchImpl*>(opened->getImpl()) : nullptr) {
            impl->markShapeDirty();
            manager->endTransaction();
        } else {
            manager->abortTransaction();
        }
    }
    closeGroup(database, true);
    committed = true;
    if (Scene* scene = Application::instance()->getActiveScene())
        scene->refitDatumPlanes(database);
}

/*
 * Creates one datum plane for a command and then moves it, with a separate transaction for each
 * change. create stores the pointer that setPlane needs, so it has to succeed first. Refusals are
 * checked before a transaction starts, and a failure inside one aborts it, so none is left open.
 */
#include "modeling/MakeDatumPlane.h"

#include "scene/Scene.h"
#include "shell/Application.h"

#include <xj3d/DatumPlane.h>
#include <xj3d/SketchPlane.h>
#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

MakeDatumPlane::MakeDatumPlane(GuiCommand* command) : GuiCmdMakeElement(command) {}

void MakeDatumPlane::collectElementIds(std::set<xjdb::ElementId>& ids)
{
    if (datumPlane)
        ids.insert(datumPlane->getId());
}

xjdb::ElementId MakeDatumPlane::getDatumPlaneId() const
{
    return datumPlane ? datumPlane->getId() : xjdb::ElementId();
}

bool MakeDatumPlane::create(const xj3d::SketchPlane& plane)
{
    // A stored datumPlane means create has already succeeded, so a second call is refused.
    if (!database || !group || datumPlane || committed || !plane.isValid())
        return false;
    xjdb::Transaction* leaf = startTransaction();
    if (!leaf)
        return false;
    xjdb::TransactionManager* manager = database->getTransactionManager();
    xj3d::DatumPlane* made = nullptr;
    if (xj3d::DatumPlane::create(database, plane, made) != 0 || !made) {
        manager->abortTransaction();
        return false;
    }
    if (leaf->addElement(made) != 0) {
        manager->abortTransaction();
        // The database holds the element the leaf did not take.
        xjdb::DatabaseImpl::of(database)->removeElement(made);
        return false;
    }
    manager->endTransaction();
    datumPlane = made;
    if (Scene* scene = Application::instance()->getActiveScene())
        scene->refitDatumPlanes(database);
    return true;
}

bool MakeDatumPlane::setPlane(const xj3d::SketchPlane& plane)
{
    if (!database || !group || !datumPlane || committed || !plane.isValid())
        return false;
    xjdb::Transaction* leaf = startTransaction();
    if (!leaf)
        return false;
    xjdb::TransactionManager* manager = database->getTransactionManager();
    // The plane must be open for writing before it is changed; if the upgrade fails, setPlane is
    // not tried.
    if (datumPlane->upgradeForWrite() != 0 || datumPlane->setPlane(plane) != 0) {
        manager->abortTransaction();
        return false;
    }
    // Merging is done only after the leaf has ended well, since it folds that leaf into the
    // command's single step.
    if (manager->endTransaction() == 0)
        merge();
    return true;
}

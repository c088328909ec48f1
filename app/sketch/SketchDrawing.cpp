/*
 * Makes and changes sketch entities inside a leaf transaction started through a GuiCmdMakeElement.
 * Both leaf functions return false at once when the maker has no database or no group, or is
 * already committed. The leaf is ended on success and aborted on failure. The pointers that
 * creation leaves in `made` are in the form the change function takes as its entity list.
 */
#include "sketch/SketchDrawing.h"

#include "commands/GuiCmdMakeElement.h"
#include "commands/GuiCommand.h"
#include "commands/PointInput.h"

#include <xj3d/Sketch.h>
#include <xj3d/SketchEntity.h>
#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

bool createSketchEntities(GuiCmdMakeElement& maker, const xjdb::ElementId& sketchId, int count,
                          const std::function<xj::ErrorStatus(int, xj3d::SketchEntity*&)>& create,
                          std::vector<xj3d::SketchEntity*>& made)
{
    made.clear();
    xjdb::Database* database = maker.getDatabase();
    if (!database || !maker.getGroup() || maker.isCommitted())
        return false;
    xjdb::Transaction* leaf = maker.startTransaction();
    if (!leaf)
        return false;
    bool ok = true;
    auto* sketch = xj3d::Sketch::cast(leaf->openElement(sketchId));
    ok = sketch != nullptr;
    // Stops at the first failure. A `count` of 0 succeeds with `made` empty, provided the sketch
    // opens.
    for (int i = 0; ok && i < count; ++i) {
        xj3d::SketchEntity* entity = nullptr;
        ok = create(i, entity) == 0 && entity;
        // Recorded even when `create` reports an error but has set the pointer, so that the
        // cleanup below reaches that entity too.
        if (entity)
            made.push_back(entity);
        ok = ok && leaf->addElement(entity) == 0 && sketch->addEntity(entity) == 0;
    }
    xjdb::TransactionManager* manager = database->getTransactionManager();
    if (ok && manager->endTransaction() == 0)
        return true;
    // After a failed end the leaf may no longer be current, and an abort would then hit another
    // transaction, such as the enclosing group.
    if (manager->getCurrentTransaction() == leaf)
        manager->abortTransaction();
    // The entities are in the database's tables: only the database may
    // destroy them.
    for (xj3d::SketchEntity* entity : made)
        xjdb::DatabaseImpl::of(database)->removeElement(entity);
    made.clear();
    return false;
}

bool changeSketchEntities(GuiCmdMakeElement& maker, const std::vector<xj3d::SketchEntity*>& entities,
                          const std::function<bool()>& change)
{
    xjdb::Database* database = maker.getDatabase();
    if (!database || !maker.getGroup() || maker.isCommitted() || entities.empty())
        return false;
    xjdb::Transaction* leaf = maker.startTransaction();
    if (!leaf)
        return false;
    xjdb::TransactionManager* manager = database->getTransactionManager();
    bool ok = true;
    // Once one entity is null or fails to open, the rest are skipped and `change` does not run.
    for (xj3d::SketchEntity* entity : entities)
        ok = ok && entity && entity->upgradeForWrite() == 0;
    ok = ok && change();
    if (!ok) {
        if (manager->getCurrentTransaction() == leaf)
            manager->abortTransaction();
        return false;
    }
    if (manager->endTransaction() == 0)
        maker.merge();
    return true;
}

std::set<xjdb::ElementId> drawingSnapExclusions(const xjdb::ElementId& sketchId, GuiCmdMakeElement* maker)
{
    std::set<xjdb::ElementId> ids;
    ids.insert(sketchId);
    if (maker)
        maker->collectElementIds(ids);
    return ids;
}

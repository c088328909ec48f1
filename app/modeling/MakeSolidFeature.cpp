/*
 * Makes a solid in a leaf transaction and, for a cut, adds it to a target solid in a second leaf.
 * createInLeaf sets `made`, which addToTargetSolid and the id collection depend on. Both
 * operations read the rebuild error only after their leaf has ended.
 */
#include "modeling/MakeSolidFeature.h"

#include "commands/GuiCommand.h"
#include "commands/MessageBoxes.h"
#include "commands/TransactionUtils.h"

#include <xj3d/Solid.h>
#include <xj3d/SolidImpl.h>
#include <xjdb/Database.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

MakeSolidFeature::MakeSolidFeature(GuiCommand* command, bool cut) : GuiCmdMakeElement(command), cut(cut) {}

void MakeSolidFeature::collectElementIds(std::set<xjdb::ElementId>& ids)
{
    if (made)
        ids.insert(made->getId());
}

// One maker makes one solid: once `made` is set, a further create is refused.
bool MakeSolidFeature::canCreate() const { return database && group && !made && !committed; }

bool MakeSolidFeature::createInLeaf(const std::function<xj3d::Solid*(xjdb::Transaction&)>& build, int& errorCode)
{
    errorCode = 0;
    if (!canCreate())
        return false;
    xjdb::Transaction* leaf = startTransaction();
    if (!leaf)
        return false;
    xjdb::TransactionManager* manager = database->getTransactionManager();
    xj3d::Solid* solid = build(*leaf);
    const bool created = solid && leaf->addElement(solid) == 0;
    if (!created || manager->endTransaction() != 0) {
        // A failed endTransaction may or may not leave the leaf open. Aborting without this check
        // could roll back the enclosing transaction instead.
        if (manager->getCurrentTransaction() == leaf)
            manager->abortTransaction();
        return false;
    }
    // `made` stays set even when a rebuild error makes the result false, so this maker cannot
    // simply try again.
    made = solid;
    errorCode = static_cast<int>(rebuildErrorOf(database, made->getId()));
    return errorCode == 0;
}

bool MakeSolidFeature::addToTargetSolid(xj3d::Solid* target, int& errorCode)
{
    if (!database || !group || !made || committed || !target)
        return false;
    // A cut cannot be added to its own chain.
    if (target->getId() == made->getId())
        return false;
    xjdb::Transaction* leaf = startTransaction();
    if (!leaf)
        return false;
    xjdb::TransactionManager* manager = database->getTransactionManager();
    auto* opened = xj3d::Solid::cast(leaf->openElement(target->getId()));
    // Both solids must be open for the change before the chain is touched; if one step fails, the
    // whole leaf is rolled back.
    if (!opened || made->upgradeForWrite() != 0 ||
        static_cast<xj3d::SolidImpl*>(opened->getImpl())->addModification(made) != 0) {
        manager->abortTransaction();
        return false;
    }
    if (manager->endTransaction() != 0)
        return false;
    errorCode = static_cast<int>(rebuildErrorOf(database, made->getId()));
    return errorCode == 0;
}

void endFeatureCommand(GuiCommand& command, int errorCode)
{
    showErrorCodeMessage(static_cast<unsigned int>(errorCode));
    command.exitCommand();
}

#include "modeling/MakeExtrusion.h"

#include "commands/TransactionUtils.h"

#include <xj3d/Extrusion.h>
#include <xj3d/Limits.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchPlane.h>
#include <xj3d/Solid.h>
#include <xj3d/SolidImpl.h>
#include <xjdb/Database.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

#include <cmath>

MakeExtrusion::MakeExtrusion(GuiCommand* command, bool cut) : GuiCmdMakeElement(command), cut(cut) {}

void MakeExtrusion::collectElementIds(std::set<xjdb::ElementId>& ids)
{
    if (element)
        ids.insert(element->getId());
}

unsigned int MakeExtrusion::recordedError(const xjdb::ElementId& id) const
{
    return rebuildErrorOf(database, id);
}

bool MakeExtrusion::create(const xjdb::ElementId& sketchId, int& errorCode)
{
    errorCode = 0;
    if (!database || !group || element || committed || sketchId.isNull())
        return false;
    const auto* found = xj3d::Sketch::cast(database->getElement(sketchId));
    if (!found || !found->getOwner().isNull())
        return false;

    xjdb::Transaction* leaf = startTransaction();
    if (!leaf)
        return false;
    xjdb::TransactionManager* manager = database->getTransactionManager();
    xj3d::Extrusion* made = nullptr;
    auto* sketch = xj3d::Sketch::cast(leaf->openElement(sketchId));
    bool created = false;
    if (sketch) {
        const xj::ErrorStatus status = cut
            ? xj3d::Extrusion::createCut(database, sketch, xj3d::kMinValue, nullptr, made)
            : xj3d::Extrusion::create(database, sketch, xj3d::kMinValue, made);
        created = status == 0 && made && leaf->addElement(made) == 0;
    }
    if (!created || manager->endTransaction() != 0) {
        if (manager->getCurrentTransaction() == leaf)
            manager->abortTransaction();
        element = nullptr;
        direction = xjge::Vector3(0.0, 0.0, 1.0);
        return false;
    }
    element = made;
    direction = sketch->getPlane().getNormal();
    errorCode = static_cast<int>(recordedError(element->getId()));
    return errorCode == 0;
}

bool MakeExtrusion::setDepth(double depth)
{
    if (!database || !group || !element || committed)
        return false;
    const double magnitude = std::fabs(depth);
    if (!(magnitude >= xj3d::kMinValue && magnitude <= xj3d::kMaxValue))
        return false;
    xjdb::Transaction* leaf = startTransaction();
    if (!leaf)
        return false;
    xjdb::TransactionManager* manager = database->getTransactionManager();
    if (element->upgradeForWrite() != 0 || element->setDepth(depth) != 0) {
        manager->abortTransaction();
        return false;
    }
    if (manager->endTransaction() == 0)
        merge();
    return true;
}

bool MakeExtrusion::addToTargetSolid(xj3d::Solid* target, int& errorCode)
{
    if (!database || !group || !element || committed || !target)
        return false;
    if (target->getId() == element->getId())
        return false;
    xjdb::Transaction* leaf = startTransaction();
    if (!leaf)
        return false;
    xjdb::TransactionManager* manager = database->getTransactionManager();
    auto* opened = xj3d::Solid::cast(leaf->openElement(target->getId()));
    if (!opened || element->upgradeForWrite() != 0 ||
        static_cast<xj3d::SolidImpl*>(opened->getImpl())->addModification(element) != 0) {
        manager->abortTransaction();
        return false;
    }
    if (manager->endTransaction() != 0)
        return false;
    errorCode = static_cast<int>(recordedError(element->getId()));
    return errorCode == 0;
}

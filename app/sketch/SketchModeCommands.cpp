/*
 * Enters and leaves sketch editing by pushing and popping a SketchEnvironment on the environment
 * manager's stack. Accepting an existing sketch first goes through checkSketchForOwner, which
 * picks the check by the type of the feature owning the sketch and may move a revolution's axis;
 * cancelling skips all of that. The commands return 0 or -1, and each starts by asking whether a
 * sketch environment is current.
 */
#include "sketch/SketchModeCommands.h"

#include "commands/DialogRunner.h"
#include "commands/SketchChecks.h"
#include "commands/TransactionUtils.h"
#include "shell/Application.h"
#include "sketch/SketchEnvironment.h"

#include <xj3d/Extrusion.h>
#include <xj3d/Helix.h>
#include <xj3d/Loft.h>
#include <xj3d/Revolution.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchElementIterator.h>
#include <xj3d/Sweep.h>
#include <xjap/EnvManager.h>
#include <xjap/SelManager.h>
#include <xjap/SelectionSet.h>
#include <xjdb/Database.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

#include <QCoreApplication>

XJRX_DEFINE_CLASS(EditSketchCommand, xjap::SimpleCommand, "EditSketchCommand")
XJRX_DEFINE_CLASS(EndSketchCommand, xjap::SimpleCommand, "EndSketchCommand")
XJRX_DEFINE_CLASS(CancelSketchCommand, xjap::SimpleCommand, "CancelSketchCommand")

namespace {

int popSketch(bool accept)
{
    // Any nonzero status from popEnvironment becomes the commands' own failure value, -1.
    return Application::instance()->getEnvManager()->popEnvironment(accept) == 0 ? 0 : -1;
}

}  // namespace

int EditSketchCommand::run()
{
    // Sketch edits do not nest: the current one must be ended or cancelled before another is
    // entered.
    if (currentSketchEnvironment())
        return -1;
    Application* app = Application::instance();
    xjdb::Database* database = app->getCurrentDatabase();
    if (!database || !app->getSelManager() || !app->getEnvManager())
        return -1;
    const xjap::SelectionSet& selection = app->getSelManager()->getSelectionSet();
    if (selection.count() != 1)
        return -1;
    // The count of exactly 1 tested above is what allows begin() to be dereferenced.
    const auto* sketch = xj3d::Sketch::cast(database->getElement(selection.items().begin()->getElementId()));
    if (!sketch)
        return -1;
    auto environment = std::make_shared<SketchEnvironment>(*sketch);
    environment->orientOnEnter = true;
    return app->getEnvManager()->pushEnvironment(environment) == 0 ? 0 : -1;
}

int EndSketchCommand::run()
{
    std::shared_ptr<SketchEnvironment> environment = currentSketchEnvironment();
    if (!environment)
        return -1;
    // A refused sketch returns 0 without popping, so the command counts as done and the user stays
    // in the sketch to correct it.
    if (environment->editsExistingSketch && !checkSketchForOwner(environment->sketchId))
        return 0;
    return popSketch(true);
}

int CancelSketchCommand::run()
{
    if (!currentSketchEnvironment())
        return -1;
    return popSketch(false);
}

bool checkSketchForOwner(const xjdb::ElementId& sketchId)
{
    xjdb::Database* database = Application::instance()->getCurrentDatabase();
    const auto* sketch = database ? xj3d::Sketch::cast(database->getElement(sketchId)) : nullptr;
    // A sketch that no feature owns has no demands to meet, so it passes; the same goes for an
    // owner that cannot be found.
    if (!sketch || sketch->getOwner().isNull())
        return true;
    const xjdb::Element* owner = database->getElement(sketch->getOwner());
    if (!owner)
        return true;
    QString message;
    bool passed = true;
    if (xj3d::Extrusion::cast(owner)) {
        passed = checkProfileSketch(sketch, message);
    } else if (const auto* revolution = xj3d::Revolution::cast(owner)) {
        // The axis is moved only after the check has passed, so a refused sketch leaves the
        // revolution as it was.
        passed = checkRevolutionSketch(sketch, message);
        if (passed)
            updateRevolutionAxis(*revolution, *sketch);
    } else if (const auto* sweep = xj3d::Sweep::cast(owner)) {
        // A sweep can own a sketch as its path or as its profile. The one whose id equals
        // getPath() gets the path check, any other the profile check.
        passed = sweep->getPath() == sketchId ? checkPathSketch(sketch, message) : checkProfileSketch(sketch, message);
    } else if (xj3d::Loft::cast(owner)) {
        passed = checkPointOrProfileSketch(sketch, message);
    } else if (xj3d::Helix::cast(owner)) {
        passed = checkHelixSketch(sketch, message);
    }
    // An owner of a type not listed above also arrives here with `passed` still true.
    if (passed)
        return true;
    if (!message.isEmpty())
        DialogRunner::showMessageBox(QMessageBox::Warning, QCoreApplication::translate("SketchCommand", "Orvex"),
                                     message, QMessageBox::Ok);
    return false;
}

void updateRevolutionAxis(const xj3d::Revolution& revolution, const xj3d::Sketch& sketch)
{
    xjdb::Database* database = revolution.getDatabase();
    if (!database)
        return;
    const xj3d::SketchCenterLine* axis = nullptr;
    // The test on `axis` ends the loop at the first centre line in iteration order; later ones
    // have no effect.
    for (auto it = sketch.newIterator(); !it->done() && !axis; it->next())
        axis = xj3d::SketchCenterLine::cast(database->getElement(it->item()));
    if (!axis || revolution.getAxis() == axis->getId())
        return;
    xjdb::Transaction* leaf = startTransactionWithoutUpdate(database);
    if (!leaf)
        return;
    // The parameter is const, so the revolution is opened again through the leaf to be changed.
    auto* open = xj3d::Revolution::cast(leaf->openElement(revolution.getId()));
    // A failed open and a refused axis both abort, so the leaf is closed on every path.
    if (!open || open->setAxis(axis) != 0) {
        database->getTransactionManager()->abortTransaction();
        return;
    }
    database->getTransactionManager()->endTransaction();
}

/*
 * Asks for sample points in a dialog and adds one spline through them to the sketch being edited.
 * The command takes the sketch from the current sketch environment, and addFitPointSpline does the
 * work in a leaf of its own. That leaf is ended only after the curve has been built and found
 * usable; otherwise it is rolled back and the spline is removed.
 */
#include "sketch/SketchEquationDrivenSplineCommand.h"

#include "commands/DialogRunner.h"
#include "commands/TransactionUtils.h"
#include "dialogs/EquationDrivenSplineDialog.h"
#include "shell/Application.h"
#include "sketch/SketchEnvironment.h"

#include <xj3d/Sketch.h>
#include <xj3d/SketchSpline.h>
#include <xj3d/SketchSplineImpl.h>
#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

#include <Geom2d_BSplineCurve.hxx>

XJRX_DEFINE_CLASS(SketchEquationDrivenSplineCommand, xjap::SimpleCommand, "SketchEquationDrivenSplineCommand")

int SketchEquationDrivenSplineCommand::run()
{
    const std::shared_ptr<SketchEnvironment> sketching = currentSketchEnvironment();
    if (!sketching)
        return 0;
    sketchPlane = sketching->sketchPlane;
    sketchId = sketching->sketchId;
    EquationDrivenSplineDialog dialog(nullptr);
    // A cancelled dialog or an empty point list ends the command before any transaction is
    // started.
    if (DialogRunner::exec(dialog) != QDialog::Accepted || dialog.getPoints().empty())
        return 0;
    addFitPointSpline(Application::instance()->getCurrentDatabase(), sketchId, dialog.getPoints());
    return 0;
}

bool SketchEquationDrivenSplineCommand::addFitPointSpline(xjdb::Database* database, const xjdb::ElementId& sketchId,
                                                          const std::vector<xjge::Vector2>& points)
{
    xjdb::Transaction* leaf = startTransactionWithoutUpdate(database);
    if (!leaf)
        return false;
    xj3d::SketchSpline* spline = nullptr;
    auto* sketch = xj3d::Sketch::cast(leaf->openElement(sketchId));
    // Each step runs only if the one before it succeeded, so `spline` can be set while `ok` is
    // false, and the cleanup at the end tests the pointer itself.
    bool ok = sketch && xj3d::SketchSpline::create(database, points, spline) == 0 && spline &&
              leaf->addElement(spline) == 0 && sketch->addEntity(spline) == 0;
    if (ok) {
        // The curve is built here, while the leaf is still open, so that a failed build can be
        // rolled back.
        auto* impl = dynamic_cast<xj3d::SketchSplineImpl*>(spline->getImpl());
        if (impl)
            impl->updateGeometry();
        // Samples the kernel cannot interpolate (all on one spot) leave no curve.
        ok = impl && !impl->getOccSpline().IsNull();
    }
    xjdb::TransactionManager* manager = database->getTransactionManager();
    if (ok && manager->endTransaction() == 0)
        return true;
    // Aborts only while this leaf is still current, so that a failed end does not lead to aborting
    // the enclosing transaction.
    if (manager->getCurrentTransaction() == leaf)
        manager->abortTransaction();
    // Once made the spline is in the database's tables: only the database
    // may destroy it.
    if (spline)
        xjdb::DatabaseImpl::of(database)->removeElement(spline);
    return false;
}

#include "sketch/SketchModeCommands.h"

#include "commands/SketchChecks.h"
#include "shell/Application.h"
#include "sketch/SketchEnvironment.h"

#include <xj3d/Extrusion.h>
#include <xj3d/Sketch.h>
#include <xj3d/Sweep.h>
#include <xjap/EnvManager.h>
#include <xjap/SelManager.h>
#include <xjap/SelectionSet.h>
#include <xjdb/Database.h>

#include <QCoreApplication>
#include <QMessageBox>

XJRX_DEFINE_CLASS(EditSketchCommand, xjap::SimpleCommand, "EditSketchCommand")
XJRX_DEFINE_CLASS(EndSketchCommand, xjap::SimpleCommand, "EndSketchCommand")
XJRX_DEFINE_CLASS(CancelSketchCommand, xjap::SimpleCommand, "CancelSketchCommand")

namespace {

int popSketch(bool accept)
{
    return Application::instance()->getEnvManager()->popEnvironment(accept) == 0 ? 0 : -1;
}

}  // namespace

int EditSketchCommand::run()
{
    if (currentSketchEnvironment())
        return -1;
    Application* app = Application::instance();
    xjdb::Database* database = app->getCurrentDatabase();
    if (!database || !app->getSelManager() || !app->getEnvManager())
        return -1;
    const xjap::SelectionSet& selection = app->getSelManager()->getSelectionSet();
    if (selection.count() != 1)
        return -1;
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
    if (!sketch || sketch->getOwner().isNull())
        return true;
    const xjdb::Element* owner = database->getElement(sketch->getOwner());
    if (!owner)
        return true;
    QString message;
    bool passed = true;
    // The kernel's other sketch-based features (revolution, loft, helix) get
    // their checks here once they exist.
    if (xj3d::Extrusion::cast(owner)) {
        passed = checkProfileSketch(sketch, message);
    } else if (const auto* sweep = xj3d::Sweep::cast(owner)) {
        passed = sweep->getPath() == sketchId ? checkPathSketch(sketch, message) : checkProfileSketch(sketch, message);
    }
    if (passed)
        return true;
    if (!message.isEmpty())
        QMessageBox::warning(nullptr, QCoreApplication::translate("SketchCommand", "Orvex"), message, QMessageBox::Ok);
    return false;
}

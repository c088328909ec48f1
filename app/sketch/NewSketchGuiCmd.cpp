/*
 * Lets the user choose a plane and pushes a sketch environment built on it. Step 1 is the only
 * step that takes input: mouse moves keep a preview in hovered, and a left release, a click in the
 * tree or a preselected datum plane leads to enterSketch. That method turns the previewed
 * selection into a plane and then exits the command, whether or not a plane came out of it.
 */
#include "sketch/NewSketchGuiCmd.h"

#include "commands/PickedGeometry.h"
#include "scene/HighlightSet.h"
#include "scene/Scene.h"
#include "shell/Application.h"
#include "sketch/SketchEnvironment.h"
#include "sketch/SketchPlaneSelFilterFunctor.h"

#include <xj3d/DatumPlane.h>
#include <xjap/EnvManager.h>
#include <xjap/SelManager.h>
#include <xjap/SelectionSet.h>
#include <xjap/SnapSystem.h>
#include <xjdb/Database.h>

#include <QCoreApplication>

XJRX_DEFINE_CLASS(NewSketchGuiCmd, GuiCommand, "NewSketchGuiCmd")

namespace {

constexpr uint32_t kSolidsAndDatumPlanes = 9;
constexpr uint32_t kWholeElementsAndFaces = 33;

}  // namespace

NewSketchGuiCmd::NewSketchGuiCmd() = default;
NewSketchGuiCmd::~NewSketchGuiCmd() = default;

xjap::CmdStartResult NewSketchGuiCmd::onStart()
{
    const xjap::CmdStartResult result = GuiCommand::onStart();
    pickSettings.kindMask = kSolidsAndDatumPlanes;
    pickSettings.pickFlags = kWholeElementsAndFaces;
    pickSettings.filter = std::make_shared<SketchPlaneSelFilterFunctor>();
    // Has to be read before the selection is cleared below.
    const xjdb::ElementId preselected = getPreselectedDatumPlane();
    clearCurrentSelection();
    if (!preselected.isNull()) {
        hovered = std::make_shared<SelectPreview>(xjap::Selection(preselected));
        // enterSketch does nothing unless step is 1, and setStep(1) would reset the preview just
        // made, so the step is assigned directly here.
        step = 1;
        enterSketch();
    } else {
        setStep(1);
    }
    return result;
}

int NewSketchGuiCmd::onEnd()
{
    const int result = GuiCommand::onEnd();
    if (Scene* scene = Application::instance()->getActiveScene())
        scene->resetSolidNodeHighlights();
    hovered.reset();
    return result;
}

xjdb::ElementId NewSketchGuiCmd::getPreselectedDatumPlane() const
{
    Application* app = Application::instance();
    xjdb::Database* database = app->getCurrentDatabase();
    if (!database || !app->getSelManager())
        return {};
    const xjap::SelectionSet& selection = app->getSelManager()->getSelectionSet();
    if (selection.count() != 1)
        return {};
    const xjdb::ElementId id = selection.items().begin()->getElementId();
    // An element of another kind gives a null id, which onStart treats as no preselection and
    // answers with the normal pick.
    return xj3d::DatumPlane::cast(database->getElement(id)) ? id : xjdb::ElementId();
}

void NewSketchGuiCmd::setStep(int newStep)
{
    step = newStep;
    prompt.clearInput();
    if (xjap::SnapSystem* snap = Application::instance()->getSnapSystem())
        snap->clearSnapResult();
    prompt.hideInput();
    prompt.setTitle(QString());
    if (step == 1) {
        clearCurrentSelection();
        prompt.setPrompt(QCoreApplication::translate("NewSketch", "Select datum plane or solid surface."));
        Application::instance()->setCursor(1);
        hovered.reset();
    } else {
        prompt.setPrompt(QString());
    }
}

void NewSketchGuiCmd::restart()
{
    // At step 0 mouse moves, releases and tree clicks are all ignored; only setStep(1) opens
    // picking again.
    step = 0;
    plane = xj3d::SketchPlane();
    hovered.reset();
}

bool NewSketchGuiCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (step == 1)
        updatePreSelection(event, adapter, pickSettings, hovered);
    return false;
}

bool NewSketchGuiCmd::onLeftButtonRelease(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&)
{
    if (step == 1 && hovered)
        enterSketch();
    return false;
}

void NewSketchGuiCmd::onTreeElementClicked(const xjdb::ElementId& id)
{
    // A preview already held from the view wins over the tree: while hovered is set, the click is
    // ignored.
    if (step != 1 || hovered)
        return;
    xjdb::Database* database = Application::instance()->getCurrentDatabase();
    if (!database || !xj3d::DatumPlane::cast(database->getElement(id)))
        return;
    hovered = std::make_shared<SelectPreview>(xjap::Selection(id));
    enterSketch();
}

bool NewSketchGuiCmd::takePlaneFromSelection(const xjap::Selection& selection)
{
    return planeFromSelection(selection, plane);
}

void NewSketchGuiCmd::enterSketch()
{
    if (step != 1)
        return;
    if (!hovered) {
        exitCommand();
        return;
    }
    const xjap::Selection selection = hovered->getSelection();
    if (!takePlaneFromSelection(selection)) {
        exitCommand();
        return;
    }
    auto environment = std::make_shared<SketchEnvironment>(plane);
    // Set before the push, so the flag is in place by the time the environment is entered.
    environment->orientOnEnter = true;
    if (xjap::EnvManager* environments = Application::instance()->getEnvManager())
        environments->pushEnvironment(environment);
    exitCommand();
}

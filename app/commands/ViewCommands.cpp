/*
 * Turns, fits and aligns the camera of the active view, and opens the about dialog and the help
 * page. Each run asks the Application afresh for the view, scene or selection it needs, so the
 * commands keep no state between runs; the replaceable URL opener is the one thing that lasts.
 * Fitting and the isometric view return -1 when something they need is missing, while the other
 * view commands return 0 and leave the camera alone.
 */
#include "commands/ViewCommands.h"

#include "commands/DialogRunner.h"
#include "commands/MessageBoxes.h"
#include "scene/CameraOperations.h"
#include "scene/Scene.h"
#include "scene/View.h"
#include "shell/AboutDialog.h"
#include "shell/Application.h"
#include "sketch/SketchEnvironment.h"

#include <xj3d/DatumPlane.h>
#include <xj3d/Sketch.h>
#include <xjap/EnvManager.h>
#include <xjap/SelManager.h>
#include <xjap/SelectionSet.h>
#include <xjdb/Database.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>

#include <exception>

XJRX_DEFINE_CLASS(FitViewCommand, xjap::SimpleCommand, "FitViewCommand")
XJRX_DEFINE_CLASS(IsometricViewCommand, xjap::SimpleCommand, "IsometricViewCommand")
XJRX_DEFINE_CLASS(FrontViewCommand, xjap::SimpleCommand, "FrontViewCommand")
XJRX_DEFINE_CLASS(BackViewCommand, xjap::SimpleCommand, "BackViewCommand")
XJRX_DEFINE_CLASS(LeftViewCommand, xjap::SimpleCommand, "LeftViewCommand")
XJRX_DEFINE_CLASS(RightViewCommand, xjap::SimpleCommand, "RightViewCommand")
XJRX_DEFINE_CLASS(TopViewCommand, xjap::SimpleCommand, "TopViewCommand")
XJRX_DEFINE_CLASS(BottomViewCommand, xjap::SimpleCommand, "BottomViewCommand")
XJRX_DEFINE_CLASS(OrientToSketchCommand, xjap::SimpleCommand, "OrientToSketchCommand")
XJRX_DEFINE_CLASS(ViewNormalToCommand, xjap::SimpleCommand, "ViewNormalToCommand")
XJRX_DEFINE_CLASS(AboutCommand, xjap::SimpleCommand, "AboutCommand")
XJRX_DEFINE_CLASS(HelpDocumentationCommand, xjap::SimpleCommand, "HelpDocumentationCommand")

const char* const kHelpDocumentationUrl = "https://orvex.invalid/help";

namespace {

// Null covers both cases, no active view and a view without an osgViewer view, so callers need a
// single check.
osgViewer::View* activeOsgView()
{
    View* view = Application::instance()->getActiveView();
    return view ? view->getOsgView() : nullptr;
}

// A standard view when there is a view to turn; never a failure.
int turnActiveView(void (*operation)(osgViewer::View*))
{
    if (osgViewer::View* view = activeOsgView())
        operation(view);
    return 0;
}

// A static inside the function is built on first use, so the opener can be set or read at any time
// without depending on the initialization order of other files. It starts empty, which stands for
// the desktop's own handler.
UrlOpener& helpUrlOpener()
{
    static UrlOpener opener;
    return opener;
}

}  // namespace

// Hands back the previous opener so that a caller can replace it for a while and then restore it;
// passing an empty one returns to the desktop handler. The moved-from opener is assigned at once,
// so its unspecified state is not seen.
UrlOpener setHelpUrlOpener(UrlOpener opener)
{
    UrlOpener previous = std::move(helpUrlOpener());
    helpUrlOpener() = std::move(opener);
    return previous;
}

int FitViewCommand::run()
{
    osgViewer::View* view = activeOsgView();
    Scene* scene = Application::instance()->getActiveScene();
    if (!view || !scene)
        return -1;
    // The bound is taken from the scene at each run, so the fit follows the model as it is now.
    fitViewToBound(view, scene->getModelBound());
    return 0;
}

int IsometricViewCommand::run()
{
    osgViewer::View* view = activeOsgView();
    if (!view)
        return -1;
    setIsometricView(view);
    return 0;
}

int FrontViewCommand::run() { return turnActiveView(setFrontView); }
int BackViewCommand::run() { return turnActiveView(setBackView); }
int LeftViewCommand::run() { return turnActiveView(setLeftView); }
int RightViewCommand::run() { return turnActiveView(setRightView); }
int TopViewCommand::run() { return turnActiveView(setTopView); }
int BottomViewCommand::run() { return turnActiveView(setBottomView); }

int OrientToSketchCommand::run()
{
    xjap::EnvManager* environments = Application::instance()->getEnvManager();
    // The cast gives null for any environment other than a sketch, and the command then does
    // nothing. The plane used below is the environment's copy, which refreshSketchEnvironmentPlane
    // renews after an undo or redo.
    auto* sketch = environments ? dynamic_cast<SketchEnvironment*>(environments->getCurrentEnvironment().get())
                                : nullptr;
    osgViewer::View* view = activeOsgView();
    if (sketch && view)
        setViewNormalToPlane(view, sketch->sketchPlane);
    return 0;
}

// Every missing piece ends the run quietly with status 0: no view, no selection manager, an id
// that is null or no longer gives an element.
int ViewNormalToCommand::run()
{
    Application* application = Application::instance();
    osgViewer::View* view = activeOsgView();
    xjap::SelManager* selection = application->getSelManager();
    if (!view || !selection)
        return 0;
    const xjap::SelectionSet& selected = selection->getSelectionSet();
    // One plane has to be meant, so an empty selection and one with several items both leave the
    // view as it is.
    if (selected.count() != 1)
        return 0;
    const auto first = selected.newIterator();
    if (first->done())
        return 0;
    const xjdb::ElementId id = first->item().getElementId();
    xjdb::Database* database = application->getCurrentDatabase();
    if (id.isNull() || !database)
        return 0;
    const xjdb::Element* element = database->getElement(id);
    if (!element)
        return 0;
    // Exactly these two classes: a face of a solid is no plane to look at.
    const xjrx::ClassInfo& info = element->getClassInfo();
    // Class descriptors are compared by address, so a class derived from either one does not
    // match. The exact match is also what makes the static casts valid.
    if (&info == &xj3d::DatumPlane::desc())
        setViewNormalToPlane(view, static_cast<const xj3d::DatumPlane*>(element)->getPlane());
    else if (&info == &xj3d::Sketch::desc())
        setViewNormalToPlane(view, static_cast<const xj3d::Sketch*>(element)->getPlane());
    return 0;
}

int AboutCommand::run()
{
    AboutDialog dialog(nullptr);
    DialogRunner::exec(dialog);
    return 0;
}

int HelpDocumentationCommand::run()
{
    bool opened = false;
    // An exception derived from std::exception counts as a failed opening, so it leads to the same
    // warning as an opener that returns false and does not leave the command.
    try {
        const QUrl url(QString::fromLatin1(kHelpDocumentationUrl), QUrl::TolerantMode);
        const UrlOpener& opener = helpUrlOpener();
        // A set opener replaces the desktop service entirely; if it returns false, the desktop
        // service is not tried as well.
        opened = opener ? opener(url) : QDesktopServices::openUrl(url);
    } catch (const std::exception&) {
        opened = false;
    }
    if (!opened)
        showWarningMessage(QCoreApplication::translate("Help", "Unable to open the browser or the help documentation URL."));
    return 0;
}

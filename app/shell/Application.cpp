/*
 * Holds the process-wide application object, which joins the framework's documents, views and
 * environments to the program's window, actions and commands. Framework callbacks arrive here when
 * a command ends, an environment changes or a database is modified; they switch the actions and
 * tool bars and refresh undo and redo. Commands start in three ways: at once through
 * executeCommand, later through postCommand, or through their action. Callbacks and lookups test
 * most pointers first, because they can run before the window or the managers exist.
 */
#include "shell/Application.h"

#include "commands/CommandTable.h"
#include "commands/UndoRedoCommands.h"

#include "scene/CameraOperations.h"
#include "scene/GizmoFactory.h"
#include "scene/Cursors.h"
#include "scene/Scene.h"
#include "scene/View.h"
#include "shell/CmdActionMgr.h"
#include "shell/ExecuteCommandEvent.h"
#include "shell/MainWindow.h"
#include "sketch/SketchEnvironment.h"
#include "snap/SnapObjectFactory.h"
#include "snap/SnapCoordinatePoint.h"

#include <xjap/DocManager.h>
#include <xjap/Document.h>
#include <xjap/EnvManager.h>
#include <xjap/GizmoManager.h>
#include <xjap/Environment.h>
#include <xjap/SceneManager.h>
#include <xjap/SnapSystem.h>
#include <xjap/ViewManager.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QToolBar>
#include <QWidget>

#include <exception>

namespace {

// Below this the view still looks along the sketch's normal.
constexpr double kViewTurnedAwayTolerance = 1e-6;

}  // namespace

// The object is built on the first call and lives until the process exits; callers must not delete
// it.
Application* Application::instance()
{
    static Application application;
    return &application;
}

// The settings object exists from the start with its default values, so it can be read before
// initialize has loaded the file.
Application::Application() : settings(std::make_unique<AppSettings>()) {}

Application::~Application() = default;

// The base class has to succeed first, since the snap system and gizmo manager are used right
// after it. Settings are loaded even when it then fails.
bool Application::initialize()
{
    loadSettings();
    if (!xjap::ApplicationBase::initialize())
        return false;
    // Elements offer their snap points through the program's factory; the
    // origin is the one permanent global snap point.
    snapSystem->snapObjectFactory = std::make_shared<SnapObjectFactory>();
    // Drops whatever was queued earlier, so that the apply below takes in the origin alone.
    snapSystem->discardPendingChanges();
    snapSystem->addSnapObject(std::make_shared<SnapCoordinatePoint>(xjdb::ElementId::kNull, osg::Vec3d(0, 0, 0)));
    snapSystem->applyPendingChanges();
    // Elements get their gizmos from the program's factory once selected.
    gizmoManager->setGizmoFactory(std::make_unique<GizmoFactory>());
    return true;
}

void Application::loadSettings()
{
    // Settings are not worth a failed start: an exception ends the loading, and fields not yet
    // assigned keep their previous values.
    try {
        readOrCreateSettings();
    } catch (...) {
    }
}

// ORVEX_CONFIG_DIR takes precedence; when it is unset or empty, the executable's folder is used.
// That fallback needs an existing QCoreApplication.
QString Application::settingsFilePath()
{
    QString directory = qEnvironmentVariable("ORVEX_CONFIG_DIR");
    if (directory.isEmpty())
        directory = QCoreApplication::applicationDirPath();
    return directory + "/" + "config.ini";
}

void Application::readOrCreateSettings()
{
    const QString path = settingsFilePath();
    // An existing file is only read, never written back; a missing one is created further down
    // from the system's language and the defaults.
    if (QFileInfo::exists(path)) {
        QSettings file(path, QSettings::IniFormat);
        settings->language = file.value("system/language", QString()).toString();
        int invert = 0;
        if (file.contains("view/invertMouseWheelZoom")) {
            bool parsed = false;
            const int value = file.value("view/invertMouseWheelZoom").toString().toInt(&parsed, 10);
            // Just 0 and 1 count. "1" turns inversion on, while "2", "true" or a missing key
            // leaves it off.
            if (parsed && (value == 0 || value == 1))
                invert = value;
        }
        settings->invertMouseWheelZoom = invert == 1;
        return;
    }

    // The first start picks the language from the system locale: exactly zh_CN gives Chinese, any
    // other locale English.
    settings->language = QLocale::system().name() == "zh_CN" ? QStringLiteral("zh-CN") : QStringLiteral("en-US");
    // A folder the program may not write into (an installed copy) leaves the
    // defaults in place; the program starts all the same.
    QSettings file(path, QSettings::IniFormat);
    // Group and key together form "system/language", the path the reading branch asks for.
    file.beginGroup("system");
    file.setValue("language", settings->language);
    file.endGroup();
    file.beginGroup("view");
    // Written as "1" or "0" because the reader parses an integer; a plain bool would be stored as
    // "true" or "false", and the reader would take both as off.
    file.setValue("invertMouseWheelZoom", settings->invertMouseWheelZoom ? "1" : "0");
    file.endGroup();
    // Writes the file now. QSettings reports a failure through its status, not by an exception.
    file.sync();
}

// Walks the list from its back and posts the first command that fits the current environment. If
// the list ends with A (modeling), B (sketch) and modeling is current, B is passed over and A
// runs. Names the action manager does not know are skipped, and without a match nothing happens.
void Application::repeatLastCommand()
{
    if (recentCommands.empty() || !cmdActionMgr)
        return;
    // Also the answer when there is no environment manager or no current environment.
    std::string current = "modeling";
    if (envManager) {
        if (std::shared_ptr<xjap::Environment> environment = envManager->getCurrentEnvironment())
            current = environment->getName();
    }
    for (auto name = recentCommands.rbegin(); name != recentCommands.rend(); ++name) {
        std::string environment;
        if (!cmdActionMgr->getEnvironment(*name, environment))
            continue;
        // "*" marks a command that fits every environment.
        if (environment == "*" || environment == current) {
            postCommand(*name);
            return;
        }
    }
}

// The command runs when the event loop delivers the event, after the caller has returned. Qt takes
// ownership of the event and deletes it, so it must come from new.
void Application::postCommand(const std::string& name)
{
    QCoreApplication::postEvent(mainWindow, new ExecuteCommandEvent(name), Qt::NormalEventPriority);
}

void Application::activateCommandAction(const std::string& name)
{
    QAction* action = cmdActionMgr ? cmdActionMgr->getAction(name) : nullptr;
    if (!action)
        return;
    // A checkable action signals only a change of state. One that is already checked is therefore
    // unchecked first, or setChecked(true) would do nothing and the command would not start again.
    if (action->isCheckable()) {
        if (action->isChecked())
            action->setChecked(false);
        action->setChecked(true);
    } else {
        action->activate(QAction::Trigger);
    }
}

QToolBar* Application::findToolBar(const std::string& objectName) const
{
    if (!mainWindow)
        return nullptr;
    return mainWindow->findChild<QToolBar*>(QString::fromStdString(objectName), Qt::FindChildrenRecursively);
}

// Falls back to the Select action after a finished command. An aborted one only refreshes undo and
// redo and leaves the actions as they are.
void Application::onCommandEnded(const xjap::Command*)
{
    activateCommandAction("Select");
    updateUndoRedoActions();
}

void Application::onCommandAborted(const xjap::Command*)
{
    updateUndoRedoActions();
}

void Application::onDocumentActivated(xjap::Document* document)
{
    xjap::ApplicationBase::onDocumentActivated(document);
    updateUndoRedoActions();
}

// Actions and tool bars are switched before the view is turned, so OrientToSketch runs with the
// sketch's environment already set. A null environment passes an empty name on.
void Application::onEnvironmentEntered(xjap::Environment* environment)
{
    const std::string name = environment ? environment->getName() : std::string();
    if (cmdActionMgr)
        cmdActionMgr->setEnvironment(name);
    if (mainWindow)
        mainWindow->setEnvironmentToolBars(name);
    updateUndoRedoActions();
    auto* sketch = dynamic_cast<SketchEnvironment*>(environment);
    if (sketch && sketch->orientOnEnter)
        executeCommand("OrientToSketch");
}

// Always returns the window to "modeling", whichever environment was left. After a sketch the view
// is reset as well, unless the user had turned it.
void Application::onEnvironmentExited(xjap::Environment* environment, bool)
{
    if (cmdActionMgr)
        cmdActionMgr->setEnvironment("modeling");
    if (mainWindow)
        mainWindow->setEnvironmentToolBars("modeling");
    updateUndoRedoActions();
    auto* sketch = dynamic_cast<SketchEnvironment*>(environment);
    if (!sketch)
        return;
    if (View* view = getActiveView()) {
        osg::Vec3d direction;
        // The cross product's length is the sine of the angle for unit vectors, so looking along
        // the normal from either side gives about 0. A tilt of one degree gives about 0.017, far
        // above the tolerance, and the view stays. Without a view or a direction the reset below
        // still runs.
        if (getViewDirection(view->getOsgView(), direction)) {
            const xjge::Vector3 normal = sketch->sketchPlane.getNormal();
            const osg::Vec3d sketchNormal(normal.x(), normal.y(), normal.z());
            // The user turned the view away from the sketch: leave it there.
            if ((sketchNormal ^ direction).length() > kViewTurnedAwayTolerance)
                return;
        }
    }
    // Turn first, then fit, so that the model is framed as seen from the new direction.
    executeCommand("IsometricView");
    executeCommand("FitView");
}

// Restores actions and tool bars as on entering, but does not orient the view, so the user's
// camera survives the interruption.
void Application::onEnvironmentResumed(xjap::Environment* environment)
{
    const std::string name = environment ? environment->getName() : std::string();
    if (cmdActionMgr)
        cmdActionMgr->setEnvironment(name);
    if (mainWindow)
        mainWindow->setEnvironmentToolBars(name);
    updateUndoRedoActions();
}

// The leading :: selects the free function; without it the method would call itself without end.
void Application::registerCommands() { ::registerCommands(); }

xjap::Scene* Application::createScene(xjap::Document* document)
{
    return new Scene(document);
}

// The view keeps the pointer it gets here, so setOsgView must have been called before a document's
// view is made.
xjap::View* Application::createView(xjap::Document*)
{
    return new View(osgView);
}

// Documents share one camera, so the headlight of a scene follows it only while its view is
// active; onViewDeactivated ends that. Views of another class are refused with false.
bool Application::onViewActivated(xjap::View* view)
{
    auto* ourView = dynamic_cast<View*>(view);
    if (!ourView)
        return false;
    if (auto* scene = dynamic_cast<Scene*>(ourView->getScene()))
        scene->setHeadlightFollowsCamera(ourView->getOsgView(), true);
    return true;
}

bool Application::onViewDeactivated(xjap::View* view)
{
    auto* ourView = dynamic_cast<View*>(view);
    if (!ourView)
        return false;
    if (auto* scene = dynamic_cast<Scene*>(ourView->getScene()))
        scene->setHeadlightFollowsCamera(ourView->getOsgView(), false);
    return true;
}

// The change sets are ignored: any change may alter what can be undone or redone.
void Application::onDatabaseChanged(const xjdb::Database*, const std::set<xjdb::ElementId>&,
                                    const std::set<xjdb::ElementId>&, const std::set<xjdb::ElementId>&,
                                    const xjdb::DatabaseChangedDetails&)
{
    updateUndoRedoActions();
}

// Null while there is no document manager or no current document; callers have to check.
xjdb::Database* Application::getCurrentDatabase() const
{
    xjap::Document* document = docManager ? docManager->getCurrentDocument() : nullptr;
    return document ? document->getDatabase() : nullptr;
}

Scene* Application::getActiveScene() const
{
    xjap::Document* document = docManager ? docManager->getCurrentDocument() : nullptr;
    if (!document || !sceneManager)
        return nullptr;
    // The cast gives null for a scene that is not of the program's own class, just as for no
    // scene.
    return dynamic_cast<Scene*>(sceneManager->getScene(document));
}

View* Application::getActiveView() const
{
    xjap::Document* document = docManager ? docManager->getCurrentDocument() : nullptr;
    if (!document || !viewManager)
        return nullptr;
    return dynamic_cast<View*>(viewManager->getView(document));
}

// Does nothing unless the current document has both a view and a scene.
void Application::fitActiveViewToScene()
{
    View* view = getActiveView();
    Scene* scene = getActiveScene();
    if (view && scene)
        fitViewToBound(view->getOsgView(), scene->getModelBound());
}

void Application::setActiveViewIsometric()
{
    if (View* view = getActiveView())
        setIsometricView(view->getOsgView());
}

void Application::setCursor(int type)
{
    // Before the drawing widget is set, the request is dropped, not remembered.
    if (glWidget)
        glWidget->setCursor(CursorSet::instance()->getCursor(type));
}

#pragma once

#include "shell/AppSettings.h"
#include "shell/ApplicationBase.h"

#include <QString>

#include <memory>

class QDockWidget;
class QToolBar;
class QWidget;
class Scene;
class View;
class MainWindow;
class FeatureTreeWidget;
class PropertyEditorWidget;
class CmdActionMgr;
class GuiCmdMenuActionMgr;

namespace osgViewer {
class View;
}
namespace xjdb {
class Database;
}

// The one application object: the framework's ApplicationIF with the ten
// managers, the factory of every document's scene and view, the registry of
// the main GUI objects and the owner of the settings.
class Application : public xjap::ApplicationBase {
public:
    static Application* instance();

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Settings, then the framework's start-up; false when the framework refused.
    bool initialize() override;
    void registerCommands() override;

    // Reads "config.ini" beside the executable, or writes it with the
    // language of the system locale when it is missing. Never throws.
    void loadSettings();
    void readOrCreateSettings();
    // Where "config.ini" is read and written. The environment variable
    // ORVEX_CONFIG_DIR, meant for tests, names another directory.
    static QString settingsFilePath();

    // Re-runs the newest recent command whose action fits the current environment.
    void repeatLastCommand();
    // Runs the command later, on the event loop, through its action.
    void postCommand(const std::string& name);
    // Starts the command through its action; a checked action is unchecked
    // and checked again so that its command restarts.
    void activateCommandAction(const std::string& name);
    // The main window's toolbar of that object name; null without one.
    QToolBar* findToolBar(const std::string& objectName) const;

    void onCommandEnded(const xjap::Command* command) override;
    void onCommandAborted(const xjap::Command* command) override;
    void onDocumentActivated(xjap::Document* document) override;
    void onEnvironmentEntered(xjap::Environment* environment) override;
    void onEnvironmentExited(xjap::Environment* environment, bool accepted) override;
    void onEnvironmentResumed(xjap::Environment* environment) override;

    xjap::Scene* createScene(xjap::Document* document) override;
    xjap::View* createView(xjap::Document* document) override;
    // The headlight of the active view's scene follows its camera.
    bool onViewActivated(xjap::View* view) override;
    bool onViewDeactivated(xjap::View* view) override;

    void onDatabaseChanged(const xjdb::Database* database, const std::set<xjdb::ElementId>& added,
                           const std::set<xjdb::ElementId>& modified, const std::set<xjdb::ElementId>& erased,
                           const xjdb::DatabaseChangedDetails& details) override;

    xjap::DocManager* getDocManager() const { return docManager; }
    xjap::SelManager* getSelManager() const { return selManager; }
    xjap::GizmoManager* getGizmoManager() const { return gizmoManager; }
    xjap::SnapSystem* getSnapSystem() const { return snapSystem; }
    xjap::CmdStack* getCmdStack() const { return cmdStack; }
    xjap::CmdManager* getCmdManager() const { return cmdManager; }
    xjap::ViewManager* getViewManager() const { return viewManager; }
    xjap::SceneManager* getSceneManager() const { return sceneManager; }
    xjap::Clipboard* getClipboard() const { return clipboard; }
    xjap::EnvManager* getEnvManager() const { return envManager; }

    // The database of the current document; null without one.
    xjdb::Database* getCurrentDatabase() const;
    // The scene and view of the current document; null without one.
    Scene* getActiveScene() const;
    View* getActiveView() const;
    void fitActiveViewToScene();
    void setActiveViewIsometric();

    osgViewer::View* getOsgView() const { return osgView; }
    void setOsgView(osgViewer::View* view) { osgView = view; }
    QWidget* getViewerWidget() const { return glWidget; }
    void setViewerWidget(QWidget* widget) { glWidget = widget; }
    // 0 arrow, 1 pick box, 2 cross, 3 and 4 pick boxes with marks.
    void setCursor(int type);

    const QString& getTitle() const { return title; }
    void setTitle(const QString& text) { title = text; }
    MainWindow* getMainWindow() const { return mainWindow; }
    void setMainWindow(MainWindow* window) { mainWindow = window; }
    FeatureTreeWidget* getFeatureTree() const { return featureTree; }
    void setFeatureTree(FeatureTreeWidget* tree) { featureTree = tree; }
    PropertyEditorWidget* getPropertyEditor() const { return propertyEditor; }
    void setPropertyEditor(PropertyEditorWidget* editor) { propertyEditor = editor; }
    QDockWidget* getPropertyDock() const { return propertyDock; }
    void setPropertyDock(QDockWidget* dock) { propertyDock = dock; }
    CmdActionMgr* getCmdActionMgr() const { return cmdActionMgr; }
    void setCmdActionMgr(CmdActionMgr* manager) { cmdActionMgr = manager; }
    GuiCmdMenuActionMgr* getGuiCmdMenuActionMgr() const { return guiCmdMenuActionMgr; }
    void setGuiCmdMenuActionMgr(GuiCmdMenuActionMgr* manager) { guiCmdMenuActionMgr = manager; }
    AppSettings* getSettings() const { return settings.get(); }

private:
    Application();
    ~Application() override;

    QString title;
    MainWindow* mainWindow = nullptr;
    osgViewer::View* osgView = nullptr;
    FeatureTreeWidget* featureTree = nullptr;
    PropertyEditorWidget* propertyEditor = nullptr;
    QDockWidget* propertyDock = nullptr;
    QWidget* glWidget = nullptr;
    std::unique_ptr<AppSettings> settings;
    CmdActionMgr* cmdActionMgr = nullptr;
    GuiCmdMenuActionMgr* guiCmdMenuActionMgr = nullptr;
};

#pragma once

#include "shell/AppSettings.h"
#include "shell/ApplicationBase.h"

#include <QString>

#include <memory>

class QDockWidget;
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

    // Framework start-up; false when the framework refused.
    bool initialize() override;
    void registerCommands() override;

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
    FeatureTreeWidget* getFeatureTree() const { return featureTree; }
    PropertyEditorWidget* getPropertyEditor() const { return propertyEditor; }
    QDockWidget* getPropertyDock() const { return propertyDock; }
    CmdActionMgr* getCmdActionMgr() const { return cmdActionMgr; }
    GuiCmdMenuActionMgr* getGuiCmdMenuActionMgr() const { return guiCmdMenuActionMgr; }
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

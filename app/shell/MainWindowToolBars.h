#pragma once

#include <QString>

#include <string>

class QMainWindow;
class QToolBar;

// The menu bar and the nine toolbars of the main window, and the switch of
// the task toolbars between the modelling and the sketching environment.
struct MainWindowToolBars {
    explicit MainWindowToolBars(QMainWindow* window) : window(window) {}

    // Menus and toolbars from the application's action manager, then the
    // "modeling" environment.
    void build();
    // "sketching" or "modeling"; any other name changes nothing.
    void setEnvironment(const std::string& environmentName);
    QToolBar* addToolBar(const QString& title, const QString& objectName);

    QMainWindow* window = nullptr;
    QToolBar* basicToolBar = nullptr;
    QToolBar* modelingToolBar = nullptr;
    QToolBar* sketchToolBar = nullptr;
    QToolBar* editToolBar = nullptr;
    QToolBar* primitiveToolBar = nullptr;
    QToolBar* booleanToolBar = nullptr;
    QToolBar* sketchEnvironmentToolBar = nullptr;
    QToolBar* utilityToolBar = nullptr;
    QToolBar* viewToolBar = nullptr;
};

#pragma once

#include <QObject>

class QAction;

// The shared actions of every command context menu, made once by the main
// window (their parent). Each menu connects them anew.
class GuiCmdMenuActionMgr : public QObject {
    Q_OBJECT

public:
    explicit GuiCmdMenuActionMgr(QObject* parent);

    QAction* completeSelectionAction = nullptr;
    QAction* clearSelectionAction = nullptr;
    // Copies of the application's actions; null when that action is missing.
    QAction* endSketchAction = nullptr;
    QAction* cancelSketchAction = nullptr;
    QAction* orientToSketchAction = nullptr;
    QAction* propertyWidgetAction = nullptr;
    QAction* worldCsysAction = nullptr;

private:
    void createActions();
};

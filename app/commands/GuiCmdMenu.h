#pragma once

#include <QMenu>
#include <QObject>

class GuiCommand;
class QPoint;

// The right-click menu of one running command, for one click: the command's
// own entries, then the shared entries of the menu action manager.
class GuiCmdMenu : public QObject {
    Q_OBJECT

public:
    explicit GuiCmdMenu(GuiCommand* command);

    // Adds the command's own entries; true when it added any.
    virtual bool addCommandActions(QMenu* menu);

    GuiCommand* command;

public slots:
    void onCompleteSelection();
    void onClearSelection();
    void onEndSketch();
    void onCancelSketch();
    void onOrientToSketch();
    void onPropertyWidgetToggled(bool checked);
    void onWCSToggled(bool checked);
};

// Closes itself on a left press outside it and swallows that press, so the
// click selects nothing behind the menu.
class GuiCmdQMenu : public QMenu {
    Q_OBJECT

public:
    GuiCmdQMenu();
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Runs the menu modally at the global screen point.
void showCommandMenu(GuiCmdMenu* owner, const QPoint& globalPos);
void fillCommandMenu(GuiCmdMenu* owner, QMenu* menu);

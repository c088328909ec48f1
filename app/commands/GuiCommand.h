#pragma once

#include "commands/CmdEventHandler.h"
#include "scene/SelectHandler.h"

#include <xj3d/SketchPlane.h>
#include <xjap/CmdExecutor.h>
#include <xjap/Selection.h>
#include <xjdb/ElementId.h>

#include <QPointer>
#include <QString>

#include <memory>
#include <set>
#include <vector>

class QLabel;
class QLineEdit;
class GuiCommand;
class GuiCmdControls;
class GuiCmdMenu;
class SketchSnapSystem;

namespace xjdb {
class Database;
class Transaction;
}  // namespace xjdb

// The status-bar prompt and the typed input; the widgets belong to the main
// window and are shared by every command.
class GuiCmdPrompt {
public:
    GuiCmdPrompt();
    ~GuiCmdPrompt();
    GuiCmdPrompt(const GuiCmdPrompt&) = delete;
    GuiCmdPrompt& operator=(const GuiCmdPrompt&) = delete;

    void clear();
    void clearInput();
    void hideInput();
    void showInput();
    void lockInput();
    void appendChar(QChar c);
    void setTitle(const QString& text);
    void setPrompt(const QString& text);
    void setValue(double value);
    void setValues(const std::vector<double>& values);
    // Live cursor values; false while fresh typing must stay visible.
    bool showLiveValues(float x, float y, const std::vector<double>& values);
    // Shows typedText in the input box; the step's prompt replaces a refusal.
    void showTyped();
    // Tells in the prompt label that a key was not added to the typed text.
    void showRefusedKey(int key, unsigned modifiers);
    // Typed text is waiting: every key belongs to the input, none to a shortcut.
    bool holdsText() const { return inputEnabled && !typedText.isEmpty(); }

    QString typedText;
    // The step's prompt, shown again after a refusal.
    QString promptText;
    // The main window's status-bar widgets; they may go before the command.
    QPointer<QLabel> titleLabel;
    QPointer<QLineEdit> inputEdit;
    QPointer<QLabel> promptLabel;
    bool typing = false;
    float typingStartX = 0.f;
    float typingStartY = 0.f;
    bool inputEnabled = false;
};

// Forwards the view's events to its command while the command is alive.
class GuiCmdEventHandler : public CmdEventHandler {
public:
    explicit GuiCmdEventHandler(GuiCommand* command) : command(command) {}
    bool handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;

    GuiCommand* command;
};

struct PickedElement {
    xjdb::ElementId id;
    double x = 0.0, y = 0.0, z = 0.0;
};

// The base of every interactive command: steps live on view events, the
// prompt widgets and typed input, and the command ends by running "Select".
class GuiCommand : public xjap::CmdExecutor {
public:
    GuiCommand();
    ~GuiCommand() override;
    XJRX_DECLARE_CLASS(GuiCommand);

    int run() override { return 0; }
    bool isAutoExit() override { return false; }
    xjap::CmdStartResult onStart() override;
    int onEnd() override;
    int onAbort() override { return onEnd(); }

    virtual void cleanup() {}
    virtual void restart() {}
    virtual void onCancel() { exitCommand(); }
    virtual void onEnter() {}
    virtual void onSpace() {}
    virtual bool onLeftButtonPush(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&) { return false; }
    virtual bool onLeftButtonRelease(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&) { return false; }
    virtual bool onMiddleButtonPush(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&) { return false; }
    virtual bool onMiddleButtonRelease(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&) { return false; }
    virtual bool onRightButtonPush(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&) { return false; }
    virtual bool onRightButtonRelease(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter);
    virtual bool onMouseMove(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&) { return false; }
    virtual bool onMouseDrag(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&) { return false; }
    virtual bool onLeftDoubleClick(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&) { return false; }
    virtual bool onRightDoubleClick(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&) { return false; }
    virtual bool onKeyDown(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter);
    virtual bool onKeyUp(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&) { return false; }
    virtual bool onInputValue(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&) { return false; }
    // A new menu for this command; the caller deletes it. Null: no menu.
    virtual GuiCmdMenu* createContextMenu();
    virtual bool canCompleteSelection() { return false; }
    virtual void completeSelection() {}
    virtual bool canClearSelection() { return false; }
    virtual void clearSelection() {}
    virtual std::shared_ptr<GuiCmdControls> createControls() { return {}; }
    virtual void onTreeElementClicked(const xjdb::ElementId&) {}
    virtual bool handleEvent(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter);
    // The hook of one event; handleEvent calls it and fails the command when it throws.
    bool dispatchEvent(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter);

    void exitCommand();
    void applySelectSettings(const SelectSettings& settings);
    xjdb::Transaction* startTransaction(xjdb::Database* database);
    void updatePreSelection(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                            const PickSettings& settings, std::shared_ptr<SelectPreview>& holder);

    // The constructor's selection options: no click or box selection.
    static SelectSettings defaultSelectSettings();

    uint32_t inSketch = 0;
    xjdb::ElementId sketchId;
    xj3d::SketchPlane sketchPlane;
    // The edited sketch's snap system while it lives: the sketch environment
    // owns it, and a test or a closing window can end the edit before this
    // command ends.
    SketchSnapSystem* sketchSnapSystem() const { return snapSystemOfSketch.lock().get(); }
    std::weak_ptr<SketchSnapSystem> snapSystemOfSketch;
    std::shared_ptr<GuiCmdEventHandler> eventHandler;
    SelectSettings selectSettings;
    GuiCmdPrompt prompt;
    std::set<xjdb::ElementId> snapExcludedIds;
    std::shared_ptr<GuiCmdControls> controls;
    // The context menu waiting to be shown or open; it forgets this command
    // when the command goes first.
    QPointer<GuiCmdMenu> contextMenu;
};

xjap::Selection pickSelectionUnderCursor(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                                         const PickSettings& settings);
PickedElement pickElementUnderCursor(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                                     const PickSettings& settings);
void clearCurrentSelection();
bool parseXYZ(const QString& text, double& x, double& y, double& z);
bool parseXY(const QString& text, double& x, double& y);
bool parseNumber(const QString& text, double& value);
// The running command's typed input holds text, or will once the keys still
// queued for the view (osgGA key symbols, in order) are handled: keys must
// then reach the input rather than start shortcuts.
bool typedInputHoldsText(const std::vector<int>& queuedKeys);

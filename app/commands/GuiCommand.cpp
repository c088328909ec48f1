/*
 * Turns view events into the steps of an interactive command. GuiCmdEventHandler passes an event
 * to handleEvent, which marks the transaction state, lets dispatchEvent call the matching hook,
 * and on an exception exits the command and rolls back to the mark. onStart reads the sketch being
 * edited, registers the handler and applies the selection settings; onEnd marks the handler dead
 * and restores the default settings, and exitCommand asks for that end by queuing the Select
 * command. Typed characters collect in GuiCmdPrompt, whose typing flag decides whether Enter and
 * Escape act on the text or on the command. The free functions at the end pick under the cursor
 * and parse typed numbers.
 */
#include "commands/GuiCommand.h"

#include "scene/HighlightSet.h"
#include "scene/Scene.h"
#include "scene/View.h"
#include "commands/CmdEventHandlerMgr.h"
#include "commands/GuiCmdControls.h"
#include "commands/GuiCmdMenu.h"
#include "commands/MessageBoxes.h"
#include "shell/Application.h"
#include "shell/ExecuteCommandEvent.h"
#include "shell/MainWindow.h"
#include "sketch/SketchEnvironment.h"

#include <xjap/CmdManager.h>
#include <xjap/EnvManager.h>
#include <xjap/Environment.h>
#include <xjap/GizmoManager.h>
#include <xjap/SelManager.h>
#include <xjap/SnapSystem.h>
#include <xjap/TransactionMark.h>
#include <xjdb/Database.h>
#include <xjdb/TransactionLeaf.h>
#include <xjdb/TransactionManager.h>

#include <osgGA/GUIEventAdapter>
#include <osgViewer/View>

#include <QCoreApplication>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <exception>

XJRX_DEFINE_CLASS(GuiCommand, xjap::CmdExecutor, "GuiCommand")

namespace {

// QString::number writes a point as the decimal mark whatever the locale, so the comma stays free
// to separate values.
QString fixed2(double value) { return QString::number(value, 'f', 2); }

QString joinValues(const std::vector<double>& values)
{
    QStringList parts;
    for (double v : values)
        parts << fixed2(v);
    return parts.join(QStringLiteral(", "));
}

// Needs exactly one number per output. Outputs are written as their parts are read, so after a
// false return the leading ones may already have changed.
bool parseParts(const QString& text, std::vector<double*> outs)
{
    // Empty parts are kept so that a doubled comma is refused: "1,,3" gives three parts and fails
    // on the empty one, where skipping it would pass as the pair 1 and 3.
    const QStringList parts = text.split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (parts.size() != static_cast<int>(outs.size()))
        return false;
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        const double v = parts[i].toDouble(&ok);
        if (!ok)
            return false;
        *outs[i] = v;
    }
    return true;
}

// Null when no view is active; callers must check.
CmdEventHandlerMgr* activeHandlerMgr()
{
    View* view = Application::instance()->getActiveView();
    return view ? view->getCmdEventHandlerMgr() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- prompt

GuiCmdPrompt::GuiCmdPrompt()
{
    // Without a main window the three pointers stay null. They also turn null when the widgets are
    // destroyed, so each use below checks its pointer first.
    if (MainWindow* window = Application::instance()->getMainWindow()) {
        titleLabel = window->inputTitleLabel;
        inputEdit = window->inputLineEdit;
        promptLabel = window->promptLabel;
    }
}

GuiCmdPrompt::~GuiCmdPrompt() { clear(); }

// Empties text and labels but leaves inputEnabled as it was; showInput, hideInput and lockInput
// set that.
void GuiCmdPrompt::clear()
{
    typing = false;
    typingStartX = typingStartY = 0.f;
    typedText.clear();
    promptText.clear();
    if (titleLabel)
        titleLabel->setText(QString());
    if (inputEdit)
        inputEdit->setText(QString());
    if (promptLabel)
        promptLabel->setText(QString());
}

// Leaves the typing flag alone: a caller that ends the typing resets it together with the start
// position, as the Escape branch of onKeyDown does.
void GuiCmdPrompt::clearInput()
{
    typedText.clear();
    showTyped();
}

void GuiCmdPrompt::showTyped()
{
    if (inputEdit)
        inputEdit->setText(typedText);
    if (promptLabel && promptLabel->text() != promptText)
        promptLabel->setText(promptText);
}

void GuiCmdPrompt::showRefusedKey(int key, unsigned modifiers)
{
    if (!promptLabel)
        return;
    // Outside 32 to 126 a key symbol has no printable ASCII character to name, so the message
    // stays general.
    if (key < 32 || key > 126) {
        promptLabel->setText(QCoreApplication::translate("GuiCommand", "This key is not accepted in the typed input."));
        return;
    }
    QString name = QString(QLatin1Char(static_cast<char>(key)));
    // Alt goes in front first and Ctrl second, so both together read "Ctrl+Alt+A". promptText is
    // left untouched, which lets the next showTyped put the step's prompt back.
    if (modifiers & osgGA::GUIEventAdapter::MODKEY_ALT)
        name.prepend(QStringLiteral("Alt+"));
    if (modifiers & osgGA::GUIEventAdapter::MODKEY_CTRL)
        name.prepend(QStringLiteral("Ctrl+"));
    promptLabel->setText(
        QCoreApplication::translate("GuiCommand", "\"%1\" is not accepted in the typed input.").arg(name));
}

void GuiCmdPrompt::hideInput()
{
    inputEnabled = false;
    if (titleLabel)
        titleLabel->hide();
    if (inputEdit) {
        inputEdit->hide();
        // Undoes an earlier lockInput, so the lock does not outlast the step that set it.
        inputEdit->setReadOnly(false);
    }
}

void GuiCmdPrompt::showInput()
{
    inputEnabled = true;
    if (titleLabel)
        titleLabel->show();
    if (inputEdit) {
        inputEdit->show();
        inputEdit->setReadOnly(false);
    }
}

// The box stays visible with its last value. With inputEnabled off, typed characters and live
// cursor values no longer reach it, while setValue and setValues still do.
void GuiCmdPrompt::lockInput()
{
    inputEnabled = false;
    if (inputEdit)
        inputEdit->setReadOnly(true);
}

void GuiCmdPrompt::appendChar(QChar c)
{
    if (!inputEnabled)
        return;
    typedText.append(c);
    showTyped();
}

void GuiCmdPrompt::setTitle(const QString& text)
{
    if (titleLabel)
        titleLabel->setText(text);
}

void GuiCmdPrompt::setPrompt(const QString& text)
{
    promptText = text;
    if (promptLabel)
        promptLabel->setText(text);
}

// Writes to the box and not to typedText, so a displayed value never counts as typed input in
// holdsText.
void GuiCmdPrompt::setValue(double value)
{
    if (inputEdit)
        inputEdit->setText(fixed2(value));
}

void GuiCmdPrompt::setValues(const std::vector<double>& values)
{
    if (inputEdit)
        inputEdit->setText(joinValues(values));
}

bool GuiCmdPrompt::showLiveValues(float x, float y, const std::vector<double>& values)
{
    if (!inputEnabled)
        return false;
    if (typing) {
        // Small mouse movement must not wipe what is being typed. With typing begun at (100, 100),
        // a cursor at (115, 110) keeps the text, while (120, 100) drops it, since a distance of 20
        // on either axis is enough.
        if (std::fabs(x - typingStartX) < 20.f && std::fabs(y - typingStartY) < 20.f)
            return false;
        // Typing is over: the next Enter goes to onEnter instead of onInputValue, and the box
        // follows the cursor again.
        typing = false;
        typingStartX = typingStartY = 0.f;
        typedText.clear();
        showTyped();
    }
    setValues(values);
    return true;
}

// ---------------------------------------------------------------- handler

bool GuiCmdEventHandler::handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    // The handler can outlive its command; the destructor of GuiCommand nulls this pointer, and
    // events are then reported as unhandled.
    return command ? command->handleEvent(event, adapter) : false;
}

// ---------------------------------------------------------------- command

SelectSettings GuiCommand::defaultSelectSettings()
{
    // Hover picking stays on while click and box selection are off. onEnd applies these same
    // values, so a command's own choices do not remain in the select handler.
    SelectSettings s;
    s.clickSelect = false;
    s.boxSelect = false;
    s.kindMask = 0xffff;
    s.pickFlags = 1;
    s.preFilter.reset();
    s.filter.reset();
    s.hoverSelect = true;
    s.selectMode = 0;
    return s;
}

GuiCommand::GuiCommand() : selectSettings(defaultSelectSettings())
{
    eventHandler = std::make_shared<GuiCmdEventHandler>(this);
    // The widgets are shared between commands, so text from an earlier one is wiped before the
    // input is shown.
    prompt.clear();
    prompt.showInput();
}

GuiCommand::~GuiCommand()
{
    // The manager may still hold the handler: it must never call back here.
    if (eventHandler) {
        eventHandler->alive = false;
        eventHandler->command = nullptr;
    }
    // A menu waiting for its timer can outlive the command; the timer checks this pointer before
    // showing it.
    if (contextMenu)
        contextMenu->command = nullptr;
    controls.reset();
}

xjap::CmdStartResult GuiCommand::onStart()
{
    xjap::CmdExecutor::onStart();
    Application* app = Application::instance();
    // The sketch state is reset before the lookup, so a start outside a sketch cannot keep the id,
    // plane or snap system of an earlier one.
    inSketch = 0;
    sketchId = xjdb::ElementId();
    snapSystemOfSketch.reset();
    sketchPlane = xj3d::SketchPlane();
    if (std::shared_ptr<SketchEnvironment> sketching = currentSketchEnvironment()) {
        inSketch = 1;
        sketchId = sketching->sketchId;
        sketchPlane = sketching->sketchPlane;
        snapSystemOfSketch = sketching->snapSystem;
    }
    if (CmdEventHandlerMgr* mgr = activeHandlerMgr()) {
        mgr->resetSelectHandler();
        mgr->addHandler(eventHandler);
    }
    // Derived classes may change selectSettings up to this point; a later change has to be passed
    // to applySelectSettings again.
    applySelectSettings(selectSettings);
    prompt.clear();
    if (xjap::SnapSystem* snap = app->getSnapSystem())
        snap->reset();
    app->setCursor(0);
    if (Scene* scene = app->getActiveScene())
        scene->resetSolidNodeHighlights();
    // Comes last so that an override can already read the sketch state and use the cleared prompt.
    controls = createControls();
    return xjap::kCmdStartResultOk;
}

int GuiCommand::onEnd()
{
    // The handler is flagged but not removed here, since the manager may still hold it.
    if (eventHandler)
        eventHandler->alive = false;
    applySelectSettings(defaultSelectSettings());
    Application* app = Application::instance();
    if (Scene* scene = app->getActiveScene()) {
        // Empties the scene's whole transient group, whichever code added the previews.
        if (osg::Group* transients = scene->getTransientGroup())
            transients->removeChildren(0, transients->getNumChildren());
    }
    if (xjap::GizmoManager* gizmos = app->getGizmoManager()) {
        gizmos->discardPendingChanges();
        gizmos->removeAllGizmos();
        gizmos->applyPendingChanges();
    }
    // The controls go before cleanup, so an override of cleanup must not expect them to exist.
    controls.reset();
    cleanup();
    return 0;
}

// cleanup runs here and again in onEnd, so overrides must tolerate a second call. The Select event
// is only queued, and Qt owns it from then on; the command object is still there when this
// returns, and the calling hook can finish.
void GuiCommand::exitCommand()
{
    cleanup();
    if (MainWindow* window = Application::instance()->getMainWindow())
        QCoreApplication::postEvent(window, new ExecuteCommandEvent("Select"), Qt::NormalEventPriority);
}

// Does nothing when there is no active view or it has no select handler.
void GuiCommand::applySelectSettings(const SelectSettings& settings)
{
    if (CmdEventHandlerMgr* mgr = activeHandlerMgr())
        if (SelectHandler* handler = mgr->getSelectHandler())
            handler->applySettings(settings);
}

// Returns null without a database or a transaction manager, so callers must check. Inside a sketch
// the leaf is told to skip the chain update; inSketch is set by onStart, so a transaction started
// earlier does not get the flag.
xjdb::Transaction* GuiCommand::startTransaction(xjdb::Database* database)
{
    xjdb::TransactionManager* manager = database ? database->getTransactionManager() : nullptr;
    if (!manager)
        return nullptr;
    xjdb::Transaction* leaf = manager->startTransaction();
    if (leaf && inSketch == 1)
        if (auto* impl = dynamic_cast<xjdb::TransactionLeaf*>(leaf))
            impl->skipChainUpdate = true;
    return leaf;
}

GuiCmdMenu* GuiCommand::createContextMenu() { return new GuiCmdMenu(this); }

bool GuiCommand::onRightButtonRelease(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&)
{
    GuiCmdMenu* menu = createContextMenu();
    if (!menu)
        return false;
    if (contextMenu) {
        // One menu at a time.
        delete menu;
        return true;
    }
    // The release arrives inside the view's frame, which is drawn from the GL
    // widget's paint: a modal menu there would run the event loop, and with
    // it further frames, inside that paint. The menu runs right after it.
    contextMenu = menu;
    const QPoint position = QCursor::pos();
    // The menu is the timer's context object, so the callback is dropped if the menu is destroyed
    // first. Once deleteLater has taken effect contextMenu reads null, which lets the next right
    // click open a menu.
    QTimer::singleShot(0, menu, [menu, position] {
        if (menu->command)
            showCommandMenu(menu, position);
        menu->deleteLater();
    });
    return true;
}

bool GuiCommand::handleEvent(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    // What an event makes the command build can run out of memory (the
    // rebuild of a large model when a step commits): the command then fails
    // as a failed command does, its open transactions rolled back and the
    // document as it was, instead of taking the program down.
    xjap::TransactionMark mark;
    try {
        return dispatchEvent(event, adapter);
    } catch (const std::exception&) {
        // The command drops what it was making first (its makers abort their
        // own transactions), then whatever the event left open goes.
        exitCommand();
        mark.rollBack();
        // The event arrives inside the view's frame: the box comes after it.
        QTimer::singleShot(0, [] {
            showCriticalMessage(QCoreApplication::translate("CmdActionMgr", "Command execution failed!"));
        });
        // Reports the failed event as handled.
        return true;
    }
}

bool GuiCommand::dispatchEvent(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    using E = osgGA::GUIEventAdapter;
    // For a push or release this is the button that changed, not the set of buttons held. Events
    // without a hook, such as a middle double click, return false.
    const int button = event.getButton();
    switch (event.getEventType()) {
    case E::PUSH:
        if (button == E::LEFT_MOUSE_BUTTON) return onLeftButtonPush(event, adapter);
        if (button == E::MIDDLE_MOUSE_BUTTON) return onMiddleButtonPush(event, adapter);
        if (button == E::RIGHT_MOUSE_BUTTON) return onRightButtonPush(event, adapter);
        return false;
    case E::RELEASE:
        if (button == E::LEFT_MOUSE_BUTTON) return onLeftButtonRelease(event, adapter);
        if (button == E::MIDDLE_MOUSE_BUTTON) return onMiddleButtonRelease(event, adapter);
        if (button == E::RIGHT_MOUSE_BUTTON) return onRightButtonRelease(event, adapter);
        return false;
    case E::DOUBLECLICK:
        if (button == E::LEFT_MOUSE_BUTTON) return onLeftDoubleClick(event, adapter);
        if (button == E::RIGHT_MOUSE_BUTTON) return onRightDoubleClick(event, adapter);
        return false;
    case E::DRAG: return onMouseDrag(event, adapter);
    case E::MOVE: return onMouseMove(event, adapter);
    case E::KEYDOWN: return onKeyDown(event, adapter);
    case E::KEYUP: return onKeyUp(event, adapter);
    default: return false;
    }
}

namespace {

// The character a key types into the input (a semicolon types a comma);
// null for a key that types nothing there.
QChar typedCharacterOf(int key)
{
    if (key == ',' || key == ';')
        return QLatin1Char(',');
    if (key == '-' || key == '.' || (key >= '0' && key <= '9'))
        return QLatin1Char(static_cast<char>(key));
    // Keypad digits have their own consecutive symbols, so the offset from KEY_KP_0 gives the
    // digit: KEY_KP_7 is 7 above it and types '7'.
    if (key >= osgGA::GUIEventAdapter::KEY_KP_0 && key <= osgGA::GUIEventAdapter::KEY_KP_9)
        return QLatin1Char(static_cast<char>('0' + (key - osgGA::GUIEventAdapter::KEY_KP_0)));
    return QChar();
}

// Keys that do nothing alone. Without this test, pressing Shift with text waiting would show a
// refusal message.
bool isModifierKey(int key)
{
    using K = osgGA::GUIEventAdapter;
    switch (key) {
    case K::KEY_Shift_L:
    case K::KEY_Shift_R:
    case K::KEY_Control_L:
    case K::KEY_Control_R:
    case K::KEY_Alt_L:
    case K::KEY_Alt_R:
    case K::KEY_Meta_L:
    case K::KEY_Meta_R:
    case K::KEY_Super_L:
    case K::KEY_Super_R:
    case K::KEY_Caps_Lock:
        return true;
    default:
        return false;
    }
}

}  // namespace

bool GuiCommand::onKeyDown(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    const int key = event.getKey();
    const unsigned modifiers = event.getModKeyMask();
    auto beginTyping = [&] {
        // The first character starts from empty text and records the cursor position that
        // showLiveValues measures from. Later characters leave both alone.
        if (!prompt.typing && prompt.inputEnabled) {
            prompt.typing = true;
            prompt.typingStartX = event.getX();
            prompt.typingStartY = event.getY();
            prompt.typedText.clear();
            prompt.showTyped();
        }
    };
    const QChar typed = typedCharacterOf(key);
    if (key == ' ') {
        onSpace();
    } else if (!typed.isNull()) {
        beginTyping();
        prompt.appendChar(typed);
    } else if (key == osgGA::GUIEventAdapter::KEY_BackSpace) {
        if (prompt.inputEnabled) {
            if (!prompt.typedText.isEmpty())
                prompt.typedText.chop(1);
            prompt.showTyped();
        }
    } else if (key == osgGA::GUIEventAdapter::KEY_Return || key == osgGA::GUIEventAdapter::KEY_KP_Enter) {
        // Enter confirms the step unless a value is being typed. When onInputValue refuses the
        // value, text and flag stay so that the user can correct it.
        if (!prompt.typing) {
            onEnter();
        } else if (onInputValue(event, adapter) && prompt.typing) {
            // The typing flag is tested again above because onInputValue may have cleared the
            // prompt itself. The box is not refreshed, so the accepted value stays visible.
            prompt.typing = false;
            prompt.typingStartX = prompt.typingStartY = 0.f;
            prompt.typedText.clear();
        }
    } else if (key == osgGA::GUIEventAdapter::KEY_Escape) {
        // The first Escape drops the typed text; the command is cancelled by an Escape pressed
        // when nothing is being typed.
        if (prompt.typing) {
            prompt.typing = false;
            prompt.typingStartX = prompt.typingStartY = 0.f;
            prompt.clearInput();
        } else {
            onCancel();
        }
    } else if (prompt.holdsText() && !isModifierKey(key)) {
        // The key was kept from the shortcuts for the typed text (see
        // typedInputHoldsText); adding nothing silently would leave the user
        // believing it was typed.
        prompt.showRefusedKey(key, modifiers);
    }
    return false;
}

// Keeps holder in step with the element under the cursor: created on a hit, dropped on a miss, and
// replaced when the pick changes.
void GuiCommand::updatePreSelection(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                                    const PickSettings& settings, std::shared_ptr<SelectPreview>& holder)
{
    const xjap::Selection picked = pickSelectionUnderCursor(event, adapter, settings);
    if (!holder) {
        if (!picked.isNull())
            holder = std::make_shared<SelectPreview>(picked);
        return;
    }
    if (picked.isNull()) {
        holder.reset();
        return;
    }
    const xjap::Selection& held = holder->getSelection();
    // Neither orders before the other, so it is the same pick, and the preview is kept instead of
    // being rebuilt on each mouse move.
    if (!(held < picked) && !(picked < held))
        return;
    // Released first so that, when holder is its last owner, the old preview is destroyed before
    // the new one is built; assigning directly would reverse that order.
    holder.reset();
    holder = std::make_shared<SelectPreview>(picked);
}

// ---------------------------------------------------------------- free functions

xjap::Selection pickSelectionUnderCursor(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                                         const PickSettings& settings)
{
    xjdb::Database* database = Application::instance()->getCurrentDatabase();
    // The adapter handed to an event handler is normally the osgViewer view itself; any other kind
    // gives a null selection.
    auto* view = dynamic_cast<osgViewer::View*>(&adapter);
    if (!database || !view)
        return xjap::Selection::kNull;
    return pickSelection(database, view, event.getX(), event.getY(), settings);
}

// On a miss the id stays default and the position is 0, 0, 0, so check the id before using the
// point.
PickedElement pickElementUnderCursor(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                                     const PickSettings& settings)
{
    PickedElement result;
    const xjap::Selection picked = pickSelectionUnderCursor(event, adapter, settings);
    if (picked.isNull())
        return result;
    result.id = picked.getElementId();
    result.x = picked.getPickPosition().x();
    result.y = picked.getPickPosition().y();
    result.z = picked.getPickPosition().z();
    return result;
}

void clearCurrentSelection()
{
    if (xjap::SelManager* sel = Application::instance()->getSelManager()) {
        // Pending changes are discarded first so that they are not applied along with the
        // deselection.
        sel->discardPendingChanges();
        sel->deselectAll();
        sel->applyPendingChanges();
    }
}

// Replays the queued keys on the text length alone. With "12" typed and Backspace, Backspace, 5
// queued, the length goes 2, 1, 0, 1 and the answer is true.
bool typedInputHoldsText(const std::vector<int>& queuedKeys)
{
    xjap::CmdManager* commands = Application::instance()->getCmdManager();
    const auto* command = dynamic_cast<const GuiCommand*>(commands ? commands->getCurrentExecutor() : nullptr);
    if (!command || !command->prompt.inputEnabled)
        return false;
    // The length the text will have: Return, Enter and Escape end the
    // typing (a refused Return keeps it, which this reads as empty).
    int length = command->prompt.typedText.size();
    for (int key : queuedKeys) {
        if (key == osgGA::GUIEventAdapter::KEY_Return || key == osgGA::GUIEventAdapter::KEY_KP_Enter ||
            key == osgGA::GUIEventAdapter::KEY_Escape)
            length = 0;
        else if (key == osgGA::GUIEventAdapter::KEY_BackSpace)
            length = std::max(0, length - 1);
        else if (!typedCharacterOf(key).isNull())
            ++length;
    }
    return length > 0;
}

// Wants three numbers: "1,2,3" passes, while "1,2" is refused by its count.
bool parseXYZ(const QString& text, double& x, double& y, double& z) { return parseParts(text, {&x, &y, &z}); }
bool parseXY(const QString& text, double& x, double& y) { return parseParts(text, {&x, &y}); }
// value is left unchanged when the text is not a number, empty text included.
bool parseNumber(const QString& text, double& value)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (ok)
        value = v;
    return ok;
}

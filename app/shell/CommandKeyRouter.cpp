#include "shell/CommandKeyRouter.h"

#include "commands/GuiCommand.h"
#include "shell/Application.h"
#include "shell/PropertyEditorWidget.h"

#include <xjap/CmdManager.h>
#include <xjap/Command.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace {

// A key is being handed on to the view (by any window's router).
bool forwarding = false;

bool takesText(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
           qobject_cast<const QComboBox*>(widget);
}

}  // namespace

CommandKeyRouter::CommandKeyRouter(QWidget* window) : QObject(window), window(window)
{
    qApp->installEventFilter(this);
}

CommandKeyRouter::~CommandKeyRouter()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool CommandKeyRouter::commandTakesKeys()
{
    xjap::CmdManager* commands = Application::instance()->getCmdManager();
    const auto* command = dynamic_cast<const GuiCommand*>(commands ? commands->getCurrentExecutor() : nullptr);
    if (!command)
        return false;
    if (command->prompt.inputEnabled)
        return true;
    // The idle selection leaves the keys to the widgets (the tree's Delete,
    // Copy and Paste); every other command waits for Return or Escape even
    // while it hides its input box.
    const xjap::Command* running = commands->getCurrentCommand();
    return !running || running->getName() != "Select";
}

bool CommandKeyRouter::isRouted(const QWidget* widget) const
{
    const QWidget* view = Application::instance()->getViewerWidget();
    if (!window || !view || widget == view || !view->isVisible() || view->window() != window)
        return false;
    // The event as first delivered: keys a widget leaves travel on to its
    // parents, which are not asked again. The rest of a key whose press
    // took the focus to the view may still be addressed to the widget it
    // left (a key release, a key sent to that widget by a program).
    const QWidget* first = QApplication::focusWidget() ? QApplication::focusWidget() : window.data();
    if (widget != first && widget != focusTakenFrom)
        return false;
    // The main window and its docks, floating ones too; never a dialog.
    const QWidget* top = widget->window();
    if (top != window && !(qobject_cast<const QDockWidget*>(top) && top->parentWidget() == window))
        return false;
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return false;
    if (takesText(widget))
        return false;
    const QWidget* panel = Application::instance()->getPropertyEditor();
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w == panel)
            return false;
    return commandTakesKeys();
}

bool CommandKeyRouter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    if (!watched->isWidgetType())
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return false;
    // A key the view leaves travels on to its parents, the main window
    // among them: nothing is routed again while a key is handed on.
    if (forwarding)
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!isRouted(widget))
        return false;
    QWidget* view = Application::instance()->getViewerWidget();
    // A key pressed takes the focus to the view: the keys that follow reach
    // it directly. The shortcut check before a press only asks the view
    // whether the key belongs to the typed input.
    if (type == QEvent::KeyPress && QApplication::focusWidget() != view && view->focusPolicy() != Qt::NoFocus) {
        focusTakenFrom = widget;
        view->setFocus(Qt::OtherFocusReason);
    }
    forwarding = true;
    QCoreApplication::sendEvent(view, event);
    forwarding = false;
    return true;
}

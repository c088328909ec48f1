#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Commands take their typed values, Return and Escape through the 3-D view's
// key events. A pick in the feature tree leaves the keyboard focus in the
// tree, where those keys would move its current row or be lost. While an
// interactive command runs (any but the idle selection), keys meant for a
// widget of the main window that does not take text go to the view instead,
// and a key press moves the focus there: the keyboard follows the running
// command. Text fields (the property panel's among them), the property panel
// itself and every dialog keep their keys, and Tab still moves the focus.
class CommandKeyRouter : public QObject {
public:
    // Watches the application's key events for the window's widgets.
    explicit CommandKeyRouter(QWidget* window);
    ~CommandKeyRouter() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    // The running command takes the keys typed in the window.
    static bool commandTakesKeys();

private:
    // The key event for this widget belongs to the running command.
    bool isRouted(const QWidget* widget) const;

    QPointer<QWidget> window;
    // The widget whose key press last took the focus to the view.
    QPointer<QWidget> focusTakenFrom;
};

#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <deque>
#include <functional>
#include <vector>

class QDialog;
class QWidget;

// The one way the program shows a modal dialog or message box. For a user it
// is exactly QDialog::exec. While a DialogScript exists, each dialog is still
// shown and run in its own modal loop, and once it is on screen the script's
// next answer works it from inside that loop the way a user would (typing,
// clicking), so the code under test runs the same path it runs for a user.
class DialogRunner {
public:
    // Acts on a dialog that is up, inside its modal loop.
    using Answer = std::function<void(QDialog& dialog)>;

    // Blocks until the dialog closes; its result code.
    static int exec(QDialog& dialog);

    // The window is a dialog whose modal loop a call of exec runs now. Test
    // drivers tell these from modal windows that came up some other way.
    static bool runs(const QWidget& window);

    // A message box as QMessageBox's static functions make it: the given
    // standard buttons, the default button (or, for NoButton, the first
    // accepting button). The button chosen; Cancel when the box closed
    // without one.
    static QMessageBox::StandardButton showMessageBox(QMessageBox::Icon icon, const QString& title,
                                                      const QString& text,
                                                      QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                                      QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                                      QWidget* parent = nullptr);

    // A message box with buttons named by their texts, left to right (an
    // empty list gives one "OK" button); default and escape buttons by index,
    // -1 for none. The index of the button chosen; -1 when the box closed
    // without one.
    static int showMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                              const QStringList& buttonTexts, int defaultButton, int escapeButton,
                              QWidget* parent = nullptr);

private:
    // exec, once the script (if any) was told that a dialog comes.
    static int run(QDialog& dialog);
};

// What a dialog showed when it came up, and how it ended.
struct ShownDialog {
    QString className;  // the dialog's Qt class name, such as "QMessageBox"
    QString title;
    bool hasParent = false;
    bool modal = false;  // it was the application's active modal widget
    // Message boxes only. Button texts lose their mnemonic marks ('&').
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons standardButtons = QMessageBox::NoButton;
    QStringList buttons;
    QString defaultButton;  // empty when there is none
    // An answer of the script was given to it.
    bool answered = false;
    // The answer returned with the dialog still open (or there was no answer),
    // so the runner closed it with the result -1.
    bool closedByRunner = false;
    int result = 0;  // what exec returned
};

// Answers the dialogs that come up while it exists, first answer to first
// dialog; for tests. A dialog without an answer, or one that its answer
// leaves open, is closed with the result -1 and marked, so a test never
// hangs on a dialog. Scripts nest; the newest one answers.
class DialogScript {
public:
    DialogScript();
    ~DialogScript();
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    // Queues the answer to the next dialog.
    DialogScript& answer(DialogRunner::Answer answer);
    // Runs `action` whenever the program is about to show a dialog, before a
    // message box is made and before a dialog the program made is run.
    DialogScript& beforeEach(std::function<void()> action);
    DialogScript& click(QMessageBox::StandardButton button) { return answer(clicking(button)); }
    DialogScript& click(const QString& buttonText) { return answer(clicking(buttonText)); }
    // Types the values into the dialog's editable text fields in tab order,
    // then clicks the button.
    DialogScript& type(const QStringList& values, QMessageBox::StandardButton then = QMessageBox::Ok)
    {
        return answer(typing(values, clicking(then)));
    }

    // Building blocks for answers of one's own.
    static DialogRunner::Answer clicking(QMessageBox::StandardButton button);
    static DialogRunner::Answer clicking(const QString& buttonText);
    static DialogRunner::Answer typing(const QStringList& values, DialogRunner::Answer then);

    const std::vector<ShownDialog>& shown() const { return _shown; }
    std::size_t pendingAnswers() const { return _answers.size(); }
    // Every dialog had an answer that closed it, and no answer is left over.
    bool allAnswered() const;

    // The script that answers now, or null.
    static DialogScript* active();

private:
    friend class DialogRunner;

    std::size_t onShown(QDialog& dialog);
    void onClosed(std::size_t index, int result);

    void onComing();

    std::deque<DialogRunner::Answer> _answers;
    std::function<void()> _beforeEach;
    std::vector<ShownDialog> _shown;
    DialogScript* _previous;
};

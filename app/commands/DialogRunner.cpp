/*
 * Runs modal dialogs, either for a user or answered by a DialogScript. Without an active script a
 * dialog just executes. With one, a timer inside the dialog's own event loop waits until the
 * window is exposed, then onShown records the dialog and runs the next queued answer; onClosed
 * adds the result after the loop ends. Scripts form a chain through activeScript, where a new
 * script hides the earlier one until it is destroyed. Answers are functions built by clicking and
 * typing, and a dialog still open after its answer is closed with -1.
 */
#include "commands/DialogRunner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The script that answers dialogs now, or null when dialogs wait for a user. The script's
// constructor and destructor set it; it is not owned here.
DialogScript* activeScript = nullptr;

// The dialogs in exec, innermost last.
std::vector<const QWidget*> runningDialogs;

// Keeps the dialog in the list while it runs.
class Running {
public:
    // The destructor pops the last entry without looking at it, which is right because nested
    // dialogs finish in reverse order of starting.
    explicit Running(const QDialog& dialog) { runningDialogs.push_back(&dialog); }
    ~Running() { runningDialogs.pop_back(); }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
};

// A dialog that never gets exposed (no window system to speak of) is
// answered anyway after this long.
constexpr int kExposePollMs = 1;
constexpr qint64 kExposeWaitLimitMs = 5000;

// Each ampersand goes, so "&Yes" becomes "Yes", and a doubled one standing for a literal ampersand
// disappears too.
QString withoutMnemonics(QString text)
{
    return text.remove(QLatin1Char('&'));
}

ShownDialog describe(QDialog& dialog)
{
    // Everything is copied out now, because the dialog may be destroyed as soon as it is answered.
    ShownDialog shown;
    shown.className = QString::fromLatin1(dialog.metaObject()->className());
    shown.title = dialog.windowTitle();
    shown.hasParent = dialog.parentWidget() != nullptr;
    shown.modal = QApplication::activeModalWidget() == &dialog;
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
        shown.text = box->text();
        shown.icon = box->icon();
        shown.standardButtons = box->standardButtons();
        for (QAbstractButton* button : box->buttons())
            shown.buttons << withoutMnemonics(button->text());
        if (QPushButton* byDefault = box->defaultButton())
            shown.defaultButton = withoutMnemonics(byDefault->text());
    }
    return shown;
}

// The text fields a user reaches with the Tab key, in that order (the
// editors inside spin boxes included).
std::vector<QLineEdit*> editableFields(QDialog& dialog)
{
    std::vector<QLineEdit*> fields;
    // The focus chain is a ring that leads back to the dialog. The limit ends the walk even if it
    // does not: with 3 child widgets at most 4 steps are taken.
    const int limit = dialog.findChildren<QWidget*>().size() + 1;
    QWidget* widget = dialog.nextInFocusChain();
    for (int step = 0; widget && widget != &dialog && step < limit; ++step, widget = widget->nextInFocusChain()) {
        auto* field = qobject_cast<QLineEdit*>(widget);
        // Visibility is judged relative to the dialog, so fields on a hidden page are left out.
        if (field && field->isVisibleTo(&dialog) && field->isEnabled() && !field->isReadOnly())
            fields.push_back(field);
    }
    return fields;
}

void clickIfUsable(QAbstractButton* button)
{
    // click() also works on a hidden button, which a user could not press, so visibility is tested
    // here.
    if (button && button->isVisible() && button->isEnabled())
        button->click();
}

}  // namespace

bool DialogRunner::runs(const QWidget& window)
{
    return std::find(runningDialogs.begin(), runningDialogs.end(), &window) != runningDialogs.end();
}

int DialogRunner::exec(QDialog& dialog)
{
    // The script's beforeEach action runs before the dialog starts. The showMessageBox functions
    // do this themselves before building their box and then call run, so the action happens once
    // per dialog.
    if (DialogScript* script = DialogScript::active())
        script->onComing();
    return run(dialog);
}

int DialogRunner::run(QDialog& dialog)
{
    // Registered ahead of the script test, so runs() is true for dialogs shown to a user as well.
    const Running running(dialog);
    DialogScript* script = DialogScript::active();
    if (!script)
        return dialog.exec();

    // The answer must act inside the dialog's own loop, once the dialog is
    // on screen as a user would see it. A timer started now polls from that
    // loop; the state outlives this call in case the dialog closes first.
    struct Run {
        bool running = true;
        bool seen = false;
        std::size_t record = 0;
        QElapsedTimer waiting;
    };
    // The timer's function shares this state, so it can see that the dialog has finished without
    // touching locals of a call that has returned.
    auto run = std::make_shared<Run>();
    run->waiting.start();
    // Parented to the dialog, so it goes with a dialog that deletes itself on close.
    QPointer<QTimer> poll = new QTimer(&dialog);
    poll->setInterval(kExposePollMs);
    QObject::connect(poll, &QTimer::timeout, &dialog, [run, script, poll, &dialog] {
        // The script may have been destroyed or replaced while the dialog waited; its pointer is
        // compared here before it is used.
        if (!run->running || DialogScript::active() != script) {
            poll->stop();
            return;
        }
        // A dialog without a window handle is answered at once; an unexposed window is polled
        // again until the time limit passes.
        const QWindow* window = dialog.windowHandle();
        if (window && !window->isExposed() && !run->waiting.hasExpired(kExposeWaitLimitMs))
            return;
        // Stopped before answering, because an answer can open another dialog whose event loop
        // would fire this timer again and answer the same dialog twice.
        poll->stop();
        run->record = script->onShown(dialog);
        run->seen = true;
    });
    poll->start();
    const int result = dialog.exec();
    run->running = false;
    // If the dialog deleted itself, the timer went with it and the QPointer is null, which delete
    // accepts.
    delete poll;
    // A dialog that closed before it was answered has no record to complete.
    if (run->seen && DialogScript::active() == script)
        script->onClosed(run->record, result);
    return result;
}

QMessageBox::StandardButton DialogRunner::showMessageBox(QMessageBox::Icon icon, const QString& title,
                                                         const QString& text, QMessageBox::StandardButtons buttons,
                                                         QMessageBox::StandardButton defaultButton, QWidget* parent)
{
    if (DialogScript* script = DialogScript::active())
        script->onComing();
    // The box starts without buttons so that each one can be checked for its role as it is added
    // below.
    QMessageBox box(icon, title, text, QMessageBox::NoButton, parent);
    auto* buttonBox = box.findChild<QDialogButtonBox*>();
    // Each standard button is one bit, so shifting the mask visits them from the lowest up. For Ok
    // | Cancel with no default named, Ok comes first, has the accept role and becomes the default.
    // Yes has a different role, so Yes | No leaves the choice to Qt.
    for (unsigned mask = QMessageBox::FirstButton; mask <= QMessageBox::LastButton; mask <<= 1) {
        const unsigned standard = buttons & mask;
        if (!standard)
            continue;
        QPushButton* button = box.addButton(static_cast<QMessageBox::StandardButton>(standard));
        if (box.defaultButton())
            continue;
        const bool accepting = buttonBox && buttonBox->buttonRole(button) == QDialogButtonBox::AcceptRole;
        if ((defaultButton == QMessageBox::NoButton && accepting) || standard == unsigned(defaultButton))
            box.setDefaultButton(button);
    }
    // -1 is the code onShown uses to close a dialog its answer left open. No button was clicked
    // then, so Cancel is returned, even if the box does not offer it.
    if (run(box) == -1)
        return QMessageBox::Cancel;
    return box.standardButton(box.clickedButton());
}

int DialogRunner::showMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                                 const QStringList& buttonTexts, int defaultButton, int escapeButton,
                                 QWidget* parent)
{
    if (DialogScript* script = DialogScript::active())
        script->onComing();
    QMessageBox box(icon, title, text, QMessageBox::NoButton, parent);
    QList<QPushButton*> buttons;
    // An empty list still gives the user one button to close the box with.
    const QStringList texts = buttonTexts.isEmpty() ? QStringList{QDialogButtonBox::tr("OK")} : buttonTexts;
    for (const QString& buttonText : texts)
        buttons << box.addButton(buttonText, QMessageBox::ActionRole);
    // value() yields null for an index outside the list, so passing -1 names no default or escape
    // button.
    box.setDefaultButton(buttons.value(defaultButton));
    box.setEscapeButton(buttons.value(escapeButton));
    run(box);
    // The index of the button clicked, not the dialog's result: a box closed
    // by other means would otherwise read as the first button.
    return buttons.indexOf(static_cast<QPushButton*>(box.clickedButton()));
}

DialogScript::DialogScript() : _previous(activeScript)
{
    // The earlier script is remembered and becomes active again when this one is destroyed.
    activeScript = this;
}

DialogScript::~DialogScript()
{
    if (activeScript == this)
        activeScript = _previous;
}

DialogScript* DialogScript::active()
{
    return activeScript;
}

DialogScript& DialogScript::answer(DialogRunner::Answer answer)
{
    // Answers are used in the order they were added, one per dialog; returning the script allows
    // calls to be chained.
    _answers.push_back(std::move(answer));
    return *this;
}

DialogScript& DialogScript::beforeEach(std::function<void()> action)
{
    // A second call replaces the earlier action.
    _beforeEach = std::move(action);
    return *this;
}

void DialogScript::onComing()
{
    if (_beforeEach)
        _beforeEach();
}

DialogRunner::Answer DialogScript::clicking(QMessageBox::StandardButton which)
{
    // Nothing is clicked yet: the returned function acts once the dialog is shown. If the button
    // is missing, hidden or disabled it does nothing, and onShown then closes the dialog.
    return [which](QDialog& dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            clickIfUsable(box->button(which));
            return;
        }
        // Both enums give a standard button the same value.
        for (QDialogButtonBox* buttonBox : dialog.findChildren<QDialogButtonBox*>()) {
            if (QPushButton* button = buttonBox->button(static_cast<QDialogButtonBox::StandardButton>(int(which)))) {
                clickIfUsable(button);
                return;
            }
        }
    };
}

DialogRunner::Answer DialogScript::clicking(const QString& buttonText)
{
    // The text must match exactly and be given without ampersands. The search stops after the
    // first click, since that click may close the dialog and destroy the remaining buttons.
    return [buttonText](QDialog& dialog) {
        for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
            if (withoutMnemonics(button->text()) == buttonText && button->isVisible() && button->isEnabled()) {
                button->click();
                return;
            }
        }
    };
}

DialogRunner::Answer DialogScript::typing(const QStringList& values, DialogRunner::Answer then)
{
    return [values, then](QDialog& dialog) {
        const std::vector<QLineEdit*> fields = editableFields(dialog);
        // Values go to fields in Tab order and the shorter list decides: two values for three
        // fields leave the third unchanged, and surplus values are ignored. An empty value clears
        // its field.
        for (int i = 0; i < values.size() && i < static_cast<int>(fields.size()); ++i) {
            QLineEdit* field = fields[i];
            field->setFocus(Qt::TabFocusReason);
            // Replacing the selection by inserting edits the text as typing
            // does: validators apply and textEdited is emitted.
            field->selectAll();
            field->insert(values[i]);
        }
        // The follow-up, such as a click on OK, runs after the fields are filled; without one the
        // dialog stays open and is closed by onShown.
        if (then)
            then(dialog);
    };
}

bool DialogScript::allAnswered() const
{
    // A left-over answer means that an expected dialog never came. With no answers queued and no
    // dialogs shown the result is true.
    if (!_answers.empty())
        return false;
    for (const ShownDialog& shown : _shown) {
        if (!shown.answered || shown.closedByRunner)
            return false;
    }
    return true;
}

std::size_t DialogScript::onShown(QDialog& dialog)
{
    // An index is kept rather than a reference, because dialogs opened by the answer append their
    // own records meanwhile.
    const std::size_t index = _shown.size();
    _shown.push_back(describe(dialog));
    QPointer<QDialog> guard(&dialog);
    if (!_answers.empty()) {
        // Taken off the queue before it runs, so a nested dialog gets the next one. With answers A
        // and B, if A's click opens a second dialog, that one is record 1 and receives B.
        DialogRunner::Answer answer = std::move(_answers.front());
        _answers.pop_front();
        _shown[index].answered = true;
        if (answer)
            answer(dialog);
    }
    // The guard is null if the answer led to the dialog's deletion. -1 differs from the usual
    // accepted (1) and rejected (0) results, so callers can tell this closing apart.
    if (guard && guard->isVisible()) {
        _shown[index].closedByRunner = true;
        guard->done(-1);
    }
    return index;
}

void DialogScript::onClosed(std::size_t index, int result)
{
    if (index < _shown.size())
        _shown[index].result = result;
}

// Drives the parameter dialogs the way a user does: keys typed into their
// fields and clicks on their buttons, from inside the dialog's own modal loop
// through the dialog runner. Every message box that comes up meanwhile is
// recorded and closed with its Ok button.
#pragma once

#include "commands/DialogRunner.h"

#include <orvextest/GuiDriver.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace dialog_test {

// Replaces the field's text by typing: Ctrl+A selects it all, then the keys
// of the text (or Delete for an empty text).
inline void typeInto(QLineEdit* field, const QString& text)
{
    ASSERT_NE(field, nullptr);
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) {
        QTest::keyClick(field, Qt::Key_Delete);
        return;
    }
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(field, c.toLatin1());
            continue;
        }
        // Characters beyond ASCII come from an input method, as they do
        // for a user writing Chinese.
        QInputMethodEvent commit;
        commit.setCommitString(QString(c));
        QApplication::sendEvent(field, &commit);
    }
}

inline QLineEdit* field(QDialog& dialog, const char* name)
{
    return dialog.findChild<QLineEdit*>(QLatin1String(name));
}

inline QAbstractButton* button(QDialog& dialog, const QString& text)
{
    for (QAbstractButton* candidate : dialog.findChildren<QAbstractButton*>())
        if (candidate->text() == text)
            return candidate;
    return nullptr;
}

// A mouse click on the button with that text, which takes the focus as a
// user's click does.
inline void click(QDialog& dialog, const QString& text)
{
    QAbstractButton* target = button(dialog, text);
    ASSERT_NE(target, nullptr) << text.toStdString();
    QTest::mouseClick(target, Qt::LeftButton);
}

inline QStringList labelTexts(QDialog& dialog)
{
    QStringList texts;
    for (QLabel* label : dialog.findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

// What one attempt at a dialog gave.
struct Attempt {
    int result = 0;                    // 1 accepted, 0 rejected, -1 still open when the attempt ended
    std::vector<ShownDialog> messages; // message boxes shown, in order
    QString focus;                     // object name of the dialog's focus widget while still open
    QString selectedText;              // its selected text, when it is a line edit
};

// Runs the dialog through the runner; `act` works it from inside its modal
// loop. A dialog that `act` leaves open is closed by the runner afterwards.
inline Attempt attempt(QDialog& dialog, const std::function<void(QDialog&)>& act)
{
    Attempt outcome;
    DialogScript script;
    script.answer([&](QDialog& shown) {
        act(shown);
        if (!shown.isVisible())
            return;
        if (QWidget* focus = shown.focusWidget()) {
            outcome.focus = focus->objectName();
            if (auto* edit = qobject_cast<QLineEdit*>(focus))
                outcome.selectedText = edit->selectedText();
        }
    });
    for (int i = 0; i < 4; ++i)
        script.click(QMessageBox::Ok);
    outcome.result = DialogRunner::exec(dialog);
    for (std::size_t i = 1; i < script.shown().size(); ++i)
        outcome.messages.push_back(script.shown()[i]);
    return outcome;
}

// The texts of the message boxes shown.
inline QStringList messageTexts(const Attempt& outcome)
{
    QStringList texts;
    for (const ShownDialog& shown : outcome.messages)
        texts << shown.text;
    return texts;
}

// The program's Chinese catalogue installed for the life of the object.
class ChineseCatalogue {
public:
    ChineseCatalogue()
    {
        loaded = translator.load(QStringLiteral(":/translator/zh-CN"));
        if (loaded)
            QCoreApplication::installTranslator(&translator);
    }
    ~ChineseCatalogue() { QCoreApplication::removeTranslator(&translator); }
    ChineseCatalogue(const ChineseCatalogue&) = delete;
    ChineseCatalogue& operator=(const ChineseCatalogue&) = delete;

    bool loaded = false;

private:
    QTranslator translator;
};

}  // namespace dialog_test

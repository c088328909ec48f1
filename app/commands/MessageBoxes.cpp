/*
 * Turns texts, status codes and input errors into message boxes. The public functions choose icon
 * and wording and pass through two small helpers, one of which adds the application's title, so
 * that a single call reaches the DialogRunner.
 */
#include "commands/MessageBoxes.h"

#include "commands/DialogRunner.h"
#include "commands/ErrorText.h"
#include "shell/Application.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace {

// The limit itself still counts as a warning: 1000 gives a warning box, 1001 a critical one.
constexpr unsigned int kLargestWarningCode = 1000;

void show(QMessageBox::Icon icon, const QString& title, const QString& text)
{
    DialogRunner::showMessageBox(icon, title, text, QMessageBox::Ok, QMessageBox::NoButton, nullptr);
}

void showTitled(QMessageBox::Icon icon, const QString& text)
{
    show(icon, Application::instance()->getTitle(), text);
}

}  // namespace

void showCriticalMessage(const QString& text)
{
    showTitled(QMessageBox::Critical, text);
}

void showWarningMessage(const QString& text)
{
    showTitled(QMessageBox::Warning, text);
}

void showInformationMessage(const QString& text)
{
    showTitled(QMessageBox::Information, text);
}

void showErrorCodeMessage(unsigned int code)
{
    // Zero means success, so callers may pass on a status without testing it first.
    if (code == 0)
        return;
    const QString text = errorCodeText(static_cast<int>(code));
    showTitled(code <= kLargestWarningCode ? QMessageBox::Warning : QMessageBox::Critical, text);
}

void showOpenFileErrorMessage(xj::ErrorStatus code)
{
    QString text;
    switch (code) {
    // Success has to return here, because the code after the switch shows a box for whatever text
    // was chosen.
    case 0:
        return;
    case 300:
        text = QCoreApplication::translate("MessageBox", "Cannot open file!");
        break;
    case 302:
        text = QCoreApplication::translate("MessageBox", "Invalid file!");
        break;
    case 303:
        text = QCoreApplication::translate(
            "MessageBox", "The file cannot be opened because it was created with a newer version of Orvex.");
        break;
    // An unlisted code still gets a box, with a general text that does not reveal the code.
    default:
        text = QCoreApplication::translate("MessageBox", "Open file error!");
        break;
    }
    showCriticalMessage(text);
}

void showNoSketchMessage()
{
    showInformationMessage(QCoreApplication::translate(
        "MessageBox", "No sketches available. Please create a sketch using the sketch command first."));
}

// Both bounds are printed with up to six significant digits: 0.5 stays 0.5, while 1000000 appears
// as 1e+06.
void showRangeWarning(double minimum, double maximum)
{
    // Each fragment is translated on its own so that translators never see the numbers.
    const QString text =
        QCoreApplication::translate("MessageBox", "Please enter a number that is greater than or equal to ") +
        QString::number(minimum, 'g', 6) + QCoreApplication::translate("MessageBox", " and less than or equal to ") +
        QString::number(maximum, 'g', 6) + QCoreApplication::translate("MessageBox", ".");
    show(QMessageBox::Warning, QCoreApplication::translate("MessageBox", "Warning"), text);
}

void showInputNumberWarning()
{
    show(QMessageBox::Warning, QCoreApplication::translate("MessageBox", "Warning"),
         QCoreApplication::translate("MessageBox", "Please input number."));
}

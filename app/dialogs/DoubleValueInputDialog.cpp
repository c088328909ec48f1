/*
 * Asks for one or two numbers and keeps the dialog open until each lies within the given range.
 * Both constructors store the starting values and hand over to build, which creates the fields and
 * connects the buttons. Pressing OK or Return reads the fields in order through readField, and the
 * dialog is accepted only if every field passes.
 */
#include "dialogs/DoubleValueInputDialog.h"

#include "commands/DialogRunner.h"
#include "dialogs/DialogForms.h"
#include "dialogs/DoubleValueLineEdit.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

DoubleValueInputDialog::DoubleValueInputDialog(double value, const QString& title, const QString& label,
                                               const DoubleValueRange& range, QWidget* parent)
    : QDialog(parent), _firstValue(value), _secondValue(0.0), _range(range)
{
    // The null second label selects the one-field form.
    build(title, label, nullptr);
}

DoubleValueInputDialog::DoubleValueInputDialog(double firstValue, double secondValue, const QString& title,
                                               const QString& firstLabel, const QString& secondLabel,
                                               const DoubleValueRange& range, QWidget* parent)
    : QDialog(parent), _firstValue(firstValue), _secondValue(secondValue), _range(range)
{
    build(title, firstLabel, &secondLabel);
}

void DoubleValueInputDialog::build(const QString& title, const QString& firstLabel, const QString* secondLabel)
{
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    // A trailing point is fine while typing; a sign only where the range allows it.
    const QString pattern = _range.allowNegative ? QStringLiteral("^-?(0|[1-9]\\d*)(\\.\\d*)?$")
                                                 : QStringLiteral("^(0|[1-9]\\d*)(\\.\\d*)?$");
    // Shared by both fields, so they get the same pattern and number format.
    auto makeField = [&](double value, const char* name) {
        auto* field = new DoubleValueLineEdit(this);
        field->setObjectName(QLatin1String(name));
        // The pattern takes "0.5" and "12." but refuses "05", ".5" and exponents.
        setPatternValidator(field, pattern);
        field->setText(dialogNumberText(value));
        field->selectAll();
        return field;
    };
    _firstEdit = makeField(_firstValue, "firstValue");
    addFieldRow(grid, 0, firstLabel, _firstEdit);
    // Without a second label _secondEdit stays null, which onOkBtnClicked tests before reading it.
    if (secondLabel) {
        _secondEdit = makeField(_secondValue, "secondValue");
        addFieldRow(grid, 1, *secondLabel, _secondEdit);
    }
    const OkCancelButtons buttons = addOkCancelRow(this, layout, tr("Ok"), tr("Cancel"));
    connect(buttons.ok, &QPushButton::clicked, this, &DoubleValueInputDialog::onOkBtnClicked);
    connect(buttons.cancel, &QPushButton::clicked, this, &DoubleValueInputDialog::onCancelBtnClicked);
    // Comes last because the size is fixed from the finished contents; rows added later would not
    // enlarge the dialog.
    fixDialogSize(this);
}

QSize DoubleValueInputDialog::sizeHint() const
{
    // adjustSize consults this hint, so it influences the size at which build fixes the dialog.
    return QSize(200, 120);
}

bool DoubleValueInputDialog::readField(DoubleValueLineEdit* field, double& value)
{
    bool ok = false;
    const double number = field->text().toDouble(&ok);
    // An empty field or a lone minus sign ends here: OK does nothing, and no message appears.
    if (!ok)
        return false;
    // Written as a negated test so that NaN, which fails every comparison, would be refused too.
    // Both bounds pass: with a range of 1 to 10, 1 and 10 are accepted and 10.5 is not.
    if (!(number >= _range.minimum && number <= _range.maximum)) {
        const QString text = tr("Please enter a number that is greater than or equal to ") +
                             dialogNumberText(_range.minimum) + tr(" and less than or equal to ") +
                             dialogNumberText(_range.maximum) + tr(".");
        DialogRunner::showMessageBox(QMessageBox::Warning, tr("Warning"), text, QMessageBox::Ok,
                                     QMessageBox::NoButton, this);
        field->setFocus();
        return false;
    }
    value = number;
    return true;
}

void DoubleValueInputDialog::onOkBtnClicked()
{
    // A valid first number is stored even if the second is then refused, so the stored values
    // belong together only after acceptance.
    if (!readField(_firstEdit, _firstValue))
        return;
    if (_secondEdit && !readField(_secondEdit, _secondValue))
        return;
    accept();
}

void DoubleValueInputDialog::onCancelBtnClicked()
{
    reject();
}

void DoubleValueInputDialog::keyPressEvent(QKeyEvent* event)
{
    // Other keys go to QWidget directly, passing over QDialog's own key handling.
    if (!handleOkCancelKey(this, event, [this] { onOkBtnClicked(); }))
        QWidget::keyPressEvent(event);
}

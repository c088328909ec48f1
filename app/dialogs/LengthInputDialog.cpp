/*
 * Runs the single-field length dialog whose texts and line edit come from the derived class. The
 * button and the Return key lead to the same check, and the length is stored only when it passes,
 * just before the dialog is accepted.
 */
#include "dialogs/LengthInputDialog.h"

#include "commands/DialogRunner.h"
#include "dialogs/DialogForms.h"

#include <xj3d/Limits.h>

#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

// The sign is dropped because the field's pattern admits none: an initial -5 is shown as 5.
LengthInputDialog::LengthInputDialog(double length, const Texts& texts, QLineEdit* field, QWidget* parent)
    : QDialog(parent),
      _field(field),
      _length(std::abs(length)),
      _warningTitle(texts.warningTitle),
      _rangeMessage(texts.rangeMessage)
{
    setWindowTitle(texts.title);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    // The field may arrive without a parent; from here the dialog owns it and deletes it.
    _field->setParent(this);
    _field->setObjectName(QStringLiteral("length"));
    // No sign, no leading zero before other digits, digits after a point.
    setPatternValidator(_field, QStringLiteral("^(0|[1-9]\\d*)(\\.\\d+)?$"));
    _field->setText(dialogNumberText(_length));
    _field->selectAll();
    addFieldRow(grid, 0, texts.label, _field);
    const OkCancelButtons buttons = addOkCancelRow(this, layout, texts.ok, texts.cancel);
    connect(buttons.ok, &QPushButton::clicked, this, &LengthInputDialog::onOkBtnClicked);
    connect(buttons.cancel, &QPushButton::clicked, this, &LengthInputDialog::onCancelBtnClicked);
    fixDialogSize(this);
}

QSize LengthInputDialog::sizeHint() const
{
    return QSize(200, 100);
}

void LengthInputDialog::onOkBtnClicked()
{
    bool ok = false;
    // Text that does not convert, such as an empty field, leaves the dialog open without a
    // message.
    const double length = _field->text().toDouble(&ok);
    if (!ok)
        return;
    // Written as a negated range so that NaN, which fails both comparisons, would be refused too.
    if (!(length >= xj3d::kMinValue && length <= xj3d::kMaxValue)) {
        DialogRunner::showMessageBox(QMessageBox::Warning, _warningTitle, _rangeMessage, QMessageBox::Ok,
                                     QMessageBox::NoButton, this);
        return;
    }
    _length = length;
    accept();
}

void LengthInputDialog::onCancelBtnClicked()
{
    reject();
}

void LengthInputDialog::keyPressEvent(QKeyEvent* event)
{
    if (!handleOkCancelKey(this, event, [this] { onOkBtnClicked(); }))
        QWidget::keyPressEvent(event);
}

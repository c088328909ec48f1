/*
 * Holds the small steps from which the parameter dialogs are assembled: input filter, field rows,
 * button row, fixed size and key handling.
 */
#include "dialogs/DialogForms.h"

#include <QDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExp>
#include <QRegExpValidator>
#include <QVBoxLayout>


void setPatternValidator(QLineEdit* field, const QString& pattern)
{
    // A line edit does not take ownership of its validator, so the field is also made its parent
    // and deletes it.
    field->setValidator(new QRegExpValidator(QRegExp(pattern, Qt::CaseSensitive, QRegExp::RegExp), field));
}

void addFieldRow(QGridLayout* grid, int row, const QString& label, QLineEdit* field)
{
    grid->addWidget(new QLabel(label, grid->parentWidget()), row, 0);
    grid->addWidget(field, row, 1);
}

OkCancelButtons addOkCancelRow(QDialog* dialog, QVBoxLayout* layout, const QString& okText,
                               const QString& cancelText)
{
    auto* row = new QHBoxLayout;
    OkCancelButtons buttons{new QPushButton(okText, dialog), new QPushButton(cancelText, dialog)};
    row->addWidget(buttons.ok);
    row->addWidget(buttons.cancel);
    layout->addLayout(row);
    return buttons;
}

void fixDialogSize(QDialog* dialog)
{
    dialog->adjustSize();
    // Must follow adjustSize, since it freezes whatever size the dialog has at that moment.
    dialog->setFixedSize(dialog->size());
}

// True means the key was consumed, even if ok refused the input and left the dialog open; the
// caller must then not pass the key on.
bool handleOkCancelKey(QDialog* dialog, QKeyEvent* event, const std::function<void()>& ok)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        dialog->reject();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ok();
        return true;
    default:
        return false;
    }
}

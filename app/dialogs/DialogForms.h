#pragma once

#include "dialogs/FieldParsing.h"

#include <QString>

#include <functional>

class QDialog;
class QKeyEvent;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// Building blocks shared by the parameter dialogs.

// The number fields' text (dialogNumberText, toFiniteDouble) is read in
// dialogs/FieldParsing.h.

// Restricts the field to text that matches the pattern or can still grow
// into a match.
void setPatternValidator(QLineEdit* field, const QString& pattern);

// A label in column 0 and the field in column 1 of the row.
void addFieldRow(QGridLayout* grid, int row, const QString& label, QLineEdit* field);

// The "Ok" and "Cancel" buttons, in that order, in a row below the layout's
// other contents.
struct OkCancelButtons {
    QPushButton* ok;
    QPushButton* cancel;
};
OkCancelButtons addOkCancelRow(QDialog* dialog, QVBoxLayout* layout, const QString& okText,
                               const QString& cancelText);

// Adjusts the dialog to its contents and keeps it at that size.
void fixDialogSize(QDialog* dialog);

// The keys of the dialogs that take Return for OK: Escape rejects the
// dialog, Return and Enter call ok. False for every other key, which the
// caller hands to the generic widget handling.
bool handleOkCancelKey(QDialog* dialog, QKeyEvent* event, const std::function<void()>& ok);

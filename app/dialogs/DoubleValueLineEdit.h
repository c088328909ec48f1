#pragma once

#include "dialogs/KeyPassingLineEdit.h"

// A number field of the value input dialog: Escape, Return and Enter go to the dialog.
class DoubleValueLineEdit : public KeyPassingLineEdit {
    Q_OBJECT

public:
    explicit DoubleValueLineEdit(QWidget* parent = nullptr)
        : KeyPassingLineEdit({Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}, parent)
    {
    }
};

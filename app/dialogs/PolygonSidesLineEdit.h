#pragma once

#include "dialogs/KeyPassingLineEdit.h"

// The sides field of the polygon dialog: C and I switch the dialog's option
// instead of entering the field; Escape, Return and Enter go to the dialog.
class PolygonSidesLineEdit : public KeyPassingLineEdit {
    Q_OBJECT

public:
    explicit PolygonSidesLineEdit(QWidget* parent = nullptr)
        : KeyPassingLineEdit({Qt::Key_C, Qt::Key_I, Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}, parent)
    {
    }
};

#pragma once

#include "dialogs/KeyPassingLineEdit.h"

// The fillet radius field: Escape, Return and Enter go to the dialog.
class FilletRadiusLineEdit : public KeyPassingLineEdit {
    Q_OBJECT

public:
    explicit FilletRadiusLineEdit(QWidget* parent = nullptr)
        : KeyPassingLineEdit({Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}, parent)
    {
    }
};

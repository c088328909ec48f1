#pragma once

#include "dialogs/KeyPassingLineEdit.h"

// The chamfer distance field: Escape, Return and Enter go to the dialog.
class ChamferDistanceLineEdit : public KeyPassingLineEdit {
    Q_OBJECT

public:
    explicit ChamferDistanceLineEdit(QWidget* parent = nullptr)
        : KeyPassingLineEdit({Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}, parent)
    {
    }
};

#pragma once

#include "dialogs/LengthInputDialog.h"

// Asks for the chamfer distance of a chamfer feature.
class ChamferDialog : public LengthInputDialog {
    Q_OBJECT

public:
    explicit ChamferDialog(double distance, QWidget* parent = nullptr);

    double getDistance() const { return getLength(); }
};

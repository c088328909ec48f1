#pragma once

#include "dialogs/LengthInputDialog.h"

// Asks for the fillet radius of a fillet feature.
class FilletDialog : public LengthInputDialog {
    Q_OBJECT

public:
    explicit FilletDialog(double radius, QWidget* parent = nullptr);

    double getRadius() const { return getLength(); }
};

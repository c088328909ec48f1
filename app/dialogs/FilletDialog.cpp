/*
 * Supplies the fillet's translated texts and a key-passing radius field to the shared length
 * dialog, which does the layout, checking and storing.
 */
#include "dialogs/FilletDialog.h"

#include "dialogs/FilletRadiusLineEdit.h"

FilletDialog::FilletDialog(double radius, QWidget* parent)
    : LengthInputDialog(radius,
                        {tr("Fillet"), tr("Radius"), tr("Ok"), tr("Cancel"), tr("Warning"),
                         tr("Please enter a number that is greater than or equal to 0.001 and less than or equal to "
                            "1000000.")},
                        new FilletRadiusLineEdit, parent)
{
}

/*
 * Supplies the chamfer texts and input field to the shared length dialog, which does the rest.
 */
#include "dialogs/ChamferDialog.h"

#include "dialogs/ChamferDistanceLineEdit.h"

// The limits in the warning are literal text, so a changed range needs a changed message.
ChamferDialog::ChamferDialog(double distance, QWidget* parent)
    : LengthInputDialog(distance,
                        {tr("Chamfer"), tr("Distance"), tr("Ok"), tr("Cancel"), tr("Warning"),
                         tr("Please enter a number that is greater than or equal to 0.001 and less than or equal to "
                            "1000000.")},
                        new ChamferDistanceLineEdit, parent)
{
}

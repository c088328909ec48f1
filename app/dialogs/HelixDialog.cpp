/*
 * Lets the user edit a helix's pitch, turns, start angle and handedness. OK reads the three number
 * fields from top to bottom through one shared check and accepts only when all pass. A refused
 * field keeps the dialog open for correction.
 */
#include "dialogs/HelixDialog.h"

#include "commands/MessageBoxes.h"
#include "dialogs/DialogForms.h"

#include <xj3d/Limits.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <limits>

HelixDialog::HelixDialog(double pitch, double turns, double startAngle, bool clockwise, QWidget* parent)
    : QDialog(parent), _pitch(pitch), _turns(turns), _startAngle(startAngle), _clockwise(clockwise)
{
    setWindowTitle(tr("Helix"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    // Creates a field showing the initial value; the object name lets the widget be found by name.
    auto makeField = [this](double value, const char* name) {
        auto* field = new QLineEdit(dialogNumberText(value), this);
        field->setObjectName(QLatin1String(name));
        return field;
    };
    _pitchEdit = makeField(pitch, "pitch");
    _turnsEdit = makeField(turns, "turns");
    _startAngleEdit = makeField(startAngle, "startAngle");
    addFieldRow(grid, 0, tr("Pitch"), _pitchEdit);
    addFieldRow(grid, 1, tr("Turns"), _turnsEdit);
    addFieldRow(grid, 2, tr("Start Angle"), _startAngleEdit);
    grid->addWidget(new QLabel(tr("Handedness"), this), 3, 0);
    auto* handedness = new QHBoxLayout;
    _clockwiseButton = new QRadioButton(tr("Clockwise"), this);
    _counterClockwiseButton = new QRadioButton(tr("Counter-Clockwise"), this);
    handedness->addWidget(_clockwiseButton);
    handedness->addWidget(_counterClockwiseButton);
    grid->addLayout(handedness, 3, 1);
    (clockwise ? _clockwiseButton : _counterClockwiseButton)->setChecked(true);
    const OkCancelButtons buttons = addOkCancelRow(this, layout, tr("Ok"), tr("Cancel"));
    connect(buttons.ok, &QPushButton::clicked, this, &HelixDialog::onOkBtnClicked);
    connect(buttons.cancel, &QPushButton::clicked, this, &HelixDialog::onCancelBtnClicked);
    fixDialogSize(this);
}

QSize HelixDialog::sizeHint() const
{
    return QSize(250, 100);
}

bool HelixDialog::readField(QLineEdit* field, double& value, double minimum, double maximum)
{
    // Text that is no finite number and a number out of bounds get different warnings, so the two
    // tests stay apart. The value goes straight into the caller's variable, even when the range
    // test then refuses it.
    const bool number = toFiniteDouble(field->text(), value);
    if (number && value >= minimum && value <= maximum)
        return true;
    if (!number)
        showInputNumberWarning();
    else
        showRangeWarning(minimum, maximum);
    field->setFocus();
    field->selectAll();
    return false;
}

void HelixDialog::onOkBtnClicked()
{
    // These bounds let every finite start angle through, negative ones and those beyond a full
    // turn included.
    const double largest = std::numeric_limits<double>::max();
    // The || chain stops at the first refused field, so one press of OK shows at most one warning.
    // Fields before it have already been stored by then, which is why the getters count only after
    // acceptance.
    if (!readField(_pitchEdit, _pitch, xj3d::kMinValue, xj3d::kMaxHelixPitch) ||
        !readField(_turnsEdit, _turns, xj3d::kMinValue, xj3d::kMaxHelixTurns) ||
        !readField(_startAngleEdit, _startAngle, -largest, largest))
        return;
    _clockwise = _clockwiseButton->isChecked();
    accept();
}

void HelixDialog::onCancelBtnClicked()
{
    reject();
}

void HelixDialog::keyPressEvent(QKeyEvent* event)
{
    // The call goes to QWidget, not QDialog, because QDialog's own handler would click the default
    // button on Return.
    if (event->key() == Qt::Key_Escape)
        reject();
    else
        QWidget::keyPressEvent(event);
}

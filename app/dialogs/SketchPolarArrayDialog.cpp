/*
 * Asks for the total angle, item count and direction of a polar array. The angle is typed, shown
 * and checked in degrees, and turned into radians only when the input is accepted. OK checks the
 * angle before the count against the limits copied from the caller, and stores nothing until both
 * pass.
 */
#include "dialogs/SketchPolarArrayDialog.h"

#include "commands/MessageBoxes.h"
#include "dialogs/DialogForms.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Used to convert the accepted angle from degrees to radians.
constexpr double kPi = 3.141592653589793;

}  // namespace

// The initial angle goes only into the field, not into the member, so the angle getter gives 0
// until acceptance, while count and direction start with the values passed in.
SketchPolarArrayDialog::SketchPolarArrayDialog(const QString& title, double totalAngle, uint32_t count,
                                               bool counterClockwise, const PolarArrayLimits& limits,
                                               QWidget* parent)
    : QDialog(parent), _count(count), _counterClockwise(counterClockwise), _limits(limits)
{
    setWindowTitle(title.isEmpty() ? tr("Sketch Polar Array") : title);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);

    _angleEdit = new QLineEdit(dialogNumberText(totalAngle), this);
    _angleEdit->setObjectName(QStringLiteral("totalAngle"));
    // No sign; digits must follow a decimal point.
    setPatternValidator(_angleEdit, QStringLiteral("^\\d+(\\.\\d+)?$"));
    addFieldRow(grid, 0, tr("Total Angle"), _angleEdit);

    _countEdit = new QLineEdit(QString::number(count), this);
    _countEdit->setObjectName(QStringLiteral("count"));
    setPatternValidator(_countEdit, QStringLiteral("[0-9]+"));
    _countEdit->selectAll();
    addFieldRow(grid, 1, tr("Count"), _countEdit);

    grid->addWidget(new QLabel(tr("Direction"), this), 2, 0);
    auto* direction = new QHBoxLayout;
    _ccwButton = new QRadioButton(tr("CCW"), this);
    _cwButton = new QRadioButton(tr("CW"), this);
    // A button group is exclusive by default, so checking one direction clears the other.
    auto* group = new QButtonGroup(this);
    group->addButton(_ccwButton);
    group->addButton(_cwButton);
    direction->addWidget(_ccwButton);
    direction->addWidget(_cwButton);
    grid->addLayout(direction, 2, 1);
    (counterClockwise ? _ccwButton : _cwButton)->setChecked(true);

    const OkCancelButtons buttons = addOkCancelRow(this, layout, tr("Ok"), tr("Cancel"));
    connect(buttons.ok, &QPushButton::clicked, this, &SketchPolarArrayDialog::onOkBtnClicked);
    connect(buttons.cancel, &QPushButton::clicked, this, &SketchPolarArrayDialog::onCancelBtnClicked);
    fixDialogSize(this);
}

QSize SketchPolarArrayDialog::sizeHint() const
{
    return QSize(250, 150);
}

void SketchPolarArrayDialog::onOkBtnClicked()
{
    bool ok = false;
    const double angle = _angleEdit->text().toDouble(&ok);
    // The limits themselves are accepted: with the default ones, both 0 and 360 pass. The inner
    // test then picks the warning that fits, and the early return keeps a bad angle and a bad
    // count from both being reported.
    if (!ok || !(angle >= _limits.minAngle && angle <= _limits.maxAngle)) {
        if (!ok)
            showInputNumberWarning();
        else
            showRangeWarning(_limits.minAngle, _limits.maxAngle);
        _angleEdit->setFocus();
        return;
    }
    // The conversion sets ok anew, so the result of the angle's conversion does not carry over. An
    // empty field or a number too large for 32 bits fails here.
    const uint32_t count = _countEdit->text().toUInt(&ok, 10);
    if (!ok || count < _limits.minCount || count > _limits.maxCount) {
        if (!ok)
            showInputNumberWarning();
        else
            showRangeWarning(_limits.minCount, _limits.maxCount);
        _countEdit->setFocus();
        return;
    }
    // For example, 90 degrees is stored as about 1.5708 and 360 as about 6.2832.
    _totalAngle = angle * kPi / 180.0;
    _count = count;
    _counterClockwise = _ccwButton->isChecked();
    accept();
}

void SketchPolarArrayDialog::onCancelBtnClicked()
{
    reject();
}

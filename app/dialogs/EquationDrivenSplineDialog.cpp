/*
 * Collects two expressions, an interval and a sample count, and turns them into curve points when
 * the user confirms. The constructor builds the form; OK and Return both lead to computePoints,
 * which hands the raw texts to sampleEquation. Success stores the points and accepts the dialog. A
 * refusal comes back as a field and a kind, which are translated into keyboard focus and a message
 * while the dialog stays open.
 */
#include "dialogs/EquationDrivenSplineDialog.h"

#include "commands/MessageBoxes.h"
#include "dialogs/DialogForms.h"
#include "dialogs/FieldParsing.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

EquationDrivenSplineDialog::EquationDrivenSplineDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Equation Driven Spline"));
    auto* layout = new QVBoxLayout(this);
    // Builds one titled group of two fields and returns the fields through the pointer references,
    // so the members are set by the two calls below.
    auto addExpressionGroup = [&](const QString& title, const char* first, const char* second, QLineEdit*& firstEdit,
                                  QLineEdit*& secondEdit) {
        auto* group = new QGroupBox(title, this);
        auto* grid = new QGridLayout(group);
        firstEdit = new QLineEdit(group);
        firstEdit->setObjectName(QLatin1String(first));
        secondEdit = new QLineEdit(group);
        secondEdit->setObjectName(QLatin1String(second));
        // The row labels follow from the first object name: "x" selects x(t) and y(t), while "t1"
        // selects t1 and t2.
        const bool equation = first[0] == 'x';
        addFieldRow(grid, 0, equation ? QStringLiteral("x(t)") : QStringLiteral("t1"), firstEdit);
        addFieldRow(grid, 1, equation ? QStringLiteral("y(t)") : QStringLiteral("t2"), secondEdit);
        layout->addWidget(group);
    };
    addExpressionGroup(tr("Equation"), "x", "y", _xEdit, _yEdit);
    addExpressionGroup(tr("Parameter"), "t1", "t2", _t1Edit, _t2Edit);

    auto* samples = new QGroupBox(tr("Sample Points"), this);
    auto* row = new QHBoxLayout(samples);
    _countBox = new QSpinBox(samples);
    _countBox->setObjectName(QStringLiteral("count"));
    // Set before the value, because a spin box clamps values to its current range. The label
    // beside the box is formed from the same two members and reads [3, 100].
    _countBox->setRange(_minCount, _maxCount);
    _countBox->setValue(20);
    _countBox->setSingleStep(1);
    _countBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(new QLabel(tr("Count"), samples));
    row->addWidget(_countBox);
    row->addWidget(new QLabel(QStringLiteral("[%1, %2]").arg(_minCount).arg(_maxCount), samples));
    layout->addWidget(samples);

    const OkCancelButtons buttons = addOkCancelRow(this, layout, tr("Ok"), tr("Cancel"));
    connect(buttons.ok, &QPushButton::clicked, this, &EquationDrivenSplineDialog::onOkBtnClicked);
    connect(buttons.cancel, &QPushButton::clicked, this, &EquationDrivenSplineDialog::onCancelBtnClicked);
}

QSize EquationDrivenSplineDialog::sizeHint() const
{
    return QSize(400, 200);
}

bool EquationDrivenSplineDialog::computePoints()
{
    // The count limits are passed along, so sampleEquation checks them again itself and does not
    // depend on the spin box.
    const EquationSamples samples = sampleEquation(_xEdit->text(), _yEdit->text(), _t1Edit->text(),
                                                   _t2Edit->text(), _countBox->value(), _minCount, _maxCount);
    if (samples.ok) {
        // Replaced only on success; a refused attempt leaves the earlier points as they were.
        _points = samples.points;
        return true;
    }
    // Field and kind are handled independently, since a refusal may name neither. The focus is set
    // before the message is shown; with Field::None it stays where it is.
    switch (samples.field) {
    case EquationSamples::Field::X:
        _xEdit->setFocus();
        break;
    case EquationSamples::Field::Y:
        _yEdit->setFocus();
        break;
    case EquationSamples::Field::T1:
        _t1Edit->setFocus();
        break;
    case EquationSamples::Field::T2:
        _t2Edit->setFocus();
        break;
    case EquationSamples::Field::None:
        break;
    }
    // InputNumber carries no text of its own and uses the common number warning. Kind::None shows
    // nothing, so the only sign of such a refusal is that the dialog stays open.
    switch (samples.kind) {
    case EquationSamples::Kind::Critical:
        showCriticalMessage(samples.message);
        break;
    case EquationSamples::Kind::Warning:
        showWarningMessage(samples.message);
        break;
    case EquationSamples::Kind::InputNumber:
        showInputNumberWarning();
        break;
    case EquationSamples::Kind::None:
        break;
    }
    return false;
}

void EquationDrivenSplineDialog::onOkBtnClicked()
{
    if (computePoints())
        accept();
}

void EquationDrivenSplineDialog::onCancelBtnClicked()
{
    reject();
}

void EquationDrivenSplineDialog::keyPressEvent(QKeyEvent* event)
{
    // Return takes the same path as the OK button, so a refused expression keeps the dialog open
    // here too.
    if (!handleOkCancelKey(this, event, [this] { onOkBtnClicked(); }))
        QWidget::keyPressEvent(event);
}

#include "dialogs/EquationDrivenSplineDialog.h"

#include "commands/MessageBoxes.h"
#include "dialogs/DialogForms.h"
#include "dialogs/ExpressionConstants.h"

#include <muParser.h>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace {

void prepare(mu::Parser& parser, const QLineEdit* field)
{
    defineExpressionConstants(parser);
    parser.SetExpr(field->text().toStdString());
}

QString parserMessage(const mu::ParserError& error)
{
    return QString::fromStdString(error.GetMsg());
}

}  // namespace

EquationDrivenSplineDialog::EquationDrivenSplineDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Equation Driven Spline"));
    auto* layout = new QVBoxLayout(this);
    auto addExpressionGroup = [&](const QString& title, const char* first, const char* second, QLineEdit*& firstEdit,
                                  QLineEdit*& secondEdit) {
        auto* group = new QGroupBox(title, this);
        auto* grid = new QGridLayout(group);
        firstEdit = new QLineEdit(group);
        firstEdit->setObjectName(QLatin1String(first));
        secondEdit = new QLineEdit(group);
        secondEdit->setObjectName(QLatin1String(second));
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

bool EquationDrivenSplineDialog::evaluateBound(QLineEdit* field, double& value)
{
    try {
        mu::Parser parser;
        prepare(parser, field);
        value = parser.Eval();
    } catch (const mu::ParserError& error) {
        field->setFocus();
        showCriticalMessage(parserMessage(error));
        return false;
    } catch (...) {
        return false;
    }
    // 1/0 evaluates without an error, to a bound no sampling can use.
    if (!std::isfinite(value)) {
        field->setFocus();
        showInputNumberWarning();
        return false;
    }
    return true;
}

bool EquationDrivenSplineDialog::refuseSample(QLineEdit* field, double t)
{
    // No spline passes through a point that is not finite (sqrt(t) for
    // t < 0, 1/t at t = 0).
    field->setFocus();
    showCriticalMessage(tr("The expression has no finite value at t = %1.").arg(dialogNumberText(t)));
    return false;
}

bool EquationDrivenSplineDialog::computePoints()
{
    for (QLineEdit* field : {_t1Edit, _t2Edit, _xEdit, _yEdit}) {
        if (field->text().isEmpty()) {
            field->setFocus();
            showWarningMessage(tr("Expression is empty."));
            return false;
        }
    }
    const int count = _countBox->value();
    if (count < _minCount || count > _maxCount)
        return false;
    double t1 = 0.0;
    double t2 = 0.0;
    if (!evaluateBound(_t1Edit, t1) || !evaluateBound(_t2Edit, t2))
        return false;
    if (t1 == t2) {
        _t1Edit->setFocus();
        showCriticalMessage(tr("Parameter values cannot be equal."));
        return false;
    }
    if (t1 > t2)
        std::swap(t1, t2);

    QLineEdit* evaluating = nullptr;
    try {
        mu::Parser xParser;
        mu::Parser yParser;
        prepare(xParser, _xEdit);
        prepare(yParser, _yEdit);
        _points.clear();
        _points.reserve(static_cast<std::size_t>(count));
        double t = t1;
        xParser.DefineVar("t", &t);
        yParser.DefineVar("t", &t);
        const double step = (t2 - t1) / (count - 1);
        for (int i = 0; i < count; ++i) {
            // The last sample lies on t2 exactly, not one rounding away.
            t = i == count - 1 ? t2 : i * step + t1;
            evaluating = _xEdit;
            const double x = xParser.Eval();
            if (!std::isfinite(x))
                return refuseSample(_xEdit, t);
            evaluating = _yEdit;
            const double y = yParser.Eval();
            if (!std::isfinite(y))
                return refuseSample(_yEdit, t);
            _points.emplace_back(x, y);
        }
    } catch (const mu::ParserError& error) {
        if (evaluating)
            evaluating->setFocus();
        showCriticalMessage(parserMessage(error));
        return false;
    } catch (...) {
        return false;
    }
    return true;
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
    if (!handleOkCancelKey(this, event, [this] { onOkBtnClicked(); }))
        QWidget::keyPressEvent(event);
}

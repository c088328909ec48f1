#pragma once

#include "dialogs/DoubleValueRange.h"

#include <QDialog>
#include <QString>

class DoubleValueLineEdit;

// One or two numbers within a caller's range, under the caller's title and
// labels (already translated): a shell thickness, a draft angle, the
// distance of a sketch fillet or chamfer.
class DoubleValueInputDialog : public QDialog {
    Q_OBJECT

public:
    DoubleValueInputDialog(double value, const QString& title, const QString& label, const DoubleValueRange& range,
                           QWidget* parent = nullptr);
    DoubleValueInputDialog(double firstValue, double secondValue, const QString& title, const QString& firstLabel,
                           const QString& secondLabel, const DoubleValueRange& range, QWidget* parent = nullptr);

    QSize sizeHint() const override;

    // The accepted numbers; read them only after the dialog was accepted.
    double getFirstValue() const { return _firstValue; }
    double getSecondValue() const { return _secondValue; }

public slots:
    void onOkBtnClicked();
    void onCancelBtnClicked();

protected:
    // Escape cancels, Return and Enter press OK.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build(const QString& title, const QString& firstLabel, const QString* secondLabel);
    // The field's number within the range, or a message and the focus on it.
    bool readField(DoubleValueLineEdit* field, double& value);

    DoubleValueLineEdit* _firstEdit = nullptr;
    DoubleValueLineEdit* _secondEdit = nullptr;  // null in the one-field form
    double _firstValue;
    double _secondValue;
    DoubleValueRange _range;
};

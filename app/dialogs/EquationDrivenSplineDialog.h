#pragma once

#include <xjge/Vector2.h>

#include <QDialog>

#include <vector>

class QLineEdit;
class QSpinBox;

// A planar curve given by the expressions x(t) and y(t) over [t1, t2],
// sampled at equally spaced values of t into the fit points of a spline.
// t1 and t2 are expressions too; every expression may use muparser's
// functions and the constants pi and e in their usual spellings.
class EquationDrivenSplineDialog : public QDialog {
    Q_OBJECT

public:
    explicit EquationDrivenSplineDialog(QWidget* parent = nullptr);

    QSize sizeHint() const override;

    // After acceptance: the samples from the smaller to the greater end of
    // the interval, both ends included.
    const std::vector<xjge::Vector2>& getPoints() const { return _points; }

public slots:
    void onOkBtnClicked();
    void onCancelBtnClicked();

protected:
    // Escape cancels, Return and Enter press OK.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Samples the curve (sampleEquation); on any refused input a message,
    // the focus on the field at fault, and false.
    bool computePoints();

    QLineEdit* _xEdit;
    QLineEdit* _yEdit;
    QLineEdit* _t1Edit;
    QLineEdit* _t2Edit;
    QSpinBox* _countBox;
    int _minCount = 3;
    int _maxCount = 100;
    std::vector<xjge::Vector2> _points;
};

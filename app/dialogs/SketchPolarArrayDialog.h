#pragma once

#include "dialogs/PolarArrayLimits.h"

#include <QDialog>
#include <QString>

#include <cstdint>

class QLineEdit;
class QRadioButton;

// Total angle, number of items and turning direction of a polar array
// (also of the circular pattern of solids), within the caller's limits.
class SketchPolarArrayDialog : public QDialog {
    Q_OBJECT

public:
    // An empty title gives "Sketch Polar Array"; the angle is in degrees.
    SketchPolarArrayDialog(const QString& title, double totalAngle, uint32_t count, bool counterClockwise,
                           const PolarArrayLimits& limits, QWidget* parent = nullptr);

    QSize sizeHint() const override;

    // After acceptance: the total angle in radians, the count and the direction.
    double getTotalAngle() const { return _totalAngle; }
    uint32_t getCount() const { return _count; }
    bool isCounterClockwise() const { return _counterClockwise; }

public slots:
    void onOkBtnClicked();
    void onCancelBtnClicked();

private:
    QLineEdit* _angleEdit;
    QLineEdit* _countEdit;
    QRadioButton* _ccwButton;
    QRadioButton* _cwButton;
    double _totalAngle = 0.0;
    uint32_t _count;
    bool _counterClockwise;
    PolarArrayLimits _limits;
};

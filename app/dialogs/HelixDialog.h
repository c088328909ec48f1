#pragma once

#include <QDialog>

class QLineEdit;
class QRadioButton;

// Pitch, turns, start angle (degrees, as the helix shows it as a parameter)
// and handedness of a helix.
class HelixDialog : public QDialog {
    Q_OBJECT

public:
    HelixDialog(double pitch, double turns, double startAngle, bool clockwise, QWidget* parent = nullptr);

    QSize sizeHint() const override;

    // The accepted input; read it only after the dialog was accepted.
    double getPitch() const { return _pitch; }
    double getTurns() const { return _turns; }
    double getStartAngle() const { return _startAngle; }
    bool isClockwise() const { return _clockwise; }

public slots:
    void onOkBtnClicked();
    void onCancelBtnClicked();

protected:
    // Only Escape is the dialog's: Return does not press OK here.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Stores the field's number; a message, the focus and the text selected
    // when it is no finite number or lies outside [minimum, maximum].
    bool readField(QLineEdit* field, double& value, double minimum, double maximum);

    QLineEdit* _pitchEdit;
    double _pitch;
    QLineEdit* _turnsEdit;
    double _turns;
    QLineEdit* _startAngleEdit;
    double _startAngle;
    QRadioButton* _clockwiseButton;
    QRadioButton* _counterClockwiseButton;
    bool _clockwise;
};

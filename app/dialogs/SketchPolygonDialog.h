#pragma once

#include <QDialog>

#include <cstdint>

class PolygonSidesLineEdit;
class QRadioButton;

// Number of sides of a regular polygon, and whether it is inscribed in or
// circumscribed about the circle drawn next. The keys C and I switch the
// option from anywhere in the dialog.
class SketchPolygonDialog : public QDialog {
    Q_OBJECT

public:
    SketchPolygonDialog(uint32_t sides, uint32_t minSides, uint32_t maxSides, QWidget* parent = nullptr);

    QSize sizeHint() const override;

    // After acceptance: the sides (0 before) and the option.
    uint32_t getSides() const { return _sides; }
    bool isInscribed() const;

public slots:
    void onOkBtnClicked();
    void onCancelBtnClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    PolygonSidesLineEdit* _sidesEdit;
    QRadioButton* _inscribedButton;
    QRadioButton* _circumscribedButton;
    uint32_t _sides = 0;
    uint32_t _minSides;
    uint32_t _maxSides;
};

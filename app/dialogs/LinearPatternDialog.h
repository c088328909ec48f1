#pragma once

#include <QDialog>

#include <cstdint>

class QLineEdit;

// Count and spacing of a linear pattern in each of its two directions. A
// negative spacing is accepted: it patterns the other way.
class LinearPatternDialog : public QDialog {
    Q_OBJECT

public:
    LinearPatternDialog(uint32_t count1, double spacing1, uint32_t count2, double spacing2,
                        QWidget* parent = nullptr);

    QSize sizeHint() const override;

    // The accepted input; read it only after the dialog was accepted.
    uint32_t getCount1() const { return _count1; }
    double getSpacing1() const { return _spacing1; }
    uint32_t getCount2() const { return _count2; }
    double getSpacing2() const { return _spacing2; }

public slots:
    void onOkBtnClicked();
    void onCancelBtnClicked();

private:
    QLineEdit* _count1Edit;
    QLineEdit* _spacing1Edit;
    QLineEdit* _count2Edit;
    QLineEdit* _spacing2Edit;
    uint32_t _count1;
    double _spacing1;
    uint32_t _count2;
    double _spacing2;
};

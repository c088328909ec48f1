#pragma once

#include <QDialog>

#include <cstdint>

class QLineEdit;

// Columns and rows of a rectangular array of at most 10,000 items.
class SketchRectArrayDialog : public QDialog {
    Q_OBJECT

public:
    SketchRectArrayDialog(uint32_t columns, uint32_t rows, QWidget* parent = nullptr);

    QSize sizeHint() const override;

    // After acceptance: the columns and rows.
    uint32_t getColumns() const { return _columns; }
    uint32_t getRows() const { return _rows; }

public slots:
    void onOkBtnClicked();
    void onCancelBtnClicked();

private:
    QLineEdit* _columnsEdit;
    QLineEdit* _rowsEdit;
    uint32_t _columns;
    uint32_t _rows;
};

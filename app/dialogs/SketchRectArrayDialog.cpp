/*
 * Asks for the column and row counts of a rectangular array and hands them back only when they
 * describe one that can be built. The constructor lays out two digit-only fields filled with the
 * caller's values, and the Ok handler parses, checks and stores the numbers before it accepts. A
 * refused input leaves the dialog open with the stored counts untouched, so the getters keep the
 * caller's values until a valid pair is accepted.
 */
#include "dialogs/SketchRectArrayDialog.h"

#include "commands/DialogRunner.h"
#include "dialogs/DialogForms.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr uint64_t kMaxItems = 10000;

}  // namespace

SketchRectArrayDialog::SketchRectArrayDialog(uint32_t columns, uint32_t rows, QWidget* parent)
    : QDialog(parent), _columns(columns), _rows(rows)
{
    setWindowTitle(tr("Sketch Rectangular Array"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    auto makeField = [this](uint32_t value, const char* name) {
        auto* field = new QLineEdit(QString::number(value), this);
        field->setObjectName(QLatin1String(name));
        setPatternValidator(field, QStringLiteral("[0-9]+"));
        field->selectAll();
        return field;
    };
    _columnsEdit = makeField(columns, "columns");
    _rowsEdit = makeField(rows, "rows");
    addFieldRow(grid, 0, tr("Columns"), _columnsEdit);
    addFieldRow(grid, 1, tr("Rows"), _rowsEdit);
    const OkCancelButtons buttons = addOkCancelRow(this, layout, tr("Ok"), tr("Cancel"));
    connect(buttons.ok, &QPushButton::clicked, this, &SketchRectArrayDialog::onOkBtnClicked);
    connect(buttons.cancel, &QPushButton::clicked, this, &SketchRectArrayDialog::onCancelBtnClicked);
    fixDialogSize(this);
}

QSize SketchRectArrayDialog::sizeHint() const
{
    return QSize(250, 120);
}

void SketchRectArrayDialog::onOkBtnClicked()
{
    bool columnsOk = false;
    bool rowsOk = false;
    const uint32_t columns = _columnsEdit->text().toUInt(&columnsOk, 10);
    const uint32_t rows = _rowsEdit->text().toUInt(&rowsOk, 10);
    // The validator lets only digits through, but an empty field or a value beyond 32 bits, such
    // as 4294967296, still fails to convert. The dialog then just stays open.
    if (!columnsOk || !rowsOk)
        return;
    QString refusal;
    // Zero is tested first, so the later cases deal with counts of at least 1. A single row such
    // as 5 x 1 passes; 100 x 100 is exactly 10000 and passes, 101 x 100 does not.
    if (columns == 0 || rows == 0)
        refusal = tr("The number of rows and columns in a rectangular array must be non-zero.");
    else if (columns == 1 && rows == 1)
        refusal = tr("The number of rows and columns in a rectangular array cannot both be 1 at the same time.");
    else if (uint64_t(columns) * rows > kMaxItems)  // in 64 bits, so 65536 x 65536 cannot wrap to 0
        refusal = tr("The number of elements in a rectangular array must be less than or equal to 10,000.");
    if (!refusal.isEmpty()) {
        DialogRunner::showMessageBox(QMessageBox::Warning, tr("Warning"), refusal, QMessageBox::Ok,
                                     QMessageBox::NoButton, this);
        return;
    }
    _columns = columns;
    _rows = rows;
    accept();
}

void SketchRectArrayDialog::onCancelBtnClicked()
{
    reject();
}

/*
 * Edits the count and spacing of two pattern directions, laid out as two identical groups. OK
 * reads the four fields into local variables, checks them one by one and then together, and copies
 * them to the members only when everything holds. A refused entry therefore leaves the stored
 * pattern as it was.
 */
#include "dialogs/LinearPatternDialog.h"

#include "commands/MessageBoxes.h"
#include "dialogs/DialogForms.h"

#include <xj3d/Limits.h>

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A count of 1 to the largest pattern count, or a message and the focus.
bool readCount(QLineEdit* field, uint32_t& count)
{
    bool ok = false;
    // An empty field or a number above 4294967295 fails the conversion and gets the number
    // warning. A 0 converts and is refused by the range test below.
    count = field->text().toUInt(&ok, 10);
    if (!ok)
        showInputNumberWarning();
    else if (count == 0 || count > xj3d::kMaxLinearPatternCount)
        showRangeWarning(1, xj3d::kMaxLinearPatternCount);
    else
        return true;
    field->setFocus();
    return false;
}

// A finite spacing up to the largest value (below 0 patterns the other way),
// or a message and the focus.
bool readSpacing(QLineEdit* field, double& spacing)
{
    // The finite check comes first, so that NaN cannot slip past the comparison below, which would
    // be false for it.
    if (!toFiniteDouble(field->text(), spacing))
        showInputNumberWarning();
    else if (spacing > xj3d::kMaxValue)
        showRangeWarning(0, xj3d::kMaxValue);
    else
        return true;
    field->setFocus();
    return false;
}

}  // namespace

LinearPatternDialog::LinearPatternDialog(uint32_t count1, double spacing1, uint32_t count2, double spacing2,
                                         QWidget* parent)
    : QDialog(parent), _count1(count1), _spacing1(spacing1), _count2(count2), _spacing2(spacing2)
{
    setWindowTitle(tr("Linear Pattern"));
    auto* layout = new QVBoxLayout(this);
    // Builds one direction's group and hands its two fields back through the reference parameters,
    // which are the member pointers. The name suffix keeps the object names distinct: "count1" and
    // "spacing1", then "count2" and "spacing2".
    auto addDirection = [&](const QString& title, uint32_t count, double spacing, const char* name,
                            QLineEdit*& countEdit, QLineEdit*& spacingEdit) {
        auto* group = new QGroupBox(title, this);
        auto* grid = new QGridLayout(group);
        countEdit = new QLineEdit(QString::number(count), group);
        countEdit->setObjectName(QStringLiteral("count") + QLatin1String(name));
        setPatternValidator(countEdit, QStringLiteral("[0-9]+"));
        spacingEdit = new QLineEdit(dialogNumberText(spacing), group);
        spacingEdit->setObjectName(QStringLiteral("spacing") + QLatin1String(name));
        addFieldRow(grid, 0, tr("Count"), countEdit);
        addFieldRow(grid, 1, tr("Spacing"), spacingEdit);
        layout->addWidget(group);
    };
    addDirection(tr("Direction 1"), count1, spacing1, "1", _count1Edit, _spacing1Edit);
    addDirection(tr("Direction 2"), count2, spacing2, "2", _count2Edit, _spacing2Edit);
    const OkCancelButtons buttons = addOkCancelRow(this, layout, tr("Ok"), tr("Cancel"));
    connect(buttons.ok, &QPushButton::clicked, this, &LinearPatternDialog::onOkBtnClicked);
    connect(buttons.cancel, &QPushButton::clicked, this, &LinearPatternDialog::onCancelBtnClicked);
    fixDialogSize(this);
}

QSize LinearPatternDialog::sizeHint() const
{
    return QSize(250, 120);
}

void LinearPatternDialog::onOkBtnClicked()
{
    uint32_t count1 = 0;
    uint32_t count2 = 0;
    double spacing1 = 0.0;
    double spacing2 = 0.0;
    // Evaluation stops at the first refused field, so there is one warning at a time and the focus
    // stays on the field it concerns.
    if (!readCount(_count1Edit, count1) || !readSpacing(_spacing1Edit, spacing1) ||
        !readCount(_count2Edit, count2) || !readSpacing(_spacing2Edit, spacing2))
        return;
    // Each count is valid alone, but 1 by 1 would add nothing to the original. Counts of 3 and 1
    // pass, as do 1 and 3. Zero has already been refused by readCount.
    if (count1 <= 1 && count2 <= 1) {
        showWarningMessage(tr("At least one of the count in Direction 1 and Direction 2 must be greater than 1."));
        return;
    }
    // Nothing can fail from here on, so the four values change together.
    _count1 = count1;
    _spacing1 = spacing1;
    _count2 = count2;
    _spacing2 = spacing2;
    accept();
}

void LinearPatternDialog::onCancelBtnClicked()
{
    reject();
}

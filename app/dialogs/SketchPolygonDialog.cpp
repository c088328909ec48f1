/*
 * Asks for a polygon's number of sides and whether it is inscribed or circumscribed. The side
 * count is stored when OK accepts it, while the option lives in the radio buttons alone. Keys the
 * sides field ignores arrive at this dialog's key handler, which switches the option or passes
 * them on as OK or Cancel.
 */
#include "dialogs/SketchPolygonDialog.h"

#include "commands/DialogRunner.h"
#include "dialogs/DialogForms.h"
#include "dialogs/PolygonSidesLineEdit.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

SketchPolygonDialog::SketchPolygonDialog(uint32_t sides, uint32_t minSides, uint32_t maxSides, QWidget* parent)
    : QDialog(parent), _minSides(minSides), _maxSides(maxSides)
{
    setWindowTitle(tr("Sketch Polygon"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    _sidesEdit = new PolygonSidesLineEdit(this);
    _sidesEdit->setObjectName(QStringLiteral("sides"));
    setPatternValidator(_sidesEdit, QStringLiteral("[0-9]+"));
    _sidesEdit->setText(QString::number(sides));
    _sidesEdit->selectAll();
    addFieldRow(grid, 0, tr("Sides"), _sidesEdit);
    _inscribedButton = new QRadioButton(tr("Inscribed polygon"), this);
    _circumscribedButton = new QRadioButton(tr("Circumscribed polygon"), this);
    // The dialog opens with the inscribed option each time. The two buttons share a parent, so Qt
    // keeps them exclusive and checking one clears the other.
    _inscribedButton->setChecked(true);
    grid->addWidget(new QLabel(tr("Option"), this), 1, 0);
    grid->addWidget(_inscribedButton, 1, 1);
    grid->addWidget(_circumscribedButton, 2, 1);
    const OkCancelButtons buttons = addOkCancelRow(this, layout, tr("Ok"), tr("Cancel"));
    connect(buttons.ok, &QPushButton::clicked, this, &SketchPolygonDialog::onOkBtnClicked);
    connect(buttons.cancel, &QPushButton::clicked, this, &SketchPolygonDialog::onCancelBtnClicked);
    fixDialogSize(this);
}

QSize SketchPolygonDialog::sizeHint() const
{
    return QSize(200, 120);
}

bool SketchPolygonDialog::isInscribed() const
{
    // Reads the button directly, so the answer follows the current choice even before acceptance.
    return _inscribedButton->isChecked();
}

void SketchPolygonDialog::onOkBtnClicked()
{
    bool ok = false;
    const uint32_t sides = _sidesEdit->text().toUInt(&ok, 10);
    // An empty field does not convert; the dialog then stays open without a message.
    if (!ok)
        return;
    // Both limits are themselves allowed: with limits of 3 and 100, 3 and 100 pass while 2 and 101
    // are refused.
    if (sides < _minSides || sides > _maxSides) {
        DialogRunner::showMessageBox(QMessageBox::Warning, tr("Warning"),
                                     tr("Number of sides must be an integer between 3 and 100."), QMessageBox::Ok,
                                     QMessageBox::NoButton, this);
        return;
    }
    _sides = sides;
    accept();
}

void SketchPolygonDialog::onCancelBtnClicked()
{
    reject();
}

void SketchPolygonDialog::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_C:
        _circumscribedButton->setChecked(true);
        QWidget::keyPressEvent(event);
        break;
    case Qt::Key_I:
        _inscribedButton->setChecked(true);
        QWidget::keyPressEvent(event);
        break;
    default:
        // The callback makes the keyboard's OK go through the same range check as the button. Keys
        // that are not handled go to QWidget, which bypasses QDialog's own key handling.
        if (!handleOkCancelKey(this, event, [this] { onOkBtnClicked(); }))
            QWidget::keyPressEvent(event);
        break;
    }
}

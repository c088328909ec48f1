#include "dialogs/SketchTextDialog.h"

#include "commands/DialogRunner.h"
#include "commands/MessageBoxes.h"
#include "dialogs/DialogForms.h"
#include "dialogs/FontRegistry.h"

#include <QFontDatabase>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kBoldWeight = 58;
constexpr double kMinHeight = 0.01;
constexpr double kMaxHeight = 10000.0;
constexpr double kMaxSpacing = 10000.0;

bool isBold(const QFont& font)
{
    return font.weight() >= kBoldWeight;
}

bool isSlanted(const QFont& font)
{
    return font.style() != QFont::StyleNormal;
}

// The first installed of the families a Chinese-speaking user most likely
// has, under their localised names in a Chinese interface; then the two
// that a Linux system most likely has.
QString defaultFamily()
{
    const QString candidates[] = {
        SketchTextDialog::tr("Microsoft YaHei"), SketchTextDialog::tr("Noto Sans SC"),
        SketchTextDialog::tr("SimHei"),          SketchTextDialog::tr("SimSun"),
        QStringLiteral("WenQuanYi Micro Hei"),   QStringLiteral("DejaVu Sans"),
    };
    const QFontDatabase fonts;
    for (const QString& family : candidates) {
        if (fonts.hasFamily(family))
            return family;
    }
    return QString();
}

}  // namespace

SketchTextDialog::SketchTextDialog(QWidget* parent, const LastUsed* lastUsed) : QDialog(parent)
{
    if (lastUsed) {
        _text = lastUsed->text;
        _height = lastUsed->height;
        _spacing = lastUsed->spacing;
        _font = lastUsed->font;
    } else {
        const QString family = defaultFamily();
        if (!family.isEmpty())
            _font.setFamily(family);
    }
    setWindowTitle(tr("Sketch Text"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    for (int column : {0, 1, 3, 4})
        grid->setColumnStretch(column, 0);
    grid->setColumnStretch(2, 1);

    _textEdit = new QLineEdit(QString::fromStdWString(_text), this);
    _textEdit->setObjectName(QStringLiteral("text"));
    _textEdit->setMinimumWidth(300);
    grid->addWidget(new QLabel(tr("Text"), this), 0, 0);
    grid->addWidget(_textEdit, 0, 1, 1, 4);

    auto makeNumberField = [this](double value, const char* name) {
        auto* field = new QLineEdit(dialogNumberText(value), this);
        field->setObjectName(QLatin1String(name));
        field->setMaximumWidth(60);
        setPatternValidator(field, QStringLiteral("^(0|[1-9]\\d*)(\\.\\d*)?$"));
        return field;
    };
    _heightEdit = makeNumberField(_height, "height");
    _spacingEdit = makeNumberField(_spacing, "spacing");
    addFieldRow(grid, 1, tr("Height"), _heightEdit);
    addFieldRow(grid, 2, tr("Horz Spacing"), _spacingEdit);

    _fontButton = new QPushButton(tr("Font..."), this);
    _fontLabel = new QLabel(describeFont(_font), this);
    _fontLabel->setObjectName(QStringLiteral("font"));
    grid->addWidget(_fontButton, 3, 0);
    grid->addWidget(_fontLabel, 3, 1);

    const OkCancelButtons buttons = addOkCancelRow(this, layout, tr("Ok"), tr("Cancel"));
    connect(buttons.ok, &QPushButton::clicked, this, &SketchTextDialog::onOkBtnClicked);
    connect(buttons.cancel, &QPushButton::clicked, this, &SketchTextDialog::onCancelBtnClicked);
    connect(_fontButton, &QPushButton::clicked, this, &SketchTextDialog::onFontBtnClicked);
    fixDialogSize(this);
}

QString SketchTextDialog::describeFont(const QFont& font)
{
    QString description = font.family();
    if (description.isEmpty())
        return description;
    if (isBold(font))
        description += QLatin1Char(' ') + tr("Bold");
    if (isSlanted(font))
        description += QLatin1Char(' ') + tr("Italic");
    return description;
}

void SketchTextDialog::onFontBtnClicked()
{
    QFontDialog dialog(_font, nullptr);
    dialog.setWindowTitle(tr("Select Font"));
    if (DialogRunner::exec(dialog) != QDialog::Accepted)
        return;
    _font = dialog.selectedFont();
    _fontLabel->setText(describeFont(_font));
}

void SketchTextDialog::onOkBtnClicked()
{
    if (_textEdit->text().isEmpty()) {
        showWarningMessage(tr("Text is empty!"));
        _textEdit->setFocus();
        return;
    }
    _text = _textEdit->text().toStdWString();

    bool ok = false;
    _height = _heightEdit->text().toDouble(&ok);
    if (!ok) {
        showInputNumberWarning();
        _heightEdit->setFocus();
        return;
    }
    _height = std::abs(_height);
    if (!(_height >= kMinHeight && _height <= kMaxHeight)) {
        showRangeWarning(kMinHeight, kMaxHeight);
        _heightEdit->setFocus();
        return;
    }

    _spacing = _spacingEdit->text().toDouble(&ok);
    if (!ok) {
        showInputNumberWarning();
        _spacingEdit->setFocus();
        return;
    }
    _spacing = std::abs(_spacing);
    if (!(_spacing <= kMaxSpacing)) {
        showRangeWarning(0, kMaxSpacing);
        _spacingEdit->setFocus();
        return;
    }

    if (!resolveFontFile()) {
        showCriticalMessage(tr("Font file not found!"));
        return;
    }
    accept();
}

bool SketchTextDialog::resolveFontFile()
{
    _fontFile.clear();
    _faceIndex = 0;
    // Face names in font files are English whatever the interface language.
    const QString family = _font.family();
    const QString bold = QStringLiteral(" Bold");
    const QString italic = QStringLiteral(" Italic");
    QStringList candidates;
    if (isBold(_font) && isSlanted(_font))
        candidates << family + bold + italic << family + italic + bold;
    else if (isBold(_font))
        candidates << family + bold;
    else if (isSlanted(_font))
        candidates << family + italic;
    candidates << family;
    for (const QString& candidate : candidates) {
        std::pair<std::string, int32_t> found = FontRegistry::instance().findFont(candidate.toStdWString());
        if (!found.first.empty()) {
            _fontFile = std::move(found.first);
            _faceIndex = found.second;
            return true;
        }
    }
    return false;
}

void SketchTextDialog::onCancelBtnClicked()
{
    reject();
}

void SketchTextDialog::keyPressEvent(QKeyEvent* event)
{
    QWidget::keyPressEvent(event);
}

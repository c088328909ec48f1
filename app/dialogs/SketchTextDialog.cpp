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
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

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

// Qt's font dialog lists every family it knows, the generic "Serif" and
// "Sans Serif" among them, whether a font file brings it under a face name
// the registry can find or not. Its family list is trimmed to the families
// that make text; the list is trimmed again whenever the dialog fills it
// anew (another writing system, another current font), once the dialog has
// done with the full list.
void trimFamilyList(QListView* families, QStringListModel* model)
{
    const QStringList all = model->stringList();
    QStringList kept;
    for (const QString& family : all) {
        if (SketchTextDialog::canOpenFamily(family))
            kept << family;
    }
    if (kept == all)
        return;
    const QModelIndex current = families->currentIndex();
    const QString chosen = current.isValid() ? all.value(current.row()) : QString();
    model->setStringList(kept);
    if (kept.isEmpty())
        return;
    // Selecting the row makes the dialog show the family's styles.
    families->setCurrentIndex(model->index(std::max(0, static_cast<int>(kept.indexOf(chosen)))));
}

}  // namespace

void SketchTextDialog::offerOnlyOpenableFamilies(QFontDialog& dialog)
{
    // The first list of the dialog is its family list.
    auto* families = dialog.findChild<QListView*>();
    auto* model = families ? qobject_cast<QStringListModel*>(families->model()) : nullptr;
    if (!model)
        return;
    trimFamilyList(families, model);
    connect(
        model, &QAbstractItemModel::modelReset, families, [families, model] { trimFamilyList(families, model); },
        Qt::QueuedConnection);
}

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
    // A dialog of the desktop's own would list families no face name of
    // the registry's can reach.
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    dialog.setWindowTitle(tr("Select Font"));
    offerOnlyOpenableFamilies(dialog);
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

QStringList SketchTextDialog::faceNamesOf(const QFont& font)
{
    // Face names in font files are English whatever the interface language.
    // Fonts name slanted faces Italic or Oblique, and many name the upright
    // face of a family "F Regular" rather than "F".
    const QString family = font.family();
    const QString bold = QStringLiteral(" Bold");
    QString slant = QStringLiteral(" Italic");
    QString otherSlant = QStringLiteral(" Oblique");
    if (font.style() == QFont::StyleOblique)
        std::swap(slant, otherSlant);
    QStringList names;
    if (isBold(font) && isSlanted(font))
        names << family + bold + slant << family + slant + bold << family + bold + otherSlant
              << family + otherSlant + bold;
    else if (isBold(font))
        names << family + bold;
    else if (isSlanted(font))
        names << family + slant << family + otherSlant;
    names << family << family + QStringLiteral(" Regular");
    return names;
}

std::pair<std::string, int32_t> SketchTextDialog::findFontFile(const QFont& font)
{
    for (const QString& name : faceNamesOf(font)) {
        std::pair<std::string, int32_t> found = FontRegistry::instance().findFont(name.toStdWString());
        if (!found.first.empty())
            return found;
    }
    return {std::string(), 0};
}

bool SketchTextDialog::canOpenFamily(const QString& family)
{
    // The font dialog hands over the family in one of the styles it offers
    // for it: each of them must find a face.
    const QFontDatabase fonts;
    const QStringList styles = fonts.styles(family);
    if (styles.isEmpty())
        return !findFontFile(QFont(family)).first.empty();
    for (const QString& style : styles) {
        if (findFontFile(fonts.font(family, style, 12)).first.empty())
            return false;
    }
    return true;
}

bool SketchTextDialog::resolveFontFile()
{
    std::pair<std::string, int32_t> found = findFontFile(_font);
    _fontFile = std::move(found.first);
    _faceIndex = _fontFile.empty() ? 0 : found.second;
    return !_fontFile.empty();
}

void SketchTextDialog::onCancelBtnClicked()
{
    reject();
}

void SketchTextDialog::keyPressEvent(QKeyEvent* event)
{
    QWidget::keyPressEvent(event);
}

#pragma once

#include <QDialog>
#include <QFont>
#include <QStringList>

#include <cstdint>
#include <string>
#include <utility>

class QFontDialog;
class QLabel;
class QLineEdit;
class QPushButton;

// Text, height, horizontal spacing and font of sketch text. On OK the font
// picked by name is resolved to the font file and face whose outlines the
// kernel reads.
class SketchTextDialog : public QDialog {
    Q_OBJECT

public:
    // What the previous use of the dialog accepted.
    struct LastUsed {
        std::wstring text;
        double height = 10.0;
        double spacing = 1.0;
        QFont font;
    };

    // Without last-used values: empty text, height 10, spacing 1 and the
    // first installed of the default families.
    explicit SketchTextDialog(QWidget* parent = nullptr, const LastUsed* lastUsed = nullptr);

    // After acceptance: the text, its height and spacing, the font chosen,
    // and the file (local 8-bit encoding, never empty) and face it resolved to.
    const std::wstring& getText() const { return _text; }
    double getHeight() const { return _height; }
    double getSpacing() const { return _spacing; }
    const QFont& getFont() const { return _font; }
    const std::string& getFontFile() const { return _fontFile; }
    int32_t getFaceIndex() const { return _faceIndex; }

    // The font as the dialog describes it: family, then " Bold" and
    // " Italic" (translated) as they apply; empty without a family.
    static QString describeFont(const QFont& font);

    // The face names tried for the font, most fitting first: the family with
    // " Bold" and " Italic" or " Oblique" as they apply, then the family
    // alone and with " Regular".
    static QStringList faceNamesOf(const QFont& font);
    // The file (local 8-bit encoding) and face of the first of those names
    // the font registry knows; an empty path when it knows none.
    static std::pair<std::string, int32_t> findFontFile(const QFont& font);
    // Text can be made in the family, in every style the font dialog offers
    // for it.
    static bool canOpenFamily(const QString& family);

public slots:
    void onOkBtnClicked();
    void onCancelBtnClicked();
    void onFontBtnClicked();

protected:
    // Neither Escape nor Return is the dialog's: only its buttons and the
    // window's close button end it.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The font dialog offers only the families that make text.
    static void offerOnlyOpenableFamilies(QFontDialog& dialog);
    // Finds the font file and face of the current font; false when none.
    bool resolveFontFile();

    QLineEdit* _textEdit;
    QLineEdit* _heightEdit;
    QLineEdit* _spacingEdit;
    QPushButton* _fontButton;
    QLabel* _fontLabel;
    std::wstring _text;
    double _height = 10.0;
    double _spacing = 1.0;
    QFont _font;
    std::string _fontFile;
    int32_t _faceIndex = 0;
};

// The sketch text dialog and the font registry behind it, on the font files
// that Debian's font packages install.

#include "DialogTestSupport.h"

#include "dialogs/FontRegistry.h"
#include "dialogs/SketchTextDialog.h"
#include "shell/Application.h"

#include <xj3d/Sketch.h>
#include <xj3d/SketchText.h>

#include <orvextest/ModelBuilder.h>
#include <orvextest/TestData.h>
#include <orvextest/TestFolders.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QListView>

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <iostream>

using namespace dialog_test;

namespace {

// Checks how a face name or a QFont becomes a font file path and a face index, first in the
// registry alone and then through the sketch text dialog. The dialog tests queue answers in a
// script, run the dialog, and read its getters once it has been accepted. The widest test goes on
// from there: it takes characters out of the resolved face with FreeType and has the kernel turn
// them into sketch curves. Tests that need particular font files skip when those are absent. The
// registry from instance() is shared by the whole process, so its first caller pays for building
// it.
const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kDejaVuSerifBoldItalic = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-BoldItalic.ttf";
const char* const kMicroHei = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
// Its only face is named "DejaVuMathTeXGyre-Regular": neither the family nor
// the family with " Regular".
const char* const kDejaVuMath = "/usr/share/fonts/truetype/dejavu/DejaVuMathTeXGyre.ttf";
// Amiri names every face, the upright one too, with its style: "Amiri Regular".
const char* const kAmiriRegular = "/usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Regular.ttf";

// An empty path gives an empty name, so a font that was not found compares equal to the empty file
// column in the tables below.
QString fileName(const std::string& path)
{
    return QFileInfo(QFile::decodeName(path.c_str())).fileName();
}

// Bold and italic go in as flags on the family, the way a font dialog reports them, and not as
// part of a face name.
QFont makeFont(const QString& family, bool bold, bool italic)
{
    QFont font(family);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// The times are printed and recorded but not judged. The first one includes building the registry
// only if nothing earlier in the process has called instance().
TEST(FontRegistryTest, TheFirstLookupBuildsTheRegistryOfTheSystemFonts)
{
    ORVEXTEST_SKIP_WITHOUT(kDejaVuSans, "fonts-dejavu-core");
    QElapsedTimer timer;
    timer.start();
    // instance() is called inside the timed expression on purpose, so that the building of the
    // registry counts towards the first lookup.
    const std::pair<std::string, int32_t> found = FontRegistry::instance().findFont(L"DejaVu Sans");
    const qint64 firstMs = timer.elapsed();
    timer.restart();
    const FontRegistry& again = FontRegistry::instance();
    again.findFont(L"DejaVu Sans Bold");
    const qint64 laterMs = timer.elapsed();
    std::cout << "first font lookup (builds the registry of " << again.fontFiles.size() << " files, "
              << again.faces.size() << " names): " << firstMs << " ms; a later lookup: " << laterMs << " ms\n";
    // Goes into the test report as a property of this test, where runs can be compared without
    // reading the console output.
    RecordProperty("firstFontLookupMs", static_cast<int>(firstMs));

    EXPECT_EQ(fileName(found.first), "DejaVuSans.ttf");
    EXPECT_EQ(found.second, 0);
    // Compares addresses, not contents: a second registry with equal entries would fail here.
    EXPECT_EQ(&again, &FontRegistry::instance()) << "one registry per process";
}

// Pins down that the registry matches a face's own names and leaves style guessing to its callers.
TEST(FontRegistryTest, NamesResolveToTheirFileAndFace)
{
    ORVEXTEST_SKIP_WITHOUT(kDejaVuSans, "fonts-dejavu-core");
    ORVEXTEST_SKIP_WITHOUT(kMicroHei, "fonts-wqy-microhei");
    struct Case {
        std::wstring name;
        QString file;  // empty: not found
        int32_t face;
    };
    // The collection file holds several faces, so file and index are needed together: the plain
    // and the Mono name share wqy-microhei.ttc and differ in 0 and 1. The Chinese name leads to
    // the same face as the Mono name, so one face can be found under more than one name. "DejaVu
    // Sans Italic" fails because that face calls itself Oblique. A failed lookup gives an empty
    // path and index 0.
    const Case cases[] = {
        {L"DejaVu Sans", "DejaVuSans.ttf", 0},
        {L"DejaVu Sans Bold", "DejaVuSans-Bold.ttf", 0},
        {L"DejaVu Sans Oblique", "DejaVuSans-Oblique.ttf", 0},
        {L"WenQuanYi Micro Hei", "wqy-microhei.ttc", 0},
        {L"WenQuanYi Micro Hei Mono", "wqy-microhei.ttc", 1},
        {L"\u6587\u6cc9\u9a7f\u7b49\u5bbd\u5fae\u7c73\u9ed1", "wqy-microhei.ttc", 1},
        {L"DejaVu Sans Italic", "", 0},
        {L"Orvex No Such Font", "", 0},
        {L"", "", 0},
    };
    const FontRegistry& registry = FontRegistry::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromStdWString(c.name).toStdString());
        const std::pair<std::string, int32_t> found = registry.findFont(c.name);
        EXPECT_EQ(fileName(found.first), c.file);
        EXPECT_EQ(found.second, c.face);
        // Index 0 is also what a failed lookup returns, so the path is what tells the two apart;
        // for the rows that are found it must lead to a real file.
        if (!c.file.isEmpty()) {
            EXPECT_TRUE(orvextest::fileExists(found.first.c_str()));
        }
    }
}

// Builds registries on folders of its own, which leaves the shared one untouched and makes the
// number of files predictable.
TEST(FontRegistryTest, SubfoldersAreSearchedAndTheFirstFolderKeepsAName)
{
    ORVEXTEST_SKIP_WITHOUT(kDejaVuSans, "fonts-dejavu-core");
    ORVEXTEST_SKIP_WITHOUT(kMicroHei, "fonts-wqy-microhei");
    const QString root = QString::fromStdString(orvextest::makeTemporaryFolder("orvex-fonts"));
    // With an empty root the paths below would start at "/first" in the file system's own root, so
    // the test stops here.
    ASSERT_FALSE(root.isEmpty());
    // Two fonts folders with the same face, each two levels down, and a
    // collection in the second.
    const QString first = root + "/first";
    const QString second = root + "/second";
    ASSERT_TRUE(QDir().mkpath(first + "/truetype/dejavu"));
    ASSERT_TRUE(QDir().mkpath(second + "/truetype/more"));
    ASSERT_TRUE(QFile::copy(kDejaVuSans, first + "/truetype/dejavu/DejaVuSans.ttf"));
    // The new base name and the upper-case extension show that the face name is read from the
    // font's content and that ".TTF" is accepted like ".ttf".
    ASSERT_TRUE(QFile::copy(kDejaVuSans, second + "/truetype/more/Copy.TTF"));
    ASSERT_TRUE(QFile::copy(kMicroHei, second + "/truetype/more/wqy-microhei.ttc"));
    // Not a font file, whatever its content.
    ASSERT_TRUE(QFile::copy(kDejaVuSans, second + "/truetype/more/DejaVuSans.txt"));

    struct Case {
        const char* name;
        QStringList folders;
        QString dejaVuIn;  // the folder whose file brings "DejaVu Sans"
        // Font files the registry should list: one from the first folder and two from the second
        // make 3. The .txt copy must not raise that to 4.
        std::size_t files;
    };
    // The first two rows differ only in folder order, and the folder listed first must supply
    // "DejaVu Sans". The file of the later folder is still counted, although its name is already
    // taken.
    const Case cases[] = {
        {"first, second", {first, second}, first, 3},
        {"second, first", {second, first}, second, 3},
        {"a missing folder is passed over", {root + "/missing", first}, first, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FontRegistry registry(c.folders);
        EXPECT_EQ(registry.fontFiles.size(), c.files);
        const std::pair<std::string, int32_t> found = registry.findFont(L"DejaVu Sans");
        // The slash ends the comparison at a folder boundary, so a sibling folder whose name
        // merely begins the same way would not match.
        EXPECT_TRUE(QFile::decodeName(found.first.c_str()).startsWith(c.dejaVuIn + "/")) << found.first;
        const std::pair<std::string, int32_t> mono = registry.findFont(L"WenQuanYi Micro Hei Mono");
        // The file count tells whether the second folder took part, and only that folder holds the
        // collection. With 3 files the Mono face is found at index 1; with 1 file the lookup
        // fails, with index 0 and an empty path.
        EXPECT_EQ(mono.second, c.files == 3 ? 1 : 0);
        EXPECT_EQ(mono.first.empty(), c.files != 3);
    }
    // The loop above uses EXPECT checks, which do not return, so a failed row still reaches this
    // removal.
    QDir(root).removeRecursively();
}

TEST(SketchTextDialogTest, OpensWithTheDefaultsAndAFamilyThatResolves)
{
    ORVEXTEST_SKIP_WITHOUT(kDejaVuSans, "fonts-dejavu-core");
    const QFontDatabase fonts;
    // Were one of these families present, the dialog could open with it, and the check below that
    // allows just two families would say nothing about the fallback.
    for (const char* family : {"Microsoft YaHei", "Noto Sans SC", "SimHei", "SimSun"})
        EXPECT_FALSE(fonts.hasFamily(family)) << family << " is installed: the fallbacks go untested";

    SketchTextDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Sketch Text");
    EXPECT_TRUE(field(dialog, "text")->text().isEmpty());
    EXPECT_EQ(field(dialog, "height")->text(), "10");
    EXPECT_EQ(field(dialog, "spacing")->text(), "1");
    const QString family = dialog.getFont().family();
    EXPECT_TRUE(family == "WenQuanYi Micro Hei" || family == "DejaVu Sans") << family.toStdString();
    // The label carries no style words here, because the default font is neither bold nor italic.
    EXPECT_EQ(dialog.findChild<QLabel*>("font")->text(), family);
    // The bare family name has to be a face name in the registry too, or pressing Ok on an
    // untouched font would depend on a fallback name.
    EXPECT_FALSE(FontRegistry::instance().findFont(family.toStdWString()).first.empty());
}

// Each refused row has a single bad value, so the expected message and focus point to one check
// and do not depend on the order of the checks.
TEST(SketchTextDialogTest, ChecksTextHeightAndSpacing)
{
    ORVEXTEST_SKIP_WITHOUT(kDejaVuSans, "fonts-dejavu-core");
    struct Case {
        const char* name;
        QString text, height, spacing;
        // QDialog::Accepted when Ok goes through, -1 when the input is refused and the dialog has
        // not ended by itself.
        int result;
        QString message;
        QString focus;
    };
    const QString heightRange =
        "Please enter a number that is greater than or equal to 0.01 and less than or equal to 10000.";
    // The rows sit on both sides of the limits. For the height 0.005 and 10000.5 fail while 0.01
    // and 10000 pass; for the spacing 0 and 10000 pass while 10001 fails. Zero is therefore a
    // valid spacing but not a valid height. An empty number field gets a message of its own
    // instead of the range message.
    const Case cases[] = {
        {"empty text", "", "10", "1", -1, "Text is empty!", "text"},
        {"height 0.005", "Ab", "0.005", "1", -1, heightRange, "height"},
        {"height 10000.5", "Ab", "10000.5", "1", -1, heightRange, "height"},
        {"no height", "Ab", "", "1", -1, "Please input number.", "height"},
        {"no spacing", "Ab", "5", "", -1, "Please input number.", "spacing"},
        {"spacing 10001", "Ab", "5", "10001", -1,
         "Please enter a number that is greater than or equal to 0 and less than or equal to 10000.", "spacing"},
        {"height 0.01", "Ab", "0.01", "0", QDialog::Accepted, "", ""},
        {"height 10000", "\u6587\u5b57", "10000", "10000", QDialog::Accepted, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SketchTextDialog dialog;
        button(dialog, "Ok")->setObjectName("Ok");
        const Attempt outcome = attempt(dialog, [&](QDialog& d) {
            typeInto(field(d, "text"), c.text);
            typeInto(field(d, "height"), c.height);
            typeInto(field(d, "spacing"), c.spacing);
            click(d, "Ok");
        });
        EXPECT_EQ(outcome.result, c.result);
        // The whole list is compared, so a second message box after the expected one fails the
        // row, as does any box in an accepted row.
        EXPECT_EQ(messageTexts(outcome), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        if (c.result == QDialog::Accepted) {
            EXPECT_EQ(QString::fromStdWString(dialog.getText()), c.text);
            EXPECT_DOUBLE_EQ(dialog.getHeight(), c.height.toDouble());
            EXPECT_DOUBLE_EQ(dialog.getSpacing(), c.spacing.toDouble());
            // The row sets no font, so this also shows that the default font was resolved to a
            // file on the way to being accepted.
            EXPECT_TRUE(orvextest::fileExists(dialog.getFontFile().c_str())) << dialog.getFontFile();
        } else {
            // A refusal leads the user back to the field at fault, which is recognised here by its
            // object name.
            EXPECT_EQ(outcome.focus, c.focus);
        }
    }
}

// Starts each dialog with a given font through LastUsed, which avoids going through the font
// dialog for every style.
TEST(SketchTextDialogTest, ResolvesBoldAndItalicToTheirFaces)
{
    ORVEXTEST_SKIP_WITHOUT(kDejaVuSans, "fonts-dejavu-core");
    ORVEXTEST_SKIP_WITHOUT(kMicroHei, "fonts-wqy-microhei");
    struct Case {
        const char* name;
        QFont font;
        // What the label shows: the family followed by "Bold" and "Italic" as they apply, whatever
        // the face itself is called.
        QString description;
        QString file;  // empty: "Font file not found!"
        int32_t face;
    };
    // The italic rows are the interesting ones. The label reads "DejaVu Sans Italic", a name the
    // registry does not know, yet the Oblique file must be found, so the dialog has to try more
    // names than the one it shows. The unknown family has no such way out and must be reported.
    const Case cases[] = {
        {"regular", makeFont("DejaVu Sans", false, false), "DejaVu Sans", "DejaVuSans.ttf", 0},
        {"bold", makeFont("DejaVu Sans", true, false), "DejaVu Sans Bold", "DejaVuSans-Bold.ttf", 0},
        // DejaVu names its slanted faces Oblique.
        {"italic", makeFont("DejaVu Sans", false, true), "DejaVu Sans Italic", "DejaVuSans-Oblique.ttf", 0},
        {"bold italic", makeFont("DejaVu Sans", true, true), "DejaVu Sans Bold Italic",
         "DejaVuSans-BoldOblique.ttf", 0},
        {"the second face of a collection", makeFont("WenQuanYi Micro Hei Mono", false, false),
         "WenQuanYi Micro Hei Mono", "wqy-microhei.ttc", 1},
        {"a Chinese family name", makeFont("\u6587\u6cc9\u9a7f\u7b49\u5bbd\u5fae\u7c73\u9ed1", false, false),
         "\u6587\u6cc9\u9a7f\u7b49\u5bbd\u5fae\u7c73\u9ed1", "wqy-microhei.ttc", 1},
        {"an unknown family", makeFont("Orvex No Such Font", true, false), "Orvex No Such Font Bold", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the dialog, which gets a pointer to it, so it is destroyed after the
        // dialog. Its values are text, height, spacing and font, in that order.
        const SketchTextDialog::LastUsed lastUsed{L"Ab", 5.0, 0.5, c.font};
        SketchTextDialog dialog(nullptr, &lastUsed);
        EXPECT_EQ(field(dialog, "text")->text(), "Ab");
        // Stored numbers come back in their short form: 5.0 is shown as "5" and 0.5 as "0.5",
        // without padding zeros.
        EXPECT_EQ(field(dialog, "height")->text(), "5");
        EXPECT_EQ(field(dialog, "spacing")->text(), "0.5");
        EXPECT_EQ(dialog.findChild<QLabel*>("font")->text(), c.description);
        const Attempt outcome = attempt(dialog, [](QDialog& d) { click(d, "Ok"); });
        if (c.file.isEmpty()) {
            EXPECT_EQ(outcome.result, -1);
            // Has to be an ASSERT, because the next lines index the first message and would read
            // past the end of an empty list.
            ASSERT_EQ(outcome.messages.size(), 1u);
            EXPECT_EQ(outcome.messages[0].text, "Font file not found!");
            EXPECT_EQ(outcome.messages[0].icon, QMessageBox::Critical);
            EXPECT_EQ(outcome.messages[0].title, Application::instance()->getTitle());
            // The dialog was not accepted in this row, so there is no file or face to compare.
            continue;
        }
        // Stops the test on a refusal, since file and face index mean something only after the
        // dialog was accepted.
        ASSERT_EQ(outcome.result, QDialog::Accepted);
        EXPECT_EQ(fileName(dialog.getFontFile()), c.file);
        EXPECT_EQ(dialog.getFaceIndex(), c.face);
    }
}

// Runs two nested dialogs. The answers are used in the order in which the dialogs appear: the
// first drives the sketch text dialog, and the second drives the font dialog opened from within
// the first.
TEST(SketchTextDialogTest, AFontChosenInTheFontDialogResolvesToItsFace)
{
    ORVEXTEST_SKIP_WITHOUT(kDejaVuSerifBoldItalic, "fonts-dejavu-extra");
    SketchTextDialog dialog;
    QString fontDialogTitle;
    QString label;
    DialogScript script;
    script.answer([&](QDialog& d) {
        typeInto(field(d, "text"), "Orvex");
        click(d, "Font...");
        // The click above comes back once the font dialog has closed, so the label already shows
        // the chosen font at this point.
        label = d.findChild<QLabel*>("font")->text();
        click(d, "Ok");
    });
    script.answer([&](QDialog& fonts) {
        fontDialogTitle = fonts.windowTitle();
        // The script hands over a plain QDialog. The cast relies on the second dialog being a
        // QFontDialog, which the class name check further down confirms.
        static_cast<QFontDialog&>(fonts).setCurrentFont(makeFont("DejaVu Serif", true, true));
        DialogScript::clicking(QMessageBox::Ok)(fonts);
    });
    ASSERT_EQ(DialogRunner::exec(dialog), QDialog::Accepted);
    // Guards the indexing of the second entry below, and shows that no message box joined the two
    // dialogs.
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown()[1].className, "QFontDialog");
    EXPECT_FALSE(script.shown()[1].hasParent);
    EXPECT_EQ(fontDialogTitle, "Select Font");
    EXPECT_EQ(label, "DejaVu Serif Bold Italic");
    EXPECT_EQ(fileName(dialog.getFontFile()), "DejaVuSerif-BoldItalic.ttf");
    EXPECT_EQ(dialog.getFaceIndex(), 0);
    EXPECT_TRUE(script.allAnswered());
}

// Ok is never pressed here, so this test needs no particular font file.
TEST(SketchTextDialogTest, OnlyTheButtonsAndTheCloseButtonEndIt)
{
    SketchTextDialog dialog;
    bool openAfterKeys = false;
    const Attempt outcome = attempt(dialog, [&](QDialog& d) {
        // With text filled in and the default height and spacing, a Return that reached Ok would
        // go on towards accepting the dialog and not stop at the empty text message.
        typeInto(field(d, "text"), "Ab");
        // A plain QDialog rejects on Escape and presses its default button on Return. The two keys
        // go to different fields so that neither depends on one particular line edit.
        QTest::keyClick(field(d, "text"), Qt::Key_Escape);
        QTest::keyClick(field(d, "height"), Qt::Key_Return);
        // Has to be read before close(), because afterwards the dialog is hidden whatever the keys
        // did.
        openAfterKeys = d.isVisible();
        // What the window's close button sends.
        d.close();
    });
    EXPECT_TRUE(openAfterKeys) << "Escape and Return leave the dialog open";
    EXPECT_TRUE(outcome.messages.empty());
    EXPECT_EQ(outcome.result, QDialog::Rejected);
}

// The font dialog's family list: the list that shows "DejaVu Sans".
QListView* familyList(QDialog& fonts)
{
    // The font dialog has several list views, for styles and sizes as well as families, so the
    // right one is told apart by its content. A list without a model is passed over.
    for (QListView* list : fonts.findChildren<QListView*>()) {
        const QAbstractItemModel* model = list->model();
        for (int row = 0; model && row < model->rowCount(); ++row)
            if (model->index(row, 0).data().toString() == "DejaVu Sans")
                return list;
    }
    // Null also when "DejaVu Sans" is not offered; callers must be ready for that.
    return nullptr;
}

// A null list gives no rows, so the result of familyList can be passed straight in.
QStringList rowsOf(const QListView* list)
{
    QStringList rows;
    for (int row = 0; list && row < list->model()->rowCount(); ++row)
        rows << list->model()->index(row, 0).data().toString();
    return rows;
}

// The families the font dialog offers when the user opens it from the
// sketch text dialog.
QStringList familiesOffered()
{
    // Filled from inside the second answer, while the font dialog is open, and returned after both
    // dialogs have been cancelled.
    QStringList offered;
    SketchTextDialog dialog;
    DialogScript script;
    script.answer([](QDialog& d) {
        click(d, "Font...");
        // Runs after the font dialog has gone, and closes the outer dialog so that exec() returns.
        click(d, "Cancel");
    });
    script.answer([&](QDialog& fonts) {
        // The list is settled once the dialog's queued work is done.
        QCoreApplication::processEvents();
        offered = rowsOf(familyList(fonts));
        DialogScript::clicking(QMessageBox::Cancel)(fonts);
    });
    DialogRunner::exec(dialog);
    return offered;
}

// Up to three characters that the face's own character map (the one the
// kernel's text maker looks characters up in) gives glyphs with outlines,
// in the map's order; control characters and surrogates are passed over.
// A face may map a character to an empty glyph, and many symbol faces map
// no letters at all.
std::wstring outlinedCharacters(const std::string& file, int32_t faceIndex)
{
    // Stays empty when FreeType cannot start, when the face cannot be opened, or when no mapped
    // character has an outline. The caller treats these cases alike.
    std::wstring text;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return text;
    FT_Face face = nullptr;
    if (FT_New_Face(library, file.c_str(), faceIndex, &face) == 0) {
        FT_UInt glyph = 0;
        // FreeType reports the end of the character map with glyph 0, so the loop must test the
        // glyph and not the code. It also ends as soon as three characters are collected.
        for (FT_ULong code = FT_Get_First_Char(face, &glyph); glyph != 0 && text.size() < 3;
             code = FT_Get_Next_Char(face, code, &glyph)) {
            // Leaves out 0x00 to 0x1F and 0x7F to 0x9F. The space, 0x20, passes this test but has
            // no contours and is dropped further down.
            const bool control = code < 0x20 || (code >= 0x7F && code < 0xA0);
            const bool surrogate = code >= 0xD800 && code < 0xE000;
            // FT_LOAD_NO_SCALE loads the glyph in font units, so no character size has to be set
            // first. Counting contours does not depend on the scale.
            if (control || surrogate || FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) != 0)
                continue;
            // The format is checked before the outline is read, since a bitmap glyph has no
            // contours to count.
            if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && face->glyph->outline.n_contours > 0)
                text += static_cast<wchar_t>(code);
        }
        // Only a face that was opened is released, and before the library it belongs to.
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return text;
}

// Sketch curves that the kernel's text maker, as the text command runs it,
// makes of `text` in the face.
int curvesOfText(const std::wstring& text, const std::string& file, int32_t faceIndex)
{
    // A new database for each call, so the curves counted come from this text alone.
    xjdb::Database database;
    orvextest::ModelBuilder model(database);
    xj3d::MakeSketchText::Data data;
    data.text = text;
    data.fontFile = file;
    data.faceIndex = static_cast<uint32_t>(faceIndex);
    data.height = 10.0;
    xj3d::MakeSketchText maker(data);
    xj3d::Sketch* sketch = nullptr;
    // Starts as a failure, so the result is 0 unless perform() itself reports success.
    xj::ErrorStatus status = -1;
    model.inLeaf([&](xjdb::Transaction& leaf) {
        // The sketch has to be in the database before the text maker can add curves to it, and
        // both steps share one transaction.
        model.added(leaf, xj3d::Sketch::create(&database, xj3d::SketchPlane(), sketch), sketch);
        status = maker.perform(&database, &leaf, sketch);
    });
    // A failed run and a text without curves both give 0, so a caller needs only to test for more
    // than 0.
    return status == 0 ? static_cast<int>(maker.getCreatedCurves().size()) : 0;
}

// Takes the list of offered families first and then goes through the full path for each: click the
// family, accept, and make curves from its face.
TEST(SketchTextDialogTest, TheFontDialogOffersOnlyFamiliesThatMakeText)
{
    ORVEXTEST_SKIP_WITHOUT(kDejaVuSans, "fonts-dejavu-core");
    const QStringList offered = familiesOffered();
    std::cout << "families offered: " << offered.join(", ").toStdString() << '\n';
    EXPECT_TRUE(offered.contains("DejaVu Sans"));
    // Qt's generic families, which no font file brings.
    for (const char* generic : {"Serif", "Sans Serif", "Monospace"})
        EXPECT_FALSE(offered.contains(generic)) << generic;
    // Qt's own list serves as the contrast: the families missing from the dialog must be known to
    // Qt, or their absence would prove nothing.
    const QStringList known = QFontDatabase().families();
    EXPECT_TRUE(known.contains("Sans Serif")) << "Qt lists the generic family the dialog leaves out";
    // These fonts are optional, so their checks are left out when the files are absent instead of
    // skipping the whole test.
    if (orvextest::fileExists(kDejaVuMath)) {
        EXPECT_TRUE(known.contains("DejaVu Math TeX Gyre"));
        EXPECT_FALSE(offered.contains("DejaVu Math TeX Gyre")) << "no face of it is named after the family";
    }
    if (orvextest::fileExists(kAmiriRegular))
        EXPECT_TRUE(offered.contains("Amiri"));

    // Each family chosen with a click in the font dialog, as a user does.
    for (const QString& family : offered) {
        SCOPED_TRACE(family.toStdString());
        SketchTextDialog dialog;
        QString chosen;
        DialogScript script;
        script.answer([](QDialog& d) {
            typeInto(field(d, "text"), "Ab");
            click(d, "Font...");
            click(d, "Ok");
        });
        script.answer([&](QDialog& fonts) {
            QCoreApplication::processEvents();
            QListView* list = familyList(fonts);
            // A failed ASSERT leaves this answer only, not the test. The checks on the chosen
            // family and on the result after exec() then decide.
            ASSERT_NE(list, nullptr);
            const int row = static_cast<int>(rowsOf(list).indexOf(family));
            ASSERT_GE(row, 0);
            const QModelIndex index = list->model()->index(row, 0);
            // The row may lie outside the visible part of the list. It must be scrolled into view
            // before its rectangle gives a point that can be clicked.
            list->scrollTo(index);
            // Item views receive their mouse events on the viewport, and visualRect() is in
            // viewport coordinates too.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(index).center());
            // Read before Ok is pressed, to show that the click itself selected the family.
            chosen = static_cast<QFontDialog&>(fonts).currentFont().family();
            DialogScript::clicking(QMessageBox::Ok)(fonts);
        });
        // A spare third answer, which is why this test counts the dialogs shown and does not ask
        // whether every answer was used.
        script.click(QMessageBox::Ok);  // "Font file not found!", should it come
        const int result = DialogRunner::exec(dialog);
        EXPECT_EQ(chosen, family);
        ASSERT_EQ(result, QDialog::Accepted) << "the family offered has no font file";
        EXPECT_EQ(script.shown().size(), 2u) << "no message box";
        // The characters come from the face itself and not from the "Ab" typed above, since a
        // symbol face need not have letters.
        const std::wstring text = outlinedCharacters(dialog.getFontFile(), dialog.getFaceIndex());
        ASSERT_FALSE(text.empty()) << dialog.getFontFile() << " outlines no character it maps";
        EXPECT_GT(curvesOfText(text, dialog.getFontFile(), dialog.getFaceIndex()), 0)
            << dialog.getFontFile() << ": " << QString::fromStdWString(text).toStdString();
    }
}

// Separates the two layers: the registry fails on "Amiri" and succeeds on "Amiri Regular", so it
// is the dialog that has to bridge the gap.
TEST(SketchTextDialogTest, AFamilyWhoseUprightFaceIsNamedRegularIsFoundByItsFamilyName)
{
    ORVEXTEST_SKIP_WITHOUT(kAmiriRegular, "fonts-hosny-amiri");
    // The registry keeps to exact face names.
    EXPECT_TRUE(FontRegistry::instance().findFont(L"Amiri").first.empty());
    EXPECT_EQ(fileName(FontRegistry::instance().findFont(L"Amiri Regular").first), "Amiri-Regular.ttf");
    struct Case {
        const char* name;
        QFont font;
        QString file;
    };
    // Bold is found under its own name. Italic finds neither an Italic nor an Oblique face and
    // ends at the upright file instead of the "Font file not found!" message.
    const Case cases[] = {
        {"regular", makeFont("Amiri", false, false), "Amiri-Regular.ttf"},
        {"bold", makeFont("Amiri", true, false), "Amiri-Bold.ttf"},
        // Amiri calls its slanted faces "Slanted": the upright face is next.
        {"italic", makeFont("Amiri", false, true), "Amiri-Regular.ttf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The text is an Arabic letter, and the spacing of 0 is the lowest value the dialog
        // accepts.
        const SketchTextDialog::LastUsed lastUsed{L"\u0628", 5.0, 0.0, c.font};
        SketchTextDialog dialog(nullptr, &lastUsed);
        const Attempt outcome = attempt(dialog, [](QDialog& d) { click(d, "Ok"); });
        ASSERT_EQ(outcome.result, QDialog::Accepted) << messageTexts(outcome).join("; ").toStdString();
        EXPECT_EQ(fileName(dialog.getFontFile()), c.file);
        EXPECT_EQ(dialog.getFaceIndex(), 0);
    }
    // Answers for a family without opening a dialog and agrees with the results above: "Amiri"
    // counts although no face has exactly that name, while Qt's generic "Sans Serif" does not.
    EXPECT_TRUE(SketchTextDialog::canOpenFamily("Amiri"));
    EXPECT_FALSE(SketchTextDialog::canOpenFamily("Sans Serif"));
}

}  // namespace

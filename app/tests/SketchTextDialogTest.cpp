// The sketch text dialog and the font registry behind it, on the font files
// that Debian's font packages install.

#include "DialogTestSupport.h"

#include "dialogs/FontRegistry.h"
#include "dialogs/SketchTextDialog.h"
#include "shell/Application.h"

#include <orvextest/TestData.h>
#include <orvextest/TestFolders.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>

#include <gtest/gtest.h>

#include <iostream>

using namespace dialog_test;

namespace {

const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kDejaVuSerifBoldItalic = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-BoldItalic.ttf";
const char* const kMicroHei = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

QString fileName(const std::string& path)
{
    return QFileInfo(QFile::decodeName(path.c_str())).fileName();
}

QFont makeFont(const QString& family, bool bold, bool italic)
{
    QFont font(family);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

TEST(FontRegistryTest, TheFirstLookupBuildsTheRegistryOfTheSystemFonts)
{
    ORVEXTEST_SKIP_WITHOUT(kDejaVuSans, "fonts-dejavu-core");
    QElapsedTimer timer;
    timer.start();
    const std::pair<std::string, int32_t> found = FontRegistry::instance().findFont(L"DejaVu Sans");
    const qint64 firstMs = timer.elapsed();
    timer.restart();
    const FontRegistry& again = FontRegistry::instance();
    again.findFont(L"DejaVu Sans Bold");
    const qint64 laterMs = timer.elapsed();
    std::cout << "first font lookup (builds the registry of " << again.fontFiles.size() << " files, "
              << again.faces.size() << " names): " << firstMs << " ms; a later lookup: " << laterMs << " ms\n";
    RecordProperty("firstFontLookupMs", static_cast<int>(firstMs));

    EXPECT_EQ(fileName(found.first), "DejaVuSans.ttf");
    EXPECT_EQ(found.second, 0);
    EXPECT_EQ(&again, &FontRegistry::instance()) << "one registry per process";
}

TEST(FontRegistryTest, NamesResolveToTheirFileAndFace)
{
    ORVEXTEST_SKIP_WITHOUT(kDejaVuSans, "fonts-dejavu-core");
    ORVEXTEST_SKIP_WITHOUT(kMicroHei, "fonts-wqy-microhei");
    struct Case {
        std::wstring name;
        QString file;  // empty: not found
        int32_t face;
    };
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
        if (!c.file.isEmpty()) {
            EXPECT_TRUE(orvextest::fileExists(found.first.c_str()));
        }
    }
}

TEST(FontRegistryTest, SubfoldersAreSearchedAndTheFirstFolderKeepsAName)
{
    ORVEXTEST_SKIP_WITHOUT(kDejaVuSans, "fonts-dejavu-core");
    ORVEXTEST_SKIP_WITHOUT(kMicroHei, "fonts-wqy-microhei");
    const QString root = QString::fromStdString(orvextest::makeTemporaryFolder("orvex-fonts"));
    ASSERT_FALSE(root.isEmpty());
    // Two fonts folders with the same face, each two levels down, and a
    // collection in the second.
    const QString first = root + "/first";
    const QString second = root + "/second";
    ASSERT_TRUE(QDir().mkpath(first + "/truetype/dejavu"));
    ASSERT_TRUE(QDir().mkpath(second + "/truetype/more"));
    ASSERT_TRUE(QFile::copy(kDejaVuSans, first + "/truetype/dejavu/DejaVuSans.ttf"));
    ASSERT_TRUE(QFile::copy(kDejaVuSans, second + "/truetype/more/Copy.TTF"));
    ASSERT_TRUE(QFile::copy(kMicroHei, second + "/truetype/more/wqy-microhei.ttc"));
    // Not a font file, whatever its content.
    ASSERT_TRUE(QFile::copy(kDejaVuSans, second + "/truetype/more/DejaVuSans.txt"));

    struct Case {
        const char* name;
        QStringList folders;
        QString dejaVuIn;  // the folder whose file brings "DejaVu Sans"
        std::size_t files;
    };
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
        EXPECT_TRUE(QFile::decodeName(found.first.c_str()).startsWith(c.dejaVuIn + "/")) << found.first;
        const std::pair<std::string, int32_t> mono = registry.findFont(L"WenQuanYi Micro Hei Mono");
        EXPECT_EQ(mono.second, c.files == 3 ? 1 : 0);
        EXPECT_EQ(mono.first.empty(), c.files != 3);
    }
    QDir(root).removeRecursively();
}

TEST(SketchTextDialogTest, OpensWithTheDefaultsAndAFamilyThatResolves)
{
    ORVEXTEST_SKIP_WITHOUT(kDejaVuSans, "fonts-dejavu-core");
    const QFontDatabase fonts;
    for (const char* family : {"Microsoft YaHei", "Noto Sans SC", "SimHei", "SimSun"})
        EXPECT_FALSE(fonts.hasFamily(family)) << family << " is installed: the fallbacks go untested";

    SketchTextDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Sketch Text");
    EXPECT_TRUE(field(dialog, "text")->text().isEmpty());
    EXPECT_EQ(field(dialog, "height")->text(), "10");
    EXPECT_EQ(field(dialog, "spacing")->text(), "1");
    const QString family = dialog.getFont().family();
    EXPECT_TRUE(family == "WenQuanYi Micro Hei" || family == "DejaVu Sans") << family.toStdString();
    EXPECT_EQ(dialog.findChild<QLabel*>("font")->text(), family);
    EXPECT_FALSE(FontRegistry::instance().findFont(family.toStdWString()).first.empty());
}

TEST(SketchTextDialogTest, ChecksTextHeightAndSpacing)
{
    ORVEXTEST_SKIP_WITHOUT(kDejaVuSans, "fonts-dejavu-core");
    struct Case {
        const char* name;
        QString text, height, spacing;
        int result;
        QString message;
        QString focus;
    };
    const QString heightRange =
        "Please enter a number that is greater than or equal to 0.01 and less than or equal to 10000.";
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
        EXPECT_EQ(messageTexts(outcome), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        if (c.result == QDialog::Accepted) {
            EXPECT_EQ(QString::fromStdWString(dialog.getText()), c.text);
            EXPECT_DOUBLE_EQ(dialog.getHeight(), c.height.toDouble());
            EXPECT_DOUBLE_EQ(dialog.getSpacing(), c.spacing.toDouble());
            EXPECT_TRUE(orvextest::fileExists(dialog.getFontFile().c_str())) << dialog.getFontFile();
        } else {
            EXPECT_EQ(outcome.focus, c.focus);
        }
    }
}

TEST(SketchTextDialogTest, ResolvesBoldAndItalicToTheirFaces)
{
    ORVEXTEST_SKIP_WITHOUT(kDejaVuSans, "fonts-dejavu-core");
    ORVEXTEST_SKIP_WITHOUT(kMicroHei, "fonts-wqy-microhei");
    struct Case {
        const char* name;
        QFont font;
        QString description;
        QString file;  // empty: "Font file not found!"
        int32_t face;
    };
    const Case cases[] = {
        {"regular", makeFont("DejaVu Sans", false, false), "DejaVu Sans", "DejaVuSans.ttf", 0},
        {"bold", makeFont("DejaVu Sans", true, false), "DejaVu Sans Bold", "DejaVuSans-Bold.ttf", 0},
        // DejaVu names its slanted faces Oblique: the regular face is next.
        {"italic", makeFont("DejaVu Sans", false, true), "DejaVu Sans Italic", "DejaVuSans.ttf", 0},
        {"the second face of a collection", makeFont("WenQuanYi Micro Hei Mono", false, false),
         "WenQuanYi Micro Hei Mono", "wqy-microhei.ttc", 1},
        {"a Chinese family name", makeFont("\u6587\u6cc9\u9a7f\u7b49\u5bbd\u5fae\u7c73\u9ed1", false, false),
         "\u6587\u6cc9\u9a7f\u7b49\u5bbd\u5fae\u7c73\u9ed1", "wqy-microhei.ttc", 1},
        {"an unknown family", makeFont("Orvex No Such Font", true, false), "Orvex No Such Font Bold", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SketchTextDialog::LastUsed lastUsed{L"Ab", 5.0, 0.5, c.font};
        SketchTextDialog dialog(nullptr, &lastUsed);
        EXPECT_EQ(field(dialog, "text")->text(), "Ab");
        EXPECT_EQ(field(dialog, "height")->text(), "5");
        EXPECT_EQ(field(dialog, "spacing")->text(), "0.5");
        EXPECT_EQ(dialog.findChild<QLabel*>("font")->text(), c.description);
        const Attempt outcome = attempt(dialog, [](QDialog& d) { click(d, "Ok"); });
        if (c.file.isEmpty()) {
            EXPECT_EQ(outcome.result, -1);
            ASSERT_EQ(outcome.messages.size(), 1u);
            EXPECT_EQ(outcome.messages[0].text, "Font file not found!");
            EXPECT_EQ(outcome.messages[0].icon, QMessageBox::Critical);
            EXPECT_EQ(outcome.messages[0].title, Application::instance()->getTitle());
            continue;
        }
        ASSERT_EQ(outcome.result, QDialog::Accepted);
        EXPECT_EQ(fileName(dialog.getFontFile()), c.file);
        EXPECT_EQ(dialog.getFaceIndex(), c.face);
    }
}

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
        label = d.findChild<QLabel*>("font")->text();
        click(d, "Ok");
    });
    script.answer([&](QDialog& fonts) {
        fontDialogTitle = fonts.windowTitle();
        static_cast<QFontDialog&>(fonts).setCurrentFont(makeFont("DejaVu Serif", true, true));
        DialogScript::clicking(QMessageBox::Ok)(fonts);
    });
    ASSERT_EQ(DialogRunner::exec(dialog), QDialog::Accepted);
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown()[1].className, "QFontDialog");
    EXPECT_FALSE(script.shown()[1].hasParent);
    EXPECT_EQ(fontDialogTitle, "Select Font");
    EXPECT_EQ(label, "DejaVu Serif Bold Italic");
    EXPECT_EQ(fileName(dialog.getFontFile()), "DejaVuSerif-BoldItalic.ttf");
    EXPECT_EQ(dialog.getFaceIndex(), 0);
    EXPECT_TRUE(script.allAnswered());
}

TEST(SketchTextDialogTest, OnlyTheButtonsAndTheCloseButtonEndIt)
{
    SketchTextDialog dialog;
    bool openAfterKeys = false;
    const Attempt outcome = attempt(dialog, [&](QDialog& d) {
        typeInto(field(d, "text"), "Ab");
        QTest::keyClick(field(d, "text"), Qt::Key_Escape);
        QTest::keyClick(field(d, "height"), Qt::Key_Return);
        openAfterKeys = d.isVisible();
        // What the window's close button sends.
        d.close();
    });
    EXPECT_TRUE(openAfterKeys) << "Escape and Return leave the dialog open";
    EXPECT_TRUE(outcome.messages.empty());
    EXPECT_EQ(outcome.result, QDialog::Rejected);
}

}  // namespace

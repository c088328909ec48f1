// "config.ini": written with the system locale's language when missing,
// read (and never rewritten) when present.

#include "shell/Application.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

namespace {

// Loads config.ini into the application's settings and checks both the values in memory and the
// bytes on disk. The fixture points ORVEX_CONFIG_DIR at a temporary folder and keeps copies of the
// old variable and settings, because both belong to the whole process; TearDown puts them back. A
// test places a file with write() or leaves it missing, calls loadSettings, then compares
// settings() with the expected values and, where a file matters, with read().
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        previousDir = qgetenv("ORVEX_CONFIG_DIR");
        qputenv("ORVEX_CONFIG_DIR", folder.path().toLocal8Bit());
        saved = *Application::instance()->getSettings();
    }
    void TearDown() override
    {
        qputenv("ORVEX_CONFIG_DIR", previousDir);
        *Application::instance()->getSettings() = saved;
    }

    QString path() const { return filePath.isEmpty() ? folder.filePath("config.ini") : filePath; }
    void write(const QByteArray& content)
    {
        QFile file(path());
        // Opened without the Text flag, so the bytes go out unchanged and can be compared exactly;
        // the file closes when the method returns, before loadSettings runs.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    QByteArray read() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    AppSettings& settings() const { return *Application::instance()->getSettings(); }

    QTemporaryDir folder;
    QString filePath;
    QByteArray previousDir;
    AppSettings saved;
};

TEST_F(SettingsTest, ExistingFileIsReadAndNeverRewritten)
{
    struct Case {
        const char* content;
        const char* language;
        bool invert;
    };
    // In these rows just the value 1 turns the option on: 2, -1, "yes", an empty value and a
    // missing key all give false. A missing language key gives an empty language, not the
    // locale's.
    const Case cases[] = {
        {"[system]\nlanguage=en-US\n[view]\ninvertMouseWheelZoom=1\n", "en-US", true},
        {"[system]\nlanguage=zh-CN\n[view]\ninvertMouseWheelZoom=0\n", "zh-CN", false},
        {"[view]\ninvertMouseWheelZoom=1\n", "", true},
        {"[system]\nlanguage=fr-FR\n[view]\ninvertMouseWheelZoom=2\n", "fr-FR", false},
        {"[system]\nlanguage=en-US\n[view]\ninvertMouseWheelZoom=-1\n", "en-US", false},
        {"[system]\nlanguage=en-US\n[view]\ninvertMouseWheelZoom=yes\n", "en-US", false},
        {"[system]\nlanguage=en-US\n[view]\ninvertMouseWheelZoom=\n", "en-US", false},
        {"[system]\nlanguage=en-US\n", "en-US", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        // A fresh folder per case: Qt caches a settings file it read, and a
        // rewrite of the same size within a second looks unchanged to it.
        QTemporaryDir caseFolder;
        ASSERT_TRUE(caseFolder.isValid());
        qputenv("ORVEX_CONFIG_DIR", caseFolder.path().toLocal8Bit());
        filePath = caseFolder.filePath("config.ini");
        write(c.content);
        settings() = AppSettings{};
        // Starts from the opposite of the expected value, so a load that leaves the field alone
        // fails: a row without the key expects false and begins with true.
        settings().invertMouseWheelZoom = !c.invert;
        Application::instance()->loadSettings();
        EXPECT_EQ(c.language, settings().language.toStdString());
        EXPECT_EQ(c.invert, settings().invertMouseWheelZoom);
        EXPECT_EQ(QByteArray(c.content), read()) << "the file must not be changed";
    }
}

TEST_F(SettingsTest, MissingFileIsWrittenWithTheLocaleLanguage)
{
    // QLocale::system() follows LANG; it is read once per process, so the
    // two locales are tried on the program itself in the start-up tests.
    const bool chinese = QLocale::system().name() == "zh_CN";
    Application::instance()->loadSettings();
    EXPECT_EQ(chinese ? "zh-CN" : "en-US", settings().language.toStdString());
    EXPECT_FALSE(settings().invertMouseWheelZoom);
    const QByteArray content = read();
    EXPECT_TRUE(content.contains(chinese ? "language=zh-CN" : "language=en-US")) << content.toStdString();
    // The key must come directly under its section header, with false written as 0.
    EXPECT_TRUE(content.contains("[view]\ninvertMouseWheelZoom=0")) << content.toStdString();
}

TEST_F(SettingsTest, UnwritableFolderKeepsTheDefaults)
{
    // No folder can be created under /proc, even by root, so writing fails whatever rights the
    // test runs with.
    qputenv("ORVEX_CONFIG_DIR", "/proc/no-such-folder");
    Application::instance()->loadSettings();
    EXPECT_TRUE(settings().language == "zh-CN" || settings().language == "en-US");
    EXPECT_FALSE(settings().invertMouseWheelZoom);
}

}  // namespace

// The program as a user starts it: a copy of the built binary (so that its
// "config.ini" never lands beside the real one) run from another folder.

#include "ShellTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

namespace shelltest {
namespace {

// Runs a private copy of the program in one temporary folder with another as its working
// directory, so the tests can tell which files land beside the binary and which where it was
// started. The constructor starts it with a chosen language, and a test waits for the first frame
// before it reads the settings or sends a signal.
class StartedProgram {
public:
    explicit StartedProgram(const QString& lang)
    {
        EXPECT_TRUE(programDir.isValid() && startDir.isValid());
        EXPECT_TRUE(QFile::copy(ORVEX_PROGRAM, programDir.filePath("Orvex")));
        QFile::setPermissions(programDir.filePath("Orvex"), QFileDevice::ExeOwner | QFileDevice::ReadOwner);

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // These variables can override LANG or redirect the settings, so values inherited from the
        // test's own environment would decide the outcome instead of lang.
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE", "ORVEX_CONFIG_DIR"})
            environment.remove(name);
        environment.insert("LANG", lang);
        environment.insert("ORVEX_FIRST_FRAME_FILE", startDir.filePath("first-frame"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(startDir.path());
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(programDir.filePath("Orvex"), QStringList());
    }

    ~StartedProgram()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(20000);
        }
    }

    // The program shows its window and its view draws a frame.
    bool waitForFirstFrame()
    {
        // The condition also holds once the process has ended, so an early exit need not use up
        // the wait; the state test after it then turns that case into false.
        return waitFor([this] {
            return QFile::exists(startDir.filePath("first-frame")) || process.state() == QProcess::NotRunning;
        }, 60000) && process.state() == QProcess::Running;
    }

    QByteArray config() const
    {
        QFile file(programDir.filePath("config.ini"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Members are destroyed in reverse order, so the process goes before the two folders it uses.
    QTemporaryDir programDir;
    QTemporaryDir startDir;
    QProcess process;
};

TEST(StartupTest, FirstStartWritesTheLocaleLanguageBesideTheProgram)
{
    struct Case {
        const char* lang;
        const char* language;
    };
    for (const Case& c : {Case{"zh_CN.UTF-8", "language=zh-CN"}, Case{"C", "language=en-US"}}) {
        SCOPED_TRACE(c.lang);
        StartedProgram program(c.lang);
        ASSERT_TRUE(program.waitForFirstFrame()) << "the program did not draw its first frame";
        // waitForFinished returns false when the time runs out, so false here means the program
        // was still running a second later.
        EXPECT_FALSE(program.process.waitForFinished(1000)) << "the program must stay up";
        const QByteArray config = program.config();
        EXPECT_TRUE(config.contains(c.language)) << config.toStdString();
        EXPECT_TRUE(config.contains("invertMouseWheelZoom=0")) << config.toStdString();
        EXPECT_FALSE(QFile::exists(program.startDir.filePath("config.ini")));
    }
}

TEST(StartupTest, SegmentationFaultLeavesACrashDumpInTheStartFolder)
{
    StartedProgram program("C");
    ASSERT_TRUE(program.waitForFirstFrame());
    ::kill(static_cast<pid_t>(program.process.processId()), SIGSEGV);
    ASSERT_TRUE(program.process.waitForFinished(30000));
    EXPECT_EQ(QProcess::CrashExit, program.process.exitStatus());

    QFile dump(program.startDir.filePath("crash.dmp"));
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly)) << "no crash.dmp in the start folder";
    const QByteArray content = dump.readAll();
    EXPECT_TRUE(content.startsWith("Orvex crash dump\n")) << content.left(200).toStdString();
    EXPECT_TRUE(content.contains("Signal: 11 (SIGSEGV)"));
    EXPECT_TRUE(content.contains("Backtrace:\n"));
    EXPECT_GT(content.count('\n'), 4) << "the backtrace has frames";
    // Qt reports the owner's rights again as User rights when the current user owns the file. The
    // exact match therefore means mode 0600, with nothing for group or others.
    EXPECT_EQ(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser,
              dump.permissions());
    EXPECT_FALSE(QFile::exists(program.programDir.filePath("crash.dmp")));
}

}  // namespace
}  // namespace shelltest

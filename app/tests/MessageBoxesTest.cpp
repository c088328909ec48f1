// The command message boxes as a user sees them: icon, title, text and the
// one Ok button of each, answered through a dialog script.

#include "commands/DialogRunner.h"
#include "commands/ErrorText.h"
#include "commands/MessageBoxes.h"
#include "shell/Application.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Calls each message box function with a scripted click on Ok waiting for it, then compares what
// the script recorded with the expected icon, title and text. Most tests are tables of cases run
// through expectOneOkBox(), which holds the checks common to every box. The application title is
// state of the whole process, so the fixture replaces it for each test and puts it back
// afterwards. One test installs a translator that marks the texts it is asked for, which shows how
// a message is put together from pieces.
const QString kAppTitle = QStringLiteral("Orvex Test Title");

class MessageBoxesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Read before the test title is set; the other way round TearDown() would put back the
        // test title.
        savedTitle = Application::instance()->getTitle();
        Application::instance()->setTitle(kAppTitle);
    }
    void TearDown() override { Application::instance()->setTitle(savedTitle); }

    QString savedTitle;
};

struct BoxCase {
    const char* name;
    // Held as a callable so that building the table opens nothing: the box comes up only inside
    // expectOneOkBox(), once its answer is queued.
    std::function<void()> show;
    QMessageBox::Icon icon;
    QString title;
    QString text;
};

void expectOneOkBox(const std::function<void()>& show, QMessageBox::Icon icon, const QString& title,
                    const QString& text)
{
    // The script and its click have to be there before show() runs, since the box is answered
    // while that call is still under way.
    DialogScript script;
    script.click(QMessageBox::Ok);
    show();
    // Guards the [0] below. A failed ASSERT leaves only this helper, so the caller's loop still
    // goes on to its next case.
    ASSERT_EQ(script.shown().size(), 1u);
    const ShownDialog& shown = script.shown()[0];
    EXPECT_EQ(shown.className, "QMessageBox");
    EXPECT_EQ(shown.icon, icon);
    EXPECT_EQ(shown.title, title);
    EXPECT_EQ(shown.text, text);
    EXPECT_EQ(shown.standardButtons, QMessageBox::Ok);
    // A button added with a text of its own would not appear in standardButtons, so the count is
    // checked as well.
    EXPECT_EQ(shown.buttons.size(), 1);
    EXPECT_FALSE(shown.hasParent);
    EXPECT_TRUE(shown.modal);
    EXPECT_TRUE(script.allAnswered());
}

TEST_F(MessageBoxesTest, EachBoxShowsItsIconTitleAndText)
{
    // Bounds are written with six significant digits, as %g does: 1000000 turns into 1e+06, and
    // 1234567.8 further down is rounded to 1.23457e+06.
    const QString range =
        "Please enter a number that is greater than or equal to 0.001 and less than or equal to 1e+06.";
    const BoxCase cases[] = {
        {"critical", [] { showCriticalMessage("Boom"); }, QMessageBox::Critical, kAppTitle, "Boom"},
        {"warning", [] { showWarningMessage("Careful"); }, QMessageBox::Warning, kAppTitle, "Careful"},
        {"information", [] { showInformationMessage("Note"); }, QMessageBox::Information, kAppTitle, "Note"},
        {"no sketch", [] { showNoSketchMessage(); }, QMessageBox::Information, kAppTitle,
         "No sketches available. Please create a sketch using the sketch command first."},
        {"range, small and large bounds", [] { showRangeWarning(0.001, 1000000); }, QMessageBox::Warning, "Warning",
         range},
        {"range, negative bounds and six digits", [] { showRangeWarning(-89.9, 1234567.8); }, QMessageBox::Warning,
         "Warning",
         "Please enter a number that is greater than or equal to -89.9 and less than or equal to 1.23457e+06."},
        {"not a number", [] { showInputNumberWarning(); }, QMessageBox::Warning, "Warning", "Please input number."},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        expectOneOkBox(c.show, c.icon, c.title, c.text);
    }
}

TEST_F(MessageBoxesTest, ErrorCodesUpTo1000WarnAndAboveAreCritical)
{
    struct Case {
        unsigned int code;
        QMessageBox::Icon icon;
    };
    // 1000 and 1001 sit on either side of the boundary. 4294967295 would be -1 as an int and so
    // count as small; expecting Critical pins the comparison to unsigned.
    const Case cases[] = {
        {1, QMessageBox::Warning},     {401, QMessageBox::Warning},     {1000, QMessageBox::Warning},
        {1001, QMessageBox::Critical}, {1702, QMessageBox::Critical}, {4294967295u, QMessageBox::Critical},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The expected text comes from errorCodeText() itself, so the loop checks that the box
        // shows that text, not how it is worded.
        expectOneOkBox([&] { showErrorCodeMessage(c.code); }, c.icon, kAppTitle, errorCodeText(int(c.code)));
    }
    // A code without a message of its own, written as an unsigned number.
    EXPECT_EQ(errorCodeText(int(4294967295u)), "ErrorCode: 4294967295!");
}

TEST_F(MessageBoxesTest, OpenFileErrorsAreCritical)
{
    struct Case {
        int code;
        const char* text;
    };
    // 300, 302 and 303 have texts of their own; 301 and 10 share the general one.
    const Case cases[] = {
        {300, "Cannot open file!"},
        {302, "Invalid file!"},
        {303, "The file cannot be opened because it was created with a newer version of Orvex."},
        {301, "Open file error!"},
        {10, "Open file error!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        expectOneOkBox([&] { showOpenFileErrorMessage(c.code); }, QMessageBox::Critical, kAppTitle, c.text);
    }
}

TEST_F(MessageBoxesTest, SuccessShowsNothing)
{
    // No answer is queued, because code 0 must return without opening a box.
    DialogScript script;
    showErrorCodeMessage(0);
    showOpenFileErrorMessage(0);
    EXPECT_TRUE(script.shown().empty());
}

// Marks every text of the "MessageBox" context, so a test sees which fragments
// went through translation.
class MarkingTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override
    {
        // A null string makes Qt go on to the next translator and finally to the source text, so
        // other contexts stay unmarked.
        if (QLatin1String(context) != QLatin1String("MessageBox"))
            return QString();
        return QLatin1Char('<') + QString::fromUtf8(sourceText) + QLatin1Char('>');
    }
    // A QTranslator that has loaded nothing counts as empty, and installTranslator() returns false
    // for an empty one, which would end the test at its ASSERT_TRUE.
    bool isEmpty() const override { return false; }
};

TEST_F(MessageBoxesTest, TextsAreTranslatedFragmentByFragmentInTheMessageBoxContext)
{
    MarkingTranslator translator;
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    // Each pair of angle brackets is one translated piece. In the range text 0.5 and 20 stand
    // outside them, so the sentence is three pieces with the numbers put in between; the
    // application title is not translated either.
    const BoxCase cases[] = {
        {"range", [] { showRangeWarning(0.5, 20); }, QMessageBox::Warning, "<Warning>",
         "<Please enter a number that is greater than or equal to >0.5< and less than or equal to >20<.>"},
        {"not a number", [] { showInputNumberWarning(); }, QMessageBox::Warning, "<Warning>",
         "<Please input number.>"},
        {"open file", [] { showOpenFileErrorMessage(302); }, QMessageBox::Critical, kAppTitle, "<Invalid file!>"},
        {"no sketch", [] { showNoSketchMessage(); }, QMessageBox::Information, kAppTitle,
         "<No sketches available. Please create a sketch using the sketch command first.>"},
        // Texts given by the caller are shown as they are.
        {"plain text", [] { showWarningMessage("As given"); }, QMessageBox::Warning, kAppTitle, "As given"},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        expectOneOkBox(c.show, c.icon, c.title, c.text);
    }
    QCoreApplication::removeTranslator(&translator);
}

}  // namespace

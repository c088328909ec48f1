// The dialog runner shows real modal dialogs; scripts answer them from inside
// their modal loops the way a user would. A modal window it does not run
// fails the test once it has stayed up a while, and is closed.

#include "commands/DialogRunner.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// Two fields, Ok and Cancel. Ok refuses a first field that is no number
// with a warning box and stays open, as the program's parameter dialogs do.
class NumberDialog : public QDialog {
public:
    NumberDialog()
    {
        setWindowTitle(QStringLiteral("Numbers"));
        auto* layout = new QVBoxLayout(this);
        number = new QLineEdit(this);
        count = new QDoubleSpinBox(this);
        count->setRange(0, 100);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        layout->addWidget(number);
        layout->addWidget(count);
        layout->addWidget(buttons);
        connect(number, &QLineEdit::textEdited, this, [this] { ++edits; });
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        connect(buttons, &QDialogButtonBox::accepted, this, [this] {
            bool ok = false;
            number->text().toDouble(&ok);
            if (!ok) {
                DialogRunner::showMessageBox(QMessageBox::Warning, QStringLiteral("Warning"),
                                             QStringLiteral("Not a number"));
                return;
            }
            accept();
        });
    }

    QLineEdit* number;
    QDoubleSpinBox* count;
    int edits = 0;
};

TEST(DialogRunnerTest, TypesIntoTheFieldsInTabOrderAndClicksOk)
{
    NumberDialog dialog;
    // The spin box comes first for the Tab key, though it was made second.
    QWidget::setTabOrder(dialog.count, dialog.number);
    DialogScript script;
    script.type({"42", "12.5"});

    EXPECT_EQ(DialogRunner::exec(dialog), QDialog::Accepted);

    EXPECT_DOUBLE_EQ(dialog.count->value(), 42.0);
    EXPECT_EQ(dialog.number->text(), "12.5");
    EXPECT_GE(dialog.edits, 1) << "the field must see the text as typed";
    ASSERT_EQ(script.shown().size(), 1u);
    const ShownDialog& shown = script.shown()[0];
    EXPECT_EQ(shown.title, "Numbers");
    EXPECT_TRUE(shown.modal);
    EXPECT_FALSE(shown.hasParent);
    EXPECT_EQ(shown.result, QDialog::Accepted);
    EXPECT_TRUE(script.allAnswered());
}

TEST(DialogRunnerTest, AnswersAMessageBoxOpenedFromInsideADialog)
{
    NumberDialog dialog;
    DialogScript script;
    script.answer([](QDialog& shown) {
        // Ok with a bad number opens the warning (answered by the next
        // answer) and keeps the dialog; then a good number goes through.
        DialogScript::typing({"abc"}, DialogScript::clicking(QMessageBox::Ok))(shown);
        EXPECT_TRUE(shown.isVisible());
        DialogScript::typing({"7"}, DialogScript::clicking(QMessageBox::Ok))(shown);
    });
    script.click(QMessageBox::Ok);

    EXPECT_EQ(DialogRunner::exec(dialog), QDialog::Accepted);

    EXPECT_EQ(dialog.number->text(), "7");
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown()[0].title, "Numbers");
    EXPECT_EQ(script.shown()[1].className, "QMessageBox");
    EXPECT_EQ(script.shown()[1].text, "Not a number");
    EXPECT_TRUE(script.shown()[1].modal);
    EXPECT_EQ(script.shown()[1].result, QMessageBox::Ok);
    EXPECT_TRUE(script.allAnswered());
}

TEST(DialogRunnerTest, StandardButtonBoxesShowAndReturnAsQtsOwn)
{
    struct Case {
        const char* name;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
        QMessageBox::StandardButton click;
        QString expectedDefault;  // Qt's static boxes default to the first accepting button
    };
    const Case cases[] = {
        {"one Ok", QMessageBox::Critical, QMessageBox::Ok, QMessageBox::NoButton, QMessageBox::Ok, "OK"},
        {"yes, no, cancel defaulting to no", QMessageBox::Question,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No, QMessageBox::Yes, "No"},
        {"yes and no without default", QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::NoButton, QMessageBox::No, ""},
        {"ok and cancel, cancel clicked", QMessageBox::Information, QMessageBox::Ok | QMessageBox::Cancel,
         QMessageBox::NoButton, QMessageBox::Cancel, "OK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogScript script;
        script.click(c.click);
        EXPECT_EQ(DialogRunner::showMessageBox(c.icon, "Title", "Text", c.buttons, c.defaultButton), c.click);
        ASSERT_EQ(script.shown().size(), 1u);
        const ShownDialog& shown = script.shown()[0];
        EXPECT_EQ(shown.icon, c.icon);
        EXPECT_EQ(shown.title, "Title");
        EXPECT_EQ(shown.text, "Text");
        EXPECT_EQ(shown.standardButtons, c.buttons);
        EXPECT_EQ(shown.defaultButton, c.expectedDefault);
        EXPECT_FALSE(shown.hasParent);
        EXPECT_TRUE(shown.modal);
        EXPECT_TRUE(script.allAnswered());
    }
}

TEST(DialogRunnerTest, TextButtonBoxesReturnTheIndexOfTheButtonChosen)
{
    struct Case {
        const char* name;
        QStringList texts;
        int defaultButton;
        QString click;  // empty: no answer
        int expected;
        QStringList expectedButtons;
    };
    const QStringList yesNoCancel{"Yes", "No", "Cancel"};
    const Case cases[] = {
        {"second of three", yesNoCancel, 0, "No", 1, yesNoCancel},
        {"third of three", yesNoCancel, 0, "Cancel", 2, yesNoCancel},
        {"first of three", yesNoCancel, 0, "Yes", 0, yesNoCancel},
        // Closing without a button must not read as the first button ("Yes").
        {"closed without a button", yesNoCancel, 0, "", -1, yesNoCancel},
        {"no texts give one OK button", {}, 0, "OK", 0, {"OK"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogScript script;
        if (!c.click.isEmpty())
            script.click(c.click);
        EXPECT_EQ(DialogRunner::showMessageBox(QMessageBox::Question, "Orvex", "Save?", c.texts, c.defaultButton, -1),
                  c.expected);
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown()[0].buttons, c.expectedButtons);
        EXPECT_EQ(script.shown()[0].defaultButton, c.expectedButtons.value(c.defaultButton));
    }
}

TEST(DialogRunnerTest, DialogsWithoutAnAnswerThatClosesThemAreClosedByTheRunner)
{
    struct Case {
        const char* name;
        bool queueAnswer;
        DialogRunner::Answer answer;
    };
    const Case cases[] = {
        {"no answer queued", false, nullptr},
        {"an answer that does nothing", true, [](QDialog&) {}},
        {"a click on a button the box lacks", true, DialogScript::clicking(QMessageBox::Yes)},
        {"a click on a text no button has", true, DialogScript::clicking(QStringLiteral("Maybe"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogScript script;
        if (c.queueAnswer)
            script.answer(c.answer);
        EXPECT_EQ(DialogRunner::showMessageBox(QMessageBox::Warning, "Title", "Text"), QMessageBox::Cancel);
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_TRUE(script.shown()[0].closedByRunner);
        EXPECT_EQ(script.shown()[0].answered, c.queueAnswer);
        EXPECT_EQ(script.shown()[0].result, -1);
        EXPECT_FALSE(script.allAnswered());
    }

    DialogScript leftOver;
    leftOver.click(QMessageBox::Ok);
    EXPECT_FALSE(leftOver.allAnswered()) << "an answer no dialog used";
}

TEST(DialogRunnerTest, TheNewestScriptAnswersAndWithoutOneTheDialogRunsAsIs)
{
    DialogScript outer;
    outer.click(QMessageBox::No);
    {
        DialogScript inner;
        inner.click(QMessageBox::Yes);
        EXPECT_EQ(DialogRunner::showMessageBox(QMessageBox::Question, "T", "A", QMessageBox::Yes | QMessageBox::No),
                  QMessageBox::Yes);
        EXPECT_EQ(inner.shown().size(), 1u);
    }
    EXPECT_TRUE(outer.shown().empty());
    EXPECT_EQ(DialogRunner::showMessageBox(QMessageBox::Question, "T", "B", QMessageBox::Yes | QMessageBox::No),
              QMessageBox::No);
    EXPECT_TRUE(outer.allAnswered());
}

TEST(DialogRunnerTest, WithoutAScriptTheDialogIsLeftToItsUser)
{
    ASSERT_EQ(DialogScript::active(), nullptr);
    NumberDialog dialog;
    bool wasModal = false;
    bool wasRun = false;
    // Stands in for the user: acts from the dialog's own loop once the
    // dialog is on screen.
    QTimer user;
    user.setInterval(1);
    QObject::connect(&user, &QTimer::timeout, &dialog, [&] {
        if (!dialog.windowHandle() || !dialog.windowHandle()->isExposed())
            return;
        user.stop();
        wasModal = dialog.isVisible() && QApplication::activeModalWidget() == &dialog;
        wasRun = DialogRunner::runs(dialog);
        dialog.number->setText("3");
        dialog.accept();
    });
    user.start();
    EXPECT_EQ(DialogRunner::exec(dialog), QDialog::Accepted);
    EXPECT_TRUE(wasModal);
    EXPECT_TRUE(wasRun) << "the watchdog of the test programs would take it for a stray window";
    EXPECT_FALSE(DialogRunner::runs(dialog));
}

// The watchdog of the test programs, as a test meets it: a message box
// opened past the runner (as Qt's file dialog opens its own warnings) fails
// the test after 5 s with the box's title and text, and is closed, so the
// test goes on instead of waiting in the box's loop.
TEST(DialogRunnerTest, AModalBoxTheRunnerDoesNotRunFailsTheTestAndIsClosed)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Stray box"), QStringLiteral("Nobody answers this."),
                    QMessageBox::Ok);
    // Ends the box should the watchdog not, so that this test fails
    // rather than hangs.
    QTimer backstop;
    backstop.setSingleShot(true);
    backstop.setInterval(120000);
    QObject::connect(&backstop, &QTimer::timeout, &box, [&box] { box.done(-2); });

    ::testing::TestPartResultArray failures;
    QElapsedTimer up;
    int result = 0;
    {
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        backstop.start();
        up.start();
        result = box.exec();
    }
    const qint64 upMs = up.elapsed();
    RecordProperty("boxUpMs", std::to_string(upMs));

    EXPECT_TRUE(backstop.isActive()) << "the watchdog did not close the box";
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_FALSE(box.isVisible());
    EXPECT_GE(upMs, 5000) << "closed before it had stayed up 5 s";
    ASSERT_EQ(failures.size(), 1);
    const ::testing::TestPartResult& failure = failures.GetTestPartResult(0);
    EXPECT_TRUE(failure.nonfatally_failed());
    const std::string message = failure.message();
    EXPECT_NE(message.find("\"Stray box\""), std::string::npos) << message;
    EXPECT_NE(message.find("\"Nobody answers this.\""), std::string::npos) << message;
}

}  // namespace

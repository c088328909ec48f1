// The feature parameter dialogs, typed into and clicked as a user does:
// chamfer, fillet, value input, helix and linear pattern.

#include "DialogTestSupport.h"

#include "dialogs/ChamferDialog.h"
#include "dialogs/DoubleValueInputDialog.h"
#include "dialogs/FilletDialog.h"
#include "dialogs/HelixDialog.h"
#include "dialogs/LinearPatternDialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace dialog_test;

namespace {

// Written out in full because the length dialogs print the upper bound as 1000000, where the value
// dialog prints 1e+06.
const QString kLengthRange =
    "Please enter a number that is greater than or equal to 0.001 and less than or equal to 1000000.";
const QString kInputNumber = "Please input number.";

// Takes the bounds as text, since a test has to name them the way the dialog prints them: 100000
// for the helix pitch but 1e+06 for a million in the value and pattern dialogs.
QString rangeText(const char* minimum, const char* maximum)
{
    return QString("Please enter a number that is greater than or equal to %1 and less than or equal to %2.")
        .arg(minimum, maximum);
}

struct LengthDialogKind {
    const char* name;
    QString title;
    QString label;
    // Builds a fresh dialog for each case from the opening value, behind the base class that both
    // dialogs share, so one table of cases serves both.
    std::function<std::unique_ptr<LengthInputDialog>(double)> make;
};

const LengthDialogKind kLengthDialogs[] = {
    {"chamfer", "Chamfer", "Distance", [](double v) { return std::make_unique<ChamferDialog>(v); }},
    {"fillet", "Fillet", "Radius", [](double v) { return std::make_unique<FilletDialog>(v); }},
};

TEST(ParameterDialogsTest, ChamferAndFilletTakeOneLengthWithinTheKernelsBounds)
{
    struct Case {
        const char* typed;  // nullptr: left as opened
        bool pressReturn;   // Return in the field instead of a click on Ok
        int result;
        QString message;  // empty: none
        double length;    // when accepted
    };
    // A result of -1 is neither Accepted nor Rejected: the attempt ended with the input refused.
    // Both bounds belong to the range, so 0.001 and 1000000 pass while 0.0009 and 1000000.5 bring
    // the warning. An empty field is refused too, but without a message.
    const Case cases[] = {
        {nullptr, false, QDialog::Accepted, "", 5.0},
        {"0.001", false, QDialog::Accepted, "", 0.001},
        {"1000000", true, QDialog::Accepted, "", 1000000.0},
        {"0.0009", false, -1, kLengthRange, 0},
        {"1000000.5", true, -1, kLengthRange, 0},
        {"", false, -1, "", 0},
        {"", true, -1, "", 0},
    };
    for (const LengthDialogKind& kind : kLengthDialogs) {
        for (const Case& c : cases) {
            // The typed text can be null, and a std::string must not be made from a null pointer.
            SCOPED_TRACE(std::string(kind.name) + " " + (c.typed ? c.typed : "(as opened)"));
            // Opens with -5 to show that the dialog takes the magnitude: the field reads 5, and
            // the case that types nothing returns 5.0.
            const auto dialog = kind.make(-5.0);
            EXPECT_EQ(dialog->windowTitle(), kind.title);
            EXPECT_TRUE(labelTexts(*dialog).contains(kind.label));
            EXPECT_EQ(field(*dialog, "length")->text(), "5");
            const Attempt outcome = attempt(*dialog, [&](QDialog& shown) {
                if (c.typed)
                    typeInto(field(shown, "length"), c.typed);
                if (c.pressReturn)
                    QTest::keyClick(field(shown, "length"), Qt::Key_Return);
                else
                    click(shown, "Ok");
            });
            EXPECT_EQ(outcome.result, c.result);
            // An assertion rather than an expectation, because messages[0] below must exist when a
            // message is due.
            ASSERT_EQ(outcome.messages.size(), c.message.isEmpty() ? 0u : 1u);
            if (!c.message.isEmpty()) {
                EXPECT_EQ(outcome.messages[0].text, c.message);
                EXPECT_EQ(outcome.messages[0].title, "Warning");
                EXPECT_EQ(outcome.messages[0].icon, QMessageBox::Warning);
                EXPECT_TRUE(outcome.messages[0].hasParent);
                EXPECT_EQ(outcome.messages[0].buttons, QStringList{"OK"});
            }
            if (c.result == QDialog::Accepted) {
                EXPECT_DOUBLE_EQ(dialog->getLength(), c.length);
            }
        }
    }
}

TEST(ParameterDialogsTest, LengthFieldsRefuseSignsLeadingZerosAndLeadingPoints)
{
    struct Case {
        const char* typed;
        const char* shown;
    };
    // The fields open with "1", all of it selected; a refused key leaves it.
    const Case cases[] = {{"-", "1"}, {"01", "0"}, {".5", "5"}, {"-2.5", "2.5"}, {"12.25", "12.25"}};
    for (const LengthDialogKind& kind : kLengthDialogs) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + " " + c.typed);
            const auto dialog = kind.make(1.0);
            QString shown;
            attempt(*dialog, [&](QDialog& d) {
                // The keys arrive one by one. For ".5" the point is refused and leaves "1"
                // selected, so 5 replaces it; for "01" the 0 replaces the selection and the 1
                // after it is refused.
                typeInto(field(d, "length"), c.typed);
                // Read while the dialog is still up; nothing is confirmed here, so the outcome of
                // the attempt doesn't matter.
                shown = field(d, "length")->text();
            });
            EXPECT_EQ(shown, c.shown);
        }
    }
}

TEST(ParameterDialogsTest, EscapeCancelsTheLengthAndValueDialogs)
{
    ChamferDialog chamfer(2.0);
    EXPECT_EQ(attempt(chamfer, [](QDialog& d) { QTest::keyClick(field(d, "length"), Qt::Key_Escape); }).result,
              QDialog::Rejected);
    // The braces give the range: whether negatives are allowed, then minimum and maximum.
    DoubleValueInputDialog value(1.0, "Shell", "Thickness", {false, 0.001, 1e6});
    EXPECT_EQ(attempt(value, [](QDialog& d) { QTest::keyClick(field(d, "firstValue"), Qt::Key_Escape); }).result,
              QDialog::Rejected);
    // The third dialog is closed with its Cancel button, which must give the same result as
    // Escape.
    FilletDialog fillet(2.0);
    EXPECT_EQ(attempt(fillet, [](QDialog& d) { click(d, "Cancel"); }).result, QDialog::Rejected);
}

TEST(ParameterDialogsTest, ValueInputChecksEachFieldAgainstTheCallersRange)
{
    struct Case {
        const char* name;
        bool twoFields;
        bool allowNegative;
        QString first;
        QString second;
        int result;
        QString message;
        QString focus;  // the field that holds the focus after a refusal
        double firstValue;
        double secondValue;
    };
    const QString range = rangeText("0.001", "1e+06");
    // Typing lets through what only the click on Ok judges, such as 0 or "5.", which reads as 5.0.
    // In the row with a bad second value the first one is fine, so the focus must land on
    // secondValue. An emptied field brings no message and no focus change: the focus stays on the
    // clicked Ok.
    const Case cases[] = {
        {"zero below the minimum", false, false, "0", "", -1, range, "firstValue", 0, 0},
        {"a trailing point", false, false, "5.", "", QDialog::Accepted, "", "", 5.0, 0},
        {"above the maximum", false, false, "1000001", "", -1, range, "firstValue", 0, 0},
        {"an emptied field", false, false, "", "", -1, "", "Ok", 0, 0},
        {"a bad second value", true, false, "2", "2000000", -1, range, "secondValue", 0, 0},
        {"two good values", true, false, "2", "3.5", QDialog::Accepted, "", "", 2.0, 3.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DoubleValueRange limits{c.allowNegative, 0.001, 1e6};
        std::unique_ptr<DoubleValueInputDialog> dialog;
        if (c.twoFields)
            dialog = std::make_unique<DoubleValueInputDialog>(1.0, 2.0, "Chamfer", "Distance 1", "Distance 2", limits);
        else
            dialog = std::make_unique<DoubleValueInputDialog>(1.0, "Shell", "Thickness", limits);
        EXPECT_EQ(dialog->windowTitle(), c.twoFields ? "Chamfer" : "Shell");
        // The Ok button takes the focus with the click, so a refusal that
        // names a field must hand the focus back to it.
        button(*dialog, "Ok")->setObjectName("Ok");
        const Attempt outcome = attempt(*dialog, [&](QDialog& d) {
            typeInto(field(d, "firstValue"), c.first);
            if (c.twoFields)
                typeInto(field(d, "secondValue"), c.second);
            click(d, "Ok");
        });
        EXPECT_EQ(outcome.result, c.result);
        // Comparing the whole list also catches a second message, or one where none is due.
        EXPECT_EQ(messageTexts(outcome), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        if (c.result == QDialog::Accepted) {
            EXPECT_DOUBLE_EQ(dialog->getFirstValue(), c.firstValue);
            if (c.twoFields) {
                EXPECT_DOUBLE_EQ(dialog->getSecondValue(), c.secondValue);
            }
        } else {
            EXPECT_EQ(outcome.focus, c.focus);
            for (const ShownDialog& shown : outcome.messages) {
                EXPECT_EQ(shown.title, "Warning");
                EXPECT_TRUE(shown.hasParent);
            }
        }
    }
}

TEST(ParameterDialogsTest, ValueInputTakesAMinusSignOnlyWhereTheRangeAllowsNegatives)
{
    for (const bool allowNegative : {false, true}) {
        SCOPED_TRACE(allowNegative ? "negatives allowed" : "no negatives");
        // The range reaches from -89.9 to 89.9 in both rounds, so only the flag differs. Without
        // it the minus key is refused as it is typed and 12.5 remains, which is accepted as a
        // positive angle.
        DoubleValueInputDialog dialog(1.0, "Draft", "Angle", {allowNegative, -89.9, 89.9});
        const Attempt outcome = attempt(dialog, [](QDialog& d) {
            typeInto(field(d, "firstValue"), "-12.5");
            // Key_Enter is the key on the number pad, a different code from Key_Return.
            QTest::keyClick(field(d, "firstValue"), Qt::Key_Enter);
        });
        EXPECT_EQ(outcome.result, QDialog::Accepted);
        EXPECT_DOUBLE_EQ(dialog.getFirstValue(), allowNegative ? -12.5 : 12.5);
    }
}

TEST(ParameterDialogsTest, HelixRefusesWhatIsNoFiniteNumberOrOutOfBounds)
{
    struct Case {
        const char* name;
        QString pitch;
        QString turns;
        QString startAngle;
        int result;
        QString message;
        QString focus;
    };
    // Qt's number parsing accepts "nan" and "inf", so a check for a successful conversion isn't
    // enough; these must get the same message as "abc". 1000.5 turns fail against the limit of
    // 1000, while exactly 1000 pass, together with a negative start angle.
    const Case cases[] = {
        {"a pitch that is no number", "abc", "3", "0", -1, kInputNumber, "pitch"},
        {"a pitch of nan", "nan", "3", "0", -1, kInputNumber, "pitch"},
        {"a pitch of inf", "inf", "3", "0", -1, kInputNumber, "pitch"},
        {"turns of -inf", "10", "-inf", "0", -1, kInputNumber, "turns"},
        {"a start angle of nan", "10", "3", "nan", -1, kInputNumber, "startAngle"},
        {"a start angle of inf", "10", "3", "inf", -1, kInputNumber, "startAngle"},
        {"1000.5 turns", "10", "1000.5", "0", -1, rangeText("0.001", "1000"), "turns"},
        {"a pitch above its bound", "100001", "3", "0", -1, rangeText("0.001", "100000"), "pitch"},
        {"1000 turns", "10", "1000", "-30", QDialog::Accepted, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HelixDialog dialog(5.0, 2.0, 0.0, true);
        EXPECT_EQ(dialog.windowTitle(), "Helix");
        const Attempt outcome = attempt(dialog, [&](QDialog& d) {
            typeInto(field(d, "pitch"), c.pitch);
            typeInto(field(d, "turns"), c.turns);
            typeInto(field(d, "startAngle"), c.startAngle);
            click(d, "Ok");
        });
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(messageTexts(outcome), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        if (c.result != QDialog::Accepted) {
            EXPECT_EQ(outcome.focus, c.focus);
            // Picks what was typed into the refused field; it must come back selected so that the
            // next key replaces it.
            const QString typed = c.focus == "pitch" ? c.pitch : c.focus == "turns" ? c.turns : c.startAngle;
            EXPECT_EQ(outcome.selectedText, typed) << "the refused text is selected";
            EXPECT_EQ(outcome.messages.at(0).title, "Warning");
        }
    }
}

TEST(ParameterDialogsTest, HelixReturnsTheStartAngleInDegreesAndTheHandedness)
{
    HelixDialog dialog(5.0, 2.0, 15.0, true);
    EXPECT_EQ(field(dialog, "pitch")->text(), "5");
    const Attempt outcome = attempt(dialog, [](QDialog& d) {
        typeInto(field(d, "startAngle"), "45.5");
        // Return is no OK in this dialog.
        QTest::keyClick(field(d, "startAngle"), Qt::Key_Return);
        // Still visible after Return, so the click on Ok below is what accepts the dialog.
        EXPECT_TRUE(d.isVisible());
        // The dialog opened as clockwise, so this click has to turn the flag over for
        // isClockwise() to give false.
        QTest::mouseClick(button(d, "Counter-Clockwise"), Qt::LeftButton);
        click(d, "Ok");
    });
    ASSERT_EQ(outcome.result, QDialog::Accepted);
    EXPECT_TRUE(outcome.messages.empty());
    EXPECT_DOUBLE_EQ(dialog.getPitch(), 5.0);
    EXPECT_DOUBLE_EQ(dialog.getTurns(), 2.0);
    // 45.5 comes back as typed, in degrees; in radians it would be about 0.794.
    EXPECT_DOUBLE_EQ(dialog.getStartAngle(), 45.5);
    EXPECT_FALSE(dialog.isClockwise());
}

TEST(ParameterDialogsTest, LinearPatternChecksCountsAndSpacingsInOrder)
{
    struct Case {
        const char* name;
        QString count1, spacing1, count2, spacing2;
        int result;
        QString message;
        QString focus;  // after a refusal; "Ok" when the focus stays on the clicked button
    };
    // A rule over both fields: 1 and 1 each lie within 1 to 1000, yet neither direction would
    // repeat anything. No single field is to blame, so the focus stays on Ok.
    const QString atLeastOne = "At least one of the count in Direction 1 and Direction 2 must be greater than 1.";
    const QString countRange = rangeText("1", "1000");
    const QString spacingRange = rangeText("0", "1e+06");
    // After the first row, each row breaks the rule of one field, and that field must take the
    // focus. An empty count is reported as no number, unlike the empty field of the length and
    // value dialogs, which is refused silently.
    const Case cases[] = {
        {"counts 1 and 1", "1", "10", "1", "10", -1, atLeastOne, "Ok"},
        {"counts 0 and 5", "0", "10", "5", "10", -1, countRange, "count1"},
        {"a count of 1001", "3", "10", "1001", "10", -1, countRange, "count2"},
        {"an empty count", "", "10", "2", "10", -1, kInputNumber, "count1"},
        {"a spacing of 2000000", "3", "2000000", "1", "10", -1, spacingRange, "spacing1"},
        {"a spacing of -inf", "3", "-inf", "1", "10", -1, kInputNumber, "spacing1"},
        {"a spacing of nan", "3", "10", "2", "nan", -1, kInputNumber, "spacing2"},
        {"a spacing that is no number", "3", "10", "2", "ten", -1, kInputNumber, "spacing2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinearPatternDialog dialog(2, 10.0, 1, 10.0);
        EXPECT_EQ(dialog.windowTitle(), "Linear Pattern");
        button(dialog, "Ok")->setObjectName("Ok");
        const Attempt outcome = attempt(dialog, [&](QDialog& d) {
            typeInto(field(d, "count1"), c.count1);
            typeInto(field(d, "spacing1"), c.spacing1);
            typeInto(field(d, "count2"), c.count2);
            typeInto(field(d, "spacing2"), c.spacing2);
            click(d, "Ok");
        });
        EXPECT_EQ(outcome.result, c.result);
        // No row is accepted, so one message is expected throughout.
        EXPECT_EQ(messageTexts(outcome), QStringList{c.message});
        EXPECT_EQ(outcome.focus, c.focus);
    }
}

TEST(ParameterDialogsTest, LinearPatternAcceptsANegativeSpacing)
{
    LinearPatternDialog dialog(2, 10.0, 1, 10.0);
    const Attempt outcome = attempt(dialog, [](QDialog& d) {
        typeInto(field(d, "count1"), "4");
        // The sign is kept: getSpacing1() gives -5.0, unlike the length dialogs, which drop a
        // minus sign while it is typed.
        typeInto(field(d, "spacing1"), "-5");
        // 1000 and 1000000 are the upper bounds from the range messages of the test above; both
        // still pass.
        typeInto(field(d, "count2"), "1000");
        typeInto(field(d, "spacing2"), "1000000");
        click(d, "Ok");
    });
    ASSERT_EQ(outcome.result, QDialog::Accepted);
    EXPECT_EQ(dialog.getCount1(), 4u);
    EXPECT_DOUBLE_EQ(dialog.getSpacing1(), -5.0);
    EXPECT_EQ(dialog.getCount2(), 1000u);
    EXPECT_DOUBLE_EQ(dialog.getSpacing2(), 1000000.0);
}

}  // namespace

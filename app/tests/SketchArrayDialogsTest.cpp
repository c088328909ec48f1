// The polar array, polygon and rectangular array dialogs of the sketch
// commands, typed into and clicked as a user does.

#include "DialogTestSupport.h"

#include "dialogs/SketchPolarArrayDialog.h"
#include "dialogs/SketchPolygonDialog.h"
#include "dialogs/SketchRectArrayDialog.h"

#include <QRadioButton>

#include <gtest/gtest.h>

using namespace dialog_test;

namespace {

constexpr double kPi = 3.141592653589793;

// The limits come in as text, so the expected message shows them just as written, with no number
// formatting in between.
QString rangeText(const char* minimum, const char* maximum)
{
    return QString("Please enter a number that is greater than or equal to %1 and less than or equal to %2.")
        .arg(minimum, maximum);
}

TEST(SketchArrayDialogsTest, PolarArrayChecksAngleAndCountAgainstTheLimits)
{
    // A result of -1 is neither Accepted nor Rejected: Ok was pressed and the input was not taken.
    // In those rows message is the warning expected and focus the field that must hold the focus
    // afterwards. Accepted rows leave both empty, and their focus is not compared.
    struct Case {
        const char* name;
        QString angle, count;
        bool clickCw;
        int result;
        QString message;
        QString focus;
    };
    const QString inputNumber = "Please input number.";
    // The rows sit on the limits and just past them: 360 degrees and 2 items are accepted, while
    // 360.5 degrees, 1 item and 1001 items are refused. An empty field gets a message of its own
    // instead of the range.
    const Case cases[] = {
        {"360 degrees and 6 items", "360", "6", false, QDialog::Accepted, "", ""},
        {"clockwise", "90", "2", true, QDialog::Accepted, "", ""},
        {"360.5 degrees", "360.5", "6", false, -1, rangeText("0", "360"), "totalAngle"},
        {"one item", "90", "1", false, -1, rangeText("2", "1000"), "count"},
        {"1001 items", "90", "1001", false, -1, rangeText("2", "1000"), "count"},
        {"no angle", "", "6", false, -1, inputNumber, "totalAngle"},
        {"no count", "90", "", false, -1, inputNumber, "count"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty title makes the dialog use its own. It starts at 180 degrees, 4 items and
        // counter-clockwise, values that no row uses, so a result left over from the start would
        // show. The braces hold the limits for the angle and then for the count.
        SketchPolarArrayDialog dialog(QString(), 180.0, 4, true, {0.0, 360.0, 2, 1000});
        EXPECT_EQ(dialog.windowTitle(), "Sketch Polar Array");
        EXPECT_EQ(field(dialog, "totalAngle")->text(), "180");
        EXPECT_EQ(field(dialog, "count")->text(), "4");
        button(dialog, "Ok")->setObjectName("Ok");
        const Attempt outcome = attempt(dialog, [&](QDialog& d) {
            typeInto(field(d, "totalAngle"), c.angle);
            typeInto(field(d, "count"), c.count);
            if (c.clickCw)
                QTest::mouseClick(button(d, "CW"), Qt::LeftButton);
            click(d, "Ok");
        });
        EXPECT_EQ(outcome.result, c.result);
        // The whole list is compared, so an extra message fails the row as well as a missing one.
        EXPECT_EQ(messageTexts(outcome), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        if (c.result == QDialog::Accepted) {
            // Angles go in as degrees and come out in radians: 90 is returned as 90 * pi / 180,
            // about 1.5708.
            EXPECT_DOUBLE_EQ(dialog.getTotalAngle(), c.angle.toDouble() * kPi / 180.0);
            EXPECT_EQ(dialog.getCount(), c.count.toUInt());
            // The dialog opened counter-clockwise, so the direction changes just in the row that
            // clicks CW.
            EXPECT_EQ(dialog.isCounterClockwise(), !c.clickCw);
        } else {
            EXPECT_EQ(outcome.focus, c.focus);
        }
    }
}

TEST(SketchArrayDialogsTest, PolarArrayReturnsTwoPiForAFullTurnUnderTheCallersTitle)
{
    SketchPolarArrayDialog dialog("Circular Pattern", 360.0, 6, false, {0.0, 360.0, 2, 1000});
    EXPECT_EQ(dialog.windowTitle(), "Circular Pattern");
    const Attempt outcome = attempt(dialog, [](QDialog& d) {
        // The angle field takes no sign.
        typeInto(field(d, "totalAngle"), "-360");
        EXPECT_EQ(field(d, "totalAngle")->text(), "360");
        click(d, "Ok");
    });
    ASSERT_EQ(outcome.result, QDialog::Accepted);
    // Compared exactly, without the small tolerance of the table test: a full turn has to be 2 *
    // kPi to the last bit.
    EXPECT_EQ(dialog.getTotalAngle(), 2 * kPi);
    EXPECT_EQ(dialog.getCount(), 6u);
    EXPECT_FALSE(dialog.isCounterClockwise());
}

TEST(SketchArrayDialogsTest, PolygonLettersSwitchTheOptionAndReturnPressesOk)
{
    SketchPolygonDialog dialog(6, 3, 100);
    EXPECT_EQ(dialog.windowTitle(), "Sketch Polygon");
    // The 6 given to the constructor is a proposal for the field; getSides stays at 0 until the
    // dialog has been accepted.
    EXPECT_EQ(dialog.getSides(), 0u);
    bool circumscribed = false;
    bool inscribedAgain = false;
    QString textAfterLetters;
    const Attempt outcome = attempt(dialog, [&](QDialog& d) {
        QLineEdit* sides = field(d, "sides");
        typeInto(sides, "8");
        // The letter goes to the number field, which has to pass it on as a choice of option and
        // not take it as text. That is why the field must still read 8 after three letters.
        QTest::keyClick(sides, Qt::Key_C);
        // The button states are noted while the dialog is up and checked after it has closed.
        circumscribed = static_cast<QRadioButton*>(button(d, "Circumscribed polygon"))->isChecked();
        QTest::keyClick(sides, Qt::Key_I);
        inscribedAgain = static_cast<QRadioButton*>(button(d, "Inscribed polygon"))->isChecked();
        // The last letter leaves the circumscribed option on, which is what isInscribed() being
        // false confirms at the end.
        QTest::keyClick(sides, Qt::Key_C);
        textAfterLetters = sides->text();
        QTest::keyClick(sides, Qt::Key_Return);
    });
    EXPECT_TRUE(circumscribed);
    EXPECT_TRUE(inscribedAgain);
    EXPECT_EQ(textAfterLetters, "8");
    ASSERT_EQ(outcome.result, QDialog::Accepted);
    EXPECT_EQ(dialog.getSides(), 8u);
    EXPECT_FALSE(dialog.isInscribed());
}

TEST(SketchArrayDialogsTest, PolygonTakesThreeToOneHundredSides)
{
    struct Case {
        QString sides;
        bool pressReturn;
        int result;
        bool warned;
    };
    // 2 and 101 are just outside the limits, 3 and 100 exactly on them. An empty field is refused
    // without a warning, by Return as by the Ok button.
    const Case cases[] = {
        {"2", false, -1, true},  {"101", true, -1, true},          {"", true, -1, false},
        {"", false, -1, false},  {"3", true, QDialog::Accepted, false}, {"100", false, QDialog::Accepted, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sides.toStdString());
        SketchPolygonDialog dialog(6, 3, 100);
        const Attempt outcome = attempt(dialog, [&](QDialog& d) {
            typeInto(field(d, "sides"), c.sides);
            if (c.pressReturn)
                QTest::keyClick(field(d, "sides"), Qt::Key_Return);
            else
                click(d, "Ok");
        });
        EXPECT_EQ(outcome.result, c.result);
        if (c.warned) {
            // Fatal, because the checks below read the first message.
            ASSERT_EQ(outcome.messages.size(), 1u);
            EXPECT_EQ(outcome.messages[0].text, "Number of sides must be an integer between 3 and 100.");
            EXPECT_EQ(outcome.messages[0].title, "Warning");
            EXPECT_TRUE(outcome.messages[0].hasParent);
        } else {
            EXPECT_TRUE(outcome.messages.empty());
        }
        if (c.result == QDialog::Accepted) {
            EXPECT_EQ(dialog.getSides(), c.sides.toUInt());
            // No option is touched in this test, so the dialog's starting choice, inscribed, must
            // come back.
            EXPECT_TRUE(dialog.isInscribed());
        }
    }
    SketchPolygonDialog escaped(6, 3, 100);
    EXPECT_EQ(attempt(escaped, [](QDialog& d) { QTest::keyClick(field(d, "sides"), Qt::Key_Escape); }).result,
              QDialog::Rejected);
}

TEST(SketchArrayDialogsTest, RectangularArrayHoldsAtMostTenThousandItems)
{
    struct Case {
        QString columns, rows;
        int result;
        QString message;
    };
    const QString tooMany = "The number of elements in a rectangular array must be less than or equal to 10,000.";
    // 100 x 100 and 1 x 10000 hit the limit of 10,000 exactly, and 100 x 101 = 10,100 is over it.
    // A zero has a message of its own, as the product 0 would pass the limit. An empty field is
    // refused without any message.
    const Case cases[] = {
        {"100", "100", QDialog::Accepted, ""},
        {"1", "10000", QDialog::Accepted, ""},
        {"2", "1", QDialog::Accepted, ""},
        {"100", "101", -1, tooMany},
        // The product 2^32 must not wrap to 0.
        {"65536", "65536", -1, tooMany},
        {"1", "1", -1, "The number of rows and columns in a rectangular array cannot both be 1 at the same time."},
        {"0", "5", -1, "The number of rows and columns in a rectangular array must be non-zero."},
        {"5", "0", -1, "The number of rows and columns in a rectangular array must be non-zero."},
        {"", "5", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.columns + " x " + c.rows).toStdString());
        SketchRectArrayDialog dialog(2, 3);
        EXPECT_EQ(dialog.windowTitle(), "Sketch Rectangular Array");
        EXPECT_EQ(field(dialog, "columns")->text(), "2");
        const Attempt outcome = attempt(dialog, [&](QDialog& d) {
            typeInto(field(d, "columns"), c.columns);
            typeInto(field(d, "rows"), c.rows);
            click(d, "Ok");
        });
        EXPECT_EQ(outcome.result, c.result);
        // Comparing the full list also makes sure that a row breaking a rule gets one message and
        // not several.
        EXPECT_EQ(messageTexts(outcome), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        for (const ShownDialog& shown : outcome.messages) {
            EXPECT_EQ(shown.title, "Warning");
            EXPECT_TRUE(shown.hasParent);
        }
        if (c.result == QDialog::Accepted) {
            EXPECT_EQ(dialog.getColumns(), c.columns.toUInt());
            EXPECT_EQ(dialog.getRows(), c.rows.toUInt());
        }
    }
}

}  // namespace

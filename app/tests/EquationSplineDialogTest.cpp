// The equation-driven spline dialog: expressions typed into its fields, the
// samples it computes and every refusal with the field it points at.

#include "DialogTestSupport.h"

#include "dialogs/EquationDrivenSplineDialog.h"

#include <muParser.h>

#include <QSpinBox>

#include <gtest/gtest.h>

#include <cmath>

using namespace dialog_test;

namespace {

// These literals are the doubles nearest to pi and e, so ACircleEndsExactlyAtTwoPi can compare
// with EXPECT_EQ: one bit of difference from the dialog's own constant could already change
// cos(2*pi).
constexpr double kPi = 3.141592653589793;
constexpr double kE = 2.718281828459045;

// muparser's own message for an expression it refuses (no variables).
QString parserMessage(const char* expression)
{
    // muparser parses an expression when it evaluates it, so SetExpr alone would let a syntax
    // error pass unnoticed; Eval brings it out as a ParserError.
    try {
        mu::Parser parser;
        parser.SetExpr(expression);
        parser.Eval();
    } catch (const mu::ParserError& error) {
        return QString::fromStdString(error.GetMsg());
    }
    // An expression that evaluates yields an empty string. The refusal test asserts that its
    // message is not empty, so a case whose expression has become valid fails there instead of
    // comparing against nothing.
    return QString();
}

// What a case types into the dialog. Cases are written as brace lists in this member order and may
// leave the count out, which makes it 0.
struct Input {
    QString x, y, t1, t2;
    int count = 0;  // 0: the count as opened
};

// Enters the values with keyboard input as a user would, so the dialog's own input handling takes
// part. The count comes last and is touched only when a case asks for one.
void fill(QDialog& dialog, const Input& input)
{
    typeInto(field(dialog, "x"), input.x);
    typeInto(field(dialog, "y"), input.y);
    typeInto(field(dialog, "t1"), input.t1);
    typeInto(field(dialog, "t2"), input.t2);
    // The spin box starts at a minimum of 3, so 0 can never be a count that a case really wants.
    if (input.count) {
        auto* count = dialog.findChild<QSpinBox*>("count");
        count->setFocus(Qt::TabFocusReason);
        // Selecting the old text first makes the digits replace it. Without this, typing 3 would
        // add a digit to the 20 already shown.
        QTest::keyClick(count, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(count, QString::number(input.count));
    }
}

TEST(EquationSplineDialogTest, OpensEmptyWithTwentySamples)
{
    EquationDrivenSplineDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Equation Driven Spline");
    for (const char* name : {"x", "y", "t1", "t2"})
        EXPECT_TRUE(field(dialog, name)->text().isEmpty()) << name;
    auto* count = dialog.findChild<QSpinBox*>("count");
    EXPECT_EQ(count->value(), 20);
    EXPECT_EQ(count->minimum(), 3);
    EXPECT_EQ(count->maximum(), 100);
    // The limits are also shown to the user as a label, which has to change together with the spin
    // box's minimum and maximum.
    EXPECT_TRUE(labelTexts(dialog).contains("[3, 100]"));
}

// With x(t) = t the x coordinate of a point is the parameter it was computed at, so the points
// themselves show where the samples lie. The reversed interval expects the same samples as the
// ordered one.
TEST(EquationSplineDialogTest, SamplesFromTheSmallerToTheGreaterEnd)
{
    struct Case {
        const char* name;
        Input input;
        std::size_t count;
        double firstT, lastT;  // the samples of x(t) = t run from firstT to lastT
    };
    const Case cases[] = {
        {"an ordered interval", {"t", "0", "0", "1"}, 20, 0.0, 1.0},
        {"a reversed interval", {"t", "0", "1", "0"}, 20, 0.0, 1.0},
        {"three samples", {"t", "2*t", "-1", "3", 3}, 3, -1.0, 3.0},
        {"the largest count", {"t", "t", "0", "99", 100}, 100, 0.0, 99.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EquationDrivenSplineDialog dialog;
        const Attempt outcome = attempt(dialog, [&](QDialog& d) {
            fill(d, c.input);
            click(d, "Ok");
        });
        // The points mean nothing after a refusal, so the case stops here unless the dialog was
        // accepted.
        ASSERT_EQ(outcome.result, QDialog::Accepted);
        const std::vector<xjge::Vector2>& points = dialog.getPoints();
        ASSERT_EQ(points.size(), c.count);
        EXPECT_DOUBLE_EQ(points.front().x(), c.firstT);
        EXPECT_DOUBLE_EQ(points.back().x(), c.lastT);
        // Both ends are samples, so n samples span n - 1 steps. From -1 to 3 with three samples
        // the step is 4 / 2 = 2, which gives -1, 1 and 3.
        const double step = (c.lastT - c.firstT) / double(c.count - 1);
        for (std::size_t i = 0; i < points.size(); ++i)
            EXPECT_NEAR(points[i].x(), c.firstT + double(i) * step, 1e-12) << i;
    }
}

TEST(EquationSplineDialogTest, ACircleEndsExactlyAtTwoPi)
{
    EquationDrivenSplineDialog dialog;
    const Attempt outcome = attempt(dialog, [](QDialog& d) {
        fill(d, {"cos(t)", "sin(t)", "0", "2*pi"});
        // Return in a field presses OK in this dialog.
        QTest::keyClick(field(d, "t2"), Qt::Key_Return);
    });
    ASSERT_EQ(outcome.result, QDialog::Accepted);
    const std::vector<xjge::Vector2>& points = dialog.getPoints();
    ASSERT_EQ(points.size(), 20u);
    // The ends are compared exactly, the points between them only to 1e-12. The last sample has to
    // be taken at the typed end itself: a sum of nineteen rounded steps could miss 2*pi by a few
    // bits and leave the circle open.
    EXPECT_EQ(points.front().x(), 1.0);
    EXPECT_EQ(points.front().y(), 0.0);
    EXPECT_EQ(points.back().x(), std::cos(2 * kPi));
    EXPECT_EQ(points.back().y(), std::sin(2 * kPi));
    for (const xjge::Vector2& point : points)
        EXPECT_NEAR(point.length(), 1.0, 1e-12);
}

TEST(EquationSplineDialogTest, KnowsPiAndEInEverySpelling)
{
    EquationDrivenSplineDialog dialog;
    const Attempt outcome = attempt(dialog, [](QDialog& d) {
        fill(d, {"PI+pi+Pi+pI+t", "e*E", "0", "1", 3});
        click(d, "Ok");
    });
    ASSERT_EQ(outcome.result, QDialog::Accepted);
    ASSERT_EQ(dialog.getPoints().size(), 3u);
    // The four spellings of pi add up to 4*pi at t = 0 and to 4*pi + 1 at t = 1. The product of e
    // and E does not depend on t, so the middle sample serves as well as another.
    EXPECT_DOUBLE_EQ(dialog.getPoints()[0].x(), 4 * kPi);
    EXPECT_DOUBLE_EQ(dialog.getPoints()[2].x(), 4 * kPi + 1);
    EXPECT_DOUBLE_EQ(dialog.getPoints()[1].y(), kE * kE);
}

TEST(EquationSplineDialogTest, RefusesBadInputWithTheFocusOnItsField)
{
    struct Case {
        const char* name;
        Input input;
        QString message;
        QMessageBox::Icon icon;
        QString focus;
    };
    const QString empty = "Expression is empty.";
    // A row holds one refusal, and where several fields are bad the focus shows which is tested
    // first: with everything empty it is t1. The dialog knows t but parserMessage does not, so
    // "t*" is compared with the message for "1*", which breaks off at the same position. With
    // three samples from -1 to 1 the middle one falls on t = 0, where 1/t has no finite value.
    const Case cases[] = {
        {"all fields empty", {"", "", "", ""}, empty, QMessageBox::Warning, "t1"},
        {"y(t) empty", {"t", "", "0", "1"}, empty, QMessageBox::Warning, "y"},
        {"t2 empty", {"t", "t", "0", ""}, empty, QMessageBox::Warning, "t2"},
        {"equal ends", {"t", "t", "1", "2/2"}, "Parameter values cannot be equal.", QMessageBox::Critical, "t1"},
        {"t in an interval end", {"t", "t", "t", "1"}, parserMessage("t"), QMessageBox::Critical, "t1"},
        {"a broken t2", {"t", "t", "0", "(1"}, parserMessage("(1"), QMessageBox::Critical, "t2"},
        {"an incomplete x(t)", {"t*", "t", "0", "1"}, parserMessage("1*"), QMessageBox::Critical, "x"},
        {"an unknown name in y(t)", {"t", "u", "0", "1"}, parserMessage("u"), QMessageBox::Critical, "y"},
        // Values that are not finite reach no spline.
        {"sqrt(t) below zero", {"sqrt(t)", "t", "-1", "1"}, "The expression has no finite value at t = -1.",
         QMessageBox::Critical, "x"},
        {"1/t through zero", {"1/t", "t", "-1", "1", 3}, "The expression has no finite value at t = 0.",
         QMessageBox::Critical, "x"},
        {"y(t) without a finite value", {"t", "log(t)", "0", "1"}, "The expression has no finite value at t = 0.",
         QMessageBox::Critical, "y"},
        {"x(t) is tested before y(t)", {"1/t", "1/t", "0", "1"}, "The expression has no finite value at t = 0.",
         QMessageBox::Critical, "x"},
        {"t2 of 1/0", {"t", "t", "0", "1/0"}, "Please input number.", QMessageBox::Warning, "t2"},
        {"t1 of nan", {"t", "t", "sqrt(-1)", "1"}, "Please input number.", QMessageBox::Warning, "t1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.message.isEmpty());
        EquationDrivenSplineDialog dialog;
        button(dialog, "Ok")->setObjectName("Ok");
        const Attempt outcome = attempt(dialog, [&](QDialog& d) {
            fill(d, c.input);
            click(d, "Ok");
        });
        // -1 is neither QDialog::Rejected (0) nor QDialog::Accepted (1): the dialog had not
        // finished when the attempt ended.
        EXPECT_EQ(outcome.result, -1) << "the dialog stays open";
        ASSERT_EQ(outcome.messages.size(), 1u);
        EXPECT_EQ(outcome.messages[0].text, c.message);
        EXPECT_EQ(outcome.messages[0].icon, c.icon);
        EXPECT_EQ(outcome.focus, c.focus);
    }
}

TEST(EquationSplineDialogTest, EscapeAndCancelReject)
{
    for (const bool escape : {true, false}) {
        EquationDrivenSplineDialog dialog;
        const Attempt outcome = attempt(dialog, [&](QDialog& d) {
            // The input is valid, so the rejection can come only from the key or the button, and
            // no message may appear on the way.
            fill(d, {"t", "t", "0", "1"});
            if (escape)
                QTest::keyClick(field(d, "x"), Qt::Key_Escape);
            else
                click(d, "Cancel");
        });
        EXPECT_EQ(outcome.result, QDialog::Rejected);
        EXPECT_TRUE(outcome.messages.empty());
    }
}

}  // namespace

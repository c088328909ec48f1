// The property editor: rows of the selection, typed values and expressions,
// refusals, check boxes and the datum-plane controls.

#include "PanelTestSupport.h"

#include "shell/PropertyEdits.h"

#include <xj3d/Box.h>
#include <xj3d/Fillet.h>
#include <xj3d/SketchElementIterator.h>
#include <xj3d/Solid.h>
#include <xjdb/Element.h>
#include <xjdb/ParameterValue.h>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <cmath>

using namespace paneltest;

namespace {

// Helpers for driving the editor as a user does. Widgets are looked up among the editor's children
// on each call and no pointer is kept, so a test can ask again after an edit or a new selection.
// Results are read from the database as well as from the widgets, since the two can disagree.
class PropertyEditorTest : public PanelFixture {
protected:
    // Returns the first field with this parameter name, or null when the selection shows no such
    // row. Tests assert on null before they dereference it; typeInto makes that check itself.
    ParamLineEdit* field(const std::string& name) const
    {
        for (auto* edit : editor->findChildren<ParamLineEdit*>())
            if (edit->getParamName() == name)
                return edit;
        return nullptr;
    }

    // Reads the stored parameter and not the field's text. Nothing is checked for null, so the id
    // must name an element that has a "Depth".
    double depthOf(const xjdb::ElementId& id) const
    {
        return db->getElement(id)->getParameterValue("Depth")->asDouble();
    }

    // QStringList::contains compares whole strings, so callers must give a label exactly,
    // including the blank at the end of "Position ".
    QStringList labels() const
    {
        QStringList texts;
        for (auto* label : editor->findChildren<QLabel*>())
            texts << label->text();
        return texts;
    }

    // Types into the field as a user does and finishes with Return.
    void typeInto(QLineEdit* edit, const QString& text)
    {
        // A failing ASSERT returns from this helper only. The calling test goes on, so its later
        // checks may fail as a consequence of this one.
        ASSERT_NE(nullptr, edit);
        // A message box took the activation away; without a window manager
        // nobody gives it back.
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get(), 20000));
        edit->setFocus();
        ASSERT_TRUE(waitFor([edit] { return edit->hasFocus(); }));
        // Selected so that the first key replaces the old text. Otherwise "12" would be inserted
        // beside the "-" or the number already there.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        // Callers check the model as soon as this returns, so the edit has to be finished within
        // this key event. A DialogScript for an expected message box must therefore exist before
        // typeInto is called.
        QTest::keyClick(edit, Qt::Key_Return);
    }
};

}  // namespace

namespace {

class PlacementRowsTest : public PropertyEditorTest {
protected:
    xjdb::ElementId box(double x)
    {
        xjdb::ElementId id;
        inLeaf([&](xjdb::Transaction& leaf) {
            xj3d::Box* made = nullptr;
            added(leaf, xj3d::Box::create(db, 10, 20, 30, made), made);
            EXPECT_EQ(0, made->setPosition(xjge::Vector3(x, 0, 0)));
            // The id leaves the transaction, not the pointer; boxOf looks the element up again
            // when a test needs it.
            id = made->getId();
        });
        return id;
    }

    const xj3d::Box* boxOf(const xjdb::ElementId& id) const { return xj3d::Box::cast(db->getElement(id)); }

    // The tests use kind 1 for the x position, 2 for the y position and 6 for the z rotation. Null
    // means that the placement rows are not shown.
    TransformLineEdit* transformField(int kind) const
    {
        for (auto* edit : editor->findChildren<TransformLineEdit*>())
            if (edit->getKind() == kind)
                return edit;
        return nullptr;
    }
};

}  // namespace

TEST_F(PlacementRowsTest, OneBoxShowsPositionAndRotationInDegrees)
{
    const auto a = box(5);
    select({a});
    EXPECT_TRUE(labels().contains("Position "));
    EXPECT_TRUE(labels().contains("Rotation "));
    EXPECT_EQ(6, editor->findChildren<TransformLineEdit*>().size());
    ASSERT_NE(nullptr, transformField(1));
    EXPECT_EQ(QString("5"), transformField(1)->text());
    // The box's sizes have their rows too.
    ASSERT_NE(nullptr, field("Length"));

    const size_t undoDepth = manager().getUndoStack().size();
    typeInto(transformField(6), "90");
    // Degrees exist only in the field: 90 is stored in radians as 1.5707963267948966. The
    // comparison has no tolerance, so a conversion that rounds differently fails here.
    EXPECT_EQ(3.141592653589793 / 2, boxOf(a)->getRotation().z());
    EXPECT_EQ(undoDepth + 1, manager().getUndoStack().size());
    // Looked up again, so the check holds whether or not the edit replaced the row's widgets.
    ASSERT_NE(nullptr, transformField(6));
    EXPECT_EQ(QString("90"), transformField(6)->text());
    typeInto(transformField(2), "-7");
    EXPECT_EQ(-7.0, boxOf(a)->getPosition().y());
}

// Each component is compared on its own: the boxes lie at x = 0 and x = 5, so x shows a dash,
// while y is 0 in both and shows "0".
TEST_F(PlacementRowsTest, DifferingComponentsShowADashAndModifiedBoxesShowNoRows)
{
    const auto a = box(0);
    const auto b = box(5);
    select({a, b});
    ASSERT_NE(nullptr, transformField(1));
    EXPECT_EQ(QString("-"), transformField(1)->text());
    EXPECT_EQ(QString("0"), transformField(2)->text());

    inLeaf([&](xjdb::Transaction& leaf) {
        xj3d::Fillet* fillet = nullptr;
        auto* solid = xj3d::Solid::cast(leaf.openElement(b));
        added(leaf, xj3d::Fillet::create(db, solid, {}, {0}, 1, fillet), fillet);
    });
    select({b});
    EXPECT_TRUE(editor->findChildren<TransformLineEdit*>().isEmpty());
    EXPECT_FALSE(labels().contains("Position "));
    // One filleted box in the selection is enough to hide the rows, although the plain box alone
    // would show them.
    select({a, b});
    EXPECT_TRUE(editor->findChildren<TransformLineEdit*>().isEmpty());
}

// Depth 5 alone reads "5"; with a depth of 7 selected beside it the field reads "-". Once 12 is
// written to both they agree, and the number is shown again.
TEST_F(PropertyEditorTest, OneExtrusionShowsItsRowsTwoDifferentDepthsShowADash)
{
    const auto a = extrusion(10, 5);
    const auto b = extrusion(10, 7);
    select({a});
    EXPECT_TRUE(labels().contains("Extrusion Depth"));
    ASSERT_NE(nullptr, field("Depth"));
    EXPECT_EQ(QString("5"), field("Depth")->text());
    select({a, b});
    ASSERT_NE(nullptr, field("Depth"));
    EXPECT_EQ(QString("-"), field("Depth")->text());

    // A value typed into the "-" field goes to both in one step.
    const size_t undoDepth = manager().getUndoStack().size();
    typeInto(field("Depth"), "12");
    EXPECT_EQ(12.0, depthOf(a));
    EXPECT_EQ(12.0, depthOf(b));
    EXPECT_EQ(undoDepth + 1, manager().getUndoStack().size());
    EXPECT_EQ(QString("12"), field("Depth")->text());
}

TEST_F(PropertyEditorTest, ExpressionsAreStoredExactlyAndShownShort)
{
    const auto a = extrusion(10, 5);
    select({a});
    const size_t undoDepth = manager().getUndoStack().size();
    typeInto(field("Depth"), "=2*pi");
    EXPECT_EQ(6.283185307179586, depthOf(a));
    // Six significant digits are shown, but the stored depth keeps full precision. Reading the
    // shown text back as the value would change the depth by about 5e-6.
    EXPECT_EQ(QString("6.28319"), field("Depth")->text());
    EXPECT_EQ(undoDepth + 1, manager().getUndoStack().size());
    // The rebuilt solid follows, and one undo restores both.
    const auto* solid = xj3d::Solid::cast(db->getElement(a));
    ASSERT_NE(nullptr, solid);
    ASSERT_EQ(0, manager().undo());
    EXPECT_EQ(5.0, depthOf(a));
    // Nothing selects the element again here, so the field has to follow the undo by itself.
    EXPECT_EQ(QString("5"), field("Depth")->text());
}

TEST_F(PropertyEditorTest, RefusedTextRestoresTheOldTextAndChangesNothing)
{
    const auto a = extrusion(10, 5);
    select({a});
    const struct {
        const char* typed;
        // An empty string expects a message box with some text, whatever it says; any other string
        // must match exactly.
        const char* message;  // null: refused without a word
    } cases[] = {
        {"abc", nullptr},
        {"nan", nullptr},
        {"inf", nullptr},
        {"-inf", nullptr},
        {"=1/0", "Invalid parameter value."},
        {"=sqrt(-1)", "Invalid parameter value."},
        {"=t*", ""},  // the parser's own message
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const size_t undoDepth = manager().getUndoStack().size();
        DialogScript script;
        if (c.message)
            script.click(QMessageBox::Ok);
        ParamLineEdit* edit = field("Depth");
        ASSERT_NE(nullptr, edit);
        typeInto(edit, c.typed);
        EXPECT_EQ(QString("5"), edit->text());
        EXPECT_EQ(5.0, depthOf(a));
        EXPECT_EQ(undoDepth, manager().getUndoStack().size());
        EXPECT_EQ(nullptr, manager().getCurrentTransaction());
        // An ASSERT, because the checks below index shown()[0], which exists only if a box
        // appeared.
        ASSERT_EQ(c.message ? 1u : 0u, script.shown().size());
        if (c.message && *c.message)
            EXPECT_EQ(QString(c.message), script.shown()[0].text);
        if (c.message && !*c.message)
            EXPECT_FALSE(script.shown()[0].text.isEmpty());
        if (c.message)
            EXPECT_EQ(QMessageBox::Critical, script.shown()[0].icon);
        // The same field keeps the focus, so the user can correct the entry at once.
        EXPECT_EQ(edit, host->focusWidget());
    }
}

// Truncation is toward zero: 10/3 gives 3, and -7/2 = -3.5 gives -3, not -4. The largest int,
// 2147483647, is accepted, while 3e9 and -3e9 lie outside the range and are refused with a
// message.
TEST_F(PropertyEditorTest, IntegerExpressionsTruncateAndRefuseWhatNoIntHolds)
{
    ParamLineEdit edit("Count", xjdb::ParameterValue::createIntegerUPtr(2), true, false, nullptr);
    const struct {
        const char* typed;
        bool accepted;
        // Compared only when the text is accepted; the zeros in the refused rows are fillers.
        int value;
        bool message;
    } cases[] = {
        {"=10/3", true, 3, false},  {"=-7/2", true, -3, false},   {" 42 ", true, 42, false},
        {"=1/0", false, 0, true},   {"=sqrt(-1)", false, 0, true}, {"=3e9", false, 0, true},
        {"=-3e9", false, 0, true},  {"abc", false, 0, false},      {"=2147483647", true, 2147483647, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        DialogScript script;
        if (c.message)
            script.click(QMessageBox::Ok);
        // parseText is called directly on a field outside the editor, so no selection, focus or
        // undo step is involved.
        auto parsed = edit.parseText(c.typed);
        EXPECT_EQ(c.accepted, parsed != nullptr);
        if (parsed)
            EXPECT_EQ(c.value, parsed->asInteger());
        ASSERT_EQ(c.message ? 1u : 0u, script.shown().size());
        if (c.message)
            EXPECT_EQ(QString("Invalid parameter value."), script.shown()[0].text);
    }
}

TEST_F(PropertyEditorTest, RetypingTheShownValueStartsNoTransaction)
{
    const auto a = extrusion(10, 5);
    select({a});
    const size_t undoDepth = manager().getUndoStack().size();
    // The typed text differs from the shown "5" but its value does not, so it is the values that
    // must be compared to find that nothing changed.
    typeInto(field("Depth"), "=5");
    EXPECT_EQ(undoDepth, manager().getUndoStack().size());
    EXPECT_EQ(QString("5"), field("Depth")->text());
}

TEST_F(PropertyEditorTest, DatumPlaneFieldsRefuseNonFiniteInput)
{
    const auto planes = defaultPlanes();
    select({planes[0]});
    const auto* controls = editor->getPlaneControls();
    ASSERT_NE(nullptr, controls);
    for (const char* typed : {"nan", "inf", "x"}) {
        SCOPED_TRACE(typed);
        const size_t undoDepth = manager().getUndoStack().size();
        QLineEdit* originY = controls->fields[1];
        originY->setText(typed);
        // Created after the text is set: the box is expected from the click on the button, not
        // from the change of text.
        DialogScript script;
        script.click(QMessageBox::Ok);
        QTest::mouseClick(controls->applyButton, Qt::LeftButton);
        ASSERT_EQ(1u, script.shown().size());
        EXPECT_EQ(QString("Invalid input."), script.shown()[0].text);
        EXPECT_EQ(originY, host->focusWidget());
        EXPECT_EQ(undoDepth, manager().getUndoStack().size());
        // Restores a valid entry; otherwise the final click after the loop would be refused as
        // well.
        originY->setText("0");
    }
    DialogScript script;
    script.click(QMessageBox::Ok);
    QTest::mouseClick(controls->applyButton, Qt::LeftButton);
    ASSERT_EQ(1u, script.shown().size());
    EXPECT_EQ(QString("Modify successfully."), script.shown()[0].text);
    EXPECT_EQ(nullptr, manager().getCurrentTransaction());
}

namespace {

// Stands for an element that refuses the change.
class RefusingCheckBox : public ParamCheckBox {
public:
    using ParamCheckBox::ParamCheckBox;
    // Leaves the element untouched, so what the test sees afterwards is the check box's own
    // handling of the refusal.
    bool applyToElement(xjdb::Element*, const xjdb::ParameterValue&) override { return false; }
};

}  // namespace

TEST_F(PropertyEditorTest, CheckBoxesWriteEveryCurveAndARefusalShowsTheStoredState)
{
    const auto solid = extrusion(10, 5);
    const xjdb::ElementId sketchId = db->getElement(solid)->getChildren().front();
    std::vector<xjdb::ElementId> lines;
    for (auto it = xj3d::Sketch::cast(db->getElement(sketchId))->newIterator(); !it->done(); it->next())
        lines.push_back(it->item());
    ASSERT_GE(lines.size(), 2u);
    // Sets the flag on one line only, so that the two selected lines differ and the box starts
    // partially checked.
    inLeaf([&](xjdb::Transaction& leaf) {
        EXPECT_EQ(0, leaf.openElement(lines[0])->setParameterValue(
                         "IsConstruction", *xjdb::ParameterValue::createBooleanUPtr(true)));
    });
    auto construction = [&](const xjdb::ElementId& id) {
        return db->getElement(id)->getParameterValue("IsConstruction")->asBoolean();
    };
    select({lines[0], lines[1]});
    auto boxes = editor->findChildren<ParamCheckBox*>();
    // Both lines share a single box for the parameter.
    ASSERT_EQ(1, boxes.size());
    EXPECT_EQ(Qt::PartiallyChecked, boxes[0]->checkState());
    EXPECT_TRUE(labels().contains("Is Construction"));

    // A click writes both curves in one step; the box becomes two-state.
    const size_t undoDepth = manager().getUndoStack().size();
    // Clicked where a user clicks: on the indicator.
    auto clickIndicator = [](QCheckBox* box) {
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        // Without a position QTest clicks the middle of the widget, which can lie outside the part
        // of a check box that reacts.
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, indicator.center());
    };
    clickIndicator(boxes[0]);
    EXPECT_FALSE(boxes[0]->isTristate());
    EXPECT_EQ(undoDepth + 1, manager().getUndoStack().size());
    // Compared with the box and not with a fixed value, so the test does not depend on which state
    // a click on a partially checked box picks.
    EXPECT_EQ(boxes[0]->isChecked(), construction(lines[0]));
    EXPECT_EQ(boxes[0]->isChecked(), construction(lines[1]));

    // Refused: the box shows again what the curves hold, and says so.
    const bool stored = construction(lines[0]);
    auto* refusing = new RefusingCheckBox("IsConstruction", xjdb::ParameterValue::createBooleanUPtr(stored), true,
                                          editor);
    // rowCount() is one past the last row, so the widget goes below the existing rows and covers
    // none of them.
    editor->getGrid()->addWidget(refusing, editor->getGrid()->rowCount(), 2);
    refusing->show();
    ASSERT_TRUE(waitFor([refusing] { return refusing->isVisible(); }));
    DialogScript script;
    script.click(QMessageBox::Ok);
    clickIndicator(refusing);
    // Qt has already toggled the box when the write is refused, so the old state must be put back
    // explicitly.
    EXPECT_EQ(stored, refusing->isChecked());
    EXPECT_EQ(stored, construction(lines[0]));
    // Still the one step of the first click; the refused click adds none.
    EXPECT_EQ(undoDepth + 1, manager().getUndoStack().size());
    EXPECT_EQ(nullptr, manager().getCurrentTransaction());
    ASSERT_EQ(1u, script.shown().size());
    EXPECT_EQ(QString("Failed to modify the parameter value!"), script.shown()[0].text);
}

namespace {

// Stands for an element that refuses a value with the given code.
class RefusingLineEdit : public ParamLineEdit {
public:
    // Starts at 5 like the extrusion in the test, so typing "8" is a real change and "5" is the
    // text to be restored.
    RefusingLineEdit(xj::ErrorStatus code, QWidget* parent)
        : ParamLineEdit("Depth", xjdb::ParameterValue::createDoubleUPtr(5), true, false, parent), code(code)
    {
    }
    xj::ErrorStatus applyToElement(xjdb::Element*, const xjdb::ParameterValue&) override { return code; }

private:
    xj::ErrorStatus code;
};

}  // namespace

// Codes 4 and 30 have messages of their own, while 1 and 1502 share the general one.
TEST_F(PropertyEditorTest, RefusalsAreReportedByCodeAndLeaveNoChange)
{
    const auto a = extrusion(10, 5);
    select({a});
    const struct {
        xj::ErrorStatus code;
        const char* message;
    } cases[] = {{4, "The parameter does not support modification."},
                 {30, "Invalid parameter value."},
                 {1, "Failed to modify the parameter value!"},
                 {1502, "Failed to modify the parameter value!"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The pointer is used instead of field("Depth"), which returns the first match: the
        // editor's own row and the fields of earlier rounds can have the same name.
        auto* edit = new RefusingLineEdit(c.code, editor);
        editor->getGrid()->addWidget(edit, editor->getGrid()->rowCount(), 2);
        // A hidden widget cannot take the focus, and typeInto would wait for it in vain.
        edit->show();
        const size_t undoDepth = manager().getUndoStack().size();
        DialogScript script;
        script.click(QMessageBox::Ok);
        typeInto(edit, "8");
        ASSERT_EQ(1u, script.shown().size());
        EXPECT_EQ(QString(c.message), script.shown()[0].text);
        EXPECT_EQ(QString("5"), edit->text());
        EXPECT_EQ(5.0, depthOf(a));
        EXPECT_EQ(undoDepth, manager().getUndoStack().size());
        EXPECT_EQ(nullptr, manager().getCurrentTransaction());
        // The applying state has to end on the refused path too, not just after a successful edit.
        EXPECT_FALSE(editor->isApplying());
    }
}

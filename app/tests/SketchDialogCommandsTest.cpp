// The sketch commands that ask in a dialog first: regular polygons, splines
// from equations and text. Dialogs are answered from inside their own modal
// loops through the dialog runner; the view gets real mouse and keys.

#include "DialogTestSupport.h"
#include "SketchEntityTestSupport.h"

#include "commands/previews/CenterPointTransient.h"
#include "commands/previews/SketchCircleTransient.h"
#include "dialogs/FontRegistry.h"
#include "scene/ElementNode.h"
#include "scene/Scene.h"
#include "sketch/SketchDrawPolygonGuiCmd.h"
#include "sketch/SketchTextCommand.h"

#include <xj3d/SketchCurve.h>
#include <xj3d/SketchCurveImpl.h>
#include <xj3d/SketchSpline.h>
#include <xj3d/SketchSplineImpl.h>
#include <xjdb/ErrorCodes.h>

#include <osg/PositionAttitudeTransform>

#include <BRepGProp.hxx>
#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <orvextest/TestData.h>
#include <orvextest/TestFolders.h>

#include <QDir>
#include <QFile>
#include <QFontDialog>
#include <QLabel>

#include <cstdlib>
#include <fstream>

namespace sketchtest {
namespace {

using dialog_test::click;
using dialog_test::field;
using dialog_test::typeInto;

// Doubles as the skip condition of the tests that need real glyph outlines and as the source file
// for the broken copy made further down.
const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Upright and regular: the font dialog keeps the style it is given.
QFont dejaVuSans()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleName(QStringLiteral("Book"));
    font.setBold(false);
    font.setItalic(false);
    return font;
}

// Builds on the curve command fixture, which supplies the open sketch and the mouse, key and undo
// helpers. The helpers added here put dialog answers in a script first and start the command
// afterwards, because the dialog runs its modal loop inside the start call and has to find its
// answer waiting there.
class SketchDialogCommandsTest : public SketchCurveCommandsTest {
protected:
    void TearDown() override
    {
        SketchCurveCommandsTest::TearDown();
        // The text history outlives a single command and a single fixture. Left in place, a height
        // of 5 typed in one test would be offered by the text dialog of the next, where the
        // first-run value 10 is expected.
        sketchTextHistory().reset();
    }

    // The polygon dialog answered: the sides typed, C for circumscribed.
    static DialogRunner::Answer polygonAnswer(const QString& sides, bool circumscribed)
    {
        // Captured by value: the lambda runs later, inside the dialog's modal loop, when the
        // arguments of this function may be gone.
        return [sides, circumscribed](QDialog& d) {
            typeInto(field(d, "sides"), sides);
            // The C key goes to the sides field itself yet selects the circumscribed mode instead
            // of becoming part of the number; the tests confirm this through the command's mode
            // and the number of lines.
            if (circumscribed)
                QTest::keyClick(field(d, "sides"), Qt::Key_C);
            click(d, "Ok");
        };
    }
    SketchDrawPolygonGuiCmd* startPolygon(DialogScript& script, const QString& sides, bool circumscribed)
    {
        // Queue the answer before the start. The other way round, the dialog would open with
        // nothing prepared to close it.
        script.answer(polygonAnswer(sides, circumscribed));
        return startCommand<SketchDrawPolygonGuiCmd>("Polygon");
    }

    // The equation dialog answered with x(t), y(t), t1 and t2.
    static DialogRunner::Answer equationAnswer(const QStringList& values)
    {
        return [values](QDialog& d) {
            const char* names[] = {"x", "y", "t1", "t2"};
            // The loop reads four values without checking the list, so callers must pass exactly
            // x, y, t1 and t2 in that order.
            for (int i = 0; i < 4; ++i)
                typeInto(field(d, names[i]), values[i]);
            click(d, "Ok");
        };
    }

    // The text dialog answered: the text and the numbers typed, DejaVu Sans
    // chosen in the font dialog (when `chooseFont`), then Ok.
    static void answerText(DialogScript& script, const QString& text, bool chooseFont = true,
                           const QString& height = QString(), const QString& spacing = QString())
    {
        // Clicking "Font..." opens a second modal dialog while this answer is still running. The
        // font answer queued below is used up during that click, and only then does control come
        // back here to press Ok.
        script.answer([=](QDialog& d) {
            typeInto(field(d, "text"), text);
            // An empty height or spacing means the dialog's own value stays, which is either the
            // first-run default or the one from the history.
            if (!height.isEmpty())
                typeInto(field(d, "height"), height);
            if (!spacing.isEmpty())
                typeInto(field(d, "spacing"), spacing);
            if (chooseFont)
                click(d, "Font...");
            click(d, "Ok");
        });
        if (chooseFont)
            script.answer([](QDialog& fonts) {
                // The cast is unchecked, so this answer must meet the font dialog. That holds
                // because it is queued directly after the text dialog's answer and answers are
                // used in the order the dialogs open.
                static_cast<QFontDialog&>(fonts).setCurrentFont(dejaVuSans());
                DialogScript::clicking(QMessageBox::Ok)(fonts);
            });
    }

    // The curves of the sketch with their ends, in sketch order.
    std::vector<const xj3d::SketchCurveImpl*> curves() const
    {
        // Erased elements are left out, so curves taken back by undo do not appear. The order
        // follows the sketch's iterator, which lets two calls be compared index by index. The
        // pointers belong to the database elements and are not owned by the caller.
        std::vector<const xj3d::SketchCurveImpl*> found;
        const auto* sketch = xj3d::Sketch::cast(db->getElement(sketchId));
        for (auto it = sketch->newIterator(); !it->done(); it->next()) {
            const xjdb::Element* element = db->getElement(it->item());
            if (element && !element->isErased() && xj3d::SketchCurve::cast(element))
                found.push_back(dynamic_cast<const xj3d::SketchCurveImpl*>(element->getImpl()));
        }
        return found;
    }
    ElementNode* nodeOf(const xjdb::ElementId& id) const { return app->getActiveScene()->getElementNode(id); }
};

// ------------------------------------------------------------ polygon

TEST_F(SketchDialogCommandsTest, PolygonByTypedCentreAndRadius)
{
    struct Case {
        const char* name;
        QString sides;  // empty: the dialog's own 5
        bool circumscribed;
        std::size_t lines;
        xjge::Vector2 vertex0;
        double volume;  // extruded by 1; 0: not extruded
    };
    // Where the circumscribed square touches the circle of radius 10 in the 45 degree direction:
    // 10 * sqrt(0.5) = 7.0711 for both x and y.
    const double h = 10.0 * std::sqrt(0.5);
    // The hexagon with circumradius 10 has the area 3 * sqrt(3) / 2 * 100 = 259.8076, which is
    // also its volume at height 1. For the circumscribed square the 10 is the distance to the
    // sides, so its corners lie at 10 / cos(45°) = 14.1421.
    const Case cases[] = {
        {"the defaults stand on a corner", "", false, 5, {0, 10}, 0},
        {"an inscribed hexagon", "6", false, 6, {10, 0}, 259.8076211},
        {"a circumscribed square", "4", true, 4, {0, 14.1421356}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case ends with its sketch extruded or cancelled, so from the second one on a new
        // sketch is entered. The sketchId must be renewed with it, since linesOf and the other
        // lookups go by that id.
        if (!sketchEnvironment()) {
            enterNewSketch();
            sketchId = sketchEnvironment()->sketchId;
        }
        DialogScript script;
        // The comma expression keeps the order that startPolygon keeps: first the answer, then the
        // start. Its answer types nothing, so the dialog's default of 5 sides is what gets tested.
        SketchDrawPolygonGuiCmd* cmd =
            c.sides.isEmpty() ? (script.answer([](QDialog& d) { click(d, "Ok"); }),
                                 startCommand<SketchDrawPolygonGuiCmd>("Polygon"))
                              : startPolygon(script, c.sides, c.circumscribed);
        ASSERT_NE(nullptr, cmd);
        EXPECT_TRUE(script.allAnswered());
        EXPECT_EQ(c.circumscribed ? 1 : 0, cmd->mode);
        // Counted before the centre is typed, so the later steps + 1 covers the whole polygon from
        // its tiny first form to its final size.
        const std::size_t steps = localSteps();
        type("0,0");
        ASSERT_EQ(2, cmd->step);
        EXPECT_EQ(c.lines, linesOf(sketchId).size()) << "the tiny polygon exists";
        EXPECT_TRUE(cmd->previewCircle && cmd->centerMarker);
        type("10");
        EXPECT_EQ(1, cmd->step);
        EXPECT_TRUE(!cmd->previewCircle && !cmd->centerMarker);
        const std::vector<LineEnds> lines = linesOf(sketchId);
        ASSERT_EQ(c.lines, lines.size());
        EXPECT_TRUE(near(c.vertex0, lines[0].start, 1e-7));
        // The modulo pairs the last line with the first, which proves the outline closed. The
        // cross product of start and end is positive for a counter-clockwise side only because the
        // polygon is centred on the origin.
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_TRUE(near(lines[i].end, lines[(i + 1) % lines.size()].start, 1e-12)) << "closed, " << i;
            EXPECT_GT(lines[i].start.cross(lines[i].end), 0.0) << "counter-clockwise, " << i;
        }
        // The corners run (0, 14.142), (-14.142, 0), (0, -14.142), (14.142, 0). The last side
        // therefore goes from (14.142, 0) back to (0, 14.142), and its midpoint is (7.071, 7.071),
        // that is {h, h}.
        if (c.circumscribed) {
            // The side closing on the first corner touches the circle in
            // the direction the polygon was turned to.
            EXPECT_TRUE(near({h, h}, (lines.back().start + lines.back().end) * 0.5, 1e-7));
        }
        EXPECT_EQ(steps + 1, localSteps()) << "one undo step for all lines";
        ASSERT_EQ(0, manager().undo());
        EXPECT_EQ(0u, entityCount()) << "undo takes every line at once";
        ASSERT_EQ(0, manager().redo());
        EXPECT_EQ(c.lines, entityCount());
        escape();
        ASSERT_TRUE(ended());
        if (c.volume > 0) {
            const TopoDS_Shape solid = extrudeSketch(1.0);
            // A prism over n sides has n side faces and 2 caps, and n edges on each cap plus n
            // upright ones. For the hexagon that makes 8 faces and 18 edges.
            EXPECT_TRUE(orvextest::isSolid(solid, c.volume, int(c.lines) + 2, 3 * int(c.lines)));
        } else {
            ASSERT_EQ(0, app->executeCommand("CancelSketch"));
        }
    }
}

TEST_F(SketchDialogCommandsTest, PolygonRefusalsAndEscape)
{
    DialogScript script;
    script.answer([](QDialog& d) { click(d, "Cancel"); });
    // The polygon command reports a cancelled dialog as a cancelled start, while the spline and
    // text commands below return 0 in the same situation.
    EXPECT_EQ(xjdb::kCommandStartCancelled, app->executeCommand("Polygon")) << "a cancelled dialog: no run";
    EXPECT_TRUE(script.allAnswered());
    EXPECT_EQ(0u, entityCount());

    SketchDrawPolygonGuiCmd* cmd = startPolygon(script, "3", false);
    ASSERT_NE(nullptr, cmd);
    const std::size_t steps = localSteps();
    // Three numbers are no point in the sketch plane. The command stays at the centre step and
    // leaves the refused text in the prompt for the user to correct.
    type("1,2,3");
    EXPECT_EQ(1, cmd->step) << "no centre";
    EXPECT_EQ(QString("1,2,3"), cmd->prompt.typedText);
    // With text in the prompt, Escape clears that text and leaves the command running, as the
    // accepted centre that follows shows.
    escape();
    type("0,0");
    ASSERT_EQ(2, cmd->step);
    const std::vector<LineEnds> tiny = linesOf(sketchId);
    // A radius that is too small, a negative one and a pair where one number is wanted are all
    // refused at the radius step. The comparison with the tiny polygon shows that a refused value
    // does not resize the lines even for a moment that lasts.
    for (const char* refused : {"0.0005", "-10", "1,2"}) {
        SCOPED_TRACE(refused);
        type(refused);
        EXPECT_EQ(2, cmd->step);
        EXPECT_EQ(QString(refused), cmd->prompt.typedText);
        const std::vector<LineEnds> lines = linesOf(sketchId);
        ASSERT_EQ(3u, lines.size());
        EXPECT_TRUE(near(tiny[0].start, lines[0].start, 1e-15)) << "the polygon keeps its size";
        EXPECT_EQ(steps, localSteps());
        escape();  // clears the text
    }
    // The prompt is empty now, so this Escape goes back one step, from the radius to the centre,
    // and the next one ends the command.
    escape();
    EXPECT_EQ(1, cmd->step);
    EXPECT_EQ(0u, entityCount()) << "Escape drops the half-made polygon";
    EXPECT_TRUE(!cmd->previewCircle && !cmd->centerMarker);
    // The sketch's own group is current again, so no transaction opened for the dropped polygon is
    // left inside it.
    EXPECT_EQ(sketchEnvironment()->group, manager().getCurrentTransaction());
    EXPECT_EQ(steps, localSteps());
    escape();
    EXPECT_TRUE(ended());
}

// A radius point straight above the centre of a triangle puts its first
// corner there; the preview circle follows the cursor.
TEST_F(SketchDialogCommandsTest, PolygonByMouseTurnsTowardsTheRadiusPoint)
{
    DialogScript script;
    SketchDrawPolygonGuiCmd* cmd = startPolygon(script, "3", false);
    ASSERT_NE(nullptr, cmd);
    clickAt(at(0, 0));
    ASSERT_EQ(2, cmd->step);
    moveTo(at(0, 20));
    // Positions that come from the mouse are compared to within 0.5, while typed coordinates are
    // held to much tighter limits.
    EXPECT_NEAR(20.0, cmd->radiusVector.length(), 0.5);
    std::vector<LineEnds> lines = linesOf(sketchId);
    ASSERT_EQ(3u, lines.size());
    EXPECT_NEAR(0.0, lines[0].start.x(), 1e-9) << "live, straight up";
    EXPECT_NEAR(20.0, lines[0].start.y(), 0.5);
    clickAt(at(0, 20));
    EXPECT_EQ(1, cmd->step);
    lines = linesOf(sketchId);
    EXPECT_NEAR(0.0, lines[0].start.x(), 1e-9);
    EXPECT_NEAR(20.0, lines[0].start.y(), 0.5);
    // A typed radius keeps the direction the cursor gave.
    type("40,0");
    moveTo(at(40, 10));
    type("5");
    lines = linesOf(sketchId);
    ASSERT_EQ(6u, lines.size());
    EXPECT_TRUE(near({40, 5}, lines[3].start, 1e-9));
    // Ending the edit in the middle of a third keeps the two finished ones.
    type("-30,-30");
    ASSERT_EQ(2, cmd->step);
    // Two finished triangles give 6 lines and the tiny third adds 3. Ending the sketch takes back
    // just those 3 because their radius was never given.
    ASSERT_EQ(9u, entityCount());
    ASSERT_EQ(0, app->executeCommand("EndSketch"));
    EXPECT_EQ(nullptr, manager().getCurrentTransaction());
    EXPECT_EQ(6u, entityCount());
}

// ------------------------------------------------------------ equation spline

TEST_F(SketchDialogCommandsTest, EquationDrivenSplineThroughTheSamples)
{
    const std::size_t steps = localSteps();
    DialogScript script;
    script.answer(equationAnswer({"t", "t^2", "0", "1"}));
    // This command needs no input after its dialog, so the spline is already there when
    // executeCommand returns.
    ASSERT_EQ(0, app->executeCommand("EquationDrivenSpline"));
    EXPECT_TRUE(script.allAnswered());
    const std::vector<const xj3d::SketchSpline*> splines = entities<xj3d::SketchSpline>();
    ASSERT_EQ(1u, splines.size());
    EXPECT_EQ(xj3d::FitPoints, splines[0]->getMode());
    ASSERT_EQ(20u, splines[0]->getPoints().size());
    const auto* impl = dynamic_cast<const xj3d::SketchSplineImpl*>(splines[0]->getImpl());
    EXPECT_TRUE(near({0, 0}, impl->getStartPoint(), 1e-9));
    EXPECT_TRUE(near({1, 1}, impl->getEndPoint(), 1e-9));
    // Eliminating t from x = t and y = t^2 leaves y = x^2, so the fit points can be checked
    // without knowing how t is spaced between 0 and 1.
    for (const xjge::Vector2& p : splines[0]->getPoints())
        EXPECT_NEAR(p.x() * p.x(), p.y(), 1e-12) << "a sample of (t, t^2)";
    EXPECT_EQ(steps + 1, localSteps()) << "one undo step";
    ASSERT_EQ(0, manager().undo());
    EXPECT_EQ(0u, entityCount());
}

TEST_F(SketchDialogCommandsTest, EquationDrivenSplineAddsNothingWhenRefused)
{
    struct Case {
        const char* name;
        DialogRunner::Answer answer;  // empty: no dialog expected
        bool inSketch;
    };
    // With x = 1 and y = 1 for the whole range of t, the samples all fall on (1, 1) and no curve
    // can pass through them. The case outside a sketch must come last, because it cancels the
    // sketch the others use.
    const Case cases[] = {
        {"cancelled", [](QDialog& d) { click(d, "Cancel"); }, true},
        {"all samples on one spot", equationAnswer({"1", "1", "0", "1"}), true},
        {"outside a sketch", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.inSketch)
            ASSERT_EQ(0, app->executeCommand("CancelSketch"));
        const std::size_t steps = c.inSketch ? localSteps() : 0;
        DialogScript script;
        if (c.answer)
            script.answer(c.answer);
        // Refusals are not reported through the return value, which stays 0, so the dialogs shown,
        // the entity count and the undo steps have to tell what happened.
        EXPECT_EQ(0, app->executeCommand("EquationDrivenSpline"));
        EXPECT_EQ(c.answer ? 1u : 0u, script.shown().size());
        EXPECT_TRUE(script.allAnswered());
        if (c.inSketch) {
            EXPECT_EQ(0u, entityCount());
            EXPECT_EQ(steps, localSteps());
            EXPECT_EQ(sketchEnvironment()->group, manager().getCurrentTransaction());
        } else {
            EXPECT_EQ(nullptr, manager().getCurrentTransaction());
        }
    }
}

// ------------------------------------------------------------ text

TEST_F(SketchDialogCommandsTest, TextFollowsTheCursorAndIsPlacedByTypedPoint)
{
    ORVEXTEST_SKIP_WITHOUT(kDejaVuSans, "fonts-dejavu-core");
    // The first-run values 10 and 1 can be expected only with no history.
    sketchTextHistory().reset();
    QString height, spacing, text;
    DialogScript script;
    // The fields are read before anything is typed, so the locals hold what the dialog offered.
    // Capturing them by reference works because the dialog is answered before startCommand
    // returns, well within their lifetime.
    script.answer([&](QDialog& d) {
        height = field(d, "height")->text();
        spacing = field(d, "spacing")->text();
        text = field(d, "text")->text();
        typeInto(field(d, "text"), "A");
        click(d, "Font...");
        click(d, "Ok");
    });
    script.answer([](QDialog& fonts) {
        static_cast<QFontDialog&>(fonts).setCurrentFont(dejaVuSans());
        DialogScript::clicking(QMessageBox::Ok)(fonts);
    });
    const std::size_t steps = localSteps();
    auto* cmd = startCommand<SketchTextCommand>("SketchText");
    ASSERT_NE(nullptr, cmd);
    EXPECT_TRUE(script.allAnswered());
    EXPECT_EQ("10", height.toStdString()) << "first run";
    EXPECT_EQ("1", spacing.toStdString());
    EXPECT_TRUE(text.isEmpty());
    ASSERT_EQ(2, cmd->step);
    ASSERT_TRUE(cmd->maker != nullptr);
    // A copy, since the ids are still needed after the command has ended, for the node masks and
    // the counts after redo.
    const std::set<xjdb::ElementId> made = cmd->maker->createdCurveIds;
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(made.size(), entityCount());
    for (const xjdb::ElementId& id : made) {
        ASSERT_NE(nullptr, nodeOf(id));
        EXPECT_EQ(0u, nodeOf(id)->getGroup()->getNodeMask()) << "the curves hide while placing";
    }
    osg::PositionAttitudeTransform* preview = cmd->maker->preview.get();
    EXPECT_EQ(made.size(), preview->getNumChildren());
    for (unsigned i = 0; i < preview->getNumChildren(); ++i)
        EXPECT_EQ(ElementNode::kUnpickableMask, preview->getChild(i)->getNodeMask());
    moveTo(at(-20, 15));
    EXPECT_NEAR(-20.0, preview->getPosition().x(), 0.5) << "the copy follows the cursor";
    EXPECT_NEAR(15.0, preview->getPosition().y(), 0.5);
    EXPECT_EQ(0.0, preview->getPosition().z());

    // The database curves stay where they were made while the preview alone follows the cursor.
    // Their starts, taken here, must therefore be unchanged after placing at 0,0 even though the
    // mouse went to (-20, 15).
    const std::vector<xjge::Vector2> before = [&] {
        std::vector<xjge::Vector2> starts;
        for (const xj3d::SketchCurveImpl* curve : curves())
            starts.push_back(curve->getStartPoint());
        return starts;
    }();
    type("1,2,3");
    EXPECT_EQ(2, cmd->step) << "no pair: refused";
    escape();
    type("0,0");
    ASSERT_TRUE(ended());
    const std::vector<const xj3d::SketchCurveImpl*> placed = curves();
    ASSERT_EQ(before.size(), placed.size());
    for (std::size_t i = 0; i < placed.size(); ++i)
        EXPECT_TRUE(near(before[i], placed[i]->getStartPoint(), 1e-12)) << "moved by nothing, " << i;
    for (const xjdb::ElementId& id : made)
        EXPECT_NE(0u, nodeOf(id)->getGroup()->getNodeMask()) << "shown again";
    EXPECT_EQ(sketchEnvironment()->group, manager().getCurrentTransaction());
    // The baseline was taken before the command started, so making the curves and moving them
    // together add one step.
    EXPECT_EQ(steps + 1, localSteps()) << "the text and its move are one undo step";
    ASSERT_EQ(0, manager().undo());
    EXPECT_EQ(0u, entityCount());
    ASSERT_EQ(0, manager().redo());
    EXPECT_EQ(made.size(), entityCount());

    // The next run offers the font, height and spacing, not the text.
    ASSERT_TRUE(sketchTextHistory() != nullptr);
    EXPECT_EQ(L"A", sketchTextHistory()->text);
    QString font;
    script.answer([&](QDialog& d) {
        height = field(d, "height")->text();
        text = field(d, "text")->text();
        font = d.findChild<QLabel*>("font")->text();
        click(d, "Cancel");
    });
    EXPECT_EQ(0, app->executeCommand("SketchText"));
    EXPECT_TRUE(ended());
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ("10", height.toStdString());
    EXPECT_EQ("DejaVu Sans", font.toStdString());
    EXPECT_EQ(made.size(), entityCount());
}

TEST_F(SketchDialogCommandsTest, EscapeWhilePlacingOffersTheTextAgain)
{
    ORVEXTEST_SKIP_WITHOUT(kDejaVuSans, "fonts-dejavu-core");
    DialogScript script;
    answerText(script, "A", true, "5", "0.5");
    QString offered;
    // Queued third, after the text and font answers: it serves the dialog that Escape brings back.
    script.answer([&](QDialog& d) {
        offered = field(d, "text")->text();
        click(d, "Cancel");
    });
    auto* cmd = startCommand<SketchTextCommand>("SketchText");
    ASSERT_NE(nullptr, cmd);
    ASSERT_EQ(2, cmd->step);
    EXPECT_NE(0u, entityCount());
    const std::size_t steps = localSteps();
    // The text dialog opens again inside this call, and its Cancel has been pressed by the time
    // the call returns.
    escape();
    EXPECT_TRUE(script.allAnswered());
    EXPECT_EQ("A", offered.toStdString());
    EXPECT_TRUE(ended());
    EXPECT_EQ(0u, entityCount()) << "Cancel leaves nothing";
    EXPECT_EQ(steps, localSteps());
    EXPECT_EQ(sketchEnvironment()->group, manager().getCurrentTransaction());
    ASSERT_TRUE(sketchTextHistory() != nullptr);
    // The values of the first Ok are remembered although the text was dropped. They differ from
    // the defaults 10 and 1, so they can only come from what was typed.
    EXPECT_EQ(5.0, sketchTextHistory()->height);
    EXPECT_EQ(0.5, sketchTextHistory()->spacing);
}

// Another command started while the text is being placed takes the text
// with the ended command: no group of it stays open inside the sketch's.
TEST_F(SketchDialogCommandsTest, AnUnplacedTextGoesWithTheCommand)
{
    ORVEXTEST_SKIP_WITHOUT(kDejaVuSans, "fonts-dejavu-core");
    DialogScript script;
    answerText(script, "Ab");
    auto* cmd = startCommand<SketchTextCommand>("SketchText");
    ASSERT_NE(nullptr, cmd);
    ASSERT_EQ(2, cmd->step);
    const std::size_t steps = localSteps();
    ASSERT_NE(0u, entityCount());
    // The counted reference keeps the preview node alive after its command is gone, so its parents
    // can still be counted below.
    const osg::ref_ptr<osg::PositionAttitudeTransform> preview = cmd->maker->preview;
    ASSERT_EQ(1u, preview->getNumParents());
    // Starting Line ends the text command, so cmd must not be used from here on.
    ASSERT_EQ(0, app->executeCommand("Line"));
    EXPECT_EQ(0u, entityCount());
    EXPECT_EQ(steps, localSteps());
    EXPECT_EQ(sketchEnvironment()->group, manager().getCurrentTransaction());
    EXPECT_EQ(0u, preview->getNumParents()) << "the moving copy is gone";
}

// A font whose name is known to no font file: the dialog says so and the
// sketch stays as it was.
TEST_F(SketchDialogCommandsTest, TextWithoutAFontFileAddsNothing)
{
    // Seeding the history sets the font the dialog opens with, so no font dialog takes part and
    // shown() holds the text dialog at 0 and the message at 1.
    sketchTextHistory() = std::make_shared<SketchTextHistory>();
    sketchTextHistory()->font = QFont(QStringLiteral("Orvex No Such Font"));
    DialogScript script;
    script.answer([](QDialog& d) {
        typeInto(field(d, "text"), "A");
        // The message box opens inside this click and is closed by the click queued below. The
        // text dialog remains open behind it, which is why it still needs its own Cancel.
        click(d, "Ok");
        click(d, "Cancel");  // after the message
    });
    script.click(QMessageBox::Ok);
    EXPECT_EQ(0, app->executeCommand("SketchText"));
    EXPECT_TRUE(ended());
    EXPECT_TRUE(script.allAnswered());
    ASSERT_EQ(2u, script.shown().size());
    EXPECT_EQ("Font file not found!", script.shown()[1].text.toStdString());
    EXPECT_EQ(QMessageBox::Critical, script.shown()[1].icon);
    EXPECT_EQ(0u, entityCount());
    EXPECT_EQ(sketchEnvironment()->group, manager().getCurrentTransaction());
}

// A font file that is found at start but no longer reads when the text is
// made: the kernel's refusal is told, nothing is left, the history stays.
TEST_F(SketchDialogCommandsTest, TextFromAnUnreadableFontFileAddsNothing)
{
    ORVEXTEST_SKIP_WITHOUT(kDejaVuSans, "fonts-dejavu-core");
    // A copy of DejaVu Sans in the first fonts folder, under a home of the
    // test's own, wins the name when the registry is built.
    const std::string home = orvextest::makeTemporaryFolder("orvex-home");
    const QByteArray oldHome = qgetenv("HOME");
    // HOME must change before the registry is first asked for, since the font folders are derived
    // from it and the registry keeps what it found when it was built.
    qputenv("HOME", QByteArray::fromStdString(home));
    const QStringList folders = FontRegistry::systemFontFolders();
    ASSERT_FALSE(folders.isEmpty());
    ASSERT_TRUE(QDir().mkpath(folders.front()));
    const QString copy = folders.front() + "/0-orvex-broken.ttf";
    ASSERT_TRUE(QFile::copy(QString::fromLatin1(kDejaVuSans), copy));
    const std::string found = FontRegistry::instance().findFont(L"DejaVu Sans").first;
    // Restored before the check below, so that skipping does not leave the temporary home to later
    // tests.
    qputenv("HOME", oldHome);
    if (QString::fromStdString(found) != copy)
        GTEST_SKIP() << "the font registry was built before this test: run it in a process of its own";
    // The file goes bad after the registry read it.
    {
        // The inner scope closes the stream, so the new content is on disk before the command
        // opens the file.
        std::ofstream broken(copy.toStdString(), std::ios::trunc);
        broken << "not a font";
    }

    auto previous = std::make_shared<SketchTextHistory>();
    // Differs from the default 10, so a history that was replaced or reset would show.
    previous->height = 7.0;
    sketchTextHistory() = previous;
    DialogScript script;
    answerText(script, "A");
    script.click(QMessageBox::Ok);
    EXPECT_EQ(0, app->executeCommand("SketchText"));
    EXPECT_TRUE(ended());
    // Text dialog, font dialog, message: the text dialog is not offered again after this failure,
    // so no Cancel is queued.
    ASSERT_EQ(3u, script.shown().size());
    EXPECT_EQ("Create text profile failed!", script.shown()[2].text.toStdString());
    EXPECT_EQ(QMessageBox::Critical, script.shown()[2].icon);
    EXPECT_EQ(0u, entityCount());
    EXPECT_EQ(sketchEnvironment()->group, manager().getCurrentTransaction());
    // Compares the pointers: the same history object must still be in place, not an equal copy.
    EXPECT_EQ(previous, sketchTextHistory());
    EXPECT_EQ(7.0, sketchTextHistory()->height) << "the history keeps its values";
    EXPECT_TRUE(sketchTextHistory()->text.empty());
}

// Placed at 10,5 the text lies (10,5) from where 0,0 puts it; each letter's
// outline extrudes to a valid body.
TEST_F(SketchDialogCommandsTest, PlacedTextExtrudesLetterByLetter)
{
    ORVEXTEST_SKIP_WITHOUT(kDejaVuSans, "fonts-dejavu-core");
    std::vector<xjge::Vector2> atOrigin;
    for (const char* where : {"0,0", "10,5"}) {
        SCOPED_TRACE(where);
        DialogScript script;
        answerText(script, "Orvex");
        auto* cmd = startCommand<SketchTextCommand>("SketchText");
        ASSERT_NE(nullptr, cmd);
        ASSERT_EQ(2, cmd->step);
        type(where);
        ASSERT_TRUE(ended());
        std::vector<xjge::Vector2> starts;
        for (const xj3d::SketchCurveImpl* curve : curves())
            starts.push_back(curve->getStartPoint());
        // An empty atOrigin marks the first round. That round records the starts and undoes its
        // text, so the second round's curves() and the extrusion meet a single text.
        if (atOrigin.empty()) {
            atOrigin = starts;
            ASSERT_EQ(0, manager().undo());
            continue;
        }
        ASSERT_EQ(atOrigin.size(), starts.size());
        for (std::size_t i = 0; i < starts.size(); ++i)
            EXPECT_TRUE(near(atOrigin[i] + xjge::Vector2(10, 5), starts[i], 1e-9)) << i;
    }
    const TopoDS_Shape shape = extrudeSketch(2.0);
    ASSERT_FALSE(shape.IsNull());
    EXPECT_EQ(5, orvextest::countOf(shape, TopAbs_SOLID));
    double area = 0.0;  // of the faces on the sketch plane
    for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next()) {
        Bnd_Box box;
        BRepBndLib::Add(faces.Current(), box);
        double x0, y0, z0, x1, y1, z1;
        box.Get(x0, y0, z0, x1, y1, z1);
        // The text is extruded from z = 0 to z = 2, so a face whose highest z is 0 is a bottom
        // cap; side faces and top caps reach 2. The limit leaves room for the tolerance by which
        // the bounding box is enlarged.
        if (std::fabs(z1) < 1e-6) {
            GProp_GProps props;
            BRepGProp::SurfaceProperties(faces.Current(), props);
            area += props.Mass();
        }
    }
    EXPECT_GT(area, 10.0);
    for (TopExp_Explorer solids(shape, TopAbs_SOLID); solids.More(); solids.Next())
        EXPECT_TRUE(orvextest::factsOf(solids.Current()).valid);
    // Both are integrals over faces bounded by splines, each good to about 1e-4.
    EXPECT_NEAR(2.0 * area, orvextest::volumeOf(shape), 1e-3 * area);
}

}  // namespace
}  // namespace sketchtest

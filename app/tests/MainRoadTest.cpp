// The road a new user takes, on the program's own main window with real
// mouse and key input: a sketch on the XY plane, a rectangle typed into it,
// an extrusion by a typed depth, the depth changed in the property editor,
// undo and redo, save and reopen, STEP export. And undo and redo inside a
// sketch edit, which stay in the edit.

#include "ProgramWindowTestSupport.h"

#include "commands/CmdEventHandlerMgr.h"
#include "scene/DatumPlaneElementNode.h"
#include "scene/Scene.h"
#include "scene/View.h"
#include "scene/ViewerWidget.h"
#include "shell/FeatureTreeWidget.h"
#include "shell/ProgramEntry.h"
#include "shell/PropertyEditorWidget.h"
#include "shell/PropertyEdits.h"
#include "sketch/SketchEnvironment.h"

#include <xj3d/Encodings.h>
#include <xj3d/ImportedSolid.h>
#include <xj3d/ImportedSolidImpl.h>
#include <xj3d/SketchElementIterator.h>
#include <xj3d/SolidImpl.h>
#include <xj3d/TopoNaming.h>
#include <xjap/CmdManager.h>
#include <xjap/Command.h>
#include <xjap/EnvManager.h>
#include <xjap/SelManager.h>

#include <BRepCheck_Analyzer.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepTools.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <STEPControl_Reader.hxx>
#include <TopoDS_Iterator.hxx>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>
#include <set>
#include <tuple>

namespace doctest {
namespace {

using extrudetest::factsOf;
using extrudetest::Recorder;
using extrudetest::SolidFacts;

// What makes two documents the same for a user: each live element's id,
// class and row text in the feature tree, and the volume and face names of
// the extrusions.
struct ElementFacts {
    uint64_t id = 0;
    std::string className;
    QString rowText;
    // Stays 0, and the face names stay empty, for an element that is not a solid, so planes,
    // sketches and lines are compared by id, class and row text alone.
    double volume = 0.0;
    std::set<xj3d::TopoName> faceNames;
    bool operator==(const ElementFacts& other) const
    {
        // The volume is kept out of the exact comparison and checked to within 1e-6, because it is
        // a computed floating-point number. The other four fields must match exactly.
        return std::tie(id, className, rowText, faceNames) ==
                   std::tie(other.id, other.className, other.rowText, other.faceNames) &&
               std::abs(volume - other.volume) < 1e-6;
    }
};

// Lets the test framework show readable values when two lists of facts differ. Only the number of
// face names is printed, so two elements that differ in a name but not in the count print alike.
std::ostream& operator<<(std::ostream& out, const ElementFacts& facts)
{
    return out << facts.id << ' ' << facts.className << " '" << facts.rowText.toStdString() << "' " << facts.volume
               << " (" << facts.faceNames.size() << " face names)";
}

// Asks the solid's topological naming for the name of each face, by 0-based index. A set drops
// duplicates, so comparing its size with the number of faces also tells whether the names are
// distinct. A null solid gives an empty set.
std::set<xj3d::TopoName> faceNamesOf(const xj3d::Solid* solid)
{
    std::set<xj3d::TopoName> names;
    if (!solid)
        return names;
    // The cast is unchecked: it holds only as long as the implementation object behind a Solid is
    // a SolidImpl.
    const auto* impl = static_cast<const xj3d::SolidImpl*>(solid->getImpl());
    const TopoDS_Shape shape = solid->getShape();
    const int faces = factsOf(shape).faces;
    for (int i = 0; i < faces; ++i) {
        xj3d::TopoName name;
        // A face without a name marks the test as failed but does not stop the loop, so one run
        // reports each unnamed face by its index.
        EXPECT_TRUE(impl->getTopoNaming()->getSubShapeName(shape, TopAbs_FACE, i, name)) << "face " << i;
        names.insert(name);
    }
    return names;
}

class MainRoadTest : public ProgramWindowTest {
protected:
    void SetUp() override
    {
        ProgramWindowTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only, so the failure has to
        // be looked up here before the window is used.
        if (HasFatalFailure())
            return;
        // Mouse and key events are sent to gl, so it must be the very widget the program shows its
        // view in.
        ASSERT_EQ(gl, app->getViewerWidget());
        ASSERT_TRUE(waitFrames(2));
    }

    // "NewSketch" from its toolbar button, then a click on the XY plane.
    void enterSketchOnTopPlane()
    {
        click("NewSketch");
        ASSERT_TRUE(runs("NewSketch"));
        EXPECT_EQ(QString("Select datum plane or solid surface."), window->promptLabel->text());
        clickInView(toWidget(onTopPlaneBorder()));
        // The sketch environment appears only after the click has been handled, so the test waits
        // for it instead of checking once.
        ASSERT_TRUE(waitFor([this] { return sketchEnvironment() != nullptr; })) << "the plane was taken";
        // The normal must be exactly +Z. A plane facing the other way would give a difference of
        // length 2, not 0.
        EXPECT_EQ(0.0, (sketchEnvironment()->sketchPlane.getNormal() - xjge::Vector3(0, 0, 1)).length());
        ASSERT_TRUE(runs("Select"));
        // Later mouse positions are worked out from model points with toWidget, so the view has to
        // finish turning before any of them is computed.
        ASSERT_TRUE(waitFrames(2)) << "the view turned to the sketch";
    }

    // Collects the sketch's lines in the order its iterator gives them, which the corner checks
    // rely on. Lines are looked up by id on each call, and erased ones are left out, so an undone
    // line disappears from the result and a redone one comes back.
    std::vector<const xj3d::SketchLine*> linesOf(const xjdb::ElementId& sketchId) const
    {
        std::vector<const xj3d::SketchLine*> lines;
        const auto* sketch = xj3d::Sketch::cast(database()->getElement(sketchId));
        // An id that is not a sketch gives the same empty list as a sketch without lines. A test
        // that expects no lines therefore needs isLive as well to know that the sketch itself is
        // still there.
        if (!sketch)
            return lines;
        for (auto it = sketch->newIterator(); !it->done(); it->next())
            if (const auto* line = xj3d::SketchLine::cast(database()->getElement(it->item())))
                if (!line->isErased())
                    lines.push_back(line);
        return lines;
    }

    // An undone element may still be found in the database but marked as erased. Both that and a
    // missing element count as not live.
    bool isLive(const xjdb::ElementId& id) const
    {
        const xjdb::Element* element = database()->getElement(id);
        return element && !element->isErased();
    }

    std::vector<const xj3d::Extrusion*> extrusions() const
    {
        std::vector<const xj3d::Extrusion*> found;
        for (const xjdb::Element* element : elements())
            if (const auto* solid = xj3d::Extrusion::cast(element))
                found.push_back(solid);
        return found;
    }

    // Copies plain values out of the document, holding no pointers into it, so the result can
    // still be compared after the document has been closed and opened again. The list follows the
    // order of elements(), so comparing two lists checks the order too.
    std::vector<ElementFacts> documentFacts() const
    {
        std::vector<ElementFacts> all;
        for (const xjdb::Element* element : elements()) {
            ElementFacts facts;
            facts.id = element->getId().value();
            facts.className = element->getClassInfo().className();
            // An element without a row in the tree keeps an empty text, which then shows up as a
            // difference if it had a row before.
            if (const auto* row = app->getFeatureTree()->findItems(element->getId()))
                if (row->nameItem)
                    facts.rowText = row->nameItem->text();
            if (const auto* solid = xj3d::Solid::cast(element)) {
                facts.volume = factsOf(solid->getShape()).volume;
                facts.faceNames = faceNamesOf(solid);
            }
            all.push_back(facts);
        }
        return all;
    }

    // Returns null while no depth field is on screen, so callers poll it with waitFor after
    // selecting a solid. Hidden editors of the same name are passed over, since they could not
    // take mouse or key input.
    ParamLineEdit* depthField() const
    {
        for (auto* edit : app->getPropertyEditor()->findChildren<ParamLineEdit*>())
            if (edit->getParamName() == "Depth" && edit->isVisible())
                return edit;
        return nullptr;
    }

    QImage grab() const { return viewer->getOsgGLWidget()->grabFramebuffer(); }
    // Widget positions are in logical pixels but the grabbed image is in device pixels. With a
    // ratio of 2, the widget point (100, 50) is read at (200, 100) in the image.
    QRgb pixelAt(const QImage& image, const QPoint& at) const { return image.pixel(at * gl->devicePixelRatioF()); }
    // Sums the differences of the three channels, so the result runs from 0 for equal colours to
    // 765 for black against white. Alpha is ignored.
    static int colourDistance(QRgb a, QRgb b)
    {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
    }

};

TEST_F(MainRoadTest, SketchExtrudeEditUndoSaveReopenAndExport)
{
    // 1. Start-up: a new document holding the three datum planes.
    ASSERT_NE(nullptr, document());
    EXPECT_TRUE(document()->isNewlyCreated());
    EXPECT_EQ((std::vector<std::string>{"TOP", "RIGHT", "FRONT"}), datumPlaneNames());
    EXPECT_EQ(3u, elements().size());
    ASSERT_TRUE(runs("Select"));

    // 2. A sketch on the XY plane with a 10 x 20 rectangle from the origin.
    enterSketchOnTopPlane();
    // Read while the edit is open, because the sketch environment is gone after EndSketch and the
    // id is needed to find the sketch from then on.
    const xjdb::ElementId sketchId = sketchEnvironment()->sketchId;
    click("Rectangle");
    ASSERT_TRUE(runs("Rectangle"));
    typeInView("0,0");
    keyInView(Qt::Key_Return);
    move(toWidget({30, 30, 0}));  // up and to the right of the first corner
    typeInView("10,20");
    keyInView(Qt::Key_Return);
    {
        const std::vector<const xj3d::SketchLine*> lines = linesOf(sketchId);
        ASSERT_EQ(4u, lines.size());
        const xjge::Vector2 corners[4] = {{0, 0}, {10, 0}, {10, 20}, {0, 20}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_LT((lines[i]->getStartPoint() - corners[i]).length(), 1e-9) << "line " << i;
            EXPECT_LT((lines[i]->getEndPoint() - corners[(i + 1) % 4]).length(), 1e-9) << "line " << i;
        }
    }
    click("EndSketch");
    ASSERT_TRUE(waitFor([this] { return app->getEnvManager()->getCurrentEnvironment() == nullptr; }));
    ASSERT_TRUE(runs("Select"));
    EXPECT_TRUE(isLive(sketchId));
    EXPECT_EQ(1u, transactions()->getUndoStack().size()) << "the sketch edit is one undo step";
    // A transaction still open here would mean that the edit was not closed, and the next
    // command's changes could not be told apart from it.
    EXPECT_EQ(nullptr, transactions()->getCurrentTransaction());

    // 3. Extruded by a typed depth of 5, seen at a slant.
    click("IsometricView");
    // Fitting comes after the turn to the isometric view, and the frames are awaited before
    // toWidget is used, so the positions below belong to the final camera.
    click("FitView");
    ASSERT_TRUE(waitFrames(3));
    // The middle of the 10 x 20 rectangle, raised by the depth of 5 that is typed later. The solid
    // does not exist yet, so the colour taken here is what lies behind its future top face.
    const QPoint topCentre = toWidget({5, 10, 5});
    const QRgb before = pixelAt(grab(), topCentre);
    click("Extrude");
    ASSERT_TRUE(runs("Extrude"));
    EXPECT_EQ(QString("Select the sketch to extrude."), window->promptLabel->text());
    // The point (5, 0, 0) is the middle of the line from (0, 0) to (10, 0), so the click lands on
    // a line of the sketch and not in its empty interior.
    clickInView(toWidget({5, 0, 0}));
    EXPECT_EQ(QString("Specify the extrusion depth; you can directly input the value."),
              window->promptLabel->text());
    typeInView("5");
    keyInView(Qt::Key_Return);
    ASSERT_TRUE(runs("Select"));

    ASSERT_EQ(1u, extrusions().size());
    const xjdb::ElementId solidId = extrusions()[0]->getId();
    // Fetches the solid by id on each call, so no pointer is held across the edits, undo and redo
    // that follow.
    auto solid = [&] { return xj3d::Extrusion::cast(database()->getElement(solidId)); };
    SolidFacts facts = factsOf(solid()->getShape());
    EXPECT_TRUE(facts.valid);
    // 10 x 20 x 5 = 1000.
    EXPECT_NEAR(1000.0, facts.volume, 1e-6);
    EXPECT_EQ(6, facts.faces);
    EXPECT_EQ(2u, transactions()->getUndoStack().size());

    ASSERT_TRUE(waitFrames(3));
    const QRgb drawn = pixelAt(grab(), topCentre);
    // The point was sampled before and after with the same camera, so a clear change of colour can
    // only come from what was drawn there. The margin of 60 out of 765 keeps small differences in
    // shading from passing as the solid.
    EXPECT_GT(colourDistance(before, drawn), 60) << "the solid covers the middle of its top face";
    EXPECT_GT(qBlue(drawn), qRed(drawn)) << "in the solids' blue-grey";

    const auto* row = app->getFeatureTree()->findItems(solidId);
    ASSERT_NE(nullptr, row) << "a row in the feature tree";
    ASSERT_NE(nullptr, row->nameItem);
    EXPECT_FALSE(row->nameItem->text().isEmpty());

    // 4. Depth 8 typed into the property editor, after a click on the solid.
    const std::set<xj3d::TopoName> names = faceNamesOf(solid());
    // Six names in the set for six faces means that no two faces share a name. Without this, the
    // later comparisons of names could pass even if faces had been mixed up.
    ASSERT_EQ(6u, names.size());
    clickInView(topCentre);
    ParamLineEdit* field = nullptr;
    ASSERT_TRUE(waitFor([&] { return (field = depthField()) != nullptr; })) << "the solid's properties are shown";
    EXPECT_EQ(QString("5"), field->text());
    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_TRUE(waitFor([field] { return field->hasFocus(); }));
    // Selects the old text so that the 8 replaces the 5. Otherwise the digit would be added to it.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, "8");
    QTest::keyClick(field, Qt::Key_Return);
    // Checked without waiting: the edit has to be applied by the time the Return key has been
    // handled.
    EXPECT_EQ(8.0, solid()->getDepth());
    facts = factsOf(solid()->getShape());
    EXPECT_TRUE(facts.valid);
    // 10 x 20 x 8 = 1600, so the solid was rebuilt and not just its depth value changed.
    EXPECT_NEAR(1600.0, facts.volume, 1e-6);
    EXPECT_EQ(names, faceNamesOf(solid())) << "the rebuilt faces keep their names";
    // One step each for the sketch, the extrusion and the depth.
    EXPECT_EQ(3u, transactions()->getUndoStack().size());

    // 5. Ctrl+Z and Ctrl+Y.
    key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return solid()->getDepth() == 5.0; }));
    EXPECT_NEAR(1000.0, factsOf(solid()->getShape()).volume, 1e-6);
    EXPECT_EQ(names, faceNamesOf(solid()));
    key(Qt::Key_Y, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return solid()->getDepth() == 8.0; }));
    facts = factsOf(solid()->getShape());
    EXPECT_TRUE(facts.valid);
    EXPECT_NEAR(1600.0, facts.volume, 1e-6);
    EXPECT_EQ(names, faceNamesOf(solid()));

    // 6. Saved, a new document, the file opened again: the same document.
    const std::vector<ElementFacts> saved = documentFacts();
    ASSERT_EQ(9u, saved.size()) << "three planes, the sketch, its four lines, the solid";
    const QString path = folder.filePath("road.orvt");
    {
        DialogScript script;
        // The answer is queued before the click that opens the dialog, because the check right
        // after the click expects the dialog to have been dealt with already. Each script has its
        // own block, so it ends before the next one starts.
        script.answer(choosingFile(path));
        clickInMenu("SaveAsFile");
        EXPECT_TRUE(script.allAnswered());
    }
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_FALSE(document()->isModified());
    // Kept for the comparison at the end of this step, since the reopened document is saved over
    // the same file.
    const QByteArray bytes = bytesOf(path);
    {
        DialogScript script;
        click("NewFile");
        EXPECT_TRUE(script.shown().empty()) << "a saved document asks nothing";
    }
    EXPECT_TRUE(extrusions().empty());
    EXPECT_EQ(3u, elements().size());
    {
        DialogScript script;
        script.answer(choosingFile(path));
        click("OpenFile");
        EXPECT_TRUE(script.allAnswered());
    }
    ASSERT_EQ(path.toStdWString(), document()->getFileName());
    // The element ids are part of the facts, so reopening must restore the same ids and not number
    // the elements anew.
    EXPECT_EQ(saved, documentFacts());
    {
        DialogScript script;
        click("SaveFile");
        EXPECT_TRUE(script.shown().empty());
    }
    // This holds only if saving is deterministic. Anything written to the file that changes from
    // one save to the next, such as the time of saving, would break it.
    EXPECT_EQ(bytes, bytesOf(path)) << "the reopened document saves to the same bytes";

    // 7. STEP export read back with Open CASCADE.
    const QString stepPath = folder.filePath("road.step");
    {
        DialogScript script;
        script.answer(choosingFile(stepPath, "STEP format (*.step *.stp)"));
        clickInMenu("ExportFile");
        EXPECT_TRUE(script.allAnswered());
    }
    ASSERT_TRUE(QFile::exists(stepPath));
    STEPControl_Reader reader;
    ASSERT_EQ(IFSelect_RetDone, reader.ReadFile(stepPath.toLocal8Bit().constData()));
    reader.TransferRoots();
    const TopoDS_Shape read = reader.OneShape();
    ASSERT_FALSE(read.IsNull());
    // The map holds a shape once however often it is met, so its extent is the number of distinct
    // solids. Its indices start at 1.
    TopTools_IndexedMapOfShape solids;
    TopExp::MapShapes(read, TopAbs_SOLID, solids);
    ASSERT_EQ(1, solids.Extent());
    EXPECT_TRUE(BRepCheck_Analyzer(solids(1)).IsValid());
    EXPECT_NEAR(1600.0, factsOf(solids(1)).volume, 1e-6);
}

TEST_F(MainRoadTest, UndoAndRedoInsideASketchEditStayInTheEdit)
{
    const xjdb::ElementId block = makeBlock();  // the first sketch and its solid
    // The block has already left history behind, so the checks below count from this number and
    // not from zero.
    const size_t undoSteps = transactions()->getUndoStack().size();

    enterSketchOnTopPlane();
    const xjdb::ElementId sketchId = sketchEnvironment()->sketchId;
    click("Line");
    ASSERT_TRUE(runs("Line"));
    typeInView("0,0");
    keyInView(Qt::Key_Return);
    typeInView("10,0");  // length 10 at 0 degrees
    keyInView(Qt::Key_Return);
    keyInView(Qt::Key_Escape);  // drops the line following the cursor
    keyInView(Qt::Key_Escape);  // ends the command
    ASSERT_TRUE(runs("Select"));
    ASSERT_EQ(1u, linesOf(sketchId).size());
    EXPECT_LT((linesOf(sketchId)[0]->getEndPoint() - xjge::Vector2(10, 0)).length(), 1e-9);
    EXPECT_TRUE(action("Undo")->isEnabled());

    key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return linesOf(sketchId).empty(); })) << "the line is taken back";
    ASSERT_NE(nullptr, sketchEnvironment()) << "the edit stays open";
    EXPECT_EQ(sketchId, sketchEnvironment()->sketchId);
    EXPECT_TRUE(isLive(sketchId));
    EXPECT_TRUE(isLive(block)) << "nothing before the edit is touched";
    // While the edit is open, its changes and their undo do not reach the document's undo stack.
    // The stack grows by one only when EndSketch closes the edit.
    EXPECT_EQ(undoSteps, transactions()->getUndoStack().size());
    EXPECT_FALSE(action("Undo")->isEnabled()) << "the sketch's own creation is not undone inside the edit";
    EXPECT_TRUE(action("Redo")->isEnabled());

    key(Qt::Key_Y, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return linesOf(sketchId).size() == 1u; })) << "the line is back";
    ASSERT_NE(nullptr, sketchEnvironment());

    click("EndSketch");
    ASSERT_TRUE(waitFor([this] { return app->getEnvManager()->getCurrentEnvironment() == nullptr; }));
    EXPECT_EQ(undoSteps + 1, transactions()->getUndoStack().size()) << "the whole edit is one step";
    EXPECT_EQ(nullptr, transactions()->getCurrentTransaction());

    key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return !isLive(sketchId); })) << "one undo takes the sketch and its line";
    EXPECT_TRUE(isLive(block));
    key(Qt::Key_Y, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return isLive(sketchId); }));
    // The live sketch alone would not prove this: linesOf skips erased lines, so the count shows
    // that redo brought back the line along with the sketch.
    EXPECT_EQ(1u, linesOf(sketchId).size());
}


// ------------------------------------------------------------ faults met in the window

// Typed coordinates keep every key: while the input holds text, a key it
// does not take is refused there with a message, never handed to a
// shortcut ("e" would start the two-key ones, "a" another command); with
// the input empty the shortcuts work.
TEST_F(MainRoadTest, TypedInputKeepsItsKeysFromTheShortcuts)
{
    enterSketchOnTopPlane();
    const xjdb::ElementId sketchId = sketchEnvironment()->sketchId;
    click("Rectangle");
    ASSERT_TRUE(runs("Rectangle"));
    typeInView("0,0");
    keyInView(Qt::Key_Return);
    move(toWidget({30, 30, 0}));
    // Remembered because the refusal message takes its place in the same label, and the next
    // accepted key must bring it back.
    const QString stepPrompt = window->promptLabel->text();
    ASSERT_FALSE(stepPrompt.isEmpty());

    // Typed in one go, as a user types: no key waits for the view.
    QTest::keyClicks(gl, "2e");
    // Of the two keys, the 2 goes into the input and the e is refused, so the message names the e
    // while the box still holds 2.
    ASSERT_TRUE(waitFor([this] {
        return window->promptLabel->text() == QString("\"e\" is not accepted in the typed input.");
    })) << window->promptLabel->text().toStdString();
    EXPECT_EQ(QString("2"), window->inputLineEdit->text());
    QTest::keyClicks(gl, "1,5");
    // The refused e leaves no trace: 2 followed by 1,5 reads 21,5, which Return then applies as a
    // width of 21 and a height of 5.
    ASSERT_TRUE(waitFor([this] { return window->inputLineEdit->text() == "21,5"; }))
        << window->inputLineEdit->text().toStdString();
    EXPECT_EQ(stepPrompt, window->promptLabel->text()) << "the step's prompt is back";
    EXPECT_EQ("Rectangle", runningCommand());
    keyInView(Qt::Key_Return);
    {
        const std::vector<const xj3d::SketchLine*> lines = linesOf(sketchId);
        ASSERT_EQ(4u, lines.size()) << "what Return applies is what the box showed";
        const xjge::Vector2 corners[4] = {{0, 0}, {21, 0}, {21, 5}, {0, 5}};
        for (int i = 0; i < 4; ++i)
            EXPECT_LT((lines[i]->getStartPoint() - corners[i]).length(), 1e-9) << "line " << i;
    }

    // "a" while text is typed stays in the input: no other command starts.
    typeInView("3");
    QTest::keyClick(gl, Qt::Key_A);
    ASSERT_TRUE(waitFor([this] {
        return window->promptLabel->text() == QString("\"a\" is not accepted in the typed input.");
    }));
    EXPECT_EQ("Rectangle", runningCommand());
    EXPECT_EQ(QString("3"), window->inputLineEdit->text());

    // With the input emptied, a shortcut key starts its command again.
    keyInView(Qt::Key_Escape);
    ASSERT_TRUE(window->inputLineEdit->text().isEmpty());
    QTest::keyClick(gl, Qt::Key_L);
    EXPECT_TRUE(runs("Line"));
}

// Coordinates beyond the kernel's lengths are refused at input; and a model
// as large as the input allows, drawn and then left, does not spoil the
// view: New and Fit show the datum planes again.
TEST_F(MainRoadTest, HugeCoordinatesAreRefusedAndTheViewRecovers)
{
    // Counts the pixels close to the colour of the datum planes' borders, as a measure of whether
    // the planes can be seen. A summed distance of 40 allows about 13 per channel, which leaves
    // room for blending at the edges of the lines.
    auto datumBorderPixels = [this] {
        const QImage image = grab().convertToFormat(QImage::Format_RGB32);
        const QColor border = QColor::fromRgbF(0.47, 0.32, 0.32);
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += colourDistance(image.pixel(x, y), border.rgb()) <= 40 ? 1 : 0;
        return count;
    };
    // Proves that the count works on a good view, so that the same threshold means something after
    // the huge model.
    ASSERT_GT(datumBorderPixels(), 200) << "the datum planes at start-up";

    enterSketchOnTopPlane();
    const xjdb::ElementId sketchId = sketchEnvironment()->sketchId;
    click("Rectangle");
    ASSERT_TRUE(runs("Rectangle"));
    {
        DialogScript script;
        script.click(QMessageBox::Ok);
        typeInView("100000000000000000000,0");
        keyInView(Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return script.shown().size() == 1u; })) << "the range message";
        EXPECT_EQ(QString("Please enter a number that is greater than or equal to -1e+06 and less than or equal to "
                          "1e+06."),
                  script.shown()[0].text);
        EXPECT_TRUE(script.allAnswered());
    }
    EXPECT_TRUE(linesOf(sketchId).empty());
    EXPECT_EQ(QString("100000000000000000000,0"), window->inputLineEdit->text()) << "kept for correcting";
    // The refused text stays in the box, so it has to be cleared before the next coordinates are
    // typed.
    keyInView(Qt::Key_Escape);

    // The largest rectangle the input takes, centred on the origin.
    typeInView("-1000000,-1000000");
    keyInView(Qt::Key_Return);
    move(toWidget({30, 30, 0}));
    // This pair is a width and a height, not a point: from -1000000, a size of 2000000 reaches
    // 1000000. The size may therefore be larger than the 1e+06 that limits a coordinate.
    typeInView("2000000,2000000");
    keyInView(Qt::Key_Return);
    ASSERT_EQ(4u, linesOf(sketchId).size());
    keyInView(Qt::Key_Escape);
    click("EndSketch");
    ASSERT_TRUE(waitFor([this] { return app->getEnvManager()->getCurrentEnvironment() == nullptr; }));
    // Fits the camera to a model two million units wide, the state from which the view has to
    // recover.
    click("FitView");
    ASSERT_TRUE(waitFrames(2));

    {
        DialogScript script;
        // The document has unsaved changes, so New asks about them first, and No drops the huge
        // sketch.
        script.click("No");
        click("NewFile");
        EXPECT_TRUE(script.allAnswered());
    }
    ASSERT_EQ(3u, elements().size());
    ASSERT_TRUE(waitFor([&] { return datumBorderPixels() > 200; })) << "New shows the datum planes";
    click("FitView");
    ASSERT_TRUE(waitFrames(2));
    EXPECT_GT(datumBorderPixels(), 200) << "and so does Fit";
    double left, right, bottom, top, zNear, zFar;
    // The call succeeds only for an orthographic projection, so this also checks the kind of
    // camera before its numbers are read.
    ASSERT_TRUE(camera()->getProjectionMatrixAsOrtho(left, right, bottom, top, zNear, zFar));
    for (double v : {left, right, bottom, top, zNear, zFar})
        EXPECT_TRUE(std::isfinite(v));
    // A depth range still sized for the huge model would be far above this limit.
    EXPECT_LT(zFar - zNear, 1e4);
}

// After an edit applied with Return the focus moves on inside the panel;
// there Ctrl+Z and Ctrl+Y are the document's Undo and Redo, since the field
// holds nothing of its own to undo.
TEST_F(MainRoadTest, UndoAndRedoKeysInThePropertyEditorAfterAnAppliedEdit)
{
    const xjdb::ElementId block = makeBlock();
    auto depth = [&] { return xj3d::Extrusion::cast(database()->getElement(block))->getDepth(); };
    click("IsometricView");
    click("FitView");
    ASSERT_TRUE(waitFrames(3));
    clickInView(toWidget({5, 10, 5}));
    ParamLineEdit* field = nullptr;
    ASSERT_TRUE(waitFor([&] { return (field = depthField()) != nullptr; })) << "the solid's properties are shown";
    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_TRUE(waitFor([field] { return field->hasFocus(); }));
    // While the user types, the keys are the field's own.
    QTest::keyClick(field, Qt::Key_End);
    // With the cursor at the end, the field reads 59 until Ctrl+Z takes the 9 back. Nothing has
    // been applied with Return yet, so the document must not change.
    QTest::keyClicks(field, "9");
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(QString("5"), field->text()) << "the typed 9 is taken back in the field";
    EXPECT_EQ(1u, transactions()->getUndoStack().size()) << "the document's history is untouched";

    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, "8");
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(8.0, depth());

    struct Step {
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
        double depth;
    };
    // The depth starts at 8 and each step expects a value different from the one before it: 5, 8,
    // 5, 8. A key that does nothing therefore cannot pass. The last step checks Ctrl+Shift+Z as a
    // second key for Redo.
    const Step steps[] = {{Qt::ControlModifier, Qt::Key_Z, 5.0},
                          {Qt::ControlModifier, Qt::Key_Y, 8.0},
                          {Qt::ControlModifier, Qt::Key_Z, 5.0},
                          {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z, 8.0}};
    for (const Step& step : steps) {
        // Asked for anew in each step, since the focus may have moved. The key must go to whatever
        // widget in the panel really has it, not to the field used earlier.
        QWidget* focus = window->focusWidget();
        ASSERT_NE(nullptr, focus);
        QWidget* panel = app->getPropertyEditor();
        ASSERT_TRUE(focus == panel || panel->isAncestorOf(focus)) << "the focus stays in the panel";
        QTest::keyClick(focus, step.key, step.modifiers);
        EXPECT_TRUE(waitFor([&] { return depth() == step.depth; })) << "depth " << step.depth;
    }
}

// Save As and Export write what the name and the chosen format say: a name
// without an extension gets the format's, a typed extension of another
// export format picks that format.
TEST_F(MainRoadTest, SavedAndExportedFilesCarryTheirFormatsExtension)
{
    makeBlock();
    {
        DialogScript script;
        script.answer(choosingFile(folder.filePath("model")));
        clickInMenu("SaveAsFile");
        EXPECT_TRUE(script.allAnswered());
    }
    EXPECT_TRUE(QFile::exists(folder.filePath("model.orvt")));
    // The file must exist only under the completed name, not also under the bare one that was
    // typed.
    EXPECT_FALSE(QFile::exists(folder.filePath("model")));
    EXPECT_EQ(folder.filePath("model.orvt").toStdWString(), document()->getFileName());

    {
        DialogScript script;
        // The name and the chosen format disagree on purpose. The STEP reader below accepts the
        // file only if the extension decided the format.
        script.answer(choosingFile(folder.filePath("part.step"), "BREP format (*.brep)"));
        clickInMenu("ExportFile");
        EXPECT_TRUE(script.allAnswered());
    }
    STEPControl_Reader reader;
    ASSERT_EQ(IFSelect_RetDone, reader.ReadFile(folder.filePath("part.step").toLocal8Bit().constData()))
        << "STEP, as the name says";
    reader.TransferRoots();
    TopTools_IndexedMapOfShape solids;
    TopExp::MapShapes(reader.OneShape(), TopAbs_SOLID, solids);
    ASSERT_EQ(1, solids.Extent());
    EXPECT_TRUE(BRepCheck_Analyzer(solids(1)).IsValid());
    EXPECT_NEAR(1000.0, factsOf(solids(1)).volume, 1e-6);

    {
        DialogScript script;
        script.answer(choosingFile(folder.filePath("part"), "STL Mesh (*.stl)"));
        clickInMenu("ExportFile");
        EXPECT_TRUE(script.allAnswered());
    }
    EXPECT_TRUE(QFile::exists(folder.filePath("part.stl")));
    EXPECT_FALSE(QFile::exists(folder.filePath("part")));
}

// One wrong digit in the BREP text an imported solid keeps in the document
// used to make Open CASCADE's reader loop for ever; the document opens and
// the element shows its error.
TEST_F(MainRoadTest, DamagedImportedSolidTextOpensWithTheElementsError)
{
    const QString sample = "/usr/share/opencascade/data/occ/face1.brep";
    if (!QFile::exists(sample))
        GTEST_SKIP() << sample.toStdString() << " is missing (Debian's occt-misc)";
    QByteArray damaged = bytesOf(sample);
    const int edge = damaged.indexOf("\nEd\n");
    // The search starts 4 characters on, past the newline, Ed and newline that were found, and
    // stops at the end of the line after them. The character after that position is the first one
    // of the following line. If the marker is missing, -1 is passed on and the assertion below
    // stops the test.
    const int representation = edge < 0 ? -1 : damaged.indexOf('\n', edge + 4);
    ASSERT_GT(representation, 0);
    // Makes sure the sample has the expected layout, so that the change below hits the intended
    // digit and not some other character.
    ASSERT_EQ('1', damaged[representation + 1]);
    damaged[representation + 1] = '3';

    // A document holding an imported box, its stored BREP text then
    // replaced by the damaged sample.
    const QString boxPath = folder.filePath("box.brep");
    ASSERT_TRUE(BRepTools::Write(BRepPrimAPI_MakeBox(2, 3, 4).Shape(), boxPath.toLocal8Bit().constData()));
    xjdb::ElementId imported;
    {
        // The element has to be added inside an open transaction. Ending it makes the import a
        // finished step before the document is saved.
        xjdb::Transaction* leaf = transactions()->startTransaction();
        ASSERT_NE(nullptr, leaf);
        xj3d::ImportedSolid* solid = nullptr;
        ASSERT_EQ(0, xj3d::ImportedSolid::create(database(), boxPath.toStdWString(), solid));
        leaf->addElement(solid);
        imported = solid->getId();
        ASSERT_EQ(0, transactions()->endTransaction());
    }
    const QString path = folder.filePath("damaged.orvt");
    {
        DialogScript script;
        script.answer(choosingFile(path));
        clickInMenu("SaveAsFile");
        ASSERT_TRUE(script.allAnswered());
    }
    QByteArray text = bytesOf(path);
    // Encodes the box's shape again in the way the document stores it, which gives the exact text
    // to look for in the saved file.
    const QByteArray boxText = QByteArray::fromStdString(xj3d::shapeToBase64(
        static_cast<const xj3d::ImportedSolidImpl*>(database()->getElement(imported)->getImpl())->getInitShape()));
    const int at = text.indexOf(boxText);
    ASSERT_GE(at, 0) << "the stored BREP text of the box";
    // The two encoded texts may differ in length, so the whole old text is cut out and the new one
    // put in its place.
    text.replace(at, boxText.size(), QByteArray::fromStdString(xj3d::base64Encode(damaged.toStdString())));
    {
        // The block closes the file, and so writes out its contents, before the program opens it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    {
        DialogScript script;
        // Leaves the sound document first, so that what is checked below was built from the
        // changed file and not left over in memory.
        click("NewFile");
    }
    {
        DialogScript script;
        script.answer(choosingFile(path));
        click("OpenFile");
        EXPECT_TRUE(script.allAnswered());
    }
    ASSERT_EQ(path.toStdWString(), document()->getFileName()) << "the document opened";
    ASSERT_NE(nullptr, database()->getElement(imported));
    const auto* row = app->getFeatureTree()->findItems(imported);
    ASSERT_NE(nullptr, row);
    // The element must still exist and carry an error: the damage is reported on its own row and
    // does not stop the rest of the document from opening.
    EXPECT_NE(0u, row->errorCode) << "the element's error";
    ASSERT_NE(nullptr, row->nameItem);
    EXPECT_FALSE(row->nameItem->icon().isNull()) << "shown in the tree";
}

}  // namespace
}  // namespace doctest

// Show and hide, the clipboard commands, and copy and paste through the
// selection command's keys on the real view widget.

#include "CommandBaseTestSupport.h"

#include "commands/CommandTable.h"
#include "commands/CopyPasteUtil.h"
#include "commands/HideCommand.h"
#include "commands/PasteElements.h"
#include "commands/PointInput.h"
#include "commands/SelectGuiCmd.h"
#include "commands/ShowCommand.h"
#include "commands/TopLevelSolids.h"
#include "scene/ElementNode.h"
#include "scene/Scene.h"
#include "sketch/SketchEnvironment.h"

#include <xj3d/Box.h>
#include <xj3d/Extrusion.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchElementIterator.h>
#include <xj3d/SketchLine.h>
#include <xj3d/Solid.h>
#include <xjap/Clipboard.h>
#include <xjap/CmdManager.h>
#include <xjap/EnvManager.h>
#include <xjap/SelManager.h>
#include <xjap/SelectionSet.h>
#include <xjdb/Database.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManagerImpl.h>

#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

#include <orvextest/ShapeCheck.h>

#include <osg/PositionAttitudeTransform>
#include <osgViewer/View>

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

namespace cmdbasetest {
namespace {

// The ids of a sketch made by sketchOfLines(), with the entities in the order the lines were
// given, so entities[0] is the first line. Ids are kept because the elements are opened again by
// id in later transactions.
struct SketchIds {
    xjdb::ElementId sketch;
    std::vector<xjdb::ElementId> entities;
};

// Fixture for the clipboard and visibility tests. The helpers build sketches and solids in
// transactions of their own, set the selection directly in the selection manager and send keys and
// mouse events to the view widget. Key presses take effect when a later frame is processed, so the
// tests wait for the result with waitFor() and do not read it at once. Pasting inside a sketch or
// pasting primitives goes through a placing phase of the selection command, reached through
// select()->getPaste().
class ClipboardTest : public AppTest {
protected:
    // Makes no assumption about what ran before, because one test calls it again in a loop to get
    // a second fresh document.
    void SetUp() override
    {
        // Every test starts in a fresh document outside any sketch.
        xjap::DocManager* docs = app->getDocManager();
        // Environments are left before the document is closed, since a sketch environment refers
        // to a sketch in that document. Each pass removes one until none is current.
        while (app->getEnvManager()->getCurrentEnvironment())
            app->getEnvManager()->popEnvironment(false);
        if (xjap::Document* old = docs->getCurrentDocument())
            docs->closeDocument(old);
        ASSERT_TRUE(docs->setCurrentDocument(docs->newDocument(L"Untitled")));
        // The pointer belongs to the current document, so it is read again after each change of
        // document and must not be used once that document is closed.
        db = app->getCurrentDatabase();
        ASSERT_NE(nullptr, db);
        startSelect();
        gl = app->getViewerWidget();
        ASSERT_NE(nullptr, gl);
        gl->setFocus();
    }
    // Leaves any sketch and restarts Select, which also drops a paste that a failed test may have
    // left in its placing phase.
    void TearDown() override
    {
        while (app->getEnvManager()->getCurrentEnvironment())
            app->getEnvManager()->popEnvironment(false);
        app->executeCommand("Select");
    }

    void startSelect()
    {
        ASSERT_EQ(0, app->executeCommand("Select"));
        ASSERT_NE(nullptr, select());
    }
    // Gives null while another command is current, which is why waiting conditions test it before
    // asking isPasting().
    SelectGuiCmd* select() const
    {
        return dynamic_cast<SelectGuiCmd*>(Application::instance()->getCmdManager()->getCurrentExecutor());
    }

    // Runs the given work in one transaction and ends it. A failed ASSERT inside the work returns
    // from the work alone, so the transaction is still ended and not left open for the next test.
    void inLeaf(const std::function<void(xjdb::Transaction&)>& work)
    {
        xjdb::Transaction* leaf = db->getTransactionManager()->startTransaction();
        ASSERT_NE(nullptr, leaf);
        work(*leaf);
        ASSERT_EQ(0, db->getTransactionManager()->endTransaction());
    }
    // Checks the result of a create() call and adds the new element to the database. The element
    // is taken by reference because create() fills the caller's pointer in the same argument list:
    // whatever the order of evaluation, the pointer is read here, after create() has returned.
    template <class T>
    static void added(xjdb::Transaction& leaf, xj::ErrorStatus status, T*& element)
    {
        ASSERT_EQ(0, status);
        ASSERT_NE(nullptr, element);
        ASSERT_EQ(0, leaf.addElement(element));
    }

    // A sketch on the XY plane with the given lines.
    SketchIds sketchOfLines(const std::vector<std::pair<xjge::Vector2, xjge::Vector2>>& lines)
    {
        SketchIds ids;
        inLeaf([&](xjdb::Transaction& leaf) {
            xj3d::Sketch* sketch = nullptr;
            added(leaf, xj3d::Sketch::create(db, xj3d::SketchPlane(), sketch), sketch);
            ids.sketch = sketch->getId();
            for (const auto& l : lines) {
                xj3d::SketchLine* line = nullptr;
                added(leaf, xj3d::SketchLine::create(db, l.first, l.second, line), line);
                // The line is added to the database first and joins the sketch afterwards, both in
                // the same transaction, so no undo can separate them.
                EXPECT_EQ(0, sketch->addEntity(line));
                ids.entities.push_back(line->getId());
            }
        });
        return ids;
    }

    // A square of `size` at `corner` extruded by depth; a cut of the target when given.
    xjdb::ElementId extrusion(double size, double depth, const xjge::Vector2& corner = {0, 0},
                              const xjdb::ElementId& target = xjdb::ElementId())
    {
        // The four lines run around the square and share their corners, which closes the profile.
        // Size 2 at (4, 4) gives (4, 4), (6, 4), (6, 6), (4, 6) and back to the start.
        const double x = corner.x(), y = corner.y();
        const SketchIds profile = sketchOfLines({{{x, y}, {x + size, y}},
                                                 {{x + size, y}, {x + size, y + size}},
                                                 {{x + size, y + size}, {x, y + size}},
                                                 {{x, y + size}, {x, y}}});
        xjdb::ElementId id;
        // The profile was made in a transaction that has already ended, so the sketch is opened
        // again by id in this second one.
        inLeaf([&](xjdb::Transaction& leaf) {
            auto* sketch = xj3d::Sketch::cast(leaf.openElement(profile.sketch));
            xj3d::Extrusion* made = nullptr;
            // Without a target the result is a free solid. With one it is a cut that the target
            // owns, so topLevelSolids() does not list it.
            if (target.isNull()) {
                added(leaf, xj3d::Extrusion::create(db, sketch, depth, made), made);
            } else {
                auto* solid = xj3d::Solid::cast(leaf.openElement(target));
                added(leaf, xj3d::Extrusion::createCut(db, sketch, depth, solid, made), made);
            }
            id = made->getId();
        });
        return id;
    }

    // Replaces the selection at once. Changes still pending are dropped first so that they cannot
    // alter the new set, and the new set is applied before returning, so selectedCount() is right
    // without waiting for a frame.
    void setSelection(const std::vector<xjap::Selection>& selections)
    {
        xjap::SelectionSet set;
        for (const auto& s : selections)
            set.add(s);
        app->getSelManager()->discardPendingChanges();
        app->getSelManager()->setSelection(set);
        app->getSelManager()->applyPendingChanges();
    }
    uint32_t selectedCount() const { return app->getSelManager()->getSelectionSet().count(); }

    // Walks the whole database and keeps the solids without an owner. A solid with a cut in it
    // therefore counts once.
    std::vector<xjdb::ElementId> topLevelSolids() const
    {
        std::vector<xjdb::ElementId> ids;
        for (auto it = db->newIterator(); !it->done(); it->next()) {
            const auto* solid = xj3d::Solid::cast(db->getElement(it->item()));
            if (solid && solid->getOwner().isNull())
                ids.push_back(it->item());
        }
        return ids;
    }
    // The database is a parameter so that the same listing can be made for a file read back into a
    // second database. An id that is not a sketch gives an empty list.
    std::vector<xjdb::ElementId> entitiesOf(const xjdb::Database* database, const xjdb::ElementId& sketchId) const
    {
        std::vector<xjdb::ElementId> ids;
        if (const auto* sketch = xj3d::Sketch::cast(database->getElement(sketchId)))
            for (auto it = sketch->newIterator(); !it->done(); it->next())
                ids.push_back(it->item());
        return ids;
    }
    // The undo call belongs to the implementation class, hence the cast. A manager of another type
    // or a refused undo gives false, so callers can assert on the result.
    bool undo()
    {
        auto* manager = dynamic_cast<xjdb::TransactionManagerImpl*>(db->getTransactionManager());
        return manager && manager->undo() == 0;
    }

    void enterSketch(const xjdb::ElementId& sketchId)
    {
        // Enters the sketch as an existing one being edited. Select is restarted after the push,
        // so that the running selection command is one that was started inside the sketch.
        auto environment = std::make_shared<SketchEnvironment>();
        environment->sketchId = sketchId;
        environment->editsExistingSketch = true;
        ASSERT_EQ(0, app->getEnvManager()->pushEnvironment(environment));
        startSelect();
    }

    // Real key presses on the view widget; the frame's event traversal
    // hands them to the selection command.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(gl, key, modifiers);
    }
    void copyKeys() { press(Qt::Key_C, Qt::ControlModifier); }
    void pasteKeys() { press(Qt::Key_V, Qt::ControlModifier); }
    // Sends a move with no button pressed. sendEvent() delivers it before returning, but what the
    // scene makes of it still has to be waited for.
    void moveMouse(const QPoint& at)
    {
        QMouseEvent event(QEvent::MouseMove, QPointF(at), QPointF(gl->mapToGlobal(at)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(gl, &event);
    }
    // Where the cursor ray of a widget point meets the XY plane.
    bool planePointUnder(const QPoint& at, xjge::Vector2& uv)
    {
        // Qt counts logical pixels from the top left, while the ray is wanted in device pixels
        // from the bottom left. With a ratio of 2 and a height of 600, y = 200 becomes (600 - 200)
        // * 2 = 800.
        const double scale = gl->devicePixelRatioF();
        CursorRay ray;
        if (!cursorRay(app->getOsgView(), at.x() * scale, (gl->height() - at.y()) * scale, ray))
            return false;
        osg::Vec3d hit;
        // A ray that does not meet the plane gives false and leaves uv unset, so callers assert on
        // the result before using it.
        if (!intersectRayPlane(ray.nearPoint, ray.direction, xj3d::SketchPlane(), hit))
            return false;
        uv = xjge::Vector2(hit.x(), hit.y());
        return true;
    }
    // In the sketch: Ctrl+C on all its entities, then Ctrl+V up to the placing.
    void copyAndStartPlacing(const SketchIds& ids)
    {
        enterSketch(ids.sketch);
        std::vector<xjap::Selection> entities(ids.entities.begin(), ids.entities.end());
        setSelection(entities);
        copyKeys();
        // The paste must not be sent before the copy has arrived, since the key press is handled
        // in a later frame.
        ASSERT_TRUE(waitFor([&] { return hasClipData("sketch"); }));
        pasteKeys();
        // Once this holds, the copies exist and getPaste() can be used.
        ASSERT_TRUE(waitFor([&] { return select() && select()->isPasting(); }));
    }
    // The context tells the two kinds of copy apart: "sketch" for entities copied inside a sketch,
    // the empty one for elements copied outside.
    bool hasClipData(const std::string& context) const { return app->getClipboard()->hasData(context); }

    static double volumeOf(const TopoDS_Shape& shape) { return orvextest::volumeOf(shape); }
    static int faceCount(const TopoDS_Shape& shape) { return orvextest::countOf(shape, TopAbs_FACE); }

    // Set anew by SetUp() for the fresh document.
    xjdb::Database* db = nullptr;
    // The view widget that receives the simulated keys and mouse events.
    QWidget* gl = nullptr;
};

TEST_F(ClipboardTest, CommandTableHoldsTheFourCommandsKeepingTheSelection)
{
    const std::set<std::string> names = {"Show", "Hide", "CopyClip", "PasteClip"};
    std::set<std::string> seen;
    for (const CommandTableRow& row : commandTable()) {
        // The other commands of the table are passed over, as this test has nothing to say about
        // their flags or classes.
        if (!names.count(*row.name))
            continue;
        seen.insert(*row.name);
        // Compared for equality and not as a bit test, so a row with a further flag would fail
        // too.
        EXPECT_EQ(kKeepSelection, row.flags) << *row.name;
        EXPECT_EQ(std::string(row.desc().className()), *row.name + "Command");
        EXPECT_EQ(std::string("xjap::SimpleCommand"), row.desc().parent()->className());
    }
    // The loop checks the rows it finds. This comparison notices a command that has no row at all.
    EXPECT_EQ(names, seen);
}

// The codes seen here: 0 when the copy was made or nothing was selected, 1 without a document, 2
// when the selection holds nothing that may be copied.
TEST_F(ClipboardTest, CopyResultCodesFollowTheCopyRule)
{
    const xjdb::ElementId solid = extrusion(10, 5);
    // The 2 by 2 profile at (4, 4) lies well inside the 10 by 10 square, so the cut really removes
    // material from the solid.
    const xjdb::ElementId cut = extrusion(2, 5, {4, 4}, solid);
    ASSERT_EQ(solid, db->getElement(cut)->getOwner()) << "the cut belongs to its target";

    // A row gives the selection, the expected code and whether the clipboard is then checked by
    // pasting. Where clipHolds is false that check is skipped, because an earlier copy may still
    // be there.
    struct Case {
        const char* what;
        std::vector<xjap::Selection> selection;
        int expected;
        bool clipHolds;
    };
    const Case cases[] = {
        {"nothing selected", {}, 0, false},
        {"only an owned cut solid", {xjap::Selection(cut)}, 2, false},
        {"a solid and its cut", {xjap::Selection(solid), xjap::Selection(cut)}, 0, true},
        {"two faces of one solid",
         {xjap::Selection(xjap::kSelSolidFace, solid, {0}), xjap::Selection(xjap::kSelSolidFace, solid, {1})},
         0,
         true},
    };
    for (const Case& c : cases) {
        app->getClipboard()->copy({}, "");  // refused: leaves any earlier copy
        setSelection(c.selection);
        // Counted again for each case, as every successful paste adds a free solid: 1 becomes 2
        // after the solid with its cut, and 2 becomes 3 after the two faces.
        const std::size_t solidsBefore = topLevelSolids().size();
        EXPECT_EQ(c.expected, copySelectionToClipboard()) << c.what;
        if (!c.clipHolds)
            continue;
        EXPECT_TRUE(hasClipData("")) << c.what;
        // The copy holds the solid once, with its cut.
        EXPECT_EQ(0, pasteFromClipboard()) << c.what;
        // One more and not two: the owned cut comes along inside its solid, and two faces of the
        // same solid lead to a single copy.
        EXPECT_EQ(solidsBefore + 1, topLevelSolids().size()) << c.what;
    }

    // Without a document the copy fails.
    setSelection({xjap::Selection(solid)});
    xjap::DocManager* docs = app->getDocManager();
    // From here on db points to a closed document, so nothing after this line may use it.
    ASSERT_TRUE(docs->closeDocument(docs->getCurrentDocument()));
    EXPECT_EQ(1, copySelectionToClipboard());
}

TEST_F(ClipboardTest, CopyKeyShowsWhyNothingCouldBeCopied)
{
    const xjdb::ElementId solid = extrusion(10, 5);
    const xjdb::ElementId cut = extrusion(2, 5, {4, 4}, solid);
    // The cut belongs to its target and is selected without it, which is the case where
    // copySelectionToClipboard() returns 2. Here the user's view of that code is checked.
    setSelection({xjap::Selection(cut)});
    // Prepared before the key press, so that the message is answered as soon as the frame handling
    // the key brings it up.
    DialogScript script;
    script.click(QMessageBox::Ok);
    copyKeys();
    ASSERT_TRUE(waitFor([&] { return script.shown().size() == 1; }));
    EXPECT_EQ("The elements does not support copying.", script.shown()[0].text);
    EXPECT_EQ(QMessageBox::Critical, script.shown()[0].icon);
    EXPECT_EQ(app->getTitle(), script.shown()[0].title);
}

// The keys of the selection command and the two commands copy and paste the
// same way: outside a sketch the copies lie where the originals lie.
TEST_F(ClipboardTest, CopyAndPasteSolidsInPlaceByKeysAndByCommands)
{
    for (const bool byKeys : {true, false}) {
        SCOPED_TRACE(byKeys ? "keys" : "commands");
        // A new document for the second round. Otherwise the solids of the first would still be
        // there and the counts of 1 and 2 would not hold.
        SetUp();
        // Placed away from the origin, so that a copy put at the origin would show up in the
        // comparison of the centres.
        const xjdb::ElementId original = extrusion(10, 5, {20, 0});
        setSelection({xjap::Selection(original)});
        if (byKeys) {
            copyKeys();
            ASSERT_TRUE(waitFor([&] { return hasClipData(""); }));
        } else {
            ASSERT_EQ(0, app->executeCommand("CopyClip"));
            ASSERT_TRUE(hasClipData(""));
        }
        EXPECT_FALSE(hasClipData("sketch"));
        // Checked for the keys alone, because a command run by name restarts Select, and that
        // clears the selection.
        if (byKeys) {
            EXPECT_EQ(1u, selectedCount()) << "copying keeps the selection";
        }

        if (byKeys) {
            pasteKeys();
            // The key needs a frame to be handled, while the command further down has finished
            // when executeCommand() returns.
            ASSERT_TRUE(waitFor([&] { return topLevelSolids().size() == 2; }));
            ASSERT_NE(nullptr, select());
            EXPECT_FALSE(select()->isPasting()) << "solids are pasted in place, nothing to place";
        } else {
            ASSERT_EQ(0, app->executeCommand("PasteClip"));
        }
        const std::vector<xjdb::ElementId> solids = topLevelSolids();
        ASSERT_EQ(2u, solids.size());
        // The iteration order of the database is not relied on: the copy is whichever of the two
        // ids is not the original.
        const xjdb::ElementId copy = solids[0] == original ? solids[1] : solids[0];
        const auto* pasted = xj3d::Solid::cast(db->getElement(copy));
        const auto* source = xj3d::Solid::cast(db->getElement(original));
        ASSERT_NE(nullptr, pasted);
        const TopoDS_Shape shape = pasted->getShape();
        ASSERT_FALSE(shape.IsNull()) << "the copy was rebuilt";
        EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
        // 10 * 10 * 5 = 500, and a plain block has six faces, so the copy is complete and carries
        // no extra geometry.
        EXPECT_NEAR(500.0, volumeOf(shape), 1e-6);
        EXPECT_EQ(6, faceCount(shape));
        // Equal volumes do not show where a body lies, so the centres of mass of the copy and the
        // source are compared as well.
        GProp_GProps a, b;
        BRepGProp::VolumeProperties(shape, a);
        BRepGProp::VolumeProperties(source->getShape(), b);
        EXPECT_LT(a.CentreOfMass().Distance(b.CentreOfMass()), 1e-9) << "in place";
        // If both had the same children, the copy would depend on the original's sketch and later
        // edits of one would reach the other.
        EXPECT_NE(source->getChildren(), pasted->getChildren()) << "the copy has a sketch of its own";

        // Solid and sketch were pasted together, so a single undo has to leave just the original.
        ASSERT_TRUE(undo());
        EXPECT_EQ(1u, topLevelSolids().size()) << "one undo removes the whole paste";
    }
}

TEST_F(ClipboardTest, HideAndShowWorkOnTheSelectedElementsAndSurviveSaving)
{
    const xjdb::ElementId solid = extrusion(10, 5);
    const xjdb::ElementId other = extrusion(3, 3, {30, 0});

    // The commands' own work; running them by name restarts Select afterwards,
    // which clears the selection whatever they did.
    setSelection({xjap::Selection(xjap::kSelSolidFace, solid, {2})});
    // The object is run directly, so the empty selection checked below is the work of HideCommand
    // itself.
    ASSERT_EQ(0, HideCommand().run());
    EXPECT_TRUE(db->getElement(solid)->isHidden()) << "a face hides its whole solid";
    EXPECT_FALSE(db->getElement(other)->isHidden());
    EXPECT_EQ(0u, selectedCount()) << "hiding clears the selection";
    ElementNode* node = app->getActiveScene()->getElementNode(solid);
    ASSERT_NE(nullptr, node);
    // Only the lower 30 bits of the node mask are compared, so the two highest may still be set on
    // a node that is not drawn.
    EXPECT_EQ(0u, node->getGroup()->getNodeMask() & 0x3fffffffu) << "the scene stops drawing it";

    ASSERT_TRUE(undo());
    EXPECT_FALSE(db->getElement(solid)->isHidden());

    // Two solids hidden in one run must form one undo step, hence a single undo brings both back.
    setSelection({xjap::Selection(solid), xjap::Selection(other)});
    ASSERT_EQ(0, app->executeCommand("Hide"));
    EXPECT_TRUE(db->getElement(solid)->isHidden());
    EXPECT_TRUE(db->getElement(other)->isHidden());
    ASSERT_TRUE(undo());
    EXPECT_FALSE(db->getElement(solid)->isHidden()) << "one undo step for all";
    EXPECT_FALSE(db->getElement(other)->isHidden());

    // Hides the solids in two separate runs and then shows one again, so that the saved file holds
    // one hidden and one visible solid and the reading can be checked for both states.
    setSelection({xjap::Selection(solid)});
    ASSERT_EQ(0, app->executeCommand("Hide"));
    setSelection({xjap::Selection(other)});
    ASSERT_EQ(0, app->executeCommand("Hide"));
    setSelection({xjap::Selection(other)});
    // Run directly for the same reason as above: started by name, the restart of Select would
    // clear the selection that is counted next.
    ASSERT_EQ(0, ShowCommand().run());
    EXPECT_FALSE(db->getElement(other)->isHidden());
    EXPECT_EQ(1u, selectedCount()) << "showing keeps the selection";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::wstring path = QDir(dir.path()).filePath("hidden.orvt").toStdWString();
    ASSERT_EQ(0, db->xjOut(path));
    // A second database, so that the hidden state has to come from the file. The ids are kept by
    // saving, which is why the same ones are looked up here.
    xjdb::Database reopened;
    ASSERT_EQ(0, reopened.xjIn(path));
    ASSERT_NE(nullptr, reopened.getElement(solid));
    EXPECT_TRUE(reopened.getElement(solid)->isHidden());
    EXPECT_FALSE(reopened.getElement(other)->isHidden());
}

// The copy and paste commands inside a sketch: the pasted entities join the
// edited sketch, so nothing stray is saved, and they are offered only there.
TEST_F(ClipboardTest, PasteCommandInsideASketchAddsTheEntitiesToTheSketch)
{
    const SketchIds ids = sketchOfLines({{{0, 0}, {4, 0}}, {{4, 0}, {4, 3}}});
    enterSketch(ids.sketch);
    setSelection({xjap::Selection(ids.entities[0]), xjap::Selection(ids.entities[1])});
    ASSERT_EQ(0, app->executeCommand("CopyClip"));
    EXPECT_TRUE(hasClipData("sketch"));
    EXPECT_FALSE(hasClipData(""));
    // Started by name, the paste takes effect without a placing phase, so the entities can be
    // counted right after the call.
    ASSERT_EQ(0, app->executeCommand("PasteClip"));

    const std::vector<xjdb::ElementId> entities = entitiesOf(db, ids.sketch);
    // The two originals and their two copies, each owned by the sketch that is being edited.
    ASSERT_EQ(4u, entities.size());
    for (const xjdb::ElementId& id : entities)
        EXPECT_EQ(ids.sketch, db->getElement(id)->getOwner());

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::wstring path = QDir(dir.path()).filePath("pasted.orvt").toStdWString();
    ASSERT_EQ(0, db->xjOut(path));
    xjdb::Database reopened;
    ASSERT_EQ(0, reopened.xjIn(path));
    // Compares ids and their order, so the pasted entities must be saved as members of the sketch
    // just like the drawn ones.
    EXPECT_EQ(entities, entitiesOf(&reopened, ids.sketch));
    // Goes over the whole file and not just the sketch, because a stray line would be missing from
    // the sketch's own list.
    for (auto it = reopened.newIterator(); !it->done(); it->next())
        if (const auto* line = xj3d::SketchLine::cast(reopened.getElement(it->item()))) {
            EXPECT_EQ(ids.sketch, line->getOwner()) << "no stray entity was saved";
        }

    ASSERT_TRUE(undo());
    EXPECT_EQ(2u, entitiesOf(db, ids.sketch).size());

    // Outside the sketch the sketch's copy is not offered.
    app->getEnvManager()->popEnvironment(true);
    // The selection command is started again outside the sketch, so that it does not go on with
    // the state it had inside.
    startSelect();
    // Counts elements of every kind. A stray line is no solid, so topLevelSolids() would not
    // notice it.
    const std::size_t before = [&] {
        std::size_t n = 0;
        for (auto it = db->newIterator(); !it->done(); it->next())
            ++n;
        return n;
    }();
    // No answer is scripted, as no message is expected. The object is here to record one if it
    // appears.
    DialogScript script;
    EXPECT_FALSE(canPasteElements());
    // The command still returns 0 although there is nothing to paste. That it did nothing shows in
    // the element count.
    ASSERT_EQ(0, app->executeCommand("PasteClip"));
    std::size_t after = 0;
    for (auto it = db->newIterator(); !it->done(); it->next())
        ++after;
    EXPECT_EQ(before, after);
    EXPECT_TRUE(script.shown().empty());
}

// Ctrl+V inside a sketch places the copies at a typed point: the lower-left
// corner of their curves' boxes goes there.
TEST_F(ClipboardTest, PasteKeyInsideASketchPlacesTheCopiesAtATypedPoint)
{
    // The lower-left corner of both lines together is (3, 4), the smallest x and y among their end
    // points. This is the point that lands on the typed one.
    const SketchIds ids = sketchOfLines({{{3, 4}, {8, 4}}, {{5, 6}, {7, 9}}});
    ASSERT_NO_FATAL_FAILURE(copyAndStartPlacing(ids));
    // The copies are already real elements at this point, hidden while a ghost stands in for them.
    // The ids are copied into a local set because the paste is over before they are used again.
    const std::set<xjdb::ElementId> pasted = select()->getPaste()->maker->getPastedIds();
    ASSERT_EQ(2u, pasted.size());
    EXPECT_EQ(0u, selectedCount()) << "placing starts with an empty selection";
    // The ghost has one child for each pasted line.
    EXPECT_EQ(2u, select()->getPaste()->maker->getGhost()->getNumChildren());
    for (const xjdb::ElementId& id : pasted) {
        ElementNode* node = app->getActiveScene()->getElementNode(id);
        ASSERT_NE(nullptr, node);
        EXPECT_EQ(0u, node->getGroup()->getNodeMask()) << "the real copy is hidden while placing";
    }

    // The typed text goes to the view widget like any other key press, and Return confirms it as
    // the target point.
    QTest::keyClicks(gl, "0,0");
    press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !select()->isPasting(); }));

    // Typing 0,0 moves the corner (3, 4) to the origin, a shift of (-3, -4). The second line goes
    // from (5, 6) to (2, 2) and from (7, 9) to (4, 5).
    const xjge::Vector2 starts[] = {{0, 0}, {2, 2}};
    const xjge::Vector2 ends[] = {{5, 0}, {4, 5}};
    int i = 0;
    // The set runs in rising id order, so the index fits the two arrays as long as the copies get
    // their ids in the order of the originals.
    for (const xjdb::ElementId& id : pasted) {
        const auto* line = xj3d::SketchLine::cast(db->getElement(id));
        ASSERT_NE(nullptr, line);
        EXPECT_EQ(ids.sketch, line->getOwner());
        EXPECT_NEAR(starts[i].x(), line->getStartPoint().x(), 1e-6);
        EXPECT_NEAR(starts[i].y(), line->getStartPoint().y(), 1e-6);
        EXPECT_NEAR(ends[i].x(), line->getEndPoint().x(), 1e-6);
        EXPECT_NEAR(ends[i].y(), line->getEndPoint().y(), 1e-6);
        ElementNode* node = app->getActiveScene()->getElementNode(id);
        ASSERT_NE(nullptr, node);
        EXPECT_NE(0u, node->getGroup()->getNodeMask()) << "shown again once placed";
        ++i;
    }
    const auto* original = xj3d::SketchLine::cast(db->getElement(ids.entities[0]));
    EXPECT_EQ(3.0, original->getStartPoint().x()) << "the originals stay";
    EXPECT_EQ(4u, entitiesOf(db, ids.sketch).size());

    ASSERT_TRUE(undo());
    EXPECT_EQ(2u, entitiesOf(db, ids.sketch).size()) << "one undo removes the whole paste";
}

TEST_F(ClipboardTest, PasteKeyInsideASketchPlacesTheCopiesAtTheClickedPoint)
{
    const SketchIds ids = sketchOfLines({{{3, 4}, {8, 4}}});
    ASSERT_NO_FATAL_FAILURE(copyAndStartPlacing(ids));
    // One line was copied, so the first id of the set is the copy.
    const xjdb::ElementId pasted = *select()->getPaste()->maker->getPastedIds().begin();
    // The lower-left corner of the single line, which is its start point. It is read now, while
    // the paste is still running.
    const xjge::Vector3 reference = select()->getPaste()->maker->getReferencePoint();
    EXPECT_NEAR(3.0, reference.x(), 1e-6);
    EXPECT_NEAR(4.0, reference.y(), 1e-6);

    // Far from any snap point; the ghost follows the cursor.
    const QPoint hover(gl->width() / 5, gl->height() / 5);
    xjge::Vector2 hovered;
    ASSERT_TRUE(planePointUnder(hover, hovered));
    moveMouse(hover);
    osg::PositionAttitudeTransform* ghost = select()->getPaste()->maker->getGhost();
    // The ghost holds the copies at their original place, so its position is an offset: the cursor
    // point minus the reference. A cursor at (13, 9) would give (10, 5).
    const osg::Vec3d expectedGhost(hovered.x() - reference.x(), hovered.y() - reference.y(), 0.0);
    ASSERT_TRUE(waitFor([&] { return (ghost->getPosition() - expectedGhost).length() < 1e-6; }));

    // Esc only clears the (empty) selection; the paste goes on.
    setSelection({xjap::Selection(ids.entities[0])});
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return selectedCount() == 0; }));
    ASSERT_TRUE(select()->isPasting());

    // A different point from the hover position, so the click must be placed by its own
    // coordinates and not by the last ghost position.
    const QPoint click(gl->width() / 4, gl->height() / 3);
    xjge::Vector2 target;
    ASSERT_TRUE(planePointUnder(click, target));
    QTest::mouseClick(gl, Qt::LeftButton, Qt::NoModifier, click);
    ASSERT_TRUE(waitFor([&] { return !select()->isPasting(); }));
    const auto* line = xj3d::SketchLine::cast(db->getElement(pasted));
    ASSERT_NE(nullptr, line);
    EXPECT_NEAR(target.x(), line->getStartPoint().x(), 1e-5);
    EXPECT_NEAR(target.y(), line->getStartPoint().y(), 1e-5);
    // The line was 5 long in x, and placing may move the copy but not stretch it.
    EXPECT_NEAR(target.x() + 5.0, line->getEndPoint().x(), 1e-5);
}

TEST_F(ClipboardTest, PastedPrimitivesOutsideASketchFollowTheCursorAndLandAtTheTypedPoint)
{
    std::vector<xjdb::ElementId> boxes;
    inLeaf([&](xjdb::Transaction& leaf) {
        // The two boxes differ in position but not in size, which makes the position the mark to
        // tell the copies apart later.
        for (const xjge::Vector3& at : {xjge::Vector3(10, 0, 5), xjge::Vector3(0, 20, 0)}) {
            xj3d::Box* box = nullptr;
            added(leaf, xj3d::Box::create(db, 1, 2, 3, box), box);
            ASSERT_EQ(0, box->setPosition(at));
            boxes.push_back(box->getId());
        }
    });
    setSelection({xjap::Selection(boxes[0]), xjap::Selection(boxes[1])});
    copyKeys();
    ASSERT_TRUE(waitFor([&] { return hasClipData(""); }));
    // Taken before both rounds, so the check at the end also shows that the abandoned paste left
    // no undo step behind.
    const size_t undoDepth =
        dynamic_cast<xjdb::TransactionManagerImpl*>(db->getTransactionManager())->getUndoStack().size();

    // The abandoned round comes first and must leave the model at two solids. The placed round
    // then counts from there to four, pasting from the same copy.
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "placed" : "abandoned");
        pasteKeys();
        ASSERT_TRUE(waitFor([&] { return select() && select()->isPasting(); }));
        const std::set<xjdb::ElementId> pasted = select()->getPaste()->maker->getPastedIds();
        ASSERT_EQ(2u, pasted.size());
        const xjge::Vector3 reference = select()->getPaste()->maker->getReferencePoint();
        // With the reference at the origin the typed point is the shift itself: 100,100,0 takes
        // (10, 0, 5) to (110, 100, 5) and (0, 20, 0) to (100, 120, 0).
        EXPECT_EQ(xjge::Vector3(0, 0, 0), reference);
        EXPECT_EQ(2u, select()->getPaste()->maker->getGhost()->getNumChildren());
        if (!typed) {
            // Esc leaves the paste running; another command drops it whole.
            press(Qt::Key_Escape);
            ASSERT_TRUE(select()->isPasting());
            startSelect();
            for (const xjdb::ElementId& id : pasted) {
                // After the rollback an id may lead to no element or to one marked as erased. Both
                // count as gone.
                const xjdb::Element* element = db->getElement(id);
                EXPECT_TRUE(!element || element->isErased()) << "no trace of the paste";
            }
            EXPECT_EQ(2u, topLevelSolids().size());
            continue;
        }
        QTest::keyClicks(gl, "100,100,0");
        press(Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return !select()->isPasting(); }));
        std::vector<xjge::Vector3> positions;
        for (const xjdb::ElementId& id : pasted)
            positions.push_back(xj3d::Box::cast(db->getElement(id))->getPosition());
        // Sorted by falling x, so the comparison below does not depend on which box was pasted
        // first: 110 comes before 100.
        std::sort(positions.begin(), positions.end(),
                  [](const xjge::Vector3& a, const xjge::Vector3& b) { return a.x() > b.x(); });
        EXPECT_EQ(xjge::Vector3(110, 100, 5), positions[0]);
        EXPECT_EQ(xjge::Vector3(100, 120, 0), positions[1]);
        // Moving the copies must leave the source boxes where they were.
        EXPECT_EQ(xjge::Vector3(10, 0, 5), xj3d::Box::cast(db->getElement(boxes[0]))->getPosition());
        EXPECT_EQ(4u, topLevelSolids().size());
        EXPECT_EQ(undoDepth + 1,
                  dynamic_cast<xjdb::TransactionManagerImpl*>(db->getTransactionManager())->getUndoStack().size());
        ASSERT_TRUE(undo());
        EXPECT_EQ(2u, topLevelSolids().size()) << "one undo removes the whole paste";
    }
}

TEST_F(ClipboardTest, StartingAnotherCommandWhilePlacingRollsThePasteBack)
{
    const SketchIds ids = sketchOfLines({{{3, 4}, {8, 4}}, {{5, 6}, {7, 9}}});
    ASSERT_NO_FATAL_FAILURE(copyAndStartPlacing(ids));
    const std::set<xjdb::ElementId> pasted = select()->getPaste()->maker->getPastedIds();
    // The ref_ptr keeps the ghost alive after the paste has let go of it, so that its parents can
    // still be counted after the rollback.
    osg::ref_ptr<osg::PositionAttitudeTransform> ghost = select()->getPaste()->maker->getGhost();
    // The copies belong to the sketch while they are being placed, so the rollback has to take
    // them out of it again.
    ASSERT_EQ(4u, entitiesOf(db, ids.sketch).size());

    startSelect();
    EXPECT_EQ(0u, ghost->getNumParents()) << "the ghost left the scene";
    EXPECT_EQ(2u, entitiesOf(db, ids.sketch).size());
    for (const xjdb::ElementId& id : pasted) {
        const xjdb::Element* element = db->getElement(id);
        EXPECT_TRUE(!element || element->isErased()) << "no trace of the paste";
        // The scene must have dropped its node too, or the erased copy could stay visible.
        EXPECT_EQ(nullptr, app->getActiveScene()->getElementNode(id));
    }
}

TEST_F(ClipboardTest, TopLevelSolidQueries)
{
    const xjdb::ElementId first = extrusion(10, 5);
    // With exactly one free solid the query can name it without a selection.
    EXPECT_EQ(first, findSingleTopLevelSolid(db)->getId());
    const xjdb::ElementId cut = extrusion(2, 5, {4, 4}, first);
    ASSERT_NE(nullptr, findSingleTopLevelSolid(db));
    EXPECT_EQ(first, findSingleTopLevelSolid(db)->getId()) << "a cut merged into it does not count";

    xjap::SelectionSet one;
    one.add(xjap::Selection(first));
    // A pattern needs the whole solid to be selected. A face of it gives a null id, although
    // hiding and copying accept a face.
    EXPECT_EQ(first, getSelectedSolidForPattern(one));
    xjap::SelectionSet face;
    face.add(xjap::Selection(xjap::kSelSolidFace, first, {0}));
    EXPECT_TRUE(getSelectedSolidForPattern(face).isNull());

    const xjdb::ElementId second = extrusion(3, 3, {30, 0});
    // With two free solids the choice would be ambiguous, so the result is null and not the first
    // one found.
    EXPECT_EQ(nullptr, findSingleTopLevelSolid(db));
    xjap::SelectionSet mixed;
    mixed.add(xjap::Selection(first));
    mixed.add(xjap::Selection(cut));
    mixed.add(xjap::Selection(xjap::kSelSolidFace, second, {0}));
    mixed.add(xjap::Selection(second));
    // More than one selection gives no solid for the pattern, even though first is among them.
    EXPECT_TRUE(getSelectedSolidForPattern(mixed).isNull());
    const xjap::SelectionSet solids = filterTopLevelSolids(mixed);
    // Of the four selections two remain: the cut is dropped because it has an owner, and the face
    // because it is not a whole solid.
    EXPECT_EQ(2u, solids.count());
    EXPECT_TRUE(solids.contains(xjap::Selection(first)));
    EXPECT_TRUE(solids.contains(xjap::Selection(second)));
}

}  // namespace
}  // namespace cmdbasetest

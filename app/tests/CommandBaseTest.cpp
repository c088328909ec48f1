// The command table, the typed-input state machine, the element-making
// scope and the camera projection commands.

#include "CommandBaseTestSupport.h"

#include "commands/CommandTable.h"
#include "commands/GuiCmdMakeElement.h"
#include "commands/GuiCommand.h"
#include "commands/OneShotCommand.h"
#include "scene/View.h"

#include <xj3d/SketchPoint.h>
#include <xjap/CmdManager.h>
#include <xjap/CmdStack.h>
#include <xjdb/Database.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManagerImpl.h>

#include <osgGA/EventQueue>
#include <osgGA/GUIEventAdapter>
#include <osgViewer/View>

#include <QLineEdit>
#include <QMessageBox>

#include <memory>
#include <new>
#include <string>
#include <vector>

namespace cmdbasetest {
namespace {

// ------------------------------------------------------------ command table

class CommandTableTest : public AppTest {};

// The expected rows are checked against two sources: the joined table and the command objects
// registered on the command stack. A command added, renamed or given other flags has to be changed
// here too, or the test fails.
TEST_F(CommandTableTest, BuiltRowsHaveTheirFlagsAndClasses)
{
    // One expected command. parentName is the direct parent from the class description, not a more
    // distant base: PerpendicularDatumPlane expects AngularDatumPlnCmd, although that class itself
    // has GuiCommand as parent.
    struct Row {
        const char* name;
        int flags;
        const char* className;
        const char* parentName;
    };
    // The order of the rows does not matter, because the lookup goes by name. Flags are compared
    // as whole numbers, so a command expected with 16 fails when it reports 18.
    const std::vector<Row> rows = {
        {"Select", 0, "SelectGuiCmd", "GuiCommand"},
        {"CopyClip", 2, "CopyClipCommand", "xjap::SimpleCommand"},
        {"PasteClip", 2, "PasteClipCommand", "xjap::SimpleCommand"},
        {"Show", 2, "ShowCommand", "xjap::SimpleCommand"},
        {"Hide", 2, "HideCommand", "xjap::SimpleCommand"},
        {"NewSketch", 18, "NewSketchGuiCmd", "GuiCommand"},
        {"EditSketch", 2, "EditSketchCommand", "xjap::SimpleCommand"},
        {"EndSketch", 0, "EndSketchCommand", "xjap::SimpleCommand"},
        {"CancelSketch", 0, "CancelSketchCommand", "xjap::SimpleCommand"},
        {"Line", 16, "SketchDrawLineGuiCmd", "SketchGuiCmdBase"},
        {"Rectangle", 16, "SketchDrawRectangleGuiCmd", "SketchGuiCmdBase"},
        {"CenterRectangle", 16, "SketchDrawCenterRectangleGuiCmd", "SketchGuiCmdBase"},
        {"CenterLine", 16, "SketchDrawCenterLineGuiCmd", "SketchGuiCmdBase"},
        {"Point", 16, "SketchDrawPointGuiCmd", "SketchGuiCmdBase"},
        {"LineTangent", 16, "SketchDrawLineTangentGuiCmd", "SketchGuiCmdBase"},
        {"Circle", 16, "SketchDrawCircleGuiCmd", "SketchGuiCmdBase"},
        {"CircleBy3Points", 16, "SketchDrawCircleBy3PointsGuiCmd", "SketchGuiCmdBase"},
        {"Arc", 16, "SketchDrawArcGuiCmd", "SketchGuiCmdBase"},
        {"ArcBy3Points", 16, "SketchDrawArcBy3PointsGuiCmd", "SketchGuiCmdBase"},
        {"Ellipse", 16, "SketchDrawEllipseGuiCmd", "SketchGuiCmdBase"},
        {"EllipseArc", 16, "SketchDrawEllipseArcGuiCmd", "SketchGuiCmdBase"},
        {"Spline", 16, "SketchDrawSplineGuiCmd_FitPoints", "SketchDrawSplineGuiCmd"},
        {"StyleSpline", 16, "SketchDrawSplineGuiCmd_ControlPoints", "SketchDrawSplineGuiCmd"},
        {"Extend", 16, "SketchExtendGuiCmd", "SketchGuiCmdBase"},
        {"Trim", 16, "SketchTrimGuiCmd", "SketchGuiCmdBase"},
        // Fillet, chamfer, offset, arrays and the relocated coordinate system.
        {"SketchFillet", 16, "SketchFilletGuiCmd", "SketchGuiCmdBase"},
        {"SketchChamfer", 16, "SketchChamferGuiCmd", "SketchGuiCmdBase"},
        {"SketchOffset", 16, "SketchOffsetGuiCmd", "SketchGuiCmdBase"},
        {"RelocateSketchCSYS", 16, "SketchRelocateCsysGuiCmd", "SketchGuiCmdBase"},
        {"SketchPolarArray", 18, "SketchPolarArrayGuiCmd", "SketchGuiCmdBase"},
        {"SketchRectArray", 18, "SketchRectArrayGuiCmd", "SketchGuiCmdBase"},
        {"Polygon", 16, "SketchDrawPolygonGuiCmd", "SketchGuiCmdBase"},
        {"EquationDrivenSpline", 16, "SketchEquationDrivenSplineCommand", "xjap::SimpleCommand"},
        {"SketchText", 16, "SketchTextCommand", "SketchGuiCmdBase"},
        {"OrthoCamera", 1, "OrthoCameraCommand", "xjap::SimpleCommand"},
        {"PerspectiveCamera", 1, "PerspectiveCameraCommand", "xjap::SimpleCommand"},
        {"ExportFile", 0, "ExportFileCommand", "xjap::SimpleCommand"},
        {"ExportSketch", 2, "ExportSketchCommand", "xjap::SimpleCommand"},
        {"ExportSolid", 2, "ExportSolidCommand", "xjap::SimpleCommand"},
        {"ImportFile", 0, "ImportFileCommand", "xjap::SimpleCommand"},
        {"ImportDXF", 2, "ImportDxfCommand", "xjap::SimpleCommand"},
        {"Undo", 1, "UndoCommand", "xjap::SimpleCommand"},
        {"Redo", 1, "RedoCommand", "xjap::SimpleCommand"},
        {"NewFile", 0, "NewFileCommand", "xjap::SimpleCommand"},
        {"OpenFile", 0, "OpenFileCommand", "xjap::SimpleCommand"},
        {"SaveFile", 0, "SaveFileCommand", "xjap::SimpleCommand"},
        {"SaveAsFile", 0, "SaveAsFileCommand", "xjap::SimpleCommand"},
        {"FitView", 1, "FitViewCommand", "xjap::SimpleCommand"},
        {"IsometricView", 1, "IsometricViewCommand", "xjap::SimpleCommand"},
        {"FrontView", 1, "FrontViewCommand", "xjap::SimpleCommand"},
        {"BackView", 1, "BackViewCommand", "xjap::SimpleCommand"},
        {"LeftView", 1, "LeftViewCommand", "xjap::SimpleCommand"},
        {"RightView", 1, "RightViewCommand", "xjap::SimpleCommand"},
        {"TopView", 1, "TopViewCommand", "xjap::SimpleCommand"},
        {"BottomView", 1, "BottomViewCommand", "xjap::SimpleCommand"},
        {"OrientToSketch", 1, "OrientToSketchCommand", "xjap::SimpleCommand"},
        {"ViewNormalTo", 3, "ViewNormalToCommand", "xjap::SimpleCommand"},
        {"About", 1, "AboutCommand", "xjap::SimpleCommand"},
        {"HelpDocumentation", 1, "HelpDocumentationCommand", "xjap::SimpleCommand"},
        {"Extrude", 18, "xj3dApp::ExtrudeGuiCmd", "GuiCommand"},
        {"ExtrudeCut", 18, "xj3dApp::ExtrudeCutGuiCmd", "xj3dApp::ExtrudeGuiCmd"},
        // Revolution, sweep, loft, helix, booleans and merge.
        {"Revolve", 18, "xj3dApp::RevolveGuiCmd", "GuiCommand"},
        {"RevolveCut", 18, "xj3dApp::RevolveCutGuiCmd", "xj3dApp::RevolveGuiCmd"},
        {"Sweep", 18, "xj3dApp::SweepGuiCmd", "GuiCommand"},
        {"SweepCut", 18, "xj3dApp::SweepCutGuiCmd", "xj3dApp::SweepGuiCmd"},
        {"Loft", 18, "xj3dApp::LoftGuiCmd", "GuiCommand"},
        {"LoftCut", 18, "xj3dApp::LoftCutGuiCmd", "xj3dApp::LoftGuiCmd"},
        {"Helix", 18, "xj3dApp::HelixGuiCmd", "GuiCommand"},
        {"Union", 18, "xj3dApp::UnionGuiCmd", "xj3dApp::BooleanGuiCmd"},
        {"Subtract", 18, "xj3dApp::SubtractGuiCmd", "xj3dApp::BooleanGuiCmd"},
        {"Intersect", 18, "xj3dApp::IntersectGuiCmd", "xj3dApp::BooleanGuiCmd"},
        {"Merge", 18, "xj3dApp::MergeGuiCmd", "GuiCommand"},
        // Datum planes.
        {"ParallelDatumPlane", 16, "ParallelDatumPlnCmd", "GuiCommand"},
        {"CoincidentDatumPlane", 16, "CoincidentDatumPlnCmd", "GuiCommand"},
        {"AngularDatumPlane", 16, "AngularDatumPlnCmd", "GuiCommand"},
        {"PerpendicularDatumPlane", 16, "PerpendicularDatumPlnCmd", "AngularDatumPlnCmd"},
        {"ThroughAxisDatumPlane", 16, "ThroughAxisDatumPlnCmd", "AngularDatumPlnCmd"},
        {"NormalToCurveDatumPlane", 16, "NormalToEdgeDatumPlnCmd", "GuiCommand"},
        {"Through3PointsDatumPlane", 16, "Through3PointsDatumPlnCmd", "GuiCommand"},
        {"TangentDatumPlane", 16, "TangentDatumPlnCmd", "GuiCommand"},
        // Editing tools.
        {"Move", 18, "MoveGuiCmd", "GuiCommand"},
        {"Copy", 18, "CopyGuiCmd", "GuiCommand"},
        {"Rotate", 18, "RotateGuiCmd", "GuiCommand"},
        {"Mirror", 18, "xj3dApp::MirrorGuiCmd", "GuiCommand"},
        {"SketchMirror", 18, "SketchMirrorGuiCmd", "GuiCommand"},
        {"SketchScale", 18, "SketchScaleGuiCmd", "GuiCommand"},
        {"MeasureDistance", 16, "MeasureDistanceGuiCmd", "GuiCommand"},

        {"Chamfer", 16, "xj3dApp::ChamferGuiCmd", "GuiCommand"},
        {"Fillet", 16, "xj3dApp::FilletGuiCmd", "GuiCommand"},
        {"Shell", 16, "xj3dApp::ShellGuiCmd", "GuiCommand"},
        {"Draft", 16, "xj3dApp::DraftGuiCmd", "GuiCommand"},
        {"MakeBox", 18, "MakeBoxGuiCmd", "MakePrimitiveGuiCmd"},
        {"MakeCylinder", 18, "MakeCylinderGuiCmd", "MakePrimitiveGuiCmd"},
        {"MakeSphere", 18, "MakeSphereGuiCmd", "MakePrimitiveGuiCmd"},
        {"MakeCone", 18, "MakeConeGuiCmd", "MakePrimitiveGuiCmd"},
        {"MakeTorus", 18, "MakeTorusGuiCmd", "MakePrimitiveGuiCmd"},
        {"MakeTube", 18, "MakeTubeGuiCmd", "MakePrimitiveGuiCmd"},
        {"CircularPattern", 18, "xj3dApp::CircularPatternGuiCmd", "GuiCommand"},
        {"LinearPattern", 18, "xj3dApp::LinearPatternGuiCmd", "GuiCommand"},
    };
    // Each folder gives its own rows; the joined table holds each name once.
    auto rowNamed = [](const std::string& name) -> const CommandTableRow* {
        // The scan goes on after a match instead of returning at once; that is how a second row
        // with the same name gets noticed. With duplicates the last one is returned.
        const CommandTableRow* found = nullptr;
        for (const CommandTableRow& row : commandTable()) {
            if (*row.name != name)
                continue;
            // This has to be an EXPECT: the fatal ASSERT macros return without a value and do not
            // compile in a lambda that returns a pointer.
            EXPECT_EQ(nullptr, found) << "a second row for " << name;
            found = &row;
        }
        return found;
    };
    // Equal sizes close the gap left by the loop below. The loop shows that the expected names are
    // present; the size check shows that the table has no further rows.
    ASSERT_EQ(rows.size(), commandTable().size());
    for (const Row& expected : rows) {
        SCOPED_TRACE(expected.name);
        const CommandTableRow* row = rowNamed(expected.name);
        ASSERT_NE(nullptr, row);
        xjap::Command* command = app->getCmdStack()->findCommand(expected.name);
        ASSERT_NE(nullptr, command);
        // The flags are checked on the registered command and on its table row, so a slip while
        // the table is turned into commands shows up as well as a wrong row.
        EXPECT_EQ(expected.flags, command->getFlags());
        EXPECT_EQ(expected.flags, row->flags);
        const xjrx::ClassInfo& info = row->desc();
        EXPECT_EQ(expected.className, info.className());
        // A fatal check, because the next line dereferences the parent.
        ASSERT_NE(nullptr, info.parent());
        EXPECT_EQ(expected.parentName, info.parent()->className());
        EXPECT_TRUE(info.isDerivedFrom(xjap::CmdExecutor::desc()));
    }
    EXPECT_TRUE(xjrx::getClassInfo("GuiCommand") != nullptr);
    // The new object belongs to the caller, hence the delete below. If the registry made nothing,
    // or something that is not a GuiCommand, the cast gives null; the EXPECT reports it and
    // deleting null does nothing.
    GuiCommand* bare = dynamic_cast<GuiCommand*>(xjrx::newObject("GuiCommand"));
    EXPECT_NE(nullptr, bare) << "the registry makes a bare GuiCommand";
    delete bare;
}

TEST_F(CommandTableTest, UnknownNamesAndNonCommandNamesAnswer401)
{
    // The last name differs from the registered "Select" by its first letter's case alone, so the
    // lookup must be case-sensitive. The other names must not be runnable as commands either.
    for (const char* name : {"NoSuchCommand", "sketching", "modeling", "DatumPlaneSeries", "LineSeries",
                             "SplineSeries", "select"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(401, app->executeCommand(name));
    }
}

TEST_F(CommandTableTest, PerspectiveWithoutViewSucceedsAndSelectBecomesCurrent)
{
    // Select runs first so that there is a known current executor to compare with after the camera
    // command. Without it the final check could not tell whether PerspectiveCamera had displaced
    // anything.
    EXPECT_EQ(0, app->executeCommand("Select"));
    ASSERT_NE(nullptr, app->getCmdManager()->getCurrentExecutor());
    EXPECT_EQ(std::string("SelectGuiCmd"), app->getCmdManager()->getCurrentExecutor()->getClassInfo().className());
    EXPECT_EQ(0, app->executeCommand("PerspectiveCamera"));
    EXPECT_EQ(std::string("SelectGuiCmd"), app->getCmdManager()->getCurrentExecutor()->getClassInfo().className())
        << "transparent: the interactive command keeps running";
}

// ------------------------------------------------------------ typed input

class RecordingCmd : public GuiCommand {
public:
    // The hooks append one letter each, so a single string comparison checks which hooks ran, how
    // often and in what order.
    void onEnter() override { log += "E"; }
    void onSpace() override { log += "S"; }
    void onCancel() override { log += "C"; }
    // The return value decides what happens to the typed text: after true the prompt is emptied
    // and typing ends, after false text and typing state stay so that the user can correct the
    // entry.
    bool onInputValue(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&) override
    {
        double x = 0, y = 0, z = 0;
        // Three coordinates are tried first, then a single number. "1,2,3" passes the first
        // parser, "5" passes the second, and "1,2" fails both and is refused.
        accepted = parseXYZ(prompt.typedText, x, y, z) || parseNumber(prompt.typedText, x);
        log += accepted ? "V" : "v";
        return accepted;
    }
    // Upper-case V stands for an accepted value, lower-case v for a refused one.
    std::string log;
    bool accepted = false;
};

// Feeds synthetic key events straight into handleEvent of a command, without the viewer's event
// queue, so the prompt can be checked right after each sequence.
class TypedInputTest : public AppTest {
protected:
    // Key names: digits and punctuation as themselves; B BackSpace, R Return,
    // X Escape, ' ' Space, K keypad digit 7.
    void press(RecordingCmd& cmd, const std::string& keys, float x = 100, float y = 100)
    {
        // The view serves as the action adapter that handleEvent asks for.
        osg::ref_ptr<osgViewer::View> view = new osgViewer::View;
        for (char c : keys) {
            // A character is its own key code unless one of the lines below replaces it. The
            // capitals B, R, X and K are therefore taken and cannot be sent as letters.
            int key = c;
            if (c == 'B') key = osgGA::GUIEventAdapter::KEY_BackSpace;
            if (c == 'R') key = osgGA::GUIEventAdapter::KEY_Return;
            if (c == 'X') key = osgGA::GUIEventAdapter::KEY_Escape;
            if (c == 'K') key = osgGA::GUIEventAdapter::KEY_KP_7;
            osg::ref_ptr<osgGA::GUIEventAdapter> e = new osgGA::GUIEventAdapter;
            e->setEventType(osgGA::GUIEventAdapter::KEYDOWN);
            e->setKey(key);
            // The pointer position matters even for key events: the prompt measures from it how
            // far the mouse has moved since the last typing.
            e->setX(x);
            e->setY(y);
            EXPECT_FALSE(cmd.handleEvent(*e, *view)) << "keys are never consumed";
        }
    }
};

TEST_F(TypedInputTest, KeySequencesDriveThePrompt)
{
    // State expected after the whole key sequence. typed and shown are separate because they can
    // differ: an accepted value empties typedText but stays visible in the input box.
    struct Case {
        std::string keys;
        QString typed;     // typedText afterwards
        QString shown;     // the input box
        bool typing;
        std::string log;   // hooks called
    };
    // A semicolon is stored as a comma. Return on an empty prompt calls onEnter, otherwise
    // onInputValue. The first Escape in "12XX" discards the text without a hook, and the second,
    // now on an empty prompt, calls onCancel. In "1 2" the space calls onSpace and is left out of
    // the text, giving "12".
    const std::vector<Case> cases = {
        {"12", "12", "12", true, ""},
        {"1;2;3", "1,2,3", "1,2,3", true, ""},
        {"1;2;3R", "", "1,2,3", false, "V"},
        {"1,2R", "1,2", "1,2", true, "v"},
        {"1,,2R", "1,,2", "1,,2", true, "v"},
        {"5R", "", "5", false, "V"},
        {"12X", "", "", false, ""},
        {"12XX", "", "", false, "C"},
        {"R", "", "", false, "E"},
        {"X", "", "", false, "C"},
        {"12B", "1", "1", true, ""},
        {"BB", "", "", false, ""},
        {"K", "7", "7", true, ""},
        {"-2.5", "-2.5", "-2.5", true, ""},
        {"1 2", "12", "12", true, "S"},
        {"abc", "", "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // A new command per case starts with an empty prompt and log. The input box belongs to the
        // window and is shared by the cases: "abc" expects it empty although the case before ended
        // with "12" in it.
        RecordingCmd cmd;
        press(cmd, c.keys);
        EXPECT_EQ(c.typed, cmd.prompt.typedText);
        EXPECT_EQ(c.shown, window()->inputLineEdit->text());
        EXPECT_EQ(c.typing, cmd.prompt.typing);
        EXPECT_EQ(c.log, cmd.log);
    }
}

TEST_F(TypedInputTest, LiveValuesWaitTwentyPixelsAfterTyping)
{
    RecordingCmd cmd;
    press(cmd, "12", 100, 100);
    // The pointer is 19 pixels away on both axes, about 26.9 in a straight line, and the values
    // are still held back. The limit of 20 thus applies to each axis separately, not to the
    // distance.
    EXPECT_FALSE(cmd.prompt.showLiveValues(119, 81, {1, 2.5}));
    EXPECT_EQ("12", window()->inputLineEdit->text());
    // Exactly 20 pixels along x is enough. Showing live values also ends the typing and drops the
    // typed text, so a later Return would no longer submit "12".
    EXPECT_TRUE(cmd.prompt.showLiveValues(120, 100, {1, 2.5, 0}));
    EXPECT_EQ("1.00, 2.50, 0.00", window()->inputLineEdit->text());
    EXPECT_FALSE(cmd.prompt.typing);
    EXPECT_TRUE(cmd.prompt.typedText.isEmpty());
    // A single value set directly gets the same two decimals as the live values.
    cmd.prompt.setValue(12.5);
    EXPECT_EQ("12.50", window()->inputLineEdit->text());
}

TEST(TypedInputParsers, ParsersSplitAtEveryComma)
{
    // Output variables of the parsers. They are read back below after successful parses, not after
    // refused ones.
    double x = 0, y = 0, z = 0;
    EXPECT_TRUE(parseXYZ("1,2,3", x, y, z));
    EXPECT_EQ(3.0, z);
    EXPECT_FALSE(parseXYZ("1,2", x, y, z));
    EXPECT_TRUE(parseXY("1,2", x, y));
    // An empty field counts as a field. If the parsers skipped it, "1,,2" would pass as the pair 1
    // and 2 in the next check.
    EXPECT_FALSE(parseXYZ("1,,2", x, y, z));
    EXPECT_FALSE(parseXY("1,,2", x, y));
    EXPECT_TRUE(parseNumber("-2.5", x));
    EXPECT_EQ(-2.5, x);
    // The whole text has to be a number; a valid start such as the 2 here is not enough.
    EXPECT_FALSE(parseNumber("2x", x));
}

TEST_F(TypedInputTest, EventsReachOnlyTheirHooks)
{
    // Adds letters for two mouse hooks to the recorded log. Both return true, so a true result
    // from handleEvent below shows that the hook's answer is passed on.
    struct Counting : RecordingCmd {
        bool onMiddleButtonPush(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&) override { log += "m"; return true; }
        bool onLeftDoubleClick(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&) override { log += "d"; return true; }
        GuiCmdMenu* createContextMenu() override { return nullptr; }
    } cmd;
    osg::ref_ptr<osgViewer::View> view = new osgViewer::View;
    osg::ref_ptr<osgGA::GUIEventAdapter> e = new osgGA::GUIEventAdapter;
    e->setEventType(osgGA::GUIEventAdapter::DOUBLECLICK);
    e->setButton(osgGA::GUIEventAdapter::MIDDLE_MOUSE_BUTTON);
    // A double click with the middle button must reach neither hook: not the double click one,
    // which is for the left button, nor the middle push one, which is for PUSH events.
    EXPECT_FALSE(cmd.handleEvent(*e, *view));
    e->setButton(osgGA::GUIEventAdapter::LEFT_MOUSE_BUTTON);
    EXPECT_TRUE(cmd.handleEvent(*e, *view));
    e->setEventType(osgGA::GUIEventAdapter::PUSH);
    e->setButton(osgGA::GUIEventAdapter::MIDDLE_MOUSE_BUTTON);
    EXPECT_TRUE(cmd.handleEvent(*e, *view));
    e->setEventType(osgGA::GUIEventAdapter::RELEASE);
    e->setButton(osgGA::GUIEventAdapter::RIGHT_MOUSE_BUTTON);
    EXPECT_FALSE(cmd.handleEvent(*e, *view)) << "no context menu: not consumed";
    // One letter for each of the two events that have a hook, in the order sent; the middle double
    // click and the right release have left no trace.
    EXPECT_EQ("dm", cmd.log);
}

// ------------------------------------------------------------ maker scope

class MakerScopeTest : public AppTest {
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, ensureDocument());
        db = app->getCurrentDatabase();
        ASSERT_NE(nullptr, db);
        manager = dynamic_cast<xjdb::TransactionManagerImpl*>(db->getTransactionManager());
        ASSERT_NE(nullptr, manager);
        // Transactions left open would become the parents of the groups opened here and spoil the
        // checks that no transaction is current. They are aborted one by one, innermost first.
        while (manager->getCurrentTransaction())
            manager->abortTransaction();
    }
    // Counts by walking a fresh iterator, so elements added in a transaction that is still open
    // are included, as the first maker test expects.
    int elementCount()
    {
        int n = 0;
        for (auto it = db->newIterator(); !it->done(); it->next())
            ++n;
        return n;
    }
    // Finds the number of undo steps by undoing until the manager refuses or an undo fails, then
    // redoing the same number. With three steps it undoes three, redoes three and returns 3,
    // leaving the document as it was. Steps that were already undone before the call stay undone.
    int undoSteps()
    {
        int n = 0;
        while (manager->canUndo() && manager->undo() == 0)
            ++n;
        for (int i = 0; i < n; ++i)
            manager->redo();
        return n;
    }
    // One element made in a leaf of the maker, merged into the group.
    void makePoint(GuiCmdMakeElement& maker, double x)
    {
        // The order is fixed: open the leaf, add the element, end the leaf, then merge it into the
        // maker's group. A failing ASSERT leaves just this helper, and the calling test carries
        // on.
        xjdb::Transaction* leaf = maker.startTransaction();
        ASSERT_NE(nullptr, leaf);
        xj3d::SketchPoint* point = nullptr;
        ASSERT_EQ(0, xj3d::SketchPoint::create(db, xjge::Vector2(x, 0), point));
        ASSERT_EQ(0, leaf->addElement(point));
        ASSERT_EQ(0, manager->endTransaction());
        EXPECT_TRUE(maker.merge());
    }
    // Borrowed pointers, set in SetUp; the fixture does not delete them.
    xjdb::Database* db = nullptr;
    xjdb::TransactionManagerImpl* manager = nullptr;
    // The makers are given its address. As a fixture member it outlives makers that are local to a
    // test body.
    GuiCommand command;
};

TEST_F(MakerScopeTest, CancelledMakerLeavesNothingAndCommitGivesOneStep)
{
    // Comparisons are made against these starting values, so the test does not depend on the
    // document being empty.
    const int before = elementCount();
    const int stepsBefore = undoSteps();
    {
        // The inner scope ends without a commit, so the maker's destructor has to abort the group.
        // Both points are visible until then and gone afterwards, with no undo step added.
        GuiCmdMakeElement maker(&command);
        makePoint(maker, 1);
        makePoint(maker, 2);
        EXPECT_EQ(before + 2, elementCount());
    }
    EXPECT_EQ(before, elementCount());
    EXPECT_EQ(stepsBefore, undoSteps());
    EXPECT_EQ(nullptr, manager->getCurrentTransaction());

    GuiCmdMakeElement maker(&command);
    makePoint(maker, 1);
    makePoint(maker, 2);
    EXPECT_TRUE(maker.commit());
    EXPECT_FALSE(maker.commit()) << "a second commit does nothing";
    EXPECT_EQ(before + 2, elementCount());
    // Two points were made in two leaves, yet the count grows by one: merging puts them into one
    // group, which is undone as a whole.
    EXPECT_EQ(stepsBefore + 1, undoSteps());
}

TEST_F(MakerScopeTest, MakerNeverEndsOrAbortsAnotherGroup)
{
    // Held by pointer so that the maker can be destroyed in the middle of the test, while the
    // other group is still open.
    auto maker = std::make_unique<GuiCmdMakeElement>(&command);
    makePoint(*maker, 1);
    xjdb::Transaction* other = manager->startTransactionGroup();
    ASSERT_NE(nullptr, other);
    EXPECT_FALSE(maker->commit()) << "the innermost group is not the maker's";
    // The destructor finds a foreign group innermost and must leave it alone. It cannot reach its
    // own group below without ending the other, so that one stays open as well.
    maker.reset();
    EXPECT_EQ(other, manager->getCurrentTransaction()) << "the other group is untouched";
    EXPECT_EQ(0, manager->abortTransaction());
    ASSERT_NE(nullptr, manager->getCurrentTransaction()) << "the maker's group stayed open";
    // The maker is gone, so its group is closed by hand here; otherwise it would remain open after
    // the test.
    EXPECT_EQ(0, manager->abortTransaction());
}

TEST_F(MakerScopeTest, DroppedMakerAbortsItsOwnOpenLeafFirst)
{
    const int before = elementCount();
    {
        GuiCmdMakeElement maker(&command);
        makePoint(maker, 1);
        // This leaf is neither ended nor merged. The destructor has to abort it before the group,
        // since transactions close from the innermost outwards; aborting just once would leave the
        // group current.
        ASSERT_NE(nullptr, maker.startTransaction()) << "a live change left open";
    }
    EXPECT_EQ(nullptr, manager->getCurrentTransaction());
    EXPECT_EQ(before, elementCount());
}


// ------------------------------------------------------------ failing work

// A value typed into a command whose work runs out of memory halfway: one
// point made and merged into the command's group, a second one in an open
// leaf when the memory runs out.
class OutOfMemoryCmd : public GuiCommand {
    XJRX_INLINE_CLASS(OutOfMemoryCmd, GuiCommand, "OutOfMemoryTestCmd")

public:
    // The first pass ends and merges its leaf. The second throws after the point was added, with
    // both leaf and group open, which is the state the cleanup has to cope with.
    bool onInputValue(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&) override
    {
        xjdb::Database* db = Application::instance()->getCurrentDatabase();
        // The maker is a member, not a local, so it survives the unwinding after the throw and the
        // group stays open until cleanup() drops it.
        maker = std::make_unique<GuiCmdMakeElement>(this);
        for (double x : {1.0, 2.0}) {
            xjdb::Transaction* leaf = maker->startTransaction();
            xj3d::SketchPoint* point = nullptr;
            if (!leaf || xj3d::SketchPoint::create(db, xjge::Vector2(x, 0), point) != 0 || leaf->addElement(point) != 0)
                return false;
            if (x == 2.0)
                throw std::bad_alloc();
            db->getTransactionManager()->endTransaction();
            maker->merge();
        }
        return true;
    }
    // Dropping the maker without a commit aborts the open leaf and then the group, which removes
    // both points.
    void cleanup() override { maker.reset(); }
    std::unique_ptr<GuiCmdMakeElement> maker;
};

TEST_F(MakerScopeTest, WorkOutOfMemoryFailsTheCommandAndLeavesTheDocument)
{
    const int before = elementCount();
    const int stepsBefore = undoSteps();
    // The answer to the message box is prepared before the keys are sent, since the box appears
    // while the events are being handled.
    DialogScript script;
    script.click(QMessageBox::Ok);
    // The command is added just once, so the test can be repeated in the same process while the
    // command stack still holds it.
    if (!app->getCmdStack()->findCommand("OutOfMemoryTest")) {
        ASSERT_EQ(0, app->getCmdStack()->addCommand("OutOfMemoryTest", 0, OutOfMemoryCmd::desc()));
    }
    // Starting the command succeeds. The failure comes later, when Return submits the typed 5 to
    // onInputValue.
    ASSERT_EQ(0, app->executeCommand("OutOfMemoryTest"));
    QWidget* gl = app->getViewerWidget();
    QTest::keyClick(gl, '5');
    QTest::keyClick(gl, Qt::Key_Return);
    // The view handles its events when it draws.
    osgViewer::View* view = app->getActiveView()->getOsgView();
    // A redraw is requested on each poll, because otherwise the keys might never be handled. The
    // wait covers both the box and the return to selection; the executor may be null in between,
    // so it is tested before use.
    ASSERT_TRUE(waitFor([&] {
        view->requestRedraw();
        const xjap::CmdExecutor* running = app->getCmdManager()->getCurrentExecutor();
        return script.shown().size() == 1u && running &&
               std::string("SelectGuiCmd") == running->getClassInfo().className();
    })) << "the message box and the selection command";
    // The expected text goes through the same translation lookup, so the check does not depend on
    // the interface language.
    EXPECT_EQ(QCoreApplication::translate("CmdActionMgr", "Command execution failed!"), script.shown().front().text);
    EXPECT_EQ(QMessageBox::Critical, script.shown().front().icon);
    // The document is compared after selection is current again, when the failed command has been
    // cleaned up: no open transaction, no extra element and no new undo step.
    EXPECT_EQ(nullptr, manager->getCurrentTransaction());
    EXPECT_EQ(before, elementCount());
    EXPECT_EQ(stepsBefore, undoSteps());
}

}  // namespace
}  // namespace cmdbasetest

// The chamfer, fillet, shell and draft commands driven like a user does:
// faces and edges hovered and clicked on a box in the 3-D view, Enter, the
// value typed into the dialog; then the solid, the undo stack and the
// refusals of the kernel.

#include "SolidCommandTestSupport.h"

#include "commands/DialogRunner.h"
#include "modeling/ChamferGuiCmd.h"
#include "modeling/DraftGuiCmd.h"
#include "modeling/FilletGuiCmd.h"
#include "modeling/ShellGuiCmd.h"
#include "scene/HighlightSet.h"

#include <xj3d/Draft.h>
#include <xj3d/Fillet.h>

#include <QLabel>
#include <QMessageBox>

#include <cmath>

namespace extrudetest {
namespace {

// Runs the dress-up commands on boxes of known size, so that volume, face count and edge count can
// be worked out by hand. A typical test shows a box, starts a command by name, picks points given
// in model coordinates, confirms with a key and waits until the select command is back. Dialog
// replies are queued before the key or click that opens the dialog. The undo depth is noted before
// the command and compared after it. The last test skips the view and calls the apply methods
// directly.
class DressUpCommandTest : public SolidCommandFixture {
protected:
    // A 10 x 10 x 10 box at the origin, seen from the front, left and above.
    xjdb::ElementId showBox()
    {
        const xjdb::ElementId id = box(10, 10, 10);
        // The sphere is much larger than the box, whose corners lie about 8.7 from the centre, so
        // the whole box is in view with room around it.
        lookAtModel(osg::BoundingSphere(osg::Vec3d(5, 5, 5), 20));
        return id;
    }

    // Hovers the point and clicks it; the hover must be of the type.
    template <class Command>
    void pick(const osg::Vec3d& at, uint32_t type)
    {
        // The move comes first because the hovered item it produces is what the checks below read.
        // A failed assertion returns from pick alone: the click is not sent, but the calling test
        // goes on.
        move(toWidget(at));
        Command* command = running<Command>();
        ASSERT_NE(nullptr, command);
        ASSERT_TRUE(command->hoverSelection) << "something is hovered at " << at.x() << "," << at.y() << ","
                                             << at.z();
        EXPECT_EQ(type, command->hoverSelection->getSelection().getType());
        click(toWidget(at));
    }

    // The direction is the one the viewer looks along: a negative z looks down on the top, a
    // positive z looks up at the bottom. The view is fitted again to the same sphere, and two
    // frames are awaited so that the next pick meets the new camera.
    void looking(const osg::Vec3d& direction)
    {
        setViewDirection(osgView, direction, osg::Vec3d(0, 0, 1));
        fitViewToBound(osgView, osg::BoundingSphere(osg::Vec3d(5, 5, 5), 20));
        ASSERT_TRUE(waitFrames(2));
    }
};

TEST_F(DressUpCommandTest, ChamferOfOneEdgeIsOneUndoStepAndStaysOnTheFirstSolid)
{
    const xjdb::ElementId id = showBox();
    const xjdb::ElementId other = box(10, 10, 10, {0, 0, 20});
    // The two boxes together reach from z = 0 to z = 30, so the view is centred at 15 and widened
    // to show both.
    lookAtModel(osg::BoundingSphere(osg::Vec3d(5, 5, 15), 25));
    const size_t steps = undoDepth();

    ASSERT_EQ(0, app->executeCommand("Chamfer"));
    auto* command = running<ChamferGuiCmd>();
    ASSERT_NE(nullptr, command);
    EXPECT_EQ(QString("Select edges or faces; press Enter or Spacebar to confirm; press Esc to cancel."),
              window()->promptLabel->text());
    key(Qt::Key_Return);
    EXPECT_EQ(1, command->getStep()) << "nothing picked: Enter stays";

    pick<ChamferGuiCmd>({5, 0, 10}, xjap::kSelSolidEdge);
    ASSERT_EQ(1u, command->highlightSet->getSet().count());
    // The middle of the upper box's front face. Chamfer does accept faces, so the missing hover
    // comes from the first pick having tied the command to the lower box.
    move(toWidget({5, 0, 25}));
    EXPECT_FALSE(command->hoverSelection) << "another solid is not hovered after the first pick";

    DialogScript script;
    typeOk(script, {"1"});
    key(Qt::Key_Return);
    ASSERT_TRUE(backToSelect());
    ASSERT_EQ(1u, script.shown().size());
    // A chamfer of 1 cuts off a prism of 1 x 1 / 2 x 10 = 5, leaving 995. One face is added, and
    // the edge gives way to four others, so 12 edges become 15.
    EXPECT_TRUE(orvextest::isSolid(solid(id)->getShape(), 995.0, 7, 15));
    EXPECT_TRUE(orvextest::isSolid(solid(other)->getShape(), 1000.0, 6, 12));
    EXPECT_EQ(steps + 1, undoDepth());
    ASSERT_EQ(0, manager().undo());
    EXPECT_TRUE(orvextest::isSolid(solid(id)->getShape(), 1000.0, 6, 12));
}

TEST_F(DressUpCommandTest, EscapeAndCancelLeaveTheUndoStackAlone)
{
    showBox();
    const size_t steps = undoDepth();
    for (const char* name : {"Chamfer", "Fillet", "Shell"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(0, app->executeCommand(name));
        // Picked through the common base class, so one loop serves all three commands. The centre
        // of the top face is used because each of them accepts a face.
        pick<DressUpGuiCmd>({5, 5, 10}, xjap::kSelSolidFace);
        key(Qt::Key_Escape);
        ASSERT_TRUE(backToSelect());
        ASSERT_EQ(0, app->executeCommand(name));
        pick<DressUpGuiCmd>({5, 5, 10}, xjap::kSelSolidFace);
        DialogScript script;
        // The second run gets as far as the dialog, opened with Space this time, so leaving is
        // tested both before and after the selection is confirmed.
        script.click(QString("Cancel"));
        key(Qt::Key_Space);
        ASSERT_TRUE(backToSelect());
        EXPECT_EQ(steps, undoDepth());
    }
}

TEST_F(DressUpCommandTest, FilletRoundsAnEdgeAndReportsAFailedRebuildThatStaysUndoable)
{
    const xjdb::ElementId id = showBox();
    ASSERT_EQ(0, app->executeCommand("Fillet"));
    pick<FilletGuiCmd>({5, 0, 10}, xjap::kSelSolidEdge);
    {
        DialogScript script;
        typeOk(script, {"1"});
        key(Qt::Key_Return);
        ASSERT_TRUE(backToSelect());
    }
    const orvextest::SolidFacts facts = orvextest::factsOf(solid(id)->getShape());
    EXPECT_TRUE(facts.valid);
    // A radius of 1 removes a square less a quarter circle, 1 - pi/4 = 0.2146, along 10 units of
    // edge, which leaves about 997.854.
    EXPECT_NEAR(1000.0 - 10.0 * (1.0 - M_PI / 4.0), facts.volume, 1e-3);
    // Brings the sharp edge back, so that the second fillet can be picked at the same point.
    ASSERT_EQ(0, manager().undo());

    const size_t steps = undoDepth();
    ASSERT_EQ(0, app->executeCommand("Fillet"));
    pick<FilletGuiCmd>({5, 0, 10}, xjap::kSelSolidEdge);
    DialogScript script;
    // A radius of 20 is twice the side of the box, so no such fillet can be built. The Ok is for
    // the error box that follows the value dialog.
    typeOk(script, {"20"}).click(QMessageBox::Ok);
    key(Qt::Key_Return);
    ASSERT_TRUE(backToSelect());
    ASSERT_EQ(2u, script.shown().size());
    EXPECT_EQ(QString("Generate fillet failed!"), script.shown()[1].text);
    EXPECT_EQ(1u, elementsOf<xj3d::Fillet>().size()) << "the fillet stays with its error";
    EXPECT_EQ(steps + 1, undoDepth());
    ASSERT_EQ(0, manager().undo());
    EXPECT_TRUE(elementsOf<xj3d::Fillet>().empty());
}

TEST_F(DressUpCommandTest, ShellOpensThePickedFaceAndPicksNoEdges)
{
    const xjdb::ElementId id = showBox();
    const size_t steps = undoDepth();
    ASSERT_EQ(0, app->executeCommand("Shell"));
    auto* command = running<ShellGuiCmd>();
    ASSERT_NE(nullptr, command);
    move(toWidget({5, 0, 10}));
    // Over an edge either nothing or a neighbouring face may be hovered; both are accepted, an
    // edge is not.
    if (command->hoverSelection) {
        EXPECT_EQ(uint32_t(xjap::kSelSolidFace), command->hoverSelection->getSelection().getType())
            << "edges are not pickable";
    }
    pick<ShellGuiCmd>({5, 5, 10}, xjap::kSelSolidFace);
    DialogScript script;
    typeOk(script, {"1"});
    key(Qt::Key_Return);
    ASSERT_TRUE(backToSelect());
    // With walls of 1 and an open top the hollow is 8 x 8 x 9 = 576, leaving 424. Five outer
    // faces, five inner ones and the rim make 11; the outer and inner boxes have 12 edges each, 24
    // together.
    EXPECT_TRUE(orvextest::isSolid(solid(id)->getShape(), 424.0, 11, 24));
    EXPECT_EQ(steps + 1, undoDepth());
}

TEST_F(DressUpCommandTest, DraftTiltsTheFourSidesAboutTheBottom)
{
    const xjdb::ElementId id = showBox();
    ASSERT_EQ(0, app->executeCommand("Draft"));
    auto* command = running<DraftGuiCmd>();
    ASSERT_NE(nullptr, command);
    pick<DraftGuiCmd>({5, 0, 5}, xjap::kSelSolidFace);
    pick<DraftGuiCmd>({0, 5, 5}, xjap::kSelSolidFace);
    // The two remaining sides face away from the first view, so the camera goes round behind the
    // box. The count below shows that the earlier picks survive the turn.
    looking({-0.3, -1.0, -0.8});
    pick<DraftGuiCmd>({5, 10, 5}, xjap::kSelSolidFace);
    pick<DraftGuiCmd>({10, 5, 5}, xjap::kSelSolidFace);
    ASSERT_EQ(4u, command->highlightSet->getSet().count());
    key(Qt::Key_Return);
    ASSERT_EQ(2, command->getStep());
    EXPECT_EQ(QString("Select neutral face."), window()->promptLabel->text());

    // This side is still in view from behind, so it is its place among the drafted faces that
    // keeps it from being hovered.
    move(toWidget({5, 10, 5}));
    EXPECT_FALSE(command->hoverSelection) << "a drafted face is no neutral face";
    looking({0.3, 1.0, 0.8});
    DialogScript script;
    // Queued before the pick, because the click on the neutral face opens the dialog without a
    // further key.
    typeOk(script, {"90"}).click(QMessageBox::Ok);
    pick<DraftGuiCmd>({5, 5, 0}, xjap::kSelSolidFace);
    ASSERT_TRUE(backToSelect());
    ASSERT_GE(script.shown().size(), 2u);
    EXPECT_EQ(QMessageBox::Warning, script.shown()[1].icon) << "90 degrees is refused by the dialog";
    EXPECT_TRUE(elementsOf<xj3d::Draft>().empty());

    ASSERT_EQ(0, app->executeCommand("Draft"));
    command = running<DraftGuiCmd>();
    // The camera was left below the box by the first run, so the front view has to be set
    // explicitly.
    looking({0.3, 1.0, -0.8});
    pick<DraftGuiCmd>({5, 0, 5}, xjap::kSelSolidFace);
    pick<DraftGuiCmd>({0, 5, 5}, xjap::kSelSolidFace);
    looking({-0.3, -1.0, -0.8});
    pick<DraftGuiCmd>({5, 10, 5}, xjap::kSelSolidFace);
    pick<DraftGuiCmd>({10, 5, 5}, xjap::kSelSolidFace);
    key(Qt::Key_Space);
    looking({0.3, 1.0, 0.8});
    DialogScript accepted;
    typeOk(accepted, {"5"});
    pick<DraftGuiCmd>({5, 5, 0}, xjap::kSelSolidFace);
    ASSERT_TRUE(backToSelect());
    const std::vector<xjdb::ElementId> drafts = elementsOf<xj3d::Draft>();
    ASSERT_EQ(1u, drafts.size());
    // The dialog takes degrees and the element keeps radians: 5 x pi / 180 = 0.0872664626.
    EXPECT_NEAR(0.0872664626, xj3d::Draft::cast(db->getElement(drafts[0]))->getAngle(), 1e-9);
    const orvextest::SolidFacts facts = orvextest::factsOf(solid(id)->getShape());
    EXPECT_TRUE(facts.valid);
    // Over a height of 10 each side moves by 10 x tan 5 degrees = 0.8749, so one end is 10 wide
    // and the other 11.7498. The frustum between them has 10 / 3 x (100 + 117.498 + 138.057) =
    // 1185.18.
    EXPECT_NEAR(1185.18, facts.volume, 0.01);
    const Bnd_Box bounds = boundsOf(id);
    double x0, y0, z0, x1, y1, z1;
    bounds.Get(x0, y0, z0, x1, y1, z1);
    EXPECT_NEAR(11.7498, x1 - x0, 1e-3) << "the bottom grows out to the top's size drawn back";
}

TEST_F(DressUpCommandTest, AnIndexTheSolidLacksIsRefusedByTheKernelAndChangesNothing)
{
    const xjdb::ElementId id = box(10, 10, 10);
    const size_t steps = undoDepth();
    xjap::SelectionSet face;
    // A box has 6 faces and 12 edges, so index 40 is out of range for both kinds.
    face.add(xjap::Selection(xjap::kSelSolidFace, id, {40}));
    xjap::SelectionSet edge;
    edge.add(xjap::Selection(xjap::kSelSolidEdge, id, {40}));
    unsigned int code = 0;

    ChamferGuiCmd chamfer;
    EXPECT_FALSE(chamfer.applyChamfer(edge, 1.0, code));
    EXPECT_EQ(1502u, code);
    ShellGuiCmd shell;
    EXPECT_FALSE(shell.applyShell(face, 1.0, code));
    EXPECT_EQ(1602u, code);
    EXPECT_FALSE(shell.applyShell(edge, 1.0, code)) << "a shell takes no edges";
    // The previous call left 1602 in code, so the zero shows that this refusal resets it and comes
    // without a kernel error.
    EXPECT_EQ(0u, code);
    DraftGuiCmd draft;
    EXPECT_FALSE(draft.applyDraft(face, xjap::Selection(xjap::kSelSolidFace, id, {0}), 0.1, code));
    EXPECT_EQ(1652u, code);

    EXPECT_EQ(steps, undoDepth());
    // A refused operation must not leave its transaction open, which the undo depth alone would
    // not reveal.
    EXPECT_EQ(nullptr, manager().getCurrentTransaction());
    EXPECT_TRUE(orvextest::isSolid(solid(id)->getShape(), 1000.0, 6, 12));
}

}  // namespace
}  // namespace extrudetest

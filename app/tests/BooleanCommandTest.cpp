// The boolean and merge commands driven like a user does: solids selected
// before the start or clicked in the 3-D view (Ctrl+click to drop one), the
// context menu, Enter, Escape; the results checked as Open CASCADE shapes.

#include "SolidFeatureCommandTestSupport.h"

#include "modeling/BooleanGuiCmd.h"
#include "modeling/BooleanSelFilters.h"
#include "modeling/ExtrudeGuiCmd.h"
#include "modeling/HelixGuiCmd.h"
#include "modeling/LoftGuiCmd.h"
#include "modeling/MergeGuiCmd.h"
#include "modeling/RevolveGuiCmd.h"
#include "modeling/SweepGuiCmd.h"

#include <xj3d/Boolean.h>
#include <xj3d/Intersection.h>
#include <xj3d/Union.h>
#include <xjap/SelManager.h>
#include <xjap/SelectionSet.h>
#include <xjrx/ClassInfo.h>

namespace solidcmdtest {
namespace {

// Fixture for the boolean command tests. Solids are made as boxes, then given to a command by
// preselection or by clicks at projected model points. The outcome is read back through
// topLevel(), the volumes and face counts, and the depth of the undo stack. MergeCommandTest
// builds on the same boxes and click points.
class BooleanCommandTest : public SolidFeatureFixture {
protected:
    // A (0..10)^3 and B (5..15)^3, A made first.
    void makeOverlapping()
    {
        // The order matters: tests that check which solid becomes the target or the host expect a
        // to have the lower id.
        a = box(0, 0, 0, 10, 10, 10);
        // The boxes share the cube (5..10)^3, which is 125, so their union measures 1000 + 1000 -
        // 125 = 1875.
        b = box(5, 5, 5, 15, 15, 15);
        // Clicks are aimed by projecting model points to the widget, so the view has to be set
        // before onA() or onB() is used.
        lookAtModel(osg::BoundingSphere(osg::Vec3d(8, 8, 8), 16));
    }
    // Front faces of A and B, each seen unhidden.
    QPoint onA() const { return toWidget({3, 0, 3}); }
    // At x = 13 the point is past A, which ends at x = 10.
    QPoint onB() const { return toWidget({13, 5, 10}); }

    // Solids that no other solid owns. The inputs of a boolean stay in the database but get an
    // owner, so two boxes and their union give one entry here.
    std::vector<xjdb::ElementId> topLevel() const
    {
        std::vector<xjdb::ElementId> free;
        for (const xjdb::ElementId& id : solids())
            if (solid(id)->getOwner().isNull())
                free.push_back(id);
        return free;
    }
    BooleanGuiCmd* command() const { return running<BooleanGuiCmd>(); }

    xjdb::ElementId a, b;
};

TEST_F(BooleanCommandTest, UnionOfTwoPreselectedSolidsTakesTheLowerIdAsTarget)
{
    makeOverlapping();
    const size_t steps = undoSteps();
    // B is selected first on purpose: if the selection order decided the target, the check for a
    // below would fail.
    select({b, a});
    ASSERT_EQ(0, app->executeCommand("Union"));
    ASSERT_TRUE(backToSelect());
    const std::vector<xjdb::ElementId> result = topLevel();
    ASSERT_EQ(1u, result.size());
    const auto* combined = xj3d::Union::cast(db->getElement(result[0]));
    ASSERT_NE(nullptr, combined);
    EXPECT_EQ(a, combined->getTarget());
    EXPECT_EQ(std::vector<xjdb::ElementId>{b}, combined->getTools());
    const SolidFacts facts = factsOf(combined->getShape());
    EXPECT_TRUE(facts.valid);
    EXPECT_NEAR(1875.0, facts.volume, 1e-6);
    // Each box keeps its six faces, three of them with a corner notched out where the other box
    // enters, so 6 + 6 = 12.
    EXPECT_EQ(12, facts.faces);
    // Making the union and taking over both boxes has to be a single undo step, which the one
    // undo() below then reverts completely.
    EXPECT_EQ(steps + 1, undoSteps());
    ASSERT_EQ(0, manager().undo());
    EXPECT_EQ((std::vector<xjdb::ElementId>{a, b}), topLevel());
}

TEST_F(BooleanCommandTest, SubtractAndAUnionThatTakesNewTools)
{
    // The small box fills a corner of the big one, so the difference has one corner missing: 1000
    // - 125 = 875.
    const xjdb::ElementId big = box(0, 0, 0, 10, 10, 10);
    const xjdb::ElementId small = box(0, 0, 0, 5, 5, 5);
    select({big, small});
    ASSERT_EQ(0, app->executeCommand("Subtract"));
    ASSERT_TRUE(backToSelect());
    std::vector<xjdb::ElementId> result = topLevel();
    ASSERT_EQ(1u, result.size());
    SolidFacts facts = factsOf(solid(result[0])->getShape());
    EXPECT_TRUE(facts.valid);
    EXPECT_NEAR(875.0, facts.volume, 1e-6);
    const xjdb::ElementId difference = result[0];

    // A union with a far box, then that union with one more: still one union.
    const xjdb::ElementId far1 = box(20, 0, 0, 30, 10, 10);
    select({difference, far1});
    ASSERT_EQ(0, app->executeCommand("Union"));
    ASSERT_TRUE(backToSelect());
    result = topLevel();
    ASSERT_EQ(1u, result.size());
    const xjdb::ElementId united = result[0];
    const xjdb::ElementId far2 = box(40, 0, 0, 50, 10, 10);
    // Read after the last box was made, so that the count at the end covers the second Union
    // command alone.
    const size_t steps = undoSteps();
    select({united, far2});
    ASSERT_EQ(0, app->executeCommand("Union"));
    ASSERT_TRUE(backToSelect());
    // The id is the same as before: the existing union was extended and not wrapped in a new one.
    // The tool list below shows far2 appended after far1.
    EXPECT_EQ(std::vector<xjdb::ElementId>{united}, topLevel());
    const auto* combined = xj3d::Union::cast(db->getElement(united));
    ASSERT_NE(nullptr, combined);
    EXPECT_EQ((std::vector<xjdb::ElementId>{far1, far2}), combined->getTools());
    facts = factsOf(combined->getShape());
    EXPECT_TRUE(facts.valid);
    // The far boxes touch neither the difference nor each other, so the volumes simply add up: 875
    // + 1000 + 1000 = 2875.
    EXPECT_NEAR(2875.0, facts.volume, 1e-6);
    EXPECT_EQ(steps + 1, undoSteps());
}

// Walks through the command without a preselection. Step 1 takes the target and step 2 collects
// tools until a key confirms them; the sets are checked after each click.
TEST_F(BooleanCommandTest, ToolsAreClickedDroppedClearedAndConfirmed)
{
    makeOverlapping();
    const size_t steps = undoSteps();
    const size_t elements = elementCount();
    ASSERT_EQ(0, app->executeCommand("Union"));
    ASSERT_NE(nullptr, command());
    EXPECT_EQ(QString("Select the target solid."), promptText());
    click(onA());
    ASSERT_EQ(2, command()->getStep());
    EXPECT_EQ(a, command()->targetId);
    EXPECT_EQ(QString("Select one or more tool solids; press Enter or Spacebar to confirm; press Esc to cancel."),
              promptText());
    // Return is a confirm key, but with an empty tool set it must neither finish the command nor
    // go back a step.
    key(Qt::Key_Return);
    ASSERT_NE(nullptr, command()) << "Enter without tools does nothing";
    EXPECT_EQ(2, command()->getStep());

    click(onB());
    EXPECT_EQ(std::set<xjdb::ElementId>{b}, command()->toolIds);
    input().click(onB(), Qt::ControlModifier);
    EXPECT_TRUE(command()->toolIds.empty()) << "Ctrl+click drops the tool";
    click(onB());
    EXPECT_EQ(std::set<xjdb::ElementId>{b}, command()->toolIds);
    // Clearing acts on the tools of the current step. The target was settled in step 1 and is
    // kept, so the user can go on clicking tools.
    chooseMenuEntry("Clear Selection");
    ASSERT_NE(nullptr, command());
    EXPECT_TRUE(command()->toolIds.empty());
    EXPECT_EQ(a, command()->targetId) << "the target stays";
    EXPECT_EQ(2, command()->getStep());
    // Picking alone writes nothing: the element count and the undo stack still match the values
    // taken before the command started.
    expectUntouched(elements, steps);

    click(onB());
    // Confirms with Space, the other key named in the prompt, now that there is a tool to work
    // with.
    key(Qt::Key_Space);
    ASSERT_TRUE(backToSelect());
    ASSERT_EQ(1u, topLevel().size());
    EXPECT_NEAR(1875.0, factsOf(solid(topLevel()[0])->getShape()).volume, 1e-6);
    EXPECT_EQ(steps + 1, undoSteps());
}

// Calls the two selection filters directly, where 0 accepts a selection and 1 refuses it, and then
// checks the same rule through a preselection.
TEST_F(BooleanCommandTest, OwnedSolidsAreRefusedInBothSteps)
{
    makeOverlapping();
    const xjdb::ElementId c = box(20, 0, 0, 30, 10, 10);
    select({a, b});
    ASSERT_EQ(0, app->executeCommand("Union"));
    ASSERT_TRUE(backToSelect());
    BooleanTargetSelFilter target;
    // The tools filter is built with c as the target, which is why it refuses c although c has no
    // owner.
    BooleanToolsSelFilter tools(c);
    for (const xjdb::ElementId& owned : {a, b}) {
        EXPECT_EQ(1, target(db, xjap::Selection(owned), 0));
        EXPECT_EQ(1, tools(db, xjap::Selection(owned), 0));
    }
    EXPECT_EQ(0, target(db, xjap::Selection(c), 0));
    EXPECT_EQ(1, tools(db, xjap::Selection(c), 0)) << "the target is no tool";
    // A null id stands for no element and is refused as well.
    EXPECT_EQ(1, tools(db, xjap::Selection(xjdb::ElementId()), 0));

    // An owned solid among the preselection: nothing is taken.
    select({a, c});
    ASSERT_EQ(0, app->executeCommand("Union"));
    ASSERT_NE(nullptr, command());
    EXPECT_EQ(1, command()->getStep());
    EXPECT_TRUE(command()->targetId.isNull());
}

TEST_F(BooleanCommandTest, AFailedIntersectionIsReportedAndStaysUndoable)
{
    // Left ends at x = 10 and right begins at x = 20, so they have no common volume and the
    // intersection has no shape.
    const xjdb::ElementId left = box(0, 0, 0, 10, 10, 10);
    const xjdb::ElementId right = box(20, 0, 0, 30, 10, 10);
    const size_t steps = undoSteps();
    // The answer is prepared before the command runs, because the message appears while
    // executeCommand() is still at work.
    DialogScript script;
    script.click(QMessageBox::Ok);
    select({left, right});
    ASSERT_EQ(0, app->executeCommand("Intersect"));
    ASSERT_TRUE(backToSelect());
    ASSERT_EQ(1u, script.shown().size());
    EXPECT_EQ(QString("Null shape!"), script.shown()[0].text);
    // The intersection is made and owns both boxes even though its shape failed, so it is the one
    // free solid left.
    const std::vector<xjdb::ElementId> result = topLevel();
    ASSERT_EQ(1u, result.size());
    EXPECT_NE(nullptr, xj3d::Intersection::cast(db->getElement(result[0]))) << "the intersection stays";
    EXPECT_EQ(steps + 1, undoSteps());
    ASSERT_EQ(0, manager().undo());
    EXPECT_EQ((std::vector<xjdb::ElementId>{left, right}), topLevel());
}

TEST_F(BooleanCommandTest, UnionAndMergeStartOnAnEmptyModel)
{
    // The class must be found by its registered name, independent of the command table.
    EXPECT_NE(nullptr, xjrx::getClassInfo("xj3dApp::BooleanGuiCmd"));
    ASSERT_EQ(0, app->executeCommand("Union"));
    ASSERT_NE(nullptr, command());
    EXPECT_EQ(1, command()->getStep());
    // Merge is started while Union still waits in step 1. The new command replaces the waiting one
    // and begins at its own first step.
    ASSERT_EQ(0, app->executeCommand("Merge"));
    ASSERT_NE(nullptr, running<MergeGuiCmd>());
    EXPECT_EQ(1, running<MergeGuiCmd>()->getStep());
    EXPECT_EQ(QString("Select the host solid."), promptText());
}

// Adds access to the running merge command to the boolean fixture, so the boxes, the view and the
// click points are shared.
class MergeCommandTest : public BooleanCommandTest {
protected:
    MergeGuiCmd* merge() const { return running<MergeGuiCmd>(); }
    // The host is part of this set: 1 means the host alone, 2 the host and one member. A merge
    // command must be running when this is called.
    size_t chosen() const { return merge()->chosenSolids->getSet().count(); }
};

// Unlike a union, a merge makes no combining element. The lower id becomes the host, keeps its
// identity and lists the other solid among its modifications.
TEST_F(MergeCommandTest, TwoPreselectedSolidsMergeIntoTheLowerId)
{
    makeOverlapping();
    const size_t steps = undoSteps();
    select({b, a});
    ASSERT_EQ(0, app->executeCommand("Merge"));
    ASSERT_TRUE(backToSelect());
    EXPECT_EQ(a, solid(b)->getOwner());
    EXPECT_EQ(std::vector<xjdb::ElementId>{b}, solid(a)->getModifications());
    const SolidFacts facts = factsOf(solid(a)->getShape());
    EXPECT_TRUE(facts.valid);
    EXPECT_NEAR(1875.0, facts.volume, 1e-6);
    EXPECT_EQ(steps + 1, undoSteps());
    ASSERT_EQ(0, manager().undo());
    // Undo has to release B and also bring the host's shape back from 1875 to its own 1000.
    EXPECT_TRUE(solid(b)->getOwner().isNull());
    EXPECT_NEAR(1000.0, factsOf(solid(a)->getShape()).volume, 1e-6);
}

TEST_F(MergeCommandTest, MembersAreClickedInAndOutAroundTheHost)
{
    makeOverlapping();
    const size_t steps = undoSteps();
    const size_t elements = elementCount();
    // A single preselected solid is taken as the host, so the command skips step 1 and waits for
    // members.
    select({a});
    ASSERT_EQ(0, app->executeCommand("Merge"));
    ASSERT_NE(nullptr, merge());
    EXPECT_EQ(2, merge()->getStep());
    EXPECT_EQ(a, merge()->hostId);
    EXPECT_EQ(QString("Select one or more solids to merge; press Enter or Spacebar to confirm; press Esc to cancel."),
              promptText());
    EXPECT_EQ(1u, chosen());
    key(Qt::Key_Return);
    ASSERT_NE(nullptr, merge()) << "Enter with the host alone does nothing";

    // Hovering already applies the pick rule, so a refused solid shows up as an unset hoveredSolid
    // before any click.
    move(onA());
    EXPECT_FALSE(merge()->hoveredSolid) << "the host cannot be picked";
    move(onB());
    ASSERT_TRUE(merge()->hoveredSolid);
    click(onB());
    EXPECT_EQ(2u, chosen());
    // One pixel aside is still on B's front face, so this click hits the member just added and
    // removes it.
    move(onB() + QPoint(1, 0));
    click(onB() + QPoint(1, 0));
    EXPECT_EQ(1u, chosen()) << "a second click takes the member out";
    move(onB());
    click(onB());
    EXPECT_EQ(2u, chosen());
    chooseMenuEntry("Clear Selection");
    ASSERT_NE(nullptr, merge());
    // Clearing removes the members but keeps the host, so the count falls back to 1 and not to 0.
    EXPECT_EQ(1u, chosen());
    EXPECT_TRUE(merge()->chosenSolids->contains(xjap::Selection(a)));
    key(Qt::Key_Escape);
    ASSERT_TRUE(backToSelect());
    expectUntouched(elements, steps);
}

// Escape at any step leaves the document and the undo stack as they were,
// even after a cut was made and is waiting for its target.
TEST_F(BooleanCommandTest, EscapeAtAnyStepLeavesNothing)
{
    makeOverlapping();
    // A closed 2 by 2 square between x = 1 and x = 3 with a centre line along x = 0, so the
    // profile stays clear of its axis.
    const xjdb::ElementId ring = sketchOf(frontPlane(), {line({1, 0}, {3, 0}), line({3, 0}, {3, 2}),
                                                         line({3, 2}, {1, 2}), line({1, 2}, {1, 0}),
                                                         centreLine({0, 0}, {0, 5})});
    const xjdb::ElementId path = sketchOf(frontPlane(), {line({20, 0}, {20, 50})});
    const xjdb::ElementId profile = sketchOf(topPlane(), {circle({20, 0}, 2)});
    // Two equal squares on parallel planes 5 apart serve as loft sections.
    const xjdb::ElementId low = sketchOf(topPlane(-10), square(0, 0, 4, 4));
    const xjdb::ElementId high = sketchOf(topPlane(-5), square(0, 0, 4, 4));
    // One start of a command: what is selected beforehand and the step it must have reached by
    // itself before Escape is pressed.
    struct Case {
        const char* command;
        std::vector<xjdb::ElementId> preselected;
        int step;
    };
    // The preselection decides the step. Loft with one section stays in step 1, while LoftCut with
    // two sections has enough to go on to step 2.
    const Case cases[] = {
        {"Revolve", {}, 1},           {"RevolveCut", {ring}, 2},  {"Sweep", {}, 1},
        {"Sweep", {path}, 2},         {"SweepCut", {path, profile}, 3}, {"Loft", {low}, 1},
        {"LoftCut", {low, high}, 2},  {"Helix", {}, 1},           {"Union", {}, 1},
        {"Subtract", {a}, 2},         {"Merge", {}, 1},           {"Merge", {a}, 2},
        {"ExtrudeCut", {low}, 2},
    };
    // Taken once for the whole table. Since each case must restore this state, something left
    // behind would also fail the cases after it.
    const size_t steps = undoSteps();
    const size_t elements = elementCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        select(c.preselected);
        ASSERT_EQ(0, app->executeCommand(c.command));
        auto* cmd = running<GuiCommand>();
        ASSERT_NE(nullptr, cmd);
        const std::string className = cmd->getClassInfo().className();
        // Union and Subtract are both read as BooleanGuiCmd further down, so the class name is
        // what tells that the right variant was started.
        EXPECT_NE(std::string::npos, className.find(c.command)) << className;
        // Stays -1 if none of the casts below fits, and no case expects that value, so an
        // unforeseen class fails the check.
        int step = -1;
        // The cut variants have no branch of their own: RevolveCut, for example, has to be caught
        // by the RevolveGuiCmd cast.
        if (auto* r = dynamic_cast<RevolveGuiCmd*>(cmd))
            step = r->getStep();
        else if (auto* s = dynamic_cast<SweepGuiCmd*>(cmd))
            step = s->getStep();
        else if (auto* l = dynamic_cast<LoftGuiCmd*>(cmd))
            step = l->getStep();
        else if (auto* h = dynamic_cast<HelixGuiCmd*>(cmd))
            step = h->getStep();
        else if (auto* u = dynamic_cast<BooleanGuiCmd*>(cmd))
            step = u->getStep();
        else if (auto* m = dynamic_cast<MergeGuiCmd*>(cmd))
            step = m->getStep();
        else if (auto* e = dynamic_cast<ExtrudeGuiCmd*>(cmd))
            step = e->getStep();
        EXPECT_EQ(c.step, step);
        key(Qt::Key_Escape);
        ASSERT_TRUE(backToSelect());
        expectUntouched(elements, steps);
    }
}

}  // namespace
}  // namespace solidcmdtest

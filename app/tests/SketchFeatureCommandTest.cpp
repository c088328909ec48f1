// The revolution, sweep, loft and helix commands driven like a user does:
// sketches hovered and clicked in the 3-D view, Enter, the context menu, the
// helix dialog answered from inside its own modal loop, Escape; the results
// checked as Open CASCADE shapes.

#include "SolidFeatureCommandTestSupport.h"

#include "DialogTestSupport.h"
#include "commands/ErrorText.h"
#include "commands/GuiCmdTransient.h"
#include "commands/SketchChecks.h"
#include "modeling/HelixGuiCmd.h"
#include "modeling/LoftGuiCmd.h"
#include "modeling/MakeRevolution.h"
#include "modeling/RevolveGuiCmd.h"
#include "modeling/SweepGuiCmd.h"

#include <xj3d/Helix.h>
#include <xj3d/HelixImpl.h>
#include <xj3d/Loft.h>
#include <xj3d/Revolution.h>
#include <xj3d/Sweep.h>
#include <xjap/SelManager.h>
#include <xjap/SelectionSet.h>

#include <BRepAdaptor_Curve.hxx>

#include <QRadioButton>

#include <cmath>

namespace solidcmdtest {
namespace {

// The ring (1,0)-(3,2) on FRONT turned about the z axis: 16 pi.
const double kRingVolume = 16.0 * kPi;
// A quarter of it lies in the box (0..10)^3.
const double kCutBox = 1000.0 - 4.0 * kPi;

// Drives the revolve commands on one rectangle. A square from (1,0) to (3,2) on FRONT, turned
// fully about its centre line, gives a ring of pi * (3² - 1²) * 2 = 16 pi, which the volume checks
// rest on.
class RevolveCommandTest : public SolidFeatureFixture {
protected:
    // Without the centre line the rectangle is still a closed profile, so a refusal can be put
    // down to the missing axis alone.
    xjdb::ElementId ringSketch(bool withAxis = true)
    {
        std::vector<Entity> entities = square(1, 0, 3, 2);
        if (withAxis)
            entities.push_back(centreLine({0, 0}, {0, 5}));
        // The centre line runs from (0,0) to (0,5) in the sketch, which on FRONT is the world z
        // axis. Moving it changes both expected volumes.
        const xjdb::ElementId id = sketchOf(frontPlane(), entities);
        // The view is set before any point is turned into a widget position. The sphere also takes
        // in the box (0..10)^3 of the cut test: its farthest corner is about 9.3 from the centre,
        // well within 14.
        lookAtModel(osg::BoundingSphere(osg::Vec3d(5, 5, 4), 14));
        return id;
    }
    // The right side of the ring's rectangle.
    QPoint ringEdge() const { return toWidget({3, 0, 1}); }
    // Looked up at each use instead of being stored, because the click that completes the command
    // also ends it.
    RevolveGuiCmd* command() const { return running<RevolveGuiCmd>(); }
};

TEST_F(RevolveCommandTest, APickedSketchIsRevolvedAtOnceAndUndoneInOneStep)
{
    const xjdb::ElementId sketchId = ringSketch();
    const size_t steps = undoSteps();
    ASSERT_EQ(0, app->executeCommand("Revolve"));
    ASSERT_NE(nullptr, command());
    EXPECT_EQ(QString("Select the sketch to revolve."), promptText());
    // The hover comes first: it is what judges the sketch and sets validSketch, which is checked
    // here before any button is pressed.
    move(ringEdge());
    ASSERT_TRUE(command()->sketchPick.validSketch);
    EXPECT_TRUE(cursorIs(1));
    click(ringEdge());
    ASSERT_TRUE(backToSelect());

    const std::vector<xjdb::ElementId> made = solids();
    ASSERT_EQ(1u, made.size());
    const auto* revolution = xj3d::Revolution::cast(db->getElement(made[0]));
    ASSERT_NE(nullptr, revolution);
    EXPECT_EQ(sketchId, revolution->getSketch());
    EXPECT_EQ(0.0, revolution->getStartAngle());
    // A full turn in radians, compared exactly, so the end angle must be this very double and not
    // a rounded one.
    EXPECT_EQ(6.283185307179586, revolution->getEndAngle());
    const SolidFacts facts = factsOf(revolution->getShape());
    EXPECT_TRUE(facts.valid);
    EXPECT_NEAR(kRingVolume, facts.volume, 1e-6);
    // Two cylinders, at radius 1 and 3, and two flat rings, at z 0 and z 2. A full turn leaves no
    // end caps; a partial one would add two faces.
    EXPECT_EQ(4, facts.faces);
    EXPECT_EQ(steps + 1, undoSteps());
    ASSERT_EQ(0, manager().undo());
    EXPECT_TRUE(solids().empty());
}

TEST_F(RevolveCommandTest, WithoutACentreLineTheSketchIsRefused)
{
    const xjdb::ElementId sketchId = ringSketch(false);
    const size_t steps = undoSteps();
    // Both counts are taken after the sketch is made, so that expectUntouched compares against the
    // state in which the command started.
    const size_t elements = elementCount();
    ASSERT_EQ(0, app->executeCommand("Revolve"));
    ASSERT_NE(nullptr, command());
    move(ringEdge());
    EXPECT_FALSE(command()->sketchPick.validSketch);
    ASSERT_TRUE(command()->sketchPick.invalidSketchTip);
    // The verdict is kept under the sketch's id, so the message is looked up for the very sketch
    // that was hovered.
    EXPECT_EQ(QString("No revolution axis center line!"), command()->sketchPick.sketchChecks.at(sketchId).message);
    // The cursor number is 4 over a refused sketch, where the accepted one in the previous test
    // gave 1.
    EXPECT_TRUE(cursorIs(4));
    click(ringEdge());
    // The click on a refused sketch is swallowed: the command stays in its first step and goes on
    // running.
    EXPECT_EQ(1, command()->getStep());

    // The maker tells the same by its code when handed such a sketch.
    {
        // The maker is given the running command, so it lives in a block of its own and is gone
        // before Escape ends that command.
        MakeRevolution maker(command(), false);
        // Starts at 0, so the 1302 below can only have been written by create.
        int errorCode = 0;
        EXPECT_FALSE(maker.create(sketchId, errorCode));
        EXPECT_EQ(1302, errorCode);
    }
    key(Qt::Key_Escape);
    ASSERT_TRUE(backToSelect());
    expectUntouched(elements, steps);
}

TEST_F(RevolveCommandTest, RevolveCutTakesTheOnlySolidOrAsksForOne)
{
    const xjdb::ElementId target = box(0, 0, 0, 10, 10, 10);
    ringSketch();
    const size_t steps = undoSteps();
    ASSERT_EQ(0, app->executeCommand("RevolveCut"));
    move(ringEdge());
    click(ringEdge());
    ASSERT_TRUE(backToSelect()) << "the only candidate is cut on the sketch pick";
    const SolidFacts facts = factsOf(solid(target)->getShape());
    EXPECT_TRUE(facts.valid);
    // The ring reaches around all four quadrants but the box fills just the one with positive x
    // and y, so a quarter of 16 pi, or 4 pi, is taken from 1000.
    EXPECT_NEAR(kCutBox, facts.volume, 1e-6);
    EXPECT_EQ(steps + 1, undoSteps());

    // With two candidates the command asks; the second one is clicked.
    ASSERT_EQ(0, manager().undo());
    // The undo has given the first box its 1000 back. This one has the same place and size, so
    // both are equal candidates and either may be the one found under the cursor.
    const xjdb::ElementId other = box(0, 0, 0, 10, 10, 10);
    ASSERT_EQ(0, app->executeCommand("RevolveCut"));
    move(ringEdge());
    click(ringEdge());
    auto* cut = running<RevolveCutGuiCmd>();
    ASSERT_NE(nullptr, cut);
    EXPECT_EQ(2, cut->getStep());
    EXPECT_EQ(QString("Select the solid to cut."), promptText());
    // On the front face y = 0 but well away from the ring's rectangle, which ends at x 3 and z 2,
    // so the hover meets a box and not the sketch.
    move(toWidget({5, 0, 8}));
    ASSERT_TRUE(cut->targetPick.hoveredSolid);
    // Since the boxes coincide, the test can't know beforehand which one is hit. The id must be
    // read before the click, as the command is gone afterwards.
    const xjdb::ElementId picked = cut->targetPick.hoveredSolid->getSelection().getElementId();
    click(toWidget({5, 0, 8}));
    ASSERT_TRUE(backToSelect());
    EXPECT_NEAR(kCutBox, factsOf(solid(picked)->getShape()).volume, 1e-6);
    // The box that was not picked must keep its full volume, which shows that the cut went to one
    // target and not to both.
    EXPECT_NEAR(1000.0, factsOf(solid(picked == target ? other : target)->getShape()).volume, 1e-6);
}

// Drives the sweep commands on a rod of radius 2 and height 50, with a volume of pi * 2² * 50 =
// 200 pi. The profile circle is centred on the lower end of the path and stands square to it.
class SweepCommandTest : public SolidFeatureFixture {
protected:
    // A line (0,0)-(0,50) on FRONT and a circle r 2 on TOP; path first
    // unless `profileFirst`.
    void makeRod(bool profileFirst = false)
    {
        // Ids ascend in the order of creation, so this switch decides whether the profile's id is
        // below or above that of the path.
        if (profileFirst)
            profile = sketchOf(topPlane(), {circle({0, 0}, 2)});
        path = sketchOf(frontPlane(), {line({0, 0}, {0, 50})});
        if (!profileFirst)
            profile = sketchOf(topPlane(), {circle({0, 0}, 2)});
        lookAtModel(osg::BoundingSphere(osg::Vec3d(0, 0, 25), 30));
    }
    SweepGuiCmd* command() const { return running<SweepGuiCmd>(); }
    // Gives null both when the number of solids is not exactly one and when that solid is no
    // sweep, so one null check in a test covers both.
    const xj3d::Sweep* onlySweep() const
    {
        const std::vector<xjdb::ElementId> made = solids();
        return made.size() == 1 ? xj3d::Sweep::cast(db->getElement(made[0])) : nullptr;
    }

    // Overwritten by makeRod on each call, so after a second call they name the newer pair while
    // the older sketches stay in the document.
    xjdb::ElementId path;
    xjdb::ElementId profile;
};

TEST_F(SweepCommandTest, TwoClicksSweepTheProfileAlongThePath)
{
    makeRod();
    const size_t steps = undoSteps();
    ASSERT_EQ(0, app->executeCommand("Sweep"));
    ASSERT_NE(nullptr, command());
    EXPECT_EQ(QString("Select the path sketch."), promptText());
    // High up on the line, away from the circle at z 0, so the hover can't meet the profile by
    // mistake.
    move(toWidget({0, 0, 40}));
    ASSERT_TRUE(command()->pathPick.validSketch);
    click(toWidget({0, 0, 40}));
    ASSERT_EQ(2, command()->getStep());
    EXPECT_EQ(path, command()->pathId);
    EXPECT_EQ(QString("Select the profile sketch."), promptText());
    ASSERT_TRUE(command()->pathHighlight);

    // The path is passed over in this step.
    move(toWidget({0, 0, 40}));
    // The sketch taken as the path is no candidate for the profile. The click below must therefore
    // change nothing, or the command would leave step 2.
    EXPECT_FALSE(command()->profilePick.validSketch);
    click(toWidget({0, 0, 40}));
    ASSERT_EQ(2, command()->getStep());

    // The point of the circle at its radius of 2 on the x axis, off the path line at x 0.
    move(toWidget({2, 0, 0}));
    ASSERT_TRUE(command()->profilePick.validSketch);
    click(toWidget({2, 0, 0}));
    ASSERT_TRUE(backToSelect());

    const xj3d::Sweep* sweep = onlySweep();
    ASSERT_NE(nullptr, sweep);
    EXPECT_EQ(path, sweep->getPath());
    EXPECT_EQ(profile, sweep->getProfile());
    const SolidFacts facts = factsOf(sweep->getShape());
    EXPECT_TRUE(facts.valid);
    EXPECT_NEAR(200.0 * kPi, facts.volume, 1e-6);
    EXPECT_EQ(steps + 1, undoSteps());
    ASSERT_EQ(0, manager().undo());
    EXPECT_TRUE(solids().empty());
}

TEST_F(SweepCommandTest, PreselectedPathAndProfileInEitherOrderSweepAtOnce)
{
    // What varies is the order of creation; the call to select is the same in both rounds. The
    // command has to tell path from profile by what the sketches hold, not by their ids.
    for (const bool profileFirst : {false, true}) {
        SCOPED_TRACE(profileFirst ? "profile first" : "path first");
        makeRod(profileFirst);
        const size_t steps = undoSteps();
        select({path, profile});
        ASSERT_EQ(0, app->executeCommand("Sweep"));
        ASSERT_TRUE(backToSelect());
        const xj3d::Sweep* sweep = onlySweep();
        ASSERT_NE(nullptr, sweep);
        EXPECT_EQ(path, sweep->getPath());
        EXPECT_NEAR(200.0 * kPi, factsOf(sweep->getShape()).volume, 1e-6);
        EXPECT_EQ(steps + 1, undoSteps());
        // The undo takes back the sweep but not the sketches. Without it the next round would find
        // two solids and onlySweep would return null.
        ASSERT_EQ(0, manager().undo());
        ASSERT_TRUE(solids().empty());
    }
}

TEST_F(SweepCommandTest, SweepCutAndLoftCutCutTheOnlySolidWithoutAsking)
{
    // The rod passes through a 20 x 20 x 10 slab.
    const xjdb::ElementId slab = box(-10, -10, 10, 10, 10, 20);
    makeRod();
    select({path, profile});
    ASSERT_EQ(0, app->executeCommand("SweepCut"));
    ASSERT_TRUE(backToSelect());
    SolidFacts facts = factsOf(solid(slab)->getShape());
    EXPECT_TRUE(facts.valid);
    EXPECT_NEAR(4000.0 - 40.0 * kPi, facts.volume, 1e-6);
    // The cut is recorded as a modification of the slab, which keeps its id. That leaves one solid
    // in the document, so LoftCut below has no need to ask either.
    ASSERT_EQ(1u, solid(slab)->getModifications().size());

    // Three squares from z 5 to z 25 lofted out of the slab's upper half.
    std::vector<xjdb::ElementId> sections;
    // The sections reach past the slab on both sides, so the 4 x 4 column removes 16 * 10 = 160.
    // It spans -8 to -4 in x and y, clear of the rod's radius of 2, so the two cuts simply add up.
    for (double z : {5.0, 15.0, 25.0})
        sections.push_back(sketchOf(topPlane(z), square(-8, -8, -4, -4)));
    select(sections);
    ASSERT_EQ(0, app->executeCommand("LoftCut"));
    ASSERT_TRUE(backToSelect());
    facts = factsOf(solid(slab)->getShape());
    EXPECT_TRUE(facts.valid);
    EXPECT_NEAR(4000.0 - 40.0 * kPi - 160.0, facts.volume, 1e-6);
    EXPECT_EQ(2u, solid(slab)->getModifications().size());
}

TEST_F(SweepCommandTest, AHelixIsAPathInTheViewButNotInTheTree)
{
    // The helix winds on this circle of radius 10 with pitch 5 and 5 turns, from (10, 0, 0) up to
    // z 25.
    const xjdb::ElementId base = sketchOf(topPlane(), {circle({0, 0}, 10)});
    int errorCode = -1;
    ASSERT_TRUE(createHelix(base, 5, 5, 0, false, errorCode));
    xjdb::ElementId helix;
    // The id of the new helix is found by walking through the database; the null check after the
    // loop catches the case where none was added.
    for (auto it = db->newIterator(); !it->done(); it->next())
        if (xj3d::Helix::cast(db->getElement(it->item())))
            helix = it->item();
    ASSERT_FALSE(helix.isNull());
    // A small circle around the start of the helix, so that a sketch the helix does not use is
    // there as well.
    sketchOf(frontPlane(), {circle({10, 0}, 1)});
    lookAtModel(osg::BoundingSphere(osg::Vec3d(0, 0, 12), 22));

    ASSERT_EQ(0, app->executeCommand("Sweep"));
    ASSERT_NE(nullptr, command());
    // Goes straight to the handler for tree clicks. Staying in step 1 shows that the helix was not
    // taken; the same helix is then accepted in the view.
    command()->onTreeElementClicked(helix);
    EXPECT_EQ(1, command()->getStep()) << "a curve clicked in the tree is ignored";
    // Two and a half turns up: (-10, 0, 12.5).
    move(toWidget({-10, 0, 12.5}));
    ASSERT_TRUE(command()->pathPick.validSketch);
    click(toWidget({-10, 0, 12.5}));
    ASSERT_EQ(2, command()->getStep());
    // For a path that is no sketch, pathId holds the id of the curve itself.
    EXPECT_EQ(helix, command()->pathId);
}

TEST_F(SweepCommandTest, TwoDisjointLinesAreNoPath)
{
    const xjdb::ElementId broken = sketchOf(topPlane(), {line({0, 0}, {10, 0}), line({0, 5}, {10, 5})});
    lookAtModel(osg::BoundingSphere(osg::Vec3d(5, 5, 0), 12));
    QString expected;
    // The expected text comes from the checking function instead of a literal, so the test ties
    // the command's message to that check and survives a change of wording.
    ASSERT_FALSE(checkPathSketch(xj3d::Sketch::cast(db->getElement(broken)), expected));
    // Guards the comparison below, which two empty strings would also satisfy.
    ASSERT_FALSE(expected.isEmpty());

    ASSERT_EQ(0, app->executeCommand("Sweep"));
    // The middle of the first line; the second runs parallel to it at y 5.
    move(toWidget({5, 0, 0}));
    ASSERT_NE(nullptr, command());
    EXPECT_FALSE(command()->pathPick.validSketch);
    ASSERT_TRUE(command()->pathPick.invalidSketchTip);
    EXPECT_EQ(expected, command()->pathPick.sketchChecks.at(broken).message);
    EXPECT_TRUE(cursorIs(4));
}

// Drives the loft commands on equal 10 x 10 squares stacked 10 apart, so each gap between
// neighbouring sections adds 1000 to the volume.
class LoftCommandTest : public SolidFeatureFixture {
protected:
    // Squares on TOP and on datum planes at z 10 and 20, sketched in that
    // order: ids C < B < A.
    void makeSections()
    {
        model().datumPlane(topPlane(10));
        model().datumPlane(topPlane(20));
        c = sketchOf(topPlane(0), square(0, 0, 10, 10));
        b = sketchOf(topPlane(10), square(0, 0, 10, 10));
        a = sketchOf(topPlane(20), square(0, 0, 10, 10));
        lookAtModel(osg::BoundingSphere(osg::Vec3d(5, 5, 12), 20));
    }
    // The middle of the square's side at y = 0, at the height of the wanted section.
    static osg::Vec3d frontEdge(double z) { return {5, 0, z}; }
    // A failed assertion here leaves this helper but not the calling test, which goes on to its
    // next line. The counts checked after the clicks then fail as well.
    void clickSection(double z)
    {
        move(toWidget(frontEdge(z)));
        ASSERT_TRUE(command()->sectionPick.validSketch) << "section at z " << z;
        click(toWidget(frontEdge(z)));
    }
    // Reads through the running command, so it may be called only while the loft command is still
    // active.
    size_t collected() const { return command()->chosenSections.getSet().count(); }
    LoftGuiCmd* command() const { return running<LoftGuiCmd>(); }
    const xj3d::Loft* onlyLoft() const
    {
        const std::vector<xjdb::ElementId> made = solids();
        return made.size() == 1 ? xj3d::Loft::cast(db->getElement(made[0])) : nullptr;
    }

    xjdb::ElementId a, b, c;
};

TEST_F(LoftCommandTest, SectionsClickedInAnyOrderAreLoftedByAscendingId)
{
    makeSections();
    const size_t steps = undoSteps();
    ASSERT_EQ(0, app->executeCommand("Loft"));
    ASSERT_NE(nullptr, command());
    EXPECT_EQ(QString("Select at least two profiles. Press Enter or Spacebar to confirm. Press Esc to cancel."),
              promptText());
    // Clicked in the order 20, 0, 10, which is neither ascending nor descending, so a loft in the
    // order of the clicks would give a different list of profiles.
    clickSection(20);
    key(Qt::Key_Return);
    ASSERT_NE(nullptr, command()) << "Enter with one section does nothing";
    EXPECT_EQ(1u, collected());
    clickSection(0);
    clickSection(10);
    EXPECT_EQ(3u, collected());
    key(Qt::Key_Return);
    ASSERT_TRUE(backToSelect());

    const xj3d::Loft* loft = onlyLoft();
    ASSERT_NE(nullptr, loft);
    // Ids ascend with creation and the squares were drawn from the bottom up, so the sorted list
    // runs through z 0, 10 and 20. The volume is 100 * 20 = 2000.
    EXPECT_EQ((std::vector<xjdb::ElementId>{c, b, a}), loft->getProfiles());
    const SolidFacts facts = factsOf(loft->getShape());
    EXPECT_TRUE(facts.valid);
    EXPECT_NEAR(2000.0, facts.volume, 1e-6);
    EXPECT_EQ(steps + 1, undoSteps());
    ASSERT_EQ(0, manager().undo());
    EXPECT_TRUE(solids().empty());
}

TEST_F(LoftCommandTest, ClicksAndTheMenuEditTheCollection)
{
    makeSections();
    ASSERT_EQ(0, app->executeCommand("Loft"));
    clickSection(20);
    clickSection(0);
    EXPECT_EQ(2u, collected());
    // The section is still a valid pick when it is already collected, which clickSection checks;
    // the click toggles it.
    clickSection(20);
    EXPECT_EQ(1u, collected()) << "a second click takes the section out";
    chooseMenuEntry("Clear Selection");
    ASSERT_NE(nullptr, command());
    // Clearing empties the collection but keeps the command running, so new sections can be picked
    // straight away.
    EXPECT_EQ(0u, collected());
    clickSection(10);
    clickSection(20);
    chooseMenuEntry("Complete Selection");
    ASSERT_TRUE(backToSelect());
    const xj3d::Loft* loft = onlyLoft();
    ASSERT_NE(nullptr, loft);
    // The square at z 0 was collected before the clearing and must not come back. What remains
    // spans z 10 to 20, hence 1000.
    EXPECT_EQ((std::vector<xjdb::ElementId>{b, a}), loft->getProfiles());
    EXPECT_NEAR(1000.0, factsOf(loft->getShape()).volume, 1e-6);
}

TEST_F(LoftCommandTest, APointSketchIsASectionALineSketchIsNot)
{
    makeSections();
    // Made after the three squares, so its id is the highest and the sorted loft ends in the
    // point.
    const xjdb::ElementId tip = sketchOf(topPlane(30), {point({5, 5})});
    const xjdb::ElementId stroke = sketchOf(topPlane(30), {line({0, 0}, {10, 0})});
    ASSERT_EQ(0, app->executeCommand("Loft"));
    ASSERT_NE(nullptr, command());
    command()->onTreeElementClicked(tip);
    EXPECT_EQ(1u, collected());

    // The answer must be in place before the tree click, because the message box is modal and that
    // call does not return until it is closed.
    DialogScript script;
    script.click(QMessageBox::Ok);
    command()->onTreeElementClicked(stroke);
    ASSERT_EQ(1u, script.shown().size());
    EXPECT_EQ(QMessageBox::Warning, script.shown()[0].icon);
    EXPECT_EQ(QString("Exists curve not in closed loop!"), script.shown()[0].text);
    // The refused line leaves the collection as it was, with the point still in it.
    EXPECT_EQ(1u, collected());

    // The square at z 20 and the point above it make a pyramid.
    clickSection(20);
    // Space confirms just as Enter does.
    key(Qt::Key_Space);
    ASSERT_TRUE(backToSelect());
    const xj3d::Loft* loft = onlyLoft();
    ASSERT_NE(nullptr, loft);
    const SolidFacts facts = factsOf(loft->getShape());
    EXPECT_TRUE(facts.valid);
    // A pyramid on a base of 100 with the height from z 20 to 30: 100 * 10 / 3.
    EXPECT_NEAR(1000.0 / 3.0, facts.volume, 1e-6);
}

TEST_F(LoftCommandTest, ThreePreselectedSectionsAreLoftedAtOnce)
{
    makeSections();
    // Handed over out of order, yet the profiles must come out sorted by id as they do after
    // clicks.
    select({a, c, b});
    ASSERT_EQ(0, app->executeCommand("Loft"));
    ASSERT_TRUE(backToSelect());
    const xj3d::Loft* loft = onlyLoft();
    ASSERT_NE(nullptr, loft);
    EXPECT_EQ((std::vector<xjdb::ElementId>{c, b, a}), loft->getProfiles());
    EXPECT_NEAR(2000.0, factsOf(loft->getShape()).volume, 1e-6);
}

// Drives the helix command, whose values come from a modal dialog. The answer is scripted
// beforehand and runs while the click or the start of the command is still waiting.
class HelixCommandTest : public SolidFeatureFixture {
protected:
    xjdb::ElementId circleSketch()
    {
        // The construction line and the centre line are there on purpose: they must not spoil the
        // check that asks for a circle.
        const xjdb::ElementId id = sketchOf(topPlane(), {circle({0, 0}, 10), constructionLine({-12, 0}, {12, 0}),
                                                         centreLine({0, -12}, {0, 12})});
        lookAtModel(osg::BoundingSphere(osg::Vec3d(0, 0, 0), 14));
        return id;
    }
    // Gives a null id when there is no helix, which the undo check relies on. With several it
    // would return the last one met.
    xjdb::ElementId onlyHelix() const
    {
        xjdb::ElementId found;
        for (auto it = db->newIterator(); !it->done(); it->next())
            if (xj3d::Helix::cast(db->getElement(it->item())))
                found = it->item();
        return found;
    }
};

TEST_F(HelixCommandTest, TheDialogsStartAngleIsTakenInDegrees)
{
    const xjdb::ElementId sketchId = circleSketch();
    const size_t steps = undoSteps();
    QStringList shownValues;
    bool counterClockwise = false;
    DialogScript script;
    // Runs inside the click on the circle further down. It writes to the locals by reference, so
    // they are declared before the script and can be checked once the click has returned.
    script.answer([&](QDialog& dialog) {
        // The defaults are read before anything is typed, or the start angle would show 90 instead
        // of 0.
        for (const char* name : {"pitch", "turns", "startAngle"})
            shownValues << dialog_test::field(dialog, name)->text();
        for (QRadioButton* button : dialog.findChildren<QRadioButton*>())
            if (button->text() == "Counter-Clockwise")
                counterClockwise = button->isChecked();
        dialog_test::typeInto(dialog_test::field(dialog, "startAngle"), "90");
        dialog_test::click(dialog, "Ok");
    });
    ASSERT_EQ(0, app->executeCommand("Helix"));
    ASSERT_NE(nullptr, running<HelixGuiCmd>());
    move(toWidget({10, 0, 0}));
    ASSERT_TRUE(running<HelixGuiCmd>()->sketchPick.validSketch);
    click(toWidget({10, 0, 0}));
    ASSERT_TRUE(backToSelect());
    // One dialog was shown and no message box came after it.
    ASSERT_EQ(1u, script.shown().size());
    EXPECT_EQ((QStringList{"5", "5", "0"}), shownValues);
    EXPECT_TRUE(counterClockwise);

    const auto* helix = xj3d::Helix::cast(db->getElement(onlyHelix()));
    ASSERT_NE(nullptr, helix);
    EXPECT_EQ(sketchId, helix->getSketch());
    // The 90 typed in is stored as pi / 2 radians; pitch and turns are taken over as they stand.
    EXPECT_EQ(1.5707963267948966, helix->getStartAngle());
    EXPECT_EQ(5.0, helix->getPitch());
    EXPECT_EQ(5.0, helix->getTurns());
    EXPECT_FALSE(helix->isClockWise());
    BRepAdaptor_Curve curve(static_cast<const xj3d::HelixImpl*>(helix->getImpl())->getEdge());
    const gp_Pnt start = curve.Value(curve.FirstParameter());
    // A quarter turn from (10, 0, 0) on the circle of radius 10 leads to (0, 10, 0). This checks
    // that the angle reaches the geometry and not just the stored value.
    EXPECT_NEAR(0.0, start.Distance(gp_Pnt(0, 10, 0)), 1e-6);
    EXPECT_EQ(steps + 1, undoSteps());
    ASSERT_EQ(0, manager().undo());
    EXPECT_TRUE(onlyHelix().isNull());
}

TEST_F(HelixCommandTest, CancelAddsNothingAndACircleWithAnArcIsRefused)
{
    const xjdb::ElementId sketchId = circleSketch();
    // A circle of radius 3 with an arc of radius 5 around the same centre. It is made before the
    // counts are taken, so it does not disturb expectUntouched.
    const xjdb::ElementId withArc = sketchOf(topPlane(5), {circle({0, 0}, 3), arc({0, 0}, 5, 0, 1)});
    const size_t steps = undoSteps();
    const size_t elements = elementCount();
    {
        DialogScript script;
        script.click(QString("Cancel"));
        // With the sketch selected beforehand the dialog opens while the command starts, so the
        // script has to exist already. Its block ends before the second script is set up.
        select({sketchId});
        ASSERT_EQ(0, app->executeCommand("Helix"));
        ASSERT_TRUE(backToSelect());
        ASSERT_EQ(1u, script.shown().size());
    }
    expectUntouched(elements, steps);

    QString expected;
    // The check is asked directly first; the message box below must then show the same text, the
    // one that belongs to code 1702.
    ASSERT_FALSE(checkHelixSketch(xj3d::Sketch::cast(db->getElement(withArc)), expected));
    EXPECT_EQ(errorCodeText(1702), expected);
    ASSERT_EQ(0, app->executeCommand("Helix"));
    DialogScript script;
    script.click(QMessageBox::Ok);
    running<HelixGuiCmd>()->onTreeElementClicked(withArc);
    ASSERT_EQ(1u, script.shown().size());
    EXPECT_EQ(expected, script.shown()[0].text);
    // After the refusal the command stays in its first step, ready for another sketch.
    EXPECT_EQ(1, running<HelixGuiCmd>()->getStep());
}

// Commands that consume a sketch do not start without a free one.
TEST_F(RevolveCommandTest, SketchCommandsNeedAFreeSketch)
{
    // No sketch is made in this test, so each command meets an empty document.
    for (const char* name : {"Revolve", "RevolveCut", "Sweep", "SweepCut", "Loft", "LoftCut", "Helix"}) {
        SCOPED_TRACE(name);
        // A new script in each round, so that the count of shown boxes starts from zero for every
        // command.
        DialogScript script;
        script.click(QMessageBox::Ok);
        app->executeCommand(name);
        ASSERT_EQ(1u, script.shown().size());
        EXPECT_EQ(QString("No sketches available. Please create a sketch using the sketch command first."),
                  script.shown()[0].text);
        EXPECT_EQ(QMessageBox::Information, script.shown()[0].icon);
        // Searches for the name as a part of the running command's name, so for "Revolve" a
        // running "RevolveCut" would fail the check too.
        EXPECT_EQ(std::string::npos, runningCommand().find(name)) << "not started";
        // The refusal must not leave a transaction open, which the next command in the loop would
        // run into.
        EXPECT_EQ(nullptr, manager().getCurrentTransaction());
    }
}

}  // namespace
}  // namespace solidcmdtest

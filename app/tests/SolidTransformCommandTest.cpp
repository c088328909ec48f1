// Move, rotate and mirror of solids and measuring in space, driven with real
// mouse and key input in the main window's view.

#include "TransformCommandTestSupport.h"

#include "commands/MeasureDistanceGuiCmd.h"
#include "commands/MirrorGuiCmd.h"
#include "commands/MoveGuiCmd.h"
#include "commands/RotateGuiCmd.h"

#include <xj3d/Fillet.h>
#include <xj3d/Mirror.h>
#include <xj3d/Move.h>
#include <xj3d/Rotate.h>
#include <xj3d/Union.h>
#include <xjap/SnapSystem.h>

#include <Bnd_Box.hxx>
#include <BRepBndLib.hxx>

#include <cmath>

namespace transformtest {
namespace {

// Runs the transform commands step by step and compares the outcome for each kind of solid: a free
// primitive gets a new position or rotation, while other solids gain a modification element. A
// test builds its solids and planes, sets the view, notes the undo depth where it matters, and
// only then starts the command, so that the depth counts the command alone. The command's step
// number shows whether an input was accepted. Elements are looked up again after a command or an
// undo, through the helpers here.
class SolidTransformTest : public TransformFixture {
protected:
    const xj3d::Solid* solidOf(const xjdb::ElementId& id) const { return element<xj3d::Solid>(id); }
    // The modifications of the solid of one class.
    template <class T>
    std::vector<const T*> modificationsOf(const xjdb::ElementId& id) const
    {
        // Ids of another class and erased elements are left out, so the list is empty after an
        // undo even if an id were still listed.
        std::vector<const T*> found;
        for (const xjdb::ElementId& m : solidOf(id)->getModifications())
            if (const T* t = element<T>(m); t && !t->isErased())
                found.push_back(t);
        return found;
    }
    Bnd_Box boundsOf(const xjdb::ElementId& id) const
    {
        Bnd_Box box;
        // The bounds include the shape's tolerance, so they sit slightly outside the true faces;
        // the comparisons allow 1e-6 for it.
        BRepBndLib::Add(solidOf(id)->getShape(), box);
        return box;
    }
    xjdb::ElementId filletedBox()
    {
        // A primitive that already carries a modification, which Move must treat differently from
        // a free one.
        const xjdb::ElementId id = box(Vector3(0, 0, 0));
        model().inLeaf([&](xjdb::Transaction& leaf) {
            auto* solid = model().opened<xj3d::Solid>(leaf, id);
            xj3d::Fillet* fillet = nullptr;
            model().added(leaf, xj3d::Fillet::create(db, solid, {}, {0}, 1.0, fillet), fillet);
        });
        return id;
    }
    // Starts "Move" with the solids selected and picks the working plane.
    MoveGuiCmd* startMoveOn(const std::vector<xjdb::ElementId>& solids, const xjdb::ElementId& plane)
    {
        selectIds(solids);
        auto* move = start<MoveGuiCmd>("Move");
        // With solids selected beforehand the command starts at step 2, waiting for the plane. In
        // any other state it is returned as it is, and the caller's checks report it.
        if (!move || move->step != 2)
            return move;
        // The local pointer hides the fixture's move(), hence this->. The cursor goes to the
        // plane's border before the click, as a user's would.
        this->move(onPlaneBorder(plane));
        click(onPlaneBorder(plane));
        return move;
    }
};

TEST_F(SolidTransformTest, MovePlacesPrimitivesAndAppendsMovesToOtherSolids)
{
    // The plane must exist before the view is set and the command started, as its border is what
    // gets clicked.
    const xjdb::ElementId top = namedPlane("TOP", xj3d::SketchPlane());
    const xjdb::ElementId plain = box(Vector3(0, 0, 0));
    const xjdb::ElementId filleted = filletedBox();
    const xjdb::ElementId extrusion = model().extrudedRectangle(30, 0, 10, 10, 5);
    const double volume = extrudetest::factsOf(solidOf(extrusion)->getShape()).volume;
    const Bnd_Box before = boundsOf(extrusion);
    lookAtSlant(120);
    // Taken after the model is built, so that only the command's own step is counted.
    const size_t steps = undoSteps();

    auto* move = startMoveOn({plain, filleted, extrusion}, top);
    ASSERT_NE(nullptr, move);
    ASSERT_EQ(3, move->step);
    EXPECT_TRUE(scene->getWorkingPlaneAxes() && scene->getWorkingPlaneAxes()->getNodeMask() != 0);
    enter("4,4,4");  // any base point
    ASSERT_EQ(4, move->step);
    // The second entry is a displacement from the base point, not a position: the stored vector is
    // (0, 0, 10), where an absolute point would have given (-4, -4, 6).
    enter("0,0,10");
    ASSERT_TRUE(backToSelect());

    const auto* primitive = element<xj3d::Primitive>(plain);
    EXPECT_TRUE(near(Vector3(0, 0, 10), primitive->getPosition()));
    EXPECT_TRUE(primitive->getModifications().empty()) << "a free primitive is placed anew";
    EXPECT_EQ(1u, modificationsOf<xj3d::Move>(filleted).size()) << "a modified primitive gains a move";
    const auto moves = modificationsOf<xj3d::Move>(extrusion);
    ASSERT_EQ(1u, moves.size());
    EXPECT_TRUE(near(Vector3(0, 0, 10), moves[0]->getVector()));
    const Bnd_Box after = boundsOf(extrusion);
    EXPECT_NEAR(before.CornerMin().Z() + 10, after.CornerMin().Z(), 1e-6);
    // A move is rigid, so the volume must not change.
    EXPECT_NEAR(volume, extrudetest::factsOf(solidOf(extrusion)->getShape()).volume, 1e-6);
    EXPECT_EQ(steps + 1, undoSteps()) << "one undo step for three solids";

    // One undo has to take back both kinds of change, the primitive's new position and the
    // appended moves.
    ASSERT_EQ(0, manager().undo());
    EXPECT_TRUE(near(Vector3(0, 0, 0), element<xj3d::Primitive>(plain)->getPosition()));
    EXPECT_TRUE(modificationsOf<xj3d::Move>(filleted).empty());
    EXPECT_TRUE(modificationsOf<xj3d::Move>(extrusion).empty());
}

TEST_F(SolidTransformTest, MoveKeepsTopLevelSolidsAndSnapsToVertices)
{
    const xjdb::ElementId top = namedPlane("TOP", xj3d::SketchPlane());
    const xjdb::ElementId plain = box(Vector3(0, 0, 0));
    lookAtSlant(40);
    // A face and a solid: only the solid stays selected.
    select(std::vector<xjap::Selection>{xjap::Selection(xjap::kSelSolidFace, plain, {0}),
                                        xjap::Selection(plain)});
    auto* move = start<MoveGuiCmd>("Move");
    ASSERT_NE(nullptr, move);
    // The solid left in the selection is enough to skip step 1.
    EXPECT_EQ(2, move->step);
    EXPECT_EQ(1u, selection().count());
    EXPECT_TRUE(selection().contains(xjap::Selection(plain)));
    EXPECT_EQ("Select datum plane as working plane.", promptText());
    this->move(onPlaneBorder(top));
    click(onPlaneBorder(top));
    ASSERT_EQ(3, move->step);

    // The top corner (10, 10, 10) lies off the working plane: taken as it is.
    click(at(Vector3(10, 10, 10)));
    ASSERT_EQ(4, move->step);
    // The tight 1e-9 tells a snapped vertex from a point worked out from a pixel, and z = 10 shows
    // that it was not dropped onto the plane at z = 0.
    EXPECT_TRUE(near(Vector3(10, 10, 10), move->modelBasePoint, 1e-9));
    key(Qt::Key_Escape);
    ASSERT_TRUE(backToSelect());
    EXPECT_TRUE(!scene->getWorkingPlaneAxes() || scene->getWorkingPlaneAxes()->getNodeMask() == 0)
        << "the working-plane axes are hidden";
    EXPECT_EQ(nullptr, move->snapPoint) << "the working plane's snap point is gone";
    // Escape after the base point must leave the box where it was.
    EXPECT_TRUE(near(Vector3(0, 0, 0), element<xj3d::Primitive>(plain)->getPosition()));

    move = startMoveOn({plain}, top);
    enter("5,5,5");
    // Again a displacement: the box goes from the origin to (1, 2, 3), whatever the base point.
    enter("1,2,3");
    ASSERT_TRUE(backToSelect());
    EXPECT_TRUE(near(Vector3(1, 2, 3), element<xj3d::Primitive>(plain)->getPosition()));
}

TEST_F(SolidTransformTest, RotatePlacesPrimitivesAndTurnsOtherSolids)
{
    const xjdb::ElementId top = namedPlane("TOP", xj3d::SketchPlane());
    const xjdb::ElementId plain = box(Vector3(0, 0, 0));
    const xjdb::ElementId extrusion = model().extrudedRectangle(30, 0, 10, 10, 5);
    lookAtSlant(120);
    select({plain, extrusion});
    auto* rotate = start<RotateGuiCmd>("Rotate");
    ASSERT_NE(nullptr, rotate);
    ASSERT_EQ(2, rotate->step);
    // Only datum planes highlight: a solid under the cursor is no plane.
    move(at(Vector3(5, 5, 10)));
    // The cursor is over the box's top face here, so a null plane shows that solids are passed
    // over.
    EXPECT_EQ(nullptr, rotate->hoveredPlane);
    move(onPlaneBorder(top));
    ASSERT_NE(nullptr, rotate->hoveredPlane);
    click(onPlaneBorder(top));
    ASSERT_EQ(3, rotate->step);
    // The first point is the centre, the second the direction the angle starts from, here +x. Two
    // coordinates are enough on the working plane, and the two entries lead from step 3 to step 5.
    enter("10,0");
    enter("20,0");
    ASSERT_EQ(5, rotate->step);
    enter("90");
    ASSERT_TRUE(backToSelect());

    const auto* primitive = element<xj3d::Primitive>(plain);
    // The box's origin lies at (-10, 0) from the centre; a quarter turn takes that to (0, -10),
    // which gives (10, -10, 0). The typed degrees are stored as radians.
    EXPECT_TRUE(near(Vector3(10, -10, 0), primitive->getPosition(), 1e-9));
    EXPECT_TRUE(near(Vector3(0, 0, M_PI / 2), primitive->getRotation(), 1e-9));
    EXPECT_TRUE(primitive->getModifications().empty());
    const auto rotations = modificationsOf<xj3d::Rotate>(extrusion);
    ASSERT_EQ(1u, rotations.size());
    // The extrusion keeps its own placement and records the same centre in a Rotate element
    // instead.
    EXPECT_TRUE(near(Vector3(10, 0, 0), rotations[0]->getCenterPoint()));
}

TEST_F(SolidTransformTest, MirrorReflectsEverySelectedSolidInOneStep)
{
    // The plane x = 0, with its normal along +x; the boxes lie wholly on its positive side.
    const xjdb::ElementId right = namedPlane(
        "RIGHT", xj3d::SketchPlane(Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0)));
    const std::vector<xjdb::ElementId> boxes = {box(Vector3(5, 0, 0)), box(Vector3(5, 20, 0)),
                                                box(Vector3(5, 40, 0))};
    const double volume = extrudetest::factsOf(solidOf(boxes[0])->getShape()).volume;
    lookAtSlant(150);
    // Counted before the cancelled run as well, so the single extra step at the end also proves
    // that the cancelled run left none.
    const size_t steps = undoSteps();

    // Enter with nothing selected does nothing.
    select({});
    auto* mirror = start<MirrorGuiCmd>("Mirror");
    ASSERT_NE(nullptr, mirror);
    ASSERT_EQ(1, mirror->step);
    // Return would end the choice of solids; with none chosen the command has to stay at step 1.
    key(Qt::Key_Return);
    EXPECT_EQ(1, mirror->step);
    key(Qt::Key_Escape);
    ASSERT_TRUE(backToSelect());

    // A mixed selection keeps the top-level solids only.
    select(std::vector<xjap::Selection>{xjap::Selection(boxes[0]), xjap::Selection(boxes[1]),
                                        xjap::Selection(boxes[2]), xjap::Selection(right),
                                        xjap::Selection(xjap::kSelSolidFace, boxes[0], {1})});
    mirror = start<MirrorGuiCmd>("Mirror");
    ASSERT_EQ(2, mirror->step);
    // Of the five entries the datum plane and the face drop out, although the face belongs to a
    // selected box.
    EXPECT_EQ(3u, selection().count());
    EXPECT_EQ("Select datum plane as mirror plane.", promptText());
    click(at(Vector3(500, 500, 500)));  // empty space
    // A click that hits no plane neither ends the command nor moves it on.
    EXPECT_EQ(2, mirror->step);
    move(onPlaneBorder(right));
    click(onPlaneBorder(right));
    ASSERT_TRUE(backToSelect());

    for (const xjdb::ElementId& id : boxes)
        EXPECT_EQ(1u, modificationsOf<xj3d::Mirror>(id).size());
    const Bnd_Box bounds = boundsOf(boxes[0]);
    // The box spans x 5..15, so its mirror image spans -15..-5.
    EXPECT_NEAR(-15, bounds.CornerMin().X(), 1e-6);
    EXPECT_NEAR(-5, bounds.CornerMax().X(), 1e-6);
    EXPECT_NEAR(volume, extrudetest::factsOf(solidOf(boxes[0])->getShape()).volume, 1e-6);
    EXPECT_EQ(steps + 1, undoSteps());
    ASSERT_EQ(0, manager().undo());
    for (const xjdb::ElementId& id : boxes)
        EXPECT_TRUE(modificationsOf<xj3d::Mirror>(id).empty());
}

TEST_F(SolidTransformTest, MirrorCannotPickTheToolsOfABoolean)
{
    // The boxes span 0..10 and 5..15 on each axis, so they overlap and each also has a part of its
    // own.
    const xjdb::ElementId target = box(Vector3(0, 0, 0));
    const xjdb::ElementId tool = box(Vector3(5, 5, 5));
    xjdb::ElementId fusedId;
    model().inLeaf([&](xjdb::Transaction& leaf) {
        xj3d::Union* fused = nullptr;
        model().added(leaf,
                      xj3d::Union::create(db, model().opened<xj3d::Solid>(leaf, target),
                                          model().opened<xj3d::Solid>(leaf, tool), fused),
                      fused);
        fusedId = fused->getId();
    });
    // The test rests on this: the union now owns the tool, which is therefore no longer a
    // top-level solid.
    ASSERT_FALSE(solidOf(tool)->getOwner().isNull());
    lookAtSlant(40);
    select({});
    auto* mirror = start<MirrorGuiCmd>("Mirror");
    ASSERT_NE(nullptr, mirror);
    ASSERT_EQ(1, mirror->step);
    // The top of the tool's part of the union.
    move(at(Vector3(13, 13, 15)));
    // At x = y = 13 the point is beyond the target's 10, so the surface under the cursor comes
    // from the tool alone.
    click(at(Vector3(13, 13, 15)));
    EXPECT_FALSE(selection().contains(tool));
    EXPECT_FALSE(selection().contains(target));
    EXPECT_TRUE(selection().contains(fusedId)) << "the boolean itself is the top-level solid";
    MirrorGuiCmdSolidsFeaturePreFilter filter;
    // Called directly to pin down its answers: 0 accepts the element, 1 passes over an owned
    // solid, and a null id gives 2.
    EXPECT_EQ(1, filter(db, tool, 0)) << "skipped to the next hit";
    EXPECT_EQ(1, filter(db, target, 0));
    EXPECT_EQ(0, filter(db, fusedId, 0));
    EXPECT_EQ(2, filter(db, xjdb::ElementId(), 0));
}

TEST_F(SolidTransformTest, MeasureOutsideASketchSnapsToVertices)
{
    box(Vector3(0, 0, 0));
    lookAtSlant(40);
    const size_t steps = undoSteps();
    auto* measure = start<MeasureDistanceGuiCmd>("MeasureDistance");
    ASSERT_NE(nullptr, measure);
    click(at(Vector3(10, 10, 10)));
    ASSERT_EQ(2, measure->step);
    EXPECT_TRUE(near(Vector3(10, 10, 10), measure->startPoint, 1e-9)) << "the vertex, not the plane point";
    move(at(Vector3(10, 0, 10)));
    // From (10, 10, 10) to (10, 0, 10) is 10. The label already shows it on hover, before the
    // second click.
    EXPECT_EQ("10.0000", measure->measureControls->label->text());
    click(at(Vector3(10, 0, 10)));
    // The second click ends one measurement and makes the command ready for the next, so Escape is
    // needed to leave it.
    EXPECT_EQ(1, measure->step);
    key(Qt::Key_Escape);
    ASSERT_TRUE(backToSelect());
    // Measuring leaves nothing to undo.
    EXPECT_EQ(steps, undoSteps());
}

}  // namespace
}  // namespace transformtest

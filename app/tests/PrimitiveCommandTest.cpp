// The primitive commands driven like a user does: a working plane chosen by
// selection, in the feature tree or in the view, corners, radii and heights
// typed or clicked; then the solid, its placement and the undo stack.

#include "SolidCommandTestSupport.h"

#include "commands/GuiCmdMenu.h"
#include "modeling/MakeBoxGuiCmd.h"
#include "modeling/MakePrimitive.h"
#include "modeling/MakeRoundPrimitiveGuiCmd.h"
#include "modeling/MakeSphereGuiCmd.h"
#include "modeling/MakeTorusGuiCmd.h"
#include "modeling/MakeTubeGuiCmd.h"

#include <xj3d/Cone.h>
#include <xj3d/Sphere.h>
#include <xj3d/Torus.h>
#include <xj3d/Tube.h>
#include <xjap/SnapSystemImpl.h>

#include <QLabel>
#include <QMenu>

#include <cmath>
#include <memory>

namespace extrudetest {
namespace {

// Runs the interactive primitive commands from start to finish and compares the resulting solids
// with hand-computed sizes and volumes. The fixture aims the view and collects the datum planes;
// startOn then launches a command past its plane step, and the tests feed it typed values or
// clicks until Select runs again. A command's step number shows whether an entry was taken or
// refused, and onlyMade fetches the finished element. Undo depth and snap point count, read before
// the start, show what a command left behind. The last test calls the box maker directly.
class PrimitiveCommandTest : public SolidCommandFixture {
protected:
    void SetUp() override
    {
        SolidCommandFixture::SetUp();
        planes = model().principalDatumPlanes();
        // Clicked points must lie inside the view for toWidget to give usable pixels. The farthest
        // in-plane one, (10, 25, 0), is about 15.8 from this centre, well within the radius of 30.
        lookAtModel(osg::BoundingSphere(osg::Vec3d(5, 10, 0), 30));
    }

    // Starts the command on a datum plane selected beforehand: step 2.
    template <class Command>
    Command* startOn(const char* name, const xjdb::ElementId& plane)
    {
        // The selection has to come before the command starts: it stands in for the plane pick, so
        // the command opens at step 2 instead of step 1.
        select(xjap::Selection(plane));
        EXPECT_EQ(0, app->executeCommand(name));
        Command* command = running<Command>();
        // A function that returns a value cannot use ASSERT macros, so a missing command is only
        // recorded here and null is returned. Callers that use the pointer assert on it first.
        EXPECT_NE(nullptr, command);
        if (command) {
            EXPECT_EQ(2, command->getStep());
        }
        EXPECT_EQ(0u, app->getSelManager()->getSelectionSet().count()) << "the selection is emptied";
        return command;
    }

    // The primitive the command made and committed; null when none.
    template <class T>
    const T* onlyMade() const
    {
        const std::vector<xjdb::ElementId> ids = elementsOf<T>();
        // Several elements of the type also give null, so a test can use this only while the
        // document holds exactly one T.
        return ids.size() == 1 ? T::cast(db->getElement(ids[0])) : nullptr;
    }

    size_t globalSnapPoints() const
    {
        auto* snaps = dynamic_cast<xjap::SnapSystemImpl*>(app->getSnapSystem());
        // A snap system of another type counts as 0 too. The box test would notice, because it
        // expects the count to rise by one.
        return snaps ? snaps->getSnapObjects().size() : 0;
    }

    std::vector<xjdb::ElementId> planes;  // TOP, FRONT, RIGHT
};

TEST_F(PrimitiveCommandTest, BoxFromTypedCornersAndHeightIsOneUndoStep)
{
    const size_t steps = undoDepth();
    const size_t snapPoints = globalSnapPoints();
    auto* command = startOn<MakeBoxGuiCmd>("MakeBox", planes[0]);
    ASSERT_NE(nullptr, command);
    EXPECT_EQ(snapPoints + 1, globalSnapPoints()) << "the working plane's origin is a snap point";
    EXPECT_EQ(QString("Specify the starting point; you can directly input the coordinate values."),
              window()->promptLabel->text());
    enter("0,0");
    ASSERT_EQ(3, command->getStep());
    // The second corner is typed relative to the first. An offset of 0 by 5 has width but no
    // length, and since the step stays at 3 the next entry simply tries the same corner again.
    enterRefused("0,5");
    EXPECT_EQ(3, command->getStep()) << "a zero length is refused";
    enter("10,20");
    ASSERT_EQ(4, command->getStep());
    enterRefused("0");
    EXPECT_EQ(4, command->getStep()) << "a zero height is refused";
    enter("5");
    ASSERT_TRUE(backToSelect());

    const xj3d::Box* made = onlyMade<xj3d::Box>();
    ASSERT_NE(nullptr, made);
    EXPECT_DOUBLE_EQ(10.0, made->getLength());
    EXPECT_DOUBLE_EQ(20.0, made->getWidth());
    EXPECT_DOUBLE_EQ(5.0, made->getHeight());
    EXPECT_NEAR(0.0, made->getPosition().length(), 1e-12);
    // 10 x 20 x 5 gives the volume of 1000; a plain box has 6 faces and 12 edges.
    EXPECT_TRUE(orvextest::isSolid(made->getShape(), 1000.0, 6, 12));
    EXPECT_EQ(steps + 1, undoDepth());
    EXPECT_EQ(snapPoints, globalSnapPoints()) << "the origin snap point goes with the command";
}

TEST_F(PrimitiveCommandTest, BoxCornersClickedInAnyOrderAndANegativeHeight)
{
    auto* command = startOn<MakeBoxGuiCmd>("MakeBox", planes[0]);
    ASSERT_NE(nullptr, command);
    move(toWidget({10, 20, 0}));
    click(toWidget({10, 20, 0}));
    ASSERT_EQ(3, command->getStep());
    // Taken from the clicked corner near (10, 20), this offset puts the opposite corner near the
    // origin, so the second corner is the one with the smaller coordinates.
    enter("-10,-20");
    ASSERT_EQ(4, command->getStep());
    enter("-5");
    ASSERT_TRUE(backToSelect());
    const xj3d::Box* made = onlyMade<xj3d::Box>();
    ASSERT_NE(nullptr, made);
    // The first corner comes from a pixel, hence the wide tolerance. The length comes from the
    // typed offset alone and is checked to 1e-9.
    EXPECT_NEAR(0.0, made->getPosition().x(), 0.2) << "the corner with the smallest u and v";
    EXPECT_NEAR(0.0, made->getPosition().y(), 0.2);
    // A height of -5 is stored as a positive height of 5 with the position lowered by 5.
    EXPECT_DOUBLE_EQ(-5.0, made->getPosition().z()) << "the top face lies on the plane";
    EXPECT_DOUBLE_EQ(5.0, made->getHeight());
    EXPECT_NEAR(10.0, made->getLength(), 1e-9);
}

TEST_F(PrimitiveCommandTest, BoxOnTheFrontPlaneIsPlacedAndTurnedByThePlane)
{
    startOn<MakeBoxGuiCmd>("MakeBox", planes[1]);
    enter("0,0");
    enter("10,20");
    enter("5");
    ASSERT_TRUE(backToSelect());
    const xj3d::Box* made = onlyMade<xj3d::Box>();
    ASSERT_NE(nullptr, made);
    double x0, y0, z0, x1, y1, z1;
    // The plane's normal is -y, so the typed 10 runs along x, the 20 along z and the height of 5
    // from y = 0 down to y = -5. A quarter turn about x does this: local y goes to z and local z
    // to -y.
    boundsOf(made->getId()).Get(x0, y0, z0, x1, y1, z1);
    EXPECT_NEAR(0.0, x0, 1e-6);
    EXPECT_NEAR(-5.0, y0, 1e-6);
    EXPECT_NEAR(0.0, z0, 1e-6);
    EXPECT_NEAR(10.0, x1, 1e-6);
    EXPECT_NEAR(0.0, y1, 1e-6);
    EXPECT_NEAR(20.0, z1, 1e-6);
    EXPECT_NEAR(M_PI / 2.0, made->getRotation().x(), 1e-12) << "rotation X 90 degrees";
}

TEST_F(PrimitiveCommandTest, EscapeOnceTheBoxExistsLeavesNothing)
{
    const size_t steps = undoDepth();
    const size_t snapPoints = globalSnapPoints();
    auto* command = startOn<MakeBoxGuiCmd>("MakeBox", planes[0]);
    ASSERT_NE(nullptr, command);
    enter("0,0");
    enter("10,20");
    ASSERT_EQ(4, command->getStep());
    ASSERT_EQ(1u, elementsOf<xj3d::Box>().size()) << "the box exists from the height step on";
    move(toWidget({10, 20, 6}));
    key(Qt::Key_Escape);
    ASSERT_TRUE(backToSelect());
    EXPECT_TRUE(elementsOf<xj3d::Box>().empty());
    EXPECT_EQ(steps, undoDepth());
    // The box was made inside a transaction still open at the height step; Escape must end that as
    // well as remove the box.
    EXPECT_EQ(nullptr, manager().getCurrentTransaction());
    EXPECT_EQ(snapPoints, globalSnapPoints());
}

TEST_F(PrimitiveCommandTest, PlaneChosenInTheTreeAndTheMenuFromStepTwo)
{
    ASSERT_EQ(0, app->executeCommand("MakeBox"));
    auto* command = running<MakeBoxGuiCmd>();
    ASSERT_NE(nullptr, command);
    ASSERT_EQ(1, command->getStep());
    EXPECT_EQ(QString("Select datum plane or solid surface as working plane."), window()->promptLabel->text());
    {
        // The caller owns the menu that createContextMenu returns. At step 1 there is no working
        // plane to look at, so no entry is added.
        std::unique_ptr<GuiCmdMenu> menu(command->createContextMenu());
        QMenu entries;
        EXPECT_FALSE(menu->addCommandActions(&entries));
    }
    clickInTree(planes[1]);
    ASSERT_TRUE(waitFor([&] { return command->getStep() == 2; }));
    EXPECT_NEAR(-1.0, command->workingPlane.getNormal().y(), 1e-12);
    std::unique_ptr<GuiCmdMenu> menu(command->createContextMenu());
    QMenu entries;
    ASSERT_TRUE(menu->addCommandActions(&entries));
    ASSERT_EQ(1, entries.actions().size());
    EXPECT_EQ(QString("View Normal To Working Plane"), entries.actions()[0]->text());
}

TEST_F(PrimitiveCommandTest, CylinderAndConeWithANegativeHeight)
{
    startOn<MakeCylinderGuiCmd>("MakeCylinder", planes[0]);
    enter("0,0");
    enter("5");
    enter("-10");
    ASSERT_TRUE(backToSelect());
    const xj3d::Cylinder* cylinder = onlyMade<xj3d::Cylinder>();
    ASSERT_NE(nullptr, cylinder);
    // Pi x 25 x 10 = 785.398. The cone below has the same radius and height, so a third of that,
    // 261.799.
    EXPECT_NEAR(785.398, orvextest::volumeOf(cylinder->getShape()), 1e-3);
    double x0, y0, z0, x1, y1, z1;
    boundsOf(cylinder->getId()).Get(x0, y0, z0, x1, y1, z1);
    EXPECT_NEAR(-10.0, z0, 1e-6);
    EXPECT_NEAR(0.0, z1, 1e-6);

    startOn<MakeConeGuiCmd>("MakeCone", planes[0]);
    enter("30,0");
    enter("5");
    enter("-10");
    ASSERT_TRUE(backToSelect());
    const xj3d::Cone* cone = onlyMade<xj3d::Cone>();
    ASSERT_NE(nullptr, cone);
    EXPECT_NEAR(261.799, orvextest::volumeOf(cone->getShape()), 1e-3);
    boundsOf(cone->getId()).Get(x0, y0, z0, x1, y1, z1);
    EXPECT_NEAR(-10.0, z0, 1e-6) << "the apex points down";
    EXPECT_NEAR(0.0, z1, 1e-6) << "the base stays on the plane";
    // Centre x 30 less the base radius of 5.
    EXPECT_NEAR(25.0, x0, 1e-6);
}

TEST_F(PrimitiveCommandTest, SphereFromANegativeTypedRadius)
{
    const size_t steps = undoDepth();
    auto* command = startOn<MakeSphereGuiCmd>("MakeSphere", planes[0]);
    ASSERT_NE(nullptr, command);
    enter("0,0");
    ASSERT_EQ(3, command->getStep());
    EXPECT_EQ(1u, elementsOf<xj3d::Sphere>().size()) << "the sphere exists from its centre on";
    // The sign is dropped, giving radius 5 and a volume of 4/3 x pi x 125 = 523.599.
    enter("-5");
    ASSERT_TRUE(backToSelect());
    const xj3d::Sphere* sphere = onlyMade<xj3d::Sphere>();
    ASSERT_NE(nullptr, sphere);
    EXPECT_DOUBLE_EQ(5.0, sphere->getRadius());
    EXPECT_NEAR(523.599, orvextest::volumeOf(sphere->getShape()), 1e-3);
    EXPECT_EQ(steps + 1, undoDepth());
}

TEST_F(PrimitiveCommandTest, TorusMinorRadiusIsCutToTheMajorRadiusByAPress)
{
    auto* command = startOn<MakeTorusGuiCmd>("MakeTorus", planes[0]);
    ASSERT_NE(nullptr, command);
    enter("0,0");
    enter("10");
    ASSERT_EQ(4, command->getStep());
    // Typing and clicking treat too large a minor radius differently: a typed 12 against a major
    // radius of 10 is refused, while a click is limited to 10.
    enterRefused("12");
    EXPECT_EQ(4, command->getStep()) << "a typed minor radius above the major one is refused";
    // This point is about 26.9 from the centre and so about 16.9 outside the major circle, beyond
    // the limit of 10 by either measure.
    move(toWidget({10, 25, 0}));
    click(toWidget({10, 25, 0}));
    ASSERT_TRUE(backToSelect());
    const xj3d::Torus* torus = onlyMade<xj3d::Torus>();
    ASSERT_NE(nullptr, torus);
    EXPECT_DOUBLE_EQ(10.0, torus->getMinorRadius());
    // With both radii at 10 the volume is 2 x pi² x 10 x 10² = 19739.21.
    EXPECT_NEAR(19739.21, orvextest::volumeOf(torus->getShape()), 0.01);
}

TEST_F(PrimitiveCommandTest, TubeRadiiAreSwappedAndRefused)
{
    auto* command = startOn<MakeTubeGuiCmd>("MakeTube", planes[0]);
    ASSERT_NE(nullptr, command);
    enter("0,0");
    enterRefused("0.0001");
    EXPECT_EQ(3, command->getStep()) << "an outer radius below 0.001 is refused";
    enter("4");
    ASSERT_EQ(4, command->getStep());
    enterRefused("4");
    EXPECT_EQ(4, command->getStep()) << "equal radii are refused";
    // Unlike the box and the sphere, the tube does not exist yet while its second radius is being
    // asked for.
    EXPECT_TRUE(elementsOf<xj3d::Tube>().empty());
    enter("5");
    ASSERT_EQ(5, command->getStep());
    enter("10");
    ASSERT_TRUE(backToSelect());
    const xj3d::Tube* tube = onlyMade<xj3d::Tube>();
    ASSERT_NE(nullptr, tube);
    EXPECT_DOUBLE_EQ(5.0, tube->getOuterRadius()) << "the inner point beyond the outer swaps them";
    EXPECT_DOUBLE_EQ(4.0, tube->getInnerRadius());
    // Pi x (25 - 16) x 10 = 282.743.
    EXPECT_NEAR(282.743, orvextest::volumeOf(tube->getShape()), 1e-3);
}

TEST_F(PrimitiveCommandTest, AFailedCreationLeavesNoElementInTheDatabase)
{
    auto* command = startOn<MakeBoxGuiCmd>("MakeBox", planes[0]);
    ASSERT_NE(nullptr, command);
    // Read before the first create call, so that an id used up by any of the three failures would
    // show in the comparison at the end.
    const uint32_t largest = xjdb::DatabaseImpl::of(db)->getLargestIdValue();
    MakeBox maker(command);
    xj3d::SketchPlane plane;
    EXPECT_FALSE(maker.create(plane, {0, 0}, {0, 5})) << "a zero length";
    EXPECT_FALSE(maker.create(xj3d::SketchPlane({0, 0, 0}, {0, 0, 0}, {1, 0, 0}), {0, 0}, {5, 5}))
        << "an invalid plane";
    // Only the origin is NaN; the normal and the x direction are valid, so this case differs from
    // the zero normal above.
    const xj3d::SketchPlane farAway({std::nan(""), 0, 0}, {0, 0, 1}, {1, 0, 0});
    EXPECT_FALSE(maker.create(farAway, {0, 0}, {5, 5})) << "a position the kernel refuses";
    EXPECT_EQ(nullptr, maker.getPrimitive());
    EXPECT_EQ(largest, xjdb::DatabaseImpl::of(db)->getLargestIdValue()) << "nothing entered the tables";
}

}  // namespace
}  // namespace extrudetest

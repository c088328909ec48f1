// The datum-plane commands driven like a user does: hovering and clicking
// planes, faces, edges and curves in the main window's 3-D view, moving the
// cursor, typing values and Escape; each made plane is one undo step.

#include "ExtrudeCommandTestSupport.h"

#include "commands/DialogRunner.h"
#include "commands/PickedGeometry.h"
#include "modeling/AngularDatumPlnCmd.h"
#include "modeling/CoincidentDatumPlnCmd.h"
#include "modeling/MakeDatumPlane.h"
#include "modeling/NormalToEdgeDatumPlnCmd.h"
#include "modeling/ParallelDatumPlnCmd.h"
#include "modeling/TangentDatumPlnCmd.h"
#include "modeling/Through3PointsDatumPlnCmd.h"

#include <xj3d/Cylinder.h>
#include <xj3d/DatumPlane.h>
#include <xj3d/Helix.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchEllipse.h>
#include <xj3d/SketchSpline.h>
#include <xjap/Selection.h>
#include <xjdb/TransactionGroup.h>

#include <QLabel>
#include <QMessageBox>

#include <algorithm>
#include <cmath>

namespace {

using xjge::Vector2;
using xjge::Vector3;
using orvextest::waitFor;

// Drives the datum-plane commands through the main window and checks the planes they leave in the
// database. A typical test shows a model, notes the existing planes and the undo depth, starts a
// command by name, picks and types its inputs, waits until the select command is back, and finds
// the new plane with madeSince. Picks are model points projected into the view, so the camera has
// to be set before the first one. The plane maker and the selection filters are also called
// directly, without the mouse.
constexpr double kTolerance = 1e-6;

::testing::AssertionResult near(const Vector3& a, const Vector3& b, double tolerance = kTolerance)
{
    // Measures the distance between the two points, so opposite normals are not near each other.
    // The result also converts to bool, which lets principal and the axis filter test use it as a
    // plain condition.
    if ((a - b).length() <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x() << ", " << a.y() << ", " << a.z() << ") is not (" << b.x()
                                         << ", " << b.y() << ", " << b.z() << ")";
}

osg::Vec3d toOsg(const Vector3& v)
{
    return osg::Vec3d(v.x(), v.y(), v.z());
}

class DatumPlaneCommandTest : public extrudetest::ExtrudeFixture {
protected:
    // Null when the current command is of another type, for example because a pick ended it early,
    // so tests assert the pointer before they read the command's state.
    template <class T>
    T* running() const
    {
        return dynamic_cast<T*>(app->getCmdManager()->getCurrentExecutor());
    }

    // The ids come in iterator order. Tests compare whole lists before and after an undo or
    // Escape, so the order has to match as well as the content.
    std::vector<xjdb::ElementId> datumPlanes() const
    {
        std::vector<xjdb::ElementId> ids;
        for (auto it = db->newIterator(); !it->done(); it->next())
            if (xj3d::DatumPlane::cast(db->getElement(it->item())))
                ids.push_back(it->item());
        return ids;
    }

    // The principal plane with that normal at the origin.
    xjdb::ElementId principal(const Vector3& normal) const
    {
        // The sign of the normal counts: FRONT is found by (0, -1, 0), not by (0, 1, 0). The first
        // match wins, and a plane made exactly on a principal one would match too, so look ids up
        // before a command adds planes. Without a match the id is null.
        for (const xjdb::ElementId& id : datumPlanes()) {
            const xj3d::SketchPlane& plane = xj3d::DatumPlane::cast(db->getElement(id))->getPlane();
            if (near(plane.getNormal(), normal) && near(plane.getOrigin(), Vector3()))
                return id;
        }
        return xjdb::ElementId();
    }

    // The one plane made since `before`; null when none or several.
    const xj3d::DatumPlane* madeSince(const std::vector<xjdb::ElementId>& before) const
    {
        const xj3d::DatumPlane* made = nullptr;
        for (const xjdb::ElementId& id : datumPlanes()) {
            // Planes known beforehand are skipped; a second unknown one makes the answer null, so
            // a test that expects one plane also fails when a command makes two.
            if (std::find(before.begin(), before.end(), id) != before.end())
                continue;
            if (made)
                return nullptr;
            made = xj3d::DatumPlane::cast(db->getElement(id));
        }
        return made;
    }

    size_t undoSteps() const { return manager().getUndoStack().size(); }

    // The 10 x 20 x 5 box on TOP, with the principal planes sized to it.
    xjdb::ElementId showBox()
    {
        model().principalDatumPlanes();
        const xjdb::ElementId id = extrusionOf(rectangleSketch(xj3d::SketchPlane(), 0, 0, 10, 20), 5);
        // The refit comes after the box exists, because the planes take their drawn size from the
        // model. The camera is set last, and later picks depend on it.
        scene->refitDatumPlanes(db);
        lookAtModel(osg::BoundingSphere(osg::Vec3d(5, 10, 2.5), 15));
        return id;
    }

    // TOP in front of the box and FRONT right of it, where nothing else
    // lies within the pick aperture.
    static Vector3 onTop() { return Vector3(5, -1.7, 0); }
    // The two points lie 1.7 and 0.8 outside the box, yet still on the drawn part of their planes.
    // A change to the size of the box in showBox has to keep both true.
    static Vector3 onFront() { return Vector3(10.8, 0, 2.5); }

    void start(const char* name)
    {
        // A failed assertion leaves only this helper and the calling test goes on, which is one
        // more reason why tests check running() afterwards. The wait ends as soon as a command
        // other than the select command is current.
        ASSERT_EQ(0, app->executeCommand(name));
        ASSERT_TRUE(waitFor([this] { return runningCommand() != "SelectGuiCmd"; }));
    }

    // Moves first, as a real mouse would, so that the hover already belongs to the point when the
    // click arrives.
    void pick(const Vector3& at)
    {
        move(toWidget(toOsg(at)));
        click(toWidget(toOsg(at)));
    }

    // Return submits the text. When the command refuses it, the text stays in the input and the
    // next Escape removes it instead of ending the command.
    void typeValue(const QString& text)
    {
        type(text);
        key(Qt::Key_Return);
    }

    QString promptText() const { return window()->promptLabel->text(); }

    // Adds a sketch on the default plane and one entity to it, both in a single leaf. The callback
    // must create its entity through added(status, made), which uses the leaf published in _leaf;
    // that pointer is null except while the callback runs.
    xjdb::ElementId sketchOn(const std::function<xj3d::SketchEntity*()>& draw)
    {
        xjdb::ElementId id;
        model().inLeaf([&](xjdb::Transaction& leaf) {
            xj3d::Sketch* sketch = nullptr;
            id = model().added(leaf, xj3d::Sketch::create(db, xj3d::SketchPlane(), sketch), sketch)->getId();
            _leaf = &leaf;
            EXPECT_EQ(0, sketch->addEntity(draw()));
            _leaf = nullptr;
        });
        return id;
    }
    template <class T>
    T* added(xj::ErrorStatus status, T*& made)
    {
        return model().added(*_leaf, status, made);
    }

    xjdb::Transaction* _leaf = nullptr;
};

// ---------------------------------------------------------------- maker

TEST_F(DatumPlaneCommandTest, MakerMakesOnePlaneAndMergesItsMovesIntoOneStep)
{
    const size_t steps = undoSteps();
    const std::vector<xjdb::ElementId> before = datumPlanes();
    {
        MakeDatumPlane maker(nullptr);
        // A refused creation still leaves the maker with an open group, but with no leaf committed
        // in it. The next creation can therefore succeed in the same group.
        EXPECT_FALSE(maker.create(xj3d::SketchPlane::kInvalid));
        ASSERT_NE(nullptr, maker.getGroup());
        const auto* group = dynamic_cast<xjdb::TransactionGroup*>(maker.getGroup());
        ASSERT_NE(nullptr, group);
        EXPECT_TRUE(group->getCommittedChildren().empty()) << "no leaf for an invalid plane";
        EXPECT_FALSE(maker.setPlane(xj3d::SketchPlane())) << "nothing made yet";

        ASSERT_TRUE(maker.create(xj3d::SketchPlane()));
        EXPECT_FALSE(maker.create(xj3d::SketchPlane::offset(xj3d::SketchPlane(), 3))) << "a second plane";
        // Each offset is taken from the base plane and not from the last position, so after twenty
        // moves the plane is at z = 20.
        for (int i = 1; i <= 20; ++i)
            ASSERT_TRUE(maker.setPlane(xj3d::SketchPlane::offset(xj3d::SketchPlane(), i)));
        EXPECT_FALSE(maker.setPlane(xj3d::SketchPlane::kInvalid));
        // The moves leave no leaves of their own, so dragging a plane does not make the group
        // grow.
        EXPECT_EQ(1u, group->getCommittedChildren().size()) << "every move merged into the creation";
        std::set<xjdb::ElementId> ids;
        maker.collectElementIds(ids);
        EXPECT_EQ(std::set<xjdb::ElementId>{maker.getDatumPlaneId()}, ids);
        ASSERT_TRUE(maker.commit());
        EXPECT_FALSE(maker.setPlane(xj3d::SketchPlane())) << "committed";
    }
    const xj3d::DatumPlane* made = madeSince(before);
    ASSERT_NE(nullptr, made);
    EXPECT_NEAR(20.0, made->getPlane().getOrigin().z(), kTolerance);
    // The group as a whole becomes one undo step, however often the plane was moved.
    EXPECT_EQ(steps + 1, undoSteps());
    ASSERT_EQ(0, manager().undo());
    EXPECT_EQ(before, datumPlanes()) << "one undo takes the plane away";

    {
        MakeDatumPlane dropped(nullptr);
        // There is no commit before the end of the scope, so the maker's destruction has to take
        // the plane back and leave the undo stack as it was.
        ASSERT_TRUE(dropped.create(xj3d::SketchPlane()));
    }
    EXPECT_EQ(before, datumPlanes()) << "an uncommitted maker rolls back";
    EXPECT_EQ(steps, undoSteps());
}

// ---------------------------------------------------------------- coincident and parallel

TEST_F(DatumPlaneCommandTest, CoincidentPlaneOnTheTopFaceKeepsItsPlace)
{
    const xjdb::ElementId box = showBox();
    const std::vector<xjdb::ElementId> before = datumPlanes();
    const size_t steps = undoSteps();
    start("CoincidentDatumPlane");
    EXPECT_EQ(QString("Select datum plane or solid plane surface."), promptText());
    // The middle of the top face, at the box's height of 5. This one pick is all the command
    // needs, so it ends by itself.
    pick({5, 10, 5});
    ASSERT_TRUE(backToSelect());
    const xj3d::DatumPlane* made = madeSince(before);
    ASSERT_NE(nullptr, made);
    EXPECT_TRUE(near(Vector3(0, 0, 1), made->getPlane().getNormal()));
    EXPECT_NEAR(5.0, made->getPlane().getOrigin().z(), kTolerance);
    EXPECT_EQ(steps + 1, undoSteps());

    const xjdb::ElementId extrusion = box;
    model().inLeaf([&](xjdb::Transaction& leaf) {
        // The new depth lifts the top face from z = 5 to z = 8. The datum plane must stay at 5,
        // since it has no link to the face.
        EXPECT_EQ(0, model().opened<xj3d::Extrusion>(leaf, extrusion)->setDepth(8));
    });
    made = madeSince(before);
    ASSERT_NE(nullptr, made);
    EXPECT_NEAR(5.0, made->getPlane().getOrigin().z(), kTolerance) << "the plane holds its own copy";
}

TEST_F(DatumPlaneCommandTest, ParallelPlaneAtTypedDistances)
{
    showBox();
    // The distance is signed along the normal of the picked plane, so -5 lands below TOP. Zero is
    // valid too and gives a plane that coincides with TOP.
    const struct {
        const char* typed;
        double z;
    } cases[] = {{"10", 10.0}, {"-5", -5.0}, {"0", 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Taken again for each case, because the planes of earlier cases stay in the database and
        // would otherwise count as new.
        const std::vector<xjdb::ElementId> before = datumPlanes();
        const size_t steps = undoSteps();
        start("ParallelDatumPlane");
        pick(onTop());
        ASSERT_NE(nullptr, running<ParallelDatumPlnCmd>());
        // In step 2 the reference plane is known and the command waits for a point or a typed
        // distance.
        ASSERT_EQ(2, running<ParallelDatumPlnCmd>()->step);
        EXPECT_EQ(QString("Specify through point or directly input the distance value."), promptText());
        EXPECT_EQ(QString("Distance"), window()->inputTitleLabel->text());
        typeValue(c.typed);
        ASSERT_TRUE(backToSelect());
        const xj3d::DatumPlane* made = madeSince(before);
        ASSERT_NE(nullptr, made);
        EXPECT_TRUE(near(Vector3(0, 0, 1), made->getPlane().getNormal()));
        EXPECT_TRUE(near(Vector3(0, 0, c.z), made->getPlane().getOrigin()));
        EXPECT_EQ(steps + 1, undoSteps());
    }
}

TEST_F(DatumPlaneCommandTest, ParallelPlaneFollowsTheCursorAndTakesASnappedCorner)
{
    showBox();
    const std::vector<xjdb::ElementId> before = datumPlanes();
    const size_t steps = undoSteps();
    start("ParallelDatumPlane");
    pick(onTop());
    ParallelDatumPlnCmd* command = running<ParallelDatumPlnCmd>();
    ASSERT_NE(nullptr, command);
    ASSERT_EQ(2, command->step);
    // The id is taken from the maker, because the plane is already in the database while the
    // command is still asking for the distance.
    const xjdb::ElementId made = command->maker->getDatumPlaneId();
    const double firstZ = xj3d::DatumPlane::cast(db->getElement(made))->getPlane().getOrigin().z();
    EXPECT_NEAR(0.0, firstZ, kTolerance) << "the new plane starts on TOP";
    // The cursor climbs from z = 1.0 to 1.0 + 0.2 * 19 = 4.8 above the picked point, one small
    // move at a time.
    for (int i = 0; i < 20; ++i)
        move(toWidget(toOsg(onTop() + Vector3(0, 0, 1.0 + 0.2 * i))));
    EXPECT_EQ(0.0, command->distance) << "moves do not change the stored distance";
    EXPECT_GT(xj3d::DatumPlane::cast(db->getElement(made))->getPlane().getOrigin().z(), 1.0) << "the plane follows";
    const auto* group = dynamic_cast<xjdb::TransactionGroup*>(command->maker->getGroup());
    ASSERT_NE(nullptr, group);
    // Still the single leaf that created the plane, so the twenty moves add nothing to what undo
    // has to take back.
    EXPECT_EQ(1u, group->getCommittedChildren().size());

    // Only the corner's distance along the normal matters. TOP has the normal +Z, so (10, 20, 5)
    // gives a distance of 5, and x and y have no effect.
    pick({10, 20, 5});
    ASSERT_TRUE(backToSelect());
    const xj3d::DatumPlane* plane = madeSince(before);
    ASSERT_NE(nullptr, plane);
    EXPECT_NEAR(5.0, plane->getPlane().getOrigin().z(), kTolerance) << "through the snapped corner";
    EXPECT_EQ(steps + 1, undoSteps());
    ASSERT_EQ(0, manager().undo());
    EXPECT_EQ(before, datumPlanes());
}

// Escape once the new plane exists, before its last step, takes it back.
TEST_F(DatumPlaneCommandTest, EscapeBeforeTheLastStepLeavesNoPlane)
{
    showBox();
    // Each row holds just the picks that bring its command to its last step. The parallel plane
    // needs its reference plane, the angular one a plane and an axis, and the plane normal to a
    // curve only the edge, here the top front edge of the box picked at x = 9.
    const struct {
        const char* command;
        std::vector<Vector3> picks;
    } cases[] = {
        {"ParallelDatumPlane", {onTop()}},
        {"AngularDatumPlane", {onTop(), onFront()}},
        {"NormalToCurveDatumPlane", {{9, 0, 5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const std::vector<xjdb::ElementId> before = datumPlanes();
        const size_t steps = undoSteps();
        start(c.command);
        for (const Vector3& at : c.picks)
            pick(at);
        // Makes sure that Escape has something to take back; without this check the test would
        // also pass for a command that had made no plane yet.
        ASSERT_EQ(before.size() + 1, datumPlanes().size()) << "the plane exists while the last value is given";
        key(Qt::Key_Escape);
        ASSERT_TRUE(backToSelect());
        EXPECT_EQ(before, datumPlanes());
        EXPECT_EQ(steps, undoSteps());
    }
}

// ---------------------------------------------------------------- angular family

TEST_F(DatumPlaneCommandTest, AngularPlaneAboutTheLineOfTopAndFront)
{
    showBox();
    // The axis is the line y = 0, z = 0 that TOP and FRONT share, and the normal of TOP turns
    // about +X. An angle a therefore gives (0, -sin a, cos a): 30 degrees gives (0, -0.5, 0.866),
    // and 0 leaves the plane on TOP.
    const struct {
        const char* typed;
        Vector3 normal;
    } cases[] = {
        {"90", {0, -1, 0}},
        {"30", {0, -0.5, 0.8660254}},
        {"0", {0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::vector<xjdb::ElementId> before = datumPlanes();
        const size_t steps = undoSteps();
        start("AngularDatumPlane");
        pick(onTop());
        AngularDatumPlnCmd* command = running<AngularDatumPlnCmd>();
        ASSERT_NE(nullptr, command);
        ASSERT_EQ(2, command->step);
        EXPECT_EQ(QString("Select solid edge or solid face or datum plane to determine the rotation axis."),
                  promptText());
        pick(onFront());
        ASSERT_EQ(3, command->step);
        EXPECT_EQ(QString("Angle"), window()->inputTitleLabel->text());
        // The plane being turned is kept out of picking, so it cannot come between the cursor and
        // the model while the angle is chosen.
        EXPECT_EQ(1u, command->pickExclusion.count(command->maker->getDatumPlaneId()));
        typeValue(c.typed);
        ASSERT_TRUE(backToSelect());
        const xj3d::DatumPlane* made = madeSince(before);
        ASSERT_NE(nullptr, made);
        const xj3d::SketchPlane& plane = made->getPlane();
        EXPECT_TRUE(near(c.normal, plane.getNormal(), 1e-6));
        EXPECT_NEAR(0.0, plane.getOrigin().y(), kTolerance) << "the axis lies in the plane";
        EXPECT_NEAR(0.0, plane.getOrigin().z(), kTolerance);
        // The absolute value accepts either direction along the axis. The x coordinate of the
        // origin is not checked, since each point of the axis is a valid origin.
        EXPECT_NEAR(1.0, std::abs(plane.getXDir().x()), kTolerance) << "x along the axis";
        EXPECT_EQ(steps + 1, undoSteps());
    }
}

TEST_F(DatumPlaneCommandTest, PerpendicularAndThroughAxisPlanesEndOnTheAxisClick)
{
    const xjdb::ElementId box = showBox();
    {
        const std::vector<xjdb::ElementId> before = datumPlanes();
        const size_t steps = undoSteps();
        start("PerpendicularDatumPlane");
        pick(onTop());
        // The angle is fixed here, so the axis pick is the last step. The result has the same
        // normal as a typed angle of 90 in the angular command, which is that of FRONT itself.
        pick(onFront());
        ASSERT_TRUE(backToSelect());
        const xj3d::DatumPlane* made = madeSince(before);
        ASSERT_NE(nullptr, made);
        EXPECT_TRUE(near(Vector3(0, -1, 0), made->getPlane().getNormal()));
        EXPECT_EQ(steps + 1, undoSteps());
    }
    {
        // The bottom edge (0, 0, 0)-(10, 0, 0) lies in TOP.
        const std::vector<xjdb::ElementId> before = datumPlanes();
        const size_t steps = undoSteps();
        start("ThroughAxisDatumPlane");
        EXPECT_EQ(QString("Select datum plane or solid plane surface."), promptText());
        pick(onTop());
        EXPECT_EQ(QString("Select solid edge or solid face or datum plane to determine the X axis."), promptText());
        // The middle of the bottom front edge. The edge only sets the x direction and the line on
        // which the origin lies; the new plane keeps the normal of TOP.
        pick({5, 0, 0});
        ASSERT_TRUE(backToSelect());
        const xj3d::DatumPlane* made = madeSince(before);
        ASSERT_NE(nullptr, made);
        const xj3d::SketchPlane& plane = made->getPlane();
        EXPECT_TRUE(near(Vector3(0, 0, 1), plane.getNormal()));
        EXPECT_NEAR(1.0, std::abs(plane.getXDir().x()), kTolerance);
        EXPECT_NEAR(0.0, plane.getOrigin().y(), kTolerance);
        EXPECT_NEAR(0.0, plane.getOrigin().z(), kTolerance);
        EXPECT_EQ(steps + 1, undoSteps());
    }
    (void)box;
}

TEST_F(DatumPlaneCommandTest, RotationAxisFilterAndEscape)
{
    const xjdb::ElementId box = showBox();
    const xjdb::ElementId top = principal({0, 0, 1});
    ASSERT_FALSE(top.isNull());
    // The filter is built for a base plane and answers 0 to take a selection and 1 to refuse it.
    // Only something that gives a line in the base plane can serve as the axis.
    AngularDatumPlnCmdRotationAxisSelFilter filter(xj3d::DatumPlane::cast(db->getElement(top))->getPlane());
    // Faces of the box: the two parallel to TOP are refused, the four sides taken.
    int sides = 0;
    int caps = 0;
    for (uint32_t i = 0; i < 6; ++i) {
        const xjap::Selection face(xjap::kSelSolidFace, box, std::vector<uint32_t>{i});
        xj3d::SketchPlane plane;
        ASSERT_TRUE(planeFromSelection(face, plane));
        // The caps have a normal z of 1 or -1 and the sides 0, so 0.5 tells them apart without
        // relying on the order of the faces. Caps are parallel to TOP and share no line with it.
        const bool parallel = std::abs(plane.getNormal().z()) > 0.5;
        EXPECT_EQ(parallel ? 1 : 0, filter(db, face, kPickModePoint)) << i;
        (parallel ? caps : sides) += 1;
    }
    EXPECT_EQ(2, caps);
    // TOP cannot be its own axis partner, as a plane has no single line in common with itself.
    // FRONT crosses it along the x axis and is taken.
    EXPECT_EQ(1, filter(db, xjap::Selection(top), kPickModePoint));
    EXPECT_EQ(0, filter(db, xjap::Selection(principal({0, -1, 0})), kPickModePoint));

    // A circular edge lying in TOP is no axis.
    xjdb::ElementId disc;
    model().inLeaf([&](xjdb::Transaction& leaf) {
        xj3d::Sketch* sketch = nullptr;
        model().added(leaf, xj3d::Sketch::create(db, xj3d::SketchPlane(), sketch), sketch);
        xj3d::SketchCircle* circle = nullptr;
        model().added(leaf, xj3d::SketchCircle::create(db, Vector2(30, 0), 3, circle), circle);
        EXPECT_EQ(0, sketch->addEntity(circle));
        xj3d::Extrusion* extrusion = nullptr;
        disc = model().added(leaf, xj3d::Extrusion::create(db, sketch, 2, extrusion), extrusion)->getId();
    });
    int circles = 0;
    // An extruded circle has three edges: the two circles and the straight seam between them.
    for (uint32_t i = 0; i < 3; ++i) {
        const xjap::Selection edge(xjap::kSelSolidEdge, disc, std::vector<uint32_t>{i});
        Vector3 start;
        Vector3 end;
        ASSERT_TRUE(edgeEndPointsFromSelection(edge, start, end));
        // A closed edge starts and ends at the same point, which picks out the circles whatever
        // their index. The seam is passed over without an expectation.
        if (near(start, end)) {
            ++circles;
            EXPECT_EQ(1, filter(db, edge, kPickModePoint)) << i;
        }
    }
    EXPECT_EQ(2, circles);

    // Hovering the top face in the axis step holds nothing.
    start("AngularDatumPlane");
    pick(onTop());
    AngularDatumPlnCmd* command = running<AngularDatumPlnCmd>();
    ASSERT_NE(nullptr, command);
    ASSERT_EQ(2, command->step);
    // The filter also decides what may be hovered. The top face is parallel to TOP and leaves the
    // hover empty, while FRONT is a possible axis and sets it.
    move(toWidget({5, 10, 5}));
    EXPECT_EQ(nullptr, command->hover);
    move(toWidget(toOsg(onFront())));
    EXPECT_NE(nullptr, command->hover);
}

// ---------------------------------------------------------------- normal to a curve

TEST_F(DatumPlaneCommandTest, NormalToASketchLineCountsFromThePickedEnd)
{
    const xjdb::ElementId sketch = sketchOn([&]() -> xj3d::SketchEntity* {
        xj3d::SketchLine* line = nullptr;
        return added(xj3d::SketchLine::create(db, Vector2(0, 0), Vector2(100, 0), line), line);
    });
    lookAtModel(osg::BoundingSphere(osg::Vec3d(50, 0, 0), 60));
    // The distance runs inwards from the end nearer to the pick, here x = 100. Typing 10 gives x =
    // 90 and keeps the normal that points out of that end. Typing 60 gives x = 40, past the middle
    // at 50, and the normal turns towards the other end.
    const struct {
        const char* typed;
        Vector3 origin;
        Vector3 normal;
    } cases[] = {{"10", {90, 0, 0}, {1, 0, 0}}, {"60", {40, 0, 0}, {-1, 0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::vector<xjdb::ElementId> before = datumPlanes();
        const size_t steps = undoSteps();
        start("NormalToCurveDatumPlane");
        EXPECT_EQ(QString("Select solid edge or sketch curve."), promptText());
        pick({95, 0, 0});
        NormalToEdgeDatumPlnCmd* command = running<NormalToEdgeDatumPlnCmd>();
        ASSERT_NE(nullptr, command);
        ASSERT_EQ(2, command->step);
        EXPECT_EQ(QString("Distance"), window()->inputTitleLabel->text());
        const xjdb::ElementId made = command->maker->getDatumPlaneId();
        EXPECT_EQ(1u, command->snapExcludedIds.count(made)) << "the new plane does not catch the cursor";
        // Read before a value is typed: the plane starts right at the picked end, with its normal
        // along the line.
        const xj3d::SketchPlane& first = xj3d::DatumPlane::cast(db->getElement(made))->getPlane();
        EXPECT_TRUE(near(Vector3(100, 0, 0), first.getOrigin()));
        EXPECT_TRUE(near(Vector3(1, 0, 0), first.getNormal()));
        typeValue(c.typed);
        ASSERT_TRUE(backToSelect());
        const xj3d::DatumPlane* plane = madeSince(before);
        ASSERT_NE(nullptr, plane);
        EXPECT_TRUE(near(c.origin, plane->getPlane().getOrigin()));
        EXPECT_TRUE(near(c.normal, plane->getPlane().getNormal()));
        EXPECT_EQ(steps + 1, undoSteps());
    }
    (void)sketch;
}

TEST_F(DatumPlaneCommandTest, NormalToCirclesAndEllipsesTakesAnAngle)
{
    sketchOn([&]() -> xj3d::SketchEntity* {
        xj3d::SketchCircle* circle = nullptr;
        return added(xj3d::SketchCircle::create(db, Vector2(0, 0), 10, circle), circle);
    });
    sketchOn([&]() -> xj3d::SketchEntity* {
        xj3d::SketchEllipse* ellipse = nullptr;
        return added(xj3d::SketchEllipse::create(db, Vector2(50, 0), Vector2(20, 0), 0.5, ellipse), ellipse);
    });
    lookAtModel(osg::BoundingSphere(osg::Vec3d(30, 0, 0), 45));
    // The angle counts from the +X side of the curve and not from the pick: the circle is picked
    // at its lowest point, yet 90 gives its highest. On the ellipse it is the true angle at the
    // centre. With half axes 20 and 10, the ray at 45 degrees meets the curve 8.944272 from the
    // centre in both x and y, which added to the centre (50, 0) gives the expected origin.
    const struct {
        const char* name;
        Vector3 pickAt;
        const char* typed;
        Vector3 origin;
    } cases[] = {
        {"circle", {0, -10, 0}, "90", {0, 10, 0}},
        {"ellipse", {50, -10, 0}, "45", {58.944272, 8.944272, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<xjdb::ElementId> before = datumPlanes();
        start("NormalToCurveDatumPlane");
        pick(c.pickAt);
        NormalToEdgeDatumPlnCmd* command = running<NormalToEdgeDatumPlnCmd>();
        ASSERT_NE(nullptr, command);
        ASSERT_EQ(2, command->step);
        EXPECT_EQ(QString("Angle"), window()->inputTitleLabel->text());
        typeValue(c.typed);
        ASSERT_TRUE(backToSelect());
        const xj3d::DatumPlane* plane = madeSince(before);
        ASSERT_NE(nullptr, plane);
        EXPECT_TRUE(near(c.origin, plane->getPlane().getOrigin(), 1e-5));
        // At 90 degrees the counterclockwise tangent of the circle points along -X. The ellipse
        // row checks the origin alone.
        if (std::string(c.name) == "circle")
            EXPECT_TRUE(near(Vector3(-1, 0, 0), plane->getPlane().getNormal()));
    }
}

TEST_F(DatumPlaneCommandTest, NormalToSplinesAndHelicesIsMadeOnTheFirstClick)
{
    sketchOn([&]() -> xj3d::SketchEntity* {
        xj3d::SketchSpline* spline = nullptr;
        // Degree 3 with four poles needs 4 + 3 + 1 = 8 knots, given as 0 and 1 four times each.
        // This makes the curve begin at the first pole and end at the last, so the pick at (30, 0)
        // is exactly on its end.
        return added(xj3d::SketchSpline::create(db, 3, {{0, 0}, {10, 10}, {20, -10}, {30, 0}}, {0.0, 1.0}, {4, 4},
                                                spline),
                     spline);
    });
    xjdb::ElementId helix;
    model().inLeaf([&](xjdb::Transaction& leaf) {
        xj3d::Sketch* sketch = nullptr;
        model().added(leaf, xj3d::Sketch::create(db, xj3d::SketchPlane(), sketch), sketch);
        xj3d::SketchCircle* circle = nullptr;
        model().added(leaf, xj3d::SketchCircle::create(db, Vector2(60, 0), 10, circle), circle);
        EXPECT_EQ(0, sketch->addEntity(circle));
        xj3d::Helix* made = nullptr;
        helix = model().added(leaf, xj3d::Helix::create(db, sketch, 5, 2, 0, made), made)->getId();
    });
    lookAtModel(osg::BoundingSphere(osg::Vec3d(35, 0, 5), 45));
    // The helix circles (60, 0) with radius 10 and rises 5 for each turn, so (60, 10, 1.25) is the
    // point a quarter turn up. The plane does not stay at the pick but goes to the start of the
    // helix at (70, 0, 0). No value is asked for, so the command ends with the click.
    const struct {
        const char* name;
        Vector3 pickAt;
        Vector3 origin;
    } cases[] = {
        {"spline", {30, 0, 0}, {30, 0, 0}},
        {"helix", {60, 10, 1.25}, {70, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<xjdb::ElementId> before = datumPlanes();
        const size_t steps = undoSteps();
        start("NormalToCurveDatumPlane");
        pick(c.pickAt);
        ASSERT_TRUE(backToSelect());
        const xj3d::DatumPlane* plane = madeSince(before);
        ASSERT_NE(nullptr, plane);
        EXPECT_TRUE(near(c.origin, plane->getPlane().getOrigin(), 1e-5));
        EXPECT_EQ(steps + 1, undoSteps());
    }
    (void)helix;
}

TEST_F(DatumPlaneCommandTest, NormalToABoxEdgeStartsAtThePickedEnd)
{
    showBox();
    const std::vector<xjdb::ElementId> before = datumPlanes();
    start("NormalToCurveDatumPlane");
    // The edge runs from x = 0 to x = 10 at the top front of the box. A pick at 9 is nearer to 10,
    // so the distance 4 counts back from there and gives x = 6.
    pick({9, 0, 5});
    NormalToEdgeDatumPlnCmd* command = running<NormalToEdgeDatumPlnCmd>();
    ASSERT_NE(nullptr, command);
    ASSERT_EQ(2, command->step);
    const xj3d::SketchPlane& first = xj3d::DatumPlane::cast(db->getElement(command->maker->getDatumPlaneId()))->getPlane();
    EXPECT_TRUE(near(Vector3(10, 0, 5), first.getOrigin()));
    EXPECT_TRUE(near(Vector3(1, 0, 0), first.getNormal()));
    typeValue("4");
    ASSERT_TRUE(backToSelect());
    const xj3d::DatumPlane* plane = madeSince(before);
    ASSERT_NE(nullptr, plane);
    EXPECT_TRUE(near(Vector3(6, 0, 5), plane->getPlane().getOrigin()));
}

TEST_F(DatumPlaneCommandTest, NormalToCurveFilterRefusesEdgesOfOwnedSolids)
{
    const xjdb::ElementId box = showBox();
    xjdb::ElementId tool;
    model().inLeaf([&](xjdb::Transaction& leaf) {
        xj3d::Sketch* sketch = nullptr;
        model().added(leaf, xj3d::Sketch::create(db, xj3d::SketchPlane(), sketch), sketch);
        xj3d::SketchCircle* circle = nullptr;
        model().added(leaf, xj3d::SketchCircle::create(db, Vector2(5, 10), 2, circle), circle);
        EXPECT_EQ(0, sketch->addEntity(circle));
        // The cut belongs to the box once it is created. The box is opened in the same leaf, so
        // that both solids change together.
        xj3d::Extrusion* cut = nullptr;
        tool = model()
                   .added(leaf,
                          xj3d::Extrusion::createCut(db, sketch, 5, model().opened<xj3d::Solid>(leaf, box), cut), cut)
                   ->getId();
    });
    NormalToEdgeDatumPlnCmdSelFilter filter;
    const xjap::Selection boxEdge(xjap::kSelSolidEdge, box, std::vector<uint32_t>{0});
    const xjap::Selection toolEdge(xjap::kSelSolidEdge, tool, std::vector<uint32_t>{0});
    // The index is 0 for both solids, so only the ownership makes the answers differ: the edge of
    // the box is taken and that of the cut is refused.
    EXPECT_EQ(0, filter(db, boxEdge, kPickModePoint));
    EXPECT_EQ(1, filter(db, toolEdge, kPickModePoint));
    // An index that names no edge and a selection of the whole solid are refused as well, since
    // neither gives a curve to stand on.
    EXPECT_EQ(1, filter(db, xjap::Selection(xjap::kSelSolidEdge, box, std::vector<uint32_t>{0xffffffffu}),
                        kPickModePoint));
    EXPECT_EQ(1, filter(db, xjap::Selection(box), kPickModePoint));
}

// ---------------------------------------------------------------- tangent

TEST_F(DatumPlaneCommandTest, TangentPlaneOnACylinderAtTypedAngles)
{
    model().inLeaf([&](xjdb::Transaction& leaf) {
        xj3d::Cylinder* made = nullptr;
        model().added(leaf, xj3d::Cylinder::create(db, 10, 20, made), made);
    });
    lookAtModel(osg::BoundingSphere(osg::Vec3d(0, 0, 10), 25));
    // The angle counts from +X about the cylinder's axis, again without regard to the pick on the
    // -Y side. The origin is the point of the surface at that angle, 10 from the axis, and the
    // normal points straight outwards. The height of 10 is both that of the pick and the middle of
    // the cylinder, so these rows do not tell the two apart.
    const struct {
        const char* typed;
        Vector3 origin;
        Vector3 normal;
    } cases[] = {{"0", {10, 0, 10}, {1, 0, 0}}, {"90", {0, 10, 10}, {0, 1, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::vector<xjdb::ElementId> before = datumPlanes();
        const size_t steps = undoSteps();
        start("TangentDatumPlane");
        EXPECT_EQ(QString("Select solid cylindrical face."), promptText());
        pick({0, -10, 10});
        TangentDatumPlnCmd* command = running<TangentDatumPlnCmd>();
        ASSERT_NE(nullptr, command);
        ASSERT_EQ(2, command->step);
        EXPECT_EQ(QString("Specify rotation angle."), promptText());
        typeValue(c.typed);
        ASSERT_TRUE(backToSelect());
        const xj3d::DatumPlane* plane = madeSince(before);
        ASSERT_NE(nullptr, plane);
        EXPECT_TRUE(near(c.origin, plane->getPlane().getOrigin()));
        EXPECT_TRUE(near(c.normal, plane->getPlane().getNormal()));
        EXPECT_EQ(steps + 1, undoSteps());
    }
}

TEST_F(DatumPlaneCommandTest, TangentOnAnExtrudedCircleTurnsAboutPlusZAndEscapes)
{
    model().inLeaf([&](xjdb::Transaction& leaf) {
        xj3d::Sketch* sketch = nullptr;
        model().added(leaf, xj3d::Sketch::create(db, xj3d::SketchPlane(), sketch), sketch);
        xj3d::SketchCircle* circle = nullptr;
        model().added(leaf, xj3d::SketchCircle::create(db, Vector2(0, 0), 10, circle), circle);
        EXPECT_EQ(0, sketch->addEntity(circle));
        xj3d::Extrusion* extrusion = nullptr;
        model().added(leaf, xj3d::Extrusion::create(db, sketch, 20, extrusion), extrusion);
    });
    lookAtModel(osg::BoundingSphere(osg::Vec3d(0, 0, 10), 25));
    const std::vector<xjdb::ElementId> before = datumPlanes();
    const size_t steps = undoSteps();
    start("TangentDatumPlane");
    pick({0, -10, 10});
    TangentDatumPlnCmd* command = running<TangentDatumPlnCmd>();
    ASSERT_NE(nullptr, command);
    ASSERT_EQ(2, command->step);
    // The side face of an extruded circle must serve like that of a cylinder solid. Typed angles
    // turn about the normal of this plane, so its sign decides which way they go.
    EXPECT_TRUE(near(Vector3(0, 0, 1), command->axisPlane.getNormal()));
    // The tangent plane is already in the database while the angle is open, and Escape then has to
    // remove it without leaving an undo step.
    EXPECT_EQ(before.size() + 1, datumPlanes().size());
    key(Qt::Key_Escape);
    ASSERT_TRUE(backToSelect());
    EXPECT_EQ(before, datumPlanes());
    EXPECT_EQ(steps, undoSteps());
}

// ---------------------------------------------------------------- three points

TEST_F(DatumPlaneCommandTest, ThroughThreeTypedPoints)
{
    showBox();
    const std::vector<xjdb::ElementId> before = datumPlanes();
    const size_t steps = undoSteps();
    start("Through3PointsDatumPlane");
    Through3PointsDatumPlnCmd* command = running<Through3PointsDatumPlnCmd>();
    ASSERT_NE(nullptr, command);
    EXPECT_EQ(QString("Specify the first point."), promptText());
    EXPECT_EQ(QString("The First Point"), window()->inputTitleLabel->text());
    typeValue("0,0,0");
    ASSERT_EQ(2, command->step);
    // Two equal points would leave the x direction undefined, so the command stays in step 2 and
    // goes on waiting for a second point.
    typeValue("0,0,0");
    EXPECT_EQ(2, command->step) << "a repeated first point is ignored";
    key(Qt::Key_Escape);
    EXPECT_EQ(2, command->step) << "Escape first drops the typed text";
    typeValue("10,0,0");
    ASSERT_EQ(3, command->step);
    // Each accepted point keeps a marker in the view while the third one is chosen.
    ASSERT_NE(nullptr, command->firstMarker);
    ASSERT_NE(nullptr, command->secondMarker);

    typeValue("1,2");
    EXPECT_EQ(3, command->step) << "two numbers are no point";
    // The first Escape clears the refused text and the second ends the command, so both are needed
    // to get back to the select command.
    key(Qt::Key_Escape);
    key(Qt::Key_Escape);
    ASSERT_TRUE(backToSelect());
    EXPECT_EQ(before, datumPlanes());
    EXPECT_EQ(steps, undoSteps());

    start("Through3PointsDatumPlane");
    // The command is started again, so the pointer from the first run must be replaced before it
    // is used.
    command = running<Through3PointsDatumPlnCmd>();
    ASSERT_NE(nullptr, command);
    typeValue("0,0,0");
    typeValue("10,0,0");
    {
        // The script has to exist before the point is typed, because the message box opens in
        // answer to the Return key and needs someone to press Ok.
        DialogScript script;
        script.click(QMessageBox::Ok);
        // The point lies on the line through (0, 0, 0) and (10, 0, 0), so the three points allow
        // any plane about the x axis.
        typeValue("20,0,0");
        ASSERT_TRUE(waitFor([&] { return script.shown().size() == 1; }));
        EXPECT_EQ(QString("The three points are collinear and cannot define a unique plane."), script.shown()[0].text);
        EXPECT_EQ(QMessageBox::Critical, script.shown()[0].icon);
    }
    // The refusal costs only the third point. After Escape has removed its text, a new one can be
    // typed and the first two still count.
    EXPECT_EQ(3, command->step);
    EXPECT_NE(nullptr, command->secondMarker) << "the markers stay";
    key(Qt::Key_Escape);
    typeValue("0,10,0");
    ASSERT_TRUE(backToSelect());
    const xj3d::DatumPlane* made = madeSince(before);
    ASSERT_NE(nullptr, made);
    // The first point becomes the origin and the second gives the x direction. The normal is the
    // cross product of the directions to the second and third points, (1, 0, 0) x (0, 1, 0) = (0,
    // 0, 1).
    EXPECT_TRUE(near(Vector3(0, 0, 0), made->getPlane().getOrigin()));
    EXPECT_TRUE(near(Vector3(0, 0, 1), made->getPlane().getNormal()));
    EXPECT_TRUE(near(Vector3(1, 0, 0), made->getPlane().getXDir()));
    EXPECT_EQ(steps + 1, undoSteps());
}

TEST_F(DatumPlaneCommandTest, ThroughThreeSnappedCorners)
{
    showBox();
    const std::vector<xjdb::ElementId> before = datumPlanes();
    start("Through3PointsDatumPlane");
    // Three corners of the top face. The clicks land on whole pixels, and it is the snap to the
    // corner that makes the coordinates exact enough for the tolerance. The directions from the
    // first corner are +X and +Y, so the normal points up as it does for the typed points.
    for (const Vector3& corner : {Vector3(0, 0, 5), Vector3(10, 0, 5), Vector3(0, 20, 5)})
        pick(corner);
    ASSERT_TRUE(backToSelect());
    const xj3d::DatumPlane* made = madeSince(before);
    ASSERT_NE(nullptr, made);
    EXPECT_TRUE(near(Vector3(0, 0, 5), made->getPlane().getOrigin()));
    EXPECT_TRUE(near(Vector3(0, 0, 1), made->getPlane().getNormal()));
}

}  // namespace

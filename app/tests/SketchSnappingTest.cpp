// Sketch snapping in the real main window: the query's pixel scales, the
// feedback and tip icons of shown results, and the drawing commands driven
// by mouse and keys over a sketch holding a line (0, 0)-(10, 0), a circle
// about (20, 0) of radius 5 and an arc about (0, 20) of radius 5 from 0 to
// 45 degrees.

#include "SketchCommandTestSupport.h"

#include "commands/SelectGuiCmd.h"
#include "scene/CameraOperations.h"
#include "scene/Scene.h"
#include "commands/previews/SketchCurveTransient.h"
#include "commands/previews/SketchDotLineTransient.h"
#include "commands/previews/SketchPointTransient.h"
#include "sketch/SketchDrawLineGuiCmd.h"
#include "sketch/SketchDrawRectangleGuiCmd.h"
#include "snap/AlignXSnapObject.h"
#include "snap/PerpendicularSnapObject.h"
#include "snap/SketchSnapResult.h"
#include "snap/SketchSnapSystem.h"
#include "snap/SketchSnapTipMouseFollow.h"
#include "snap/SnapTipIcons.h"
#include "snap/SnapTipWidget.h"
#include "snap/TypedPointSnapObject.h"

#include <xj3d/Extrusion.h>
#include <xj3d/SketchArc.h>
#include <xj3d/SketchCircle.h>
#include <xjap/Selection.h>
#include <xjap/SelectionSet.h>

#include <osg/Geometry>
#include <osgGA/GUIEventAdapter>
#include <osg/Point>

#include <QCursor>
#include <QPixmap>

namespace sketchtest {
namespace {

using xjge::Vector2;

// Fixture for the tests below: it runs the app's main window and reads the snap state of the
// sketch being edited. A test that needs geometry calls enterSketchWithCurves() first. Until then
// the ids are unset, and snap(), shown() and shownIcon() have no sketch of this test to ask.
class SketchSnappingTest : public SketchAppTest {
protected:
    // Every test starts in a fresh document: geometry of other tests would
    // offer its own snap points.
    void SetUp() override
    {
        // The document is replaced before the base fixture sets itself up, so that the base works
        // on the new one.
        openFreshDocument();
        SketchAppTest::SetUp();
    }

    // Enters a new sketch and draws the three curves in it.
    void enterSketchWithCurves()
    {
        // An ASSERT that fails in this helper leaves only the helper and not the calling test. The
        // ids of the curves are stored last, once the transaction has ended with 0.
        enterNewSketch();
        sketchId = sketchEnvironment()->sketchId;
        xjdb::Transaction* leaf = manager().startTransaction();
        // The sketch is opened through the transaction because addEntity() changes it.
        auto* sketch = xj3d::Sketch::cast(leaf->openElement(sketchId));
        xj3d::SketchLine* l = nullptr;
        ASSERT_EQ(0, xj3d::SketchLine::create(db, {0, 0}, {10, 0}, l));
        xj3d::SketchCircle* c = nullptr;
        ASSERT_EQ(0, xj3d::SketchCircle::create(db, {20, 0}, 5, c));
        xj3d::SketchArc* a = nullptr;
        // Angles are in radians. The arc ends at (5 cos 45, 20 + 5 sin 45) = (3.535534,
        // 23.535534), the point from which the arc tangent test starts its line.
        ASSERT_EQ(0, xj3d::SketchArc::create(db, {0, 20}, 5, 0, M_PI / 4, a));
        // The element type is spelled out because three different pointer types in plain braces
        // give no common type to deduce. Each curve joins the database first and the sketch
        // second.
        for (xjdb::Element* e : std::initializer_list<xjdb::Element*>{l, c, a}) {
            ASSERT_EQ(0, leaf->addElement(e));
            ASSERT_EQ(0, sketch->addEntity(static_cast<xj3d::SketchEntity*>(e)));
        }
        ASSERT_EQ(0, manager().endTransaction());
        line = l->getId();
        circle = c->getId();
        arc = a->getId();
        // Updated only after the transaction has ended, so that the snap system sees the finished
        // curves.
        snap()->update(db);
        zoomOn(osg::BoundingSphere(osg::Vec3d(12, 12, 0), 16));
    }
    // Fits the view on a sphere: about 20 pixels per unit for the curves.
    void zoomOn(const osg::BoundingSphere& sphere)
    {
        fitViewToBound(app->getActiveView()->getOsgView(), sphere);
        // The new view has to be in effect before widgetPoint() is used, since every mouse
        // position in the tests comes from that projection.
        settle();
        const double pixels = (widgetPoint(osg::Vec3d(10, 0, 0)) - widgetPoint(osg::Vec3d(0, 0, 0))).manhattanLength();
        // Goes into the test report only; no check depends on the scale.
        RecordProperty("pixelsPerTenUnits", static_cast<int>(pixels));
    }
    // The pointer is borrowed from the sketch environment, so it is good only while that sketch is
    // being edited.
    SketchSnapSystem* snap() const { return sketchEnvironment()->snapSystem.get(); }
    // Returns a shared pointer, which keeps the result alive while held. Use it within one
    // expression, as a kept copy would delay the hiding of the icons.
    std::shared_ptr<SketchSnapResult> shown() const { return snap()->currentResult; }
    // Gives -1 in three cases: nothing is shown, the result has no items, or its first item has no
    // icon.
    int shownIcon() const { return shown() && !shown()->items.empty() ? shown()->items[0].tipIcon : -1; }

    // A widget point a few pixels off a plane point.
    QPoint near(const Vector2& p, int dx = 2, int dy = -2) const
    {
        // The offset is in pixels with y pointing down, so the default is 2 right and 2 up. At 20
        // pixels per unit that is 0.1 unit on each axis, enough to tell a snapped point from the
        // bare cursor position.
        return widgetPoint(osg::Vec3d(p.x(), p.y(), 0)) + QPoint(dx, dy);
    }
    // The line finished last while "Line" chains: the one before the line
    // that follows the cursor from its end.
    LineEnds finishedLine() const
    {
        const std::vector<LineEnds> lines = linesOf(sketchId);
        // Relies on linesOf() listing the line under the cursor last. With the fixture's line, a
        // finished one and the one under the cursor, index 3 - 2 = 1 is the finished one. With
        // fewer than two lines the result is a default LineEnds.
        return lines.size() < 2 ? LineEnds() : lines[lines.size() - 2];
    }

    // Set by enterSketchWithCurves(). The tests compare them with the entity ids that snap objects
    // and transients carry.
    xjdb::ElementId sketchId, line, circle, arc;
};

TEST_F(SketchSnappingTest, PixelScalesOfTheViewAndEdgeOnPlanes)
{
    osgViewer::View* view = app->getActiveView()->getOsgView();
    osg::Camera* camera = view->getCamera();
    // Both matrices are copied rather than referenced, so they still hold the old view after the
    // camera is changed below.
    const osg::Matrixd viewMatrix = camera->getViewMatrix();
    const osg::Matrixd projection = camera->getProjectionMatrix();
    const osg::Viewport* viewport = camera->getViewport();
    // A top orthographic view, one unit = 2 pixels.
    camera->setProjectionMatrixAsOrtho(-viewport->width() / 4, viewport->width() / 4, -viewport->height() / 4,
                                       viewport->height() / 4, -100, 100);
    // The eye is 50 above the plane, within the depth range of -100 to 100, and y points up on the
    // screen.
    camera->setViewMatrixAsLookAt(osg::Vec3d(0, 0, 50), osg::Vec3d(0, 0, 0), osg::Vec3d(0, 1, 0));

    double su = 0, sv = 0;
    SketchSnapSystem top{xj3d::SketchPlane()};
    EXPECT_TRUE(top.unitsPerPixel(*view, {3, 4}, su, sv));
    // A viewport 800 pixels wide would show -200 to 200, which is 400 units, so a pixel covers 0.5
    // unit. The height works the same way.
    EXPECT_NEAR(0.5, su, 1e-9);
    EXPECT_NEAR(0.5, sv, 1e-9);
    // The origin snaps on the top plane; the XZ plane, seen edge-on from the
    // top, and an invalid plane give no snap.
    osg::ref_ptr<osgGA::GUIEventAdapter> event = new osgGA::GUIEventAdapter;
    auto context = std::make_shared<SketchLocateContext>();
    // (0.5, 0.5) is one pixel from the origin on each axis. This snap system was given no
    // database, so the origin does not compete with curves.
    EXPECT_TRUE(top.snapImpl(*event, *view, {0.5, 0.5}, context));
    // The view direction lies in this plane, so one of its axes shrinks to a point on the screen
    // and has no finite number of units per pixel.
    SketchSnapSystem edgeOn{xj3d::SketchPlane({0, 0, 0}, {0, 1, 0}, {1, 0, 0})};
    EXPECT_FALSE(edgeOn.unitsPerPixel(*view, {3, 4}, su, sv));
    EXPECT_FALSE(edgeOn.snapImpl(*event, *view, {0.5, 0.5}, context));
    // A zero vector gives the plane no orientation, so there is nothing to project on.
    SketchSnapSystem invalid{xj3d::SketchPlane({0, 0, 0}, {0, 0, 0}, {1, 0, 0})};
    EXPECT_FALSE(invalid.unitsPerPixel(*view, {3, 4}, su, sv));
    EXPECT_FALSE(invalid.snapImpl(*event, *view, {0.5, 0.5}, context));
    // The camera belongs to the app's view and not to this test, so its matrices are put back.
    camera->setProjectionMatrix(projection);
    camera->setViewMatrix(viewMatrix);
}

// The steps build on each other: each result is shown over the previous one, and raw pointers
// reveal whether an object was reused or replaced. Reordering the steps changes what is being
// checked.
TEST_F(SketchSnappingTest, FeedbackHighlightsGuidesMarkersAndTipIcons)
{
    enterSketchWithCurves();
    SketchSnapSystem* s = snap();
    const xj3d::SketchPlane plane;
    auto context = std::make_shared<SketchLocateContext>();

    // The test keeps no result: releasing a result hides its icons.
    s->showSnapResult(
        makeSketchSnapResult(plane, {10, 0}, context, std::make_shared<EndPointSnapObject>(line, 0, Vector2(10, 0))));
    // A raw pointer on purpose, so that the snap system can release the result when the next one
    // is shown.
    SketchSnapResult* end = s->currentResult.get();
    ASSERT_NE(nullptr, end);
    ASSERT_EQ(1u, end->items[0].transients.size());
    auto* highlight = dynamic_cast<SketchCurveTransient*>(end->items[0].transients.front().get());
    ASSERT_NE(nullptr, highlight);
    EXPECT_EQ(line, highlight->curveId);
    EXPECT_EQ(7, end->items[0].tipIcon);
    EXPECT_TRUE(snapTipIcon(7)->isVisible());

    s->showSnapResult(
        makeSketchSnapResult(plane, {5, 0}, context, std::make_shared<MiddlePointSnapObject>(line, 0, Vector2(5, 0))));
    SketchSnapResult* middle = s->currentResult.get();
    // Both results lie on the same line, so the curve highlight carries over while the icon
    // changes from 7 to 8.
    EXPECT_EQ(highlight, middle->items[0].transients.front().get()) << "the highlight is reused";
    EXPECT_EQ(8, middle->items[0].tipIcon);
    EXPECT_FALSE(snapTipIcon(7)->isVisible());
    EXPECT_TRUE(snapTipIcon(8)->isVisible());

    // The origin's alignment: a dotted guide and a white size-8 marker only.
    s->showSnapResult(makeSketchSnapResult(plane, {0, 7}, context, makeAlignXSnapObject(xjdb::ElementId(), {0, 0})));
    SketchSnapResult* align = s->currentResult.get();
    ASSERT_EQ(2u, align->items[0].transients.size());
    // The guide comes first and the marker last; the checks below depend on this order.
    auto* guide = dynamic_cast<SketchDotLineTransient*>(align->items[0].transients.front().get());
    auto* marker = dynamic_cast<SketchPointTransient*>(align->items[0].transients.back().get());
    ASSERT_NE(nullptr, guide);
    ASSERT_NE(nullptr, marker);
    const auto* size = dynamic_cast<const osg::Point*>(
        marker->geometry->getStateSet()->getAttribute(osg::StateAttribute::POINT));
    ASSERT_NE(nullptr, size);
    EXPECT_EQ(8.0f, size->getSize());
    const auto* colours = dynamic_cast<const osg::Vec4Array*>(marker->geometry->getColorArray());
    ASSERT_NE(nullptr, colours);
    EXPECT_EQ(osg::Vec4(1, 1, 1, 1), colours->front());
    EXPECT_EQ(-1, align->items[0].tipIcon);
    EXPECT_EQ(0, align->tipFollower->timerId) << "no icon, no timer";
    EXPECT_FALSE(snapTipIcon(8)->isVisible());

    // Sliding along the alignment moves the guide and the marker only.
    s->showSnapResult(makeSketchSnapResult(plane, {0, 9}, context, makeAlignXSnapObject(xjdb::ElementId(), {0, 0})));
    // A second result was passed in, yet the first object stays. Kind, entity and reference point
    // are the same and only the position moves from (0, 7) to (0, 9), so the shown result is
    // updated in place.
    EXPECT_EQ(align, s->currentResult.get());
    EXPECT_EQ(guide, align->items[0].transients.front().get());
    EXPECT_EQ(marker, align->items[0].transients.back().get());
    EXPECT_EQ(osg::Vec3(0, 9, 0), (*marker->vertices)[0]);
    // The guide's last vertex is the snapped point, so it has to move together with the marker.
    EXPECT_EQ(osg::Vec3(0, 9, 0), guide->vertices->back());

    // A perpendicular direction with its foot: icon 3 once.
    s->showSnapResult(makeSketchSnapResult(plane, {5, 0}, context,
                                           std::make_shared<PerpendicularSnapObject>(line, Vector2(0, 0), Vector2(10, 0)),
                                           std::make_shared<PerpendicularPointSnapObject>(line, 0, Vector2(5, 0))));
    SketchSnapResult* perpendicular = s->currentResult.get();
    // Both snap objects ask for icon 3, and the follower lists it once.
    ASSERT_EQ(1, perpendicular->tipFollower->icons.size());
    EXPECT_EQ(snapTipIcon(3), perpendicular->tipFollower->icons.front().data());

    // Two icons side by side beside the cursor, clicks passing through.
    QCursor::setPos(gl()->mapToGlobal(gl()->rect().center()));
    s->showSnapResult(makeSketchSnapResult(plane, {10, 0}, context,
                                           std::make_shared<PerpendicularPointSnapObject>(line, 0, Vector2(10, 0)),
                                           std::make_shared<EndPointSnapObject>(line, 0, Vector2(10, 0))));
    SnapTipWidget* first = snapTipIcon(3);
    SnapTipWidget* second = snapTipIcon(7);
    // Read back instead of taken from the value set above, so the expected positions hold wherever
    // the pointer really ended up.
    const QPoint cursor = QCursor::pos();
    // Waits because the icons are placed by a timer. The first one sits 12 pixels right of and
    // below the cursor, the second 21 further right, at 12 + 21 = 33.
    ASSERT_TRUE(waitFor([&] { return first->mapToGlobal(QPoint()) == cursor + QPoint(12, 12); }));
    EXPECT_EQ(cursor + QPoint(33, 12), second->mapToGlobal(QPoint()));
    EXPECT_TRUE(first->isVisible() && second->isVisible());
    // widgetAt() skips widgets that are transparent to the mouse, so a point inside the icon must
    // yield the view below it.
    QWidget* under = QApplication::widgetAt(first->mapToGlobal(QPoint(8, 8)));
    EXPECT_NE(first, under) << "the icon lets clicks through";
    EXPECT_TRUE(under && (under == gl() || gl()->isAncestorOf(under)));

    // A new context empties the cache; clearing hides every icon.
    s->contextCache.pointsByEntity[line];
    s->useContext(std::make_shared<SketchLocateContext>());
    EXPECT_TRUE(s->contextCache.pointsByEntity.empty());
    s->clearSnapResult();
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(second->isVisible());

    // An icon taken down with its window while a result shows it: the
    // result lets go of nothing freed, and the set makes the icon again.
    s->showSnapResult(
        makeSketchSnapResult(plane, {10, 0}, context, std::make_shared<EndPointSnapObject>(line, 0, Vector2(10, 0))));
    SketchSnapTipMouseFollow* follower = s->currentResult->tipFollower.get();
    // The follower still refers to this icon. Both place() and clearSnapResult() must then cope
    // with a widget that is gone.
    delete snapTipIcon(7);
    follower->place();
    s->clearSnapResult();
    SnapTipWidget* again = snapTipIcon(7);
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(window(), again->parentWidget());
    EXPECT_FALSE(again->isVisible());

    // Shows that the first pixmap has really been drawn: dark at (8, 8) on a white ground.
    const QImage horizontal = snapTipPixmaps()[0].toImage();
    EXPECT_LT(qGray(horizontal.pixel(8, 8)), 128);
    EXPECT_EQ(QColor(Qt::white).rgb(), horizontal.pixel(0, 0));
}

// Each part ends with Escape, which restarts the chaining command, so the next part begins without
// a start point.
TEST_F(SketchSnappingTest, LineSnapsToEndsMiddlesAlignmentsAndTangents)
{
    enterSketchWithCurves();
    auto* cmd = startCommand<SketchDrawLineGuiCmd>("Line");
    ASSERT_NE(nullptr, cmd);

    moveTo(near({10, 0}));
    EXPECT_EQ(7, shownIcon());
    clickAt(near({10, 0}));
    // Compared without tolerance: the start must be the stored end point and not the cursor
    // position about 0.1 unit away.
    EXPECT_EQ(Vector2(10, 0), cmd->startPoint) << "exactly the end point";
    EXPECT_FALSE(cmd->startTangent) << "a line gives no start tangent";
    escape();
    EXPECT_FALSE(shown()) << "a restart removes the feedback";
    EXPECT_EQ(0u, app->getActiveScene()->getTransientGroup()->getNumChildren()) << "no snap transient is left";
    EXPECT_FALSE(snapTipIcon(7)->isVisible());

    moveTo(near({5, 0}));
    ASSERT_TRUE(shown());
    EXPECT_EQ(8, shownIcon());
    clickAt(near({5, 0}));
    EXPECT_EQ(Vector2(5, 0), cmd->startPoint);
    escape();

    // From (0, 10) to near (10, 3): u = 10 exactly, guided from (10, 0).
    type("0,10");
    // The offset is sideways only, so the cursor is at about u = 10.15 and the alignment has to
    // pull it back to 10.
    moveTo(near({10, 3}, 3, 0));
    ASSERT_TRUE(shown());
    ASSERT_EQ(kAlignX, shown()->items.back().object->getType());
    // The cast is valid because the type was asserted just above. The point tells which geometry
    // gave the alignment.
    EXPECT_EQ(Vector2(10, 0), static_cast<const AlignXSnapObject&>(*shown()->items.back().object).point);
    bool guided = false;
    for (const auto& t : shown()->items.back().transients)
        guided = guided || dynamic_cast<SketchDotLineTransient*>(t.get());
    EXPECT_TRUE(guided);
    clickAt(near({10, 3}, 3, 0));
    EXPECT_EQ(10.0, finishedLine().end.x());
    EXPECT_EQ(3u, linesOf(sketchId).size()) << "the line, the new one and the one following the cursor";
    escape();

    // From (0, 0) to the circle's upper tangent point.
    type("0,0");
    // The tangent from (0, 0) to the circle has length sqrt(400 - 25) = 19.364917. It touches at u
    // = 375 / 20 = 18.75 and v = 19.364917 * 5 / 20 = 4.841229.
    moveTo(near({18.75, 4.841229}));
    EXPECT_EQ(5, shownIcon());
    clickAt(near({18.75, 4.841229}));
    // Qualified because the fixture's own near(), which returns a widget point, hides the
    // comparing function.
    EXPECT_TRUE(sketchtest::near({18.75, 4.841229}, finishedLine().end));
    escape();
    // The first Escape only drops the chained line; the second one ends the command.
    escape();
    EXPECT_FALSE(shown()) << "the command's end removes the feedback";
    EXPECT_FALSE(snapTipIcon(5)->isVisible());
}

TEST_F(SketchSnappingTest, LineFromAnArcEndFollowsTheArcTangent)
{
    enterSketchWithCurves();
    auto* cmd = startCommand<SketchDrawLineGuiCmd>("Line");
    ASSERT_NE(nullptr, cmd);
    const Vector2 arcEnd(3.535534, 23.535534);
    clickAt(near(arcEnd));
    ASSERT_TRUE(sketchtest::near(arcEnd, cmd->startPoint));
    ASSERT_TRUE(cmd->startTangent);
    // The arc runs counter-clockwise, so its direction at 45 degrees is (-sin 45, cos 45).
    const Vector2 t(-M_SQRT1_2, M_SQRT1_2);
    const Vector2 along = cmd->startPoint + t * 8;
    // With v up on the screen, (2, 2) shifts the cursor back along the tangent, whereas the
    // default offset would move it sideways.
    moveTo(near(along, 2, 2));
    ASSERT_TRUE(shown());
    EXPECT_EQ(5, shownIcon());
    clickAt(near(along, 2, 2));
    // Only the direction is compared, since the length depends on where the cursor was.
    const Vector2 d = (finishedLine().end - finishedLine().start).normalized();
    EXPECT_TRUE(sketchtest::near(t, d)) << "along the arc's tangent";
    escape();
    escape();
}

TEST_F(SketchSnappingTest, RectangleCornersAlignWithExistingPointsOnly)
{
    enterSketchWithCurves();
    struct Case { const char* name; const char* first; Vector2 corner; };
    // Both corners have u = 10, the same as the end of the fixture's line at (10, 0), while the
    // typed first points have u = 30 and line up with none of the curves.
    for (const Case& c : {Case{"Rectangle", "30,30", {10, 40}}, Case{"CenterRectangle", "30,-30", {10, -40}}}) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(0, app->executeCommand(c.name));
        // Typed coordinates must reach the new command, so wait until the idle selection command
        // has been replaced.
        ASSERT_TRUE(waitFor([&] { return currentCommandName() != "SelectGuiCmd"; }));
        type(c.first);
        moveTo(near(c.corner));
        ASSERT_TRUE(shown());
        for (const SnapResultItem& item : shown()->items)
            EXPECT_EQ(line, item.object->entityId) << "aligned with the line's end, not the rectangle's own lines";
        clickAt(near(c.corner));
        bool found = false;
        for (const LineEnds& l : linesOf(sketchId))
            found = found || l.start.x() == 10.0 || l.end.x() == 10.0;
        EXPECT_TRUE(found);
        escape();
    }
}

TEST_F(SketchSnappingTest, PasteLandsOnAnAlignment)
{
    enterSketchWithCurves();
    xjap::SelManager* sel = app->getSelManager();
    // Clears both pending and applied selection first, so that the copy holds this line alone.
    sel->discardPendingChanges();
    sel->deselectAll();
    sel->select(xjap::Selection(line));
    sel->applyPendingChanges();
    ASSERT_EQ(0, app->executeCommand("CopyClip"));
    // Copying is over once the selection command is current again; only then can it receive the
    // paste shortcut.
    ASSERT_TRUE(waitFor([this] { return currentCommandName() == "SelectGuiCmd"; }));
    moveTo(near({10, 15}, 3, 0));
    QTest::keyClick(gl(), Qt::Key_V, Qt::ControlModifier);
    auto* select = dynamic_cast<SelectGuiCmd*>(app->getCmdManager()->getCurrentExecutor());
    ASSERT_NE(nullptr, select);
    // getPaste() is non-null while the pasted curves wait for a position and null again after the
    // click has placed them.
    ASSERT_TRUE(waitFor([&] { return select->getPaste() != nullptr; }));
    clickAt(near({10, 15}, 3, 0));
    ASSERT_TRUE(waitFor([&] { return select->getPaste() == nullptr; }));
    ASSERT_EQ(2u, linesOf(sketchId).size());
    const xj3d::SketchLine* pasted = nullptr;
    for (auto it = xj3d::Sketch::cast(db->getElement(sketchId))->newIterator(); !it->done(); it->next())
        if (it->item() != line && xj3d::SketchLine::cast(db->getElement(it->item())))
            pasted = xj3d::SketchLine::cast(db->getElement(it->item()));
    ASSERT_NE(nullptr, pasted);
    // The paste is held by its lower-left corner, so a click 3 pixels right of u = 10 must still
    // put the left end at 10.
    EXPECT_NEAR(10.0, pasted->getBoundingBox().min().x(), 1e-12) << "the lower-left corner at u = 10";
    EXPECT_FALSE(shown());
}

TEST_F(SketchSnappingTest, SolidVertexWinsOverSketchSnapping)
{
    // A 5 x 5 square at (40, 40) extruded by 5, made before the sketch.
    xjdb::Transaction* leaf = manager().startTransaction();
    xj3d::Sketch* profile = nullptr;
    ASSERT_EQ(0, xj3d::Sketch::create(db, xj3d::SketchPlane(), profile));
    ASSERT_EQ(0, leaf->addElement(profile));
    const std::vector<Vector2> corners = {{40, 40}, {45, 40}, {45, 45}, {40, 45}};
    for (std::size_t i = 0; i < 4; ++i) {
        xj3d::SketchLine* l = nullptr;
        // The modulo closes the square: for i = 3 the line runs from (40, 45) back to (40, 40).
        ASSERT_EQ(0, xj3d::SketchLine::create(db, corners[i], corners[(i + 1) % 4], l));
        ASSERT_EQ(0, leaf->addElement(l));
        ASSERT_EQ(0, profile->addEntity(l));
    }
    ASSERT_EQ(0, manager().endTransaction());
    // The profile is finished in its own transaction before a second one opens it by id for the
    // extrusion.
    leaf = manager().startTransaction();
    xj3d::Extrusion* solid = nullptr;
    ASSERT_EQ(0, xj3d::Extrusion::create(db, xj3d::Sketch::cast(leaf->openElement(profile->getId())), 5, solid));
    ASSERT_EQ(0, leaf->addElement(solid));
    ASSERT_EQ(0, manager().endTransaction());
    const xjdb::ElementId solidId = solid->getId();

    enterSketchWithCurves();
    // enterSketchWithCurves() leaves the view on the curves, so it is moved to the solid
    // afterwards.
    zoomOn(osg::BoundingSphere(osg::Vec3d(40, 40, 0), 15));
    auto* cmd = startCommand<SketchDrawLineGuiCmd>("Line");
    ASSERT_NE(nullptr, cmd);
    moveTo(widgetPoint(osg::Vec3d(45, 45, 5)) + QPoint(2, 1));
    ASSERT_TRUE(shown());
    EXPECT_EQ(kEndPoint, shown()->items[0].object->getType());
    // The profile sketch has a corner at (45, 45) too, directly below this vertex, so the type
    // alone would not show which one was hit.
    EXPECT_EQ(solidId, shown()->items[0].object->entityId) << "the 3-D snap point, not a sketch query";
    EXPECT_EQ(7, shownIcon());
    clickAt(widgetPoint(osg::Vec3d(45, 45, 5)) + QPoint(2, 1));
    // The vertex lies 5 above the sketch plane; the start point keeps only its u and v.
    EXPECT_TRUE(sketchtest::near({45, 45}, cmd->startPoint));
    escape();
    escape();
}

}  // namespace
}  // namespace sketchtest

// The position gizmo of a primitive dragged with the real mouse in the real
// main window: arrow size and colours on screen, the move along the
// primitive's own axis on release, Escape, and a ray along the arrow.

#include "GizmoTestSupport.h"

#include "scene/DatumPlaneElementNode.h"
#include "scene/ElementNode.h"
#include "scene/SolidModificationElementNode.h"

#include <xj3d/Fillet.h>

#include <xj3d/Primitive.h>

#include <QImage>
#include <QOpenGLWidget>

#include <cmath>

namespace gizmotest {
namespace {

// Checks that what the gizmo shows on screen and what the document stores agree while an arrow is
// dragged. The tests makes a box, selects it so that a gizmo is registered, fixes a top view, and
// only then turns model points into pixels, because those pixels hold for that view alone. Mouse
// presses, drags and Escape then go to the widget, and the results are read back from the
// framebuffer, the gizmo, the scene node's mask, the primitive and the undo depth. The last test
// covers the opposite case, solids that get no gizmo.
class SolidPositionGizmoTest : public GizmoAppTest {
protected:
    void SetUp() override
    {
        GizmoAppTest::SetUp();
        startInFreshDocument();
    }

    // Looks the element up on each call, so a check made after a release or Escape reads the
    // document as it is then.
    const xj3d::Primitive* primitive(const xjdb::ElementId& id) const
    {
        return xj3d::Primitive::cast(db->getElement(id));
    }
    SolidPositionGizmo* gizmo() const
    {
        const std::vector<SolidPositionGizmo*> found = registered<SolidPositionGizmo>();
        // None or several registered gizmos both give null, so a non-null result also proves that
        // there is exactly one.
        return found.size() == 1 ? found.front() : nullptr;
    }
    osg::Vec3d window(const osg::Vec3d& world) const
    {
        return orvextest::windowPointOf(osgView()->getCamera(), world);
    }
    // The widget point a number of device pixels from a model point.
    QPoint widgetAt(const osg::Vec3d& world, double dx, double dy) const
    {
        // A positive dy goes up the screen: with model +y pointing up, an offset of (0, 40) lands
        // on an arrow along +y.
        return orvextest::widgetPointOf(osgView()->getCamera(), gl(), world, dx, dy);
    }
    // grabFramebuffer renders before it reads, so a colour change just made is already in the
    // picture.
    QImage grab() const { return qobject_cast<QOpenGLWidget*>(gl())->grabFramebuffer(); }
    std::size_t undoSteps() const { return manager().getUndoStack().size(); }
};

// The largest x of the pixels of the colour, in device pixels; -1 for none.
int rightmostOf(const QImage& picture, const QColor& colour)
{
    int right = -1;
    // Rows are scanned from the right and only down to the best x so far: after a hit at 500 the
    // next row stops at 501. The tolerance of 3 per channel lets 201 to 207 pass for 204.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = picture.width() - 1; x > right; --x) {
            const QColor c = picture.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= 3 && std::abs(c.green() - colour.green()) <= 3 &&
                std::abs(c.blue() - colour.blue()) <= 3) {
                right = x;
                break;
            }
        }
    return right;
}

TEST_F(SolidPositionGizmoTest, ArrowsAreSeventyPixelsLongAndTheActiveOneIsYellow)
{
    const xjdb::ElementId box = makeBox(10);
    select({xjap::Selection(box)});
    ASSERT_NE(nullptr, gizmo());
    // The active arrow, yellow on screen, measured from the placement point.
    const QColor yellow(204, 204, 0);
    // The two radii show the model at scales three times apart; the arrow must keep its pixel
    // length at both.
    for (double radius : {30.0, 90.0}) {
        lookFromTop(osg::BoundingSphere(osg::Vec3d(5, 5, 5), radius));
        const double origin = window(osg::Vec3d(0, 0, 0)).x();
        EXPECT_EQ(-1, rightmostOf(grab(), yellow)) << "no arrow active yet";
        // Forty pixels out lies well inside the arrow's length. The button stays down, since the
        // arrow is yellow only while active.
        press(widgetAt(osg::Vec3d(0, 0, 0), 40, 0));
        ASSERT_EQ(gizmo(), gizmoManager()->getActiveGizmo().get());
        EXPECT_EQ(0, gizmo()->getActivePartIndex());
        // The cone's tip, thinner than a pixel, may leave its last two pixels out.
        const double length = rightmostOf(grab(), yellow) - origin;
        EXPECT_GE(length, 68.0) << "view radius " << radius;
        EXPECT_LE(length, 70.5) << "view radius " << radius;
        // 0.8 of 255 is 204, the yellow searched for in the picture. The y arrow must keep its own
        // colour.
        for (osg::ShapeDrawable* drawable : {gizmo()->getShaft(0), gizmo()->getHead(0)})
            EXPECT_EQ(osg::Vec4(0.8f, 0.8f, 0.0f, 1.0f), drawable->getColor());
        EXPECT_EQ(osg::Vec4(0.1f, 0.75f, 0.75f, 1.0f), gizmo()->getShaft(1)->getColor());
        // Only the first pass cancels and selects again; the second leaves the arrow held for the
        // checks after the loop. Escape comes before the release so that the release has no drag
        // to commit.
        if (radius < 50.0) {
            key(Qt::Key_Escape);
            release(widgetAt(osg::Vec3d(0, 0, 0), 40, 0));
            select({xjap::Selection(box)});
        }
    }
    key(Qt::Key_Escape);
    release(widgetAt(osg::Vec3d(0, 0, 0), 40, 0));
    EXPECT_EQ(osg::Vec4(0.7f, 0.0f, 0.0f, 1.0f), gizmo()->getShaft(0)->getColor());
}

TEST_F(SolidPositionGizmoTest, TheXArrowOfATurnedBoxMovesItAlongYOnRelease)
{
    // A quarter turn about z takes the box's own +x to model +y and its body to x -10..0, y 0..10,
    // hence the view centre (-5, 5, 5).
    const xjdb::ElementId box = makeBox(10, xjge::Vector3(0, 0, M_PI / 2));
    select({xjap::Selection(box)});
    ASSERT_NE(nullptr, gizmo());
    lookFromTop(osg::BoundingSphere(osg::Vec3d(-5, 5, 5), 40.0));
    // Model units per device pixel: if one unit spans 8 pixels this is 0.125, and a drag of 60
    // pixels means 7.5 units.
    const double perPixel = 1.0 / (window(osg::Vec3d(0, 1, 0)) - window(osg::Vec3d(0, 0, 0))).length();
    const std::size_t steps = undoSteps();
    // Fitting the planes first makes datumTop the extent for the unmoved box, so later growth can
    // come only from the move.
    app->getActiveScene()->refitDatumPlanes(db);
    auto* datum = dynamic_cast<DatumPlaneElementNode*>(app->getActiveScene()->getElementNode(xyPlane));
    ASSERT_NE(nullptr, datum);
    const double datumTop = datum->getVMax();
    const osg::Vec3d arrowTip = window(osg::Vec3d(0, 0, 0));
    ASSERT_NEAR(arrowTip.x(), window(osg::Vec3d(0, 1, 0)).x(), 1e-6) << "model +y is screen up";

    press(widgetAt(osg::Vec3d(0, 0, 0), 0, 40));
    ASSERT_EQ(0, gizmo()->getActivePartIndex()) << "the x arrow, turned to model +y";
    // The sideways 3 and -2 pixels must not count, as the move keeps to the axis. Nor may the two
    // drags add up: from 40 to 100 is 60 pixels, not 20 + 60.
    dragTo(widgetAt(osg::Vec3d(0, 0, 0), 3, 60));
    dragTo(widgetAt(osg::Vec3d(0, 0, 0), -2, 100));
    EXPECT_EQ(xjge::Vector3(0, 0, 0), primitive(box)->getPosition()) << "the document waits for the release";
    EXPECT_EQ(steps, undoSteps());
    ElementNode* node = app->getActiveScene()->getElementNode(box);
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(0u, node->getGroup()->getNodeMask()) << "the solid is hidden, its preview shown";
    release(widgetAt(osg::Vec3d(0, 0, 0), -2, 100));

    const xjge::Vector3 moved = primitive(box)->getPosition();
    EXPECT_NEAR(0.0, moved.x(), 1e-9);
    // Press and release points are whole widget pixels, so rounding at both ends can cost about a
    // pixel.
    EXPECT_NEAR(60.0 * perPixel, moved.y(), 1.5 * perPixel) << "by the dragged distance";
    EXPECT_NEAR(0.0, moved.z(), 1e-9);
    EXPECT_EQ(steps + 1, undoSteps());
    EXPECT_GT(datum->getVMax(), datumTop + 0.5 * moved.y()) << "the datum planes refitted to the moved box";
    EXPECT_NE(0u, node->getGroup()->getNodeMask()) << "shown again";
    EXPECT_NEAR(moved.y(), gizmo()->getNode()->getPosition().y(), 1e-9) << "the gizmo follows the box";
}

TEST_F(SolidPositionGizmoTest, EscapePutsItBackAndARayAlongTheArrowGivesNoPoint)
{
    const xjdb::ElementId box = makeBox(10);
    select({xjap::Selection(box)});
    ASSERT_NE(nullptr, gizmo());
    lookFromTop(osg::BoundingSphere(osg::Vec3d(5, 5, 5), 40.0));
    const std::size_t steps = undoSteps();
    const osg::Vec3d start = gizmo()->getNode()->getPosition();

    press(widgetAt(osg::Vec3d(0, 0, 0), 40, 0));
    dragTo(widgetAt(osg::Vec3d(0, 0, 0), 90, 0));
    EXPECT_GT(gizmo()->getNode()->getPosition().x(), start.x() + 1.0) << "the gizmo moves while dragging";
    // Escape comes with the button still down; the release after it must neither move the box nor
    // add an undo step.
    key(Qt::Key_Escape);
    EXPECT_EQ(start, gizmo()->getNode()->getPosition()) << "put back";
    release(widgetAt(osg::Vec3d(0, 0, 0), 90, 0));
    EXPECT_EQ(xjge::Vector3(0, 0, 0), primitive(box)->getPosition());
    EXPECT_EQ(steps, undoSteps());
    EXPECT_NE(0u, app->getActiveScene()->getElementNode(box)->getGroup()->getNodeMask());

    // Looking straight along the z arrow, and nearly so: no point, no move.
    select({xjap::Selection(box)});
    SolidPositionGizmo* g = gizmo();
    ASSERT_NE(nullptr, g);
    // Seen from the top the z arrow points at the eye and offers nothing to press, so part 2 is
    // activated directly.
    gizmoManager()->activateGizmo(*gizmoManager()->getGizmos().begin(), 2);
    ASSERT_EQ(2, g->getActivePartIndex());
    const osg::Vec3d origin = window(osg::Vec3d(0, 0, 0));
    osg::Vec3d point;
    EXPECT_FALSE(g->pickAxisPoint(osgView()->getCamera(), origin.x(), origin.y(), point));
    // Even 30 pixels aside the ray runs almost parallel to the axis, where the nearest axis point
    // is ill-defined.
    EXPECT_FALSE(g->pickAxisPoint(osgView()->getCamera(), origin.x() + 30, origin.y() + 10, point));
    gizmoManager()->activateGizmo(nullptr, static_cast<uint32_t>(-1));
    EXPECT_EQ(xjge::Vector3(0, 0, 0), primitive(box)->getPosition());
}

TEST_F(SolidPositionGizmoTest, AFilletOutlinesItsFacesOnlyWhileSelected)
{
    const xjdb::ElementId box = makeBox(10);
    xjdb::ElementId filletId;
    {
        xjdb::Transaction* leaf = manager().startTransaction();
        xj3d::Fillet* fillet = nullptr;
        ASSERT_EQ(0, xj3d::Fillet::create(db, xj3d::Solid::cast(leaf->openElement(box)), {}, {0}, 1.0, fillet));
        ASSERT_EQ(0, leaf->addElement(fillet));
        filletId = fillet->getId();
        ASSERT_EQ(0, manager().endTransaction());
    }
    settle();
    auto* outline = dynamic_cast<SolidModificationElementNode*>(app->getActiveScene()->getElementNode(filletId));
    ASSERT_NE(nullptr, outline);
    ASSERT_NE(nullptr, outline->getEdgeTransform());
    ASSERT_NE(nullptr, outline->getEdgeIndices());
    // The indices are filled even while idle, so the mask checks below test visibility and not a
    // lack of edges.
    EXPECT_FALSE(outline->getEdgeIndices()->empty()) << "the fillet's new face has edges";
    EXPECT_EQ(0u, outline->getEdgeTransform()->getNodeMask()) << "not drawn while idle";
    select({xjap::Selection(filletId)});
    EXPECT_NE(0u, outline->getEdgeTransform()->getNodeMask()) << "drawn while selected";
    EXPECT_EQ(0u, gizmoCount()) << "a fillet has no gizmo";
    // The same kind of box without a fillet does get a gizmo in the other tests; the modification
    // makes the difference.
    select({xjap::Selection(box)});
    EXPECT_EQ(0u, outline->getEdgeTransform()->getNodeMask());
    EXPECT_EQ(0u, gizmoCount()) << "a filleted box has no position gizmo";
}

}  // namespace
}  // namespace gizmotest

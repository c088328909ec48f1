// Sketch entity grips dragged with the real mouse in the real main window:
// the grip rules, one undo step per drag, Escape, snapping, the ghosts, and
// the grips' size on screen.

#include "GizmoTestSupport.h"

#include "scene/GhostGizmo.h"
#include "shell/PropertyEditorWidget.h"

#include <xj3d/SketchArc.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchEllipse.h>
#include <xj3d/SketchEllipseArc.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPoint.h>
#include <xj3d/SketchSpline.h>
#include <xj3d/SketchSplineImpl.h>

#include <osg/LineStipple>

#include <QImage>
#include <QOpenGLWidget>
#include <QTimer>

#include <Geom2d_BSplineCurve.hxx>

#include <algorithm>
#include <cmath>

namespace gizmotest {
namespace {

using V2 = xjge::Vector2;

// Drags grips with mouse events sent to the GL widget and compares the stored entities, the gizmos
// and the count of committed steps with what the drag should give. A test adds an entity to the
// open sketch, selects it so that its grips are registered, and aims at them through at(), which
// projects sketch points with the current camera. Widget positions are whole pixels, so dragged
// values are compared within a few pixels' worth of model units, while values that must not change
// are compared exactly or nearly so. After Escape, undo or a click elsewhere the tests select
// again before they use grips.
class GripGizmoTest : public GizmoAppTest {
protected:
    void SetUp() override
    {
        GizmoAppTest::SetUp();
        startInFreshDocument();
        enterNewSketch();
        // The camera must be set before at() is used, since widget positions depend on it. The
        // sphere of radius 15 brings the coordinates from -15 to 15 into view.
        lookFromTop(osg::BoundingSphere(osg::Vec3d(0, 0, 0), 15.0));
    }

    // Rounds to a whole pixel, so a drag to at(p) ends near p and not exactly on it.
    QPoint at(const V2& uv) const { return widgetPoint(onPlane(uv)); }

    // Model units per device pixel in the top view.
    double unitsPerPixel() const
    {
        // Projects two points one unit apart and inverts their distance: 20 pixels between them
        // would give 0.05 units per pixel. This holds all over the picture because the view is
        // orthographic and looks straight down on the plane.
        const osg::Camera* camera = osgView()->getCamera();
        const osg::Vec3d a = orvextest::windowPointOf(camera, osg::Vec3d(0, 0, 0));
        const osg::Vec3d b = orvextest::windowPointOf(camera, osg::Vec3d(1, 0, 0));
        return 1.0 / (b - a).length();
    }

    // Looks the element up on each call. The tests call it again after a drag, an undo or an
    // Escape to read the state at that moment.
    template <class Entity>
    const Entity* get(const xjdb::ElementId& id) const
    {
        return Entity::cast(db->getElement(id));
    }

    xjdb::ElementId line(const V2& a, const V2& b)
    {
        return addToSketch([&] {
            xj3d::SketchLine* e = nullptr;
            xj3d::SketchLine::create(db, a, b, e);
            return e;
        });
    }
    xjdb::ElementId spline(const std::vector<V2>& points, bool controlPoints)
    {
        const xjdb::ElementId id = addToSketch([&] {
            xj3d::SketchSpline* e = nullptr;
            if (controlPoints)
                xj3d::SketchSpline::create(db, 3, points, e);
            else
                xj3d::SketchSpline::create(db, points, e);
            // Computes the curve while the leaf is still open, so that it exists before the tests
            // select the spline or read points from it.
            dynamic_cast<xj3d::SketchSplineImpl*>(e->getImpl())->updateGeometry();
            return e;
        });
        return id;
    }
    // A null Open CASCADE handle means that no curve could be built. An id without a spline also
    // gives false.
    bool hasCurve(const xjdb::ElementId& id) const
    {
        const auto* s = get<xj3d::SketchSpline>(id);
        return s && !dynamic_cast<const xj3d::SketchSplineImpl*>(s->getImpl())->getOccSpline().IsNull();
    }
};

TEST_F(GripGizmoTest, LineMidpointMovesItParallelAndAnEndSnapsAsALine)
{
    const xjdb::ElementId id = line(V2(0, 0), V2(10, 0));
    select({xjap::Selection(id)});
    ASSERT_EQ(3u, gizmoCount());
    const std::size_t steps = sketchSteps();

    // The shift follows from the first and last positions, (5, 0) to (8, 4), so (3, 4). The stops
    // between must not add up into it.
    dragAlong(at(V2(5, 0)), {at(V2(6, 1)), at(V2(7, 3)), at(V2(8, 4))});
    const auto* moved = get<xj3d::SketchLine>(id);
    const V2 shift = moved->getStartPoint() - V2(0, 0);
    // Tight, although the drag itself is only pixel-accurate: both ends must have received the
    // same shift, whatever its exact value.
    EXPECT_TRUE(sketchtest::near(shift, moved->getEndPoint() - V2(10, 0), 1e-12)) << "moved parallel";
    EXPECT_NEAR(10.0, (moved->getEndPoint() - moved->getStartPoint()).length(), 1e-12);
    EXPECT_TRUE(sketchtest::near(V2(3, 4), shift, 3 * unitsPerPixel())) << "by the drag's displacement";
    EXPECT_EQ(steps + 1, sketchSteps()) << "one step";
    ASSERT_NE(nullptr, gripAt<SketchLineGripGizmo>(moved->getEndPoint())) << "the grips follow";

    // The end, dragged to a pixel off the horizontal through the fixed
    // start, snaps horizontal as a line drawn from there.
    const V2 start = moved->getStartPoint();
    const V2 end = moved->getEndPoint();
    // Widget y grows downwards, so this is one pixel below the horizontal through the start. It is
    // near enough to snap but, without snapping, would leave a y that differs from the start's.
    const QPoint target = widgetPoint(onPlane(start + V2(15, 0))) + QPoint(0, 1);
    dragAlong(at(end), {at(end + V2(2, 1)), target});
    const auto* snapped = get<xj3d::SketchLine>(id);
    EXPECT_EQ(start, snapped->getStartPoint()) << "the start stays";
    EXPECT_EQ(start.y(), snapped->getEndPoint().y()) << "exactly horizontal";
    // Snapping fixes the y alone; the x still comes from the mouse and carries its pixel rounding.
    EXPECT_NEAR(start.x() + 15.0, snapped->getEndPoint().x(), 3 * unitsPerPixel());
    EXPECT_EQ(steps + 2, sketchSteps());
}

// The radius becomes the distance from the centre to the mouse, wherever the mouse is. For (3, 6)
// that is the root of 45, about 6.71, and the dragged grip ends at (0, 6.71) and not under the
// mouse.
TEST_F(GripGizmoTest, CircleQuadrantChangesOnlyTheRadius)
{
    const xjdb::ElementId id = addToSketch([&] {
        xj3d::SketchCircle* e = nullptr;
        xj3d::SketchCircle::create(db, V2(0, 0), 5, e);
        return e;
    });
    select({xjap::Selection(id)});
    ASSERT_EQ(5u, gizmoCount());
    dragAlong(at(V2(0, 5)), {at(V2(1, 6)), at(V2(3, 6))});
    const auto* circle = get<xj3d::SketchCircle>(id);
    EXPECT_EQ(V2(0, 0), circle->getCenter());
    EXPECT_NEAR(std::hypot(3.0, 6.0), circle->getRadius(), 3 * unitsPerPixel());
    EXPECT_NE(nullptr, gripAt<SketchCircleGripGizmo>(V2(0, circle->getRadius())));
}

TEST_F(GripGizmoTest, ArcMiddleGripFlipsTheArcOverItsChord)
{
    // Through (5, 0), (0, 5), (-5, 0).
    const xjdb::ElementId id = addToSketch([&] {
        xj3d::SketchArc* e = nullptr;
        xj3d::SketchArc::create(db, V2(0, 0), 5, 0.0, M_PI, e);
        return e;
    });
    select({xjap::Selection(id)});
    ASSERT_EQ(4u, gizmoCount());
    // The middle grip is found by position, since the arc's grips share one class. The pointer is
    // used again after the drag, for the direct call at the end.
    SketchArcGripGizmo* middle = gripAt<SketchArcGripGizmo>(get<xj3d::SketchArc>(id)->getMiddlePoint());
    ASSERT_NE(nullptr, middle);
    // Goes down through the chord between (0.5, 2) and (0.5, -2) without stopping on it, where no
    // arc exists. The circle through both ends and (0, -3) has its centre at about (0, 2.67) and a
    // radius of about 5.67.
    dragAlong(at(V2(0, 5)), {at(V2(0.5, 2)), at(V2(0.5, -2)), at(V2(0, -3))});
    const auto* arc = get<xj3d::SketchArc>(id);
    EXPECT_LT(arc->getMiddlePoint().y(), 0.0) << "turned over";
    const V2 a = arc->getStartPoint(), b = arc->getEndPoint();
    // Either order is accepted, because an arc that keeps its direction of travel exchanges start
    // and end when it turns over.
    const bool ends = (sketchtest::near(V2(5, 0), a, 1e-9) && sketchtest::near(V2(-5, 0), b, 1e-9)) ||
                      (sketchtest::near(V2(-5, 0), a, 1e-9) && sketchtest::near(V2(5, 0), b, 1e-9));
    EXPECT_TRUE(ends) << "still ends at (5, 0) and (-5, 0)";

    // Three collinear points: that move is refused and the arc kept.
    const double radius = arc->getRadius();
    const V2 center = arc->getCenter();
    // The rule is called without a mouse drag, so the test captures the starting state itself. The
    // point (0, 0) lies on the chord from (5, 0) to (-5, 0), and no circle passes through all
    // three.
    ASSERT_TRUE(middle->captureState(db));
    xjdb::Transaction* leaf = manager().startTransaction();
    EXPECT_FALSE(middle->applyGripDrag(leaf, V2(0, 0)));
    manager().abortTransaction();
    EXPECT_EQ(radius, get<xj3d::SketchArc>(id)->getRadius());
    EXPECT_EQ(center, get<xj3d::SketchArc>(id)->getCenter());
}

// The major radius is 4 and the ratio 0.5, so the minor grip starts at (0, 2). Dragged to 6, it
// passes the major radius: while the button is down the ratio may exceed 1, and the release
// exchanges the axes to bring it back below.
TEST_F(GripGizmoTest, EllipseMinorGripPastTheMajorRadiusSwapsTheAxesOnRelease)
{
    const xjdb::ElementId id = addToSketch([&] {
        xj3d::SketchEllipse* e = nullptr;
        xj3d::SketchEllipse::create(db, V2(0, 0), V2(4, 0), 0.5, e);
        return e;
    });
    select({xjap::Selection(id)});
    ASSERT_EQ(5u, gizmoCount());
    const std::size_t steps = sketchSteps();

    // Escape during the drag: as it was, no swap, no step.
    press(at(V2(0, 2)));
    dragTo(at(V2(0, 4)));
    dragTo(at(V2(0, 6)));
    // About 6 / 4 = 1.5 here, with the major axis still (4, 0).
    EXPECT_GT(get<xj3d::SketchEllipse>(id)->getRadiusRatio(), 1.0) << "above 1 while dragging";
    key(Qt::Key_Escape);
    release(at(V2(0, 6)));
    select({xjap::Selection(id)});
    const auto* kept = get<xj3d::SketchEllipse>(id);
    // Compared exactly: Escape must bring back the stored values, not recompute them from the
    // drag.
    EXPECT_EQ(V2(4, 0), kept->getMajorAxis());
    EXPECT_EQ(0.5, kept->getRadiusRatio());
    EXPECT_EQ(steps, sketchSteps());

    dragAlong(at(V2(0, 2)), {at(V2(0, 4)), at(V2(0, 6))});
    const auto* swapped = get<xj3d::SketchEllipse>(id);
    const double d = swapped->getMajorRadius();
    EXPECT_NEAR(6.0, d, 3 * unitsPerPixel());
    // Exactly 0 although the mouse position is rounded: the new axis is the perpendicular of the
    // old one (4, 0), and the mouse decides its length alone.
    EXPECT_EQ(0.0, swapped->getMajorAxis().x()) << "the major axis is (0, d)";
    EXPECT_GT(swapped->getMajorAxis().y(), 0.0);
    // The old major radius 4 is now the minor one, so the ratio is 4 / d, about 0.67. It is
    // checked against the measured d, which takes pixel rounding out and allows the tight
    // tolerance.
    EXPECT_NEAR(4.0 / d, swapped->getRadiusRatio(), 1e-12);
    EXPECT_NEAR(4.0, swapped->getMinorRadius(), 1e-12);
    EXPECT_EQ(steps + 1, sketchSteps()) << "the swap is part of the drag's step";
}

// Runs one elliptical arc, from 30 to 120 degrees, through three stages: the ghost's shape and its
// being passed over by a click, a drag of the start grip, and a drag of the minor grip that ends
// in a swap.
TEST_F(GripGizmoTest, EllipticalArcKeepsItsEndsThroughTheSwapAndItsGhostFollows)
{
    const double start = M_PI / 6, end = M_PI / 6 + M_PI / 2;
    const xjdb::ElementId id = addToSketch([&] {
        xj3d::SketchEllipseArc* e = nullptr;
        xj3d::SketchEllipseArc::create(db, V2(0, 0), V2(2, 0), 0.5, start, end, e);
        return e;
    });
    select({xjap::Selection(id)});
    ASSERT_EQ(8u, gizmoCount());
    std::vector<SketchEllipseArcGhostGizmo*> ghosts = registered<SketchEllipseArcGhostGizmo>();
    ASSERT_EQ(1u, ghosts.size());
    ASSERT_EQ(1u, ghosts[0]->getNode()->getNumChildren());
    auto* ghost = dynamic_cast<osg::Geometry*>(ghosts[0]->getNode()->getChild(0));
    ASSERT_NE(nullptr, ghost);
    auto* vertices = dynamic_cast<osg::Vec3Array*>(ghost->getVertexArray());
    ASSERT_EQ(168u, vertices->size());
    const auto* arc = get<xj3d::SketchEllipseArc>(id);
    // The ghost stores single-precision vertices, which is why the distances below are compared
    // with 1e-5 and not with the finer tolerance used for the entity.
    auto at3 = [](const V2& p) { return osg::Vec3f(float(p.x()), float(p.y()), 0.0f); };
    EXPECT_LT((vertices->front() - at3(arc->getEndPoint())).length(), 1e-5) << "from the arc's end";
    EXPECT_LT((vertices->back() - at3(arc->getStartPoint())).length(), 1e-5) << "round to its start";
    EXPECT_EQ(0xFFFF0000u, ghosts[0]->getNode()->getNodeMask()) << "never picked";

    // A click on the ghost, away from every grip, goes to the selection.
    QPoint onGhost;
    double farthest = 0.0;
    // Finds the ghost vertex farthest from any grip. For each vertex it takes the distance in
    // pixels to the nearest grip, and keeps the vertex for which that distance is largest.
    for (const osg::Vec3f& v : *vertices) {
        double nearest = 1e300;
        for (SketchEllipseArcGripGizmo* grip : registered<SketchEllipseArcGripGizmo>()) {
            const QPoint g = at(grip->getGripPoint());
            nearest = std::min(nearest, std::hypot(double(g.x() - at(V2(v.x(), v.y())).x()),
                                                   double(g.y() - at(V2(v.x(), v.y())).y())));
        }
        if (nearest > farthest) {
            farthest = nearest;
            onGhost = at(V2(v.x(), v.y()));
        }
    }
    // A grip reaches 4 pixels from its centre to an edge, so more than 10 keeps the click clear of
    // the grips and of the margin around them.
    ASSERT_GT(farthest, 10.0);
    clickAt(onGhost);
    EXPECT_EQ(nullptr, gizmoManager()->getActiveGizmo());
    // The arc was selected before, so an empty set shows that the click got through and cleared
    // it.
    EXPECT_EQ(0u, app->getSelManager()->getSelectionSet().count()) << "the selection handler took the click";
    // The click removed the selection and its gizmos with it, so the ghost has to be looked up
    // again below.
    select({xjap::Selection(id)});
    ASSERT_EQ(8u, gizmoCount());
    ghosts = registered<SketchEllipseArcGhostGizmo>();
    ASSERT_EQ(1u, ghosts.size());

    // The start grip moves arc and ghost together.
    lookFromTop(osg::BoundingSphere(osg::Vec3d(0, 0, 0), 6.0));
    // Copied before the press, as the arc's start moves during the drag.
    const V2 startPoint = arc->getStartPoint();
    press(at(startPoint));
    dragTo(at(V2(1.0, 0.8)));
    arc = get<xj3d::SketchEllipseArc>(id);
    EXPECT_NE(start, arc->getStartAngle()) << "the arc follows during the drag";
    // Fetched from the node again, since following the arc may have replaced the child geometry or
    // its vertex array.
    ghost = dynamic_cast<osg::Geometry*>(ghosts[0]->getNode()->getChild(0));
    vertices = dynamic_cast<osg::Vec3Array*>(ghost->getVertexArray());
    EXPECT_LT((vertices->back() - at3(arc->getStartPoint())).length(), 1e-5) << "and so does the ghost";
    release(at(V2(1.0, 0.8)));

    // A minor grip dragged past the major radius: the start and end points
    // stay where they were through the swap.
    const double polarStart = arc->getStartAngle(), polarEnd = arc->getEndAngle();
    // The minor radius starts at 1 and is dragged to about 3, past the major radius of 2, so the
    // release has to exchange the axes.
    dragAlong(at(arc->getCenter() + arc->getMinorAxis()), {at(V2(0, 2)), at(V2(0, 3))});
    arc = get<xj3d::SketchEllipseArc>(id);
    ASSERT_LE(arc->getRadiusRatio(), 1.0);
    const double b = arc->getMajorRadius();  // the dragged minor radius
    // The point at polar angle theta on an ellipse with radius 2 along x and b along y. With b = 3
    // and theta = 30 degrees, r is 6 / hypot(2.6, 1), about 2.16. Points are compared and not
    // angles, because the swap turns the axis that the arc's angles are measured from.
    auto polarPoint = [&](double theta) {
        const double a = 2.0;
        const double r = a * b / std::hypot(b * std::cos(theta), a * std::sin(theta));
        return V2(r * std::cos(theta), r * std::sin(theta));
    };
    EXPECT_TRUE(sketchtest::near(polarPoint(polarStart), arc->getStartPoint(), 1e-9));
    EXPECT_TRUE(sketchtest::near(polarPoint(polarEnd), arc->getEndPoint(), 1e-9));
}

TEST_F(GripGizmoTest, SplineGripsMoveCurveAndPolygonAndRefuseALostCurve)
{
    // The splines run from x = 0 to 20, so the view is centred on x = 10 to keep their grips on
    // screen.
    lookFromTop(osg::BoundingSphere(osg::Vec3d(10, 2, 0), 15.0));
    const xjdb::ElementId control = spline({V2(0, 0), V2(5, 5), V2(10, 0), V2(15, 5)}, true);
    select({xjap::Selection(control)});
    // Four control points give four grips, and the polygon makes five.
    ASSERT_EQ(5u, gizmoCount());
    std::vector<SketchSplineCtrolPointsPathGizmo*> polygons = registered<SketchSplineCtrolPointsPathGizmo>();
    ASSERT_EQ(1u, polygons.size());
    auto* polygon = dynamic_cast<osg::Geometry*>(polygons[0]->getNode()->getChild(0));
    ASSERT_NE(nullptr, polygon);
    const auto* stipple = dynamic_cast<const osg::LineStipple*>(
        polygon->getStateSet()->getAttribute(osg::StateAttribute::LINESTIPPLE));
    ASSERT_NE(nullptr, stipple);
    EXPECT_EQ(2, stipple->getFactor());
    EXPECT_EQ(0xFF18, stipple->getPattern());
    // Reads the curve through the implementation at each call, so the same parameter can be
    // compared before and during the drag.
    auto curvePoint = [&] {
        return dynamic_cast<const xj3d::SketchSplineImpl*>(get<xj3d::SketchSpline>(control)->getImpl())
            ->getPointAt(0.5, true);
    };
    const V2 before = curvePoint();

    press(at(V2(5, 5)));
    dragTo(at(V2(6, 7)));
    dragTo(at(V2(5, 9)));
    const auto* moving = get<xj3d::SketchSpline>(control);
    EXPECT_NEAR(9.0, moving->getPoints()[1].y(), 3 * unitsPerPixel());
    EXPECT_NE(before, curvePoint()) << "the curve follows during the drag";
    // Taken from the node again, because the polygon may have been rebuilt for the moved point.
    polygon = dynamic_cast<osg::Geometry*>(polygons[0]->getNode()->getChild(0));
    EXPECT_NEAR(9.0, (*dynamic_cast<osg::Vec3Array*>(polygon->getVertexArray()))[1].y(), 3 * unitsPerPixel())
        << "and so does the polygon";
    release(at(V2(5, 9)));

    // A fit point released on its neighbour: that move is dropped.
    const xjdb::ElementId fit = spline({V2(0, 0), V2(10, 5), V2(20, 0)}, false);
    // The point entity lies exactly on the spline's first fit point, where the drag below is
    // released.
    addToSketch([&] {
        xj3d::SketchPoint* e = nullptr;
        xj3d::SketchPoint::create(db, V2(0, 0), e);
        return e;
    });
    select({xjap::Selection(fit)});
    ASSERT_EQ(3u, gizmoCount()) << "no polygon for a fit-point spline";
    press(at(V2(10, 5)));
    dragTo(at(V2(8, 6)));
    // A copy, so the next moves cannot change it. The ASSERT after it makes sure that a move was
    // accepted at all; otherwise the later checks would pass on a spline that had not moved.
    const std::vector<V2> lastAccepted = get<xj3d::SketchSpline>(fit)->getPoints();
    ASSERT_NE(V2(10, 5), lastAccepted[1]);
    dragTo(at(V2(0.5, 0.5)));
    release(at(V2(0, 0)));
    EXPECT_TRUE(hasCurve(fit)) << "a spline keeps a curve";
    const std::vector<V2> points = get<xj3d::SketchSpline>(fit)->getPoints();
    // Rules out the coincidence alone. The move to (0.5, 0.5) may have been accepted, so the point
    // need not equal the one in lastAccepted.
    EXPECT_NE(V2(0, 0), points[1]);

    // Released exactly on the neighbour (the grip rule called directly).
    SketchSplineGripGizmo* grip = gripAt<SketchSplineGripGizmo>(points[1]);
    ASSERT_NE(nullptr, grip);
    xjdb::Transaction* leaf = manager().startTransaction();
    // A direct call passes (0, 0) without pixel rounding, which the mouse cannot promise. The
    // refusal must come from the rule itself, and the abort then closes the leaf opened for it.
    EXPECT_FALSE(grip->applyGripDrag(leaf, V2(0, 0)));
    manager().abortTransaction();
    EXPECT_EQ(points, get<xj3d::SketchSpline>(fit)->getPoints());
    EXPECT_TRUE(hasCurve(fit));
}

// Follows the step count through four actions on one line: a drag adds one, Undo takes it back, an
// escaped drag adds none, and a click on a grip adds one. The property panel's read-only state is
// checked along the way.
TEST_F(GripGizmoTest, ADragIsOneUndoStepEscapeLeavesNoTraceAndThePanelStaysStill)
{
    const xjdb::ElementId id = line(V2(0, 0), V2(10, 0));
    select({xjap::Selection(id)});
    ASSERT_EQ(3u, gizmoCount());
    PropertyEditorWidget* panel = app->getPropertyEditor();
    ASSERT_NE(nullptr, panel);
    const std::size_t steps = sketchSteps();

    // Twenty moves, one step; the panel read-only during the drag.
    panel->setReadOnly(false);
    press(at(V2(10, 0)));
    // Locked by the press itself, before any move.
    EXPECT_TRUE(panel->isReadOnly());
    // The last of the twenty moves is at 10 + 0.25 * 20 = 15 and 0.2 * 20 = 4, the point where the
    // button is released.
    for (int i = 1; i <= 20; ++i)
        dragTo(at(V2(10 + 0.25 * i, 0.2 * i)));
    release(at(V2(15, 4)));
    EXPECT_FALSE(panel->isReadOnly()) << "back to its earlier state";
    EXPECT_EQ(steps + 1, sketchSteps());
    EXPECT_NE(V2(10, 0), get<xj3d::SketchLine>(id)->getEndPoint());
    ASSERT_EQ(0, app->executeCommand("Undo"));
    settle();
    EXPECT_EQ(V2(0, 0), get<xj3d::SketchLine>(id)->getStartPoint());
    EXPECT_EQ(V2(10, 0), get<xj3d::SketchLine>(id)->getEndPoint()) << "undo restores it exactly";
    EXPECT_EQ(steps, sketchSteps());
    select({xjap::Selection(id)});
    EXPECT_NE(nullptr, gripAt<SketchLineGripGizmo>(V2(10, 0))) << "its grips back on it";

    // Escape: bit-identical, no step; a read-only panel stays read-only.
    panel->setReadOnly(true);
    press(at(V2(10, 0)));
    dragTo(at(V2(12, 3)));
    // Makes sure that the line did move, so the comparison after Escape shows a rollback and not a
    // drag that had no effect.
    ASSERT_NE(V2(10, 0), get<xj3d::SketchLine>(id)->getEndPoint());
    key(Qt::Key_Escape);
    EXPECT_EQ(V2(10, 0), get<xj3d::SketchLine>(id)->getEndPoint());
    EXPECT_EQ(V2(0, 0), get<xj3d::SketchLine>(id)->getStartPoint());
    EXPECT_EQ(steps, sketchSteps());
    EXPECT_EQ(nullptr, gizmoManager()->getActiveGizmo());
    // The drag has ended by now; this late release must neither commit a step nor change the
    // panel.
    release(at(V2(12, 3)));
    // The drag puts back the state it found, here true. Simply clearing the flag at the end would
    // pass the first part of this test and fail here.
    EXPECT_TRUE(panel->isReadOnly());
    panel->setReadOnly(false);
    select({xjap::Selection(id)});

    // Press and release without moving applies once.
    press(at(V2(10, 0)));
    release(at(V2(10, 0)));
    EXPECT_EQ(steps + 1, sketchSteps());
    // Within pixels and not exact: the press applies the mouse position, which is (10, 0) rounded
    // to a pixel.
    EXPECT_NEAR(10.0, get<xj3d::SketchLine>(id)->getEndPoint().x(), 3 * unitsPerPixel());
}

// A drag opens a transaction group inside the sketch edit's group and may close it only while it
// is the current one. The first half puts another group on top of it; the second removes it from
// below by leaving the sketch.
TEST_F(GripGizmoTest, ADragOnlyEverEndsOrAbortsItsOwnGroup)
{
    const xjdb::ElementId id = line(V2(0, 0), V2(10, 0));
    select({xjap::Selection(id)});
    ASSERT_EQ(3u, gizmoCount());

    // Another group opened inside the drag's: Escape leaves it alone.
    press(at(V2(10, 0)));
    dragTo(at(V2(12, 2)));
    // Nested in the drag's group, so an abort without a check of the current transaction would hit
    // this one.
    xjdb::Transaction* foreign = manager().startTransactionGroup();
    ASSERT_NE(nullptr, foreign);
    key(Qt::Key_Escape);
    EXPECT_EQ(foreign, manager().getCurrentTransaction()) << "the foreign group is still open";
    ASSERT_EQ(0, manager().abortTransaction());
    release(at(V2(12, 2)));
    // The drag's own group, out of its reach at the time, is left open.
    EXPECT_NE(sketchEnvironment()->group, manager().getCurrentTransaction());
    // Groups close from the inside out: the foreign one is gone, this call aborts the drag's, and
    // the sketch edit's becomes current again.
    ASSERT_EQ(0, manager().abortTransaction());
    EXPECT_EQ(sketchEnvironment()->group, manager().getCurrentTransaction());
    EXPECT_EQ(V2(10, 0), get<xj3d::SketchLine>(id)->getEndPoint()) << "its moves rolled back with it";

    // The sketch edit discarded during a drag takes the drag's group with
    // it; the drag's end then touches nothing.
    select({xjap::Selection(id)});
    press(at(V2(10, 0)));
    dragTo(at(V2(12, 2)));
    // Taken while the sketch edit is still open. Neither discarding the edit nor the late Escape
    // and release may add an undo step.
    const std::size_t steps = manager().getUndoStack().size();
    leaveSketch();
    EXPECT_EQ(nullptr, manager().getCurrentTransaction());
    key(Qt::Key_Escape);
    release(at(V2(12, 2)));
    EXPECT_EQ(nullptr, manager().getCurrentTransaction());
    EXPECT_EQ(steps, manager().getUndoStack().size());
}

// The bounding box and count of the pixels of one colour in the picture.
struct Patch {
    QRect box;
    int count = 0;
};

// Scans the whole picture and gathers the matching pixels. The tolerance applies to each channel
// separately and absorbs small rounding of the colour. Without a match the box stays null with
// width 0, which the size checks reject.
Patch patchOf(const QImage& picture, const QColor& colour, int tolerance = 3)
{
    Patch patch;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance &&
                std::abs(c.blue() - colour.blue()) <= tolerance) {
                // Uniting with the initial null rectangle yields the pixel's own, so the first
                // match needs no special case.
                patch.box = patch.box.united(QRect(x, y, 1, 1));
                ++patch.count;
            }
        }
    return patch;
}

TEST_F(GripGizmoTest, GripsAreEightPixelSquaresAndPickWithinOnePixel)
{
    const xjdb::ElementId id = addToSketch([&] {
        xj3d::SketchPoint* e = nullptr;
        xj3d::SketchPoint::create(db, V2(2, 3), e);
        return e;
    });
    select({xjap::Selection(id)});
    ASSERT_EQ(1u, gizmoCount());
    auto* glWidget = qobject_cast<QOpenGLWidget*>(gl());
    ASSERT_NE(nullptr, glWidget);
    const QColor gripColour(0, 128, 179);
    // Settles before reading the framebuffer, so that the picture shows the view set just before.
    // It is run after each camera change, because the grip's size must not depend on the view.
    auto expectSquare = [&](const char* when) {
        settle();
        // Eight pixels a side; an edge that falls on pixel centres may
        // take one row or column more.
        const Patch patch = patchOf(glWidget->grabFramebuffer(), gripColour);
        EXPECT_GE(patch.box.width(), 8) << when;
        EXPECT_LE(patch.box.width(), 9) << when;
        EXPECT_GE(patch.box.height(), 8) << when;
        EXPECT_LE(patch.box.height(), 9) << when;
        EXPECT_GE(patch.count, 63) << when;
        EXPECT_LE(patch.count, 81) << when;
        // Compares the count with the box to rule out a hollow or scattered shape: a 9 by 9 box
        // needs at least 64 matching pixels.
        EXPECT_GE(patch.count, (patch.box.width() - 1) * (patch.box.height() - 1)) << when << ": a filled square";
    };
    expectSquare("first zoom");
    // A sphere four times as large shrinks the model to a quarter on screen, while the grip must
    // keep its eight pixels.
    lookFromTop(osg::BoundingSphere(osg::Vec3d(0, 0, 0), 60.0));
    expectSquare("second zoom");
    setIsometricView(osgView());
    expectSquare("after an orbit");

    lookFromTop(osg::BoundingSphere(osg::Vec3d(0, 0, 0), 15.0));
    const osg::Vec3d window = orvextest::windowPointOf(osgView()->getCamera(), onPlane(V2(2, 3)));
    const double scale = gl()->devicePixelRatioF();
    // Turns an offset in device pixels into a widget position. Window coordinates have y upwards
    // and count device pixels; widget coordinates have y downwards and count logical ones, hence
    // the division by the scale and the subtraction from the height. At a ratio of 2, an offset of
    // 5 is 2.5 logical pixels before rounding.
    auto beside = [&](double dx) {
        return QPoint(qRound((window.x() + dx) / scale), qRound(gl()->height() - window.y() / scale));
    };
    // A right press passes on. Its release opens the command's context
    // menu, closed at once here.
    press(beside(0), Qt::RightButton);
    EXPECT_EQ(nullptr, gizmoManager()->getActiveGizmo());
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    // Started before the release, because a menu that runs its own event loop would hold up
    // release() until something closes it.
    closer.start();
    release(beside(0), Qt::RightButton);
    ASSERT_TRUE(waitFor([] { return QApplication::activePopupWidget() == nullptr; }));
    closer.stop();
    select({xjap::Selection(id)});
    // The grip's edge lies 4 pixels from its centre.
    press(beside(5));
    EXPECT_NE(nullptr, gizmoManager()->getActiveGizmo()) << "one pixel outside picks it";
    // Ends the drag without a step, so the sketch point is still at (2, 3) for the second press.
    key(Qt::Key_Escape);
    release(beside(5));
    select({xjap::Selection(id)});
    ASSERT_EQ(1u, gizmoCount());
    press(beside(7));
    // The press is 7 pixels from the centre and the edge is at 4, which leaves it 3 pixels
    // outside.
    EXPECT_EQ(nullptr, gizmoManager()->getActiveGizmo()) << "three pixels outside does not";
    release(beside(7));
}

}  // namespace
}  // namespace gizmotest

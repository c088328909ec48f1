// 3-D snapping in a real view: the origin point installed at start-up, the
// pick box around a projected snap point, the marker the scene shows, and
// point input reading snapped and free cursor positions from real mouse moves.

#include "commands/CmdEventHandler.h"
#include "commands/CmdEventHandlerMgr.h"
#include "commands/PointInput.h"
#include "snap/SnapObjectFactory.h"
#include "snap/SnapCoordinatePoint.h"
#include "snap/SnapPoint.h"

#include "ViewerTestSupport.h"

#include <xj3d/Helix.h>
#include <xj3d/SketchCircle.h>
#include <xjap/SnapSystemImpl.h>

#include <osgGA/GUIEventAdapter>

#include <QApplication>
#include <QMouseEvent>

#include <cmath>
#include <vector>

using viewtest::waitFor;

namespace {

// What point input read at the last mouse move.
class PointProbe : public CmdEventHandler {
public:
    bool handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override
    {
        if (event.getEventType() != osgGA::GUIEventAdapter::MOVE)
            return false;
        const xj3d::SketchPlane xy;
        plane = pickPointOnPlane(event, adapter, xy, &excluded, true);
        heightFound = pickHeight(event, adapter, xy, xjge::Vector2(20, 10), excluded, height);
        distanceFound = pickDistanceAlongAxis(event, adapter, osg::Vec3d(20, 10, 0), distance, nullptr);
        angleFound = pickAngle(event, adapter, xy, xjge::Vector2(1, 0), excluded, angle);
        // The last query decides the current result; ask once more like a command's first read.
        plane = pickPointOnPlane(event, adapter, xy, &excluded, true);
        ++moves;
        return false;
    }

    std::set<xjdb::ElementId> excluded;
    PlanePick plane;
    bool heightFound = false, distanceFound = false, angleFound = false;
    double height = 0, distance = 0, angle = 0;
    int moves = 0;
};

class SnapViewTest : public viewtest::ViewerFixture {
protected:
    void SetUp() override
    {
        ViewerFixture::SetUp();
        probe = std::make_shared<PointProbe>();
        view->getCmdEventHandlerMgr()->addHandler(probe);
        gl = widget->getGLWidget();
        viewtest::ModelBuilder model(*database());
        block = model.extrudedRectangle(-20, -10, 40, 20, 15);
        app->fitActiveViewToScene();
        ASSERT_TRUE(waitFrames(3));
    }
    void TearDown() override
    {
        probe->alive = false;
        app->getSnapSystem()->clearSnapResult();
        ViewerFixture::TearDown();
    }

    // Window position (device pixels, y up) of a model point.
    osg::Vec2d windowOf(const osg::Vec3d& world) const
    {
        const osg::Matrixd toWindow =
            camera()->getViewMatrix() * camera()->getProjectionMatrix() * camera()->getViewport()->computeWindowMatrix();
        const osg::Vec3d p = world * toWindow;
        return osg::Vec2d(p.x(), p.y());
    }

    // Moves the mouse over the widget to a window position and waits until
    // point input has read it.
    void moveTo(const osg::Vec2d& window)
    {
        const double scale = gl->devicePixelRatioF();
        const QPoint at(int(std::lround(window.x() / scale)), int(std::lround(gl->height() - window.y() / scale)));
        const int before = probe->moves;
        QMouseEvent event(QEvent::MouseMove, QPointF(at), QPointF(gl->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(gl, &event);
        ASSERT_TRUE(waitFor([&] { return probe->moves > before; }));
    }

    // The snap point behind the current result of the snap system.
    SnapPoint* currentSnapPoint() const
    {
        auto* system = dynamic_cast<xjap::SnapSystemImpl*>(app->getSnapSystem());
        auto* result = system ? dynamic_cast<SnapResultPoint*>(system->getSnapResult().get()) : nullptr;
        return result ? dynamic_cast<SnapPoint*>(result->getSnapObject().get()) : nullptr;
    }

    std::shared_ptr<PointProbe> probe;
    QWidget* gl = nullptr;
    xjdb::ElementId block;
};

const osg::Vec3d kCorner(20, 10, 15);

}  // namespace

TEST(SnapStartupTest, FactoryAndOriginPointAreInstalled)
{
    Application* app = viewtest::startedApplication();
    auto* system = dynamic_cast<xjap::SnapSystemImpl*>(app->getSnapSystem());
    ASSERT_NE(nullptr, system);
    EXPECT_NE(nullptr, dynamic_cast<SnapObjectFactory*>(system->snapObjectFactory.get()));
    ASSERT_EQ(1u, system->getSnapObjects().size());
    auto* origin = dynamic_cast<SnapCoordinatePoint*>(system->getSnapObjects().begin()->get());
    ASSERT_NE(nullptr, origin);
    EXPECT_EQ(4, origin->getPointType());
    EXPECT_TRUE(origin->getElementId().isNull());
    EXPECT_EQ(osg::Vec3d(0, 0, 0), origin->getPoint());
}

TEST_F(SnapViewTest, PickBoxCatchesAProjectedPointAndAFarCursorDoesNot)
{
    // Within the pick box of a corner: the corner, with its marker shown.
    moveTo(windowOf(kCorner) + osg::Vec2d(4, -5));
    ASSERT_NE(nullptr, probe->plane.snapResult);
    SnapPoint* caught = currentSnapPoint();
    ASSERT_NE(nullptr, caught);
    EXPECT_EQ(1, caught->getPointType());
    EXPECT_EQ(block, caught->getElementId());
    EXPECT_EQ(kCorner, caught->getPoint());
    EXPECT_TRUE(scene->getOverlayGroup()->containsNode(caught->getMarkerNode()));
    EXPECT_EQ(1u, scene->getOverlayGroup()->getNumChildren());

    // The origin is a global snap point: caught even where the block hides it.
    moveTo(windowOf(osg::Vec3d(0, 0, 0)));
    caught = currentSnapPoint();
    ASSERT_NE(nullptr, caught);
    EXPECT_EQ(4, caught->getPointType());
    EXPECT_EQ(1u, scene->getOverlayGroup()->getNumChildren()) << "one marker at a time";

    // Over the top face, far from every snap point: nothing, no marker.
    const osg::Vec2d far = windowOf(osg::Vec3d(-8, 2, 15));
    std::vector<osg::Vec3d> snapPoints{{0, 0, 0}};
    for (double x : {-20.0, 20.0})
        for (double y : {-10.0, 10.0})
            for (double z : {0.0, 15.0})
                snapPoints.emplace_back(x, y, z);
    for (const osg::Vec3d& p : snapPoints)
        ASSERT_GT((windowOf(p) - far).length(), 3 * pickBoxHalfSize) << "the test's far point is not far";
    moveTo(far);
    EXPECT_EQ(nullptr, probe->plane.snapResult);
    EXPECT_EQ(nullptr, currentSnapPoint());
    EXPECT_EQ(0u, scene->getOverlayGroup()->getNumChildren());
    EXPECT_EQ(1u, view->pickElementIds(far.x(), far.y()).size()) << "the block itself is under the cursor";

    // An excluded element offers nothing.
    probe->excluded.insert(block);
    moveTo(windowOf(kCorner));
    EXPECT_EQ(nullptr, currentSnapPoint());
}

TEST_F(SnapViewTest, PointInputReadsTheSnappedCornerOrTheCursorRay)
{
    // Snapped: the corner projected onto the plane, its height above it, the
    // distance along the vertical axis under it, and its unrounded angle.
    moveTo(windowOf(kCorner));
    ASSERT_TRUE(probe->plane.found);
    ASSERT_NE(nullptr, probe->plane.snapResult);
    EXPECT_NEAR(0.0, (probe->plane.point - osg::Vec3d(20, 10, 0)).length(), 1e-9);
    EXPECT_TRUE(probe->heightFound);
    EXPECT_NEAR(15.0, probe->height, 1e-9);
    EXPECT_TRUE(probe->distanceFound);
    EXPECT_NEAR(15.0, probe->distance, 1e-6);
    EXPECT_TRUE(probe->angleFound);
    EXPECT_NEAR(std::atan2(10.0, 20.0), probe->angle, 1e-12);

    // Without a snap (the block excluded): the cursor ray itself. It passes
    // within half a pixel of the corner, so height and distance along the
    // corner's vertical are 15 to a pixel's size, and the plane point is the
    // ray's cut with z = 0.
    probe->excluded.insert(block);
    moveTo(windowOf(kCorner));
    ASSERT_TRUE(probe->plane.found);
    EXPECT_EQ(nullptr, probe->plane.snapResult);
    EXPECT_NEAR(0.0, probe->plane.point.z(), 1e-9);
    const osg::Vec2d back = windowOf(probe->plane.point);
    const osg::Vec2d cursor = windowOf(kCorner);
    EXPECT_LT((back - cursor).length(), 1.0) << "the plane point lies under the cursor";
    const double pixel = 40.0 / (windowOf(osg::Vec3d(20, 0, 0)) - windowOf(osg::Vec3d(-20, 0, 0))).length();
    EXPECT_NEAR(15.0, probe->height, 4 * pixel);
    EXPECT_NEAR(15.0, probe->distance, 4 * pixel) << "no exclusions apply along an axis: it snaps";
    EXPECT_TRUE(probe->angleFound);
    const double tenths = probe->angle * 180.0 / M_PI * 10.0;
    EXPECT_NEAR(std::round(tenths), tenths, 1e-6) << "a free angle is rounded to a tenth of a degree";
}

namespace {

// A helix beside the block: one and a half turns of pitch 5 about the circle
// of radius 5 centred at (60, 0), from (65, 0, 0) to (55, 0, 7.5).
class HelixViewTest : public SnapViewTest {
protected:
    void SetUp() override
    {
        SnapViewTest::SetUp();
        viewtest::ModelBuilder model(*database());
        model.inLeaf([&](xjdb::Transaction& leaf) {
            xj3d::Sketch* sketch = nullptr;
            model.added(leaf, xj3d::Sketch::create(database(), xj3d::SketchPlane(), sketch), sketch);
            xj3d::SketchCircle* circle = nullptr;
            model.added(leaf, xj3d::SketchCircle::create(database(), xjge::Vector2(60, 0), 5, circle), circle);
            ASSERT_EQ(0, sketch->addEntity(circle));
            xj3d::Helix* made = nullptr;
            helix = model.added(leaf, xj3d::Helix::create(database(), sketch, 5, 1.5, 0, made), made)->getId();
        });
        app->fitActiveViewToScene();
        ASSERT_TRUE(waitFrames(3));
    }

    // Whether a pixel within `radius` of the window position (device pixels,
    // y up, as windowOf gives them) differs between the two images.
    static bool differsNear(const QImage& a, const QImage& b, const osg::Vec2d& window, int radius)
    {
        const int cx = int(std::lround(window.x()));
        const int cy = a.height() - 1 - int(std::lround(window.y()));
        for (int y = cy - radius; y <= cy + radius; ++y)
            for (int x = cx - radius; x <= cx + radius; ++x)
                if (a.valid(x, y) && b.valid(x, y) && a.pixel(x, y) != b.pixel(x, y))
                    return true;
        return false;
    }

    xjdb::ElementId helix;
};

}  // namespace

TEST_F(HelixViewTest, HelixIsDrawnAndItsEndsAreSnapPoints)
{
    // Near its far end the cursor snaps to that end.
    const osg::Vec3d end(55, 0, 7.5);
    moveTo(windowOf(end) + osg::Vec2d(3, -2));
    SnapPoint* caught = currentSnapPoint();
    ASSERT_NE(nullptr, caught);
    EXPECT_EQ(1, caught->getPointType());
    EXPECT_EQ(helix, caught->getElementId());
    EXPECT_LT((caught->getPoint() - end).length(), 1e-7);

    // Drawn: pixels along the helix change when it is erased.
    app->getSnapSystem()->clearSnapResult();
    ASSERT_TRUE(waitFrames(2));
    const QImage drawn = grab();
    viewtest::ModelBuilder model(*database());
    model.inLeaf([&](xjdb::Transaction& leaf) { EXPECT_EQ(0, leaf.openElement(helix)->erase(true)); });
    ASSERT_TRUE(waitFrames(2));
    const QImage erased = grab();
    for (const osg::Vec3d& onHelix : {osg::Vec3d(60, 5, 1.25), osg::Vec3d(55, 0, 2.5), osg::Vec3d(60, -5, 3.75)})
        EXPECT_TRUE(differsNear(drawn, erased, windowOf(onHelix), 2))
            << onHelix.x() << ", " << onHelix.y() << ", " << onHelix.z();
}

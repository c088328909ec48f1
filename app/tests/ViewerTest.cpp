// The viewer widget under a real X server: what it draws, the start-up
// camera, the camera operations and their numbers, zooming about the cursor
// with real wheel events, and the translation of Qt input.

#include "scene/CameraOperations.h"
#include "scene/ElementNode.h"
#include "scene/SceneColors.h"
#include "sketch/SketchEnvironment.h"

#include "ViewerTestSupport.h"

#include <xjap/EnvManager.h>

#include <osg/Viewport>

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

using viewtest::waitFor;

namespace {

constexpr double kTolerance = 1e-6;

void expectNear(const osg::Vec3d& expected, const osg::Vec3d& actual, double tolerance = kTolerance)
{
    EXPECT_NEAR(expected.x(), actual.x(), tolerance);
    EXPECT_NEAR(expected.y(), actual.y(), tolerance);
    EXPECT_NEAR(expected.z(), actual.z(), tolerance);
}

bool near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

int countPixels(const QImage& image, const QColor& colour, int tolerance)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += near(image.pixelColor(x, y), colour, tolerance) ? 1 : 0;
    return count;
}

QColor toQColor(const osg::Vec4& c)
{
    return QColor::fromRgbF(c.r(), c.g(), c.b());
}

// The world point of a window point on the plane through `point` facing the camera.
osg::Vec3d unprojectOnPlane(osg::Camera* camera, double x, double y, const osg::Vec3d& point)
{
    const osg::Matrixd toWorld = osg::Matrixd::inverse(camera->getViewMatrix() * camera->getProjectionMatrix() *
                                                       camera->getViewport()->computeWindowMatrix());
    const osg::Vec3d nearPoint = osg::Vec3d(x, y, 0.0) * toWorld;
    const osg::Vec3d farPoint = osg::Vec3d(x, y, 1.0) * toWorld;
    osg::Vec3d eye, centre, up;
    camera->getViewMatrixAsLookAt(eye, centre, up);
    osg::Vec3d normal = centre - eye;
    normal.normalize();
    const osg::Vec3d ray = farPoint - nearPoint;
    const double t = ((point - nearPoint) * normal) / (ray * normal);
    return nearPoint + ray * t;
}

class ViewerTest : public viewtest::ViewerFixture {
protected:
    void sendWheel(const QPoint& position, int delta)
    {
        QWidget* gl = widget->getGLWidget();
        QWheelEvent event(QPointF(position), QPointF(gl->mapToGlobal(position)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(gl, &event);
    }

    // The window position OpenSceneGraph sees for a widget position.
    osg::Vec2d windowPoint(const QPoint& position) const
    {
        const QPointF p = widget->getOsgGLWidget()->toWindowPosition(QPointF(position));
        return osg::Vec2d(p.x(), p.y());
    }
};

}  // namespace

TEST_F(ViewerTest, StartsAtTheIsometricHomeInPerspective)
{
    osg::Vec3d eye, centre, up;
    manipulator->getTransformation(eye, centre, up);
    expectNear(osg::Vec3d(115.47, -115.47, 115.47), eye, 0.01);
    expectNear(osg::Vec3d(), centre);
    expectNear(osg::Vec3d(-0.408, 0.408, 0.816), up, 0.001);
    double fovy, aspect, zNear, zFar;
    ASSERT_TRUE(camera()->getProjectionMatrixAsPerspective(fovy, aspect, zNear, zFar));
    EXPECT_NEAR(30.0, fovy, 1e-9);
    EXPECT_FALSE(manipulator->getAllowThrow());
}

// The view hands the model's size to the manipulator after every change.
TEST_F(ViewerTest, ModelSizeFollowsTheDatabase)
{
    viewtest::ModelBuilder model(*database());
    const xjdb::ElementId sketchId = model.rectangleSketch(300, 400);
    EXPECT_NEAR(250.0, manipulator->getModelSize(), 1e-3);
    EXPECT_NEAR(2500.0, manipulator->getClipRange(), 1e-2);
    model.inLeaf([&](xjdb::Transaction& leaf) { leaf.openElement(sketchId)->erase(true); });
    EXPECT_EQ(100.0, manipulator->getModelSize());
    EXPECT_EQ(1000.0, manipulator->getClipRange());
}

TEST_F(ViewerTest, StandardViewsLookAlongTheirAxesFromTheSameDistance)
{
    struct Case {
        const char* name;
        void (*operation)(osgViewer::View*);
        osg::Vec3d direction;
        osg::Vec3d up;
    };
    const double s = 1.0 / std::sqrt(3.0);
    const Case cases[] = {
        {"front", setFrontView, {0, 1, 0}, {0, 0, 1}},     {"back", setBackView, {0, -1, 0}, {0, 0, 1}},
        {"left", setLeftView, {1, 0, 0}, {0, 0, 1}},       {"right", setRightView, {-1, 0, 0}, {0, 0, 1}},
        {"top", setTopView, {0, 0, -1}, {0, 1, 0}},        {"bottom", setBottomView, {0, 0, 1}, {0, -1, 0}},
        {"isometric", setIsometricView, {-s, s, -s}, {-0.408248, 0.408248, 0.816497}},
    };
    manipulator->setTransformation(osg::Vec3d(10, 20, 330), osg::Vec3d(10, 20, 30), osg::Vec3d(0, 1, 0));
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        test.operation(osgView);
        osg::Vec3d direction;
        ASSERT_TRUE(getViewDirection(osgView, direction));
        expectNear(test.direction, direction, 1e-6);
        osg::Vec3d eye, centre, up;
        manipulator->getTransformation(eye, centre, up);
        expectNear(osg::Vec3d(10, 20, 30), centre, 1e-6);
        EXPECT_NEAR(300.0, (eye - centre).length(), 1e-6);
        expectNear(test.up, up, 1e-5);
    }

    // Normal to the default sketch plane: down the negative Z axis with +Y up.
    setViewNormalToPlane(osgView, xj3d::SketchPlane(xjge::Vector3(0, 0, 7), xjge::Vector3(0, 0, 1),
                                                    xjge::Vector3(1, 0, 0)));
    osg::Vec3d eye, centre, up;
    manipulator->getTransformation(eye, centre, up);
    expectNear(osg::Vec3d(10, 20, 7), centre, 1e-9);
    expectNear(osg::Vec3d(10, 20, 307), eye, 1e-6);
    expectNear(osg::Vec3d(0, 1, 0), up, 1e-9);
}

TEST_F(ViewerTest, ProjectionSwitchesAndFits)
{
    osg::Vec3d eye, centre, up;
    manipulator->getTransformation(eye, centre, up);
    const double distance = (eye - centre).length();

    // Orthographic of the same apparent size: half-height d tan 15 degrees.
    setOrthoProjection(osgView);
    double left, right, bottom, top, zNear, zFar;
    ASSERT_TRUE(camera()->getProjectionMatrixAsOrtho(left, right, bottom, top, zNear, zFar));
    EXPECT_NEAR(distance * std::tan(15.0 * M_PI / 180.0), top, 1e-6 * distance);
    EXPECT_EQ(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR, camera()->getComputeNearFarMode());
    setOrthoProjection(osgView);  // already orthographic: nothing changes
    double top2;
    camera()->getProjectionMatrixAsOrtho(left, right, bottom, top2, zNear, zFar);
    EXPECT_EQ(top, top2);

    // And back: the distance is not restored but shrinks to about 0.464 of it.
    setPerspectiveProjection(osgView);
    manipulator->getTransformation(eye, centre, up);
    EXPECT_NEAR(0.4641, (eye - centre).length() / distance, 1e-4);
    double fovy, aspect;
    ASSERT_TRUE(camera()->getProjectionMatrixAsPerspective(fovy, aspect, zNear, zFar));
    EXPECT_NEAR(30.0, fovy, 1e-9);
    EXPECT_EQ(osg::CullSettings::COMPUTE_NEAR_FAR_USING_BOUNDING_VOLUMES, camera()->getComputeNearFarMode());

    // Perspective fit: the sphere fills the vertical field of view.
    setIsometricView(osgView);
    fitViewToBound(osgView, osg::BoundingSphere(osg::Vec3(5, 6, 7), 40.0f));
    manipulator->getTransformation(eye, centre, up);
    expectNear(osg::Vec3d(5, 6, 7), centre, 1e-5);
    camera()->getProjectionMatrixAsPerspective(fovy, aspect, zNear, zFar);
    double expected = 40.0 / std::tan(fovy * M_PI / 360.0);
    if (aspect < 1.0)
        expected /= aspect;
    EXPECT_NEAR(expected, (eye - centre).length(), 1e-6 * expected);
    expectNear(isometricViewDirection(), (centre - eye) / (centre - eye).length(), 1e-9);

    // Orthographic fit of a view twice as wide as high: height 2.1 r, width 4.2 r.
    camera()->setProjectionMatrixAsOrtho(-20, 20, -10, 10, 1, 1000);
    fitViewToBound(osgView, osg::BoundingSphere(osg::Vec3(1, 2, 3), 10.0f));
    ASSERT_TRUE(camera()->getProjectionMatrixAsOrtho(left, right, bottom, top, zNear, zFar));
    EXPECT_NEAR(21.0, top - bottom, 1e-9);
    EXPECT_NEAR(42.0, right - left, 1e-9);
    manipulator->getTransformation(eye, centre, up);
    expectNear(osg::Vec3d(1, 2, 3), centre, 1e-5);
    EXPECT_NEAR(0.0, (zNear + zFar) * 0.5 - (eye - centre).length(), 1e-6 * (eye - centre).length());

    // An empty scene fits a sphere of radius 100.
    fitViewToBound(osgView, osg::BoundingSphere(osg::Vec3(0, 0, 0), 0.0f));
    camera()->getProjectionMatrixAsOrtho(left, right, bottom, top, zNear, zFar);
    EXPECT_NEAR(210.0, top - bottom, 1e-9);
}

TEST_F(ViewerTest, FitWhileSketchingCentresOnTheSketchPlane)
{
    auto environment = std::make_shared<SketchEnvironment>();
    environment->sketchPlane =
        xj3d::SketchPlane(xjge::Vector3(0, 0, 50), xjge::Vector3(0, 0, 1), xjge::Vector3(1, 0, 0));
    ASSERT_EQ(0, app->getEnvManager()->pushEnvironment(environment));
    fitViewToBound(osgView, osg::BoundingSphere(osg::Vec3(3, 4, 5), 10.0f));
    osg::Vec3d eye, centre, up;
    manipulator->getTransformation(eye, centre, up);
    expectNear(osg::Vec3d(3, 4, 50), centre, 1e-5);
    ASSERT_EQ(0, app->getEnvManager()->popEnvironment(false));
}

TEST_F(ViewerTest, OrthographicWheelZoomKeepsThePointUnderTheCursor)
{
    setOrthoProjection(osgView);
    setIsometricView(osgView);
    ASSERT_TRUE(waitFrames(2));
    const QPoint cursor(600, 150);
    const osg::Vec2d at = windowPoint(cursor);
    osg::Vec3d eye, centre, up;
    manipulator->getTransformation(eye, centre, up);
    const osg::Vec3d before = unprojectOnPlane(camera(), at.x(), at.y(), centre);
    double left, right, bottom, top, zNear, zFar;
    camera()->getProjectionMatrixAsOrtho(left, right, bottom, top, zNear, zFar);
    const double width = right - left;

    sendWheel(cursor, 120);  // up: the visible area grows by the wheel factor
    ASSERT_TRUE(waitFrames(3));
    camera()->getProjectionMatrixAsOrtho(left, right, bottom, top, zNear, zFar);
    EXPECT_NEAR(width * (1.0 + manipulator->getWheelZoomFactor()), right - left, 1e-6 * width);
    expectNear(before, unprojectOnPlane(camera(), at.x(), at.y(), centre), 1e-6 * width);

    sendWheel(cursor, -120);
    ASSERT_TRUE(waitFrames(3));
    camera()->getProjectionMatrixAsOrtho(left, right, bottom, top, zNear, zFar);
    EXPECT_NEAR(width * (1.0 + manipulator->getWheelZoomFactor()) * (1.0 - manipulator->getWheelZoomFactor()),
                right - left, 1e-6 * width);
    expectNear(before, unprojectOnPlane(camera(), at.x(), at.y(), centre), 1e-6 * width);
}

TEST_F(ViewerTest, PerspectiveWheelZoomKeepsThePointUnderTheCursor)
{
    ASSERT_TRUE(waitFrames(2));
    const QPoint cursor(200, 420);
    const osg::Vec2d at = windowPoint(cursor);
    osg::Vec3d eye, centre, up;
    manipulator->getTransformation(eye, centre, up);
    const double distance = (eye - centre).length();
    const osg::Vec3d before = unprojectOnPlane(camera(), at.x(), at.y(), centre);

    sendWheel(cursor, -120);  // down: closer
    ASSERT_TRUE(waitFrames(3));
    osg::Vec3d eye2, centre2, up2;
    manipulator->getTransformation(eye2, centre2, up2);
    EXPECT_LT((eye2 - centre2).length(), distance);
    expectNear(before, unprojectOnPlane(camera(), at.x(), at.y(), centre), 1e-6 * distance);
}

// An eye on the orbit centre gives Open CASCADE a direction of no length:
// that wheel step is skipped, the program goes on drawing.
TEST_F(ViewerTest, DegeneratePerspectiveZoomIsSkipped)
{
    manipulator->setCenter(osg::Vec3d(1, 2, 3));
    manipulator->setDistance(0.0);
    ASSERT_TRUE(waitFrames(2));
    sendWheel(QPoint(300, 300), 120);
    ASSERT_TRUE(waitFrames(3));
    EXPECT_EQ(osg::Vec3d(1, 2, 3), manipulator->getCenter());
    EXPECT_EQ(0.0, manipulator->getDistance());
}

TEST_F(ViewerTest, InvertedWheelSettingNegatesTheZoomFactor)
{
    const double normal = manipulator->getWheelZoomFactor();
    app->getSettings()->invertMouseWheelZoom = true;
    ViewerWidget inverted;
    app->getSettings()->invertMouseWheelZoom = false;
    auto* invertedManipulator = dynamic_cast<CameraManipulator3d*>(inverted.getOsgView()->getCameraManipulator());
    ASSERT_NE(nullptr, invertedManipulator);
    EXPECT_EQ(-normal, invertedManipulator->getWheelZoomFactor());
    app->setOsgView(osgView);
}

// A viewer widget that goes takes its view from the application, but not a
// view another viewer has handed on since: the next change of the document
// then asks no view for a frame instead of a freed one.
TEST_F(ViewerTest, AViewerThatGoesTakesOnlyItsOwnViewFromTheApplication)
{
    {
        ViewerWidget replaced;
        ASSERT_EQ(replaced.getOsgView(), app->getOsgView());
        app->setOsgView(osgView);
    }
    EXPECT_EQ(osgView, app->getOsgView());
    {
        ViewerWidget gone;
        ASSERT_EQ(gone.getOsgView(), app->getOsgView());
    }
    EXPECT_EQ(nullptr, app->getOsgView());
    viewtest::ModelBuilder model(*database());
    for (const xjdb::ElementId& plane : model.principalDatumPlanes())
        EXPECT_NE(nullptr, scene->getElementNode(plane));
    app->setOsgView(osgView);
}

TEST_F(ViewerTest, EscapeDoesNotEndTheViewerAndHiddenWidgetsDrawNothing)
{
    QTest::keyClick(widget->getGLWidget(), Qt::Key_Escape);
    ASSERT_TRUE(waitFrames(3));
    EXPECT_FALSE(widget->done());

    widget->hide();
    ASSERT_TRUE(waitFor([this] { return !widget->windowHandle()->isExposed(); }));
    QTest::qWait(50);  // let a frame already asked for be drawn
    const unsigned hidden = frameNumber();
    QTest::qWait(200);
    EXPECT_EQ(hidden, frameNumber());
    widget->show();
    EXPECT_TRUE(waitFrames(2));
}

// An extruded block and the three datum planes, fitted in the isometric
// orthographic view the program starts with: the block's lit grey-blue faces
// fill the middle, the datum planes' borders show, the corners keep the
// clear colour.
TEST_F(ViewerTest, DrawsTheSolidAndTheDatumPlanes)
{
    viewtest::ModelBuilder model(*database());
    model.principalDatumPlanes();
    const xjdb::ElementId block = model.extrudedRectangle(-20, -10, 40, 20, 15);
    ASSERT_NE(nullptr, scene->getElementNode(block));
    scene->refitDatumPlanes(database());
    setOrthoProjection(osgView);
    app->setActiveViewIsometric();
    app->fitActiveViewToScene();
    ASSERT_TRUE(waitFrames(3));

    const QImage image = grab().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(image.isNull());
    const QColor clear = QColor::fromRgbF(0.91, 0.918, 0.929);
    EXPECT_TRUE(near(image.pixelColor(2, 2), clear, 2));
    EXPECT_TRUE(near(image.pixelColor(image.width() - 3, image.height() - 3), clear, 2));

    // Left of the middle (where the world axes are) lies the block's front
    // face, lit from the eye.
    const QPoint onFace(image.width() * 3 / 10, image.height() * 9 / 20);
    const QColor middle = image.pixelColor(onFace);
    EXPECT_LT(middle.red(), middle.green());
    EXPECT_LT(middle.green(), middle.blue());
    EXPECT_GT(middle.red(), 60) << "lit, not black";
    EXPECT_FALSE(near(middle, clear, 30));
    int face = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            face += (c.red() + 4 < c.green() && c.green() + 4 < c.blue() && c.red() > 40 && c.blue() < 220) ? 1 : 0;
        }
    }
    EXPECT_GT(face, image.width() * image.height() / 50);

    EXPECT_GT(countPixels(image, toQColor(osg::Vec4(0.47f, 0.32f, 0.32f, 1.0f)), 40), 200)
        << "the datum planes' borders";

    // Selecting the block turns its faces green.
    scene->getElementNode(block)->setSelected(true);
    ASSERT_TRUE(waitFrames(2));
    const QColor selected = grab().convertToFormat(QImage::Format_RGB32).pixelColor(onFace);
    EXPECT_GT(selected.green(), selected.red() + 40);
    EXPECT_GT(selected.green(), selected.blue() + 40);
}

// Cursors, node colouring, window polytopes, and the view's element and
// snap-point picks.

#include "commands/CmdEventHandlerMgr.h"
#include "scene/Cursors.h"
#include "scene/SceneUtils.h"
#include "snap/SnapObject.h"

#include "ViewerTestSupport.h"

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/MatrixTransform>
#include <osg/Polytope>
#include <osg/Viewport>

#include <QBitmap>

// Checks the viewer's scene helpers: the cursor set, colours written into geometries, the
// world-space region under a window rectangle, and picking in a live view. The first three tests
// call the helpers directly on small objects. The pick test runs in the viewer fixture, builds a
// block, and projects world points to window pixels to learn where to point. The snap classes
// declared before it are the candidates handed to the view's snap search, one of them of a foreign
// kind.
TEST(CursorTest, TypesOutsideOneToFourGiveTheArrow)
{
    CursorSet* cursors = CursorSet::instance();
    EXPECT_EQ(cursors, CursorSet::instance());
    for (int type : {0, 5, -1})
        EXPECT_EQ(Qt::ArrowCursor, cursors->getCursor(type).shape()) << type;
    // Both tables are indexed by type - 1, so type 2 expects a 41 by 41 pixmap with its hot spot
    // at (20, 20), the middle pixel.
    const QSize sizes[] = {QSize(13, 13), QSize(41, 41), QSize(23, 23), QSize(23, 23)};
    const QPoint hotSpots[] = {QPoint(6, 6), QPoint(20, 20), QPoint(6, 16), QPoint(6, 16)};
    for (int type = 1; type <= 4; ++type) {
        const QCursor& cursor = cursors->getCursor(type);
        EXPECT_EQ(Qt::BitmapCursor, cursor.shape());
        EXPECT_EQ(sizes[type - 1], cursor.pixmap().size());
        EXPECT_EQ(hotSpots[type - 1], cursor.hotSpot());
    }
    // The cross: black centre lines on a transparent ground.
    const QImage cross = cursors->getCursor(2).pixmap().toImage();
    // Column 20 is the middle of 41, so (20, 5) lies on the vertical line; (5, 5) is off both
    // lines and must stay fully transparent.
    EXPECT_EQ(qRgba(0, 0, 0, 255), cross.pixel(20, 5));
    EXPECT_EQ(0, qAlpha(cross.pixel(5, 5)));
}

TEST(SetNodeColorTest, RecoloursGeometriesBelowGroups)
{
    osg::ref_ptr<osg::Geometry> perVertex = new osg::Geometry;
    // The geometry owns this array. The raw pointer is read after the recolouring, so the test
    // relies on the colours being written into the same array and not into a new one.
    auto* colours = new osg::Vec4Array(3);
    perVertex->setColorArray(colours, osg::Array::BIND_PER_VERTEX);
    osg::ref_ptr<osg::Geometry> plain = new osg::Geometry;
    osg::ref_ptr<osg::MatrixTransform> group = new osg::MatrixTransform;
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(plain);
    group->addChild(perVertex);
    group->addChild(geode);

    const osg::Vec4 red(1, 0, 0, 1);
    EXPECT_TRUE(setNodeColor(group, red));
    ASSERT_EQ(3u, colours->size());
    for (const osg::Vec4& c : *colours)
        EXPECT_EQ(red, c);
    EXPECT_EQ(osg::Array::BIND_PER_VERTEX, perVertex->getColorArray()->getBinding());
    // A geometry that had no colours must get a new array with a single entry, bound to the whole
    // geometry.
    auto* overall = dynamic_cast<osg::Vec4Array*>(plain->getColorArray());
    ASSERT_NE(nullptr, overall);
    EXPECT_EQ(1u, overall->size());
    EXPECT_EQ(red, overall->front());
    EXPECT_EQ(osg::Geometry::BIND_OVERALL, plain->getColorBinding());

    // A bare node has neither geometry nor children, so nothing is recoloured and the result is
    // false.
    osg::ref_ptr<osg::Node> neither = new osg::Node;
    EXPECT_FALSE(setNodeColor(neither, red));
}

TEST(WindowPolytopeTest, RectangleOfTheWindowInWorldSpace)
{
    osg::ref_ptr<osg::Camera> camera = new osg::Camera;
    // The 200 by 100 viewport shows 200 by 100 world units centred on the origin, so a pixel is
    // one unit and window (110, 60) is world (10, 10).
    camera->setViewport(0, 0, 200, 100);
    camera->setProjectionMatrixAsOrtho(-100, 100, -50, 50, -1000, 1000);
    camera->setViewMatrix(osg::Matrixd::identity());

    osg::Polytope untouched;
    // Without a camera the polytope must be left as it was, here with no planes.
    computeWindowPolytope(nullptr, 0, 0, 10, 10, untouched);
    EXPECT_TRUE(untouched.getPlaneList().empty());

    // Window (110, 60)-(90, 40) in either order: world x -10..10, y -10..10.
    osg::Polytope box;
    computeWindowPolytope(camera, 110, 60, 90, 40, box);
    ASSERT_EQ(5u, box.getPlaneList().size());
    EXPECT_TRUE(box.contains(osg::Vec3f(0, 0, 0)));
    EXPECT_TRUE(box.contains(osg::Vec3f(9.9f, -9.9f, 0)));
    EXPECT_FALSE(box.contains(osg::Vec3f(10.5f, 0, 0)));
    EXPECT_FALSE(box.contains(osg::Vec3f(0, -10.5f, 0)));

    // A degenerate rectangle keeps only its window column.
    osg::Polytope column;
    // Both corners have x = 100, which is world x = 0, so points half a unit to either side are
    // out. Window y from 0 to 100 covers world -50 to 50, which includes y = 30.
    computeWindowPolytope(camera, 100, 0, 100, 100, column);
    EXPECT_TRUE(column.contains(osg::Vec3f(0, 30, 0)));
    EXPECT_FALSE(column.contains(osg::Vec3f(0.5f, 30, 0)));
    EXPECT_FALSE(column.contains(osg::Vec3f(-0.5f, 30, 0)));
}

namespace {

// A snap object at one point, as the program's snap points are.
class PointSnap : public SnapObject {
public:
    explicit PointSnap(const osg::Vec3d& point) : point(point) {}
    // Writes the point only when it lies inside the polytope; on false the caller's value is
    // unchanged.
    bool acceptPolytope(const osg::Polytope& polytope, osg::Vec3d& out) override
    {
        if (!polytope.contains(osg::Vec3f(point)))
            return false;
        out = point;
        return true;
    }
    // The marker is created on the first call and kept, because the test compares node pointers
    // and must get the same node each time.
    osg::ref_ptr<osg::Node> getMarkerNode() override
    {
        if (!marker)
            marker = createMarkerNode();
        return marker;
    }
    osg::ref_ptr<osg::Node> createMarkerNode() override { return new osg::Geode; }
    int getPointType() const override { return 4; }

    osg::Vec3d point;
    osg::ref_ptr<osg::Node> marker;
};

// Derives from the interface's base and not from the program's SnapObject, so it offers no
// polytope test and the snap search has to pass over it.
class ForeignSnap : public xjap::SnapObject {};

class ViewPickTest : public viewtest::ViewerFixture {
protected:
    // OpenSceneGraph multiplies row vectors from the left, so the matrices stand in the order
    // view, projection, window. Multiplying a Vec3d also divides by w, which makes this hold for
    // perspective too.
    osg::Vec2d windowOf(const osg::Vec3d& world) const
    {
        const osg::Matrixd toWindow =
            camera()->getViewMatrix() * camera()->getProjectionMatrix() * camera()->getViewport()->computeWindowMatrix();
        const osg::Vec3d p = world * toWindow;
        return osg::Vec2d(p.x(), p.y());
    }
};

}  // namespace

TEST_F(ViewPickTest, PicksElementsAndSnapPointsUnderTheCursor)
{
    // One event-handler manager however many documents wrap the view.
    View second(osgView);
    EXPECT_EQ(view->getCmdEventHandlerMgr(), second.getCmdEventHandlerMgr());
    // Equal pointers would not reveal a second manager left in the viewer, so its handler list is
    // counted as well.
    int managers = 0;
    for (const auto& handler : osgView->getEventHandlers())
        managers += dynamic_cast<CmdEventHandlerMgr*>(handler.get()) ? 1 : 0;
    EXPECT_EQ(1, managers);

    viewtest::ModelBuilder model(*database());
    const xjdb::ElementId block = model.extrudedRectangle(-20, -10, 40, 20, 15);
    app->fitActiveViewToScene();
    // windowOf reads the camera's current matrices, so the fit gets a few frames to take effect
    // before anything is projected.
    ASSERT_TRUE(waitFrames(3));

    const osg::Vec2d centre = windowOf(osg::Vec3d(0, 0, 7.5));
    EXPECT_EQ(std::list<xjdb::ElementId>{block}, view->pickElementIds(centre.x(), centre.y()));
    EXPECT_TRUE(view->pickElementIds(3, 3).empty()) << "an empty corner";

    // Hidden, it cannot be picked.
    model.inLeaf([&](xjdb::Transaction& leaf) { leaf.openElement(block)->hide(true); });
    EXPECT_TRUE(view->pickElementIds(centre.x(), centre.y()).empty());

    xjap::SnapObjectSet none;
    EXPECT_EQ(nullptr, view->snapPoint(centre.x(), centre.y(), none));
    auto near = std::make_shared<PointSnap>(osg::Vec3d(0.5, 0.25, 7.5));
    auto far = std::make_shared<PointSnap>(osg::Vec3d(500, 0, 0));
    // The only candidate near the cursor comes last, so the search must get past the foreign
    // object and the point 500 units away to find it.
    std::list<std::shared_ptr<xjap::SnapObject>> objects{std::make_shared<ForeignSnap>(), far, near};
    std::shared_ptr<xjap::SnapResult> result = view->snapPoint(centre.x(), centre.y(), objects);
    auto* point = dynamic_cast<SnapResultPoint*>(result.get());
    ASSERT_NE(nullptr, point);
    EXPECT_EQ(osg::Vec3d(0.5, 0.25, 7.5), point->getPoint());
    EXPECT_EQ(near, point->getSnapObject());
    EXPECT_EQ(near->getMarkerNode(), point->getMarkerNode()) << "the result shows its snap point's marker";

    // The scene shows the current result's marker, one at a time.
    scene->onSnapResultChanged(result, nullptr);
    EXPECT_TRUE(scene->getOverlayGroup()->containsNode(near->getMarkerNode()));
    // The arguments are the new result and the previous one; a null new result must take the old
    // marker away and leave the overlay group empty.
    scene->onSnapResultChanged(nullptr, result);
    EXPECT_EQ(0u, scene->getOverlayGroup()->getNumChildren());
}

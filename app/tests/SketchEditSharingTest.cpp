// The edited sketch's entities share their drawing state: selecting,
// hovering or gripping one entity changes its look only, in the pictures
// the real main window draws and in the scene's state, and a click still
// picks the single entity under the cursor.

#include "GizmoTestSupport.h"

#include "scene/SketchEntityElementNode.h"
#include "shell/Application.h"

#include <xj3d/SketchCurve.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPoint.h>
#include <xjap/SelManager.h>

#include <osg/LineWidth>
#include <osg/Point>

#include <QImage>
#include <QOpenGLWidget>

#include <cstdlib>
#include <map>
#include <string>

namespace gizmotest {
namespace {

using V2 = xjge::Vector2;

// Draws three parallel lines, a construction line and a point in the application's window, changes
// the state of one of them and checks how all of them look. The check reads the grabbed frame and
// the scene nodes, so a look that spreads to a neighbour shows up in the pixels even where the
// node's own state is right. Line i lies at y = 1 + 2i, which lets the helpers find its sample
// point from the index alone. Every picture is taken after the window has settled, so it shows the
// result of the step before it.
const QColor kNormal(112, 48, 161);    // (0.44, 0.19, 0.63)
// Each channel is the colour's fraction times 255, rounded: 0.85 * 255 = 216.75 gives 217.
const QColor kSelected(0, 217, 0);     // (0, 0.85, 0)
const QColor kHovered(255, 99, 10);    // (1, 0.39, 0.04)
const QColor kConstruction(0, 0, 0);   // (0, 0, 0)

// Three steps in each channel allow for rounding on the way to the frame, and the colours compared
// here lie much further apart. Alpha is not compared.
bool sameColour(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
           std::abs(a.blue() - b.blue()) <= 3;
}

// Pixels of the colour in the 7 x 7 square around p.
int pixelsNear(const QImage& picture, const QPoint& p, const QColor& colour)
{
    // Positions outside the picture are passed over, so the count runs from 0 to 49 and is 0 for
    // an empty picture.
    int count = 0;
    for (int y = p.y() - 3; y <= p.y() + 3; ++y)
        for (int x = p.x() - 3; x <= p.x() + 3; ++x)
            if (picture.rect().contains(x, y) && sameColour(picture.pixelColor(x, y), colour))
                ++count;
    return count;
}

class SketchEditSharingTest : public GizmoAppTest {
protected:
    // The order is needed: the sketch must be open before entities can be added to it, and the
    // camera is set before the tests turn sketch positions into widget points.
    void SetUp() override
    {
        GizmoAppTest::SetUp();
        startInFreshDocument();
        enterNewSketch();
        lookFromTop(osg::BoundingSphere(osg::Vec3d(6, 4, 0), 12.0));
        // Three neighbours of one look, a construction line and a point,
        // clear of the working plane's axes.
        for (int i = 0; i < 3; ++i)
            lines.push_back(line(V2(0, 1.0 + 2.0 * i), V2(10, 1.0 + 2.0 * i), false));
        // y = 7 is 1 + 2 * 3, so onLine(3) gives the sample point of this line although it is not
        // in lines.
        construction = line(V2(0, 7), V2(10, 7), true);
        point = addToSketch([&] {
            xj3d::SketchPoint* e = nullptr;
            xj3d::SketchPoint::create(db, V2(12, 4), e);
            return e;
        });
        settle();
    }

    // The construction flag is set inside the callback, before the entity is handed back. If the
    // creation gives no entity, the null goes back to addToSketch.
    xjdb::ElementId line(const V2& a, const V2& b, bool isConstruction)
    {
        return addToSketch([&] {
            xj3d::SketchLine* e = nullptr;
            xj3d::SketchLine::create(db, a, b, e);
            if (e && isConstruction)
                e->setConstruction(true);
            return e;
        });
    }

    // Looked up by id on every call, so a check after a drag reads the element as it is then.
    template <class Entity>
    const Entity* get(const xjdb::ElementId& id) const
    {
        return Entity::cast(db->getElement(id));
    }

    // A quarter along line i, away from the grips at its ends and middle.
    QPoint onLine(int i) const { return widgetPoint(onPlane(V2(2.5, 1.0 + 2.0 * i))); }

    QImage picture()
    {
        settle();
        auto* glWidget = qobject_cast<QOpenGLWidget*>(gl());
        EXPECT_NE(nullptr, glWidget);
        // Without a GL widget the picture is empty; the checks then find no pixel of any colour
        // instead of failing on a null pointer.
        return glWidget ? glWidget->grabFramebuffer() : QImage();
    }

    // Null when the scene has no node for the id or the node is of another type.
    SketchEntityElementNode* nodeOf(const xjdb::ElementId& id) const
    {
        return dynamic_cast<SketchEntityElementNode*>(app->getActiveScene()->getElementNode(id));
    }

    // Reads the first entry of the colour array. Without one it returns four zeros, which equal
    // none of the expected colours.
    static osg::Vec4 colourOf(const SketchEntityElementNode* node)
    {
        const auto* colours = dynamic_cast<const osg::Vec4Array*>(node->getGeometry()->getColorArray());
        return colours && !colours->empty() ? colours->front() : osg::Vec4();
    }

    // Looks only at the state set of the geometry itself, not at what it inherits. A missing width
    // comes back as 0, which matches neither 2 nor 1.
    static float lineWidthOf(const SketchEntityElementNode* node)
    {
        const osg::StateSet* state = node->getGeometry()->getStateSet();
        const auto* width =
            state ? dynamic_cast<const osg::LineWidth*>(state->getAttribute(osg::StateAttribute::LINEWIDTH)) : nullptr;
        return width ? width->getWidth() : 0.0f;
    }

    // Every entity's look, in the picture and in its node, by name.
    void expectLooks(const std::map<int, QColor>& lineColours, const char* when)
    {
        // One frame serves all the checks of a call. The map names the lines to check, so a caller
        // can leave out a line that has moved; the construction line and the point are checked
        // every time.
        const QImage shown = picture();
        for (const auto& [i, colour] : lineColours) {
            EXPECT_GT(pixelsNear(shown, onLine(i), colour), 0) << when << ": line " << i << " in the picture";
            // The expected colour being there is not enough: a line drawn twice could show two
            // looks, so the other two must be absent from the whole square.
            for (const QColor& other : {kNormal, kSelected, kHovered})
                if (other != colour)
                    EXPECT_EQ(0, pixelsNear(shown, onLine(i), other)) << when << ": line " << i;
            const SketchEntityElementNode* node = nodeOf(lines[i]);
            ASSERT_NE(nullptr, node);
            EXPECT_FLOAT_EQ(2.0f, lineWidthOf(node)) << when << ": line " << i << " keeps its width";
        }
        EXPECT_GT(pixelsNear(shown, onLine(3), kConstruction), 0) << when << ": the construction line";
        EXPECT_EQ(0, pixelsNear(shown, onLine(3), kNormal)) << when << ": the construction line";
        EXPECT_FLOAT_EQ(1.0f, lineWidthOf(nodeOf(construction))) << when;
        EXPECT_GT(pixelsNear(shown, widgetPoint(onPlane(V2(12, 4))), kNormal), 0) << when << ": the point";
        const osg::StateSet* pointState = nodeOf(point)->getGeometry()->getStateSet();
        const auto* size = pointState ? dynamic_cast<const osg::Point*>(pointState->getAttribute(osg::StateAttribute::POINT))
                                      : nullptr;
        ASSERT_NE(nullptr, size) << when;
        EXPECT_FLOAT_EQ(8.0f, size->getSize()) << when;
    }

    // The width of line i in pixels, across it at the sample point.
    int thicknessOf(const QImage& shown, int i, const QColor& colour) const
    {
        // The lines are horizontal, so a single column of 13 pixels crosses them at a right angle.
        // Only pixels of the given colour count, so a selected line has to be measured with the
        // selected colour.
        const QPoint p = onLine(i);
        int count = 0;
        for (int y = p.y() - 6; y <= p.y() + 6; ++y)
            if (shown.rect().contains(p.x(), y) && sameColour(shown.pixelColor(p.x(), y), colour))
                ++count;
        return count;
    }

    std::vector<xjdb::ElementId> lines;
    xjdb::ElementId construction;
    xjdb::ElementId point;
};

TEST_F(SketchEditSharingTest, SelectingHoveringAndGrippingOneEntityLeaveItsNeighboursLookAlone)
{
    expectLooks({{0, kNormal}, {1, kNormal}, {2, kNormal}}, "at rest");
    // Measured at rest and used as the reference below, so the test does not depend on a fixed
    // number of pixels.
    const int normalThickness = thicknessOf(picture(), 0, kNormal);
    EXPECT_GE(normalThickness, 2);

    select({xjap::Selection(lines[1])});
    // The three are the two ends, looked up below, and the middle, which the drag takes hold of.
    ASSERT_EQ(3u, gizmoCount()) << "the grips of the selected line only";
    const auto* middle = get<xj3d::SketchLine>(lines[1]);
    EXPECT_NE(nullptr, gripAt<SketchLineGripGizmo>(middle->getStartPoint()));
    EXPECT_NE(nullptr, gripAt<SketchLineGripGizmo>(middle->getEndPoint()));
    expectLooks({{0, kNormal}, {1, kSelected}, {2, kNormal}}, "the middle line selected");
    EXPECT_EQ(normalThickness, thicknessOf(picture(), 1, kSelected)) << "the selected line keeps its width";
    EXPECT_EQ(normalThickness, thicknessOf(picture(), 2, kNormal)) << "and its neighbour too";
    EXPECT_EQ(osg::Vec4(0.44f, 0.19f, 0.63f, 1.0f), colourOf(nodeOf(lines[0])));
    EXPECT_EQ(osg::Vec4(0.44f, 0.19f, 0.63f, 1.0f), colourOf(nodeOf(lines[2])));

    moveTo(onLine(2));
    expectLooks({{0, kNormal}, {1, kSelected}, {2, kHovered}}, "the top line hovered");

    // y = -3 is below every line, so nothing is under the cursor.
    moveTo(widgetPoint(onPlane(V2(5, -3))));
    expectLooks({{0, kNormal}, {1, kSelected}, {2, kNormal}}, "the hover gone");

    // A grip drag moves the selected line; its neighbours keep their place
    // and look, and the moved line its own look.
    dragAlong(widgetPoint(onPlane(V2(5, 3))), {widgetPoint(onPlane(V2(5, 3.5))), widgetPoint(onPlane(V2(5, 4)))});
    // The drag takes the middle grip from y = 3 to 4. The tolerance allows for the cursor's
    // position being whole pixels.
    EXPECT_NEAR(4.0, get<xj3d::SketchLine>(lines[1])->getStartPoint().y(), 0.2);
    EXPECT_EQ(V2(0, 1), get<xj3d::SketchLine>(lines[0])->getStartPoint());
    EXPECT_EQ(V2(0, 5), get<xj3d::SketchLine>(lines[2])->getStartPoint());
    // The moved line is sampled at y = 4, because onLine(1) still points to y = 3, which must now
    // be empty in both colours.
    const QImage moved = picture();
    EXPECT_GT(pixelsNear(moved, widgetPoint(onPlane(V2(2.5, 4))), kSelected), 0) << "the moved line";
    EXPECT_EQ(0, pixelsNear(moved, onLine(1), kSelected)) << "nothing left where it was";
    EXPECT_EQ(0, pixelsNear(moved, onLine(1), kNormal)) << "nothing left where it was";
    EXPECT_GT(pixelsNear(moved, onLine(0), kNormal), 0);
    EXPECT_GT(pixelsNear(moved, onLine(2), kNormal), 0);

    select({});
    const QImage after = picture();
    EXPECT_GT(pixelsNear(after, widgetPoint(onPlane(V2(2.5, 4))), kNormal), 0) << "the moved line, deselected";
    EXPECT_EQ(0, pixelsNear(after, widgetPoint(onPlane(V2(2.5, 4))), kSelected));
    expectLooks({{0, kNormal}, {2, kNormal}}, "deselected");
}

// Commands that show moving copies of curves (placing text, an array) hide
// the curves through their groups' masks; the batch must leave them out too.
TEST_F(SketchEditSharingTest, AnEntityHiddenThroughItsGroupMaskLeavesThePicture)
{
    ElementNode* hidden = nodeOf(lines[1]);
    ASSERT_NE(nullptr, hidden);
    // The mask is set on the group and not through the element's own visibility, so nothing but
    // the mask tells the drawing that the line is hidden.
    hidden->getGroup()->setNodeMask(0);
    const QImage without = picture();
    EXPECT_EQ(0, pixelsNear(without, onLine(1), kNormal)) << "the hidden line";
    EXPECT_GT(pixelsNear(without, onLine(0), kNormal), 0);
    EXPECT_GT(pixelsNear(without, onLine(2), kNormal), 0);
    // Has the node set its mask again, which must bring the line back with its normal look.
    hidden->updateNodeMask();
    expectLooks({{0, kNormal}, {1, kNormal}, {2, kNormal}}, "shown again");
}

TEST_F(SketchEditSharingTest, AClickPicksTheSingleEntityUnderTheCursor)
{
    xjap::SelManager* selections = app->getSelManager();
    // Starts at one side, jumps over the middle line and comes back to it, so each click has to
    // replace the selection made on another line.
    for (int i : {0, 2, 1}) {
        clickAt(onLine(i));
        const xjap::SelectionSet& picked = selections->getSelectionSet();
        ASSERT_EQ(1u, picked.count()) << "line " << i;
        EXPECT_EQ(lines[i], picked.items().begin()->getElementId()) << "line " << i;
        // The click was made on line i itself, yet the selected colour is expected there and not
        // the hover colour.
        expectLooks({{0, i == 0 ? kSelected : kNormal}, {1, i == 1 ? kSelected : kNormal},
                     {2, i == 2 ? kSelected : kNormal}},
                    ("line " + std::to_string(i) + " clicked").c_str());
    }
    clickAt(widgetPoint(onPlane(V2(12, 4))));
    ASSERT_EQ(1u, selections->getSelectionSet().count());
    EXPECT_EQ(point, selections->getSelectionSet().items().begin()->getElementId()) << "the point";
}

}  // namespace
}  // namespace gizmotest

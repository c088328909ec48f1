// Picking and box selection driven by real mouse events on the viewer's GL
// widget, over models built through the kernel and seen from the top.

#include "scene/BoxSelectRectangle.h"
#include "scene/ElementClasses.h"
#include "scene/ElementNode.h"
#include "scene/HighlightSet.h"
#include "scene/SelectionFilter.h"

#include "PickingTestSupport.h"

#include <xj3d/SketchCenterLine.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

using picktest::sameSet;
using picktest::setOf;
using xjap::Selection;

namespace {

// Mouse gestures are sent to the viewer and the selection manager's set is compared with what each
// gesture should yield. A test builds its model, looks down the z axis, turns model points into
// widget points and then clicks, hovers or drags. Pick flags, filters and mode stay on the select
// handler from one gesture to the next, so a test changes them before the step that needs them,
// and the fixture resets the handler around each test. The depth below puts the top faces, which
// the camera sees, at z = 20.
constexpr double kDepth = 20.0;

class PickingTest : public picktest::PickingFixture {
protected:
    // Two 40 x 30 boxes side by side, 20 apart.
    void buildTwoBoxes()
    {
        viewtest::ModelBuilder builder(*database());
        boxA = builder.extrudedRectangle(0, 0, 40, 30, kDepth);
        // This box spans x 60 to 100 and the other 0 to 40, which leaves a gap from 40 to 60 for
        // drags that should touch neither.
        boxB = builder.extrudedRectangle(60, 0, 40, 30, kDepth);
        // The camera is fitted to the model's bound, so this has to come after the boxes are built
        // and before a model point is turned into a widget point.
        lookFromTop();
    }

    QPoint topOf(const xjdb::ElementId& box) const
    {
        // The centre of the top face: 0 + 40 / 2 = 20 for the first box and 60 + 40 / 2 = 80 for
        // the second. An id other than boxA is taken as the second box.
        return toWidget(osg::Vec3d(box == boxA ? 20.0 : 80.0, 15.0, kDepth));
    }
    // A fixed point near the widget's corner, which relies on the fitted view leaving that corner
    // free of the model.
    QPoint emptySpot() const { return QPoint(5, 5); }

    // The box from one model corner to the other, dragged in the given
    // direction on the screen.
    void boxDrag(const osg::Vec3d& a, const osg::Vec3d& b, bool leftToRight,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier, const std::function<void()>& during = {})
    {
        QPoint from = toWidget(a), to = toWidget(b);
        // Direction decides between a window and a crossing box. Swapping both ends keeps the same
        // rectangle and reverses the drag: corners at x -5 and 45 with leftToRight false start the
        // drag at 45.
        if ((from.x() < to.x()) != leftToRight)
            std::swap(from, to);
        drag(from, to, modifiers, during);
    }

    void hide(const xjdb::ElementId& id)
    {
        viewtest::ModelBuilder builder(*database());
        // A failed ASSERT inside the lambda returns from the lambda alone; the check of the node's
        // flag below then shows whether the change reached the scene.
        builder.inLeaf([&](xjdb::Transaction& leaf) { ASSERT_EQ(0, leaf.openElement(id)->hide(true)); });
        ASSERT_TRUE((scene->getElementNode(id)->getFlags() & ElementNode::kHidden) != 0);
        // Frames are drawn before the caller goes on, so that its next pick meets the scene with
        // the element hidden.
        ASSERT_TRUE(waitFrames(2));
    }

    xjdb::ElementId boxA;
    xjdb::ElementId boxB;
};

// The map holds each shared edge or face once and counts from 1, while the index in a pick path
// counts from 0. Callers therefore add 1 before they look up a shape.
TopTools_IndexedMapOfShape subShapesOf(xjdb::Database* database, const xjdb::ElementId& id, TopAbs_ShapeEnum type)
{
    TopoDS_Shape shape;
    // EXPECT is used because ASSERT cannot stand in a function that returns a value. On failure
    // the map is empty, and the callers' range checks stop them before they index it.
    EXPECT_TRUE(elementClasses::getSolidShape(database->getElement(id), shape));
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(shape, type, map);
    return map;
}

}  // namespace

TEST_F(PickingTest, ClickPicksTheFaceEdgeOrElementTheFlagsAsk)
{
    buildTwoBoxes();
    // The second point lies on the line y = 30, the outline of the top face, so an edge and a face
    // are both within reach there.
    const osg::Vec3d faceCentre(20, 15, kDepth), backEdgeMiddle(20, 30, kDepth);
    struct Case {
        uint32_t flags;
        osg::Vec3d at;
        uint32_t type;
    };
    // When edges and elements are both asked for, the place decides: the edge wins on the outline
    // and the element in the middle of the face. When faces and elements are both asked for, the
    // result is the element.
    const Case cases[] = {
        {kPickElement, faceCentre, xjap::kSelElement},
        {kPickFace, faceCentre, xjap::kSelSolidFace},
        {kPickEdge, backEdgeMiddle, xjap::kSelSolidEdge},
        {kPickEdge | kPickElement, faceCentre, xjap::kSelElement},
        {kPickEdge | kPickElement, backEdgeMiddle, xjap::kSelSolidEdge},
        {kPickFace | kPickElement, backEdgeMiddle, xjap::kSelElement},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << test.flags);
        // Each case starts from an empty selection, so the single item found after the click comes
        // from that click.
        clearSelection();
        usePickFlags(test.flags);
        click(toWidget(test.at));
        ASSERT_EQ(1u, selection().count());
        const Selection picked = *selection().items().begin();
        EXPECT_EQ(test.type, picked.getType());
        EXPECT_EQ(boxA, picked.getElementId());
        if (test.type == xjap::kSelSolidFace) {
            // The top face: its centre at the extrusion depth, 40 x 30.
            ASSERT_EQ(1u, picked.getPath().size());
            const TopTools_IndexedMapOfShape faces = subShapesOf(database(), boxA, TopAbs_FACE);
            ASSERT_LT(picked.getPath()[0], unsigned(faces.Extent()));
            GProp_GProps props;
            BRepGProp::SurfaceProperties(faces(int(picked.getPath()[0]) + 1), props);
            // The mass of surface properties is the area, 40 x 30 = 1200. The bottom face has the
            // same area, so the height of the centre is what tells the top from it.
            EXPECT_NEAR(1200.0, props.Mass(), 1e-6);
            EXPECT_NEAR(kDepth, props.CentreOfMass().Z(), 1e-6);
            EXPECT_NEAR(kDepth, picked.getPickPosition().z(), 1e-3);
        }
        if (test.type == xjap::kSelSolidEdge) {
            ASSERT_EQ(1u, picked.getPath().size());
            const TopTools_IndexedMapOfShape edges = subShapesOf(database(), boxA, TopAbs_EDGE);
            ASSERT_LT(picked.getPath()[0], unsigned(edges.Extent()));
            BRepAdaptor_Curve curve(TopoDS::Edge(edges(int(picked.getPath()[0]) + 1)));
            // On a straight edge the middle parameter gives the middle point, here (20, 30, 20)
            // between x 0 and 40. The bottom edge lies right under it in this view but 20 lower,
            // so the distance check would reject it.
            const gp_Pnt middle = curve.Value((curve.FirstParameter() + curve.LastParameter()) / 2);
            EXPECT_NEAR(0.0, middle.Distance(gp_Pnt(20, 30, kDepth)), 1e-6);
        }
    }
}

TEST_F(PickingTest, ModifiersReplaceAddAndToggle)
{
    buildTwoBoxes();
    const Selection a(boxA), b(boxB);
    struct Step {
        const char* what;
        QPoint at;
        Qt::KeyboardModifiers modifiers;
        int mode;
        xjap::SelectionSet expected;
    };
    // The steps form one sequence, each starting from the selection the previous one left, so they
    // cannot be reordered alone. For example, the click that clears in mode 0 is what lets the
    // first step of mode 1 expect a single item.
    const Step steps[] = {
        {"click A", topOf(boxA), Qt::NoModifier, 0, setOf({a})},
        {"click B replaces", topOf(boxB), Qt::NoModifier, 0, setOf({b})},
        {"Ctrl adds A", topOf(boxA), Qt::ControlModifier, 0, setOf({a, b})},
        {"Ctrl drops B", topOf(boxB), Qt::ControlModifier, 0, setOf({a})},
        {"Ctrl on nothing keeps", emptySpot(), Qt::ControlModifier, 0, setOf({a})},
        {"click on nothing clears", emptySpot(), Qt::NoModifier, 0, setOf({})},
        {"add mode adds A", topOf(boxA), Qt::NoModifier, 1, setOf({a})},
        {"add mode adds B", topOf(boxB), Qt::NoModifier, 1, setOf({a, b})},
        {"add mode keeps on A again", topOf(boxA), Qt::NoModifier, 1, setOf({a, b})},
        {"add mode keeps on nothing", emptySpot(), Qt::NoModifier, 1, setOf({a, b})},
        {"add mode, Ctrl drops A", topOf(boxA), Qt::ControlModifier, 1, setOf({b})},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        selectHandler()->selectMode = step.mode;
        click(step.at, step.modifiers);
        EXPECT_TRUE(sameSet(step.expected, selection())) << selection().count() << " selected";
    }
    // The nodes' own highlight must agree with the manager's set, which holds the second box alone
    // after the last step.
    EXPECT_TRUE(scene->getElementNode(boxB)->isSelected());
    EXPECT_FALSE(scene->getElementNode(boxA)->isSelected());
}

TEST_F(PickingTest, WindowBoxTakesWhatLiesInsideCrossingBoxWhatItTouches)
{
    buildTwoBoxes();
    const Selection a(boxA), b(boxB);
    struct Case {
        const char* what;
        osg::Vec3d from, to;
        bool leftToRight;
        xjap::SelectionSet expected;
    };
    // The window that ends at x = 80 encloses the first box but cuts the second, which runs from
    // 60 to 100, so it yields the first alone. The crossing box from 80 back to 20 touches both.
    // The one from 55 to 45 stays inside the gap and yields nothing.
    const Case cases[] = {
        {"window round A", {-5, -5, kDepth}, {45, 35, kDepth}, true, setOf({a})},
        {"window over A and half of B", {-5, -5, kDepth}, {80, 35, kDepth}, true, setOf({a})},
        {"window over half of A", {-5, -5, kDepth}, {20, 35, kDepth}, true, setOf({})},
        {"crossing over half of A and half of B", {20, 10, kDepth}, {80, 20, kDepth}, false, setOf({a, b})},
        {"crossing over half of A", {-5, 10, kDepth}, {20, 20, kDepth}, false, setOf({a})},
        {"crossing between them", {45, 10, kDepth}, {55, 20, kDepth}, false, setOf({})},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        clearSelection();
        boxDrag(test.from, test.to, test.leftToRight);
        EXPECT_TRUE(sameSet(test.expected, selection())) << selection().count() << " selected";
    }

    // Ctrl toggles what the box yields.
    boxDrag({-5, -5, kDepth}, {105, 35, kDepth}, true);
    // The box before this one, from x -5 to 105, selected both. This one encloses the first box,
    // already selected, so Ctrl takes it out and the second remains.
    boxDrag({-5, -5, kDepth}, {45, 35, kDepth}, true, Qt::ControlModifier);
    EXPECT_TRUE(sameSet(setOf({b}), selection()));
}

TEST_F(PickingTest, RectangleIsDashedWhileDraggedLeftAndGoneAfterRelease)
{
    buildTwoBoxes();
    BoxSelectRectangle* rectangle = scene->getBoxSelectRectangle();
    ASSERT_NE(nullptr, rectangle);
    EXPECT_FALSE(rectangle->isShown());
    const QPoint start = toWidget({50, 15, kDepth});
    // Two of these start false and are expected true, so a callback that never ran would fail the
    // test.
    bool shownWhileDragging = false, dashed = true, solidAgain = false;
    drag(start, start + QPoint(-60, 20), Qt::NoModifier, [&] {
        shownWhileDragging = rectangle->isShown() && rectangle->getNumChildren() == 1;
        dashed = rectangle->isDashed();
        // The count is taken before the event is sent, because handled() waits for one more drag
        // event than this. Reading the outline without that wait could show its state from before
        // the move.
        const int before = recorder->count(osgGA::GUIEventAdapter::DRAG);
        // A move names no button as changed but reports the left one as held, which makes it a
        // continued drag.
        send(QEvent::MouseMove, start + QPoint(60, 20), Qt::NoButton, Qt::LeftButton);
        ASSERT_TRUE(handled(osgGA::GUIEventAdapter::DRAG, before));
        solidAgain = !rectangle->isDashed();
    });
    EXPECT_TRUE(shownWhileDragging);
    EXPECT_TRUE(dashed);
    EXPECT_TRUE(solidAgain) << "dragging back right of the press turns the outline solid";
    EXPECT_FALSE(rectangle->isShown());
}

TEST_F(PickingTest, HoverPreHighlightsWhatIsUnderTheCursor)
{
    buildTwoBoxes();
    usePickFlags(kPickElement, true);
    ElementNode* nodeA = scene->getElementNode(boxA);
    ElementNode* nodeB = scene->getElementNode(boxB);
    move(topOf(boxA));
    EXPECT_TRUE(nodeA->isPreSelected());
    move(topOf(boxB));
    EXPECT_FALSE(nodeA->isPreSelected());
    EXPECT_TRUE(nodeB->isPreSelected());
    move(emptySpot());
    EXPECT_FALSE(nodeB->isPreSelected());
    // Leaving the model must drop the preview object too, not merely the highlight on the node.
    EXPECT_EQ(nullptr, selectHandler()->getHoverPreview());

    usePickFlags(kPickFace, true);
    move(topOf(boxA));
    ASSERT_NE(nullptr, selectHandler()->getHoverPreview());
    // A copy is kept because the next move may replace the preview it was read from.
    const Selection hovered = selectHandler()->getHoverPreview()->getSelection();
    EXPECT_EQ(xjap::kSelSolidFace, hovered.getType());
    EXPECT_EQ(boxA, hovered.getElementId());
    move(topOf(boxA) + QPoint(3, 0));
    // Two selections count as the same when neither sorts before the other, so this needs just the
    // ordering operator.
    EXPECT_FALSE(hovered < selectHandler()->getHoverPreview()->getSelection() ||
                 selectHandler()->getHoverPreview()->getSelection() < hovered)
        << "the same face keeps its preview";

    // With click and box selection off the handler ignores even hovering.
    selectHandler()->clickSelect = false;
    selectHandler()->boxSelect = false;
    // Earlier in this test the same move dropped the preview. That it survives now shows the
    // handler did not act on the event.
    move(emptySpot());
    EXPECT_NE(nullptr, selectHandler()->getHoverPreview());
    EXPECT_EQ(0u, selection().count());
}

TEST_F(PickingTest, HiddenElementIsNeverPickedNorBoxSelected)
{
    buildTwoBoxes();
    hide(boxA);
    click(topOf(boxA));
    EXPECT_EQ(0u, selection().count());
    // Both kinds of box are tried, since enclosing and touching are judged by different rules.
    boxDrag({-5, -5, kDepth}, {45, 35, kDepth}, true);
    EXPECT_EQ(0u, selection().count());
    boxDrag({-5, 10, kDepth}, {20, 20, kDepth}, false);
    EXPECT_EQ(0u, selection().count());
    usePickFlags(kPickElement, true);
    move(topOf(boxA));
    EXPECT_EQ(nullptr, selectHandler()->getHoverPreview());

    // A selected hidden node keeps its selected mask bit, so a caller's mask
    // with that bit lets the traversal reach its geometry: the scene's node
    // test must still turn it away.
    click(topOf(boxB));
    selManager()->discardPendingChanges();
    // A click cannot pick the hidden box, so it is selected through the manager. The change is
    // pending until applyPendingChanges() runs, and the check below makes sure that both boxes are
    // selected.
    selManager()->select(Selection(boxA));
    selManager()->applyPendingChanges();
    ASSERT_TRUE(sameSet(setOf({Selection(boxA), Selection(boxB)}), selection()));
    selectHandler()->kindMask = 0xffffffffu;
    // With Ctrl, a hit on the hidden box would toggle it out of the set, so an unchanged set
    // proves that it was not hit. A plain click on nothing would clear the selection and hide the
    // difference.
    click(topOf(boxA), Qt::ControlModifier);
    EXPECT_TRUE(sameSet(setOf({Selection(boxA), Selection(boxB)}), selection()));
    boxDrag({-5, 10, kDepth}, {20, 20, kDepth}, false, Qt::ControlModifier);
    EXPECT_TRUE(sameSet(setOf({Selection(boxA), Selection(boxB)}), selection()));
    // This rules out that the earlier gestures changed nothing merely because picking had stopped
    // working under the wide mask.
    click(topOf(boxB), Qt::ControlModifier);
    EXPECT_TRUE(sameSet(setOf({Selection(boxA)}), selection())) << "the visible one still toggles";
}

TEST_F(PickingTest, FiltersRefuseWhatTheyMust)
{
    viewtest::ModelBuilder builder(*database());
    boxA = builder.extrudedRectangle(0, 0, 40, 30, kDepth);
    // The model holds datum planes, so the class that the first filter asks for is present when
    // the click on the box comes back empty.
    builder.principalDatumPlanes();
    // A sketch 10 below the box whose side y = 15 runs under the top's centre.
    const xjdb::ElementId below = builder.rectangleSketch(
        40, 15, xj3d::SketchPlane(xjge::Vector3(0, 0, -10), xjge::Vector3(0, 0, 1), xjge::Vector3(1, 0, 0)));
    lookFromTop();

    // The select filter judges the nearest hit; it does not look behind it.
    selectHandler()->filter = std::make_shared<SingleClassSelFilter>(xj3d::DatumPlane::desc());
    click(topOf(boxA));
    EXPECT_EQ(0u, selection().count());
    selectHandler()->filter = std::make_shared<SingleClassSelFilter>(xj3d::Solid::desc());
    click(topOf(boxA));
    EXPECT_TRUE(sameSet(setOf({Selection(boxA)}), selection())) << "an extrusion is a solid";

    // The pre-filter passes through the solid to the sketch under it.
    selectHandler()->filter = nullptr;
    // The test keeps its own pointer to the object it shares with the handler, so the exclusion
    // set further down takes effect without installing the filter again.
    auto preFilter = std::make_shared<CommonPreSelFilterForPointPick>(
        std::vector<const xjrx::ClassInfo*>{nullptr, &xj3d::Sketch::desc()});
    selectHandler()->preFilter = preFilter;
    click(topOf(boxA));
    EXPECT_TRUE(sameSet(setOf({Selection(below)}), selection()));
    // Now the box fails by class and the sketch by identity, so no hit is left and the plain click
    // clears the selection.
    preFilter->excludedId = below;
    click(topOf(boxA));
    EXPECT_EQ(0u, selection().count());

    // A window box never asks the pre-filter, only the filter.
    selectHandler()->preFilter = std::make_shared<CommonPreSelFilterForPointPick>();
    selectHandler()->filter = std::make_shared<SingleClassSelFilter>(xj3d::Solid::desc());
    // The drag runs from the bottom left to the top right, 2 pixels inside the widget, so it is a
    // window box round the whole view. The solid filter then keeps the box and drops the sketch
    // and the planes.
    drag(QPoint(2, gl->height() - 2), QPoint(gl->width() - 2, 2));
    EXPECT_TRUE(sameSet(setOf({Selection(boxA)}), selection()));
}

TEST_F(PickingTest, CentreLineHitNamesNoCurveOfTheSketch)
{
    viewtest::ModelBuilder builder(*database());
    xjdb::ElementId sketchId, lineId;
    builder.inLeaf([&](xjdb::Transaction& leaf) {
        xj3d::Sketch* sketch = nullptr;
        builder.added(leaf, xj3d::Sketch::create(database(), xj3d::SketchPlane(), sketch), sketch);
        xj3d::SketchLine* line = nullptr;
        builder.added(leaf, xj3d::SketchLine::create(database(), {0, 0}, {40, 0}, line), line);
        xj3d::SketchCenterLine* centre = nullptr;
        builder.added(leaf, xj3d::SketchCenterLine::create(database(), {0, 20}, {40, 20}, centre), centre);
        // The centre line comes first so that its segments and the line's
        // share primitive numbers.
        EXPECT_EQ(0, sketch->addEntity(centre));
        EXPECT_EQ(0, sketch->addEntity(line));
        // The ids are copied out because the clicks come after the lambda has ended, and the tests
        // address elements by id from there on.
        sketchId = sketch->getId();
        lineId = line->getId();
    });
    lookFromTop();
    // The two lines are 20 apart in y, so a click on one is not meant to reach the other.
    const QPoint onCentreLine = toWidget({20, 20, 0}), onLine = toWidget({20, 0, 0});
    const Selection lineSelection(xjap::kSelSketchSubEntity, sketchId, std::vector<uint32_t>{lineId.value()});

    usePickFlags(kPickElement);
    // A control step: it proves that the centre line can be hit at this point, so the empty result
    // further down is not a plain miss.
    click(onCentreLine);
    EXPECT_TRUE(sameSet(setOf({Selection(sketchId)}), selection())) << "the centre line is drawn there";
    usePickFlags(kPickSketchPart | kPickElement);
    click(onLine);
    EXPECT_TRUE(sameSet(setOf({lineSelection}), selection()));
    // The element flag is set as well, yet the hit does not fall back to the whole sketch. The
    // line selected just before is cleared too, as after a click on nothing.
    click(onCentreLine);
    EXPECT_EQ(0u, selection().count()) << "a centre line is no sub-entity and names no other curve";

    // A crossing box of sketch parts decodes its hits the same way.
    usePickFlags(xjap::kSelSketchSubEntity);
    // Dragging from right to left makes this a crossing box, 60 pixels wide and 20 high, centred
    // on the centre line.
    drag(onCentreLine + QPoint(30, 10), onCentreLine - QPoint(30, 10));
    EXPECT_EQ(0u, selection().count());
    // The same box round the ordinary line yields its sub-entity, which shows that the empty
    // result before it came from the kind of curve and not from the size or direction of the drag.
    drag(onLine + QPoint(30, 10), onLine - QPoint(30, 10));
    EXPECT_TRUE(sameSet(setOf({lineSelection}), selection()));
}

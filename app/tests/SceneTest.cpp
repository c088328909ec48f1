// The scene follows the database without a GL context: nodes come, change
// and go with the elements, through undo and redo; node masks, colours and
// bins follow the shown, hidden, selected and pre-selected states; the sketch
// environment swaps the sketch's node for entity nodes.

#include "scene/DatumPlaneElementNode.h"
#include "scene/ElementNode.h"
#include "scene/Scene.h"
#include "scene/SceneColors.h"
#include "scene/SketchElementNode.h"
#include "scene/SketchEntityBatch.h"
#include "scene/SketchEntityElementNode.h"
#include "sketch/SketchEnvironment.h"

#include "ViewTestSupport.h"

#include <xj3d/SketchLine.h>
#include <xjap/Selection.h>
#include <xjap/SelectionSet.h>

#include <osg/Depth>
#include <osg/observer_ptr>
#include <osgUtil/UpdateVisitor>
#include <osgViewer/View>
#include <osg/LineWidth>
#include <osg/ValueObject>

namespace {

// Looks at the first entry only, so it suits geometry with one colour for the whole. A missing,
// empty or non-Vec4 colour array reads as (0, 0, 0, 0) and fails the comparison instead of
// crashing the test.
osg::Vec4 colourOf(osg::Geometry* geometry)
{
    auto* colours = dynamic_cast<osg::Vec4Array*>(geometry->getColorArray());
    return colours && !colours->empty() ? colours->front() : osg::Vec4();
}

// Reads the geometry's own state set, not what it would inherit from a parent. With no LineWidth
// attribute there the result is 0, which is none of the widths expected below.
float lineWidthOf(osg::Geometry* geometry)
{
    auto* width = dynamic_cast<osg::LineWidth*>(
        geometry->getOrCreateStateSet()->getAttribute(osg::StateAttribute::LINEWIDTH));
    return width ? width->getWidth() : 0.0f;
}

// A mode the state set does not hold comes back as INHERIT, which lacks the ON bit, so it counts
// as off here too. A false result therefore proves that the geometry itself switches the depth
// test on.
bool depthTestOff(osg::Geometry* geometry)
{
    return (geometry->getOrCreateStateSet()->getMode(GL_DEPTH_TEST) & osg::StateAttribute::ON) == 0;
}

// A null node counts as outside. containsNode looks at direct children only, so a group nested
// deeper would not be found. getGroup() asks an entity node for its group, so use getMadeGroup()
// where a test must not cause one to be made.
bool inModelGroup(const Scene& scene, const ElementNode* node)
{
    return node && scene.getModelGroup()->containsNode(node->getGroup());
}

// Joins a document, a builder that changes it and a scene listening to its database, so that every
// edit made through the builder reaches the scene without a viewer.
class SceneTest : public ::testing::Test {
protected:
    SceneTest() : model(document.database), scene(&document) { document.database.addReactor(&scene); }
    // This body runs before the members are destroyed, so the database never holds a pointer to a
    // scene that is gone.
    ~SceneTest() override { document.database.removeReactor(&scene); }

    xjdb::TransactionManagerImpl& manager() { return model.manager(); }

    // The document must stay declared first: the builder and the scene are constructed from it,
    // and members are destroyed in reverse order, so it outlives both.
    viewtest::TestDocument document;
    viewtest::ModelBuilder model;
    Scene scene;
};

}  // namespace

// The sketch's creation, the corner move and the erasure make three undo steps. The counts of
// undo() and redo() calls below depend on that, so another edit in between would shift them.
TEST_F(SceneTest, NodesFollowAddModifyEraseUndoAndRedo)
{
    const xjdb::ElementId sketchId = model.rectangleSketch(100, 50);
    auto* node = dynamic_cast<SketchElementNode*>(scene.getElementNode(sketchId));
    ASSERT_NE(nullptr, node);
    EXPECT_TRUE(inModelGroup(scene, node));
    // Entities outside the sketch environment get no node of their own.
    for (const xjdb::ElementId& entity : model.entitiesOf(sketchId))
        EXPECT_EQ(nullptr, scene.getElementNode(entity));
    // One record for each of the rectangle's four lines. The rectangle starts at the origin, so
    // its width of 100 is also the box's largest x.
    ASSERT_EQ(4u, node->getSubEntityRecords().size());
    EXPECT_EQ(100.0f, node->getBox().xMax());

    // Moving one corner's line changes the sketch's node.
    const xjdb::ElementId first = model.entitiesOf(sketchId).front();
    // Only the line element is edited here, not the sketch. The scene has to trace the change back
    // to the sketch that owns the line and refresh that node.
    model.inLeaf([&](xjdb::Transaction& leaf) {
        auto* line = model.opened<xj3d::SketchLine>(leaf, first);
        ASSERT_NE(nullptr, line);
        EXPECT_EQ(0, line->setEndPoint(xjge::Vector2(300, 0)));
    });
    // Looked up again rather than reused, so the test does not depend on whether the change kept
    // the node object or replaced it.
    node = dynamic_cast<SketchElementNode*>(scene.getElementNode(sketchId));
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(300.0f, node->getBox().xMax());

    // Erasing must remove both the lookup entry and the group in the model group. Checking only
    // one would miss a node that is forgotten but still drawn.
    model.inLeaf([&](xjdb::Transaction& leaf) { leaf.openElement(sketchId)->erase(true); });
    EXPECT_EQ(nullptr, scene.getElementNode(sketchId));
    EXPECT_EQ(0u, scene.getModelGroup()->getNumChildren());

    // Takes back the erasure alone, so the node must return with the moved corner: xMax is 300,
    // not the original 100.
    ASSERT_EQ(0, manager().undo());
    node = dynamic_cast<SketchElementNode*>(scene.getElementNode(sketchId));
    ASSERT_NE(nullptr, node);
    EXPECT_TRUE(inModelGroup(scene, node));
    EXPECT_EQ(300.0f, node->getBox().xMax());

    ASSERT_EQ(0, manager().undo());  // the corner moves back
    EXPECT_EQ(100.0f, scene.getElementNode(sketchId)->getBox().xMax());

    // The first redo moves the corner again and the second erases the sketch again, so no node is
    // left.
    ASSERT_EQ(0, manager().redo());
    ASSERT_EQ(0, manager().redo());
    EXPECT_EQ(nullptr, scene.getElementNode(sketchId));

    // Newest step first: the erasure, the move, then the creation. Undoing the creation has to
    // remove the node just as an erasure does.
    ASSERT_EQ(0, manager().undo());
    ASSERT_EQ(0, manager().undo());
    ASSERT_EQ(0, manager().undo());  // before the sketch was made
    EXPECT_EQ(nullptr, scene.getElementNode(sketchId));
    EXPECT_TRUE(scene.getElementNodes().empty());
}

TEST_F(SceneTest, MasksColoursAndBinsFollowTheStates)
{
    const xjdb::ElementId sketchId = model.rectangleSketch(10, 10);
    auto* node = dynamic_cast<SketchElementNode*>(scene.getElementNode(sketchId));
    ASSERT_NE(nullptr, node);
    osg::Geometry* lines = node->getLineGeometry();
    ASSERT_NE(nullptr, lines);
    // State and kind live in different masks: the group's mask carries the visible, hovered and
    // selected bits, while the geometry's mask says what kind of element it is.
    EXPECT_EQ(ElementNode::kVisibleBits, node->getGroup()->getNodeMask());
    EXPECT_EQ(unsigned(ElementNode::kSketch), lines->getNodeMask());
    EXPECT_EQ(10, lines->getOrCreateStateSet()->getBinNumber());
    EXPECT_EQ(sceneColors::kLineNormal, colourOf(lines));
    unsigned idValue = 0;
    ASSERT_TRUE(lines->getUserValue("ElementId", idValue));
    EXPECT_EQ(sketchId.value(), idValue);

    // Hidden by the user: bits 0..29 go, and come back when shown again.
    model.inLeaf([&](xjdb::Transaction& leaf) { leaf.openElement(sketchId)->hide(true); });
    // The node object stays while hidden. Only its mask goes to 0, and the kHidden flag records
    // the reason separately from the mask.
    EXPECT_EQ(0u, node->getGroup()->getNodeMask());
    EXPECT_EQ(ElementNode::kHidden, node->getFlags() & ElementNode::kHidden);
    model.inLeaf([&](xjdb::Transaction& leaf) { leaf.openElement(sketchId)->hide(false); });
    EXPECT_EQ(ElementNode::kVisibleBits, node->getGroup()->getNodeMask());

    // Hovering sets bit 30 and the hover colour at width 2 over everything.
    node->setPreSelected(true);
    // With bits 0..29 as 0x3FFFFFFF, adding bit 30 gives 0x7FFFFFFF. The visible bits have to
    // survive, or hovering would make the node vanish.
    EXPECT_EQ(ElementNode::kVisibleBits | ElementNode::kPreSelectedBit, node->getGroup()->getNodeMask());
    EXPECT_EQ(sceneColors::kLinePreSelected, colourOf(lines));
    EXPECT_EQ(2.0f, lineWidthOf(lines));
    EXPECT_TRUE(depthTestOff(lines));

    // Selecting clears the hover bit and sets bit 31; hovering a selected
    // node changes nothing.
    xjap::SelectionSet added;
    added.add(xjap::Selection(sketchId));
    // The three sets are what was newly selected, what was dropped and the whole selection
    // afterwards. The deselecting call further down passes the same set in second place and leaves
    // the others empty.
    scene.onSelectionChanged(added, xjap::SelectionSet(), added);
    EXPECT_EQ(ElementNode::kVisibleBits | ElementNode::kSelectedBit, node->getGroup()->getNodeMask());
    EXPECT_EQ(sceneColors::kLineSelected, colourOf(lines));
    // Selection outranks hovering: neither the colour nor bit 30 may change, so the mask stays at
    // 0xBFFFFFFF.
    node->setPreSelected(true);
    EXPECT_EQ(sceneColors::kLineSelected, colourOf(lines));
    EXPECT_EQ(ElementNode::kVisibleBits | ElementNode::kSelectedBit, node->getGroup()->getNodeMask());

    // A rebuild keeps the selection highlight.
    const xjdb::ElementId first = model.entitiesOf(sketchId).front();
    model.inLeaf([&](xjdb::Transaction& leaf) {
        model.opened<xj3d::SketchLine>(leaf, first)->setEndPoint(xjge::Vector2(20, 0));
    });
    // The node pointer is used on, but the line geometry is fetched again because a rebuild may
    // replace it. Colours read from the old pointer would prove nothing about the new lines.
    lines = node->getLineGeometry();
    ASSERT_NE(nullptr, lines);
    EXPECT_EQ(sceneColors::kLineSelected, colourOf(lines));
    EXPECT_EQ(ElementNode::kVisibleBits | ElementNode::kSelectedBit, node->getGroup()->getNodeMask());

    // A hidden selected node keeps only its selected bit.
    model.inLeaf([&](xjdb::Transaction& leaf) { leaf.openElement(sketchId)->hide(true); });
    // Bit 31 alone is 0x80000000. Hiding must not forget the selection, and showing the element
    // again has to bring back the visible bits beside it.
    EXPECT_EQ(ElementNode::kSelectedBit, node->getGroup()->getNodeMask());
    model.inLeaf([&](xjdb::Transaction& leaf) { leaf.openElement(sketchId)->hide(false); });

    scene.onSelectionChanged(xjap::SelectionSet(), added, xjap::SelectionSet());
    EXPECT_EQ(ElementNode::kVisibleBits, node->getGroup()->getNodeMask());
    EXPECT_EQ(sceneColors::kLineNormal, colourOf(lines));
    // The width and the depth test are checked along with the colour, since the highlight changed
    // all three and each has to be put back.
    EXPECT_EQ(1.2f, lineWidthOf(lines));
    EXPECT_FALSE(depthTestOff(lines));

    // A sketch part: its segments drawn again in a highlight geometry that
    // picking never meets.
    const std::vector<xjdb::ElementId> entities = model.entitiesOf(sketchId);
    xjap::SelectionSet part;
    // The selection names the sketch as its element and the third line by its id value, so the
    // sketch's node can highlight one part without selecting the whole.
    part.add(xjap::Selection(xjap::kSelSketchSubEntity, sketchId, std::vector<uint32_t>{entities[2].value()}));
    scene.onSelectionChanged(part, xjap::SelectionSet(), part);
    osg::Geometry* highlight = node->getSubEntityHighlightGeometry();
    ASSERT_NE(nullptr, highlight);
    EXPECT_EQ(ElementNode::kUnpickableMask, highlight->getNodeMask());
    // Bins are drawn in ascending order, so 40 puts the highlight after the sketch's own lines in
    // bin 10.
    EXPECT_EQ(40, highlight->getOrCreateStateSet()->getBinNumber());
    auto* segments = dynamic_cast<osg::DrawElementsUInt*>(highlight->getPrimitiveSet(0));
    ASSERT_NE(nullptr, segments);
    // One straight line is one segment, hence two indices. Primitive 2 of the sketch's lines maps
    // back to the same entity, which is how a hit on a segment finds its part.
    EXPECT_EQ(2u, segments->size());
    EXPECT_EQ(entities[2].value(), node->subEntityOfPrimitive(2));
    // Dropping the part removes the highlight geometry altogether instead of leaving an empty one
    // behind.
    scene.onSelectionChanged(xjap::SelectionSet(), part, xjap::SelectionSet());
    EXPECT_EQ(nullptr, node->getSubEntityHighlightGeometry());
}

TEST_F(SceneTest, SketchEnvironmentSwapsTheSketchForItsEntities)
{
    // Raised to z = 5 so that a position left at the origin cannot pass for the plane's own.
    const xj3d::SketchPlane plane(xjge::Vector3(0, 0, 5), xjge::Vector3(0, 0, 1), xjge::Vector3(1, 0, 0));
    const xjdb::ElementId sketchId = model.rectangleSketch(10, 10, plane);
    ElementNode* sketchNode = scene.getElementNode(sketchId);
    ASSERT_NE(nullptr, sketchNode);

    SketchEnvironment environment;
    environment.sketchId = sketchId;
    environment.sketchPlane = plane;
    environment.editsExistingSketch = true;
    // The scene gets a pointer to this local object, so the object has to live until
    // onEnvironmentExited() below.
    scene.onEnvironmentEntered(&environment);
    EXPECT_FALSE(inModelGroup(scene, sketchNode));
    EXPECT_EQ(sketchNode, scene.getElementNode(sketchId)) << "the node stays, out of the picture";
    const std::vector<xjdb::ElementId> entities = model.entitiesOf(sketchId);
    for (const xjdb::ElementId& entity : entities) {
        ElementNode* entityNode = scene.getElementNode(entity);
        ASSERT_NE(nullptr, entityNode);
        EXPECT_EQ(ElementNode::kSketchEntity, entityNode->getKind());
        // Asking for the entity's group is enough to have it made, and it must then already hang
        // in the model group.
        EXPECT_TRUE(inModelGroup(scene, entityNode));
        EXPECT_EQ(35, entityNode->getGroup()->getOrCreateStateSet()->getBinNumber());
    }
    EXPECT_EQ(ElementNode::kUnpickableMask, scene.getWorkingPlaneAxes()->getNodeMask());
    // The axes sit at the sketch plane's origin while editing. Their mask lets them be drawn but
    // not picked, and goes to 0 on leaving.
    EXPECT_EQ(osg::Vec3d(0, 0, 5), scene.getWorkingPlaneAxes()->getPosition());

    // A line added while editing gets a node at once.
    xjdb::ElementId added;
    // The line enters the database through the leaf before the sketch takes it as an entity. Its
    // node is looked up only after the leaf has ended.
    model.inLeaf([&](xjdb::Transaction& leaf) {
        xj3d::SketchLine* line = nullptr;
        model.added(leaf, xj3d::SketchLine::create(&document.database, {0, 0}, {5, 5}, line), line);
        auto* sketch = model.opened<xj3d::Sketch>(leaf, sketchId);
        EXPECT_EQ(0, sketch->addEntity(line));
        added = line->getId();
    });
    EXPECT_NE(nullptr, scene.getElementNode(added));

    scene.onEnvironmentExited(&environment, false);
    EXPECT_TRUE(inModelGroup(scene, scene.getElementNode(sketchId)));
    // The entities are listed anew, so the line added during editing is covered as well: five
    // nodes have to be gone, not four.
    for (const xjdb::ElementId& entity : model.entitiesOf(sketchId))
        EXPECT_EQ(nullptr, scene.getElementNode(entity));
    EXPECT_EQ(0u, scene.getWorkingPlaneAxes()->getNodeMask());
    EXPECT_EQ(nullptr, scene.getSketchEnvInfo());
}

// An edited sketch's entities keep their points in the scene's batch and
// make a group of their own only when something asks for one; the points
// stay right through many changes of one entity (which leave stale points
// behind in the batch until it drops them).
TEST_F(SceneTest, EntitiesMakeTheirGroupsWhenAskedAndKeepTheirPointsThroughChanges)
{
    const xj3d::SketchPlane plane(xjge::Vector3(0, 0, 5), xjge::Vector3(0, 0, 1), xjge::Vector3(1, 0, 0));
    const xjdb::ElementId sketchId = model.rectangleSketch(10, 4, plane);
    // The environment's plane is not set here, so the height of 5 expected below has to come from
    // the sketch's own plane.
    SketchEnvironment environment;
    environment.sketchId = sketchId;
    environment.editsExistingSketch = true;
    // Taken while the sketch's node is still in the model group. Entering takes that node out and
    // puts the batch in, so the count stays the same.
    const unsigned childrenBefore = scene.getModelGroup()->getNumChildren();
    scene.onEnvironmentEntered(&environment);
    const std::vector<xjdb::ElementId> entities = model.entitiesOf(sketchId);
    ASSERT_EQ(4u, entities.size());
    auto nodeOf = [&](const xjdb::ElementId& id) {
        return dynamic_cast<SketchEntityElementNode*>(scene.getElementNode(id));
    };
    for (const xjdb::ElementId& entity : entities) {
        ASSERT_NE(nullptr, nodeOf(entity));
        // getMadeGroup() only reports a group and does not make one. These checks must come before
        // anything that asks for the group, or they would no longer show that it is made late.
        EXPECT_EQ(nullptr, nodeOf(entity)->getMadeGroup());
        EXPECT_EQ(nullptr, nodeOf(entity)->getVertices()) << "the points are the batch's";
    }
    EXPECT_EQ(4u, scene.getSketchEntityBatch().size());
    EXPECT_EQ(childrenBefore, scene.getModelGroup()->getNumChildren()) << "the sketch's node out, the batch in";

    // The plane maps (u, v) to (u, v, 5).
    auto expectPoints = [&](const char* when) {
        for (const xjdb::ElementId& entity : entities) {
            const auto* line = xj3d::SketchLine::cast(document.database.getElement(entity));
            ASSERT_NE(nullptr, line);
            std::size_t count = 0;
            const osg::Vec3f* points = nodeOf(entity)->getPoints(count);
            ASSERT_EQ(2u, count) << when;
            const xjge::Vector2 ends[2] = {line->getStartPoint(), line->getEndPoint()};
            for (int i = 0; i < 2; ++i) {
                EXPECT_FLOAT_EQ(static_cast<float>(ends[i].x()), points[i].x()) << when;
                EXPECT_FLOAT_EQ(static_cast<float>(ends[i].y()), points[i].y()) << when;
                EXPECT_FLOAT_EQ(5.0f, points[i].z()) << when;
            }
        }
    };
    expectPoints("entered");
    osg::Polytope around;
    // The box reaches 1 past the 10 x 4 rectangle on each side and from z = 4 to 6, so all four
    // lines lie wholly inside it.
    around.setToBoundingBox(osg::BoundingBox(-1, -1, 4, 11, 5, 6));
    EXPECT_EQ(4u, scene.queryNodesInside(around, ElementNode::kSketchEntity).size());

    // Selecting one entity makes its group, in the model group, and no other.
    xjap::SelectionSet selected;
    selected.add(xjap::Selection(entities[1]));
    scene.onSelectionChanged(selected, xjap::SelectionSet(), selected);
    ASSERT_NE(nullptr, nodeOf(entities[1])->getMadeGroup());
    EXPECT_TRUE(inModelGroup(scene, nodeOf(entities[1])));
    EXPECT_EQ(sceneColors::kLineSelected, colourOf(nodeOf(entities[1])->getGeometry()));
    for (int i : {0, 2, 3})
        EXPECT_EQ(nullptr, nodeOf(entities[i])->getMadeGroup());
    // The batch has taken the sketch node's place, and the one group made for the selection adds
    // 1.
    EXPECT_EQ(childrenBefore + 1, scene.getModelGroup()->getNumChildren());

    // Each pass is its own leaf and gives the same line a new end, from (1, 7) to (40, 7). All
    // four lines are compared each time, so points of an unchanged neighbour that get shifted or
    // overwritten show up too.
    for (int step = 1; step <= 40; ++step) {
        model.inLeaf([&](xjdb::Transaction& leaf) {
            auto* line = model.opened<xj3d::SketchLine>(leaf, entities[2]);
            ASSERT_NE(nullptr, line);
            EXPECT_EQ(0, line->setEndPoint(xjge::Vector2(step, 7)));
        });
        // No frame is drawn here, so the batch is updated by hand before the points are read.
        scene.getSketchEntityBatch().update();
        expectPoints("after a change");
    }
    // The size counts entities, not stored points: forty changes of one line still leave four.
    EXPECT_EQ(4u, scene.getSketchEntityBatch().size());
    EXPECT_EQ(xjge::Vector2(40, 7), xj3d::SketchLine::cast(document.database.getElement(entities[2]))->getEndPoint());

    scene.onEnvironmentExited(&environment, false);
    // Leaving must clear the batch and the entity index and take out the group made for the
    // selected line. With the sketch's node back in, the child count is the one from before.
    EXPECT_TRUE(scene.getSketchEntityBatch().empty());
    EXPECT_TRUE(scene.getEntityIndex().empty());
    EXPECT_EQ(childrenBefore, scene.getModelGroup()->getNumChildren());
}

// Picking knows an entity by the two id values on its geometry; they must
// read the same on copies of the geometry and next to values added later.
TEST_F(SceneTest, EntityGeometriesCarryTheirIdThroughCopiesAndLaterValues)
{
    const xjdb::ElementId sketchId = model.rectangleSketch(10, 10);
    SketchEnvironment environment;
    environment.sketchId = sketchId;
    environment.editsExistingSketch = true;
    scene.onEnvironmentEntered(&environment);
    const std::vector<xjdb::ElementId> entities = model.entitiesOf(sketchId);
    ASSERT_FALSE(entities.empty());
    // True only if both values are found. If the first is missing, the second is not read and
    // keeps what the caller put in.
    const auto readId = [](const osg::Object& object, unsigned& value, unsigned& table) {
        return object.getUserValue("ElementId", value) && object.getUserValue("ElementIdXData", table);
    };
    for (const xjdb::ElementId& entity : entities) {
        auto* node = dynamic_cast<SketchEntityElementNode*>(scene.getElementNode(entity));
        ASSERT_NE(nullptr, node);
        osg::Geometry* geometry = node->getGeometry();
        ASSERT_NE(nullptr, geometry);
        unsigned value = 0, table = 0;
        ASSERT_TRUE(readId(*geometry, value, table));
        EXPECT_EQ(entity.value(), value);
        EXPECT_EQ(entity.tableIndex(), table);
        // A shallow copy shares the user data container with the original, while a deep copy
        // clones it. The id has to be readable either way.
        for (const osg::CopyOp& copyOp : {osg::CopyOp(osg::CopyOp::SHALLOW_COPY), osg::CopyOp(osg::CopyOp::DEEP_COPY_ALL)}) {
            osg::ref_ptr<osg::Object> copy = geometry->clone(copyOp);
            // Reset first, so that values left from the original cannot make a failed read on the
            // copy look right.
            value = table = 0;
            ASSERT_TRUE(readId(*copy, value, table));
            EXPECT_EQ(entity.value(), value);
            EXPECT_EQ(entity.tableIndex(), table);
        }
    }
    // A value added later sits next to the id, which reads as before.
    osg::ref_ptr<osg::Object> copy =
        static_cast<SketchEntityElementNode*>(scene.getElementNode(entities.front()))->getGeometry()->clone(
            osg::CopyOp::DEEP_COPY_ALL);
    // The copy is deep, so this value lands in its own container and not on the geometry in the
    // scene.
    copy->setUserValue("PART", 3);
    int part = 0;
    unsigned value = 0, table = 0;
    EXPECT_TRUE(copy->getUserValue("PART", part));
    EXPECT_EQ(3, part);
    ASSERT_TRUE(readId(*copy, value, table));
    EXPECT_EQ(entities.front().value(), value);
    // The two id values and "PART" make three. More would mean that an id was stored twice, fewer
    // that one was lost.
    EXPECT_EQ(3u, copy->getUserDataContainer()->getNumUserObjects());
    scene.onEnvironmentExited(&environment, false);
}

TEST_F(SceneTest, WorkingPlaneAxesGrowInSteps)
{
    osg::Geometry* positive = scene.getWorkingPlaneAxes()->getChild(0)->asGeometry();
    // Vertex 1 is the far end of the axis, so its x is the length. The array is fetched on every
    // call, so the value is current even if a resize replaced the array.
    auto length = [&]() { return (*static_cast<osg::Vec3Array*>(positive->getVertexArray()))[1].x(); };
    EXPECT_EQ(1000.0f, length());
    // A sketch whose sphere reaches 1,000 from the origin: 1,200 rounds up to 1,500.
    model.rectangleSketch(0.001, 0.001, xj3d::SketchPlane(xjge::Vector3(999.999, 0, 0), xjge::Vector3(0, 0, 1),
                                                          xjge::Vector3(1, 0, 0)));
    const osg::BoundingSphere sphere = scene.getModelBound();
    // The rectangle is so small that nearly all of the reach is the distance of its centre: about
    // 999.9995 plus a radius of 0.0007.
    ASSERT_NEAR(1000.0, sphere.center().length() + sphere.radius(), 0.01);
    EXPECT_EQ(1500.0f, length());
    // A direct resize takes the length as given: 250 is not rounded up to a step, and the axes may
    // shrink as well as grow.
    EXPECT_TRUE(scene.resizeWorkingPlaneAxes(250.0f));
    EXPECT_EQ(250.0f, length());
}

TEST_F(SceneTest, DatumPlanesFitTheModelAndHighlightInTheirBins)
{
    // The order matters below: index 0 is used as the XY plane and index 1 as the XZ plane.
    const std::vector<xjdb::ElementId> planes = model.principalDatumPlanes();
    auto* xy = dynamic_cast<DatumPlaneElementNode*>(scene.getElementNode(planes[0]));
    ASSERT_NE(nullptr, xy);
    EXPECT_EQ(-100.0, xy->getUMin());
    EXPECT_EQ(100.0, xy->getVMax());
    EXPECT_EQ(osg::BoundingBoxf(-100, -100, 0, 100, 100, 0), xy->getBox());
    ASSERT_NE(nullptr, xy->getFillGeometry());
    ASSERT_NE(nullptr, xy->getBorderGeometry());
    // Only the border can be picked, so a click inside the square passes through the fill to
    // whatever lies behind it.
    EXPECT_EQ(ElementNode::kUnpickableMask, xy->getFillGeometry()->getNodeMask());
    EXPECT_EQ(unsigned(ElementNode::kDatumPlane), xy->getBorderGeometry()->getNodeMask());
    // The fill's bin is below the border's, so the border is drawn over it. Highlighting raises
    // each by one, to 16 and 21, which keeps that order.
    EXPECT_EQ(15, xy->getFillGeometry()->getOrCreateStateSet()->getBinNumber());
    EXPECT_EQ(20, xy->getBorderGeometry()->getOrCreateStateSet()->getBinNumber());

    // An empty model keeps the default square.
    scene.refitDatumPlanes(&document.database);
    EXPECT_EQ(-100.0, xy->getUMin());

    // A 100 x 50 sketch lying in the XY plane: 10 % to spare on each side.
    model.rectangleSketch(100, 50);
    scene.refitDatumPlanes(&document.database);
    // A tenth of 100 is 10, so u runs from -10 to 110. A tenth of 50 is 5, so v runs from -5 to
    // 55.
    EXPECT_NEAR(-10.0, xy->getUMin(), 1e-4);
    EXPECT_NEAR(110.0, xy->getUMax(), 1e-4);
    EXPECT_NEAR(-5.0, xy->getVMin(), 1e-4);
    EXPECT_NEAR(55.0, xy->getVMax(), 1e-4);
    EXPECT_NEAR(110.0f, xy->getBox().xMax(), 1e-4f);
    // The XZ plane sees the sketch edge-on, a segment along u: a square of its length.
    auto* xz = dynamic_cast<DatumPlaneElementNode*>(scene.getElementNode(planes[1]));
    ASSERT_NE(nullptr, xz);
    // The segment is 100 long, and a tenth at each end makes 120. The sketch has no extent along
    // v, so the square is centred on 0 there, from -60 to 60.
    EXPECT_NEAR(120.0, xz->getUMax() - xz->getUMin(), 1e-4);
    EXPECT_NEAR(120.0, xz->getVMax() - xz->getVMin(), 1e-4);
    EXPECT_NEAR(0.0, (xz->getVMax() + xz->getVMin()) * 0.5, 1e-4);
    // Refitted planes are found where they now are.
    osg::Polytope far;
    // This single plane keeps the half space x >= 105. Both refitted planes reach x = 110 and are
    // found; at their default size they ended at 100 and would be missed.
    far.add(osg::Plane(1, 0, 0, -105));
    EXPECT_EQ(std::list<xjdb::ElementId>({planes[0], planes[1]}),
              scene.queryNodesTouching(far, ElementNode::kDatumPlane));

    xy->setSelected(true);
    EXPECT_EQ(16, xy->getFillGeometry()->getOrCreateStateSet()->getBinNumber());
    EXPECT_EQ(21, xy->getBorderGeometry()->getOrCreateStateSet()->getBinNumber());
    xy->setSelected(false);
    EXPECT_EQ(15, xy->getFillGeometry()->getOrCreateStateSet()->getBinNumber());
    EXPECT_EQ(20, xy->getBorderGeometry()->getOrCreateStateSet()->getBinNumber());
}

// The headlight shines from the eye; following the camera keeps neither the
// view nor the light alive.
TEST_F(SceneTest, HeadlightFollowsTheCameraWithoutKeepingItAlive)
{
    osg::ref_ptr<osgViewer::View> view = new osgViewer::View;
    // Without a view no light is made, and the later call with a real view still works.
    scene.createHeadlight(nullptr);
    EXPECT_EQ(nullptr, scene.getHeadlight());
    scene.createHeadlight(view);
    osg::LightSource* light = scene.getHeadlight();
    ASSERT_NE(nullptr, light);
    EXPECT_EQ(0, light->getLight()->getLightNum());
    scene.createHeadlight(view);
    EXPECT_EQ(light, scene.getHeadlight()) << "a second call keeps the first light";

    // Following is done by an update callback on the light source, so the light moves only when an
    // update traversal passes through the scene.
    scene.setHeadlightFollowsCamera(view, true);
    ASSERT_NE(nullptr, light->getUpdateCallback());
    // The eye is at (0, -30, 0) looking at the origin, so the direction back to the eye is (0, -1,
    // 0). The fourth component 0 makes the light directional, and the distance of 30 drops out.
    view->getCamera()->setViewMatrixAsLookAt(osg::Vec3d(0, -30, 0), osg::Vec3d(0, 0, 0), osg::Vec3d(0, 0, 1));
    osgUtil::UpdateVisitor update;
    scene.getRoot()->accept(update);
    EXPECT_EQ(osg::Vec4(0, -1, 0, 0), light->getLight()->getPosition());

    // An observer_ptr does not count as an owner. Once the local reference is dropped, it stays
    // valid only if something else, such as the callback, still holds the view.
    osg::observer_ptr<osgViewer::View> watched(view);
    view = nullptr;
    EXPECT_FALSE(watched.valid()) << "the callback does not own the view";
    scene.getRoot()->accept(update);  // a callback whose view is gone does nothing
    EXPECT_EQ(osg::Vec4(0, -1, 0, 0), light->getLight()->getPosition());
    osg::ref_ptr<osgViewer::View> other = new osgViewer::View;
    // Switching off removes the callback even though the view passed is not the one it was
    // following.
    scene.setHeadlightFollowsCamera(other, false);
    EXPECT_EQ(nullptr, light->getUpdateCallback());
}

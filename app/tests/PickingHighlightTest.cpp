// Highlight owners switch node highlights on for exactly their lifetime; the
// shared filters answer by class, exclusion and identity.

#include "scene/HighlightSet.h"
#include "scene/SelectionFilter.h"
#include "scene/SketchElementNode.h"
#include "scene/SolidElementNode.h"

#include "ViewerTestSupport.h"

#include <xj3d/SketchEntity.h>

using xjap::Selection;

namespace {

// The first two tests build a small model, look up its scene nodes and read their highlight state
// before and after a block ends. The inner braces matter: a highlight owner is destroyed at the
// closing brace, so the expectations after it see what its destructor left. The last test calls
// the two filters directly, where 0 accepts and 1 or 2 refuses.
class HighlightTest : public viewtest::ViewerFixture {
protected:
    // A missing node, or one that is no SolidElementNode, also gives false. A false result alone
    // therefore does not prove an unlit face, so the tests first expect true for the same face.
    bool faceSelected(const xjdb::ElementId& id, uint32_t face) const
    {
        auto* node = dynamic_cast<SolidElementNode*>(scene->getElementNode(id));
        return node && (node->getFaceRecords().at(face).flags & 0x1) != 0;
    }
};

}  // namespace

TEST_F(HighlightTest, SetHighlightsEachItemOnceAndOnlyWhileItLives)
{
    viewtest::ModelBuilder builder(*database());
    const xjdb::ElementId box = builder.extrudedRectangle(0, 0, 40, 30, 20);
    const xjdb::ElementId sketch = builder.rectangleSketch(10, 10);
    const xjdb::ElementId side = builder.entitiesOf(sketch).at(1);
    auto* sketchNode = dynamic_cast<SketchElementNode*>(scene->getElementNode(sketch));
    ASSERT_NE(nullptr, sketchNode);
    const Selection face(xjap::kSelSolidFace, box, std::vector<uint32_t>{2});
    // The path of a sketch part holds the entity's id value, whereas the path of a face holds an
    // index.
    const Selection part(xjap::kSelSketchSubEntity, sketch, std::vector<uint32_t>{side.value()});
    {
        xjap::SelectionSet initial;
        initial.add(Selection(box));
        SelectionSetHighlightor highlightor(initial);
        EXPECT_TRUE(scene->getElementNode(box)->isSelected());
        // The box as a whole is already in the set, but its face 2 has a path of its own and so
        // counts as a new item.
        EXPECT_TRUE(highlightor.add(face));
        EXPECT_FALSE(highlightor.add(face));
        EXPECT_TRUE(faceSelected(box, 2));
        EXPECT_TRUE(highlightor.add(part));
        EXPECT_NE(nullptr, sketchNode->getSubEntityHighlightGeometry());
        EXPECT_TRUE(highlightor.remove(face));
        EXPECT_FALSE(highlightor.remove(face));
        EXPECT_FALSE(faceSelected(box, 2));
        // An empty path or a node of the wrong class does nothing.
        EXPECT_TRUE(highlightor.add(Selection(xjap::kSelSolidFace, box, std::vector<uint32_t>{})));
        // Both calls still return true, because the result tells whether the item was new to the
        // set, not whether a node changed.
        EXPECT_TRUE(highlightor.add(Selection(xjap::kSelSolidEdge, sketch, std::vector<uint32_t>{0})));
    }
    // The box came in through the constructor and the sketch part through add(), and neither was
    // removed, so the destructor has to switch off both.
    EXPECT_FALSE(scene->getElementNode(box)->isSelected());
    EXPECT_EQ(nullptr, sketchNode->getSubEntityHighlightGeometry());

    {
        xjap::SelectionSet faces;
        faces.add(face);
        SelectionSetHighlightor coloured(faces, {1.0f, 0.0f, 0.0f, 1.0f});
        EXPECT_TRUE(faceSelected(box, 2));
        coloured.clear();
        EXPECT_FALSE(faceSelected(box, 2));
        // clear() empties the set as well as the highlights, while the owner is still alive.
        EXPECT_FALSE(coloured.contains(face));
    }
}

TEST_F(HighlightTest, PreviewPreHighlightsWhileItLives)
{
    viewtest::ModelBuilder builder(*database());
    const xjdb::ElementId box = builder.extrudedRectangle(0, 0, 40, 30, 20);
    {
        // Braces are needed: with parentheses this line would declare a function that takes a
        // parameter named box.
        SelectPreview preview{Selection(box)};
        EXPECT_TRUE(scene->getElementNode(box)->isPreSelected());
    }
    EXPECT_FALSE(scene->getElementNode(box)->isPreSelected());
    {
        // Nothing is expected here beyond both previews being built and destroyed without a
        // failure.
        SelectPreview nothing(Selection::kNull);
        SelectPreview gone{Selection(xjdb::ElementId(999999))};
    }
    // A selected node keeps its selection look under the hover.
    scene->getElementNode(box)->setSelected(true);
    {
        SelectPreview preview{Selection(box)};
        EXPECT_FALSE(scene->getElementNode(box)->isPreSelected());
    }
    scene->getElementNode(box)->setSelected(false);
}

TEST_F(HighlightTest, FiltersAnswerByClassExclusionAndIdentity)
{
    viewtest::ModelBuilder builder(*database());
    const xjdb::ElementId box = builder.extrudedRectangle(0, 0, 40, 30, 20);
    const xjdb::ElementId plane = builder.principalDatumPlanes().at(0);
    const xjdb::ElementId sketch = builder.rectangleSketch(10, 10);
    const xjdb::ElementId line = builder.entitiesOf(sketch).at(0);

    // The null entry must be skipped without matching: the line still gets 0, the box and the
    // plane 1.
    CommonPreSelFilterForPointPick entities({nullptr, &xj3d::SketchEntity::desc()});
    struct Case {
        xjdb::ElementId id;
        int expected;
    };
    // A null id has its own answer, 2, while an id that finds no element gets the same 1 as a
    // wrong class.
    const Case cases[] = {
        {xjdb::ElementId::kNull, 2}, {line, 0}, {box, 1}, {plane, 1}, {xjdb::ElementId(999999), 1},
    };
    for (const Case& test : cases) {
        for (int mode = 0; mode < 3; ++mode)
            EXPECT_EQ(test.expected, entities(database(), test.id, mode)) << "id " << test.id.value();
    }
    // The line was accepted a moment ago, so the 1 below shows that exclusion by id outranks a
    // matching class.
    entities.excludedId = line;
    EXPECT_EQ(1, entities(database(), line, 0));

    SingleClassSelFilter solids(xj3d::Solid::desc());
    EXPECT_EQ(0, solids(database(), Selection(xjap::kSelSolidFace, box, std::vector<uint32_t>{0}), 0))
        << "an extrusion derives from the solid class";
    EXPECT_EQ(1, solids(database(), Selection(plane), 1));
    EXPECT_EQ(1, solids(database(), Selection(xjdb::ElementId(999999)), 2));
}

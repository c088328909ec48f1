// Solid nodes: the mesh of an extruded block face by face and edge by edge,
// one edge record per edge-map index (also for edges without a polyline),
// single-face and single-edge highlights, display states, the outline of a
// cut's new faces, and no new mesh for a solid that did not change.

#include "scene/Conversions.h"
#include "scene/ElementNode.h"
#include "scene/Scene.h"
#include "scene/SolidElementNode.h"
#include "scene/SolidModificationElementNode.h"

#include "MeshTestSupport.h"
#include "ViewTestSupport.h"

#include <xj3d/Extrusion.h>
#include <xj3d/Solid.h>
#include <xj3d/SolidImpl.h>
#include <xjap/Selection.h>
#include <xjap/SelectionSet.h>

#include <osg/Depth>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Circ.hxx>

using meshtest::sameEnds;

namespace {

// The colour checks compare all four components exactly, so these values must equal, bit for bit,
// what the solid nodes write into their colour arrays. A shade changed in the scene code has to be
// changed here as well.
const osg::Vec4 kFaceNormal(0.55f, 0.6f, 0.65f, 1.0f);
const osg::Vec4 kFaceSelected(0.0f, 0.665f, 0.0f, 1.0f);
const osg::Vec4 kFaceHovered(0.7f, 0.43f, 0.29f, 1.0f);
const osg::Vec4 kFaceCutBody(0.0f, 0.75f, 1.0f, 1.0f);

// Reads one entry of the geometry's colour array: entry 0 for a geometry in one colour, entry f
// for face f of the per-face geometry. With no array, an array of another type or an entry past
// the end it returns (0, 0, 0, 0). That equals none of the expected colours, which all have alpha
// 1, so the check fails instead of the test crashing.
osg::Vec4 colourOf(osg::Geometry* geometry, size_t entry = 0)
{
    auto* colours = dynamic_cast<osg::Vec4Array*>(geometry->getColorArray());
    return colours && colours->size() > entry ? (*colours)[entry] : osg::Vec4();
}

// The scene listens to the document's database, so each block that `model` commits reaches it
// through the reactor calls, and a test can ask for the node straight after building the block.
class TessellationTest : public ::testing::Test {
protected:
    TessellationTest() : model(document.database), scene(&document) { document.database.addReactor(&scene); }
    // The destructor body runs before the members are destroyed. The scene, declared last, is
    // destroyed first, so without this call the database would still hold a pointer to it while
    // the document goes away.
    ~TessellationTest() override { document.database.removeReactor(&scene); }

    // Gives null both for an id without a node and for a node of another kind; the kind check is
    // what makes the static_cast valid. Tests must assert the result before they use it.
    SolidElementNode* solidNode(const xjdb::ElementId& id)
    {
        ElementNode* node = scene.getElementNode(id);
        return node && node->getKind() == ElementNode::kSolid ? static_cast<SolidElementNode*>(node) : nullptr;
    }

    // The id must name a solid: the result of the cast is used without a check.
    TopoDS_Shape shapeOf(const xjdb::ElementId& id)
    {
        return xj3d::Solid::cast(document.database.getElement(id))->getShape();
    }

    // The declaration order matters: `model` and `scene` are both constructed from `document`, so
    // it has to come first.
    viewtest::TestDocument document;
    viewtest::ModelBuilder model;
    Scene scene;
};

}  // namespace

// The shape's own indexed maps serve as the reference numbering. They count from 1 while the
// node's records count from 0, so record e belongs to `edges(e + 1)` and record f to `faces(f +
// 1)`.
TEST_F(TessellationTest, BlockIsMeshedFaceByFaceAndEdgeByEdge)
{
    const xjdb::ElementId block = model.extrudedRectangle(0, 0, 10, 20, 5);
    SolidElementNode* node = solidNode(block);
    ASSERT_NE(nullptr, node);
    const TopoDS_Shape shape = shapeOf(block);
    TopTools_IndexedMapOfShape faces, edges, vertices;
    TopExp::MapShapes(shape, TopAbs_FACE, faces);
    TopExp::MapShapes(shape, TopAbs_EDGE, edges);
    TopExp::MapShapes(shape, TopAbs_VERTEX, vertices);
    ASSERT_EQ(6, faces.Extent());
    ASSERT_EQ(12, edges.Extent());

    // Two triangles and four nodes per face, then the eight shape vertices.
    ASSERT_EQ(6u, node->getFaceRecords().size());
    for (const SolidFaceRecord& record : node->getFaceRecords()) {
        EXPECT_EQ(2u, record.triangleCount);
        EXPECT_EQ(4u, record.edgeIndices.size());
    }
    // 6 faces x 2 triangles x 3 corners = 36 indices. Nodes are not shared between faces, which
    // gives 6 x 4 = 24 and lets each face keep its own flat normal at a corner.
    EXPECT_EQ(36u, node->getFaceIndices()->size());
    EXPECT_EQ(24u, node->getNormals()->size());
    // The eight shape vertices come after the 24 face nodes and have no normals, so the vertex
    // array is longer than the normal array: 32 against 24.
    EXPECT_EQ(24u + 8u, node->getVertices()->size());
    EXPECT_EQ(osg::BoundingBoxf(0, 0, 0, 10, 20, 5), node->getBox());

    // Triangles wind outwards and their vertex normals agree.
    meshtest::expectOutwardTriangles(*node->getVertices(), *node->getNormals(), *node->getFaceIndices(),
                                     osg::Vec3f(5, 10, 2.5f));
    const osg::Vec3Array& v = *node->getVertices();

    // One record per edge-map index, each one segment between the edge's vertices.
    ASSERT_EQ(12u, node->getEdgeRecords().size());
    // Two indices per segment: 12 edges of one segment each give 24.
    ASSERT_EQ(24u, node->getEdgeIndices()->size());
    const osg::UIntArray& seg = *node->getEdgeIndices();
    for (int e = 0; e < 12; ++e) {
        EXPECT_EQ(1u, node->getEdgeRecords()[e].segmentCount);
        // Segment e can be read at 2e and 2e + 1 because each edge of a block has exactly one
        // segment. With curved edges the position would have to be summed up from the segment
        // counts, as the next test does.
        EXPECT_TRUE(sameEnds(v, seg[2 * e], seg[2 * e + 1], TopoDS::Edge(edges(e + 1)))) << "edge " << e;
        EXPECT_EQ(e, node->edgeIndexOfPrimitive(e));
    }
    // The segments are numbered 0 to 11, so 12 is the first number past the end.
    EXPECT_EQ(-1, node->edgeIndexOfPrimitive(12));
    // Each face lists the edges that bound it, by edge-map index.
    for (int f = 0; f < 6; ++f) {
        for (uint32_t e : node->getFaceRecords()[f].edgeIndices) {
            // IsSame ignores orientation. Two neighbouring faces use their common edge in opposite
            // directions, so a comparison that includes the orientation could miss it.
            bool bounds = false;
            for (TopExp_Explorer ex(faces(f + 1), TopAbs_EDGE); ex.More(); ex.Next())
                bounds |= ex.Current().IsSame(edges(e + 1));
            EXPECT_TRUE(bounds) << "face " << f << " edge " << e;
        }
    }
    // With two triangles per face, triangles 0 and 1 belong to face 0, triangles 10 and 11 to face
    // 5, and 12 is past the end.
    EXPECT_EQ(5, node->faceIndexOfPrimitive(11));
    EXPECT_EQ(0, node->faceIndexOfPrimitive(1));
    EXPECT_EQ(-1, node->faceIndexOfPrimitive(12));

    // Pickable geometry carries the kind and the element's id.
    ASSERT_NE(nullptr, node->getFaceGeometry());
    EXPECT_EQ(unsigned(ElementNode::kSolid), node->getFaceGeometry()->getNodeMask());
    // getUserValue finds a value only when it was stored with the same type, so this variable has
    // to stay unsigned to match the node's id.
    unsigned idValue = 0;
    ASSERT_TRUE(node->getEdgeGeometry()->getUserValue("ElementId", idValue));
    EXPECT_EQ(block.value(), idValue);
}

// An edge without a polyline keeps its record, empty, so that every later
// record still sits at its edge's edge-map index.
TEST_F(TessellationTest, EdgeWithoutPolylineKeepsItsPlace)
{
    BRep_Builder builder;
    // A full circle marked as degenerated stands for the edge without a polyline. It is added to
    // the compound first, so it gets map index 1 and all thirteen other edges come after it; a
    // dropped record would shift every one of them.
    TopoDS_Edge empty = BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(50, 0, 0), gp::DZ()), 1.0));
    builder.Degenerated(empty, true);
    TopoDS_Edge free = BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 30), gp_Pnt(10, 0, 30));
    TopoDS_Compound compound;
    builder.MakeCompound(compound);
    builder.Add(compound, empty);
    builder.Add(compound, BRepPrimAPI_MakeBox(10, 20, 5).Shape());
    builder.Add(compound, free);

    // This node is made by hand, without scene or database, and is given the compound directly.
    // tessellate returns 0 on success.
    SolidElementNode node{xjdb::ElementId(1)};
    node.resetVertices();
    ASSERT_EQ(0, node.tessellate(compound));
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(compound, TopAbs_EDGE, edges);
    // 1 circle + 12 box edges + 1 free edge = 14.
    ASSERT_EQ(14, edges.Extent());
    ASSERT_TRUE(edges(1).IsSame(empty));
    ASSERT_EQ(14u, node.getEdgeRecords().size());
    EXPECT_EQ(0u, node.getEdgeRecords()[0].segmentCount);

    const osg::Vec3Array& v = *node.getVertices();
    const osg::UIntArray& seg = *node.getEdgeIndices();
    // Number of the first segment of edge e, that is, the sum of the segment counts of the records
    // before it. Record 0 adds nothing, so edge 1 starts at segment 0, and looking up segment 0
    // must give 1, not 0.
    uint32_t segment = 0;
    for (int e = 1; e < 14; ++e) {
        const SolidEdgeRecord& record = node.getEdgeRecords()[e];
        ASSERT_GE(record.segmentCount, 1u) << "edge " << e;
        EXPECT_EQ(e, node.edgeIndexOfPrimitive(segment)) << "edge " << e;
        // The ends of a segment are the ends of its edge only when the edge has a single segment.
        if (record.segmentCount == 1) {
            EXPECT_TRUE(sameEnds(v, seg[2 * segment], seg[2 * segment + 1], TopoDS::Edge(edges(e + 1))))
                << "edge " << e;
        }
        segment += record.segmentCount;
    }
    // The free edge, last in the map, is drawn from its own polygon.
    const uint32_t last = seg[2 * segment - 1];
    EXPECT_EQ(30.0f, v[last].z());
    // The six box faces have four nodes each and fill indices 0 to 23.
    EXPECT_GE(last, 24u) << "free-edge points follow the face nodes";

    // A null shape is refused with 1.
    EXPECT_EQ(1, node.tessellate(TopoDS_Shape()));
}

TEST_F(TessellationTest, SingleFacesAndEdgesHighlightAlone)
{
    const xjdb::ElementId block = model.extrudedRectangle(0, 0, 10, 20, 5);
    SolidElementNode* node = solidNode(block);
    ASSERT_NE(nullptr, node);

    xjap::SelectionSet face;
    // Sub-element indices count from 0, like the node's records: 2 here is the third face, drawn
    // by primitive set 2.
    face.add(xjap::Selection(xjap::kSelSolidFace, block, std::vector<uint32_t>{2}));
    scene.onSelectionChanged(face, xjap::SelectionSet(), face);
    osg::Geometry* perFace = node->getFaceColorGeometry();
    ASSERT_NE(nullptr, perFace);
    EXPECT_EQ(0u, node->getFaceGeometry()->getNodeMask()) << "the one-colour faces step aside";
    // One primitive set and one colour entry per face is what lets a single face change colour.
    // Each set holds the six indices of its two triangles.
    ASSERT_EQ(6u, perFace->getNumPrimitiveSets());
    for (unsigned f = 0; f < 6; ++f) {
        EXPECT_EQ(6u, perFace->getPrimitiveSet(f)->getNumIndices());
        EXPECT_EQ(f == 2 ? kFaceSelected : kFaceNormal, colourOf(perFace, f)) << "face " << f;
    }
    node->setFacePreSelected(2, true);  // a selected face keeps its colour
    node->setFacePreSelected(4, true);
    EXPECT_EQ(kFaceSelected, colourOf(perFace, 2));
    EXPECT_EQ(kFaceHovered, colourOf(perFace, 4));
    node->setFacePreSelected(4, false);
    EXPECT_EQ(kFaceNormal, colourOf(perFace, 4));
    node->setFaceSelected(99, true);  // out of range: nothing
    // Exactly the selected bit is left on face 2: the hover asked for above, while the face was
    // selected, added no flag of its own.
    EXPECT_EQ(0x1u, node->getFaceRecords()[2].flags);

    xjap::SelectionSet edge;
    edge.add(xjap::Selection(xjap::kSelSolidEdge, block, std::vector<uint32_t>{7}));
    scene.onSelectionChanged(edge, xjap::SelectionSet(), edge);
    osg::Geometry* highlight = node->getEdgeHighlightGeometry();
    ASSERT_NE(nullptr, highlight);
    EXPECT_EQ(ElementNode::kUnpickableMask, highlight->getNodeMask());
    const osg::UIntArray& seg = *node->getEdgeIndices();
    auto* drawn = dynamic_cast<osg::DrawElementsUInt*>(highlight->getPrimitiveSet(0));
    ASSERT_NE(nullptr, drawn);
    ASSERT_EQ(2u, drawn->size());
    // Each edge of the block has one segment, so edge 7 owns the indices at 2 x 7 = 14 and 15, and
    // edge 3 below starts at 6.
    EXPECT_EQ(seg[14], (*drawn)[0]);
    EXPECT_EQ(seg[15], (*drawn)[1]);
    node->setEdgePreSelected(3, true);
    ASSERT_NE(nullptr, node->getEdgePreHighlightGeometry());
    EXPECT_EQ(seg[6], (*dynamic_cast<osg::DrawElementsUInt*>(node->getEdgePreHighlightGeometry()->getPrimitiveSet(0)))[0]);

    // Leaving: the default display comes back; flags stay, so the next edge
    // selection shows every edge still flagged.
    scene.resetSolidNodeHighlights();
    EXPECT_EQ(nullptr, node->getFaceColorGeometry());
    EXPECT_EQ(nullptr, node->getEdgeHighlightGeometry());
    EXPECT_EQ(nullptr, node->getEdgePreHighlightGeometry());
    EXPECT_EQ(unsigned(ElementNode::kSolid), node->getFaceGeometry()->getNodeMask());
    node->setEdgeSelected(9, true);
    // Edge 7 kept its flag through the reset and edge 9 joins it: two edges with two indices each.
    // Edge 3 was only hovered and is not among them.
    EXPECT_EQ(4u, node->getEdgeHighlightGeometry()->getPrimitiveSet(0)->getNumIndices());
    node->setEdgeSelected(50, true);  // out of range: only the old highlight goes
    EXPECT_EQ(nullptr, node->getEdgeHighlightGeometry());
}

TEST_F(TessellationTest, DisplayStatesOfSolidsAndCutBodies)
{
    const xjdb::ElementId block = model.extrudedRectangle(0, 0, 10, 20, 5);
    SolidElementNode* node = solidNode(block);
    ASSERT_NE(nullptr, node);
    // This pointer is read again after each change of state, so the checks expect the node to
    // alter the state set in place and not to install a new one.
    osg::StateSet* edges = node->getEdgeGeometry()->getOrCreateStateSet();
    EXPECT_EQ(kFaceNormal, colourOf(node->getFaceGeometry()));
    EXPECT_EQ(0, edges->getBinNumber());

    node->setSelected(true);
    EXPECT_EQ(kFaceSelected, colourOf(node->getFaceGeometry()));
    // Bins are drawn in ascending order, so bin 40 comes after the faces in bin 0. Together with
    // the depth test being off, this makes the edges of a selected solid show through its faces.
    EXPECT_EQ(40, edges->getBinNumber());
    // The mask keeps the on/off bit and drops OVERRIDE and PROTECTED, which the node is free to
    // set.
    EXPECT_EQ(osg::StateAttribute::OFF, edges->getMode(GL_DEPTH_TEST) & osg::StateAttribute::ON);
    node->setPreSelected(true);  // no hover over a selected solid
    EXPECT_EQ(kFaceSelected, colourOf(node->getFaceGeometry()));
    node->setSelected(false);
    // The hover is asked for again after deselecting, so the test does not depend on whether the
    // request made during the selection was remembered.
    node->setPreSelected(true);
    EXPECT_EQ(kFaceHovered, colourOf(node->getFaceGeometry()));
    node->setPreSelected(false);
    EXPECT_EQ(kFaceNormal, colourOf(node->getFaceGeometry()));

    // A cut without owner: blue faces pushed forward, edges over everything.
    const xjdb::ElementId cut = model.extrudedRectangle(2, 2, 3, 3, 8, true);
    SolidElementNode* cutNode = solidNode(cut);
    ASSERT_NE(nullptr, cutNode);
    // Only this bit is compared; the node may have other display flags set.
    EXPECT_EQ(SolidElementNode::kCutBody, cutNode->getDisplayFlags() & SolidElementNode::kCutBody);
    EXPECT_EQ(kFaceCutBody, colourOf(cutNode->getFaceGeometry()));
    osg::StateSet* cutFaces = cutNode->getFaceGeometry()->getOrCreateStateSet();
    EXPECT_NE(nullptr, cutFaces->getAttribute(osg::StateAttribute::POLYGONOFFSET));
    // A cut body has its edges in the late bin without being selected.
    EXPECT_EQ(40, cutNode->getEdgeGeometry()->getOrCreateStateSet()->getBinNumber());
}

TEST_F(TessellationTest, CutOutlinesItsNewFacesOnlyWhileSelectedOrHovered)
{
    const xjdb::ElementId block = model.extrudedRectangle(0, 0, 10, 20, 5);
    // The last argument makes the block the owner of the cut. The tool is 8 deep and the block 5,
    // so the 3 x 3 hole goes right through and has four walls but no floor.
    const xjdb::ElementId tool = model.extrudedRectangle(2, 2, 3, 3, 8, true, block);
    SolidElementNode* owner = solidNode(block);
    ASSERT_NE(nullptr, owner);
    ElementNode* outline = scene.getElementNode(tool);
    ASSERT_NE(nullptr, outline);
    ASSERT_EQ(ElementNode::kSolidModification, outline->getKind());
    auto* modification = static_cast<SolidModificationElementNode*>(outline);
    EXPECT_FALSE(modification->getBox().valid()) << "never indexed";
    // Because the vertex array is the same object, the outline's indices mean the same points as
    // the owner's, and the two index lists can be compared directly further down.
    EXPECT_EQ(owner->getVertices(), modification->getVertices()) << "the owner's points, shared";

    // The owner got a hole: the segments of every edge of its new faces,
    // each edge once, in edge order.
    const auto* toolImpl = dynamic_cast<const xj3d::SolidImpl*>(document.database.getElement(tool)->getImpl());
    ASSERT_NE(nullptr, toolImpl);
    const std::vector<uint32_t> newFaces = toolImpl->getNewFaceIndices();
    ASSERT_EQ(4u, newFaces.size()) << "the four walls of a hole through the block";
    // The four walls list 4 x 4 = 16 edges, but each of the four upright ones belongs to two
    // walls. The set drops the repeats and leaves 12: four upright, four at the top and four at
    // the bottom.
    std::set<uint32_t> edges;
    for (uint32_t f : newFaces)
        edges.insert(owner->getFaceRecords()[f].edgeIndices.begin(), owner->getFaceRecords()[f].edgeIndices.end());
    EXPECT_EQ(12u, edges.size());
    std::vector<uint32_t> expected;
    const osg::UIntArray& ownerSegments = *owner->getEdgeIndices();
    // Position of edge e in the owner's index array. It must move on for edges outside the set
    // too, or every later edge would be read from the wrong place.
    uint32_t offset = 0;
    for (uint32_t e = 0; e < owner->getEdgeRecords().size(); ++e) {
        const uint32_t count = 2 * owner->getEdgeRecords()[e].segmentCount;
        if (edges.count(e) != 0)
            expected.insert(expected.end(), ownerSegments.begin() + offset, ownerSegments.begin() + offset + count);
        offset += count;
    }
    ASSERT_NE(nullptr, modification->getEdgeIndices());
    EXPECT_EQ(expected, std::vector<uint32_t>(modification->getEdgeIndices()->begin(),
                                              modification->getEdgeIndices()->end()));

    osg::MatrixTransform* transform = modification->getEdgeTransform();
    ASSERT_NE(nullptr, transform);
    // Mask 0 takes the outline out of every traversal. From here on the mask must be non-zero
    // exactly while the cut is hovered or selected, and even then it stays out of picking.
    EXPECT_EQ(0u, transform->getNodeMask());
    outline->setPreSelected(true);
    EXPECT_EQ(ElementNode::kUnpickableMask, transform->getNodeMask());
    outline->setPreSelected(false);
    EXPECT_EQ(0u, transform->getNodeMask());
    outline->setSelected(true);
    EXPECT_EQ(ElementNode::kUnpickableMask, transform->getNodeMask());
    outline->setPreSelected(false);  // hovering a selected outline changes nothing
    EXPECT_EQ(ElementNode::kUnpickableMask, transform->getNodeMask());
    outline->setSelected(false);
    EXPECT_EQ(0u, transform->getNodeMask());
}

TEST_F(TessellationTest, UnchangedSolidIsNotMeshedAgain)
{
    const xjdb::ElementId first = model.extrudedRectangle(0, 0, 10, 20, 5);
    const xjdb::ElementId second = model.extrudedRectangle(50, 0, 10, 20, 5);
    // Held, so that a new array cannot take an old one's address.
    const osg::ref_ptr<osg::Vec3Array> firstVertices = solidNode(first)->getVertices();
    const osg::ref_ptr<osg::Vec3Array> secondVertices = solidNode(second)->getVertices();
    // The depth is changed in a transaction leaf of its own, whose commit informs the scene. Only
    // `second` is touched, so `first` shows whether the update reaches further than it must.
    model.inLeaf([&](xjdb::Transaction& leaf) {
        EXPECT_EQ(0, model.opened<xj3d::Extrusion>(leaf, second)->setDepth(9));
    });
    // The same array address means that the mesh was kept, a different one that it was made anew.
    // The box heights below confirm that the new mesh has the new depth.
    EXPECT_EQ(firstVertices.get(), solidNode(first)->getVertices());
    EXPECT_NE(secondVertices.get(), solidNode(second)->getVertices());
    EXPECT_EQ(9.0f, solidNode(second)->getBox().zMax());
    EXPECT_EQ(5.0f, solidNode(first)->getBox().zMax());
}
